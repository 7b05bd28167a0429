#pragma once

#include <span>

#include "base/StringGrid.h"
#include "base/Texts.h"

// Whole-row moves across the grid's first `cols` columns (the used ones),
// on the used rows 0 .. rows - 1. Texts are moved, not copied, so a grid of
// long cells shifts as fast as a grid of short ones. `clip` holds one text
// per column and has room for `cols` of them.

// Moves the rows from `row` to the last used one down by one and empties
// `row`; the row below the used ones receives the last.
void InsertRow(TStringGrid& grid, int cols, int rows, int row);
// Moves `row` into `clip` and the rows below it up by one; the last used
// row is left empty.
void CutRow(TStringGrid& grid, int cols, int rows, int row, std::span<CellText> clip);
// Copies `row` into `clip`; a row below the used ones copies as empty texts.
void CopyRow(const TStringGrid& grid, int cols, int row, std::span<CellText> clip);
// Writes `clip` over `row`.
void PasteRow(TStringGrid& grid, int cols, int row, std::span<const CellText> clip);
