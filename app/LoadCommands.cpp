#include "app/Form1.h"
#include "csv/CsvReader.h"
#include "csv/TableToGrid.h"

namespace {

// Reads the whole file into `table`: LoadCsvRead, or what LoadCsv answers
// when nothing may change.
int ReadWhole(TForm1& form, const PathString& path, int utf8, CsvTable& table) {
    switch (ReadCsvFile(path, form.StringGrid1.RowCount(), form.StringGrid1.ColCount(), utf8 == 1, table)) {
        case CsvReadStatus::Read:
            break;
        case CsvReadStatus::Missing:
            // Quietly: an overwrite save can create the file at this path.
            return LoadCsvMissing;
        case CsvReadStatus::Unreadable:
            form.platform().ShowMessage(Ansi("ファイルを読み込めません"));
            return LoadCsvRefused;
        case CsvReadStatus::TooLarge:
            form.platform().ShowMessage(Ansi("ファイルが大きすぎるため読み込めません"));
            return LoadCsvRefused;
    }
    return LoadCsvRead;
}

// A file that is not UTF-8 but is all Shift-JIS is read as Shift-JIS, and
// the box cleared: its text shows, and a save writes its bytes back instead
// of question marks. Answers the encoding to read the cells in.
int ChooseTheEncoding(TForm1& form, const CsvTable& table, int utf8) {
    if (utf8 != 1 || !table.ansiNotUtf8) return utf8;
    form.CheckBox2.Checked = false;
    form.platform().ShowMessage(Ansi("Shift-JISのファイルとして読み込みました"));
    return 0;
}

// The BOMなし box follows the file, so that a save keeps its mark or its
// lack of one.
void FollowTheFilesMark(TForm1& form, const CsvTable& table) {
    form.BomFlag = table.bom ? 1 : 0;
    if (table.rows.empty()) return;
    if (table.bom && form.CheckBox3.Checked) {
        form.platform().ShowMessage(Ansi("BOMありファイルです"));
        form.CheckBox3.Checked = false;
    } else if (!table.bom && !form.CheckBox3.Checked) {
        form.platform().ShowMessage(Ansi("BOMなしファイルです"));
        form.CheckBox3.Checked = true;
    }
}

// The used extent is the file's, and a file that fills the grid is said to
// have been cut.
void TakeTheExtent(TForm1& form, const CsvTable& table) {
    form.DataCols = TableCols(table);
    form.DataRows = TableRows(table);
    if (form.DataCols >= GridCols)
        form.platform().ShowMessage(Ansi("読込ファイル列数が上限です。以降のデータはカットされています"));
    if (form.DataRows >= GridRows)
        form.platform().ShowMessage(Ansi("読込ファイル行数が上限です。以降のデータはカットされています"));
}

}  // namespace

int TForm1::LoadCsv(const PathString& path, int utf8) {
    // The whole file is read before anything changes, so a refused file
    // leaves the grid and the state as they were.
    CsvTable table;
    if (const int status = ReadWhole(*this, path, utf8, table); status != LoadCsvRead) return status;

    ColClipValid = 0;
    RowClipValid = 0;
    ResetClipBuffers();
    MoveTarget(0, StringGrid1.FixedRows());
    StringGrid1.SetFocus();

    FileOnDisk = table.identity;
    const int encoding = ChooseTheEncoding(*this, table, utf8);
    FollowTheFilesMark(*this, table);
    TakeTheExtent(*this, table);
    const bool anyReplaced = FillGridFromTable(StringGrid1, table, encoding == 1);
    FitWidthsToTheFirstRows(StringGrid1, table);
    // Said once, so that nobody saves over the file unaware of the loss.
    if (anyReplaced) ShowMessage(Ansi("変換できない文字を?に置き換えました"));
    // An overwrite would lose what the grid does not hold; Save1Click asks.
    LoadedPartly = anyReplaced || !table.whole;
    return LoadCsvRead;
}

void TForm1::LoadAsCurrentFile(const PathString& path) {
    const PathString fileBefore = FileName;
    const FileIdentity onDiskBefore = FileOnDisk;
    const std::string captionBefore = Caption;
    // The caption names the file while the load's messages are up.
    FileName = path;
    Caption = "Open-" + FileName;
    // A file that is there but was not loaded must not stay current: an
    // overwrite would replace it with whatever the grid still holds.
    switch (LoadCsv(FileName, CheckBox2.Checked ? 1 : 0)) {
        case LoadCsvRefused:
            FileName = fileBefore;
            FileOnDisk = onDiskBefore;
            Caption = captionBefore;
            break;
        case LoadCsvMissing:
            // An overwrite save creates it, unless somebody else does first.
            NameCurrentFile(path);
            break;
        default:
            break;
    }
}
