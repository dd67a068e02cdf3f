// The main window's commands act on the truss the boxes show, also when a box
// changed since the last drawing; the screen shows only the fresh picture; a
// data file opens from the command line or dropped on the window.
#include <cmath>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;
using namespace gorva::names;

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QStringList FileLines(const QString& path) {
    QStringList lines = QString::fromLatin1(ReadFile(path)).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

double Shown(const WindowFixture& f, const QString& box) {
    QLineEdit* edit = f.Spin(box) ? f.Spin(box)->lineEdit() : f.Box(box);
    bool ok = false;
    const double v = QString(edit->text()).replace(QLocale().decimalPoint(), ".").toDouble(&ok);
    return ok ? v : NAN;
}
double Shown(const WindowFixture& f, const char* row, int i) { return Shown(f, row + QString::number(i)); }
int ShownInt(const WindowFixture& f, const char* box) { return static_cast<int>(Shown(f, box)); }

// The lines a data file of the truss the boxes show must have, its titles
// left empty (they are not compared), every diagonal '/'.
QStringList LinesOfTheShownTruss(const WindowFixture& f) {
    const int n = ShownInt(f, kPanelCountBox), np = ShownInt(f, kLoadCountBox);
    QStringList lines{QString::number(n), QString::number(np), QString()};
    for (int i = 1; i <= n; ++i) lines << QString::asprintf("%11.4f", Shown(f, kLengthBox, i));
    for (int i = 1; i <= n; ++i) lines << "/";
    lines << QString();
    for (int i = 1; i <= n + 1; ++i)
        lines << QString::asprintf("%11.4f%11.4f", Shown(f, kPostHeightBox, i), Shown(f, kLowerHeightBox, i));
    lines << QString();
    for (int k = 1; k <= np; ++k)
        lines << QString::asprintf("%9d%11.4f%11.4f", static_cast<int>(Shown(f, kLoadNodeBox, k)),
                                   Shown(f, kLoadAngleBox, k), Shown(f, kLoadForceBox, k));
    lines << QString();
    lines << QString::asprintf("%7d%7d%7.2f", ShownInt(f, kSupportABox), ShownInt(f, kSupportBBox), Shown(f, kSupportAngleBox));
    return lines;
}

void CompareWithTheShownTruss(const WindowFixture& f, const QString& path) {
    const QStringList expected = LinesOfTheShownTruss(f);
    const QStringList lines = FileLines(path);
    QCOMPARE(lines.size(), expected.size());
    for (int i = 0; i < lines.size(); ++i)
        if (!expected[i].isEmpty()) QCOMPARE(lines[i], expected[i]);
}

void CompareModelWithTheBoxes(const WindowFixture& f) {
    const TrussData& t = *f.model;
    QCOMPARE(t.N, ShownInt(f, kPanelCountBox));
    QCOMPARE(t.EqCount, 4 * (t.N + 1));
    QCOMPARE(t.SupportA, ShownInt(f, kSupportABox));
    QCOMPARE(t.SupportB, ShownInt(f, kSupportBBox));
    for (int i = 1; i <= t.N; ++i) QCOMPARE(static_cast<double>(t.a[i]), Shown(f, kLengthBox, i));
    for (int i = 1; i <= t.N + 1; ++i) {
        QCOMPARE(static_cast<double>(t.y[i]), Shown(f, kLowerHeightBox, i));
        QCOMPARE(static_cast<double>(t.h[i]), Shown(f, kPostHeightBox, i));
    }
}

// Every byte is text: none below a blank but CR and LF, and every line ends
// with CR LF.
void CompareTextOnly(const QString& path) {
    const QByteArray bytes = ReadFile(path);
    QVERIFY2(!bytes.isEmpty(), qPrintable(path));
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const bool cr_lf = (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ||
                           (c == '\n' && i > 0 && bytes[i - 1] == '\r');
        QVERIFY2(c >= 0x20 || cr_lf, qPrintable(QString("%1: byte %2 at %3").arg(path).arg(c).arg(i)));
    }
}

const QByteArray kOnePanelFile = "1\r\n1\r\nLengths\r\n     4.0000\r\n\\\r\nHeights\r\n     2.0000     0.0000\r\n"
                                 "     3.0000     0.5000\r\nLoads\r\n        3   -90.0000    10.0000\r\nSupports\r\n"
                                 "      1      2  90.00\r\n";

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

}  // namespace

class MainWindowSyncTest : public QObject {
    Q_OBJECT

private slots:
    void commandsUseTheTrussShown_data();
    void commandsUseTheTrussShown();
    void nothingChangedMeansNoDrawing();
    void filesOfSixteenPanelsHoldOnlyText();
    void screenShowsOnlyTheFreshPicture();
    void fileNamedAtStartOpens();
    void droppedFileOpens();
};

void MainWindowSyncTest::commandsUseTheTrussShown_data() {
    QTest::addColumn<QString>("n");        // typed into the panel count
    QTest::addColumn<QString>("command");
    QTest::addColumn<double>("yb");        // Solve: reaction at B, by moments about A
    // Ten panels of 3; N raised to 12 shows two new rows of length 1. The
    // nine loads of 10 at nodes 2..10 (x = 3..27) and B at node 11 (x = 30):
    // Yb = 10 (3 + ... + 27) / 30 = 45.
    QTest::newRow("raise N, Solve") << "12" << "Solve" << 45.0;
    QTest::newRow("raise N, Save") << "12" << "Save" << 0.0;
    QTest::newRow("raise N, Linear") << "12" << "Linear" << 0.0;
    QTest::newRow("raise N, close") << "12" << "close" << 0.0;
    // N = 5: B follows to node 6 (x = 15); loads 2..6 at x = 3..15, loads
    // 7..10 on the upper nodes of posts 1..4 at x = 0..9:
    // Yb = 10 (45 + 18) / 15 = 42.
    QTest::newRow("lower N below B, Solve") << "5" << "Solve" << 42.0;
}

void MainWindowSyncTest::commandsUseTheTrussShown() {
    QFETCH(QString, n);
    QFETCH(QString, command);
    QFETCH(double, yb);
    WindowFixture f;
    Type(f.Spin(kPanelCountBox), n);  // the count box does not draw

    if (command == "Solve") {
        f.form->solveAction->trigger();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
        CompareModelWithTheBoxes(f);
        const int eq = f.model->EqCount;
        const double xa = static_cast<double>(f.model->Solution[eq - 2][1]);
        const double ya = static_cast<double>(f.model->Solution[eq - 1][1]);
        const double b = static_cast<double>(f.model->Solution[eq][1]);
        QVERIFY2(std::fabs(xa) < 1e-9, qPrintable(QString::number(xa)));
        QVERIFY2(std::fabs(b - yb) < 1e-9, qPrintable(QString::number(b)));
        QVERIFY2(std::fabs(ya + b - 90) < 1e-9, qPrintable(QString::number(ya)));
        QVERIFY(QFile::exists(f.Path("Gorva.txt")));
    } else if (command == "Save") {
        const QString path = f.Path("saved.txt");
        f.form->chooseSaveFile = [path] { return path; };
        f.form->saveAction->trigger();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
        CompareWithTheShownTruss(f, path);
    } else if (command == "Linear") {
        f.form->linearShapeAction->trigger();
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
        // The new rows keep the lengths they showed; the lower chord is flat.
        QCOMPARE(f.Box(Numbered(kLengthBox, 11))->text(), QString("1"));
        QCOMPARE(f.Box(Numbered(kLengthBox, 12))->text(), QString("1"));
        for (int i = 1; i <= 13; ++i) QCOMPARE(Shown(f, kLowerHeightBox, i), 0.0);
        CompareModelWithTheBoxes(f);
    } else {
        f.form->show();
        QVERIFY(f.form->close());
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
        CompareWithTheShownTruss(f, f.Path("tmpr.txt"));
    }
}

// With every box as the last drawing read it, a command draws nothing first.
void MainWindowSyncTest::nothingChangedMeansNoDrawing() {
    WindowFixture f;
    f.RemovePicture();
    f.form->syncModelWithBoxes();
    QVERIFY(!f.PictureExists());
    f.form->solveAction->trigger();
    QVERIFY(!f.PictureExists());
    Type(f.Box(Numbered(kLoadForceBox, 2)), "20");
    f.form->syncModelWithBoxes();
    QVERIFY(f.PictureExists());
    QCOMPARE(static_cast<double>(f.model->LoadForce[2]), 20.0);
    QVERIFY(f.errors.isEmpty());
}

// N raised from 10 to 16: the six new panels have the '/' the picture shows,
// in the solve and in every file.
void MainWindowSyncTest::filesOfSixteenPanelsHoldOnlyText() {
    WindowFixture f;
    Type(f.Spin(kPanelCountBox), "16");
    f.form->solveAction->trigger();
    const QString saved = f.Path("saved.txt");
    f.form->chooseSaveFile = [saved] { return saved; };
    f.form->saveAction->trigger();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    QCOMPARE(f.model->N, 16);
    for (const char* name : {"Gorva.txt", "Gorva.tex", "saved.txt"}) CompareTextOnly(f.Path(name));
    CompareWithTheShownTruss(f, saved);
}

void MainWindowSyncTest::screenShowsOnlyTheFreshPicture() {
    WindowFixture f;
    f.form->clientAreaClicked();  // the paint box's pen now has the width of every later rebuild
    const QImage fresh = f.form->trussView->Surface().copy();

    // Panel 1 of length -5 reaches past the left edge of the frame.
    Type(f.Box(Numbered(kLengthBox, 1)), "-5");
    f.form->clientAreaClicked();
    const QImage wide = f.form->trussView->Surface();
    int dark = 0;
    for (int y = 0; y < wide.height(); ++y) dark += qGray(wide.pixel(0, y)) < 128;
    QVERIFY(dark > 0);

    Type(f.Box(Numbered(kLengthBox, 1)), "3");
    f.form->clientAreaClicked();
    QVERIFY(f.form->trussView->Surface() == fresh);
    QVERIFY(f.errors.isEmpty());
}

// `gorva FILE` opens the file as Open does: a bad file is one message and the
// start-up truss stays.
void MainWindowSyncTest::fileNamedAtStartOpens() {
    WindowFixture f;
    const QString bad = f.Path("bad.txt");
    WriteFile(bad, "abc\r\n");
    f.form->openDataFile(bad);
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));
    QCOMPARE(f.model->N, 10);
    QCOMPARE(f.Spin(kPanelCountBox)->text(), QString("10"));
    QCOMPARE(f.model->DataFileName, std::string("tmpr.txt"));

    const QString good = f.Path("one.txt");
    WriteFile(good, kOnePanelFile);
    f.errors.clear();
    f.form->openDataFile(good);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    QCOMPARE(ShownTitle(*f.form), good);
    QCOMPARE(f.model->DataFileName, QFile::encodeName(good).toStdString());
    QCOMPARE(f.Spin(kPanelCountBox)->text(), QString("1"));
    QCOMPARE(f.Box(Numbered(kLengthBox, 1))->text(), QString("4"));
    QCOMPARE(f.model->Diag[1], kBackslash);
    QCOMPARE(f.model->LoadNode[1], 3);
}

void MainWindowSyncTest::droppedFileOpens() {
    WindowFixture f;
    const QString good = f.Path("one.txt");
    WriteFile(good, kOnePanelFile);
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(good)});
    QDragEnterEvent enter(QPoint(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.form.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(400, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.form.get(), &drop);
    QTRY_COMPARE(ShownTitle(*f.form), good);
    QCOMPARE(f.model->N, 1);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));

    // Anything but a file is not taken.
    QMimeData text;
    text.setText("12");
    QDragEnterEvent other(QPoint(400, 300), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    other.ignore();
    QApplication::sendEvent(f.form.get(), &other);
    QVERIFY(!other.isAccepted());
}

QTEST_MAIN(MainWindowSyncTest)
#include "main_window_sync_test.moc"

