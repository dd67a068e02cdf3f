/*
 * Copies a grid to the clipboard as tab-separated text. AddTableCopy attaches two actions and a
 * key filter to the grid. All three call one lambda, which reads the titles anew on every copy,
 * builds the text with TableText and puts it on the clipboard. TableText uses the bounding
 * rectangle of the selected cells at or below first_row, or else every row from first_row. It
 * writes one title line, then one line per row, each line ending in '\n'.
 */
#include "ui/table_copy.h"

#include <algorithm>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QTableWidget>

#include "ui/object_names.h"

namespace gorva {

using namespace names;

namespace {

// Ctrl+C on the grid itself: a view copies only its current cell, and the
// action's shortcut reaches the grid only while its window is active.
class CopyKey : public QObject {
public:
    CopyKey(QObject* parent, std::function<void()> copy) : QObject(parent), copy_(std::move(copy)) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
            copy_();
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> copy_;
};

}  // namespace

QString TableText(const QTableWidget& grid, const QStringList& titles, int first_row, bool selection) {
    // These bounds cover the whole table; on an empty grid bottom is -1, so only the title line is
    // written.
    int top = first_row, bottom = grid.rowCount() - 1, left = 0, right = grid.columnCount() - 1;
    QModelIndexList chosen;
    if (selection) {
        // Selected cells above first_row are dropped, so a selection made only in title rows falls
        // back to the whole table.
        for (const QModelIndex& i : grid.selectionModel()->selectedIndexes())
            if (i.row() >= first_row) chosen << i;
    }
    // For selected cells (2,1) and (4,3), the rectangle is rows 2..4 and columns 1..3.
    if (!chosen.isEmpty()) {
        top = bottom = chosen.first().row();
        left = right = chosen.first().column();
        for (const QModelIndex& i : chosen) {
            top = std::min(top, i.row());
            bottom = std::max(bottom, i.row());
            left = std::min(left, i.column());
            right = std::max(right, i.column());
        }
    }
    auto cell = [&](int r, int c) {
        // Inside the rectangle, unselected cells come out empty; in the example above, cell (3,2)
        // gives an empty field.
        if (!chosen.isEmpty() && !grid.selectionModel()->isSelected(grid.model()->index(r, c))) return QString();
        const QTableWidgetItem* item = grid.item(r, c);
        return item ? item->text() : QString();
    };
    QString text;
    QStringList line;
    // A column beyond the titles list gets an empty title, because QStringList::value returns an
    // empty string for an index out of range.
    for (int c = left; c <= right; ++c) line << titles.value(c).trimmed();
    text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    for (int r = top; r <= bottom; ++r) {
        line.clear();
        for (int c = left; c <= right; ++c) line << cell(r, c);
        text += line.join(QLatin1Char('\t')) + QLatin1Char('\n');
    }
    return text;
}

void AddTableCopy(QTableWidget* grid, ColumnTitles titles, int first_row) {
    // The actions and the filter are children of the grid, so Qt deletes them with it.
    auto copy = [grid, titles, first_row](bool selection) {
        QGuiApplication::clipboard()->setText(TableText(*grid, titles(), first_row, selection));
    };
    auto* selected = new QAction(QStringLiteral("Копировать"), grid);
    selected->setObjectName(kCopyAction);
    selected->setShortcut(QKeySequence::Copy);
    // The shortcut fires only while the grid or one of its children has focus.
    selected->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(selected, &QAction::triggered, grid, [copy] { copy(true); });
    auto* all = new QAction(QStringLiteral("Копировать всю таблицу"), grid);
    all->setObjectName(kCopyAllAction);
    QObject::connect(all, &QAction::triggered, grid, [copy] { copy(false); });
    grid->installEventFilter(new CopyKey(grid, [copy] { copy(true); }));
    grid->addAction(selected);
    grid->addAction(all);
    // The context menu lists the grid's actions, which are the two copy actions.
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace gorva
