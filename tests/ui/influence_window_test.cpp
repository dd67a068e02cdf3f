// The influence lines window: opened from «Дополнительно» with the boxes as
// they stand, a bar picked by a click and from the list, the chord and the
// loads taking effect at once, the table copied and saved.
#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>

#include "analysis/solve.h"
#include "draw/influence_drawing.h"
#include "files/influence_table.h"
#include "rtl/errors.h"
#include "ui/influence_window.h"
#include "ui/object_names.h"
#include "ui/paint_box.h"
#include "ui_fixture.h"

using namespace gorva;
using namespace gorva::test;
using namespace gorva::names;

namespace {

// Runs «Линии влияния» and gives the window it showed (none on failure).
InfluenceWindow* OpenInfluence(WindowFixture& f) {
    QAction* command = f.form->findChild<QAction*>(kInfluenceAction);
    if (command == nullptr) return nullptr;
    command->trigger();
    InfluenceWindow* window = f.form->findChild<InfluenceWindow*>();
    return window != nullptr && window->isVisible() ? window : nullptr;
}

void Click(InfluenceWindow* w, QPoint at) {
    QTest::mousePress(w->Picture, Qt::LeftButton, Qt::NoModifier, at);
    QTest::mouseRelease(w->Picture, Qt::LeftButton, Qt::NoModifier, at);
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class InfluenceWindowTest : public QObject {
    Q_OBJECT

private slots:
    void commandIsTheLastMenuAndUsesTheBoxesAsTheyStand();
    void clickAndListPickTheSameBar();
    void chordAndLoadsTakeEffectAtOnce();
    void loadThatIsNotANumberLeavesItsColumnsEmpty();
    void tableIsCopiedAndSaved();
    void singularTrussReportsTheSolveErrorAndShowsNothing();
};

void InfluenceWindowTest::commandIsTheLastMenuAndUsesTheBoxesAsTheyStand() {
    WindowFixture f;
    QMenu* extra = f.form->findChild<QMenu*>(kExtraMenu);
    QVERIFY(extra);
    QCOMPARE(f.form->mainMenu->actions().last(), extra->menuAction());
    QCOMPARE(Plain(extra->actions().first()->text()), QStringLiteral("Линии влияния"));

    // A length typed but not yet drawn reaches the window's truss.
    Type(f.Box(Numbered(kLengthBox, 2)), Dec("4.5"));
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    QVERIFY(f.errors.isEmpty());
    QCOMPARE(static_cast<double>(f.model->a[2]), 4.5);
    QCOMPARE(w->Lines().X[3].ToDouble(), 7.5);
    QCOMPARE(w->windowTitle(), QStringLiteral("Линии влияния"));
    // The start-up truss: the first diagonal is picked, and the list holds
    // every bar and reaction by the reports' names.
    QCOMPARE(w->BarList->count(), 44);
    QCOMPARE(w->BarList->item(0)->text(), QStringLiteral("нижний пояс панели 1"));
    QCOMPARE(w->BarList->item(43)->text(), QStringLiteral("Yb"));
    QCOMPARE(w->Selected(), 32);
    QCOMPARE(w->BarList->currentRow(), 31);

    // Run again, the same window comes back with the new truss.
    Type(f.Box(Numbered(kLengthBox, 2)), Dec("3"));
    QCOMPARE(OpenInfluence(f), w);
    QCOMPARE(w->Lines().X[3].ToDouble(), 6.0);
}

void InfluenceWindowTest::clickAndListPickTheSameBar() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    const TrussData& t = *f.model;
    for (int k : {1, 5, 11, 16, 21, 25, 32, 41}) {
        ScreenLine line;
        QVERIFY(BarLine(t, w->Layout(), k, line));
        const QPoint middle((line.x1 + line.x2) / 2, (line.y1 + line.y2) / 2);
        w->BarList->setCurrentRow(0);
        Click(w, middle);
        QCOMPARE(w->Selected(), k);
        const QImage clicked = w->Picture->Surface().copy();
        QCOMPARE(w->BarList->currentRow(), k - 1);

        w->BarList->setCurrentRow(0);
        QCOMPARE(w->Selected(), 1);
        w->BarList->setCurrentRow(k - 1);
        QCOMPARE(w->Selected(), k);
        QCOMPARE(w->Picture->Surface(), clicked);
        // The picked bar is drawn over the truss in the highlight colour.
        QCOMPARE(clicked.pixelColor(middle), QColor(kHighlight.r, kHighlight.g, kHighlight.b));
    }
    // A click off the bars, or on the line under the truss, keeps the pick.
    Click(w, QPoint(5, 5));
    Click(w, QPoint(300, kPictureHeight + 100));
    QCOMPARE(w->Selected(), 41);
    QVERIFY(f.errors.isEmpty());
}

void InfluenceWindowTest::chordAndLoadsTakeEffectAtOnce() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    QCOMPARE(w->Lines().Chord, LoadedChord::kLower);
    QCOMPARE(w->Lines().Node[1], 1);
    const QImage lower = w->Picture->Surface().copy();
    w->UpperChord->click();
    QCOMPARE(w->Lines().Chord, LoadedChord::kUpper);
    QCOMPARE(w->Lines().Node[1], 12);
    QVERIFY(w->Picture->Surface() != lower);
    QCOMPARE(w->Selected(), 32);

    // Ya at the top of the table: 45 from the nine loads of 10; its line
    // runs from 1 to 0 over the span of 30, area 15.
    const int ya = 43;
    QCOMPARE(w->Table->item(ya - 1, 0)->text(), QStringLiteral("Ya"));
    Type(w->LiveLoad, Dec("2"));
    Type(w->Force, Dec("0.5"));
    QCOMPARE(w->Table->item(ya - 1, 8)->text(), Dec("75.0000"));   // 45 + 2 * 15
    QCOMPARE(w->Table->item(ya - 1, 10)->text(), Dec("45.5000"));  // 45 + 0.5 * 1
    QCOMPARE(w->Table->item(ya - 1, 3)->text(), QStringLiteral("12"));
    w->BarList->setCurrentRow(ya - 1);
    QVERIFY(w->DesignLine->text().contains(QStringLiteral("q: S max = ") + Dec("75.0000")));
    QVERIFY(w->DesignLine->text().contains(QStringLiteral("(узел 12)")));
    QVERIFY(f.errors.isEmpty());
}

void InfluenceWindowTest::loadThatIsNotANumberLeavesItsColumnsEmpty() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    const QColor normal = w->LiveLoad->palette().color(QPalette::Base);
    Type(w->LiveLoad, "2x");
    QVERIFY(f.errors.isEmpty());  // no message while typing
    QVERIFY(w->LiveLoad->palette().color(QPalette::Base) != normal);
    QCOMPARE(w->Table->item(0, 8)->text(), QString());
    QCOMPARE(w->Table->item(0, 9)->text(), QString());
    QVERIFY(!w->Table->item(0, 10)->text().isEmpty());
    QVERIFY(!w->DesignLine->text().contains("q:"));
    // A command that needs q says why it cannot go on.
    w->CopyButton->click();
    QCOMPARE(f.errors, QStringList{QString::fromStdString(NotValidFloatText("2x"))});
    Type(w->LiveLoad, "2");
    QCOMPARE(w->LiveLoad->palette().color(QPalette::Base), normal);
    QVERIFY(!w->Table->item(0, 8)->text().isEmpty());
}

void InfluenceWindowTest::tableIsCopiedAndSaved() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    Type(w->LiveLoad, Dec("1.5"));
    Type(w->Force, Dec("20"));

    w->CopyButton->click();
    const auto cells = InfluenceTableCells(w->Lines(), 1.5, 20, QLocale().decimalPoint().toStdString());
    QCOMPARE(QGuiApplication::clipboard()->text(), QString::fromStdString(TabSeparated(cells)));
    // The cells are those of the table on screen.
    QCOMPARE(w->Table->rowCount(), 44);
    for (int c = 0; c < 12; ++c) {
        QCOMPARE(w->Table->horizontalHeaderItem(c)->text(), QString::fromStdString(cells[0][c]));
        QCOMPARE(w->Table->item(20, c)->text(), QString::fromStdString(cells[21][c]));
    }

    int asked = 0;
    w->SaveDialog = [&]() -> std::optional<QString> {
        ++asked;
        return asked == 1 ? std::optional<QString>() : std::optional<QString>(f.Path("lines.csv"));
    };
    w->SaveButton->click();  // cancelled
    QVERIFY(!QFile::exists(f.Path("lines.csv")));
    w->SaveButton->click();
    QCOMPARE(ReadFile(f.Path("lines.csv")), QByteArray::fromStdString(InfluenceCsv(w->Lines(), 1.5, 20)));
    QVERIFY(f.errors.isEmpty());
}

void InfluenceWindowTest::singularTrussReportsTheSolveErrorAndShowsNothing() {
    WindowFixture f;
    // Support B on support A: the truss can turn about A.
    Type(f.Spin(kSupportBBox), "1");
    QVERIFY(!OpenInfluence(f));
    QCOMPARE(f.errors.size(), 1);
    f.model->SupportB = 1;
    QString expected;
    try {
        SolveTruss(*f.model);
    } catch (const RunError& e) {
        expected = QString::fromStdString(e.what());
    }
    QVERIFY(!expected.isEmpty());
    QCOMPARE(f.errors.first(), expected);
}

QTEST_MAIN(InfluenceWindowTest)
#include "influence_window_test.moc"

