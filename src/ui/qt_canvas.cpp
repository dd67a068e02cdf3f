/*
 * Carries out the Canvas calls with Qt. Pen, brush, width, position and font live in the object.
 * Each drawing call reaches a QPainter through Painter(): it is either the painter passed in or
 * one opened lazily on the image. End() closes only that owned painter, and SetImage and the
 * destructor call End() first. TextSize measures with QFontMetrics alone, so a canvas over a null
 * image can serve for measuring.
 */
#include "ui/qt_canvas.h"

#include <QFontMetrics>
#include <QImage>
#include <QPainter>

namespace gorva {

namespace {
QColor ToQColor(Color c) { return QColor(c.r, c.g, c.b); }
}  // namespace

QtCanvas::QtCanvas(QImage* image, const QFont& font) : image_(image), font_(font) {}

QtCanvas::QtCanvas(QPainter& painter, const QFont& font) : given_(&painter), font_(font) {
    painter.setFont(font_);
}

QtCanvas::~QtCanvas() { End(); }

// Only a painter this canvas opened is ended; a given painter is left to its owner.
void QtCanvas::End() {
    if (painter_) {
        painter_->end();
        painter_.reset();
    }
}

void QtCanvas::SetImage(QImage* image) {
    End();
    image_ = image;
}

QPainter& QtCanvas::Painter() {
    if (given_) return *given_;
    if (!painter_) {
        // Opened once per image and kept until End(), so consecutive calls share one painter.
        painter_ = std::make_unique<QPainter>(image_);
        painter_->setRenderHint(QPainter::Antialiasing, false);
        painter_->setFont(font_);
    }
    return *painter_;
}

// A width of 1 uses flat caps and miter joins, so thin lines end exactly on their pixels.
void QtCanvas::ApplyPen(QPainter& p) const {
    // Wide pens end round, as the platform's wide pens do.
    QPen pen(pen_, width_, Qt::SolidLine, width_ > 1 ? Qt::RoundCap : Qt::FlatCap,
             width_ > 1 ? Qt::RoundJoin : Qt::MiterJoin);
    p.setPen(pen);
}

void QtCanvas::SetPenColor(Color c) { pen_ = ToQColor(c); }
// Widths below 1 are clamped: 0 or -3 become 1.
void QtCanvas::SetPenWidth(int w) { width_ = w < 1 ? 1 : w; }
void QtCanvas::SetBrushColor(Color c) { brush_ = ToQColor(c); }
void QtCanvas::MoveTo(int x, int y) { pos_ = QPoint(x, y); }

void QtCanvas::LineTo(int x, int y) {
    QPainter& p = Painter();
    ApplyPen(p);
    p.drawLine(pos_, QPoint(x, y));
    pos_ = QPoint(x, y);
}

void QtCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    QPainter& p = Painter();
    ApplyPen(p);
    p.setBrush(brush_);
    // (x2, y2) lies just outside: the outline runs along x2 - 1 and y2 - 1.
    p.drawRect(QRect(QPoint(x1, y1), QPoint(x2 - 1, y2 - 1)).adjusted(0, 0, -1, -1));
}

// The text box is first filled with the brush, as wide as the text's advance and as high as the
// font; y is the box's top, and the baseline sits at y + ascent.
void QtCanvas::TextOut(int x, int y, const std::string& text) {
    QPainter& p = Painter();
    const QString s = QString::fromStdString(text);
    const QFontMetrics fm(font_);
    p.fillRect(QRect(x, y, fm.horizontalAdvance(s), fm.height()), brush_);
    p.setPen(text_in_pen_color_ ? pen_ : QColor(Qt::black));  // the font's colour
    p.drawText(QPoint(x, y + fm.ascent()), s);
}

// Sizes below 1, or equal to the present one, change nothing; otherwise both painters take the new
// font so the next TextOut uses it.
void QtCanvas::SetFontPixelSize(int pixels) {
    Canvas::SetFontPixelSize(pixels);
    if (pixels < 1 || font_.pixelSize() == pixels) return;
    font_.setPixelSize(pixels);
    if (given_) given_->setFont(font_);
    if (painter_) painter_->setFont(font_);
}

TextExtent QtCanvas::TextSize(const std::string& text, int pixels) const {
    // Cached by pixel size, with `pixels` below 1 keeping the canvas font's size; SetFont clears
    // the cache.
    auto it = measured_.find(pixels);
    if (it == measured_.end()) {
        QFont font = font_;
        if (pixels >= 1) font.setPixelSize(pixels);
        it = measured_.emplace(pixels, font).first;
    }
    // The same box TextOut fills.
    const QFontMetrics fm(it->second);
    return {fm.horizontalAdvance(QString::fromStdString(text)), fm.height()};
}

void QtCanvas::Polygon(const ScreenPoint* points, int count) {
    if (count <= 0) return;
    QPainter& p = Painter();
    ApplyPen(p);
    p.setBrush(brush_);
    QPolygon polygon(count);
    for (int i = 0; i < count; ++i) polygon.setPoint(i, points[i].x, points[i].y);
    p.drawPolygon(polygon);
    // The current position ends at the first vertex, so a following LineTo starts from there.
    pos_ = QPoint(points[0].x, points[0].y);
}

}  // namespace gorva
