#include "ui/svg_picture.h"

#include <QBuffer>
#include <QPainter>
#include <QSvgGenerator>

#include "draw/truss_drawing.h"
#include "files/data_file.h"
#include "rtl/errors.h"
#include "ui/qt_canvas.h"
#include "ui/window_font.h"

namespace gorva {

void WriteSvgPicture(TrussData& t, const std::string& path) {
    // Drawn in memory first: a drawing that fails leaves no half file behind.
    QBuffer svg;
    QSvgGenerator generator;
    generator.setOutputDevice(&svg);
    generator.setSize(QSize(kPictureWidth, kPictureHeight));
    generator.setViewBox(QRect(0, 0, kPictureWidth, kPictureHeight));
    generator.setResolution(96);  // one pixel of the screen picture per CSS pixel
    generator.setTitle(QString::fromUtf8(kCreditLine));
    {
        QPainter painter;
        if (!painter.begin(&generator)) throw RunError("SVG: не удаётся начать рисунок");
        QtCanvas canvas(painter, WindowFont());
        ScreenLayout layout;
        DrawTruss(canvas, canvas, t, layout, kPictureWidth, kPictureHeight, kBox1Height);
    }
    WriteWholeFile(path, svg.data().toStdString());
}

}  // namespace gorva
