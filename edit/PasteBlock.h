#pragma once

#include <string_view>

#include "base/Platform.h"
#include "base/StringGrid.h"
#include "base/WorkResult.h"

// How far a pasted block reached: the column after the last line's last
// field, and the row after the last line written. Counted from cell (0, 0)
// and never beyond the grid.
struct PastedReach {
    int cols = 0;
    int rows = 0;
};

// Writes a block of text into the grid from cell (col, row): lines end in
// CR LF, fields in tabs. Lines are taken one at a time and only as far as
// the grid reaches, so a huge text is never cut up whole. An empty text
// empties the cell at (col, row) and reaches its column but no row.
//
// Only the last line taken measures the reach in columns: the paste
// measures the width where it stops, so an earlier, wider line can leave
// text outside the used extent, which a save does not write.
//
// The cells' texts are copied out before any cell is written, a step of
// `progress` each megabyte, so that a long copy neither holds the window up
// nor, stopped, leaves part of the block behind: then nothing is written.
//
// A text with a text of its own (in UTF-8, with the same lines and fields)
// gives each cell its own field where the code page cannot hold it exactly.
WorkResult<PastedReach> PasteBlock(TStringGrid& grid, int col, int row, const CellText& text,
                                   Progress* progress = nullptr);
