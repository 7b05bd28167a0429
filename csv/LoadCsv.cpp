#include <algorithm>
#include <string>

#include "app/Encoding.h"
#include "app/Form1.h"
#include "csv/ColumnWidth.h"
#include "csv/CsvReader.h"

namespace {

const std::string& FieldAt(const CsvTable& table, size_t row, size_t col) {
    static const std::string empty;
    if (row >= table.rows.size() || col >= table.rows[row].size()) return empty;
    return table.rows[row][col];
}

}  // namespace

int TForm1::LoadCsv(const PathString& path, int utf8) {
    // The whole file is read before anything changes, so a refused file
    // leaves the grid and the state as they were.
    CsvTable table;
    switch (ReadCsvFile(path, StringGrid1.RowCount(), StringGrid1.ColCount(), table)) {
        case CsvReadStatus::Read:
            break;
        case CsvReadStatus::Missing:
            // Quietly: an overwrite save can create the file at this path.
            return LoadCsvMissing;
        case CsvReadStatus::Unreadable:
            ShowMessage(Ansi("ファイルを読み込めません"));
            return LoadCsvRefused;
        case CsvReadStatus::TooLarge:
            ShowMessage(Ansi("ファイルが大きすぎるため読み込めません"));
            return LoadCsvRefused;
    }

    ColClipValid = 0;
    RowClipValid = 0;
    ResetClipBuffers();
    MoveTarget(0, StringGrid1.FixedRows());
    StringGrid1.SetFocus();

    BomFlag = table.bom ? 1 : 0;
    if (!table.rows.empty()) {
        // The BOMなし box follows the file, so that a save keeps its mark or
        // its lack of one.
        if (table.bom && CheckBox3.Checked) {
            ShowMessage(Ansi("BOMありファイルです"));
            CheckBox3.Checked = false;
        } else if (!table.bom && !CheckBox3.Checked) {
            ShowMessage(Ansi("BOMなしファイルです"));
            CheckBox3.Checked = true;
        }
    }

    DataCols = 0;
    for (const auto& row : table.rows) DataCols = std::max(DataCols, static_cast<int>(row.size()));
    DataRows = static_cast<int>(table.rows.size());
    if (DataCols >= GridCols) ShowMessage(Ansi("読込ファイル列数が上限です。以降のデータはカットされています"));
    if (DataRows >= GridRows) ShowMessage(Ansi("読込ファイル行数が上限です。以降のデータはカットされています"));

    bool anyReplaced = false;
    for (int j = 0; j < StringGrid1.RowCount(); ++j) {
        for (int k = 0; k < StringGrid1.ColCount(); ++k) {
            const std::string& field = FieldAt(table, j, k);
            if (utf8 == 1) {
                bool replaced = false;
                StringGrid1.SetCell(k, j, Utf8ToAnsi(field, &replaced));
                anyReplaced = anyReplaced || replaced;
            } else {
                StringGrid1.SetCell(k, j, field);
            }
        }
    }
    // Widths are measured on the file's own bytes of rows 0 and 1.
    for (int k = 0; k < StringGrid1.ColCount(); ++k)
        StringGrid1.SetColWidth(
            k, std::max(FittedColumnWidth(FieldAt(table, 0, k)), FittedColumnWidth(FieldAt(table, 1, k))));

    // Said once, so that nobody saves over the file unaware of the loss.
    if (anyReplaced) ShowMessage(Ansi("変換できない文字を?に置き換えました"));
    return LoadCsvRead;
}

void TForm1::LoadAsCurrentFile(const PathString& path) {
    const PathString fileBefore = FileName;
    const std::string captionBefore = Caption;
    // The caption names the file while the load's messages are up.
    FileName = path;
    Caption = "Open-" + FileName;
    // A file that is there but was not loaded must not stay current: an
    // overwrite would replace it with whatever the grid still holds.
    if (LoadCsv(FileName, CheckBox2.Checked ? 1 : 0) == LoadCsvRefused) {
        FileName = fileBefore;
        Caption = captionBefore;
    }
}
