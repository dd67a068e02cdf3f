#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScrollBar>
#include <QTableWidget>
#include <QtTest>

#include <memory>

#include "../core/test_models.h"
#include "analysis/solve.h"
#include "model/truss_data.h"
#include "ui/error_report.h"
#include "ui/object_names.h"
#include "ui/results_window.h"

using namespace gorva::names;

using gorva::ResultsWindow;
using gorva::TrussData;

namespace {

// A value per unknown whose text names the unknown: k + 0.25, negative for
// odd k, so unknown 7 shows as "-7,2500" and unknown 66 as "66,2500".
long double Marker(int k) { return (k % 2 ? -1 : 1) * (k + 0.25L); }
QString MarkerText(int k) { return QString("%1%2,2500").arg(k % 2 ? "-" : "").arg(k); }

void FillSolution(TrussData& t, int n) {
    t.N = n;
    t.EqCount = 4 * (n + 1);
    for (int k = 1; k <= t.EqCount; ++k) t.Solution[k][1] = Marker(k);
    t.Delta = 12.5L;
}

}  // namespace

class ResultsWindowTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TrussData> model_;
    std::unique_ptr<ResultsWindow> form_;

    QTableWidget* Grid() const { return form_->findChild<QTableWidget*>(kForceGrid); }
    QString Cell(int row, int col) const {
        const QTableWidgetItem* item = Grid()->item(row, col);
        return item ? item->text() : QString();
    }
    QString Text(const char* name) const {
        if (auto* l = form_->findChild<QLabel*>(name)) return l->text();
        return form_->findChild<QLineEdit*>(name)->text();
    }
    // Row i of the grid as the forces of panel i name them.
    void CheckPanelRow(int i, int n) const {
        QCOMPARE(Cell(i, 0), QString::number(i));
        QCOMPARE(Cell(i, 1), MarkerText(i));
        QCOMPARE(Cell(i, 2), MarkerText(n + i));
        QCOMPARE(Cell(i, 3), MarkerText(2 * n + 1 + i));
        QCOMPARE(Cell(i, 4), MarkerText(3 * n + 1 + i));
    }
    void CheckLastRow(int n) const {
        QCOMPARE(Cell(n + 1, 0), QString());
        QCOMPARE(Cell(n + 1, 1), QString());
        QCOMPARE(Cell(n + 1, 2), MarkerText(2 * n + 1));
        QCOMPARE(Cell(n + 1, 3), QString());
        QCOMPARE(Cell(n + 1, 4), QString());
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    void init() {
        model_ = std::make_unique<TrussData>();
        form_ = std::make_unique<ResultsWindow>(*model_);
    }
    void cleanup() { form_.reset(); }

    void createdHiddenWithItsLayout() {
        QVERIFY(!form_->isVisible());
        QCOMPARE(form_->windowTitle(), QString("Результаты счета"));
        // The table's page keeps the window's old client area (the other
        // tabs grow with the window).
        QCOMPARE(form_->findChild<QWidget*>(kResultsTablePage)->minimumSize(), QSize(644, 404));
        QVERIFY(form_->windowFlags().testFlag(Qt::Tool));
        QTableWidget* grid = Grid();
        QVERIFY(grid);
        QCOMPARE(grid->pos(), QPoint(20, 10));
        QCOMPARE(grid->width(), 370);
        QCOMPARE(grid->columnCount(), 5);
        for (int c = 0; c < 5; ++c) QCOMPARE(grid->columnWidth(c), 70);
        QCOMPARE(grid->editTriggers(), QAbstractItemView::NoEditTriggers);
        const QStringList headers = {" i ", "Ниж.пояс", "Стойки", "Верх.пояс", "Раскосы"};
        for (int c = 0; c < 5; ++c) QCOMPARE(Cell(0, c), headers[c]);
        auto* reactions = form_->findChild<QLabel*>(kReactionsTitle);
        QCOMPARE(reactions->text(), QString(" Реакции опор"));
        QCOMPARE(reactions->pos(), QPoint(475, 143));
        QCOMPARE(reactions->palette().color(QPalette::WindowText), QColor(0, 0, 128));
        QCOMPARE(reactions->font().pixelSize(), 13);
        QCOMPARE(form_->findChild<QLabel*>(kReactionsLine)->pos(), QPoint(435, 177));
        QCOMPARE(Text(kDeltaTitle), QString("EF Delt ="));
        QCOMPARE(form_->findChild<QLabel*>(kDeltaTitle)->pos(), QPoint(444, 377));
        QCOMPARE(form_->findChild<QLineEdit*>(kDeltaBox)->geometry(), QRect(502, 371, 98, 21));
    }

    void onePanel() {
        FillSolution(*model_, 1);
        form_->ShowResults();
        QVERIFY(form_->isVisible());
        QCOMPARE(Grid()->rowCount(), 3);
        QCOMPARE(Grid()->horizontalHeader()->height(), 24);  // row 0, the fixed header row
        for (int r = 1; r < 3; ++r) QCOMPARE(Grid()->rowHeight(r), 24);
        CheckPanelRow(1, 1);
        CheckLastRow(1);
        QCOMPARE(Text(kReactionsLine), QString("Xa=6,2500, Ya=-7,2500, Yb=8,2500"));
        QCOMPARE(Text(kDeltaBox), QString("12,5000"));
    }

    void sixteenPanelsScroll() {
        FillSolution(*model_, 16);
        form_->ShowResults();
        QCOMPARE(Grid()->rowCount(), 18);
        for (int i = 1; i <= 16; ++i) CheckPanelRow(i, 16);
        CheckLastRow(16);
        QCOMPARE(Text(kReactionsLine), QString("Xa=66,2500, Ya=-67,2500, Yb=68,2500"));
        // 18 rows of 24 do not fit: the grid scrolls.
        QVERIFY(Grid()->verticalScrollBar()->maximum() > 0);
    }

    // The header row is fixed: when the rows scroll, it stays where it is.
    void headerRowStaysWhenTheRowsScroll() {
        FillSolution(*model_, 16);
        form_->ShowResults();
        QTableWidget* grid = Grid();
        QScrollBar* bar = grid->verticalScrollBar();
        QCOMPARE(bar->value(), 0);
        const int f = grid->frameWidth();
        const QRect top(f, f, 5 * 70, 24), below(f, f + 24, 5 * 70, 24);
        const QImage header = grid->grab(top).toImage();
        const QImage first_row = grid->grab(below).toImage();
        bar->setValue(bar->maximum());
        QVERIFY(bar->value() > 0);
        QVERIFY(grid->grab(below).toImage() != first_row);  // the rows did scroll
        QCOMPARE(grid->grab(top).toImage(), header);
    }

    // Solve again with a smaller truss while the window is open: it is
    // refilled, and nothing of the larger truss is left in rows 4..17.
    void smallerTrussLeavesNoOldRows() {
        FillSolution(*model_, 16);
        form_->ShowResults();
        FillSolution(*model_, 2);
        for (int k = 1; k <= 12; ++k) model_->Solution[k][1] = 1000 + k;
        model_->Delta = -3;
        form_->ShowResults();
        QVERIFY(form_->isVisible());
        QCOMPARE(Grid()->rowCount(), 4);
        QCOMPARE(Cell(1, 1), QString("1001,0000"));
        QCOMPARE(Cell(2, 4), QString("1009,0000"));   // diagonal of panel 2: unknown 3N+1+2
        QCOMPARE(Cell(3, 2), QString("1005,0000"));   // post 3: unknown 2N+1
        QCOMPARE(Cell(3, 0), QString());
        QCOMPARE(Text(kReactionsLine), QString("Xa=1010,0000, Ya=1011,0000, Yb=1012,0000"));
        QCOMPARE(Text(kDeltaBox), QString("-3,0000"));
        Grid()->setRowCount(18);  // what a grid that kept the hidden rows would show again
        for (int r = 4; r < 18; ++r)
            for (int c = 0; c < 5; ++c) QCOMPARE(Cell(r, c), QString());
    }

    void numberFormatWithTheRegionalSeparator() {
        FillSolution(*model_, 1);
        model_->Solution[1][1] = 15;
        model_->Solution[2][1] = -7.25L;
        model_->Solution[4][1] = 1234567.123456L;
        model_->Delta = 0;
        form_->ShowResults();
        QCOMPARE(Cell(1, 1), QString("15,0000"));
        QCOMPARE(Cell(1, 2), QString("-7,2500"));
        QCOMPARE(Cell(1, 3), QString("1234567,1230"));
        QCOMPARE(Text(kDeltaBox), QString("0,0000"));

        QLocale::setDefault(QLocale::c());
        form_->ShowResults();
        QCOMPARE(Cell(1, 2), QString("-7.2500"));
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    }

    // The worked example of two panels, solved: known forces in the grid.
    void workedExampleSolved() {
        gorva::testing::SetWorkedExample(*model_);
        gorva::SolveTruss(*model_);
        form_->ShowResults();
        const QStringList rows[] = {
            {"1", "0,0000", "-5,0000", "-3,7500", "6,2500"},
            {"2", "0,0000", "0,0000", "-3,7500", "6,2500"},
            {"", "", "-5,0000", "", ""},
        };
        for (int r = 1; r <= 3; ++r)
            for (int c = 0; c < 5; ++c) QCOMPARE(Cell(r, c), rows[r - 1][c]);
        QCOMPARE(Text(kReactionsLine), QString("Xa=0,0000, Ya=5,0000, Yb=5,0000"));
        QCOMPARE(Text(kDeltaBox), QString("67,5000"));
    }

    void cellsCannotBeEdited() {
        FillSolution(*model_, 2);
        form_->ShowResults();
        for (int r = 0; r < Grid()->rowCount(); ++r)
            for (int c = 0; c < 5; ++c)
                if (const QTableWidgetItem* item = Grid()->item(r, c))
                    QVERIFY(!(item->flags() & Qt::ItemIsEditable));
        Grid()->setCurrentCell(1, 1);
        QTest::keyClick(Grid(), Qt::Key_F2);
        QTest::keyClicks(Grid(), "99");
        QCOMPARE(Cell(1, 1), MarkerText(1));
    }

    // The table goes to a spreadsheet as tab-separated columns under their
    // titles, with the user's decimal separator: all of it when nothing is
    // selected or on request, else the selected cells.
    void copiesTheTableForASpreadsheet() {
        FillSolution(*model_, 1);
        form_->ShowResults();
        QClipboard* clipboard = QGuiApplication::clipboard();
        // N = 1: lower chord 1, post 1 (unknown 2), upper chord (4), diagonal
        // (5); the row of the last post holds unknown 3 alone.
        const QString whole = "i\tНиж.пояс\tСтойки\tВерх.пояс\tРаскосы\n"
                              "1\t-1,2500\t2,2500\t4,2500\t-5,2500\n"
                              "\t\t-3,2500\t\t\n";
        clipboard->clear();
        Grid()->setFocus();
        QTest::keySequence(Grid(), QKeySequence::Copy);
        QCOMPARE(clipboard->text(), whole);

        Grid()->setRangeSelected(QTableWidgetSelectionRange(1, 2, 2, 3), true);
        clipboard->clear();
        QTest::keySequence(Grid(), QKeySequence::Copy);
        QCOMPARE(clipboard->text(), QString("Стойки\tВерх.пояс\n2,2500\t4,2500\n-3,2500\t\n"));

        QAction* all = Grid()->findChild<QAction*>(kCopyAllAction);
        QVERIFY(all && Grid()->actions().contains(all));  // in the context menu
        QCOMPARE(Grid()->contextMenuPolicy(), Qt::ActionsContextMenu);
        QCOMPARE(all->text(), QString("Копировать всю таблицу"));
        clipboard->clear();
        all->trigger();
        QCOMPARE(clipboard->text(), whole);

        QLocale::setDefault(QLocale::c());
        form_->ShowResults();
        Grid()->clearSelection();
        Grid()->findChild<QAction*>(kCopyAction)->trigger();
        QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
        QVERIFY(clipboard->text().contains("\t-1.2500\t2.2500\t"));
    }

    // Shown by other means than the Solve command, a model beyond the tables
    // is reported by the program's one error handler.
    void showingAModelBeyondTheTablesReportsTheError() {
        QStringList errors;
        gorva::SetErrorSink([&errors](const QString& text) { errors << text; });
        // Should a message box of its own come up instead, close it.
        QTimer::singleShot(200, [] {
            if (QWidget* box = QApplication::activeModalWidget()) box->close();
        });
        FillSolution(*model_, 2);
        model_->EqCount = 80;  // the reactions would be unknowns 78..80 of 68
        form_->show();
        gorva::SetErrorSink({});
        QCOMPARE(errors, QStringList{"Range check error"});
        form_->hide();
    }

    // Closing only hides; the next Solve shows the window again, filled anew.
    void closedWindowShowsAgain() {
        FillSolution(*model_, 1);
        form_->ShowResults();
        form_->close();
        QVERIFY(!form_->isVisible());
        FillSolution(*model_, 3);
        form_->ShowResults();
        QVERIFY(form_->isVisible());
        QCOMPARE(Grid()->rowCount(), 5);
        CheckPanelRow(3, 3);
    }
};

QTEST_MAIN(ResultsWindowTest)
#include "results_window_test.moc"

