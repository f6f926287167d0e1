// Keeps a string grid's fixed row and column in view: they are shown as the
// grid's own headers, which stay put while the cells scroll under them.
#pragma once

#include <QString>

class QTableWidget;

// Shows the grid's headers in place of row 0 and column 0, at their sizes,
// and hides that row and column among the cells (they keep their texts).
void KeepFixedCellsInView(QTableWidget& grid);

// Writes a cell of row 0 or column 0 together with the header text that
// stands for it; the cell of row 0 and column 0 is the headers' corner.
void SetFixedCell(QTableWidget& grid, int column, int row, const QString& text);
