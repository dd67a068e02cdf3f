// The window «Проверка прогиба»: the unit-load worksheet behind the
// deflection, for a student or a checking engineer to follow bar by bar.
//
// A tool window that shows a snapshot of the last solve (the main window's
// command solves first): every bar's L, S, s̄ and S·s̄·L in a table that
// sorts by any column or by the size of the products, and their sum beside
// the deflection the reports print. The table copies like the results
// window's.
#pragma once

#include <vector>

#include <QWidget>

#include "analysis/worksheet.h"
#include "model/truss_data.h"

class QLabel;
class QPushButton;
class QTableWidget;

namespace gorva {

class DeflectionCheck : public QWidget {
    Q_OBJECT
public:
    explicit DeflectionCheck(TrussData& model, QWidget* parent = nullptr);

    // Takes the worksheet of the results the model holds, in the order of the
    // reports, and shows the window in front, also when it is already open.
    // A model whose N lies beyond the tables raises before anything changes.
    void ShowWorksheet();

    // The rows by one column (the bar column gives the order of the reports),
    // or the products of the greatest size first, whatever their sign.
    void SortByColumn(int column, Qt::SortOrder order);
    void SortLargestFirst();
    // The order of the reports, with no column marked as sorted.
    void SortInReportOrder();

    static constexpr int kBarColumn = 0;
    static constexpr int kProductColumn = 4;

private:
    void Reset();
    void Fill();
    double Key(int row, int column) const;

    TrussData& model_;
    Worksheet sheet_;
    std::vector<int> order_;  // the worksheet row shown in each grid row

    QLabel* Caption = nullptr;
    QTableWidget* Grid = nullptr;
    QPushButton* LargestFirst = nullptr;
    QLabel* SumLabel = nullptr;
    QLabel* DeltaLabel = nullptr;
    QLabel* Agreement = nullptr;
};

}  // namespace gorva
