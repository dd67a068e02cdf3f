// The main window's commands: the data file (Open, Save, closing), the shape
// commands with the rise prompt, the press on the picture, Help.
#include <sys/stat.h>

#include <cmath>

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QSignalSpy>
#include <QTimeZone>
#include <QTextStream>
#include <QTimer>

#include "files/data_file.h"
#include "model/shapes.h"
#include "rtl/errors.h"
#include "ui/about_box.h"
#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;
using namespace gorva::names;

namespace {

QStringList FileLines(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QStringList lines = QString::fromLatin1(file.readAll()).split("\r\n");
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double Real(Real48 v) { return static_cast<double>(v); }

// Presses a mouse button on the picture at a point of the paint box.
void Press(WindowFixture& f, QPoint at, Qt::MouseButton button = Qt::LeftButton) {
    QTest::mousePress(f.form->trussView, button, Qt::NoModifier, at);
    QTest::mouseRelease(f.form->trussView, button, Qt::NoModifier, at);
}

}  // namespace

class MainWindowCommandsTest : public QObject {
    Q_OBJECT

private slots:
    void cancelledOpenChangesNothing();
    void fileDialogFilters_data();
    void fileDialogFilters();
    void failedOpenShowsOneMessageAndChangesNothing();
    void saveThenOpenGivesTheModelBack();
    void openedSupportsStayWhereTheFilePutsThem();
    void openedCountsOfZeroEndAsOne();
    void cancelledSaveWritesNothing();
    void closingWritesTheDataFile();
    void failingCloseKeepsTheWindow();
    void fifoIsRefusedAtOnceByOpenSaveAndClosing();
    void risePromptAndARiseThatIsNotANumber();
    void repaintWhileThePromptIsOpenReportsItsOwnError();
    void shapesOfTheStartUpTruss_data();
    void shapesOfTheStartUpTruss();
    void parabolaOfZeroSpanChangesNothing();
    void symmetric_data();
    void symmetric();
    void pressInsidePanelOneFlipsItsDiagonal();
    void pressOnAPostOrAboveTheTrussFlipsNothing();
    void panelOfLengthZeroIsNeverHit();
    void pressUsesTheBoxesAsTheyAre();
    void pressWithABadBoxReportsOnce();
    void clickOnAFreeSpotDraws();
    void helpShowsTheAboutBox();
};

// ---------------------------------------------------------------------------
// Data file

void MainWindowCommandsTest::cancelledOpenChangesNothing() {
    WindowFixture f;
    f.form->chooseOpenFile = [] { return std::nullopt; };
    Type(f.Box(Numbered(kLengthBox, 1)), "7");  // typed, not drawn
    f.RemovePicture();
    f.form->openAction->trigger();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.model->DataFileName, std::string("tmpr.txt"));
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));
    QCOMPARE(f.Box(Numbered(kLengthBox, 1))->text(), QString("7"));
    QCOMPARE(Real(f.model->a[1]), 3.0);
    QVERIFY(!f.PictureExists());
}

void MainWindowCommandsTest::fileDialogFilters_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QStringList>("shown");
    QTest::newRow("Open") << kOpenAction << QStringList{"Gorva files (*.txt)", "All files (*.*)"};
    QTest::newRow("Save") << kSaveAction << QStringList{"Zoza files (*.txt)", "All files (*.*)"};
}

// The platform's own dialogs: their filters as the user sees them, and "All
// files (*.*)" passing every file, also a data file saved without extension.
void MainWindowCommandsTest::fileDialogFilters() {
    QFETCH(QString, command);
    QFETCH(QStringList, shown);
    WindowFixture f;
    QStringList listed, first_patterns, last_patterns;
    bool seen = false;
    std::function<void()> inspect = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, inspect);
            return;
        }
        seen = true;
        auto* types = dialog->findChild<QComboBox*>("fileTypeCombo");
        auto* files = dialog->findChild<QFileSystemModel*>();
        if (types && files) {
            for (int i = 0; i < types->count(); ++i) listed << types->itemText(i);
            first_patterns = files->nameFilters();
            dialog->selectNameFilter(dialog->nameFilters().last());
            last_patterns = files->nameFilters();
        }
        dialog->reject();
    };
    QTimer::singleShot(0, inspect);
    f.form->findChild<QAction*>(command)->trigger();
    QVERIFY(seen);
    QCOMPARE(listed, shown);
    QVERIFY(QDir::match(first_patterns, "tmpr.txt"));
    QVERIFY(!QDir::match(first_patterns, "truss"));
    QVERIFY(QDir::match(last_patterns, "truss"));
    QVERIFY(QDir::match(last_patterns, "truss.dat"));
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
}

void MainWindowCommandsTest::failedOpenShowsOneMessageAndChangesNothing() {
    WindowFixture f;
    const QString bad = f.Path("bad.txt");
    WriteFile(bad, "abc\r\nnot a truss\r\n");
    f.form->chooseOpenFile = [bad] { return bad; };
    f.form->openAction->trigger();
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(f.model->DataFileName, std::string("tmpr.txt"));
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));
    QCOMPARE(f.model->N, 10);
    QCOMPARE(f.Spin(kPanelCountBox)->text(), QString("10"));
    QCOMPARE(f.Box(Numbered(kLengthBox, 1))->text(), QString("3"));
    // Closing never overwrites the file that failed to open.
    f.form->saveOnClose();
    QCOMPARE(ReadFile(bad), QByteArray("abc\r\nnot a truss\r\n"));
}

// A support moved in by a smaller N remembers its node, to go back out when
// N grows again; a file opened in the meantime puts its supports where it
// says, also when the box already shows that node.
void MainWindowCommandsTest::openedSupportsStayWhereTheFilePutsThem() {
    WindowFixture f;
    const QString saved = f.Path("b4.txt");
    Type(f.Spin(kSupportBBox), "4");
    f.form->clientAreaClicked();
    f.form->chooseSaveFile = [saved] { return saved; };
    f.form->saveAction->trigger();
    QCOMPARE(FileLines(saved).last().split(' ', Qt::SkipEmptyParts).value(1), QString("4"));

    Type(f.Spin(kSupportBBox), "11");
    f.form->clientAreaClicked();
    Type(f.Spin(kPanelCountBox), "3");  // B moves in to node 4
    f.form->clientAreaClicked();
    QCOMPARE(f.Spin(kSupportBBox)->text(), QString("4"));

    f.form->chooseOpenFile = [saved] { return saved; };
    f.form->openAction->trigger();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    QCOMPARE(f.model->N, 10);
    QCOMPARE(f.model->SupportB, 4);
    QCOMPARE(f.Spin(kSupportBBox)->text(), QString("4"));
}

void MainWindowCommandsTest::saveThenOpenGivesTheModelBack() {
    WindowFixture f;
    const QString saved = f.Path("saved.txt");
    Press(f, {50, 225});  // panel 1 becomes '\'
    QCOMPARE(f.model->Diag[1], kBackslash);
    f.form->chooseSaveFile = [saved] { return saved; };
    f.form->saveAction->trigger();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    QCOMPARE(f.model->DataFileName, QFile::encodeName(saved).toStdString());
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));  // saving keeps the caption
    const QStringList lines = FileLines(saved);
    QCOMPARE(lines.size(), 47);
    QCOMPARE(lines[0], QString("10"));
    QCOMPARE(lines[13], QString("\\"));  // Diag(1), after the ten lengths

    // Another truss in the boxes, drawn into the model.
    Type(f.Spin(kPanelCountBox), "3");
    Type(f.Box(Numbered(kLengthBox, 1)), "7");
    Press(f, {50, 225});
    f.form->clientAreaClicked();
    QCOMPARE(f.model->N, 3);

    f.RemovePicture();
    f.form->chooseOpenFile = [saved] { return saved; };
    f.form->openAction->trigger();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    QCOMPARE(f.model->N, 10);
    QCOMPARE(Real(f.model->a[1]), 3.0);
    QCOMPARE(f.model->Diag[1], kBackslash);
    QCOMPARE(f.Spin(kPanelCountBox)->text(), QString("10"));
    QCOMPARE(f.Box(Numbered(kLengthBox, 1))->text(), QString("3"));
    QCOMPARE(ShownTitle(*f.form), saved);
    QVERIFY(f.PictureExists());
}

void MainWindowCommandsTest::openedCountsOfZeroEndAsOne() {
    WindowFixture f;
    // No panel and no load records: the heights of node 1 and the supports.
    const QString path = f.Path("empty.txt");
    WriteFile(path, "0\r\n0\r\nLengths\r\nHeights\r\n     2.0000     0.5000\r\nLoads\r\nSupports\r\n"
                    "      1      1  90.00\r\n");
    f.form->chooseOpenFile = [path] { return path; };
    f.form->openAction->trigger();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    // The count handlers hold the counts to 1, in the boxes and the model.
    QCOMPARE(f.Spin(kPanelCountBox)->text(), QString("1"));
    QCOMPARE(f.Spin(kLoadCountBox)->text(), QString("1"));
    QCOMPARE(f.model->N, 1);
    QCOMPARE(f.model->Np, 1);
    QCOMPARE(f.model->EqCount, 8);
    QCOMPARE(f.Spin(kSupportBBox)->text(), QString("1"));
    // Node 1 comes from the file; the rest is what the boxes still showed.
    QCOMPARE(f.Box(Numbered(kPostHeightBox, 1))->text(), QString("2"));
    QCOMPARE(Real(f.model->h[1]), 2.0);
    QCOMPARE(Real(f.model->y[1]), 0.5);
    QCOMPARE(Real(f.model->a[1]), 3.0);
    QCOMPARE(Real(f.model->h[2]), 2.0);
    QCOMPARE(f.model->LoadNode[1], 2);
    QCOMPARE(ShownTitle(*f.form), path);
}

// The current file may be one the user opened: Cancel leaves its bytes and
// its time alone, and writes no other file either.
void MainWindowCommandsTest::cancelledSaveWritesNothing() {
    WindowFixture f;
    const QString opened = f.Path("opened.txt");
    const QByteArray bytes = "1\r\n1\r\nLengths\r\n     4.0000\r\n/\r\nHeights\r\n     2.0000     0.0000\r\n"
                             "     2.0000     0.0000\r\nLoads\r\n        2   -90.0000    10.0000\r\nSupports\r\n"
                             "      1      2  90.00\r\n";
    WriteFile(opened, bytes);
    f.form->chooseOpenFile = [opened] { return opened; };
    f.form->openAction->trigger();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    const QDateTime old_time(QDate(2001, 2, 3), QTime(4, 5, 6), QTimeZone::utc());
    {
        QFile file(opened);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(old_time, QFileDevice::FileModificationTime));
    }
    Type(f.Box(Numbered(kLengthBox, 1)), "7");  // a change the user did not mean to keep
    Press(f, {50, 225});

    f.form->chooseSaveFile = [] { return std::nullopt; };
    f.form->saveAction->trigger();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(ReadFile(opened), bytes);
    QCOMPARE(QFileInfo(opened).lastModified().toUTC(), old_time);
    QCOMPARE(QDir::current().entryList(QDir::Files), (QStringList{"opened.txt", "Truss.jpg"}));
    QCOMPARE(f.model->DataFileName, QFile::encodeName(opened).toStdString());
}

void MainWindowCommandsTest::closingWritesTheDataFile() {
    WindowFixture f;
    QSignalSpy closed(f.form.get(), &MainWindow::closed);
    f.form->show();
    QVERIFY(f.form->close());
    QCOMPARE(closed.count(), 1);
    QCOMPARE(FileLines(f.Path("tmpr.txt")).size(), 47);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowCommandsTest::failingCloseKeepsTheWindow() {
    WindowFixture f;
    QSignalSpy closed(f.form.get(), &MainWindow::closed);
    f.model->DataFileName = QFile::encodeName(f.Path("no-such-folder/tmpr.txt")).toStdString();
    f.form->show();
    QVERIFY(!f.form->close());
    QVERIFY(f.form->isVisible());
    QCOMPARE(f.errors.size(), 1);
    QCOMPARE(closed.count(), 0);
    f.form->hide();
}

// A FIFO that nobody writes into or reads from: Open, Save and closing each
// come back at once with one message that names it, and the window stays.
void MainWindowCommandsTest::fifoIsRefusedAtOnceByOpenSaveAndClosing() {
    WindowFixture f;
    const QString fifo = f.Path("pipe.txt");
    QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0666), 0);
    f.form->chooseOpenFile = [fifo] { return fifo; };
    f.form->openAction->trigger();
    QCOMPARE(f.errors, QStringList{"Файл " + fifo + ": не удаётся прочитать — в канале нет данных: в него никто не пишет"});
    QCOMPARE(f.model->DataFileName, std::string("tmpr.txt"));

    f.errors.clear();
    f.form->chooseSaveFile = [fifo] { return fifo; };
    f.form->saveAction->trigger();
    const QString refused = "I/O error 5\nФайл: " + fifo + " — канал никто не читает";
    QCOMPARE(f.errors, QStringList{refused});

    f.errors.clear();
    QSignalSpy closed(f.form.get(), &MainWindow::closed);
    f.form->show();
    QVERIFY(!f.form->close());
    QCOMPARE(f.errors, QStringList{refused});
    QCOMPARE(closed.count(), 0);
    QVERIFY(f.form->isVisible());
    f.form->hide();
}

// ---------------------------------------------------------------------------
// Shapes

void MainWindowCommandsTest::risePromptAndARiseThatIsNotANumber() {
    WindowFixture f;
    QStringList asked;
    f.form->askText = [&asked](const QString& caption, const QString& prompt, const QString& initial) {
        asked << caption << prompt << initial;
        return QString("abc");
    };
    for (QAction* command : {f.form->parabolaShapeAction, f.form->mizesShapeAction}) {
        asked.clear();
        f.errors.clear();
        command->trigger();
        QCOMPARE(asked, (QStringList{QStringLiteral("Подъем"), QStringLiteral("Введите высоту"), "1"}));
        // The run time's text, then the prompt's value named as a box is.
        QCOMPARE(f.errors, QStringList{BoxMessage("'abc' is not a valid floating point value",
                                                  QStringLiteral("высота подъёма"))});
        QCOMPARE(Real(f.model->y[2]), 1.0);
        QCOMPARE(f.Box(Numbered(kLowerHeightBox, 2))->text(), QString("1"));
    }
}

void MainWindowCommandsTest::repaintWhileThePromptIsOpenReportsItsOwnError() {
    WindowFixture f;
    // The window is repainted while the prompt is open (its own event loop
    // runs): that drawing fails on its own and is reported then; it is not
    // held back to break the shape command later.
    f.form->askText = [&f](const QString&, const QString&, const QString&) {
        f.RemovePicture();
        QDir().mkdir(f.Path("Truss.jpg"));  // a folder in the picture's place
        f.form->repaintRequested();
        QDir().rmdir(f.Path("Truss.jpg"));
        return QString("1");
    };
    f.form->parabolaShapeAction->trigger();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors.first().contains("Truss.jpg"), qPrintable(f.errors.first()));
    // The command went on: the parabola is in the model, the boxes and the
    // picture.
    QCOMPARE(f.Box(Numbered(kLowerHeightBox, 6))->text(), QString("1"));
    QCOMPARE(Real(f.model->y[6]), 1.0);
    QVERIFY(QFileInfo(f.Path("Truss.jpg")).isFile());
}

void MainWindowCommandsTest::shapesOfTheStartUpTruss_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QList<double>>("heights");
    const double c3 = std::sqrt(189.0), c4 = std::sqrt(216.0);
    QTest::newRow("Linear") << kLinearShapeAction << QList<double>{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    // The rise prompt is cancelled: the shape is built with f = 1.
    QTest::newRow("Parabola") << kParabolaShapeAction
                              << QList<double>{0, 0.36, 0.64, 0.84, 0.96, 1, 0.96, 0.84, 0.64, 0.36, 0};
    QTest::newRow("Circle") << kCircleShapeAction << QList<double>{0, 9, 12, c3, c4, 15, c4, c3, 12, 9, 0};
    QTest::newRow("Mizes") << kMizesShapeAction << QList<double>{0, 0.2, 0.4, 0.6, 0.8, 1, 0.8, 0.6, 0.4, 0.2, 0};
}

void MainWindowCommandsTest::shapesOfTheStartUpTruss() {
    QFETCH(QString, command);
    QFETCH(QList<double>, heights);
    WindowFixture f;
    f.form->askText = [](const QString&, const QString&, const QString& initial) { return initial; };
    f.RemovePicture();
    f.form->findChild<QAction*>(command)->trigger();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    QVERIFY(f.PictureExists());
    for (int i = 1; i <= 11; ++i) {
        QVERIFY2(std::fabs(Real(f.model->y[i]) - heights[i - 1]) < 1e-9, qPrintable(QString("node %1").arg(i)));
        // The box shows the model's value.
        QString shown = f.Box(Numbered(kLowerHeightBox, i))->text();
        QVERIFY2(std::fabs(shown.replace(QLocale().decimalPoint(), ".").toDouble() - heights[i - 1]) < 1e-9,
                 qPrintable(shown));
    }
    QCOMPARE(Real(f.model->h[6]), 6.0);  // the posts stay
}

void MainWindowCommandsTest::parabolaOfZeroSpanChangesNothing() {
    WindowFixture f;
    for (int i = 1; i <= 10; ++i) Type(f.Box(Numbered(kLengthBox, i)), "0");
    f.form->clientAreaClicked();
    QCOMPARE(Real(f.model->Span), 0.0);
    f.form->askText = [](const QString&, const QString&, const QString&) { return QString("2"); };
    f.form->parabolaShapeAction->trigger();
    QCOMPARE(f.errors, QStringList{"Invalid floating point operation"});
    QCOMPARE(Real(f.model->y[2]), 1.0);
    QCOMPARE(f.Box(Numbered(kLowerHeightBox, 2))->text(), QString("1"));
}

void MainWindowCommandsTest::symmetric_data() {
    QTest::addColumn<QString>("n");
    QTest::addColumn<QStringList>("lengths");  // typed before the command
    QTest::addColumn<QStringList>("expectedLengths");
    QTest::addColumn<QStringList>("expectedLower");
    QTest::addColumn<QStringList>("expectedPost");
    QTest::addColumn<QString>("expectedDiag");
    QTest::newRow("N = 10") << "10" << QStringList{"1", "2", "3", "4", "5", "6", "7", "8", "9", "10"}
                            << QStringList{"1", "2", "3", "4", "5", "5", "4", "3", "2", "1"}
                            << QStringList{"0.5", "1", "1.5", "2", "2.5", "3", "2.5", "2", "1.5", "1", "0.5"}
                            << QStringList{"1", "2", "3", "4", "5", "6", "5", "4", "3", "2", "1"}
                            << "/////\\\\\\\\\\";
    QTest::newRow("N = 5") << "5" << QStringList{"1", "2", "3", "4", "5"}
                           << QStringList{"1", "2", "3", "2", "1"}
                           << QStringList{"0.5", "1", "1.5", "1.5", "1", "0.5"}
                           << QStringList{"1", "2", "3", "3", "2", "1"} << "///\\\\";
    QTest::newRow("N = 1") << "1" << QStringList{"4"} << QStringList{"4"} << QStringList{"0.5", "0.5"}
                           << QStringList{"1", "1"} << "/";
}

void MainWindowCommandsTest::symmetric() {
    QFETCH(QString, n);
    QFETCH(QStringList, lengths);
    QFETCH(QStringList, expectedLengths);
    QFETCH(QStringList, expectedLower);
    QFETCH(QStringList, expectedPost);
    QFETCH(QString, expectedDiag);
    WindowFixture f;
    Type(f.Spin(kPanelCountBox), n);
    for (int i = 1; i <= lengths.size(); ++i) Type(f.Box(Numbered(kLengthBox, i)), lengths[i - 1]);
    f.form->clientAreaClicked();
    f.form->symmetricAction->trigger();
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    QString diag;
    for (int i = 1; i <= lengths.size(); ++i) {
        QCOMPARE(f.Box(Numbered(kLengthBox, i))->text(), expectedLengths[i - 1]);
        diag += QLatin1Char(f.model->Diag[i]);
    }
    for (int i = 1; i <= expectedLower.size(); ++i) {
        QCOMPARE(f.Box(Numbered(kLowerHeightBox, i))->text(), Dec(qPrintable(expectedLower[i - 1])));
        QCOMPARE(f.Box(Numbered(kPostHeightBox, i))->text(), expectedPost[i - 1]);
    }
    QCOMPARE(diag, expectedDiag);
}

// ---------------------------------------------------------------------------
// Editing on the drawing

void MainWindowCommandsTest::pressInsidePanelOneFlipsItsDiagonal() {
    WindowFixture f;
    f.RemovePicture();
    Press(f, {50, 225});
    QCOMPARE(f.model->Diag[1], kBackslash);
    QVERIFY(f.PictureExists());
    // The rebuild drew the new diagonal in its place: the middle of the
    // '\' line of panel 1, from (31, 227) to (82, 231).
    QCOMPARE(f.form->trussView->Surface().pixelColor(56, 229), QColor(Qt::black));
    Press(f, {50, 225});
    QCOMPARE(f.model->Diag[1], kSlash);
    Press(f, {50, 225}, Qt::RightButton);
    QCOMPARE(f.model->Diag[1], kBackslash);
    Press(f, {50, 225}, Qt::MiddleButton);
    QCOMPARE(f.model->Diag[1], kSlash);
    // A double click is two presses: flipped twice, as it was. A widget gets
    // press, release, double click (in place of the second press), release.
    int presses = 0;
    auto counter = QObject::connect(f.form->trussView, &PaintBox::MouseDown, [&presses] { ++presses; });
    Press(f, {50, 225});
    QTest::mouseDClick(f.form->trussView, Qt::LeftButton, Qt::NoModifier, QPoint(50, 225));
    QTest::mouseRelease(f.form->trussView, Qt::LeftButton, Qt::NoModifier, QPoint(50, 225));
    QObject::disconnect(counter);
    QCOMPARE(presses, 2);
    QCOMPARE(f.model->Diag[1], kSlash);
    // Any other character becomes '\' at the first press: panel 3.
    f.model->Diag[3] = 'x';
    Press(f, {160, 210});
    QCOMPARE(f.model->Diag[3], kBackslash);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowCommandsTest::pressOnAPostOrAboveTheTrussFlipsNothing() {
    WindowFixture f;
    for (QPoint at : {QPoint(84, 225), QPoint(30, 230), QPoint(50, 100), QPoint(50, 300), QPoint(50, 213)}) {
        f.RemovePicture();
        Press(f, at);
        QVERIFY(f.PictureExists());  // rebuilt all the same
        for (int i = 1; i <= 10; ++i) QVERIFY2(f.model->Diag[i] == kSlash, qPrintable(QString::number(i)));
    }
}

void MainWindowCommandsTest::panelOfLengthZeroIsNeverHit() {
    WindowFixture f;
    Type(f.Box(Numbered(kLengthBox, 2)), "0");
    f.form->clientAreaClicked();
    const int x = f.form->screenLayout().PostX[2];
    QCOMPARE(f.form->screenLayout().PostX[3], x);
    for (int y = 200; y <= 240; y += 2) Press(f, {x, y});
    for (int i = 1; i <= 10; ++i) QCOMPARE(f.model->Diag[i], kSlash);
}

void MainWindowCommandsTest::pressUsesTheBoxesAsTheyAre() {
    WindowFixture f;
    // Typed, not drawn: the press repaints first, and then panel 1 reaches
    // past x = 100 (it spans 30..128), where panel 2 was before.
    Type(f.Box(Numbered(kLengthBox, 1)), "6");
    Press(f, {100, 225});
    QCOMPARE(f.model->Diag[1], kBackslash);
    QCOMPARE(f.model->Diag[2], kSlash);
    QCOMPARE(f.form->screenLayout().PostX[2], 128);
}

void MainWindowCommandsTest::pressWithABadBoxReportsOnce() {
    WindowFixture f;
    Type(f.Box(Numbered(kLengthBox, 5)), "zz");
    Press(f, {50, 225});
    QCOMPARE(f.errors, QStringList{BoxMessage("'zz' is not a valid floating point value", "длина панели 5")});
    // The boxes describe no truss: the picture, which still shows the last
    // one, is not edited.
    QCOMPARE(f.model->Diag[1], kSlash);
}

// ---------------------------------------------------------------------------
// Window click and Help

void MainWindowCommandsTest::clickOnAFreeSpotDraws() {
    WindowFixture f;
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    QTest::qWait(20);
    Type(f.Box(Numbered(kLengthBox, 1)), "6");
    // On a label: not the window's click.
    QTest::mouseClick(f.form->loadNodeTitle, Qt::LeftButton, Qt::NoModifier, QPoint(2, 2));
    QCOMPARE(Real(f.model->a[1]), 3.0);
    // The right or middle button on a free spot is no click of the window.
    QTest::mouseClick(f.form->clientArea, Qt::RightButton, Qt::NoModifier, QPoint(800, 560));
    QTest::mouseClick(f.form->clientArea, Qt::MiddleButton, Qt::NoModifier, QPoint(800, 560));
    QCOMPARE(Real(f.model->a[1]), 3.0);
    // On a free spot of the window: a drawing, which reads the boxes.
    QTest::mouseClick(f.form->clientArea, Qt::LeftButton, Qt::NoModifier, QPoint(800, 560));
    QCOMPARE(Real(f.model->a[1]), 6.0);
    f.form->hide();
}

void MainWindowCommandsTest::helpShowsTheAboutBox() {
    WindowFixture f;
    AboutBox about;
    f.form->setAboutBox(&about);
    f.form->helpAction->trigger();
    QVERIFY(about.isVisible());
    f.form->helpAction->trigger();
    QVERIFY(about.isVisible());
    QVERIFY(f.errors.isEmpty());
    about.hide();
    f.form->setAboutBox(nullptr);
}

QTEST_MAIN(MainWindowCommandsTest)
#include "main_window_commands_test.moc"

