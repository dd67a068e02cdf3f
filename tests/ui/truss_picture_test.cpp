// The picture file without a window, as the batch command writes it.
#include <cstdio>
#include <memory>

#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "model/truss_data.h"
#include "rtl/errors.h"
#include "ui/truss_picture.h"

using namespace gorva;

class TrussPictureTest : public QObject {
    Q_OBJECT

private slots:
    void writesTheStartUpTruss() {
        QTemporaryDir dir;
        auto t = std::make_unique<TrussData>();
        SetDefaultModel(*t);
        const QString path = dir.filePath("picture.jpg");
        WriteTrussPicture(*t, QFile::encodeName(path).toStdString());
        QCOMPARE(static_cast<double>(t->Span), 30.0);
        QImage image(path, "JPG");
        if (image.isNull()) {
            // No JPEG plug-in for QImage: the file's start tells enough.
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.read(2), QByteArray("\xFF\xD8"));
            return;
        }
        QCOMPARE(image.size(), QSize(632, 341));
        // White inside the frame, black frame, red rod of support B at (570, 238)-(570, 253).
        QVERIFY(qGray(image.pixel(300, 30)) > 240);
        QVERIFY(qGray(image.pixel(2, 170)) < 100);
        const QColor rod = image.pixelColor(570, 246);
        // A 2-pixel line loses some of its colour to the halved chroma resolution.
        QVERIFY2(rod.red() > rod.green() + 60 && rod.red() > rod.blue() + 60, qPrintable(rod.name()));
    }

#ifdef GORVA_BATCH_PATH
    // The batch command draws through its module what this library draws.
    void batchCommandWritesTheSamePicture() {
        QTemporaryDir dir;
        auto t = std::make_unique<TrussData>();
        SetDefaultModel(*t);
        WriteTrussPicture(*t, QFile::encodeName(dir.filePath("here.jpg")).toStdString());
        QProcess batch;
        batch.setWorkingDirectory(dir.path());
        batch.start(QStringLiteral(GORVA_BATCH_PATH), {"--picture", "--default"});
        QVERIFY(batch.waitForFinished(30000));
        QCOMPARE(batch.exitCode(), 0);
        QFile here(dir.filePath("here.jpg")), there(dir.filePath("Truss.jpg"));
        QVERIFY(here.open(QIODevice::ReadOnly));
        QVERIFY(there.open(QIODevice::ReadOnly));
        QCOMPARE(there.readAll(), here.readAll());
    }
#endif

    void fileThatCannotBeWrittenRaises() {
        QTemporaryDir dir;
        auto t = std::make_unique<TrussData>();
        SetDefaultModel(*t);
        QVERIFY_THROWS_EXCEPTION(
            RunError, WriteTrussPicture(*t, QFile::encodeName(dir.filePath("none/picture.jpg")).toStdString()));
    }
};

QTEST_MAIN(TrussPictureTest)
#include "truss_picture_test.moc"
