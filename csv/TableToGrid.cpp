#include "csv/TableToGrid.h"

#include <algorithm>
#include <string>

#include "base/ColumnWidth.h"
#include "base/Encoding.h"

namespace {

const std::string& FieldAt(const CsvTable& table, size_t row, size_t col) {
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

bool FillGridFromTable(TStringGrid& grid, const CsvTable& table, bool utf8) {
    bool anyReplaced = false;
    for (int j = 0; j < grid.RowCount(); ++j) {
        for (int k = 0; k < grid.ColCount(); ++k) {
            const std::string& field = FieldAt(table, j, k);
            if (utf8) {
                bool replaced = false;
                grid.SetCell(k, j, Utf8ToAnsi(field, &replaced));
                anyReplaced = anyReplaced || replaced;
            } else {
                grid.SetCell(k, j, field);
            }
        }
    }
    return anyReplaced;
}

void FitWidthsToTheFirstRows(TStringGrid& grid, const CsvTable& table) {
    for (int k = 0; k < grid.ColCount(); ++k)
        grid.SetColWidth(k, std::max(FittedColumnWidth(FieldAt(table, 0, k)), FittedColumnWidth(FieldAt(table, 1, k))));
}
