// The main window: its controls, the change handlers of its boxes, the
// transfers between boxes and model, the drawing and "Truss.jpg".
#include <QAction>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QToolButton>
#include <QWindow>

#include "../core/jpeg_test_util.h"
#include "analysis/solve.h"
#include "ui/paint_box.h"
#include "ui/results_window.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;

namespace {

int VisibleCount(const WindowFixture& f, const QString& prefix, int count) {
    int n = 0;
    for (int i = 1; i <= count; ++i) {
        QWidget* w = f.form->findChild<QWidget*>(prefix + QString::number(i));
        if (w && !w->isHidden()) ++n;
    }
    return n;
}

long double Real(Real48 v) { return static_cast<long double>(v); }

// Dark pixels of one row of the paint box near its left edge: the frame.
int FrameWidthAt(const QImage& surface, int y) {
    int n = 0;
    for (int x = 0; x < 8; ++x) n += qGray(surface.pixel(x, y)) < 128;
    return n;
}

}  // namespace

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
    void loweringNLeavesSupportBAlone();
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
    void solveUsesTheModelOfTheLastDrawing();
    void solveErrorEndsTheCommand();
};

void MainWindowTest::startUpWindowShowsTheStartUpTruss() {
    WindowFixture f;
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.form->windowTitle(), QStringLiteral(" Горва"));
    QCOMPARE(f.model->DataFileName, std::string("tmpr.txt"));
    QCOMPARE(f.model->EqCount, 44);
    QVERIFY(f.PictureExists());

    QCOMPARE(VisibleCount(f, "LengthEdits", 16), 10);
    QCOMPARE(VisibleCount(f, "PanelLabels", 16), 10);
    QCOMPARE(VisibleCount(f, "LowerHeightEdits", 17), 11);
    QCOMPARE(VisibleCount(f, "PostHeightEdits", 17), 11);
    QCOMPARE(VisibleCount(f, "LoadNodeEdits", 20), 9);
    QCOMPARE(VisibleCount(f, "LoadForceEdits", 20), 9);
    QCOMPARE(VisibleCount(f, "LoadAngleEdits", 20), 9);

    QCOMPARE(f.Spin("SpinEditN")->text(), QString("10"));
    QCOMPARE(f.Spin("SpinEditNp")->text(), QString("9"));
    QCOMPARE(f.Spin("SpinEditA")->text(), QString("1"));
    QCOMPARE(f.Spin("SpinEditB")->text(), QString("11"));
    QCOMPARE(f.Box("Edit1")->text(), QString("90"));

    const char* lower[] = {"0.5", "1", "1.5", "2", "2.5", "3", "2.5", "2", "1.5", "1", "0.5"};
    const char* post[] = {"1", "2", "3", "4", "5", "6", "5", "4", "3", "2", "1"};
    for (int i = 1; i <= 11; ++i) {
        if (i <= 10) QCOMPARE(f.Box(QString("LengthEdits%1").arg(i))->text(), QString("3"));
        QCOMPARE(f.Box(QString("LowerHeightEdits%1").arg(i))->text(), Dec(lower[i - 1]));
        QCOMPARE(f.Box(QString("PostHeightEdits%1").arg(i))->text(), QString(post[i - 1]));
    }
    for (int k = 1; k <= 9; ++k) {
        QCOMPARE(f.Box(QString("LoadNodeEdits%1").arg(k))->text(), QString::number(k + 1));
        QCOMPARE(f.Box(QString("LoadForceEdits%1").arg(k))->text(), QString("10"));
        QCOMPARE(f.Box(QString("LoadAngleEdits%1").arg(k))->text(), QString("-90"));
    }
    // Rows the model does not use keep the texts they were made with.
    QCOMPARE(f.Box("LengthEdits11")->text(), QString("1"));
    QCOMPARE(f.Box("LowerHeightEdits12")->text(), QString("0"));
    QCOMPARE(f.Box("PostHeightEdits17")->text(), QString("1"));
    QCOMPARE(f.Box("LoadNodeEdits10")->text(), QString("1"));
    QCOMPARE(f.Box("LoadForceEdits20")->text(), QString("1"));
    QCOMPARE(f.Box("LoadAngleEdits20")->text(), QString("-90"));
}

void MainWindowTest::controlsStandWhereTheWindowPutsThem() {
    WindowFixture f;
    const struct {
        const char* name;
        QRect at;  // width or height 0: not checked
    } table[] = {
        {"Box1", {15, 5, 190, 490}},         {"Box2", {210, 5, 160, 120}},
        {"SpinEditN", {26, 12, 40, 22}},     {"SpinEditNp", {26, 38, 40, 22}},
        {"SpinEditA", {85, 12, 33, 22}},     {"SpinEditB", {85, 38, 33, 22}},
        {"Edit1", {105, 85, 40, 0}},         {"Im2", {210, 169, 632, 341}},
        {"Label11", {30, 90, 0, 0}},         {"Label4", {373, 20, 0, 0}},
        {"Label6", {373, 72, 0, 0}},         {"PanelLabels1", {2, 35, 0, 0}},
        {"LengthEdits1", {20, 35, 50, 0}},   {"LengthEdits16", {20, 410, 50, 0}},
        {"LowerHeightEdits17", {75, 435, 50, 0}}, {"PostHeightEdits1", {130, 35, 50, 0}},
        {"LoadNodeEdits1", {407, 20, 37, 0}},     {"LoadForceEdits1", {407, 45, 37, 0}},
        {"LoadAngleEdits1", {407, 70, 37, 0}},    {"LoadNodeEdits10", {740, 20, 37, 0}},
        {"LoadNodeEdits11", {407, 97, 37, 0}},    {"LoadForceEdits15", {555, 122, 37, 0}},
        {"LoadAngleEdits20", {740, 147, 37, 0}},
    };
    for (const auto& row : table) {
        QWidget* w = f.form->findChild<QWidget*>(row.name);
        QVERIFY2(w, row.name);
        QCOMPARE(w->pos(), row.at.topLeft());
        if (row.at.width()) QCOMPARE(w->width(), row.at.width());
        if (row.at.height()) QCOMPARE(w->height(), row.at.height());
    }
    QCOMPARE(f.Box<QGroupBox>("Box1")->title(), QStringLiteral("Размеры"));
    QCOMPARE(f.Box<QLabel>("Label11")->text(), QStringLiteral("Угол В"));
    QCOMPARE(f.Box<QLabel>("Label6")->text(), QStringLiteral("Угол"));
    QCOMPARE(f.Spin("SpinEditN")->toolTip(), QStringLiteral("Число панелей"));
    QCOMPARE(f.Spin("SpinEditB")->toolTip(), QStringLiteral("Номер узла подвижной опоры"));
    QCOMPARE(f.Box("Edit1")->toolTip(),
             QStringLiteral("Направляющий угол стержня подв.опоры к оси X (90-вертик)"));
    QCOMPARE(f.Box("LoadAngleEdits3")->toolTip(), QStringLiteral("В град. от полож.напр.оси X против час.стр."));
    QCOMPARE(f.Box("PostHeightEdits3")->toolTip(), QStringLiteral("Ввод высот стоек"));
    QCOMPARE(f.Box<QLabel>("PanelLabels4")->toolTip(), QStringLiteral("Номер панели"));
    // Lime-green node boxes; the others keep the default background.
    QCOMPARE(f.Box("LoadNodeEdits13")->palette().color(QPalette::Base), QColor(0, 255, 0));
    QVERIFY(f.Box("LoadForceEdits13")->palette().color(QPalette::Base) != QColor(0, 255, 0));
}

void MainWindowTest::menuBarInOrder() {
    WindowFixture f;
    auto* bar = f.form->findChild<QMenuBar*>("MainMenu1");
    QVERIFY(bar);
    QStringList top;
    for (QAction* a : bar->actions()) top << a->text();
    QCOMPARE(top, (QStringList{"File", "Solve", "Help", "Symmetric", "Shape", "Дополнительно"}));
    auto* file = f.form->findChild<QMenu*>("nfile");
    auto* shape = f.form->findChild<QMenu*>("parab");
    QVERIFY(file && shape);
    QStringList file_items, shape_items;
    for (QAction* a : file->actions()) file_items << a->objectName() + "=" + a->text();
    for (QAction* a : shape->actions()) shape_items << a->objectName() + "=" + a->text();
    QCOMPARE(file_items, (QStringList{"Open1=Open", "Close1=Save"}));
    QCOMPARE(shape_items, (QStringList{"slin=Linear", "Parabola1=Parabola", "Circle1=Circle", "Mizes1=Mizes"}));
    for (const char* name : {"nsolve", "nhelp", "simm"}) QVERIFY2(f.form->findChild<QAction*>(name), name);
}

void MainWindowTest::applicationTitleLeavesTheCaptionsAlone() {
    const QString name = QCoreApplication::applicationName();
    SetApplicationTitle();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("ГОРВА"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("ГОРВА"));
    // No display name of its own, which the platform would add to every
    // caption (" Горва — ГОРВА"): the display name follows the name.
    QCoreApplication::setApplicationName("probe");
    QCOMPARE(QGuiApplication::applicationDisplayName(), QString("probe"));
    QCoreApplication::setApplicationName(name);
}

void MainWindowTest::panelCountIsClamped_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("n");
    QTest::newRow("above 16") << "25" << "16" << 16;
    QTest::newRow("zero") << "0" << "1" << 1;
    // Typed key by key: "1" is accepted, then "17" is clamped.
    QTest::newRow("typed past 16") << "17" << "16" << 16;
    QTest::newRow("not a number") << "x" << "1" << 1;
    QTest::newRow("in range") << "7" << "7" << 7;
}

void MainWindowTest::panelCountIsClamped() {
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QFETCH(int, n);
    WindowFixture f;
    Type(f.Spin("SpinEditN"), typed);
    QCOMPARE(f.Spin("SpinEditN")->text(), shown);
    QCOMPARE(f.model->N, n);
    QCOMPARE(f.model->EqCount, 4 * (n + 1));
    QCOMPARE(VisibleCount(f, "LengthEdits", 16), n);
    QCOMPARE(VisibleCount(f, "LowerHeightEdits", 17), n + 1);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::emptyPanelCountLeavesNAlone() {
    WindowFixture f;
    Type(f.Spin("SpinEditN"), "");
    QCOMPARE(f.Spin("SpinEditN")->text(), QString());
    QCOMPARE(f.model->N, 10);
    QCOMPARE(VisibleCount(f, "LengthEdits", 16), 10);
    QVERIFY(f.errors.isEmpty());
    // The next drawing cannot read the empty box.
    f.form->FormClick();
    QCOMPARE(f.errors, QStringList{"'' is not a valid integer value"});
}

void MainWindowTest::changingNDoesNotDrawChangingNpDraws() {
    WindowFixture f;
    f.RemovePicture();
    Type(f.Spin("SpinEditN"), "5");
    QCOMPARE(f.model->N, 5);
    QVERIFY(!f.PictureExists());
    Type(f.Spin("SpinEditNp"), "25");
    QVERIFY(f.PictureExists());
    QCOMPARE(f.Spin("SpinEditNp")->text(), QString("20"));
    QCOMPARE(f.model->Np, 20);
    QCOMPARE(VisibleCount(f, "LoadNodeEdits", 20), 20);
    // The drawing read the boxes: N = 5, so the span is 15.
    QCOMPARE(Real(f.model->Span), 15.0L);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::spinButtonsStepByOne() {
    WindowFixture f;
    TSpinEdit* n = f.Spin("SpinEditN");
    QTest::mouseClick(n->findChild<QToolButton*>("up"), Qt::LeftButton);
    QCOMPARE(n->text(), QString("11"));
    QCOMPARE(VisibleCount(f, "LengthEdits", 16), 11);
    QTest::mouseClick(n->findChild<QToolButton*>("down"), Qt::LeftButton);
    QTest::mouseClick(n->findChild<QToolButton*>("down"), Qt::LeftButton);
    QCOMPARE(f.model->N, 9);
    // A text that is not a number counts as 0: one up gives 1.
    TSpinEdit* a = f.Spin("SpinEditA");
    a->lineEdit()->setText("");  // the handler puts "1" back at once
    QCOMPARE(a->text(), QString("1"));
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
        {"SpinEditA", "0", "1"},   {"SpinEditA", "abc", "1"}, {"SpinEditA", "", "1"},
        {"SpinEditA", "5", "5"},   {"SpinEditB", "50", "11"},
        {"SpinEditB", "12", "11"}, {"SpinEditB", "3", "3"},
    };
    for (const auto& c : cases) {
        Type(f.Spin(c.box), c.typed);
        QVERIFY2(f.Spin(c.box)->text() == c.shown, qPrintable(QString("%1 <- '%2'").arg(c.box, c.typed)));
    }
    // The handlers leave the model alone; the next drawing reads the boxes.
    QCOMPARE(f.model->SupportA, 1);
    QCOMPARE(f.model->SupportB, 11);
    f.form->FormClick();
    QCOMPARE(f.model->SupportA, 5);
    QCOMPARE(f.model->SupportB, 3);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::loweringNLeavesSupportBAlone() {
    WindowFixture f;
    Type(f.Spin("SpinEditN"), "5");
    QCOMPARE(f.Spin("SpinEditB")->text(), QString("11"));
    f.form->FormClick();
    QCOMPARE(f.model->SupportB, 11);  // now an upper-chord node of the 5-panel truss
    QVERIFY(f.errors.isEmpty());
    Type(f.Spin("SpinEditB"), "9");
    QCOMPARE(f.Spin("SpinEditB")->text(), QString("6"));
}

void MainWindowTest::emptiedBoxesGetTheirDefaultsAtTheNextDrawing() {
    WindowFixture f;
    Type(f.Box("LengthEdits3"), "");
    Type(f.Box("LowerHeightEdits4"), "");
    Type(f.Box("PostHeightEdits5"), "");
    Type(f.Box("LoadNodeEdits7"), "");
    Type(f.Box("LoadForceEdits8"), "");
    Type(f.Box("LoadAngleEdits9"), "");
    QCOMPARE(f.Box("LengthEdits3")->text(), QString());
    f.form->FormClick();
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(f.Box("LengthEdits3")->text(), QString("1"));
    QCOMPARE(f.Box("LowerHeightEdits4")->text(), QString("0"));
    QCOMPARE(f.Box("PostHeightEdits5")->text(), QString("1"));
    QCOMPARE(f.Box("LoadNodeEdits7")->text(), QString("7"));
    QCOMPARE(f.Box("LoadForceEdits8")->text(), QString("10"));
    QCOMPARE(f.Box("LoadAngleEdits9")->text(), QString("-90"));
    QCOMPARE(Real(f.model->a[3]), 1.0L);
    QCOMPARE(Real(f.model->y[4]), 0.0L);
    QCOMPARE(Real(f.model->h[5]), 1.0L);
    QCOMPARE(f.model->LoadNode[7], 7);
    QCOMPARE(Real(f.model->LoadForce[8]), 10.0L);
    QCOMPARE(Real(f.model->LoadAngle[9]), -90.0L);
    QCOMPARE(Real(f.model->Span), 28.0L);
}

void MainWindowTest::postHeightZeroIsStoredAsATenThousandth() {
    WindowFixture f;
    Type(f.Box("PostHeightEdits2"), "0");
    Type(f.Box("LowerHeightEdits3"), "0");
    f.form->FormClick();
    QCOMPARE(Real(f.model->h[2]), Real(Real48(0.0001L)));
    QCOMPARE(Real(f.model->y[3]), 0.0L);  // only posts are kept from zero
    QCOMPARE(f.Box("PostHeightEdits2")->text(), QString("0"));
}

void MainWindowTest::angleTypedWithTheRegionalSeparator() {
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    {
        WindowFixture f;
        QCOMPARE(f.Box("LowerHeightEdits1")->text(), QString("0,5"));
        Type(f.Box("Edit1"), "45,5");
        QCOMPARE(Real(f.model->SupportAngle), 45.5L);  // at once, by the box's handler
        Type(f.Box("LengthEdits1"), "2,25");
        f.form->FormClick();
        QVERIFY(f.errors.isEmpty());
        QCOMPARE(Real(f.model->SupportAngle), 45.5L);
        QCOMPARE(Real(f.model->a[1]), 2.25L);
        // A full stop is not this user's separator.
        Type(f.Box("Edit1"), "45.5");
        QVERIFY(!f.errors.isEmpty());
        QCOMPARE(f.errors.last(), QString("'45.5' is not a valid floating point value"));
    }
    QLocale::setDefault(QLocale::c());
}

void MainWindowTest::emptiedAngleBoxBecomesZero() {
    WindowFixture f;
    Type(f.Box("Edit1"), "");
    QCOMPARE(f.Box("Edit1")->text(), QString("0"));
    QCOMPARE(Real(f.model->SupportAngle), 0.0L);
    QVERIFY(f.errors.isEmpty());
}

void MainWindowTest::badBoxIsReportedOnceAcrossRepaints() {
    WindowFixture f;
    Type(f.Box("LengthEdits1"), "4");
    Type(f.Box("LengthEdits2"), "abc");
    for (int i = 0; i < 3; ++i) f.form->RepaintRequested();
    QCOMPARE(f.errors, QStringList{"'abc' is not a valid floating point value"});
    // Boxes read before the failing one reached the model; later ones did not.
    QCOMPARE(Real(f.model->a[1]), 4.0L);
    QCOMPARE(Real(f.model->a[2]), 3.0L);

    // A click is the user's own request: it is answered every time.
    f.form->FormClick();
    QCOMPARE(f.errors.size(), 2);
    f.form->RepaintRequested();
    QCOMPARE(f.errors.size(), 2);

    // Once the user has changed something, a repaint may report again.
    Type(f.Box("LengthEdits2"), "abcd");
    f.form->RepaintRequested();
    f.form->RepaintRequested();
    QCOMPARE(f.errors.size(), 3);
    QCOMPARE(f.errors.last(), QString("'abcd' is not a valid floating point value"));

    Type(f.Box("LengthEdits2"), "5");
    f.RemovePicture();
    f.form->RepaintRequested();
    QCOMPARE(f.errors.size(), 3);
    QVERIFY(f.PictureExists());
    QCOMPARE(Real(f.model->Span), 4.0L + 5 + 8 * 3);
}

void MainWindowTest::badAngleIsNotReportedAgainByTheRepaintAfterItsMessage() {
    WindowFixture f;
    // The angle box's own handler reports the text at once.
    Type(f.Box("Edit1"), "x");
    QCOMPARE(f.errors, QStringList{"'x' is not a valid floating point value"});
    // Closing that message repaints the window, whose drawing fails on the
    // same box: that is the same failure, and it is not shown again.
    f.form->RepaintRequested();
    f.form->RepaintRequested();
    QCOMPARE(f.errors.size(), 1);
    // The user's own click is answered.
    f.form->FormClick();
    QCOMPARE(f.errors.size(), 2);
    // A corrected angle draws again.
    Type(f.Box("Edit1"), "60");
    f.RemovePicture();
    f.form->RepaintRequested();
    QCOMPARE(f.errors.size(), 2);
    QVERIFY(f.PictureExists());
    QCOMPARE(Real(f.model->SupportAngle), 60.0L);
}

void MainWindowTest::windowRepaintsDrawAndStayQuietOnABadBox() {
    WindowFixture f;
    f.RemovePicture();
    f.form->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
    // Showing the window is a repaint: it draws and writes the picture.
    QTRY_VERIFY(f.PictureExists());

    Type(f.Box("LengthEdits1"), "x");
    for (int i = 0; i < 3; ++i) {
        f.form->hide();
        f.form->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.form.get()));
        QTest::qWait(20);
    }
    QCOMPARE(f.errors, QStringList{"'x' is not a valid floating point value"});
    f.form->hide();
}

void MainWindowTest::pictureThatCannotBeWrittenIsReportedOnce() {
    WindowFixture f;
    f.RemovePicture();
    QVERIFY(QDir().mkdir(f.Path("Truss.jpg")));  // a folder in the file's place
    f.form->RepaintRequested();
    f.form->RepaintRequested();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains("Truss.jpg"), qPrintable(f.errors[0]));
    // The picture on screen is complete all the same: the rod of support B.
    const QImage& surface = f.form->PaintBox()->Surface();
    QCOMPARE(surface.pixelColor(570, 245), QColor(255, 0, 0));
    Type(f.Box("Edit1"), "80");
    f.form->RepaintRequested();
    QCOMPARE(f.errors.size(), 2);
}

void MainWindowTest::nestedHandlerErrorEndsTheOuterHandler() {
    WindowFixture f;
    Type(f.Box("LengthEdits1"), "bad");
    // 25 loads: the handler sets the box to 20, whose own handler draws and
    // fails; that error ends the outer handler too, so it is shown once and
    // the outer handler does not draw again.
    f.Spin("SpinEditNp")->lineEdit()->setText("25");
    QCOMPARE(f.errors, QStringList{"'bad' is not a valid floating point value"});
    QCOMPARE(f.Spin("SpinEditNp")->text(), QString("20"));
    QCOMPARE(VisibleCount(f, "LoadNodeEdits", 20), 20);
}

void MainWindowTest::pictureFileHasThePaintBoxSizeAndQuality80() {
    WindowFixture f;
    const testing::DecodedJpeg picture = testing::DecodeJpeg(QFile::encodeName(f.Path("Truss.jpg")).toStdString());
    QCOMPARE(picture.width, f.form->PaintBox()->width());
    QCOMPARE(picture.height, f.form->PaintBox()->height());
    QCOMPARE(picture.width, 632);
    QCOMPARE(picture.height, 341);
    const testing::QuantTables quality80 = testing::Quality80Tables();
    for (int t = 0; t < 2; ++t) {
        QVERIFY(picture.has_quant[t]);
        for (int i = 0; i < DCTSIZE2; ++i) QCOMPARE(picture.quant[t][i], quality80.q[t][i]);
    }
}

void MainWindowTest::paintBoxKeepsItsWidthTwoPenBetweenRebuilds() {
    WindowFixture f;
    // The start-up window has drawn once, with the fresh surface's thin pen.
    QCOMPARE(FrameWidthAt(f.form->PaintBox()->Surface(), 170), 1);
    f.form->FormPaint();
    QCOMPARE(FrameWidthAt(f.form->PaintBox()->Surface(), 170), 2);
}

void MainWindowTest::solveUsesTheModelOfTheLastDrawing() {
    WindowFixture f;
    Type(f.Box("LengthEdits1"), "6");  // typed, not drawn
    f.form->nsolve->trigger();
    QCOMPARE(Real(f.model->a[1]), 3.0L);
    // The start-up truss solved: nine loads of 10 share equally between the
    // supports of a symmetric span.
    const int eq = f.model->EqCount;
    QCOMPARE(eq, 44);
    QVERIFY(qAbs(static_cast<double>(f.model->Solution[eq - 2][1])) < 1e-9);
    QVERIFY(qAbs(static_cast<double>(f.model->Solution[eq - 1][1]) - 45) < 1e-9);
    QVERIFY(qAbs(static_cast<double>(f.model->Solution[eq][1]) - 45) < 1e-9);
}

void MainWindowTest::solveErrorEndsTheCommand() {
    WindowFixture f;
    TForm2 results(*f.model, nullptr);
    f.form->SetResultsWindow(&results);
    Type(f.Box("LoadNodeEdits1"), "99");
    f.form->FormClick();  // a load on no node is not drawn
    QVERIFY(f.errors.isEmpty());
    f.form->nsolve->trigger();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY(!results.isVisible());
    QVERIFY(!QFile::exists(f.Path("Gorva.tex")));
    QVERIFY(!QFile::exists(f.Path("Gorva.txt")));
    f.form->SetResultsWindow(nullptr);
}

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
