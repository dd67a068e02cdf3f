// The vector picture: rendered back, it shows what "Truss.jpg" shows.
#include <memory>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QTest>

#include "../core/test_models.h"
#include "rtl/errors.h"
#include "ui/svg_picture.h"
#include "ui/truss_picture.h"

using namespace gorva;

namespace {

std::string Local(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What a pixel shows, loosely enough for a JPEG, whose halved colour
// resolution pales a line two pixels wide.
QString Kind(const QColor& c) {
    if (qGray(c.rgb()) > 225) return "white";
    if (c.red() > c.green() + 60 && c.red() > c.blue() + 60) return "red";
    if (c.green() > c.red() + 40 && c.green() > c.blue() + 40) return "green";
    if (qGray(c.rgb()) < 110) return "black";
    return c.name();
}

}  // namespace

class SvgPictureTest : public QObject {
    Q_OBJECT

private slots:
    void rendersLikeTheJpeg() {
        QTemporaryDir dir;
        auto t = testing::StartUpModel();
        const QString svg = dir.filePath("Truss.svg"), jpg = dir.filePath("Truss.jpg");
        WriteSvgPicture(*t, Local(svg));
        QCOMPARE(static_cast<double>(t->Span), 30.0);  // it is a drawing
        WriteTrussPicture(*t, Local(jpg));

        QSvgRenderer renderer(svg);
        QVERIFY(renderer.isValid());
        QCOMPARE(renderer.viewBox(), QRect(0, 0, 632, 341));
        QImage rendered(632, 341, QImage::Format_RGB32);
        rendered.fill(Qt::white);
        {
            QPainter painter(&rendered);
            renderer.render(&painter);
        }
        const QImage jpeg(jpg, "JPG");
        QVERIFY2(!jpeg.isNull(), "Qt's JPEG plug-in reads Truss.jpg");

        // Points on the two-pixel lines of the start-up truss's drawing (its
        // one-pixel frame falls between pixels once drawn smooth): posts 1 and
        // 6 at x = 30 (y 227..236) and x = 300 (y 159..213), the rod of
        // support B at (570, 238)-(570, 253), the arrow of the load at node 2,
        // (84, 231)-(84, 252), and blank spots.
        const struct {
            QPoint at;
            const char* kind;
        } points[] = {
            {{300, 60}, "white"}, {{30, 231}, "black"},  {{300, 186}, "black"},
            {{570, 246}, "red"},  {{84, 242}, "green"}, {{200, 300}, "white"},
        };
        for (const auto& p : points) {
            QCOMPARE(Kind(rendered.pixelColor(p.at)), QString(p.kind));
            QCOMPARE(Kind(jpeg.pixelColor(p.at)), QString(p.kind));
        }
        // The node numbers are text, not outlines.
        QFile file(svg);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QVERIFY(file.readAll().contains("> 17</text>"));
    }

    void fileThatCannotBeWrittenRaisesAndLeavesNothing() {
        QTemporaryDir dir;
        auto t = testing::StartUpModel();
        QString error;
        try {
            WriteSvgPicture(*t, Local(dir.filePath("none/Truss.svg")));
        } catch (const RunError& e) {
            error = QString::fromUtf8(e.what());
        }
        QCOMPARE(error, QString("I/O error 3"));
        QVERIFY(!QFile::exists(dir.filePath("none/Truss.svg")));
    }
};

QTEST_MAIN(SvgPictureTest)
#include "svg_picture_test.moc"
