// The drawing surface the truss picture is drawn on.
//
// The picture code only speaks to this interface, so the same drawing goes to
// the off-screen bitmap, to the window's paint box and to a recording surface
// in the tests. A surface keeps its pen (colour and width), its brush and its
// current position from one call to the next; the picture code sets only what
// it needs, and what it leaves behind is seen by whoever draws next.
#pragma once

#include <cstdint>
#include <string>

#include "draw/text_metrics.h"

namespace gorva {

struct Color {
    std::uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Color&, const Color&) = default;
};

inline constexpr Color kBlack{0, 0, 0};
inline constexpr Color kWhite{255, 255, 255};
inline constexpr Color kRed{255, 0, 0};
inline constexpr Color kGreen{0, 128, 0};  // the platform's "green", not lime
inline constexpr Color kLime{0, 255, 0};

struct ScreenPoint {
    int x = 0, y = 0;
    friend bool operator==(const ScreenPoint&, const ScreenPoint&) = default;
};

struct ScreenLine {
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    friend bool operator==(const ScreenLine&, const ScreenLine&) = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void SetPenColor(Color c) = 0;
    virtual void SetPenWidth(int w) = 0;
    virtual void SetBrushColor(Color c) = 0;

    virtual void MoveTo(int x, int y) = 0;
    // A line from the current position to (x, y), which becomes the current
    // position.
    virtual void LineTo(int x, int y) = 0;
    // Filled with the brush and outlined with the pen; (x2, y2) is the corner
    // just outside the rectangle.
    virtual void Rectangle(int x1, int y1, int x2, int y2) = 0;
    // UTF-8 text whose top-left corner is (x, y), on an opaque background of
    // the brush colour.
    virtual void TextOut(int x, int y, const std::string& text) = 0;

    // The rest has defaults, so that a surface that never draws the newer
    // pictures (force diagram, deformed shape) need not know of them. A
    // surface that shows them on screen overrides all three with its own
    // font and painter; the defaults measure DejaVu Sans from a table and
    // cannot fill.

    // The pixel size of the font TextOut uses from now on. The default only
    // remembers it, so the text keeps the surface's own font.
    virtual void SetFontPixelSize(int pixels) { font_pixel_size_ = pixels; }
    int FontPixelSize() const { return font_pixel_size_; }
    // The box TextOut fills for `text` at a font of `pixels` pixels.
    virtual TextExtent TextSize(const std::string& text, int pixels) const {
        return DejaVuSansTextSize(text, pixels);
    }
    // A closed polygon filled with the brush and outlined with the pen; the
    // current position is left at the first point. The default draws the
    // outline alone.
    virtual void Polygon(const ScreenPoint* points, int count) {
        if (count <= 0) return;
        MoveTo(points[0].x, points[0].y);
        for (int i = 1; i < count; ++i) LineTo(points[i].x, points[i].y);
        LineTo(points[0].x, points[0].y);
    }

private:
    int font_pixel_size_ = kDefaultFontPixelSize;
};

}  // namespace gorva
