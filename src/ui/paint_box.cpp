#include "ui/paint_box.h"

#include <QMouseEvent>
#include <QPainter>

namespace gorva {

TPaintBox::TPaintBox(QWidget* parent) : QWidget(parent), canvas_(&surface_, font()) {
    // The widget covers its whole area with the picture.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void TPaintBox::Flush() {
    canvas_.End();
    update();
}

void TPaintBox::paintEvent(QPaintEvent* event) {
    EnsureSurface();
    canvas_.End();
    QPainter p(this);
    p.drawImage(event->rect(), surface_, event->rect());
}

void TPaintBox::Wipe() {
    EnsureSurface();
    canvas_.End();
    surface_.fill(Qt::white);
}

QtCanvas& TPaintBox::Canvas() {
    EnsureSurface();
    return canvas_;
}

const QImage& TPaintBox::Surface() {
    EnsureSurface();
    canvas_.End();
    return surface_;
}

void TPaintBox::resizeEvent(QResizeEvent*) { EnsureSurface(); }

void TPaintBox::EnsureSurface() {
    if (surface_.size() == size() || size().isEmpty()) return;
    canvas_.End();
    QImage bigger(size(), QImage::Format_RGB32);
    bigger.fill(Qt::white);
    if (!surface_.isNull()) {
        QPainter p(&bigger);
        p.drawImage(0, 0, surface_);
    }
    surface_ = bigger;
    canvas_.SetImage(&surface_);
}

void TPaintBox::mousePressEvent(QMouseEvent* event) {
    event->accept();
    const QPoint at = event->position().toPoint();
    emit MouseDown(event->button(), at.x(), at.y());
}

void TPaintBox::changeEvent(QEvent* event) {
    if (event->type() == QEvent::FontChange) canvas_.SetFont(font());
    QWidget::changeEvent(event);
}

}  // namespace gorva
