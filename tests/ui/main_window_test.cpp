// The main window: its controls, the change handlers of its boxes, the
// transfers between boxes and model, the drawing and "Truss.jpg".
#include <QAction>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWindow>

#include "../core/jpeg_test_util.h"
#include "analysis/solve.h"
#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui/results_window.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;
using namespace gorva::names;

namespace {

// Counts the widgets named prefix+1 through prefix+count that exist and are not hidden, so a
// missing name counts as not shown. It checks isHidden rather than isVisible because isVisible
// stays false while the form itself is never shown, which is the case in most of these tests.
int VisibleCount(const WindowFixture& f, const QString& prefix, int count) {
    int n = 0;
    for (int i = 1; i <= count; ++i) {
        QWidget* w = f.form->findChild<QWidget*>(prefix + QString::number(i));
        if (w && !w->isHidden()) ++n;
    }
    return n;
}

// Widens a Real48 to long double so that model values can be compared with long double literals
// such as 15.0L.
long double Real(Real48 v) { return static_cast<long double>(v); }

// Dark pixels of one row of the paint box near its left edge: the frame.
int FrameWidthAt(const QImage& surface, int y) {
    int n = 0;
    // A pixel counts as dark when its gray value is below 128. Only columns 0 to 7 are scanned, so
    // a one-pixel frame gives 1 and a two-pixel pen gives 2.
    for (int x = 0; x < 8; ++x) n += qGray(surface.pixel(x, y)) < 128;
    return n;
}

}  // namespace

// Each slot builds its own WindowFixture, so no model or box state carries over from one slot to
// the next. Only the locale and the application name are process-wide, and the slots that change
// them set them back.
class MainWindowTest : public QObject {
    Q_OBJECT

private slots:
    void startUpWindowShowsTheStartUpTruss();
    void controlsStandWhereTheWindowPutsThem();
    void menuBarInOrder();
    void applicationTitleLeavesTheCaptionsAlone();
    void panelCountIsClamped_data();
    void panelCountIsClamped();
    void emptyPanelCountLeavesNAlone();
    void changingNDoesNotDrawChangingNpDraws();
    void spinButtonsStepByOne();
    void supportBoxesClamp();
    void supportsStayOnTheLowerChord_data();
    void supportsStayOnTheLowerChord();
    void emptiedBoxesGetTheirDefaultsAtTheNextDrawing();
    void postHeightZeroIsStoredAsATenThousandth();
    void angleTypedWithTheRegionalSeparator();
    void emptiedAngleBoxBecomesZero();
    void badBoxIsReportedOnceAcrossRepaints();
    void badAngleIsNotReportedAgainByTheRepaintAfterItsMessage();
    void windowRepaintsDrawAndStayQuietOnABadBox();
    void pictureThatCannotBeWrittenIsReportedOnce();
    void nestedHandlerErrorEndsTheOuterHandler();
    void pictureFileHasThePaintBoxSizeAndQuality80();
    void paintBoxKeepsItsWidthTwoPenBetweenRebuilds();
    void solveErrorEndsTheCommand();
};

void MainWindowTest::startUpWindowShowsTheStartUpTruss() {
    WindowFixture f;
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(ShownTitle(*f.form), QStringLiteral(" Горва"));
    QCOMPARE(f.model->DataFileName, std::string("tmpr.txt"));
    // EqCount is 4*(N+1), as panelCountIsClamped checks: the start-up N of 10 gives 4*11 = 44.
    QCOMPARE(f.model->EqCount, 44);
    QVERIFY(f.PictureExists());

    // The upper limits 16, 17 and 20 are the number of boxes of each kind. With N = 10 there are
    // 10 length boxes and 11 lower-chord heights and posts, and with Np = 9 there are 9 load rows.
    QCOMPARE(VisibleCount(f, kLengthBox, 16), 10);
    QCOMPARE(VisibleCount(f, kPanelNumberLabel, 16), 10);
    QCOMPARE(VisibleCount(f, kLowerHeightBox, 17), 11);
    QCOMPARE(VisibleCount(f, kPostHeightBox, 17), 11);
    QCOMPARE(VisibleCount(f, kLoadNodeBox, 20), 9);
    QCOMPARE(VisibleCount(f, kLoadForceBox, 20), 9);
    QCOMPARE(VisibleCount(f, kLoadAngleBox, 20), 9);

    QCOMPARE(f.Spin(kPanelCountBox)->text(), QString("10"));
    QCOMPARE(f.Spin(kLoadCountBox)->text(), QString("9"));
    QCOMPARE(f.Spin(kSupportABox)->text(), QString("1"));
    QCOMPARE(f.Spin(kSupportBBox)->text(), QString("11"));
    QCOMPARE(f.Box(kSupportAngleBox)->text(), QString("90"));

    const char* lower[] = {"0.5", "1", "1.5", "2", "2.5", "3", "2.5", "2", "1.5", "1", "0.5"};
    const char* post[] = {"1", "2", "3", "4", "5", "6", "5", "4", "3", "2", "1"};
    // Runs over the 11 nodes; a length is checked only for i <= 10 because 10 panels have 10
    // lengths.
    for (int i = 1; i <= 11; ++i) {
        if (i <= 10) QCOMPARE(f.Box(Numbered(kLengthBox, i))->text(), QString("3"));
        QCOMPARE(f.Box(Numbered(kLowerHeightBox, i))->text(), Dec(lower[i - 1]));
        QCOMPARE(f.Box(Numbered(kPostHeightBox, i))->text(), QString(post[i - 1]));
    }
    // Load k sits on node k+1, so the nine loads cover nodes 2 to 10, between supports A = 1 and B
    // = 11.
    for (int k = 1; k <= 9; ++k) {
        QCOMPARE(f.Box(Numbered(kLoadNodeBox, k))->text(), QString::number(k + 1));
        QCOMPARE(f.Box(Numbered(kLoadForceBox, k))->text(), QString("10"));
        QCOMPARE(f.Box(Numbered(kLoadAngleBox, k))->text(), QString("-90"));
    }
    // Rows the model does not use keep the texts they were made with.
    QCOMPARE(f.Box(Numbered(kLengthBox, 11))->text(), QString("1"));
    // These are the first unused rows (length 11, lower height 12, load 10) and the last boxes of
    // their kinds (post 17, force and angle 20).
    QCOMPARE(f.Box(Numbered(kLowerHeightBox, 12))->text(), QString("0"));
    QCOMPARE(f.Box(Numbered(kPostHeightBox, 17))->text(), QString("1"));
    QCOMPARE(f.Box(Numbered(kLoadNodeBox, 10))->text(), QString("1"));
    QCOMPARE(f.Box(Numbered(kLoadForceBox, 20))->text(), QString("1"));
    QCOMPARE(f.Box(Numbered(kLoadAngleBox, 20))->text(), QString("-90"));
}

void MainWindowTest::controlsStandWhereTheWindowPutsThem() {
    WindowFixture f;
    // The load boxes form two bands of ten columns, 37 apart. Each band has a node row, a force
    // row and an angle row, 25 apart. Load 11 starts the second band at y 97, and force 15 is its
    // fifth column at 407 + 4*37 = 555.
    const struct {
        QString name;
        QRect at;  // width or height 0: not checked
    } table[] = {
        {kDimensionsGroup, {15, 5, 190, 490}},    {kCountsGroup, {210, 5, 160, 120}},
        {kPanelCountBox, {26, 12, 40, 22}},       {kLoadCountBox, {26, 38, 40, 22}},
        {kSupportABox, {85, 12, 33, 22}},         {kSupportBBox, {85, 38, 33, 22}},
        {kSupportAngleBox, {105, 85, 40, 0}},     {kTrussView, {210, 169, 632, 341}},
        {kSupportAngleLabel, {30, 90, 0, 0}},     {kLoadNodeTitle, {373, 20, 0, 0}},
        {kLoadAngleTitle, {373, 72, 0, 0}},       {Numbered(kPanelNumberLabel, 1), {2, 35, 0, 0}},
        {Numbered(kLengthBox, 1), {20, 35, 50, 0}}, {Numbered(kLengthBox, 16), {20, 410, 50, 0}},
        {Numbered(kLowerHeightBox, 17), {75, 435, 50, 0}}, {Numbered(kPostHeightBox, 1), {130, 35, 50, 0}},
        {Numbered(kLoadNodeBox, 1), {407, 20, 37, 0}},     {Numbered(kLoadForceBox, 1), {407, 45, 37, 0}},
        {Numbered(kLoadAngleBox, 1), {407, 70, 37, 0}},    {Numbered(kLoadNodeBox, 10), {740, 20, 37, 0}},
        {Numbered(kLoadNodeBox, 11), {407, 97, 37, 0}},    {Numbered(kLoadForceBox, 15), {555, 122, 37, 0}},
        {Numbered(kLoadAngleBox, 20), {740, 147, 37, 0}},
    };
    // The position is always compared; the width and height are compared only where the table
    // gives a nonzero value.
    for (const auto& row : table) {
        QWidget* w = f.form->findChild<QWidget*>(row.name);
        // Names the missing widget and stops before pos() would be called on a null pointer.
        QVERIFY2(w, qPrintable(row.name));
        QCOMPARE(w->pos(), row.at.topLeft());
        if (row.at.width()) QCOMPARE(w->width(), row.at.width());
        if (row.at.height()) QCOMPARE(w->height(), row.at.height());
    }
    QCOMPARE(f.Box<QGroupBox>(kDimensionsGroup)->title(), QStringLiteral("Размеры"));
    QCOMPARE(f.Box<QLabel>(kSupportAngleLabel)->text(), QStringLiteral("Угол В"));
    QCOMPARE(f.Box<QLabel>(kLoadAngleTitle)->text(), QStringLiteral("Угол"));
    QCOMPARE(f.Spin(kPanelCountBox)->toolTip(), QStringLiteral("Число панелей"));
    QCOMPARE(f.Spin(kSupportBBox)->toolTip(), QStringLiteral("Номер узла подвижной опоры"));
    QCOMPARE(f.Box(kSupportAngleBox)->toolTip(),
             QStringLiteral("Направляющий угол стержня подв.опоры к оси X (90-вертик)"));
    QCOMPARE(f.Box(Numbered(kLoadAngleBox, 3))->toolTip(), QStringLiteral("В град. от полож.напр.оси X против час.стр."));
    QCOMPARE(f.Box(Numbered(kPostHeightBox, 3))->toolTip(), QStringLiteral("Ввод высот стоек"));
    QCOMPARE(f.Box<QLabel>(Numbered(kPanelNumberLabel, 4))->toolTip(), QStringLiteral("Номер панели"));
    // Lime-green node boxes; the others keep the default background.
    QCOMPARE(f.Box(Numbered(kLoadNodeBox, 13))->palette().color(QPalette::Base), QColor(0, 255, 0));
    // Only the inequality is checked for the force box, so any background other than lime passes.
    QVERIFY(f.Box(Numbered(kLoadForceBox, 13))->palette().color(QPalette::Base) != QColor(0, 255, 0));
}

void MainWindowTest::menuBarInOrder() {
    WindowFixture f;
    auto* bar = f.form->findChild<QMenuBar*>(kMenuBar);
    QVERIFY(bar);
    QStringList top;
    for (QAction* a : bar->actions()) top << Plain(a->text());
    // The added commands come after everything the user knows.
    QCOMPARE(top, (QStringList{"File", "Solve", "Help", "Symmetric", "Shape", "Правка", "Дополнительно"}));
    auto* file = f.form->findChild<QMenu*>(kFileMenu);
    auto* shape = f.form->findChild<QMenu*>(kShapeMenu);
    QVERIFY(file && shape);
    QStringList file_items, shape_items;
    // Each item is recorded as "objectName=caption", so one comparison checks the names, the
    // captions and their order together.
    for (QAction* a : file->actions()) file_items << a->objectName() + "=" + Plain(a->text());
    for (QAction* a : shape->actions()) shape_items << a->objectName() + "=" + Plain(a->text());
    const auto item = [](const char* name, const char* caption) { return QString(name) + "=" + caption; };
    QCOMPARE(file_items, (QStringList{item(kOpenAction, "Open"), item(kSaveAction, "Save")}));
    QCOMPARE(shape_items, (QStringList{item(kLinearShapeAction, "Linear"), item(kParabolaShapeAction, "Parabola"),
                                       item(kCircleShapeAction, "Circle"), item(kMizesShapeAction, "Mizes")}));
    // Solve, Help and Symmetric are looked up only by object name, anywhere under the form, not by
    // their place in a menu.
    for (const char* name : {kSolveAction, kHelpAction, kSymmetricAction}) QVERIFY2(f.form->findChild<QAction*>(name), name);
}

void MainWindowTest::applicationTitleLeavesTheCaptionsAlone() {
    // The name is saved and restored at the end because SetApplicationTitle changes process-wide
    // state that later slots share.
    const QString name = QCoreApplication::applicationName();
    SetApplicationTitle();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("ГОРВА"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("ГОРВА"));
    // No display name of its own, which the platform would add to every
    // caption (" Горва — ГОРВА"): the display name follows the name.
    QCoreApplication::setApplicationName("probe");
    // Qt returns applicationName as the display name while no display name has been set, so a
    // display name that follows the new name shows that none was set.
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("probe"));
    QCoreApplication::setApplicationName(name);
}

void MainWindowTest::panelCountIsClamped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("n");
    QTest::newRow("above 16") << "25" << "16" << 16;
    // The spin box holds a count of 0 up to its lower limit 1.
    QTest::newRow("zero") << "0" << "1" << 1;
    // Typed key by key: "1" is accepted, then "17" is clamped.
    QTest::newRow("typed past 16") << "17" << "16" << 16;
    // A text that is not a number ends up like zero: the box shows 1 and N becomes 1.
    QTest::newRow("not a number") << "x" << "1" << 1;
    QTest::newRow("in range") << "7" << "7" << 7;
}

void MainWindowTest::panelCountIsClamped() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, n);
    WindowFixture f;
    Type(f.Spin(kPanelCountBox), typed);
    QCOMPARE(f.Spin(kPanelCountBox)->text(), shown);
    QCOMPARE(f.model->N, n);
    // For "7" this means EqCount 32, 7 length boxes and 8 height boxes, with no message from the
    // handler.
    QCOMPARE(f.model->EqCount, 4 * (n + 1));
    QCOMPARE(VisibleCount(f, kLengthBox, 16), n);
    QCOMPARE(VisibleCount(f, kLowerHeightBox, 17), n + 1);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::emptyPanelCountLeavesNAlone() {
    WindowFixture f;
    Type(f.Spin(kPanelCountBox), "");
    // The empty text stays in the box and N keeps 10, since the handler neither clamps nor reports
    // it.
    QCOMPARE(f.Spin(kPanelCountBox)->text(), QString());
    QCOMPARE(f.model->N, 10);
    QCOMPARE(VisibleCount(f, kLengthBox, 16), 10);
    QVERIFY(f.errors.isEmpty());
    // The next drawing cannot read the empty box.
    f.form->clientAreaClicked();
    QCOMPARE(f.errors, QStringList{BoxMessage("'' is not a valid integer value", "число панелей")});
}

void MainWindowTest::changingNDoesNotDrawChangingNpDraws() {
    WindowFixture f;
    // The picture is removed first, so its existence afterwards shows whether a drawing ran in
    // between.
    f.RemovePicture();
    Type(f.Spin(kPanelCountBox), "5");
    QCOMPARE(f.model->N, 5);
    QVERIFY(!f.PictureExists());
    Type(f.Spin(kLoadCountBox), "25");
    QVERIFY(f.PictureExists());
    // 25 loads are held to the 20 boxes there are, and this change, unlike the one to N, draws.
    QCOMPARE(f.Spin(kLoadCountBox)->text(), QString("20"));
    QCOMPARE(f.model->Np, 20);
    QCOMPARE(VisibleCount(f, kLoadNodeBox, 20), 20);
    // The drawing read the boxes: N = 5, so the span is 15.
    QCOMPARE(Real(f.model->Span), 15.0L);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::spinButtonsStepByOne() {
    WindowFixture f;
    SpinBox* n = f.Spin(kPanelCountBox);
    QTest::mouseClick(n->findChild<QToolButton*>(kSpinUpButton), Qt::LeftButton);
    // One click up from 10 gives 11 and shows an eleventh length box; two clicks down then give 9.
    QCOMPARE(n->text(), QString("11"));
    QCOMPARE(VisibleCount(f, kLengthBox, 16), 11);
    QTest::mouseClick(n->findChild<QToolButton*>(kSpinDownButton), Qt::LeftButton);
    QTest::mouseClick(n->findChild<QToolButton*>(kSpinDownButton), Qt::LeftButton);
    QCOMPARE(f.model->N, 9);
    // A text that is not a number counts as 0: one up gives 1.
    SpinBox* a = f.Spin(kSupportABox);
    a->lineEdit()->setText("");  // the handler puts "1" back at once
    QCOMPARE(a->text(), QString("1"));
    // The Up key in the edit steps by one like the button, from the 1 the handler restored.
    QTest::keyClick(a->lineEdit(), Qt::Key_Up);
    QCOMPARE(a->text(), QString("2"));
}

void MainWindowTest::supportBoxesClamp() {
    WindowFixture f;
    const struct {
        const char* box;
        const char* typed;
        const char* shown;
    } cases[] = {
        {kSupportABox, "0", "1"},   {kSupportABox, "abc", "1"}, {kSupportABox, "", "1"},
        {kSupportABox, "5", "5"},   {kSupportBBox, "50", "11"},
        {kSupportBBox, "12", "11"}, {kSupportBBox, "3", "3"},
    };
    for (const auto& c : cases) {
        Type(f.Spin(c.box), c.typed);
        QVERIFY2(f.Spin(c.box)->text() == c.shown, qPrintable(QString("%1 <- '%2'").arg(c.box, c.typed)));
    }
    // The handlers leave the model alone; the next drawing reads the boxes.
    QCOMPARE(f.model->SupportA, 1);
    QCOMPARE(f.model->SupportB, 11);
    f.form->clientAreaClicked();
    QCOMPARE(f.model->SupportA, 5);
    QCOMPARE(f.model->SupportB, 3);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::supportsStayOnTheLowerChord_data() {
    QTest::addColumn<QStringList>("typed");  // "box=text", typed in this order
    QTest::addColumn<int>("a");
    QTest::addColumn<int>("b");
    // N = 5 limits B to N+1 = 6, and A = 1 is already inside.
    QTest::newRow("N lowered to 5") << QStringList{"N=5"} << 1 << 6;
    // N = 16 allows B = 17. Then N = 1 limits both supports to 1..2, so A goes from 9 to 2 and B
    // from 17 to 2.
    QTest::newRow("from 16 with B 17 down to 1") << QStringList{"N=16", "B=17", "A=9", "N=1"} << 2 << 2;
    // "12" passes through N = 1, which moves B to 2 for a moment.
    QTest::newRow("N typed as 12") << QStringList{"N=12"} << 1 << 11;
    // N = 5 moves B to 6. N = 8 then moves it back toward the chosen 11, but only as far as N+1 =
    // 9.
    QTest::newRow("lowered, then raised") << QStringList{"N=5", "N=8"} << 1 << 9;
    // N = 2 limits both supports to 3: A = 3 stays and B goes from 7 to 3. N = 16 then returns B
    // to the 7 chosen for it.
    QTest::newRow("B chosen inside, N lowered past it and raised")
        << QStringList{"B=7", "A=3", "N=2", "N=16"} << 3 << 7;
}

// Whenever N changes, both support boxes are held to the lower chord 1..N+1;
// a support that N pushed in goes back out to the node last chosen for it.
void MainWindowTest::supportsStayOnTheLowerChord() {
    QFETCH(QStringList, typed);
    QFETCH(int, a);
    QFETCH(int, b);
    WindowFixture f;
    for (const QString& step : typed) {
        const QStringList parts = step.split('=');
        // Maps the letter before '=' to the box it stands for; the text after '=' is typed into
        // that box key by key.
        const QHash<QString, const char*> boxes = {
            {"N", kPanelCountBox}, {"A", kSupportABox}, {"B", kSupportBBox}};
        Type(f.Spin(boxes.value(parts[0])), parts[1]);
    }
    QCOMPARE(f.Spin(kSupportABox)->text(), QString::number(a));
    QCOMPARE(f.Spin(kSupportBBox)->text(), QString::number(b));
    // The drawing must carry the same clamped supports into the model.
    f.form->clientAreaClicked();
    QCOMPARE(f.model->SupportA, a);
    QCOMPARE(f.model->SupportB, b);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::emptiedBoxesGetTheirDefaultsAtTheNextDrawing() {
    WindowFixture f;
    Type(f.Box(Numbered(kLengthBox, 3)), "");
    Type(f.Box(Numbered(kLowerHeightBox, 4)), "");
    Type(f.Box(Numbered(kPostHeightBox, 5)), "");
    Type(f.Box(Numbered(kLoadNodeBox, 7)), "");
    Type(f.Box(Numbered(kLoadForceBox, 8)), "");
    Type(f.Box(Numbered(kLoadAngleBox, 9)), "");
    QCOMPARE(f.Box(Numbered(kLengthBox, 3))->text(), QString());
    // Emptied boxes keep empty texts until this drawing gives them defaults. Length, lower height,
    // post, force and angle get 1, 0, 1, 10 and -90, and a load node gets its own row number, 7
    // here.
    f.form->clientAreaClicked();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.Box(Numbered(kLengthBox, 3))->text(), QString("1"));
    QCOMPARE(f.Box(Numbered(kLowerHeightBox, 4))->text(), QString("0"));
    QCOMPARE(f.Box(Numbered(kPostHeightBox, 5))->text(), QString("1"));
    QCOMPARE(f.Box(Numbered(kLoadNodeBox, 7))->text(), QString("7"));
    QCOMPARE(f.Box(Numbered(kLoadForceBox, 8))->text(), QString("10"));
    QCOMPARE(f.Box(Numbered(kLoadAngleBox, 9))->text(), QString("-90"));
    QCOMPARE(Real(f.model->a[3]), 1.0L);
    QCOMPARE(Real(f.model->y[4]), 0.0L);
    QCOMPARE(Real(f.model->h[5]), 1.0L);
    QCOMPARE(f.model->LoadNode[7], 7);
    QCOMPARE(Real(f.model->LoadForce[8]), 10.0L);
    QCOMPARE(Real(f.model->LoadAngle[9]), -90.0L);
    // Nine lengths of 3 plus the emptied length that became 1 give 28.
    QCOMPARE(Real(f.model->Span), 28.0L);
}

void MainWindowTest::postHeightZeroIsStoredAsATenThousandth() {
    WindowFixture f;
    Type(f.Box(Numbered(kPostHeightBox, 2)), "0");
    Type(f.Box(Numbered(kLowerHeightBox, 3)), "0");
    f.form->clientAreaClicked();
    // A post typed as 0 is stored as 0.0001, converted through Real48 so that the expected value
    // has the same rounding. The box still shows "0".
    QCOMPARE(Real(f.model->h[2]), Real(Real48(0.0001L)));
    QCOMPARE(Real(f.model->y[3]), 0.0L);  // only posts are kept from zero
    QCOMPARE(f.Box(Numbered(kPostHeightBox, 2))->text(), QString("0"));
}

void MainWindowTest::angleTypedWithTheRegionalSeparator() {
    // The German locale makes the boxes use a decimal comma. The fixture lives inside the braces,
    // so it is destroyed before the C locale is restored for later slots.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        WindowFixture f;
        QCOMPARE(f.Box(Numbered(kLowerHeightBox, 1))->text(), QString("0,5"));
        Type(f.Box(kSupportAngleBox), "45,5");
        QCOMPARE(Real(f.model->SupportAngle), 45.5L);  // at once, by the box's handler
        Type(f.Box(Numbered(kLengthBox, 1)), "2,25");
        // The drawing reads the length "2,25" with the same separator.
        f.form->clientAreaClicked();
        QVERIFY(f.errors.isEmpty());
        QCOMPARE(Real(f.model->SupportAngle), 45.5L);
        QCOMPARE(Real(f.model->a[1]), 2.25L);
        // A full stop is not this user's separator.
        Type(f.Box(kSupportAngleBox), "45.5");
        QVERIFY(!f.errors.isEmpty());
        QCOMPARE(f.errors.last(), BoxMessage("'45.5' is not a valid floating point value", "угол опоры B"));
    }
    QLocale::setDefault(QLocale::c());
}

// Unlike the empty panel count, an emptied angle box is rewritten to "0" at once, with no message,
// and the model gets 0.
void MainWindowTest::emptiedAngleBoxBecomesZero() {
    WindowFixture f;
    Type(f.Box(kSupportAngleBox), "");
    QCOMPARE(f.Box(kSupportAngleBox)->text(), QString("0"));
    QCOMPARE(Real(f.model->SupportAngle), 0.0L);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::badBoxIsReportedOnceAcrossRepaints() {
    WindowFixture f;
    Type(f.Box(Numbered(kLengthBox, 1)), "4");
    Type(f.Box(Numbered(kLengthBox, 2)), "abc");
    // The drawing fails at length box 2 on each of the three repaints, but the same failure is
    // reported once.
    for (int i = 0; i < 3; ++i) f.form->repaintRequested();
    QCOMPARE(f.errors, QStringList{BoxMessage("'abc' is not a valid floating point value", "длина панели 2")});
    // Boxes read before the failing one reached the model; later ones did not.
    QCOMPARE(Real(f.model->a[1]), 4.0L);
    // Length 2 keeps its start-up 3 because reading stops at the failing box.
    QCOMPARE(Real(f.model->a[2]), 3.0L);

    // A click is the user's own request: it is answered every time.
    f.form->clientAreaClicked();
    // The click adds a second message; the following repaint still adds none.
    QCOMPARE(f.errors.size(), 2);
    f.form->repaintRequested();
    QCOMPARE(f.errors.size(), 2);

    // Once the user has changed something, a repaint may report again.
    Type(f.Box(Numbered(kLengthBox, 2)), "abcd");
    f.form->repaintRequested();
    f.form->repaintRequested();
    QCOMPARE(f.errors.size(), 3);
    QCOMPARE(f.errors.last(), BoxMessage("'abcd' is not a valid floating point value", "длина панели 2"));

    Type(f.Box(Numbered(kLengthBox, 2)), "5");
    f.RemovePicture();
    f.form->repaintRequested();
    QCOMPARE(f.errors.size(), 3);
    QVERIFY(f.PictureExists());
    // Lengths 4 and 5 plus the eight start-up lengths of 3 give 33.
    QCOMPARE(Real(f.model->Span), 4.0L + 5 + 8 * 3);
}

void MainWindowTest::badAngleIsNotReportedAgainByTheRepaintAfterItsMessage() {
    WindowFixture f;
    // The angle box's own handler reports the text at once.
    Type(f.Box(kSupportAngleBox), "x");
    // The message carries the label of the support angle box.
    QCOMPARE(f.errors, QStringList{BoxMessage("'x' is not a valid floating point value", "угол опоры B")});
    // Closing that message repaints the window, whose drawing fails on the
    // same box: that is the same failure, and it is not shown again.
    f.form->repaintRequested();
    f.form->repaintRequested();
    QCOMPARE(f.errors.size(), 1);
    // The user's own click is answered.
    f.form->clientAreaClicked();
    QCOMPARE(f.errors.size(), 2);
    // A corrected angle draws again.
    Type(f.Box(kSupportAngleBox), "60");
    f.RemovePicture();
    f.form->repaintRequested();
    QCOMPARE(f.errors.size(), 2);
    QVERIFY(f.PictureExists());
    QCOMPARE(Real(f.model->SupportAngle), 60.0L);
}

void MainWindowTest::windowRepaintsDrawAndStayQuietOnABadBox() {
    WindowFixture f;
    f.RemovePicture();
    // The form is shown for real here, so the repaints come from the platform rather than from
    // direct calls to repaintRequested.
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Showing the window is a repaint: it draws and writes the picture.
    QTRY_VERIFY(f.PictureExists());

    Type(f.Box(Numbered(kLengthBox, 1)), "x");
    // Each hide and show exposes the window again, and qWait gives its paint events time to run.
    // Three re-exposures with the bad box still give one message.
    for (int i = 0; i < 3; ++i) {
        f.form->hide();
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QTest::qWait(20);
    }
    QCOMPARE(f.errors, QStringList{BoxMessage("'x' is not a valid floating point value", "длина панели 1")});
    f.form->hide();
}

void MainWindowTest::pictureThatCannotBeWrittenIsReportedOnce() {
    WindowFixture f;
    f.RemovePicture();
    // A folder where the picture should go makes writing Truss.jpg fail; two repaints give one
    // message, and that message names the file.
    QVERIFY(QDir().mkdir(f.Path("Truss.jpg")));  // a folder in the file's place
    f.form->repaintRequested();
    f.form->repaintRequested();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains("Truss.jpg"), qPrintable(f.errors[0]));
    // The picture on screen is complete all the same: the rod of support B.
    const QImage& surface = f.form->trussView->Surface();
    // The red pixel on the rod of support B shows that the drawing on screen finished even though
    // the file could not be written.
    QCOMPARE(surface.pixelColor(570, 245), QColor(255, 0, 0));
    // After the user changes a box, the next repaint may report again, so the count reaches 2.
    Type(f.Box(kSupportAngleBox), "80");
    f.form->repaintRequested();
    QCOMPARE(f.errors.size(), 2);
}

void MainWindowTest::nestedHandlerErrorEndsTheOuterHandler() {
    WindowFixture f;
    Type(f.Box(Numbered(kLengthBox, 1)), "bad");
    // 25 loads: the handler sets the box to 20, whose own handler draws and
    // fails; that error ends the outer handler too, so it is shown once and
    // the outer handler does not draw again.
    f.Spin(kLoadCountBox)->lineEdit()->setText("25");
    QCOMPARE(f.errors, QStringList{BoxMessage("'bad' is not a valid floating point value", "длина панели 1")});
    QCOMPARE(f.Spin(kLoadCountBox)->text(), QString("20"));
    // The load count shows 20 and all 20 load rows are visible: the inner handler's work before
    // its drawing remains.
    QCOMPARE(VisibleCount(f, kLoadNodeBox, 20), 20);
}

void MainWindowTest::pictureFileHasThePaintBoxSizeAndQuality80() {
    WindowFixture f;
    // Decodes the file the start-up drawing wrote. Its size must match the paint box, 632 by 341,
    // the same size the geometry table gives for the view.
    const testing::DecodedJpeg picture = testing::DecodeJpeg(QFile::encodeName(f.Path("Truss.jpg")).toStdString());
    QCOMPARE(picture.width, f.form->trussView->width());
    QCOMPARE(picture.height, f.form->trussView->height());
    QCOMPARE(picture.width, 632);
    QCOMPARE(picture.height, 341);
    const testing::QuantTables quality80 = testing::Quality80Tables();
    // Both quantization tables must be present, and all DCTSIZE2 entries of each must equal the
    // tables for quality 80.
    for (int t = 0; t < 2; ++t) {
        QVERIFY(picture.has_quant[t]);
        for (int i = 0; i < DCTSIZE2; ++i) QCOMPARE(picture.quant[t][i], quality80.q[t][i]);
    }
}

void MainWindowTest::paintBoxKeepsItsWidthTwoPenBetweenRebuilds() {
    WindowFixture f;
    // The start-up window has drawn once, with the fresh surface's thin pen.
    QCOMPARE(FrameWidthAt(f.form->trussView->Surface(), 170), 1);
    f.form->drawTruss();
    QCOMPARE(FrameWidthAt(f.form->trussView->Surface(), 170), 2);
}

void MainWindowTest::solveErrorEndsTheCommand() {
    WindowFixture f;
    ResultsWindow results(*f.model, nullptr);
    // The results window is attached so the test can see that it stays hidden when solving fails.
    f.form->setResultsWindow(&results);
    Type(f.Box(Numbered(kLoadNodeBox, 1)), "99");
    // A load on node 99 is skipped by the drawing, so the click reports nothing.
    f.form->clientAreaClicked();  // a load on no node is not drawn
    QVERIFY(f.errors.isEmpty());
    f.form->solveAction->trigger();
    // Solving gives exactly one message, shows no results, and writes neither Gorva.tex nor
    // Gorva.txt.
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(!results.isVisible());
    QVERIFY(!QFile::exists(f.Path("Gorva.tex")));
    QVERIFY(!QFile::exists(f.Path("Gorva.txt")));
    // The results window is a local declared after f, so it is destroyed first; detaching it stops
    // the form from keeping a pointer to it.
    f.form->setResultsWindow(nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"

