/*
 * Paints the truss onto a white RGB888 QImage and passes its raw rows, with bytesPerLine as the
 * stride, to WriteJpeg.
 */
#include "ui/truss_picture.h"

#include <QImage>

#include "draw/jpeg_writer.h"
#include "draw/truss_drawing.h"
#include "ui/qt_canvas.h"
#include "ui/window_font.h"

namespace gorva {

void WriteTrussPicture(TrussData& t, const std::string& path) {
    QImage picture(kPictureWidth, kPictureHeight, QImage::Format_RGB888);
    picture.fill(Qt::white);
    ScreenLayout layout;
    {
        QtCanvas canvas(&picture, WindowFont());
        DrawTruss(canvas, canvas, t, layout, picture.width(), picture.height(), kBox1Height);
    }
    WriteJpeg(path, picture.width(), picture.height(), picture.constBits(),
              static_cast<std::size_t>(picture.bytesPerLine()), PixelLayout::kRgb24);
}

}  // namespace gorva
