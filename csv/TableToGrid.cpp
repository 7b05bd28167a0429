#include "csv/TableToGrid.h"

#include <algorithm>
#include <string>
#include <utility>

#include "base/CellText.h"
#include "base/ColumnWidth.h"
#include "base/Encoding.h"

namespace {

const std::string& FieldAt(const CsvTable& table, size_t row, size_t col) {
    // Static because a reference is returned: the empty text given for an absent field must
    // outlive the call.
    static const std::string empty;
    if (row >= table.rows.size() || col >= table.rows[row].size()) return empty;
    return table.rows[row][col];
}

}  // namespace

int TableCols(const CsvTable& table) {
    int cols = 0;
    for (const auto& row : table.rows) cols = std::max(cols, static_cast<int>(row.size()));
    return cols;
}

int TableRows(const CsvTable& table) { return static_cast<int>(table.rows.size()); }

WorkResult<TableCells> CellsFromTable(const CsvTable& table, int cols, int rows, FileEncoding encoding,
                                      Progress* progress) {
    const bool utf8 = IsUtf8(encoding);
    long long total = 0;
    for (const auto& row : table.rows)
        for (const std::string& field : row) total += static_cast<long long>(field.size());
    TableCells made{cols, rows, {}};
    made.cells.reserve(static_cast<size_t>(cols) * static_cast<size_t>(rows));
    // A field of megabytes is converted a megabyte at a time, each piece
    // ending after a whole character.
    long long done = 0;
    PieceSteps steps(progress, total, 0);
    for (int j = 0; j < rows; ++j) {
        for (int k = 0; k < cols; ++k) {
            const std::string& field = FieldAt(table, j, k);
            CellText& cell = made.cells.emplace_back();
            if (!utf8) {
                if (!steps.At(done)) return WorkResult<TableCells>::Stopped();
                cell.ansi = field;
                done += static_cast<long long>(field.size());
                continue;
            }
            cell.ansi.reserve(field.size() + 8);
            bool exact = true;
            const WorkResult<> converted = EachPiece(field.size(), steps, done, [&](size_t from, size_t to) {
                bool replaced = false;
                const size_t next = AppendUtf8ToAnsi(field, from, to, cell.ansi, &replaced);
                exact = exact && ComesBackExactly(std::string_view(field).substr(from, next - from), replaced);
                return next;
            });
            if (!converted.IsDone()) return WorkResult<TableCells>::Stopped();
            done += static_cast<long long>(field.size());
            // The file's own bytes, so that a UTF-8 save gives them back.
            if (!exact) cell.own = field;
        }
    }
    return WorkResult<TableCells>::Done(std::move(made));
}

void FillGridFromCells(TStringGrid& grid, TableCells cells) {
    // The index uses the block's own width, not the grid's: with 3 columns, row 2 and column 1
    // give 2 * 3 + 1 = 7. Grid cells outside the block are overwritten with empty texts.
    for (int j = 0; j < grid.RowCount(); ++j)
        for (int k = 0; k < grid.ColCount(); ++k)
            grid.SetCell(k, j,
                         j < cells.rows && k < cells.cols
                             ? std::move(cells.cells[static_cast<size_t>(j) * static_cast<size_t>(cells.cols) + k])
                             : AnsiString());
}

void FitWidthsToTheFirstRows(TStringGrid& grid, const CsvTable& table) {
    // With a single line in the table, row 1 reads as empty and row 0 is measured against that.
    for (int k = 0; k < grid.ColCount(); ++k)
        grid.SetColWidth(k, std::max(FittedColumnWidth(FieldAt(table, 0, k)), FittedColumnWidth(FieldAt(table, 1, k))));
}
