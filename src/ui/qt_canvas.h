// The drawing surface over a QImage, or over a painter opened elsewhere.
//
// The pen, brush and current position belong to the canvas, not to a
// QPainter, so they survive from one drawing to the next (the window's paint
// box keeps its width-2 pen between rebuilds). On an image a painter is
// opened on the first drawing call and closed by End(), which must run before
// the image is shown, copied or saved. Over a given painter (a PDF page, an
// SVG generator) the canvas draws in that painter's coordinates, so the
// painter's transform scales the picture, and its owner ends it.
#pragma once

#include <map>
#include <memory>

#include <QColor>
#include <QFont>
#include <QPoint>

#include "draw/canvas.h"

class QImage;
class QPainter;

namespace gorva {

class QtCanvas : public Canvas {
public:
    QtCanvas(QImage* image, const QFont& font);
    QtCanvas(QPainter& painter, const QFont& font);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    void SetPenColor(Color c) override;
    void SetPenWidth(int w) override;
    void SetBrushColor(Color c) override;
    void MoveTo(int x, int y) override;
    void LineTo(int x, int y) override;
    void Rectangle(int x1, int y1, int x2, int y2) override;
    void TextOut(int x, int y, const std::string& text) override;
    // The font's pixel size, measured with the font the text is drawn in, so
    // that labels placed by these sizes do not overlap on screen.
    void SetFontPixelSize(int pixels) override;
    TextExtent TextSize(const std::string& text, int pixels) const override;
    void Polygon(const ScreenPoint* points, int count) override;

    void End();
    // Draws on another image of the same kind from now on, keeping the state.
    void SetImage(QImage* image);
    void SetFont(const QFont& font) {
        font_ = font;
        measured_.clear();
    }
    // The truss picture writes its texts in black whatever the pen; the
    // newer pictures colour them with the pen, as their legend says.
    void SetTextInPenColor(bool on) { text_in_pen_color_ = on; }

    QColor PenColor() const { return pen_; }
    int PenWidth() const { return width_; }

private:
    QPainter& Painter();
    void ApplyPen(QPainter& p) const;

    QImage* image_ = nullptr;
    std::unique_ptr<QPainter> painter_;
    QPainter* given_ = nullptr;  // someone else's painter, when drawing over one
    QFont font_;
    QColor pen_ = Qt::black;  // a fresh surface: thin black pen, white brush
    int width_ = 1;
    QColor brush_ = Qt::white;
    QPoint pos_;
    bool text_in_pen_color_ = false;
    // Measured fonts by pixel size: a layout asks for many texts at a few.
    mutable std::map<int, QFont> measured_;
};

}  // namespace gorva
