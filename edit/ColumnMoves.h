#pragma once

#include <span>

#include "base/StringGrid.h"
#include "base/Texts.h"

// Whole-column moves down the grid's first `rows` rows (the used ones), on
// the used columns 0 .. cols - 1, row 0 included. Texts are moved, not
// copied. `clip` holds one text per row and has room for `rows` of them.

// Moves the columns from `col` to the last used one right by one and
// empties `col`; the column right of the used ones receives the last.
void InsertColumn(TStringGrid& grid, int cols, int rows, int col);
// Moves `col` into `clip` and the columns right of it left by one; the last
// used column is left empty.
void CutColumn(TStringGrid& grid, int cols, int rows, int col, std::span<CellText> clip);
// Copies `col` into `clip`; a column right of the used ones copies as
// empty texts.
void CopyColumn(const TStringGrid& grid, int rows, int col, std::span<CellText> clip);
// Writes `clip` over `col`.
void PasteColumn(TStringGrid& grid, int rows, int col, std::span<const CellText> clip);
// Numbers `col` down the used rows: "0", "1", ...
void NumberColumn(TStringGrid& grid, int rows, int col);

// The load's width rule fitted again to rows 0 and 1 of the used columns.
// Row 0 sets a column's width, not only raises it, so a column the user
// widened is narrowed back; row 1 may only widen it.
void FitColumnWidths(TStringGrid& grid, int cols, int rows);
