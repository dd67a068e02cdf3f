#include "ui/results_window.h"

#include <cmath>
#include <exception>

#include <QBoxLayout>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QSettings>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTabWidget>
#include <QTableWidget>

#include "analysis/solve.h"
#include "analysis/unknowns.h"
#include "rtl/numtext.h"
#include "ui/error_report.h"
#include "ui/input_rules.h"
#include "ui/object_names.h"
#include "ui/results_views.h"
#include "ui/table_copy.h"

namespace gorva {

using namespace names;

namespace {

constexpr int kClientWidth = 644;
constexpr int kClientHeight = 404;
// The outer height the grid is measured from: the client area plus a small
// tool-window caption (16) and a fixed frame of 3 above and below. Taken as
// a constant because the frame is unknown until the window is first shown.
constexpr int kOuterHeight = kClientHeight + 16 + 2 * 3;

constexpr int kColumns = 5;
constexpr int kColumnWidth = 70;
constexpr int kRowHeight = 24;
constexpr int kGridLineWidth = 2;
constexpr int kMaxDataRows = MaxPanels + 1;  // rows 1..17 of the largest truss

// Bar forces are shown with this many decimals.
constexpr int kDecimals = 4;

// E and A are kept between runs under these keys.
constexpr char kSettingsOrganization[] = "gorva";
constexpr char kSettingsApplication[] = "gorva";
constexpr char kModulusKey[] = "results/modulusMPa";
constexpr char kAreaKey[] = "results/areaCm2";

// 1 MPa·cm² = 10^6 N/m² · 10^-4 m² = 100 N = 0.1 kN.
constexpr long double kKiloNewtonPerMPaCm2 = 0.1L;

enum DisplacementColumn { kNodeColumn, kEfUColumn, kEfVColumn, kUmmColumn, kVmmColumn, kDisplacementColumns };

QStringList DisplacementTitles() {
    return {QStringLiteral("Узел"), QStringLiteral("EF·u, кН·м"), QStringLiteral("EF·v, кН·м"),
            QStringLiteral("u, мм"), QStringLiteral("v, мм")};
}

// The value of an E or A box: empty is none, as is anything but a positive
// finite number, which also turns the box red and says why.
long double PositiveIn(QLineEdit* box) {
    const QString text = box->text().trimmed();
    QString problem;
    long double value = 0;
    if (!text.isEmpty()) {
        try {
            value = RealIn(text, DecimalSeparator());
            if (!(value > 0) || !std::isfinite(value)) problem = QStringLiteral("Нужно положительное число");
        } catch (const std::exception& e) {
            problem = QString::fromUtf8(e.what());
        }
    }
    box->setStyleSheet(problem.isEmpty() ? QString() : QStringLiteral("QLineEdit { background-color: #ffb4b4; }"));
    box->setToolTip(problem);
    return problem.isEmpty() ? value : 0;
}

QFont SansSerif(int pixel_size) {
    QFont font;
    // The look the window was designed with, then any sans serif with Cyrillic.
    font.setFamilies({"MS Sans Serif", "Microsoft Sans Serif", "DejaVu Sans", "Liberation Sans"});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel_size);
    return font;
}

bool IsFixedCell(const QModelIndex& index) { return index.row() == 0 || index.column() == 0; }

// Draws the cells like a classic string grid: grey raised fixed cells in the
// header row and the first column, white data cells, and grid lines of two
// pixels on the right and bottom of every cell (dark between fixed cells,
// silver between the others).
class GridCellDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const bool fixed = IsFixedCell(index);
        const QRect cell = option.rect;
        const QRect inner = cell.adjusted(0, 0, -kGridLineWidth, -kGridLineWidth);
        const QPalette& pal = option.palette;
        const bool selected = !fixed && (option.state & QStyle::State_Selected);

        painter->save();
        if (fixed) {
            painter->fillRect(inner, pal.button());
            painter->setPen(pal.light().color());
            painter->drawLine(inner.topLeft(), inner.topRight());
            painter->drawLine(inner.topLeft(), inner.bottomLeft());
            painter->setPen(pal.mid().color());
            painter->drawLine(inner.bottomLeft(), inner.bottomRight());
            painter->drawLine(inner.topRight(), inner.bottomRight());
        } else {
            painter->fillRect(inner, selected ? pal.highlight() : pal.base());
        }
        painter->setFont(option.font);
        painter->setPen(selected ? pal.highlightedText().color() : pal.text().color());
        painter->drawText(inner.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                          index.data(Qt::DisplayRole).toString());
        const QColor line = fixed ? QColor(Qt::black) : QColor(0xC0, 0xC0, 0xC0);
        painter->fillRect(QRect(inner.right() + 1, cell.top(), kGridLineWidth, cell.height()), line);
        painter->fillRect(QRect(cell.left(), inner.bottom() + 1, cell.width(), kGridLineWidth), line);
        painter->restore();
    }
};

// The fixed header row: it stays in place while the other rows scroll, as
// the fixed row of a string grid does. It shows the cells of row 0, which the
// scrolled rows leave out, painted as the grid paints its fixed cells.
class FixedRowHeader : public QHeaderView {
public:
    explicit FixedRowHeader(QTableWidget* grid) : QHeaderView(Qt::Horizontal, grid), grid_(grid) {}

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override {
        if (!rect.isValid()) return;
        QStyleOptionViewItem option;
        option.initFrom(grid_);
        option.rect = rect;
        option.font = grid_->font();
        grid_->itemDelegate()->paint(painter, option, grid_->model()->index(0, logicalIndex));
    }

private:
    QTableWidget* grid_;
};

}  // namespace

ResultsWindow::ResultsWindow(TrussData& model, QWidget* parent)
    : QWidget(parent, Qt::Tool), model_(model), live_(std::make_unique<TrussData>()) {
    setWindowTitle(QStringLiteral("Результаты счета"));
    setFont(SansSerif(10));

    tabs_ = new QTabWidget(this);
    tabs_->setObjectName(kResultsTabs);
    tabs_->setDocumentMode(true);
    auto* table_page = new QWidget;
    table_page->setObjectName(kResultsTablePage);
    // The table keeps its fixed layout; the pictures beside it grow with
    // the window.
    table_page->setMinimumSize(kClientWidth, kClientHeight);
    BuildTablePage(table_page);
    tabs_->addTab(table_page, QStringLiteral("Таблица усилий"));
    diagramView_ = new ForceDiagramView;
    diagramView_->setObjectName(kForceDiagramView);
    tabs_->addTab(diagramView_, QStringLiteral("Схема усилий"));
    tabs_->addTab(BuildDisplacementsPage(), QStringLiteral("Перемещения узлов"));
    tabs_->addTab(BuildDeformedShapePage(), QStringLiteral("Деформированная схема"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tabs_);
    ShowDisplacements();  // the columns, and a remembered value that is no number marked
    resize(minimumSizeHint());

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
}

void ResultsWindow::BuildTablePage(QWidget* page) {
    forceGrid_ = new QTableWidget(page);
    forceGrid_->setObjectName(kForceGrid);
    forceGrid_->setHorizontalHeader(new FixedRowHeader(forceGrid_));
    forceGrid_->horizontalHeader()->setSectionsClickable(false);
    forceGrid_->horizontalHeader()->setFixedHeight(kRowHeight);
    forceGrid_->verticalHeader()->hide();
    forceGrid_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    forceGrid_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    forceGrid_->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    forceGrid_->horizontalHeader()->setMinimumSectionSize(1);
    forceGrid_->verticalHeader()->setMinimumSectionSize(1);
    forceGrid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    forceGrid_->setShowGrid(false);  // the delegate draws the two-pixel lines
    forceGrid_->setItemDelegate(new GridCellDelegate(forceGrid_));
    forceGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    forceGrid_->setSelectionMode(QAbstractItemView::ExtendedSelection);  // a range, to copy
    forceGrid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    forceGrid_->setWordWrap(false);
    forceGrid_->setRowCount(2);
    forceGrid_->setRowHidden(0, true);  // shown by the fixed header row
    AddTableCopy(
        forceGrid_,
        [this] {
            QStringList titles;
            for (int c = 0; c < forceGrid_->columnCount(); ++c) titles << (forceGrid_->item(0, c) ? forceGrid_->item(0, c)->text() : QString());
            return titles;
        },
        1);

    reactionsTitle_ = new QLabel(page);
    reactionsTitle_->setObjectName(kReactionsTitle);
    reactionsTitle_->setFont(SansSerif(13));
    QPalette navy = reactionsTitle_->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    reactionsTitle_->setPalette(navy);

    reactionsLine_ = new QLabel(page);
    reactionsLine_->setObjectName(kReactionsLine);
    deltaTitle_ = new QLabel(page);
    deltaTitle_->setObjectName(kDeltaTitle);

    deltaBox_ = new QLineEdit(page);
    deltaBox_->setObjectName(kDeltaBox);
    deltaBox_->setGeometry(502, 371, 98, 21);

    PlaceControls();
    reactionsTitle_->move(475, 143);
    reactionsLine_->move(435, 177);
    deltaTitle_->move(444, 377);
}

QWidget* ResultsWindow::BuildDisplacementsPage() {
    auto* page = new QWidget;
    page->setObjectName(kDisplacementsPage);
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    const auto stiffness_box = [&](const char* name, const QString& title, const char* key) {
        auto* box = new QLineEdit;
        box->setObjectName(name);
        box->setPlaceholderText(QStringLiteral("EF = 1"));
        box->setText(settings.value(key).toString());
        box->setFixedWidth(100);
        row->addWidget(new QLabel(title));
        row->addWidget(box);
        row->addSpacing(16);
        connect(box, &QLineEdit::textEdited, this, [this] { StiffnessEdited(); });
        return box;
    };
    modulusBox_ = stiffness_box(kModulusBox, QStringLiteral("E, МПа"), kModulusKey);
    areaBox_ = stiffness_box(kAreaBox, QStringLiteral("A, см²"), kAreaKey);
    row->addStretch();
    column->addLayout(row);

    displacementReason_ = new QLabel;
    displacementReason_->setObjectName(kDisplacementReason);
    displacementReason_->setWordWrap(true);
    displacementReason_->hide();
    column->addWidget(displacementReason_);

    displacementGrid_ = new QTableWidget(0, 0);
    displacementGrid_->setObjectName(kDisplacementGrid);
    displacementGrid_->verticalHeader()->hide();
    displacementGrid_->verticalHeader()->setDefaultSectionSize(kRowHeight);
    displacementGrid_->horizontalHeader()->setStretchLastSection(true);
    displacementGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    displacementGrid_->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AddTableCopy(
        displacementGrid_,
        [this] {
            QStringList titles;
            for (int c = 0; c < displacementGrid_->columnCount(); ++c)
                titles << displacementGrid_->horizontalHeaderItem(c)->text();
            return titles;
        },
        0);
    column->addWidget(displacementGrid_);
    return page;
}

QWidget* ResultsWindow::BuildDeformedShapePage() {
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* row = new QHBoxLayout;
    factorBox_ = new FactorBox;
    factorBox_->setObjectName(kDeformationFactorBox);
    factorBox_->setFixedWidth(120);
    factorBox_->automatic = [this] { return displaced_ ? AutoDisplacementFactor(*live_, shown_) : 1.0L; };
    row->addWidget(new QLabel(QStringLiteral("Масштаб перемещений ×")));
    row->addWidget(factorBox_);
    row->addStretch();
    column->addLayout(row);
    shapeView_ = new DeformedShapeView;
    shapeView_->setObjectName(kDeformedShapeView);
    column->addWidget(shapeView_, 1);
    connect(factorBox_, &QDoubleSpinBox::valueChanged, this, [this](double v) { shapeView_->SetFactor(v); });
    return page;
}

long double ResultsWindow::Stiffness() const {
    const long double e = PositiveIn(modulusBox_), a = PositiveIn(areaBox_);
    return e > 0 && a > 0 ? e * a * kKiloNewtonPerMPaCm2 : 0;
}

void ResultsWindow::StiffnessEdited() {
    QSettings settings(kSettingsOrganization, kSettingsApplication);
    settings.setValue(kModulusKey, modulusBox_->text());
    settings.setValue(kAreaKey, areaBox_->text());
    // Displacements of another size: the magnification starts anew.
    factorBox_->setValue(0);
    ShowDisplacements();
}

void ResultsWindow::FollowTruss() {
    if (!isVisible()) {
        live_stale_ = true;
        return;
    }
    SolveLive();
}

void ResultsWindow::BoxesUnreadable(const QString& reason) {
    live_stale_ = false;
    displaced_ = false;
    live_reason_ = QStringLiteral("в главном окне есть поле, которое не читается: ") + reason;
    diagramView_->ShowReason(live_reason_);
    ShowDisplacements();
}

void ResultsWindow::SolveLive() {
    live_stale_ = false;
    displaced_ = false;
    live_reason_.clear();
    CopyInput(model_, *live_);
    try {
        SolveTruss(*live_, Elimination::SkipZeros, steps_.get());
    } catch (const std::exception& e) {
        live_reason_ = QString::fromUtf8(e.what());
    } catch (...) {
        live_reason_ = QStringLiteral("неизвестная ошибка");
    }
    if (!live_reason_.isEmpty()) {
        diagramView_->ShowReason(live_reason_);
        ShowDisplacements();
        return;
    }
    diagramView_->ShowTruss(*live_);
    try {
        ComputeDisplacements(*live_, *steps_, displacements_);
        displaced_ = true;
    } catch (const std::exception& e) {
        live_reason_ = QString::fromUtf8(e.what());
    } catch (...) {
        live_reason_ = QStringLiteral("неизвестная ошибка");
    }
    ShowDisplacements();
}

void ResultsWindow::ShowDisplacements() {
    const long double ef = Stiffness();
    // Without EF the millimetres are left out, of the copy too.
    const int columns = ef > 0 ? kDisplacementColumns : kUmmColumn;
    if (displacementGrid_->columnCount() != columns) {
        displacementGrid_->setColumnCount(columns);
        displacementGrid_->setHorizontalHeaderLabels(DisplacementTitles().mid(0, columns));
        displacementGrid_->setColumnWidth(kNodeColumn, 50);
        for (int c = kEfUColumn; c < columns; ++c) displacementGrid_->setColumnWidth(c, 120);
    }
    if (!displaced_) {
        displacementGrid_->setRowCount(0);
        displacementReason_->setText(QStringLiteral("Перемещения найти нельзя: ") + live_reason_);
        displacementReason_->show();
        shapeView_->ShowReason(live_reason_);
        return;
    }
    displacementReason_->hide();
    const int nodes = Unknowns(live_->N).NodeCount();
    displacementGrid_->setRowCount(nodes);
    const auto set = [this](int row, int col, const QString& text) {
        QTableWidgetItem* item = displacementGrid_->item(row, col);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
            item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            displacementGrid_->setItem(row, col, item);
        }
        item->setText(text);
    };
    for (int m = 1; m <= nodes; ++m) {
        const NodeDisplacement& d = displacements_[m];
        set(m - 1, kNodeColumn, QString::number(m));
        set(m - 1, kEfUColumn, ResultText(d.u));
        set(m - 1, kEfVColumn, ResultText(d.v));
        // EF·u in kN·m over EF in kN is metres.
        if (ef > 0) {
            set(m - 1, kUmmColumn, ResultText(d.u / ef * 1000));
            set(m - 1, kVmmColumn, ResultText(d.v / ef * 1000));
        }
        shown_[m] = ef > 0 ? NodeDisplacement{d.u / ef, d.v / ef} : d;
    }
    shapeView_->ShowShape(*live_, shown_);
}

QString ResultsWindow::ResultText(long double x) {
    // Formatted with a full stop, which stands for whatever the region uses
    // (it may be more than one byte).
    QString text = QString::fromStdString(FormatResult(x, '.', kDecimals));
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

void ResultsWindow::PlaceControls() {
    forceGrid_->setColumnCount(kColumns);
    for (int c = 0; c < kColumns; ++c) forceGrid_->setColumnWidth(c, kColumnWidth);
    reactionsTitle_->setText(QStringLiteral(" Реакции опор"));
    reactionsTitle_->adjustSize();
    forceGrid_->setGeometry(20, 10, 370, kOuterHeight - 40);
    const QString headers[kColumns] = {QStringLiteral(" i "), QStringLiteral("Ниж.пояс"),
                                       QStringLiteral("Стойки"), QStringLiteral("Верх.пояс"),
                                       QStringLiteral("Раскосы")};
    for (int c = 0; c < kColumns; ++c) SetCell(0, c, headers[c]);
    deltaTitle_->setText(QStringLiteral("EF Delt ="));
    deltaTitle_->adjustSize();
}

void ResultsWindow::SetCell(int row, int col, const QString& text) {
    QTableWidgetItem* item = forceGrid_->item(row, col);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(row == 0 || col == 0 ? Qt::ItemIsEnabled
                                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        forceGrid_->setItem(row, col, item);
    }
    item->setText(text);
}

void ResultsWindow::FillFromModel() {
    const TrussData& t = model_;
    const int n = t.N;
    deltaBox_->setText(ResultText(t.Delta));
    forceGrid_->setRowCount(n + 2);
    for (int r = 0; r < forceGrid_->rowCount(); ++r) forceGrid_->setRowHeight(r, kRowHeight);
    // Rows past the new count are gone with their items, so an earlier,
    // larger truss leaves nothing behind; the rows kept are emptied here.
    for (int r = 1; r <= kMaxDataRows && r < forceGrid_->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c) SetCell(r, c, QString());
    const auto force = [&t](int k) { return ResultText(t.Solution[k][1]); };
    const Unknowns u(n);
    for (int i = 1; i <= n; ++i) {
        SetCell(i, 0, QString::number(i));
        SetCell(i, 1, force(u.LowerChord(i)));
        SetCell(i, 2, force(u.Post(i)));
        SetCell(i, 3, force(u.UpperChord(i)));
        SetCell(i, 4, force(u.Diagonal(i)));
    }
    SetCell(n + 1, 2, force(u.Post(n + 1)));  // the last post stands alone
    // The reactions are the last three unknowns of the system the solve
    // formed, which EqCount counts (Xa, Ya, Yb of the numbering when it is
    // 4(N+1)); a model whose EqCount lies past the tables is a range error.
    const int eq = t.EqCount;
    reactionsLine_->setText(QStringLiteral("Xa=") + force(eq - 2) + QStringLiteral(", Ya=") + force(eq - 1) +
                    QStringLiteral(", Yb=") + force(eq));
    reactionsLine_->adjustSize();
}

void ResultsWindow::ShowResults() {
    FillFromModel();
    filled_for_show_ = true;
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    filled_for_show_ = false;
    raise();
    activateWindow();
}

void ResultsWindow::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (live_stale_) SolveLive();
    // A restore from the task bar is not a new showing.
    if (event->spontaneous() || filled_for_show_) return;
    // No error may leave an event handler; show it as the program does.
    RunGuarded([this] { FillFromModel(); });
}

}  // namespace gorva
