#include <string>

#include "app/Form1.h"
#include "csv/Encoding.h"
#include "csv/SafeFileWriter.h"
#include "csv/TimeStamp.h"

namespace {

// The used extent as CSV lines, each ended by CR LF: in UTF-8 (with the
// byte-order mark in front of the first line when asked) or in the grid's
// own ANSI bytes. Cells are written as they stand, without quoting.
std::string BuildCsvBytes(const TStringGrid& grid, int cols, int rows, bool utf8, bool bom) {
    std::string out;
    for (int r = 0; r < rows; ++r) {
        if (r == 0 && utf8 && bom) out += "\xEF\xBB\xBF";
        for (int c = 0; c < cols; ++c) {
            if (c > 0) out += ',';
            // Cell by cell, so that no text in a cell can end its row early.
            out += utf8 ? AnsiToUtf8(grid.Cell(c, r)) : grid.Cell(c, r);
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace

void TForm1::newsave1Click() {
    FileName.clear();
    Save1Click();
}

void TForm1::Save1Click() {
    if (FileName.empty()) {
        if (DataGuardRefuses()) return;
        // The weekday is Japanese; the file system wants it in UTF-8.
        FileName = ExeDir + "newcsvfile" + AnsiToUtf8(FormatTimeStamp(platform().LocalTime())) + ".csv";
        Caption = "Open-" + FileName;
    } else if (!platform().AskYesNo(Ansi("本当に上書き保存してよろしいですか？"), Ansi("上書き確認"))) {
        return;
    }

    SafeFileWriter file;
    if (!file.Open(FileName)) {
        ShowMessage(Ansi("FILESがMAXかディスクの空きがありません"));
        return;
    }
    const bool utf8 = CheckBox2.Checked;
    if (!utf8 && !CheckBox3.Checked) ShowMessage(Ansi("sjisはBOMなし保存となります"));

    if (!file.Write(BuildCsvBytes(StringGrid1, DataCols, DataRows, utf8, !CheckBox3.Checked)) || !file.Commit()) {
        ShowMessage(Ansi("保存に失敗しました。ファイルは変更されていません"));
        return;
    }
    ShowMessage(Ansi("保存完了"));
}
