#include <string>

#include "app/Encoding.h"
#include "app/Form1.h"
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

namespace {

// What the user is told when the bytes on disk are not simply the new ones.
const char* FailureMessage(WriteResult result) {
    switch (result) {
        case WriteResult::CannotOpen:
            return "FILESがMAXかディスクの空きがありません";
        case WriteResult::NameTaken:
            return "同じ名前のファイルがあるため保存できません";
        case WriteResult::NotDurable:
            return "保存しましたが、ディスクへの書き込みを確認できませんでした";
        case WriteResult::Damaged:
            return "保存に失敗しました。ファイルが壊れている可能性があります";
        case WriteResult::Failed:
        case WriteResult::Done:
            break;
    }
    return "保存に失敗しました。ファイルは変更されていません";
}

}  // namespace

void TForm1::Save1Click() {
    const bool newFile = FileName.empty();
    const std::string captionBefore = Caption;
    if (newFile) {
        if (DataGuardRefuses()) return;
        // The weekday is Japanese; the file system wants it in UTF-8.
        FileName = ExeDir + "newcsvfile" + AnsiToUtf8(FormatTimeStamp(platform().LocalTime())) + ".csv";
        Caption = "Open-" + FileName;
    } else if (!platform().AskYesNo(Ansi("本当に上書き保存してよろしいですか？"), Ansi("上書き確認"))) {
        return;
    }
    // A name somebody else holds never becomes the current file, so that no
    // later overwrite can reach what it names.
    const auto giveUp = [&](WriteResult result) {
        if (newFile && result == WriteResult::NameTaken) {
            FileName.clear();
            Caption = captionBefore;
        }
        ShowMessage(Ansi(FailureMessage(result)));
    };

    SafeFileWriter file;
    const WriteResult opened =
        file.Open(FileName, newFile ? SafeFileWriter::Target::New : SafeFileWriter::Target::Existing);
    if (opened != WriteResult::Done) {
        giveUp(opened);
        return;
    }
    const bool utf8 = CheckBox2.Checked;
    if (!utf8 && !CheckBox3.Checked) ShowMessage(Ansi("sjisはBOMなし保存となります"));

    const WriteResult saved = file.Write(BuildCsvBytes(StringGrid1, DataCols, DataRows, utf8, !CheckBox3.Checked))
                                  ? file.Commit()
                                  : WriteResult::Failed;
    if (saved != WriteResult::Done) {
        giveUp(saved);
        return;
    }
    ShowMessage(Ansi("保存完了"));
}
