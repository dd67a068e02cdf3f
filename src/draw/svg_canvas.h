// A surface that writes SVG text: the force diagram as "Forces.svg".
//
// Every call becomes one element, in the order drawn: a line a <line>, a
// rectangle a <rect>, a polygon a <polygon>, a text a <text> over a <rect>
// of the brush colour (TextOut's opaque ground). Texts are UTF-8 with their
// characters escaped for XML; numbers have full stops. Text boxes are
// measured with DejaVu Sans, the family the texts ask for.
#pragma once

#include <string>

#include "draw/canvas.h"
#include "draw/force_diagram.h"
#include "model/truss_data.h"

namespace gorva {

inline constexpr const char* kForcesSvgFileName = "Forces.svg";

class SvgCanvas : public Canvas {
public:
    SvgCanvas(int width, int height);

    void SetPenColor(Color c) override { pen_ = c; }
    void SetPenWidth(int w) override { width_ = w; }
    void SetBrushColor(Color c) override { brush_ = c; }
    void MoveTo(int x, int y) override { x_ = x, y_ = y; }
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string& text) override;
    void Polygon(const ScreenPoint* points, int count) override;

    // The document so far, closed.
    std::string Document() const;

private:
    int w_, h_;
    std::string body_;
    Color pen_ = kBlack;  // a fresh surface: thin black pen, white brush
    int width_ = 1;
    Color brush_ = kWhite;
    int x_ = 0, y_ = 0;
};

// "#rrggbb".
std::string SvgColor(Color c);
// & < > " as entities.
std::string XmlEscaped(const std::string& text);

// The force diagram of a solved truss as the content of "Forces.svg": every
// bar whose force is not 0 labelled, full stops unless another separator is
// asked for (the web page shows the user's).
std::string ForcesSvg(const TrussData& t, int width = 1000, int height = 600, char decimal_separator = '.');

}  // namespace gorva
