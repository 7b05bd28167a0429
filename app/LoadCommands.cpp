#include "app/Form1.h"
#include "base/UserTexts.h"
#include "csv/CsvReader.h"
#include "csv/TableToGrid.h"

namespace {

// Reads the whole file into `table`: Read, or what LoadCsv answers when
// nothing may change.
LoadResult ReadWhole(TForm1& form, const PathString& path, FileEncoding encoding, CsvTable& table) {
    switch (ReadCsvFile(path, form.StringGrid1.RowCount(), form.StringGrid1.ColCount(), IsUtf8(encoding), table)) {
        case CsvReadStatus::Read:
            break;
        case CsvReadStatus::Missing:
            // Quietly: an overwrite save can create the file at this path.
            return LoadResult::Missing;
        case CsvReadStatus::Unreadable:
            form.platform().ShowMessage(Ansi(texts::CannotRead));
            return LoadResult::Refused;
        case CsvReadStatus::TooLarge:
            form.platform().ShowMessage(Ansi(texts::TooLargeToLoad));
            return LoadResult::Refused;
    }
    return LoadResult::Read;
}

// A file that is not UTF-8 but is all Shift-JIS is read as Shift-JIS, and
// the box cleared: its text shows, and a save writes its bytes back instead
// of question marks. Answers the encoding to read the cells in.
FileEncoding ChooseTheEncoding(TForm1& form, const CsvTable& table, FileEncoding encoding) {
    if (!IsUtf8(encoding) || !table.ansiNotUtf8) return encoding;
    form.CheckBox2.Checked = false;
    form.platform().ShowMessage(Ansi(texts::ReadAsShiftJis));
    return FileEncoding::ShiftJis;
}

// The BOMなし box follows the file, so that a save keeps its mark or its
// lack of one.
void FollowTheFilesMark(TForm1& form, const CsvTable& table) {
    form.BomFlag = table.bom ? 1 : 0;
    if (table.rows.empty()) return;
    if (table.bom && form.CheckBox3.Checked) {
        form.platform().ShowMessage(Ansi(texts::FileHasMark));
        form.CheckBox3.Checked = false;
    } else if (!table.bom && !form.CheckBox3.Checked) {
        form.platform().ShowMessage(Ansi(texts::FileHasNoMark));
        form.CheckBox3.Checked = true;
    }
}

// The used extent is the file's, and a file that fills the grid is said to
// have been cut.
void TakeTheExtent(TForm1& form, const CsvTable& table) {
    form.DataCols = TableCols(table);
    form.DataRows = TableRows(table);
    if (form.DataCols >= GridCols) form.platform().ShowMessage(Ansi(texts::ColumnsCut));
    if (form.DataRows >= GridRows) form.platform().ShowMessage(Ansi(texts::RowsCut));
}

}  // namespace

LoadResult TForm1::LoadCsv(const PathString& path, FileEncoding encoding) {
    // The whole file is read before anything changes, so a refused file
    // leaves the grid and the state as they were.
    CsvTable table;
    if (const LoadResult result = ReadWhole(*this, path, encoding, table); result != LoadResult::Read) return result;

    ColClipValid = 0;
    RowClipValid = 0;
    ResetClipBuffers();
    MoveTarget(0, StringGrid1.FixedRows());
    StringGrid1.SetFocus();

    FileOnDisk = table.identity;
    const FileEncoding cells = ChooseTheEncoding(*this, table, encoding);
    FollowTheFilesMark(*this, table);
    TakeTheExtent(*this, table);
    const bool anyReplaced = FillGridFromTable(StringGrid1, table, IsUtf8(cells));
    FitWidthsToTheFirstRows(StringGrid1, table);
    // Said once, so that nobody saves over the file unaware of the loss.
    if (anyReplaced) ShowMessage(Ansi(texts::CharactersReplaced));
    // An overwrite would lose what the grid does not hold; Save1Click asks.
    LoadedPartly = anyReplaced || !table.whole;
    return LoadResult::Read;
}

void TForm1::LoadAsCurrentFile(const PathString& path) {
    const PathString fileBefore = FileName;
    const FileIdentity onDiskBefore = FileOnDisk;
    const std::string captionBefore = Caption;
    // The caption names the file while the load's messages are up.
    FileName = path;
    Caption = OpenCaption(FileName);
    // A file that is there but was not loaded must not stay current: an
    // overwrite would replace it with whatever the grid still holds.
    switch (LoadCsv(FileName, EncodingOfBoxes(CheckBox2.Checked, CheckBox3.Checked))) {
        case LoadResult::Refused:
            FileName = fileBefore;
            FileOnDisk = onDiskBefore;
            Caption = captionBefore;
            break;
        case LoadResult::Missing:
            // An overwrite save creates it, unless somebody else does first.
            NameCurrentFile(path);
            break;
        case LoadResult::Read:
            break;
    }
}
