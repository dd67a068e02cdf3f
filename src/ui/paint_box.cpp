/*
 * Draws a picture off screen and shows it. All drawing goes through canvas_ into the QImage
 * surface_, and paintEvent copies only the exposed rectangle of that image to the widget. Every
 * path that reads, clears or replaces surface_ first runs EnsureSurface, which keeps the image the
 * size of the widget, and calls canvas_.End(). Mouse presses go out as MouseDown in widget
 * coordinates.
 */
#include "ui/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace gorva {

PaintBox::PaintBox(QWidget* parent) : QWidget(parent), canvas_(&surface_, font()) {
    // The widget covers its whole area with the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

// Ends the canvas and asks for a repaint; the picture reaches the screen in the next paintEvent.
void PaintBox::Flush() {
    canvas_.End();
    update();
}

void PaintBox::paintEvent(QPaintEvent* event) {
    EnsureSurface();
    canvas_.End();
    QPainter p(this);
    p.drawImage(event->rect(), surface_, event->rect());
}

void PaintBox::Wipe() {
    EnsureSurface();
    canvas_.End();
    surface_.fill(Qt::white);
}

QtCanvas& PaintBox::Canvas() {
    EnsureSurface();
    return canvas_;
}

const QImage& PaintBox::Surface() {
    EnsureSurface();
    canvas_.End();
    return surface_;
}

void PaintBox::resizeEvent(QResizeEvent*) { EnsureSurface(); }

void PaintBox::EnsureSurface() {
    // Skipped while the widget has no area, so the image is never resized to an empty size.
    if (surface_.size() == size() || size().isEmpty()) return;
    canvas_.End();
    // The new image keeps the old picture at its top-left corner and fills the rest white; when
    // the widget shrinks, the part outside is cut off.
    QImage bigger(size(), QImage::Format_RGB32);
    bigger.fill(Qt::white);
    if (!surface_.isNull()) {
        QPainter p(&bigger);
        p.drawImage(0, 0, surface_);
    }
    surface_ = bigger;
    // canvas_ is pointed at the new image, since surface_ now holds a different one.
    canvas_.SetImage(&surface_);
}

void PaintBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), at.x(), at.y());
}

void PaintBox::changeEvent(QEvent* event) {
    // Keeps the canvas's text font in step with the widget's font.
    if (event->type() == QEvent::FontChange) canvas_.SetFont(font());
    QWidget::changeEvent(event);
}

}  // namespace gorva
