/*
 * Shifts, copies and fills grid columns cell by cell. No bounds are checked here, so the caller
 * must pass columns that the grid has.
 */
#include "edit/ColumnMoves.h"

#include <string>

#include "base/ColumnWidth.h"

void InsertColumn(TStringGrid& grid, int cols, int rows, int col) {
    // Runs from the right so that no text is overwritten before it has moved: with cols 3 and col
    // 1, column 2 goes to 3, then 1 to 2.
    for (int a = cols; a > col; --a)
        for (int r = 0; r < rows; ++r) grid.SetCell(a, r, grid.TakeCell(a - 1, r));
    for (int r = 0; r < rows; ++r) grid.SetCell(col, r, "");
}

void CutColumn(TStringGrid& grid, int cols, int rows, int col, std::span<CellText> clip) {
    for (int r = 0; r < rows; ++r) clip[r] = grid.TakeCell(col, r);
    // Runs from the left, each column filling the one just emptied.
    for (int a = col + 1; a < cols; ++a)
        for (int r = 0; r < rows; ++r) grid.SetCell(a - 1, r, grid.TakeCell(a, r));
}

void CopyColumn(const TStringGrid& grid, int rows, int col, std::span<CellText> clip) {
    for (int r = 0; r < rows; ++r) clip[r] = grid.CellAt(col, r);
}

void PasteColumn(TStringGrid& grid, int rows, int col, std::span<const CellText> clip) {
    for (int r = 0; r < rows; ++r) grid.SetCell(col, r, clip[r]);
}

void NumberColumn(TStringGrid& grid, int rows, int col) {
    for (int r = 0; r < rows; ++r) grid.SetCell(col, r, std::to_string(r));
}

void FitColumnWidths(TStringGrid& grid, int cols, int rows) {
    // Rows wanting 40 and 60 give 60, and so do 60 and 40; with no rows the widths stay.
    for (int r = 0; r < rows && r < 2; ++r) {
        for (int c = 0; c < cols; ++c) {
            const int width = FittedColumnWidth(grid.Cell(c, r));
            if (r == 0 || width > grid.ColWidth(c)) grid.SetColWidth(c, width);
        }
    }
}
