#include "ui/results_window.h"

#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QScreen>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>

#include "rtl/numtext.h"
#include "ui/error_report.h"
#include "ui/table_copy.h"

namespace gorva {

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

TForm2::TForm2(TrussData& model, QWidget* parent) : QWidget(parent, Qt::Tool), model_(model) {
    setWindowTitle(QStringLiteral("Результаты счета"));
    setFixedSize(kClientWidth, kClientHeight);
    setFont(SansSerif(10));

    otv = new QTableWidget(this);
    otv->setObjectName("otv");
    otv->setHorizontalHeader(new FixedRowHeader(otv));
    otv->horizontalHeader()->setSectionsClickable(false);
    otv->horizontalHeader()->setFixedHeight(kRowHeight);
    otv->verticalHeader()->hide();
    otv->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    otv->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    otv->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    otv->horizontalHeader()->setMinimumSectionSize(1);
    otv->verticalHeader()->setMinimumSectionSize(1);
    otv->verticalHeader()->setDefaultSectionSize(kRowHeight);
    otv->setShowGrid(false);  // the delegate draws the two-pixel lines
    otv->setItemDelegate(new GridCellDelegate(otv));
    otv->setEditTriggers(QAbstractItemView::NoEditTriggers);
    otv->setSelectionMode(QAbstractItemView::ExtendedSelection);  // a range, to copy
    otv->setSelectionBehavior(QAbstractItemView::SelectItems);
    otv->setWordWrap(false);
    otv->setRowCount(2);
    otv->setRowHidden(0, true);  // shown by the fixed header row
    AddTableCopy(
        otv,
        [this] {
            QStringList titles;
            for (int c = 0; c < otv->columnCount(); ++c) titles << (otv->item(0, c) ? otv->item(0, c)->text() : QString());
            return titles;
        },
        1);

    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setFont(SansSerif(13));
    QPalette navy = Label2->palette();
    navy.setColor(QPalette::WindowText, QColor(0, 0, 0x80));
    Label2->setPalette(navy);

    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label3 = new QLabel(this);
    Label3->setObjectName("Label3");

    Edit1 = new QLineEdit(this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(502, 371, 98, 21);

    FormCreate();
    Label2->move(475, 143);
    Label1->move(435, 177);
    Label3->move(444, 377);

    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        move(area.center() - QPoint(kClientWidth / 2, kClientHeight / 2));
    }
}

QString TForm2::ResultText(long double x) {
    // Formatted with a full stop, which stands for whatever the region uses
    // (it may be more than one byte).
    QString text = QString::fromStdString(FormatResult(x, '.', kDecimals));
    return text.replace(QLatin1Char('.'), QLocale().decimalPoint());
}

void TForm2::FormCreate() {
    otv->setColumnCount(kColumns);
    for (int c = 0; c < kColumns; ++c) otv->setColumnWidth(c, kColumnWidth);
    Label2->setText(QStringLiteral(" Реакции опор"));
    Label2->adjustSize();
    otv->setGeometry(20, 10, 370, kOuterHeight - 40);
    const QString headers[kColumns] = {QStringLiteral(" i "), QStringLiteral("Ниж.пояс"),
                                       QStringLiteral("Стойки"), QStringLiteral("Верх.пояс"),
                                       QStringLiteral("Раскосы")};
    for (int c = 0; c < kColumns; ++c) SetCell(0, c, headers[c]);
    Label3->setText(QStringLiteral("EF Delt ="));
    Label3->adjustSize();
}

void TForm2::SetCell(int row, int col, const QString& text) {
    QTableWidgetItem* item = otv->item(row, col);
    if (item == nullptr) {
        item = new QTableWidgetItem;
        item->setFlags(row == 0 || col == 0 ? Qt::ItemIsEnabled
                                            : Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        otv->setItem(row, col, item);
    }
    item->setText(text);
}

void TForm2::FormShow() {
    const TrussData& t = model_;
    const int n = t.N;
    Edit1->setText(ResultText(t.Delta));
    otv->setRowCount(n + 2);
    for (int r = 0; r < otv->rowCount(); ++r) otv->setRowHeight(r, kRowHeight);
    // Rows past the new count are gone with their items, so an earlier,
    // larger truss leaves nothing behind; the rows kept are emptied here.
    for (int r = 1; r <= kMaxDataRows && r < otv->rowCount(); ++r)
        for (int c = 0; c < kColumns; ++c) SetCell(r, c, QString());
    const auto force = [&t](int k) { return ResultText(t.Solution[k][1]); };
    for (int i = 1; i <= n; ++i) {
        SetCell(i, 0, QString::number(i));
        SetCell(i, 1, force(i));                  // lower chord of panel i
        SetCell(i, 2, force(n + i));              // post i
        SetCell(i, 3, force(2 * n + 1 + i));      // upper chord of panel i
        SetCell(i, 4, force(3 * n + 1 + i));      // diagonal of panel i
    }
    SetCell(n + 1, 2, force(2 * n + 1));          // the last post stands alone
    const int eq = t.EqCount;
    Label1->setText(QStringLiteral("Xa=") + force(eq - 2) + QStringLiteral(", Ya=") + force(eq - 1) +
                    QStringLiteral(", Yb=") + force(eq));
    Label1->adjustSize();
}

void TForm2::ShowResults() {
    FormShow();
    filled_for_show_ = true;
    if (isMinimized()) setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    filled_for_show_ = false;
    raise();
    activateWindow();
}

void TForm2::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // A restore from the task bar is not a new showing.
    if (event->spontaneous() || filled_for_show_) return;
    // No error may leave an event handler; show it as the program does.
    RunGuarded([this] { FormShow(); });
}

}  // namespace gorva
