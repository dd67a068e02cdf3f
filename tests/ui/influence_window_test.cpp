// The influence lines window: opened from «Дополнительно» with the boxes as
// they stand, a bar picked by a click and from the list, the chord and the
// loads taking effect at once, the table copied and saved.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTimer>

#include "analysis/moving_load.h"
#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "draw/influence_drawing.h"
#include "files/influence_table.h"
#include "rtl/errors.h"
#include "ui/influence_window.h"
#include "ui/input_rules.h"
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
    void loadThatIsNotALoadLeavesItsColumnsEmpty();
    void forceBestKeptOffTheTrussHasNoNode();
    void tableIsCopiedAndSaved();
    void selectionIsCopiedWithItsTitles();
    void tableThatCannotBeSavedNamesTheFileAndTheReason();
    void singularTrussReportsTheSolveErrorAndShowsNothing();
    void drawingGrowsWithTheWindow();
    void linesFollowTheMainWindowsTruss();
    void pictureThatCannotBeWrittenIsNoUnreadableBox();
    void saveDialogAddsTheExtension();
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

void InfluenceWindowTest::loadThatIsNotALoadLeavesItsColumnsEmpty() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    const QColor normal = w->LiveLoad->palette().color(QPalette::Base);
    const QString hint = w->LiveLoad->toolTip();
    // Not numbers as the window writes them, not finite, beyond a double,
    // or below 0: none is a load.
    const char* bad[] = {"nan", "inf", "-inf", "1e309", "", "0x10", "-1", "abc", "2x"};
    struct Box {
        QLineEdit* box;
        std::initializer_list<int> columns;
        const char* shown;  // the part of the design line it gives
    };
    for (const Box& b : {Box{w->LiveLoad, {8, 9}, "q:"}, Box{w->Force, {10, 11}, "P:"}}) {
        for (const char* text : bad) {
            const QString typed = QString::fromLatin1(text);
            Type(b.box, typed);
            QVERIFY2(f.errors.isEmpty(), text);
            QVERIFY2(b.box->palette().color(QPalette::Base) != normal, text);
            long double ignored = 0;
            const std::string reason = ReadMovingLoad(typed.toStdString(), DecimalSeparator(), ignored);
            QVERIFY2(!reason.empty(), text);
            QCOMPARE(b.box->toolTip(), QString::fromStdString(reason));
            for (int c : b.columns) QCOMPARE(w->Table->item(0, c)->text(), QString());
            QVERIFY2(!w->DesignLine->text().contains(QLatin1String(b.shown)), text);
            // The other load's columns stay.
            QVERIFY(!w->Table->item(0, b.box == w->Force ? 8 : 10)->text().isEmpty());
        }
        // A command that needs the load says why it cannot go on.
        w->CopyButton->click();
        long double ignored = 0;
        QCOMPARE(f.errors, QStringList{QString::fromStdString(ReadMovingLoad("2x", DecimalSeparator(), ignored))});
        f.errors.clear();
        Type(b.box, Dec("2.5"));
        QCOMPARE(b.box->palette().color(QPalette::Base), normal);
        QVERIFY(!w->Table->item(0, *b.columns.begin())->text().isEmpty());
        QVERIFY(w->DesignLine->text().contains(QLatin1String(b.shown)));
    }
    QCOMPARE(w->LiveLoad->toolTip(), hint);
    // A load the rule takes whose design forces pass the largest double
    // (Ya: 45 + 1e308 · 15) is marked the same way.
    Type(w->LiveLoad, "1e308");
    QVERIFY(f.errors.isEmpty());
    QVERIFY(w->LiveLoad->palette().color(QPalette::Base) != normal);
    QVERIFY(w->LiveLoad->toolTip().contains(QStringLiteral("слишком велика")));
    QCOMPARE(w->Table->item(42, 8)->text(), QString());
    Type(w->LiveLoad, "1e300");
    QCOMPARE(w->LiveLoad->palette().color(QPalette::Base), normal);
    QVERIFY(!w->Table->item(42, 8)->text().isEmpty());
    Type(w->Force, "0");  // no force at all is a load
    QCOMPARE(w->Force->palette().color(QPalette::Base), normal);
    QVERIFY(f.errors.isEmpty());
}

void InfluenceWindowTest::forceBestKeptOffTheTrussHasNoNode() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    Type(w->Force, Dec("10"));
    // The upper chords are pressed wherever the load stands: a force that
    // would only relieve them is kept off, and S max (P) is S пост.
    const Unknowns u(w->Lines().N);
    int chord = 0;
    for (int i = 1; i <= w->Lines().N && chord == 0; ++i)
        if (w->Lines().MaxAt[u.UpperChord(i)] != 0 &&
            ShownOrdinate(w->Lines(), u.UpperChord(i), w->Lines().MaxAt[u.UpperChord(i)]) <= 0)
            chord = u.UpperChord(i);
    if (chord == 0) chord = u.UpperChord(5);
    const int max_at = w->Lines().MaxAt[chord];
    QVERIFY(max_at == 0 || ShownOrdinate(w->Lines(), chord, max_at) <= 0);
    w->Select(chord);
    const QString dead = w->Table->item(chord - 1, 1)->text();
    QVERIFY(w->DesignLine->text().contains(QStringLiteral("P: S max = ") + dead + QStringLiteral(", S min = ")));
    QVERIFY(!w->DesignLine->text().contains(QStringLiteral("узел 0")));
    QCOMPARE(w->Table->item(chord - 1, 10)->text(), dead);
    QCOMPARE(w->Table->item(chord - 1, 3)->text(), QString());
    // The rule is told where the forces under P are shown.
    const QString rule = QStringLiteral("S max (P) = S пост. + P·max(max η, 0), S min (P) = S пост. + P·min(min η, 0)");
    QVERIFY(w->DesignLine->toolTip().contains(rule));
    QVERIFY(w->Table->horizontalHeaderItem(10)->toolTip().contains(rule));
    QVERIFY(w->Table->horizontalHeaderItem(11)->toolTip().contains(rule));
    QVERIFY(w->Table->horizontalHeaderItem(3)->toolTip().contains(QStringLiteral("для S max (P); пусто")));
    QVERIFY(w->Table->horizontalHeaderItem(5)->toolTip().contains(QStringLiteral("для S min (P); пусто")));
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

void InfluenceWindowTest::selectionIsCopiedWithItsTitles() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    QTableWidget* t = w->Table;
    w->Tabs->setCurrentIndex(1);
    t->clearSelection();
    t->setRangeSelected(QTableWidgetSelectionRange(2, 0, 3, 2), true);
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(t, Qt::Key_C, Qt::ControlModifier);
    auto row = [t](int r, int from, int to) {
        QStringList cells;
        for (int c = from; c <= to; ++c) cells << (r < 0 ? t->horizontalHeaderItem(c)->text() : t->item(r, c)->text());
        return cells.join(QLatin1Char('\t'));
    };
    QCOMPARE(QGuiApplication::clipboard()->text(), row(-1, 0, 2) + "\n" + row(2, 0, 2) + "\n" + row(3, 0, 2) + "\n");
    // The context menu holds the same command and the whole table's.
    QCOMPARE(t->contextMenuPolicy(), Qt::ActionsContextMenu);
    QAction* all = t->findChild<QAction*>(kCopyAllAction);
    QVERIFY(all && t->findChild<QAction*>(kCopyAction));
    all->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split(QLatin1Char('\n'));
    QCOMPARE(lines.size(), 1 + 44 + 1);
    QCOMPARE(lines[0], row(-1, 0, 11));
    QCOMPARE(lines[44], row(43, 0, 11));
    QVERIFY(f.errors.isEmpty());
}

void InfluenceWindowTest::tableThatCannotBeSavedNamesTheFileAndTheReason() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    // A folder where the file should go: the message names it and says why,
    // on the line under the run time's text, as File → Save does.
    QVERIFY(QDir(f.Path("")).mkdir("folder.csv"));
    const QString folder = f.Path("folder.csv");
    w->SaveDialog = [&]() -> std::optional<QString> { return folder; };
    w->SaveButton->click();
    QCOMPARE(f.errors.size(), 1);
    const QStringList message = f.errors.first().split(QLatin1Char('\n'));
    QCOMPARE(message.size(), 2);
    QVERIFY2(message[0].startsWith(QStringLiteral("I/O error ")), qPrintable(message[0]));
    QVERIFY2(message[1].startsWith(QStringLiteral("Файл: ") + folder + QStringLiteral(" — ")), qPrintable(message[1]));
    QVERIFY(message[1].size() > QStringLiteral("Файл: ").size() + folder.size() + 3);  // a reason
    QVERIFY(QFileInfo(folder).isDir());

    // A disk that fills up half way: the file keeps its old bytes.
    f.errors.clear();
    const QString csv = f.Path("Influence.csv");
    {
        QFile old(csv);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("the old file");
    }
    w->SaveDialog = [&]() -> std::optional<QString> { return csv; };
    {
        FileSizeLimit full(100);  // less than the table's header line
        w->SaveButton->click();
    }
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains(csv), qPrintable(f.errors[0]));
    QCOMPARE(ReadFile(csv), QByteArray("the old file"));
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

void InfluenceWindowTest::drawingGrowsWithTheWindow() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    const QSize before = w->Picture->size();
    const int span_before = w->Layout().PostX[11] - w->Layout().PostX[1];
    const int top_before = w->Drawing().plot_top;
    // Smaller than the picture once had to be, and much larger.
    for (const QSize size : {QSize(700, 560), QSize(1700, 1100)}) {
        w->resize(size);
        QCoreApplication::processEvents();
        const QSize now = w->Picture->size();
        QCOMPARE(w->Picture->Surface().size(), now);
        // The truss and its line take the picture's width and height.
        const int span = w->Layout().PostX[11] - w->Layout().PostX[1];
        QVERIFY(std::abs(span - span_before * now.width() / double(before.width())) <= 2);
        QVERIFY(std::abs(w->Drawing().plot_top - top_before * now.height() / double(before.height())) <= 2);
        // The band's frame runs along the foot of the picture.
        const QImage image = w->Picture->Surface();
        QCOMPARE(image.pixelColor(now.width() / 2, now.height() - 3), QColor(Qt::black));
        // A bar is still picked where it is drawn.
        ScreenLine line;
        QVERIFY(BarLine(*f.model, w->Layout(), 5, line));
        Click(w, QPoint((line.x1 + line.x2) / 2, (line.y1 + line.y2) / 2));
        QCOMPARE(w->Selected(), 5);
    }
    QVERIFY(w->Picture->width() > 2 * before.width());
    QVERIFY(f.errors.isEmpty());
}

void InfluenceWindowTest::linesFollowTheMainWindowsTruss() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    QCOMPARE(w->Lines().X[3].ToDouble(), 6.0);
    QVERIFY(!w->Notice->isVisible());

    // An edit drawn in the main window: the lines are the new truss's, as
    // the command would have computed them.
    Type(f.Box(Numbered(kLengthBox, 2)), Dec("4.5"));
    f.form->clientAreaClicked();
    QCOMPARE(w->Lines().X[3].ToDouble(), 7.5);
    InfluenceLines expected;
    ComputeInfluence(*f.model, LoadedChord::kLower, expected);
    for (int j = 1; j <= expected.Positions(); ++j)
        QCOMPARE(w->Lines().Eta[w->Selected()][j].ToDouble(), expected.Eta[w->Selected()][j].ToDouble());
    auto ordinates = [w] {
        QStringList texts;
        for (const OrdinateLabel& l : w->Drawing().labels) texts << QString::fromStdString(l.text);
        return texts;
    };
    const QStringList drawn = ordinates();

    // A box that cannot be read: the lines stay, and the window says whose
    // they are.
    Type(f.Box(Numbered(kLengthBox, 2)), "abc");
    f.form->clientAreaClicked();
    QCOMPARE(f.errors.size(), 1);  // the main window's own message
    QVERIFY(w->Notice->isVisible());
    QVERIFY(w->Notice->text().contains(QStringLiteral("последней")));
    QCOMPARE(w->Lines().X[3].ToDouble(), 7.5);
    QCOMPARE(ordinates(), drawn);

    // Put right, and with another panel count too.
    Type(f.Box(Numbered(kLengthBox, 2)), Dec("3"));
    Type(f.Spin(kPanelCountBox), "6");
    f.form->clientAreaClicked();
    QVERIFY(!w->Notice->isVisible());
    QCOMPARE(w->Lines().N, 6);
    QCOMPARE(w->BarList->count(), 28);
    QCOMPARE(w->Lines().X[3].ToDouble(), 6.0);

    // Typed in the main window but not drawn there: coming back to this
    // window takes the boxes as they stand, as the command would.
    Type(f.Box(Numbered(kLengthBox, 3)), Dec("5"));
    QCOMPARE(w->Lines().X[4].ToDouble(), 9.0);
    QApplication::setActiveWindow(f.form.get());
    QApplication::setActiveWindow(w);
    QTRY_VERIFY(w->isActiveWindow());
    QCOMPARE(w->Lines().X[4].ToDouble(), 11.0);

    // A truss that cannot be solved keeps the last lines, with the reason.
    Type(f.Spin(kSupportBBox), "1");
    f.form->clientAreaClicked();
    QVERIFY(w->Notice->isVisible());
    QCOMPARE(w->Lines().N, 6);
    QCOMPARE(f.errors.size(), 1);  // no message of the window's own
}

// Truss.jpg cannot be written (a folder of that name): every drawing ends
// with that message, but the boxes were read, so the lines follow them and
// no notice speaks of a box that cannot be read.
void InfluenceWindowTest::pictureThatCannotBeWrittenIsNoUnreadableBox() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    f.RemovePicture();
    QVERIFY(QDir(f.Path("")).mkdir("Truss.jpg"));
    Type(f.Box(Numbered(kLengthBox, 2)), Dec("4.5"));
    f.form->clientAreaClicked();
    QCOMPARE(f.errors.size(), 1);
    QVERIFY2(f.errors[0].contains("Truss.jpg"), qPrintable(f.errors[0]));
    QCOMPARE(w->Lines().X[3].ToDouble(), 7.5);
    QVERIFY(!w->Notice->isVisible());
}

// The platform's dialog of «Сохранить CSV…» suggests Influence.csv and, as
// the main window's export dialogs do, adds the extension to a name typed
// without one.
void InfluenceWindowTest::saveDialogAddsTheExtension() {
    WindowFixture f;
    InfluenceWindow* w = OpenInfluence(f);
    QVERIFY(w);
    QString suggested;
    std::function<void()> answer = [&] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!dialog) {
            QTimer::singleShot(20, answer);
            return;
        }
        suggested = QFileInfo(dialog->selectedFiles().value(0)).fileName();
        dialog->selectFile(f.Path("таблица"));
        static_cast<QDialog*>(dialog)->accept();  // as its Save button does
    };
    QTimer::singleShot(0, answer);
    w->SaveButton->click();
    QCOMPARE(suggested, QString("Influence.csv"));
    QVERIFY(f.errors.isEmpty());
    QVERIFY(!QFile::exists(f.Path("таблица")));
    QVERIFY(ReadFile(f.Path("таблица.csv")).startsWith("k,bar,"));
}

QTEST_MAIN(InfluenceWindowTest)
#include "influence_window_test.moc"

