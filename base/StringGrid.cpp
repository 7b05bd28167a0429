/*
 * Holds the cells in one column-major vector, with the widths, the current cell and the fixed-row
 * count beside it. Cell access is checked against the bounds first, so an outside index finds an
 * empty text or changes nothing. Changes to texts, widths, sizes or fixed rows advance the
 * revision, while moving the current cell does not.
 */
#include "base/StringGrid.h"

#include <algorithm>
#include <utility>

namespace {
// Lets CellAt return a reference even for a cell outside the grid.
const CellText kEmpty;
}

TStringGrid::TStringGrid(int cols, int rows)
    : colCount_(cols), rowCount_(rows), cells_(static_cast<size_t>(cols) * rows), colWidths_(cols, DefaultColWidth) {}

void TStringGrid::SetColCount(int cols) {
    if (cols < 1 || cols == colCount_) return;
    std::vector<CellText> cells(static_cast<size_t>(cols) * rowCount_);
    // The row count is the stride, so a kept cell has the same index in both vectors.
    for (int c = 0; c < std::min(cols, colCount_); ++c)
        for (int r = 0; r < rowCount_; ++r)
            cells[static_cast<size_t>(c) * rowCount_ + r] = std::move(cells_[static_cast<size_t>(c) * rowCount_ + r]);
    cells_ = std::move(cells);
    colWidths_.resize(cols, DefaultColWidth);
    colCount_ = cols;
    col_ = std::min(col_, cols - 1);
    ++revision_;
}

void TStringGrid::SetRowCount(int rows) {
    if (rows < 1 || rows == rowCount_) return;
    std::vector<CellText> cells(static_cast<size_t>(colCount_) * rows);
    // Here the stride changes: cell (1, 0) moves from index 30 to 40 when 30 rows become 40.
    for (int c = 0; c < colCount_; ++c)
        for (int r = 0; r < std::min(rows, rowCount_); ++r)
            cells[static_cast<size_t>(c) * rows + r] = std::move(cells_[static_cast<size_t>(c) * rowCount_ + r]);
    cells_ = std::move(cells);
    rowCount_ = rows;
    // Keeps at least one row below the fixed ones; a grid cut to one row loses its header row.
    fixedRows_ = std::min(fixedRows_, rows - 1);
    row_ = std::min(row_, rows - 1);
    ++revision_;
}

void TStringGrid::SetFixedRows(int rows) {
    // The current cell goes to row `rows`, which therefore has to exist.
    if (rows < 0 || rows >= rowCount_) return;
    fixedRows_ = rows;
    col_ = 0;
    row_ = rows;
    ++revision_;
}

bool TStringGrid::Inside(int col, int row) const { return col >= 0 && col < colCount_ && row >= 0 && row < rowCount_; }

const CellText& TStringGrid::CellAt(int col, int row) const {
    if (!Inside(col, row)) return kEmpty;
    return cells_[static_cast<size_t>(col) * rowCount_ + row];
}

const AnsiString& TStringGrid::Cell(int col, int row) const { return CellAt(col, row).ansi; }

const std::string& TStringGrid::OwnText(int col, int row) const { return CellAt(col, row).own; }

void TStringGrid::SetCell(int col, int row, CellText text) {
    if (!Inside(col, row)) return;
    CellText& cell = cells_[static_cast<size_t>(col) * rowCount_ + row];
    // Writing the same text leaves the revision alone, so it calls for no redraw.
    if (cell == text) return;
    // Assigning a short text keeps the old buffer, however large it was.
    cell = std::move(text);
    // A 100-byte text may keep a capacity of up to 264 bytes; the slack spares small edits a
    // reallocation.
    for (std::string* part : {&cell.ansi, &cell.own})
        if (part->capacity() > 2 * part->size() + 64) part->shrink_to_fit();
    ++revision_;
}

CellText TStringGrid::TakeCell(int col, int row) {
    if (!Inside(col, row)) return {};
    CellText& cell = cells_[static_cast<size_t>(col) * rowCount_ + row];
    CellText text;
    std::swap(text, cell);
    // Taking an already empty cell changes nothing that is drawn, so it is not counted.
    if (!text.empty()) ++revision_;
    return text;
}

int TStringGrid::ColWidth(int col) const {
    if (col < 0 || col >= colCount_) return DefaultColWidth;
    return colWidths_[col];
}

void TStringGrid::SetColWidth(int col, int width) {
    if (col < 0 || col >= colCount_ || colWidths_[col] == width) return;
    colWidths_[col] = width;
    ++revision_;
}

void TStringGrid::SetCol(int col) {
    if (col >= 0 && col < colCount_) col_ = col;
}

void TStringGrid::SetRow(int row) {
    // The lower bound keeps the current cell out of the fixed rows.
    if (row >= fixedRows_ && row < rowCount_) row_ = row;
}

bool TStringGrid::TakeFocusRequest() {
    // Reading clears the request, so one SetFocus is answered once.
    bool requested = focusRequested_;
    focusRequested_ = false;
    return requested;
}
