// A paint box: a widget that shows a persistent picture (the main window's
// truss view, the influence window's picture).
//
// The picture is a QImage the program draws on through Canvas(); the widget's
// paint event only shows it. Because the image and the canvas outlive every
// rebuild, the canvas keeps its pen between rebuilds and the quick lines of
// the editing by mouse can be drawn straight on it.
#pragma once

#include <QImage>
#include <QWidget>

#include "ui/qt_canvas.h"

namespace gorva {

class PaintBox : public QWidget {
    Q_OBJECT
public:
    explicit PaintBox(QWidget* parent = nullptr);

    // The surface follows the widget's size (a hidden widget gets its resize
    // event only when shown, so the size is checked here too).
    QtCanvas& Canvas();
    const QImage& Surface();
    // Ends the drawing on the surface and shows it.
    void Flush();
    // Makes the whole surface white, as a fresh one; the canvas keeps its pen.
    void Wipe();

signals:
    // Any mouse button, in the paint box's pixel coordinates.
    void MouseDown(Qt::MouseButton button, int x, int y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void EnsureSurface();

    QImage surface_;
    QtCanvas canvas_;
};

}  // namespace gorva
