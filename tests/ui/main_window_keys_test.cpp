// The main window from the keyboard and through its history: bad numbers in
// every box that parses one, the menus' letters and the shortcuts, undo and
// redo of every kind of change with the caption's mark, and the messages of
// the exports. Runs under the program's own application object, so that the
// guard around every event is the one the program has.
#include <QAction>
#include <QFile>
#include <QMenu>
#include <QMenuBar>
#include <QSignalSpy>
#include <QUndoStack>

#include "files/data_file.h"
#include "ui/about_box.h"
#include "ui/application.h"
#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;
using namespace gorva::names;

namespace {

// Shows the window and makes it the active one, which the shortcuts need.
bool ShowActive(WindowFixture& f) {
    f.form->show();
    f.form->activateWindow();
    return QTest::qWaitForWindowActive(f.form.get());
}

// The whole input, field for field, over the arrays' full capacity (undo
// must bring back what a smaller count left hidden, too).
QStringList InputFields(const TrussData& t) {
    QStringList out;
    out << QString("N=%1 Np=%2 A=%3 B=%4 angle=%5")
               .arg(t.N)
               .arg(t.Np)
               .arg(t.SupportA)
               .arg(t.SupportB)
               .arg(static_cast<double>(t.SupportAngle), 0, 'g', 17);
    for (int i = 1; i <= kRealArrayCapacity; ++i)
        out << QString("a%1=%2 y=%3 h=%4")
                   .arg(i)
                   .arg(static_cast<double>(t.a[i]), 0, 'g', 17)
                   .arg(static_cast<double>(t.y[i]), 0, 'g', 17)
                   .arg(static_cast<double>(t.h[i]), 0, 'g', 17);
    for (int i = 1; i <= kDiagCapacity; ++i) out << QString("d%1=%2").arg(i).arg(QChar(t.Diag[i]));
    for (int k = 1; k <= MaxLoads; ++k)
        out << QString("load%1=%2 %3 %4")
                   .arg(k)
                   .arg(t.LoadNode[k])
                   .arg(static_cast<double>(t.LoadForce[k]), 0, 'g', 17)
                   .arg(static_cast<double>(t.LoadAngle[k]), 0, 'g', 17);
    return out;
}

// Puts a text into a box at once, as a paste does: one change of the box,
// not one per key.
void Paste(QLineEdit* box, const QString& text) {
    box->selectAll();
    if (text.isEmpty()) {
        box->del();
    } else {
        box->insert(text);
    }
}

QStringList BoxTexts(const WindowFixture& f) {
    QStringList out;
    for (QLineEdit* box : f.form->findChildren<QLineEdit*>()) out << box->objectName() + "=" + box->text();
    return out;
}

}  // namespace

class MainWindowKeysTest : public QObject {
    Q_OBJECT

private slots:
    void badNumbersLeaveTheWindowAndNameTheBox_data();
    void badNumbersLeaveTheWindowAndNameTheBox();
    void badRiseNamesThePromptAndKeepsTheTruss_data();
    void badRiseNamesThePromptAndKeepsTheTruss();
    void everyMenuAndItemHasItsOwnLetter();
    void altFOpensTheMenuWithNUnchanged();
    void shortcutsRunTheirCommands();
    void everyKindOfChangeUndoesToTheStartAndRedoesToTheEnd();
    void undoOfACountBringsItsRowsBack();
    void undoTakesTheTypingInFirst();
    void undoneOpenLeavesTheOpenedFileAlone();
    void openWhosePictureCannotBeWrittenIsStillAnOpen();
    void captionMarksATrussThatDiffersFromItsFile();
    void exportToAFolderNamesTheFileAsSaveDoes_data();
    void exportToAFolderNamesTheFileAsSaveDoes();
};

// Each box that takes a number, fed what a user can type. After the drawing
// that takes the boxes in, either the message names the box, or the box
// holds what its own rule makes of the text (the counts and supports correct
// a text that is no number; an empty box gets its default).
void MainWindowKeysTest::badNumbersLeaveTheWindowAndNameTheBox_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("corrected");  // empty: a message names the box

    struct Box {
        QString name, field, empty;  // `empty`: what an emptied box shows after the drawing
    };
    const Box boxes[] = {
        {Numbered(kLengthBox, 3), "длина панели 3", "1"},
        {Numbered(kLowerHeightBox, 11), "высота узла 11 нижнего пояса", "0"},
        {Numbered(kPostHeightBox, 1), "высота стойки 1", "1"},
        {Numbered(kLoadNodeBox, 9), "узел нагрузки 9", "9"},
        {Numbered(kLoadForceBox, 1), "величина нагрузки 1", "10"},
        {Numbered(kLoadAngleBox, 2), "угол нагрузки 2", "-90"},
        {kSupportAngleBox, "угол опоры B", "0"},
    };
    for (const Box& b : boxes) {
        for (const char* input : {"1e309", "-", "abc"})
            QTest::addRow("%s %s", qPrintable(b.name), input) << b.name << b.field << input << QString();
        QTest::addRow("%s empty", qPrintable(b.name)) << b.name << b.field << "" << b.empty;
    }
    // A count or support that is no integer is set to 1; a sign alone waits
    // for its digits, and the drawing then cannot read it; an emptied count
    // cannot be read either, an emptied support is set to 1.
    const Box spins[] = {
        {kPanelCountBox, "число панелей", ""},
        {kLoadCountBox, "число нагрузок", ""},
        {kSupportABox, "узел опоры A", "1"},
        {kSupportBBox, "узел опоры B", "1"},
    };
    for (const Box& b : spins) {
        QTest::addRow("%s 1e309", qPrintable(b.name)) << b.name << b.field << "1e309" << "1";
        QTest::addRow("%s abc", qPrintable(b.name)) << b.name << b.field << "abc" << "1";
        QTest::addRow("%s -", qPrintable(b.name)) << b.name << b.field << "-" << QString();
        QTest::addRow("%s empty", qPrintable(b.name)) << b.name << b.field << "" << b.empty;
    }
}

void MainWindowKeysTest::badNumbersLeaveTheWindowAndNameTheBox() {
    QFETCH(QString, box);
    QFETCH(QString, field);
    QFETCH(QString, input);
    QFETCH(QString, corrected);
    WindowFixture f;
    QVERIFY(ShowActive(f));
    auto* edit = f.Box(box);
    if (auto* spin = f.Spin(box)) edit = spin->lineEdit();
    QVERIFY(edit);
    edit->setFocus();
    Paste(edit, input);
    f.form->clientAreaClicked();  // the drawing that takes the boxes in
    QVERIFY(f.form->isVisible());
    if (corrected.isEmpty()) {
        QVERIFY2(!f.errors.isEmpty(), "no message");
        QVERIFY2(f.errors.last().endsWith(QStringLiteral("\nПоле: ") + field), qPrintable(f.errors.last()));
    } else {
        QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('|')));
        QCOMPARE(edit->text(), corrected);
    }
    // The truss can still be saved: put the box right and close.
    f.errors.clear();
    edit->setFocus();
    Paste(edit, box == QLatin1String(kLoadCountBox) ? "9" : box == QLatin1String(kPanelCountBox) ? "10" : "2");
    QVERIFY(f.form->close());
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('|')));
    QVERIFY(QFile::exists(f.Path("tmpr.txt")));
}

void MainWindowKeysTest::badRiseNamesThePromptAndKeepsTheTruss_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("rise");
    for (const char* command : {kParabolaShapeAction, kMizesShapeAction})
        for (const char* rise : {"1e309", "-", "abc", ""}) QTest::addRow("%s '%s'", command, rise) << command << rise;
}

void MainWindowKeysTest::badRiseNamesThePromptAndKeepsTheTruss() {
    QFETCH(QString, command);
    QFETCH(QString, rise);
    WindowFixture f;
    f.form->askText = [rise](const QString&, const QString&, const QString&) { return rise; };
    const QStringList before = InputFields(*f.model);
    f.form->findChild<QAction*>(command)->trigger();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors.first().endsWith(QStringLiteral("\nПоле: высота подъёма")), qPrintable(f.errors.first()));
    QCOMPARE(InputFields(*f.model), before);
    QVERIFY(!f.form->undoStack()->canUndo());
}

void MainWindowKeysTest::everyMenuAndItemHasItsOwnLetter() {
    WindowFixture f;
    QList<QList<QAction*>> menus{f.form->mainMenu->actions()};
    for (QAction* a : f.form->mainMenu->actions())
        if (a->menu()) menus << a->menu()->actions();
    for (const QList<QAction*>& items : menus) {
        QSet<QChar> letters;
        for (QAction* a : items) {
            const QString text = a->text();
            const int at = text.indexOf(QLatin1Char('&'));
            QVERIFY2(at >= 0 && at + 1 < text.size(), qPrintable(text));
            const QChar letter = text[at + 1].toLower();
            QVERIFY2(!letters.contains(letter), qPrintable(text));
            letters.insert(letter);
        }
    }
}

void MainWindowKeysTest::altFOpensTheMenuWithNUnchanged() {
    WindowFixture f;
    QVERIFY(ShowActive(f));
    QLineEdit* count = f.Spin(kPanelCountBox)->lineEdit();
    QCOMPARE(QApplication::focusWidget(), count);  // where start-up puts the focus
    QTest::keyClick(count, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(f.form->fileMenu->isVisible());
    QCOMPARE(count->text(), QStringLiteral("10"));
    QCOMPARE(f.model->N, 10);
    QTest::keyClick(f.form->fileMenu, Qt::Key_Escape);
    QTRY_VERIFY(!f.form->fileMenu->isVisible());
    // A chord that no menu takes types nothing either.
    count->setFocus();
    QTest::keyClick(count, Qt::Key_X, Qt::AltModifier);
    QTest::keyClick(count, Qt::Key_Z, Qt::AltModifier | Qt::ControlModifier);
    QCOMPARE(count->text(), QStringLiteral("10"));
    QCOMPARE(f.model->N, 10);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowKeysTest::shortcutsRunTheirCommands() {
    WindowFixture f;
    AboutBox about(nullptr);
    f.form->setAboutBox(&about);
    int opened = 0, saved = 0;
    f.form->chooseOpenFile = [&opened] { ++opened; return std::nullopt; };
    f.form->chooseSaveFile = [&saved] { ++saved; return std::nullopt; };
    QVERIFY(ShowActive(f));
    // Pressed where the focus is, a number box, which must let them pass.
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(qobject_cast<QLineEdit*>(focus));

    QTest::keyClick(focus, Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(opened, 1);
    QTest::keyClick(focus, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(saved, 1);
    QTest::keyClick(focus, Qt::Key_F9);
    QVERIFY(QFile::exists(f.Path("Gorva.txt")));
    QTest::keyClick(focus, Qt::Key_F1);
    QVERIFY(about.isVisible());
    about.hide();
    f.form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.form.get()));

    // Undo and redo, by the window and not by the box's own editing.
    QLineEdit* angle = f.Box(kSupportAngleBox);
    angle->setFocus();
    Type(angle, "45");
    QCOMPARE(static_cast<double>(f.model->SupportAngle), 45.0);
    QTest::keyClick(angle, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(angle->text(), QStringLiteral("90"));
    QCOMPARE(static_cast<double>(f.model->SupportAngle), 90.0);
    QTest::keyClick(angle, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(angle->text(), QStringLiteral("45"));
    QTest::keyClick(angle, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(angle->text(), QStringLiteral("90"));
    QTest::keyClick(angle, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(angle->text(), QStringLiteral("45"));
    QCOMPARE(static_cast<double>(f.model->SupportAngle), 45.0);

    // Ctrl+Q closes the window, which writes the data file.
    QSignalSpy closed(f.form.get(), &MainWindow::closed);
    QTest::keyClick(angle, Qt::Key_Q, Qt::ControlModifier);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!f.form->isVisible());
    TrussData reread;
    OpenTrussFile(reread, f.Path("tmpr.txt").toStdString());
    QCOMPARE(static_cast<double>(reread.SupportAngle), 45.0);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('|')));
}

// Every kind of change, one after another, then undone to the start and
// redone to the end.
void MainWindowKeysTest::everyKindOfChangeUndoesToTheStartAndRedoesToTheEnd() {
    WindowFixture f;
    QVERIFY(ShowActive(f));
    const QStringList start = InputFields(*f.model);
    const QStringList start_boxes = BoxTexts(f);

    // A data file to open: the start-up truss with 6 panels.
    {
        TrussData other;
        SetDefaultModel(other);
        other.N = 6;
        other.SupportB = 7;
        other.DataFileName = f.Path("other.txt").toStdString();
        SaveTrussFile(other);
    }
    f.form->askText = [](const QString&, const QString&, const QString&) { return QStringLiteral("2"); };
    f.form->chooseOpenFile = [&f] { return std::optional<QString>(f.Path("other.txt")); };
    QUndoStack* stack = f.form->undoStack();

    QTest::mousePress(f.form->trussView, Qt::LeftButton, Qt::NoModifier, QPoint(50, 225));
    QCOMPARE(stack->count(), 1);
    QCOMPARE(f.form->undoAction->text(), QStringLiteral("&Отменить смена диагонали"));
    QCOMPARE(f.model->Diag[1], kBackslash);
    QLineEdit* length = f.Box(Numbered(kLengthBox, 3));
    length->setFocus();
    Type(length, "4");
    f.form->clientAreaClicked();
    QCOMPARE(f.form->undoAction->text(), QStringLiteral("&Отменить ввод: длина панели 3"));
    QLineEdit* count = f.Spin(kPanelCountBox)->lineEdit();
    count->setFocus();
    Type(count, "12");  // through N = 1: one step all the same
    QCOMPARE(f.model->N, 12);
    QCOMPARE(f.form->undoAction->text(), QStringLiteral("&Отменить ввод: число панелей"));
    QLineEdit* loads = f.Spin(kLoadCountBox)->lineEdit();
    loads->setFocus();
    Type(loads, "5");
    QLineEdit* angle = f.Box(kSupportAngleBox);
    angle->setFocus();
    Type(angle, "45");
    QLineEdit* support = f.Spin(kSupportBBox)->lineEdit();
    support->setFocus();
    Type(support, "7");
    f.form->clientAreaClicked();
    QCOMPARE(f.model->SupportB, 7);
    f.form->parabolaShapeAction->trigger();
    QCOMPARE(f.form->undoAction->text(), QStringLiteral("&Отменить Parabola"));
    f.form->symmetricAction->trigger();
    const QStringList before_open = InputFields(*f.model);
    f.form->openAction->trigger();
    QCOMPARE(f.model->N, 6);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('|')));
    const QStringList end = InputFields(*f.model);
    const QStringList end_boxes = BoxTexts(f);
    QCOMPARE(stack->count(), 9);

    f.form->undoAction->trigger();
    QCOMPARE(InputFields(*f.model), before_open);
    while (stack->canUndo()) f.form->undoAction->trigger();
    QCOMPARE(InputFields(*f.model), start);
    QCOMPARE(BoxTexts(f), start_boxes);
    while (stack->canRedo()) f.form->redoAction->trigger();
    QCOMPARE(InputFields(*f.model), end);
    QCOMPARE(BoxTexts(f), end_boxes);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('|')));
}

void MainWindowKeysTest::undoOfACountBringsItsRowsBack() {
    WindowFixture f;
    QVERIFY(ShowActive(f));
    QLineEdit* length9 = f.Box(Numbered(kLengthBox, 9));
    length9->setFocus();
    Type(length9, "7");
    f.form->clientAreaClicked();
    QLineEdit* count = f.Spin(kPanelCountBox)->lineEdit();
    count->setFocus();
    Type(count, "5");
    QVERIFY(length9->isHidden());
    QCOMPARE(f.Spin(kSupportBBox)->text(), QStringLiteral("6"));
    f.form->undoAction->trigger();
    QCOMPARE(f.model->N, 10);
    QVERIFY(!length9->isHidden());
    QVERIFY(!f.Box(Numbered(kPostHeightBox, 11))->isHidden());
    QCOMPARE(length9->text(), QStringLiteral("7"));
    QCOMPARE(static_cast<double>(f.model->a[9]), 7.0);
    QCOMPARE(f.Spin(kSupportBBox)->text(), QStringLiteral("11"));
    QCOMPARE(f.model->SupportB, 11);
}

// A number typed into a box is the user's latest change even before a
// drawing has taken it in: Ctrl+Z undoes it, not the change before it, and
// Ctrl+Y brings it back. Typing after an undo is a new change, which redo
// must not wipe out. A box that cannot be read is named, and kept.
void MainWindowKeysTest::undoTakesTheTypingInFirst() {
    WindowFixture f;
    QVERIFY(ShowActive(f));
    QTest::mousePress(f.form->trussView, Qt::LeftButton, Qt::NoModifier, QPoint(50, 225));
    QCOMPARE(f.model->Diag[1], kBackslash);
    QLineEdit* length = f.Box(Numbered(kLengthBox, 3));
    length->setFocus();
    Type(length, "4");

    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(length->text(), QStringLiteral("3"));
    QCOMPARE(static_cast<double>(f.model->a[3]), 3.0);
    QCOMPARE(f.model->Diag[1], kBackslash);  // the flip before it stays
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва*"));
    QTest::keyClick(length, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(length->text(), QStringLiteral("4"));
    QCOMPARE(static_cast<double>(f.model->a[3]), 4.0);
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.model->Diag[1], kSlash);
    QCOMPARE(length->text(), QStringLiteral("3"));
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));

    // Typed after the undo: redo has nothing left to bring back over it.
    Type(length, "5");
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(length->text(), QStringLiteral("5"));
    QCOMPARE(static_cast<double>(f.model->a[3]), 5.0);
    QCOMPARE(f.model->Diag[1], kSlash);
    QVERIFY(!f.form->undoStack()->canRedo());
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('|')));

    Type(length, "abc");
    QTest::keyClick(length, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(f.errors, QStringList{BoxMessage("'abc' is not a valid floating point value", "длина панели 3")});
    QCOMPARE(length->text(), QStringLiteral("abc"));
    QCOMPARE(static_cast<double>(f.model->a[3]), 5.0);
}

namespace {

// Another truss than the start-up one, saved as `path`: six panels.
QString SaveSixPanels(const QString& path) {
    TrussData other;
    SetDefaultModel(other);
    other.N = 6;
    other.SupportB = 7;
    other.DataFileName = path.toStdString();
    SaveTrussFile(other);
    return path;
}

}  // namespace

// Undoing Open goes back to the truss and the file it came from: closing
// then writes the earlier truss into the earlier file, never over the file
// that was opened. Redo opens it again. The boxes come back as they were,
// with a number typed but not yet drawn.
void MainWindowKeysTest::undoneOpenLeavesTheOpenedFileAlone() {
    WindowFixture f;
    const QString opened = SaveSixPanels(f.Path("bridge.txt"));
    QFile file(opened);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    file.close();
    QLineEdit* length = f.Box(Numbered(kLengthBox, 3));
    Type(length, "4");
    f.form->chooseOpenFile = [opened] { return std::optional<QString>(opened); };
    f.form->openAction->trigger();
    QCOMPARE(f.model->N, 6);

    f.form->undoAction->trigger();
    QCOMPARE(f.model->N, 10);
    QCOMPARE(length->text(), QStringLiteral("4"));
    QCOMPARE(f.form->windowTitle(), QStringLiteral(" Горва[*]"));
    f.form->redoAction->trigger();
    QCOMPARE(f.model->N, 6);
    QCOMPARE(f.form->windowTitle(), opened + "[*]");
    f.form->undoAction->trigger();
    QVERIFY(f.form->close());
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join('|')));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), bytes);
    TrussData written;
    OpenTrussFile(written, f.Path("tmpr.txt").toStdString());
    QCOMPARE(written.N, 10);
    QCOMPARE(static_cast<double>(written.a[3]), 4.0);
}

// The file is read and shown even when the picture file cannot be written;
// the caption and the undo step must then name it all the same, or closing
// after an undo would write the earlier truss over it.
void MainWindowKeysTest::openWhosePictureCannotBeWrittenIsStillAnOpen() {
    WindowFixture f;
    const QString opened = SaveSixPanels(f.Path("bridge.txt"));
    f.RemovePicture();
    QVERIFY(QDir().mkdir(f.Path("Truss.jpg")));  // a folder in the picture's place
    f.form->chooseOpenFile = [opened] { return std::optional<QString>(opened); };
    f.form->openAction->trigger();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains("Truss.jpg"), qPrintable(f.errors[0]));
    QCOMPARE(f.model->N, 6);
    QCOMPARE(ShownTitle(*f.form), opened);
    QCOMPARE(f.form->undoAction->text(), QStringLiteral("&Отменить Open bridge.txt"));

    f.form->undoAction->trigger();
    QCOMPARE(f.model->N, 10);
    QCOMPARE(QString::fromStdString(f.model->DataFileName), QStringLiteral("tmpr.txt"));
    QCOMPARE(f.form->windowTitle(), QStringLiteral(" Горва[*]"));
}

void MainWindowKeysTest::captionMarksATrussThatDiffersFromItsFile() {
    WindowFixture f;
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));  // the start-up truss counts as saved
    QLineEdit* angle = f.Box(kSupportAngleBox);
    Type(angle, "30");
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва*"));
    f.form->undoAction->trigger();
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));
    f.form->redoAction->trigger();
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва*"));
    // Saved: clean, the caption keeps its text.
    const QString saved = f.Path("saved.txt");
    f.form->chooseSaveFile = [saved] { return std::optional<QString>(saved); };
    f.form->saveAction->trigger();
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));
    // Undone past the save: it differs from the file again.
    f.form->undoAction->trigger();
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва*"));
    // Opened: the file's full name, clean.
    f.form->chooseOpenFile = [saved] { return std::optional<QString>(saved); };
    f.form->openAction->trigger();
    QCOMPARE(ShownTitle(*f.form), saved);
    QCOMPARE(static_cast<double>(f.model->SupportAngle), 30.0);
    Type(angle, "20");
    QCOMPARE(ShownTitle(*f.form), saved + "*");
    QVERIFY(f.errors.isEmpty());
}

void MainWindowKeysTest::exportToAFolderNamesTheFileAsSaveDoes_data() {
    QTest::addColumn<QString>("command");
    QTest::newRow("PDF") << kPdfReportAction;
    QTest::newRow("SVG") << kSvgPictureAction;
}

void MainWindowKeysTest::exportToAFolderNamesTheFileAsSaveDoes() {
    QFETCH(QString, command);
    WindowFixture f;
    const QString folder = f.Path("folder");
    QVERIFY(QDir().mkpath(folder));
    const auto answer = [folder] { return std::optional<QString>(folder); };
    f.form->choosePdfFile = answer;
    f.form->chooseSvgFile = answer;
    f.form->chooseSaveFile = answer;
    f.form->findChild<QAction*>(command)->trigger();
    f.form->saveAction->trigger();
    QCOMPARE(f.errors.size(), 2);
    const QString expected = QStringLiteral("I/O error 5\nФайл: ") + folder + QStringLiteral(" — это папка");
    QCOMPARE(f.errors[0], expected);
    QCOMPARE(f.errors[1], expected);  // the very form of File → Save
}

int main(int argc, char** argv) {
    gorva::Application app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    MainWindowKeysTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "main_window_keys_test.moc"
