/*
 * Shifts rows column by column, taking each cell out before setting it one row away.
 */
#include "edit/RowMoves.h"

// Works upwards so no text is overwritten before it moves: with rows 3 and row 1, 2 goes to 3,
// then 1 to 2.
void InsertRow(TStringGrid& grid, int cols, int rows, int row) {
    for (int c = 0; c < cols; ++c) {
        for (int r = rows; r > row; --r) grid.SetCell(c, r, grid.TakeCell(c, r - 1));
        grid.SetCell(c, row, "");
    }
}

void CutRow(TStringGrid& grid, int cols, int rows, int row, std::span<CellText> clip) {
    for (int c = 0; c < cols; ++c) {
        clip[c] = grid.TakeCell(c, row);
        for (int r = row + 1; r < rows; ++r) grid.SetCell(c, r - 1, grid.TakeCell(c, r));
    }
}

void CopyRow(const TStringGrid& grid, int cols, int row, std::span<CellText> clip) {
    for (int c = 0; c < cols; ++c) clip[c] = grid.CellAt(c, row);
}

// `clip` is only read, so it can be pasted again.
void PasteRow(TStringGrid& grid, int cols, int row, std::span<const CellText> clip) {
    for (int c = 0; c < cols; ++c) grid.SetCell(c, row, clip[c]);
}
