// Copying a table of a window for a spreadsheet: tab-separated text, one
// line per row, the column titles first, the cells as the window shows them
// (numbers with the user's decimal separator), so that it pastes as columns.
#pragma once

#include <functional>

#include <QString>
#include <QStringList>

class QTableWidget;

namespace gorva {

// The column titles of a grid; a function, as some grids keep them in a row.
using ColumnTitles = std::function<QStringList()>;

// The text of rows `first_row`.. of the grid under `titles`: of the selected
// cells only (the rows and columns they span, cells not selected left empty)
// when `selection` is true and something is selected, else of the whole
// table.
QString TableText(const QTableWidget& grid, const QStringList& titles, int first_row, bool selection);

// Ctrl+C and the context menu's «Копировать» copy the selection, or the whole
// table when nothing is selected; «Копировать всю таблицу» copies it all.
void AddTableCopy(QTableWidget* grid, ColumnTitles titles, int first_row);

}  // namespace gorva
