#include <memory>
#include <optional>
#include <utility>

#include "app/Form1.h"
#include "base/UserTexts.h"
#include "csv/CsvReader.h"
#include "csv/TableToGrid.h"

namespace {

// What LoadCsv answers for how the read went, telling the user why a file
// was refused.
LoadResult AnswerTo(TForm1& form, CsvReadStatus read) {
    switch (read) {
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
        case CsvReadStatus::Stopped:
            return LoadResult::Stopped;
    }
    return LoadResult::Read;
}

// A file that is not UTF-8 but is all Shift-JIS is read as Shift-JIS, and
// one that is all UTF-8 but not Shift-JIS, or has the UTF-8 mark, is read
// as UTF-8, whatever the box says: its text shows, and a save writes its
// bytes back. A file valid in both, or in neither, is read as the box says.
FileEncoding CellsEncoding(const CsvTable& table, FileEncoding asked) {
    if (IsUtf8(asked) && table.ansiNotUtf8) return FileEncoding::ShiftJis;
    if (!IsUtf8(asked) && table.utf8NotAnsi) return FileEncoding::Utf8;
    return asked;
}

// The utf8 box then follows the file, so that the next file is read as
// the user would expect from it, and the user is told.
void FollowTheCellsEncoding(TForm1& form, FileEncoding asked, FileEncoding cells) {
    if (IsUtf8(cells) == IsUtf8(asked)) return;
    form.CheckBox2.Checked = IsUtf8(cells);
    form.platform().ShowMessage(Ansi(IsUtf8(cells) ? texts::ReadAsUtf8 : texts::ReadAsShiftJis));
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
    // The whole file is read and its cells made before anything changes, so
    // a refused or stopped load leaves the grid and the state as they were.
    // The largest file takes a while: reading it is the first half of the
    // box's bar, making its cells the second.
    CsvTable table;
    std::optional<TableCells> cells;
    FileEncoding cellsEncoding = encoding;
    CsvReadStatus read;
    {
        const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::Loading));
        ProgressPart reading(*progress, 0, 2), converting(*progress, 1, 2);
        read = ReadCsvFile(path, StringGrid1.RowCount(), StringGrid1.ColCount(), table, &reading);
        if (read == CsvReadStatus::Read) {
            cellsEncoding = CellsEncoding(table, encoding);
            cells = CellsFromTable(table, StringGrid1.ColCount(), StringGrid1.RowCount(), cellsEncoding, &converting);
            if (!cells || !converting.Step(1, 1)) read = CsvReadStatus::Stopped;
        }
    }
    // The box is gone before any message.
    if (const LoadResult result = AnswerTo(*this, read); result != LoadResult::Read) return result;

    ColClipValid = 0;
    RowClipValid = 0;
    ResetClipBuffers();
    MoveTarget(0, StringGrid1.FixedRows());
    StringGrid1.SetFocus();

    FileOnDisk = table.identity;
    FollowTheCellsEncoding(*this, encoding, cellsEncoding);
    FollowTheFilesMark(*this, table);
    TakeTheExtent(*this, table);
    FillGridFromCells(StringGrid1, std::move(*cells));
    FitWidthsToTheFirstRows(StringGrid1, table);
    // Every cell keeps the text the file gave it, so only what the grid does
    // not hold is lost by an overwrite; Save1Click asks.
    LoadedPartly = !table.whole;
    return LoadResult::Read;
}

void TForm1::LoadAsCurrentFile(const PathString& path) {
    const PathString fileBefore = FileName;
    const FileIdentity onDiskBefore = FileOnDisk;
    const std::string captionBefore = Caption;
    // The caption names the file while the load's messages are up.
    FileName = path;
    Caption = OpenCaption(FileName);
    OfferKeptCopies(FileName);
    // A file that is there but was not loaded must not stay current: an
    // overwrite would replace it with whatever the grid still holds.
    switch (LoadCsv(FileName, EncodingOfBoxes(CheckBox2.Checked, CheckBox3.Checked))) {
        case LoadResult::Refused:
        case LoadResult::Stopped:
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
