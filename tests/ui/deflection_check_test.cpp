// The window «Проверка прогиба»: the worksheet in the order of the reports,
// its sum beside the printed deflection, sorting, copying.
#include <memory>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest>

#include "../core/test_models.h"
#include "analysis/solve.h"
#include "ui/deflection_check.h"
#include "ui/object_names.h"

using namespace gorva::names;

using gorva::DeflectionCheck;
using gorva::TrussData;

class DeflectionCheckTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TrussData> model_;
    std::unique_ptr<DeflectionCheck> form_;

    QTableWidget* Grid() const { return form_->findChild<QTableWidget*>(kWorksheetGrid); }
    QString Cell(int row, int col) const { return Grid()->item(row, col)->text(); }
    QString Text(const char* label) const { return form_->findChild<QLabel*>(label)->text(); }
    QStringList Bars() const {
        QStringList bars;
        for (int r = 0; r < Grid()->rowCount(); ++r) bars << Cell(r, 0);
        return bars;
    }
    // The numbers of a column as shown, with the regional comma.
    QList<double> Column(int col) const {
        QList<double> values;
        for (int r = 0; r < Grid()->rowCount(); ++r) values << QLocale().toDouble(Cell(r, col));
        return values;
    }

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia)); }

    // The worked example, by hand: posts 1 and 3 give 10 each, the upper
    // chords 4.21875, the diagonals 19.53125; the sum is 67.5.
    void init() {
        model_ = gorva::testing::WorkedExample();
        gorva::SolveTruss(*model_);
        form_ = std::make_unique<DeflectionCheck>(*model_);
        form_->ShowWorksheet();
    }
    void cleanup() { form_.reset(); }

    void workedExampleInTheOrderOfTheReports() {
        QVERIFY(form_->isVisible());
        QCOMPARE(form_->windowTitle(), QString("Проверка прогиба"));
        QStringList titles;
        for (int c = 0; c < Grid()->columnCount(); ++c) titles << Grid()->horizontalHeaderItem(c)->text();
        QCOMPARE(titles, (QStringList{"Стержень", "L, м", "S, кН", "s̄", "S·s̄·L"}));
        QCOMPARE(Bars(), (QStringList{"нижний пояс панели 1", "стойка 1", "верхний пояс панели 1", "раскос панели 1",
                                      "нижний пояс панели 2", "стойка 2", "верхний пояс панели 2", "раскос панели 2",
                                      "стойка 3"}));
        QCOMPARE((QStringList{Cell(3, 1), Cell(3, 2), Cell(3, 3)}), (QStringList{"5,0000", "6,2500", "0,6250"}));
        QCOMPARE((QStringList{Cell(1, 1), Cell(1, 2), Cell(1, 3), Cell(1, 4)}),
                 (QStringList{"4,0000", "-5,0000", "-0,5000", "10,0000"}));
        QVERIFY(Text(kWorksheetCaption).contains("узле 2"));
        QCOMPARE(Text(kSumLabel), QString("Σ S·s̄·L = 67,5000"));
        QCOMPARE(Text(kDeltaLabel), QString("Прогиб в отчётах: 67,500/EF"));
        QCOMPARE(Text(kAgreementLabel), QString("Сумма совпадает с прогибом в отчётах."));
        for (int r = 0; r < Grid()->rowCount(); ++r)
            for (int c = 0; c < Grid()->columnCount(); ++c)
                QVERIFY(!(Grid()->item(r, c)->flags() & Qt::ItemIsEditable));
    }

    void sortsByColumnsAndByTheSizeOfTheProducts() {
        // The greatest contributions first: both diagonals, then posts 1 and 3.
        form_->findChild<QPushButton*>(kLargestFirstButton)->click();
        QStringList top = Bars().mid(0, 4);
        QCOMPARE(QSet<QString>(top.begin(), top.begin() + 2), (QSet<QString>{"раскос панели 1", "раскос панели 2"}));
        QCOMPARE(QSet<QString>(top.begin() + 2, top.end()), (QSet<QString>{"стойка 1", "стойка 3"}));

        // A click on a title sorts by it, a second click the other way.
        QHeaderView* header = Grid()->horizontalHeader();
        const int product = DeflectionCheck::kProductColumn;
        header->sectionClicked(product);
        QList<double> values = Column(product);
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        header->sectionClicked(product);
        values = Column(product);
        QVERIFY(std::is_sorted(values.rbegin(), values.rend()));
        QCOMPARE(values.first(), 19.5313);
        header->sectionClicked(2);  // S: posts 1 and 3 (-5) first
        QCOMPARE(Column(2).first(), -5.0);
        // The bar column gives the reports' order back.
        header->sectionClicked(DeflectionCheck::kBarColumn);
        QCOMPARE(Bars().first(), QString("нижний пояс панели 1"));
        QCOMPARE(Bars().last(), QString("стойка 3"));
    }

    // Clicks on one title: up, down, then the reports' order with no column
    // marked; a fourth starts again.
    void repeatedClicksCycleBackToTheReportsOrder() {
        const QStringList reports = Bars();
        QHeaderView* header = Grid()->horizontalHeader();
        const int length = 1;  // L: 3, 4, 3, 5, ...
        header->sectionClicked(length);
        QList<double> values = Column(length);
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY(Bars() != reports);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        header->sectionClicked(length);
        values = Column(length);
        QVERIFY(std::is_sorted(values.rbegin(), values.rend()));
        QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        header->sectionClicked(length);
        QCOMPARE(Bars(), reports);
        QVERIFY(!header->isSortIndicatorShown());
        header->sectionClicked(length);
        values = Column(length);
        QVERIFY(std::is_sorted(values.begin(), values.end()));
        QVERIFY(header->isSortIndicatorShown());
        // Another column starts from its smallest whatever the last one did.
        header->sectionClicked(2);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(Column(2).first(), -5.0);
    }

    void copiesTheTableWithItsTitles() {
        QClipboard* clipboard = QGuiApplication::clipboard();
        clipboard->clear();
        Grid()->findChild<QAction*>(kCopyAllAction)->trigger();
        const QStringList lines = clipboard->text().split('\n');
        QCOMPARE(lines.size(), 1 + 9 + 1);  // the titles, 9 bars, and the end of the last line
        QCOMPARE(lines[0], QString("Стержень\tL, м\tS, кН\ts̄\tS·s̄·L"));
        QCOMPARE(lines[4], QString("раскос панели 1\t5,0000\t6,2500\t0,6250\t19,5313"));
    }

    // Shown again after the next solve, the window is refilled from scratch,
    // in the order of the reports.
    void showingAgainTakesTheNewResults() {
        form_->SortLargestFirst();
        gorva::testing::SetStartUpModel(*model_);
        gorva::SolveTruss(*model_);
        form_->ShowWorksheet();
        QCOMPARE(Grid()->rowCount(), 41);
        QCOMPARE(Bars().first(), QString("нижний пояс панели 1"));
        QCOMPARE(Bars().last(), QString("стойка 11"));
        QVERIFY(Text(kWorksheetCaption).contains("узле 5"));
        QCOMPARE(Text(kDeltaLabel), QString("Прогиб в отчётах: 5746,464/EF"));
        QVERIFY(Text(kSumLabel).startsWith("Σ S·s̄·L = 5746,46"));
    }
};

QTEST_MAIN(DeflectionCheckTest)
#include "deflection_check_test.moc"

