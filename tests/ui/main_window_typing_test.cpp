// Typing into the main window's boxes key by key, as the user does: a number
// half typed is left alone, a text the program puts in the box the user types
// in is replaced by the next key, and a box that cannot be read is named and
// gets the focus.
#include <QApplication>

#include "ui/object_names.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;
using namespace gorva::names;

namespace {

// A window on screen and active, so that the focus is real.
struct ShownWindow : WindowFixture {
    ShownWindow() {
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
    ~ShownWindow() { form->hide(); }
};

QLineEdit* Edit(const WindowFixture& f, const QString& name) {
    if (SpinBox* spin = f.Spin(name)) return spin->lineEdit();
    return f.Box(name);
}

// The keys of one row: "<sel>" selects the whole text, "<end>" puts the
// cursor after it, "<bs>" is a Backspace, "<tab>" leaves the box; any other
// piece is typed.
void Keys(QLineEdit* box, const QStringList& keys) {
    for (const QString& key : keys) {
        if (key == "<sel>") {
            box->selectAll();
        } else if (key == "<end>") {
            box->end(false);
        } else if (key == "<bs>") {
            QTest::keyClick(box, Qt::Key_Backspace);
        } else if (key == "<tab>") {
            QTest::keyClick(box, Qt::Key_Tab);
        } else {
            QTest::keyClicks(box, key);
        }
    }
}

long double ModelValue(const WindowFixture& f, const QString& box) {
    if (box == kPanelCountBox) return f.model->N;
    if (box == kLoadCountBox) return f.model->Np;
    if (box == kSupportAngleBox) return static_cast<long double>(f.model->SupportAngle);
    return f.model->SupportB;  // read from its box at a drawing
}

}  // namespace

class MainWindowTypingTest : public QObject {
    Q_OBJECT

private slots:
    void typedKeyByKey_data();
    void typedKeyByKey();
    void startUpFocusReplacesTheShownCount();
    void halfTypedNumberIsTakenWhenTheBoxIsLeft();
    void unreadableBoxIsNamedAndGetsTheFocus_data();
    void unreadableBoxIsNamedAndGetsTheFocus();
};

void MainWindowTypingTest::typedKeyByKey_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<double>("value");
    const QStringList sel{"<sel>"};
    const QStringList backspaces{"<end>", "<bs>", "<bs>", "<bs>", "45"};
    // Panel count, from 10: a count is held to 1..16 at every key, and the
    // corrected text is selected, so that the next key replaces it.
    QTest::newRow("N 25") << kPanelCountBox << sel + QStringList{"25"} << "16" << 16.0;
    QTest::newRow("N 0") << kPanelCountBox << sel + QStringList{"0"} << "1" << 1.0;
    QTest::newRow("N -5") << kPanelCountBox << sel + QStringList{"-5"} << "1" << 1.0;
    QTest::newRow("N 05") << kPanelCountBox << sel + QStringList{"05"} << "5" << 5.0;
    QTest::newRow("N backspaces, 45") << kPanelCountBox << backspaces << "16" << 16.0;
    QTest::newRow("N -45") << kPanelCountBox << sel + QStringList{"-45"} << "5" << 5.0;
    QTest::newRow("N 1e5") << kPanelCountBox << sel + QStringList{"1e5"} << "5" << 5.0;
    // Load count, from 9, held to 1..20.
    QTest::newRow("Np 25") << kLoadCountBox << sel + QStringList{"25"} << "20" << 20.0;
    QTest::newRow("Np 0") << kLoadCountBox << sel + QStringList{"0"} << "1" << 1.0;
    QTest::newRow("Np -5") << kLoadCountBox << sel + QStringList{"-5"} << "1" << 1.0;
    QTest::newRow("Np 05") << kLoadCountBox << sel + QStringList{"05"} << "5" << 5.0;
    QTest::newRow("Np blank, 7") << kLoadCountBox << sel + QStringList{" 7"} << " 7" << 7.0;
    QTest::newRow("Np backspaces, 45") << kLoadCountBox << backspaces << "20" << 20.0;
    QTest::newRow("Np -45") << kLoadCountBox << sel + QStringList{"-45"} << "5" << 5.0;
    QTest::newRow("Np 1e5") << kLoadCountBox << sel + QStringList{"1e5"} << "5" << 5.0;
    // Support angle, from 90: "-" and "1e" wait for the rest of the number;
    // the "0" an emptied box gets is replaced by the next key.
    QTest::newRow("angle 25") << kSupportAngleBox << sel + QStringList{"25"} << "25" << 25.0;
    QTest::newRow("angle 0") << kSupportAngleBox << sel + QStringList{"0"} << "0" << 0.0;
    QTest::newRow("angle -5") << kSupportAngleBox << sel + QStringList{"-5"} << "-5" << -5.0;
    QTest::newRow("angle 05") << kSupportAngleBox << sel + QStringList{"05"} << "05" << 5.0;
    QTest::newRow("angle backspaces, 45") << kSupportAngleBox << backspaces << "45" << 45.0;
    QTest::newRow("angle -45") << kSupportAngleBox << sel + QStringList{"-45"} << "-45" << -45.0;
    QTest::newRow("angle 1e5") << kSupportAngleBox << sel + QStringList{"1e5"} << "1e5" << 1e5;
    QTest::newRow("angle emptied, 30") << kSupportAngleBox << sel + QStringList{"<bs>", "30"} << "30" << 30.0;
    // Support B, from 11: the "1" of an emptied box and the clamped "11"
    // are replaced by the next key.
    QTest::newRow("B emptied, 5") << kSupportBBox << sel + QStringList{"<bs>", "5"} << "5" << 5.0;
    QTest::newRow("B 12, then 5") << kSupportBBox << sel + QStringList{"12", "5"} << "5" << 5.0;
    QTest::newRow("B -3") << kSupportBBox << sel + QStringList{"-3"} << "1" << 1.0;
}

void MainWindowTypingTest::typedKeyByKey() {
    QFETCH(QString, box);
    QFETCH(QStringList, keys);
    QFETCH(QString, shown);
    QFETCH(double, value);
    ShownWindow f;
    QLineEdit* edit = Edit(f, box);
    edit->setFocus(Qt::MouseFocusReason);
    QVERIFY(edit->hasFocus());
    Keys(edit, keys);
    QCOMPARE(edit->text(), shown);
    if (box == kSupportBBox) f.form->clientAreaClicked();
    QCOMPARE(static_cast<double>(ModelValue(f, box)), value);
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
}

// The window opens with the focus in the panel count, which the program
// filled: the first key replaces it rather than landing in front of "10".
void MainWindowTypingTest::startUpFocusReplacesTheShownCount() {
    ShownWindow f;
    QLineEdit* n = f.Spin(kPanelCountBox)->lineEdit();
    QCOMPARE(QApplication::focusWidget(), n);
    QTest::keyClicks(n, "12");
    QCOMPARE(n->text(), QString("12"));
    QCOMPARE(f.model->N, 12);
    QCOMPARE(f.Spin(kSupportBBox)->text(), QString("11"));
}

// "-" in a count waits for its digits; left that way it is a text that is
// not a number, which the count box turns into 1 and the angle box reports.
void MainWindowTypingTest::halfTypedNumberIsTakenWhenTheBoxIsLeft() {
    ShownWindow f;
    QLineEdit* n = f.Spin(kPanelCountBox)->lineEdit();
    n->setFocus(Qt::MouseFocusReason);
    Keys(n, {"<sel>", "-"});
    QCOMPARE(n->text(), QString("-"));
    QCOMPARE(f.model->N, 10);
    f.form->repaintRequested();  // the window uncovered meanwhile: no message
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    Keys(n, {"<tab>"});
    QTRY_COMPARE(n->text(), QString("1"));
    QCOMPARE(f.model->N, 1);

    QLineEdit* angle = f.Box(kSupportAngleBox);
    angle->setFocus(Qt::MouseFocusReason);
    Keys(angle, {"<sel>", "1e"});
    QVERIFY2(f.errors.isEmpty(), qPrintable(f.errors.join("; ")));
    Keys(angle, {"<tab>"});
    QTRY_COMPARE(f.errors, QStringList{BoxMessage("'1e' is not a valid floating point value", "угол опоры B")});
    QCOMPARE(QApplication::focusWidget(), angle);
    QCOMPARE(angle->selectedText(), QString("1e"));
}

void MainWindowTypingTest::unreadableBoxIsNamedAndGetsTheFocus_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("message");
    QTest::newRow("length 3") << Numbered(kLengthBox, 3) << "1e400"
                              << BoxMessage("Floating point overflow", "длина панели 3");
    QTest::newRow("lower height 2") << Numbered(kLowerHeightBox, 2) << "x"
                                    << BoxMessage("'x' is not a valid floating point value",
                                                  "высота узла 2 нижнего пояса");
    QTest::newRow("post height 11") << Numbered(kPostHeightBox, 11) << "1,,5"
                                    << BoxMessage("'1,,5' is not a valid floating point value", "высота стойки 11");
    QTest::newRow("load node 4") << Numbered(kLoadNodeBox, 4) << "1.5"
                                 << BoxMessage("'1.5' is not a valid integer value", "узел нагрузки 4");
    QTest::newRow("load force 9") << Numbered(kLoadForceBox, 9) << "ten"
                                  << BoxMessage("'ten' is not a valid floating point value", "величина нагрузки 9");
    QTest::newRow("load angle 1") << Numbered(kLoadAngleBox, 1) << "-"
                                  << BoxMessage("'-' is not a valid floating point value", "угол нагрузки 1");
    QTest::newRow("support A") << kSupportABox << "+"
                               << BoxMessage("'+' is not a valid integer value", "узел опоры A");
    QTest::newRow("panel count") << kPanelCountBox << ""
                                 << BoxMessage("'' is not a valid integer value", "число панелей");
}

// The message keeps the run-time text as its first line and names the box in
// a second one; after it the box has the focus and its text selected.
void MainWindowTypingTest::unreadableBoxIsNamedAndGetsTheFocus() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, message);
    ShownWindow f;
    QLineEdit* edit = Edit(f, box);
    Type(edit, typed);
    f.Spin(kLoadCountBox)->setFocus(Qt::MouseFocusReason);  // the user is elsewhere
    f.form->solveAction->trigger();
    QCOMPARE(f.errors, QStringList{message});
    QCOMPARE(QApplication::focusWidget(), edit);
    QCOMPARE(edit->selectedText(), typed);
    QVERIFY(!QFile::exists(f.Path("Gorva.txt")));
}

QTEST_MAIN(MainWindowTypingTest)
#include "main_window_typing_test.moc"
