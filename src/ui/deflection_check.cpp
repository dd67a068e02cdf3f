/*
 * A tool window that lays out the unit-load worksheet for the model it was given. ShowWorksheet
 * builds a fresh Worksheet, copies it into sheet_, writes the caption, the sum, the printed
 * deflection and whether the two agree, then shows the rows in report order. The grid never keeps
 * an order of its own: order_ lists 1-based worksheet row numbers, and every sort rebuilds it with
 * Reset, stable-sorts it, sets the header's sort indicator and rewrites every cell with Fill. The
 * indicator's state is also what the header-click handler reads to choose the next order.
 */
#include "ui/deflection_check.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "rtl/numtext.h"
#include "ui/object_names.h"
#include "ui/results_window.h"
#include "ui/table_copy.h"
#include "ui/window_font.h"

namespace gorva {

using namespace names;

namespace {

constexpr int kColumns = 5;
const char* const kTitles[kColumns] = {"Стержень", "L, м", "S, кН", "s̄", "S·s̄·L"};

QString Number(long double x) { return ResultsWindow::ResultText(x); }

// A text the files print with a full stop, with the user's separator.
QString Localized(const std::string& text) {
    // For example " 12.5" becomes "12,5" where the locale writes a comma; every full stop is
    // replaced.
    return QString::fromStdString(text).trimmed().replace(QLatin1Char('.'), QLocale().decimalPoint());
}

}  // namespace

// The model is held by reference, so it must outlive the window.
DeflectionCheck::DeflectionCheck(TrussData& model, QWidget* parent) : QWidget(parent, Qt::Tool), model_(model) {
    setObjectName(kDeflectionCheckWindow);
    setWindowTitle(QStringLiteral("Проверка прогиба"));
    setFont(WindowFont(12));

    Caption = new QLabel(this);
    Caption->setObjectName(kWorksheetCaption);
    Caption->setWordWrap(true);

    Grid = new QTableWidget(0, kColumns, this);
    Grid->setObjectName(kWorksheetGrid);
    QStringList titles;
    for (const char* t : kTitles) titles << QString::fromUtf8(t);
    Grid->setHorizontalHeaderLabels(titles);
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Grid->setWordWrap(false);
    // Every column fits its contents except the bar column, which takes the remaining width.
    Grid->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    Grid->horizontalHeader()->setSectionResizeMode(kBarColumn, QHeaderView::Stretch);
    Grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    Grid->verticalHeader()->setDefaultSectionSize(Grid->fontMetrics().height() + 6);
    // The grid's own sorting stays off; clicks reach the lambda below, which sorts order_ instead.
    Grid->horizontalHeader()->setSortIndicatorShown(false);
    Grid->horizontalHeader()->setSectionsClickable(true);
    // A click on a title sorts by that column, a second one the other way,
    // and a third gives the order of the reports back, as the bar column does.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        QHeaderView* h = Grid->horizontalHeader();
        // True only while the indicator marks this very column; after report order or
        // largest-first the indicator is hidden, so any click starts ascending.
        const bool again = h->isSortIndicatorShown() && h->sortIndicatorSection() == column;
        if (!again)
            SortByColumn(column, Qt::AscendingOrder);
        else if (h->sortIndicatorOrder() == Qt::AscendingOrder)
            SortByColumn(column, Qt::DescendingOrder);
        else
            SortInReportOrder();
    });
    AddTableCopy(Grid, [titles] { return titles; }, 0);

    LargestFirst = new QPushButton(QStringLiteral("Наибольшие вклады сначала"), this);
    LargestFirst->setObjectName(kLargestFirstButton);
    LargestFirst->setToolTip(QStringLiteral("Стержни по убыванию |S·s̄·L|"));
    connect(LargestFirst, &QPushButton::clicked, this, [this] { SortLargestFirst(); });

    SumLabel = new QLabel(this);
    SumLabel->setObjectName(kSumLabel);
    DeltaLabel = new QLabel(this);
    DeltaLabel->setObjectName(kDeltaLabel);
    Agreement = new QLabel(this);
    Agreement->setObjectName(kAgreementLabel);
    Agreement->setWordWrap(true);

    auto* sums = new QHBoxLayout;
    sums->addWidget(SumLabel);
    sums->addStretch();
    sums->addWidget(LargestFirst);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Caption);
    layout->addWidget(Grid, 1);
    layout->addLayout(sums);
    layout->addWidget(DeltaLabel);
    layout->addWidget(Agreement);
    resize(520, 620);
}

void DeflectionCheck::ShowWorksheet() {
    // Building into a local first means a throw leaves sheet_ and every label as they were.
    Worksheet fresh;
    BuildWorksheet(model_, fresh);
    sheet_ = fresh;
    Caption->setText(QStringLiteral("Прогиб узла %1 по методу единичной нагрузки: S — усилие от нагрузок, s̄ — от "
                                    "единичной силы в узле %1 (вниз), L — длина стержня; EF·Δ = Σ S·s̄·L.")
                         .arg(sheet_.DeflNode));
    SumLabel->setText(QStringLiteral("Σ S·s̄·L = ") + Number(sheet_.Sum));
    DeltaLabel->setText(QStringLiteral("Прогиб в отчётах: ") + Localized(PrintedDelta(model_)) +
                        QStringLiteral("/EF"));
    Agreement->setText(SumAgreesWithPrintedDelta(sheet_, model_)
                           ? QStringLiteral("Сумма совпадает с прогибом в отчётах.")
                           : QStringLiteral("Сумма расходится с прогибом в отчётах в последнем знаке: прогиб "
                                            "в отчётах округляется после каждого слагаемого."));
    // Also resizes order_ to the new row count, which may differ from the last worksheet's.
    SortInReportOrder();
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Sort key of one cell: columns 1 to 3 convert their values, the product column its long double,
// and the bar column gives the row number itself, so ascending on it is the report order and
// descending reverses it.
double DeflectionCheck::Key(int row, int column) const {
    const WorksheetRow& r = sheet_.Rows[row];
    switch (column) {
        case 1: return r.L.ToDouble();
        case 2: return r.S.ToDouble();
        case 3: return r.s.ToDouble();
        case kProductColumn: return static_cast<double>(r.SsL);
        default: return row;  // the order of the reports
    }
}

void DeflectionCheck::Reset() {
    // order_ becomes 1..Count, e.g. {1, 2, 3, 4} for four rows; worksheet rows are numbered from
    // 1.
    order_.resize(static_cast<std::size_t>(sheet_.Count));
    std::iota(order_.begin(), order_.end(), 1);
}

void DeflectionCheck::SortByColumn(int column, Qt::SortOrder order) {
    Reset();
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        // Descending swaps the arguments rather than negating the result, so equal keys still keep
        // report order under the stable sort.
        return order == Qt::AscendingOrder ? Key(a, column) < Key(b, column) : Key(b, column) < Key(a, column);
    });
    Grid->horizontalHeader()->setSortIndicatorShown(true);
    Grid->horizontalHeader()->setSortIndicator(column, order);
    Fill();
}

void DeflectionCheck::SortInReportOrder() {
    Reset();
    Grid->horizontalHeader()->setSortIndicatorShown(false);
    Fill();
}

void DeflectionCheck::SortLargestFirst() {
    Reset();
    std::stable_sort(order_.begin(), order_.end(), [&](int a, int b) {
        // By size alone: products −8, 5 and 3 show as −8, 5, 3; equal sizes keep report order.
        return std::fabs(sheet_.Rows[b].SsL) < std::fabs(sheet_.Rows[a].SsL);
    });
    Grid->horizontalHeader()->setSortIndicatorShown(false);
    Fill();
}

void DeflectionCheck::Fill() {
    // The selection is cleared because the rows' contents change under it.
    Grid->clearSelection();
    Grid->setRowCount(sheet_.Count);
    for (int g = 1; g <= sheet_.Count; ++g) {
        // Grid row g − 1 shows worksheet row order_[g − 1].
        const int row = order_[static_cast<std::size_t>(g - 1)];
        const WorksheetRow& r = sheet_.Rows[row];
        const QString cells[kColumns] = {QString::fromStdString(RowName(sheet_, row)), Number(r.L), Number(r.S),
                                         Number(r.s), Number(r.SsL)};
        for (int c = 0; c < kColumns; ++c) {
            auto* item = new QTableWidgetItem(cells[c]);
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            if (c != kBarColumn) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Grid->setItem(g - 1, c, item);
        }
    }
}

}  // namespace gorva
