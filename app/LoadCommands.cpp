#include <memory>
#include <utility>

#include "app/Form1.h"
#include "base/UserTexts.h"
#include "csv/CsvReader.h"
#include "csv/TableToGrid.h"

namespace {

// What LoadCsv answers for a file that could not be read, telling the user
// why it was refused.
LoadResult AnswerTo(TForm1& form, CsvReadFailure failure) {
    switch (failure) {
        case CsvReadFailure::Missing:
            // Quietly: an overwrite save can create the file at this path.
            return LoadResult::Failed(LoadFailure::Missing);
        case CsvReadFailure::Unreadable:
            form.platform().ShowMessage(Ansi(texts::CannotRead));
            break;
        case CsvReadFailure::TooLarge:
            form.platform().ShowMessage(Ansi(texts::TooLargeToLoad));
            break;
    }
    return LoadResult::Failed(LoadFailure::Refused);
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
    CsvRead read = CsvRead::Stopped();
    WorkResult<TableCells> cells = WorkResult<TableCells>::Stopped();
    FileEncoding cellsEncoding = encoding;
    {
        const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::Loading));
        ProgressPart reading(*progress, 0, 2), converting(*progress, 1, 2);
        read = ReadCsvFile(path, StringGrid1.RowCount(), StringGrid1.ColCount(), &reading);
        if (read.IsDone()) {
            cellsEncoding = CellsEncoding(read.value(), encoding);
            cells = CellsFromTable(read.value(), StringGrid1.ColCount(), StringGrid1.RowCount(), cellsEncoding,
                                   &converting);
        }
        if (cells.IsDone() && !converting.Step(1, 1)) cells = WorkResult<TableCells>::Stopped();
    }
    // The box is gone before any message.
    if (read.IsFailed()) return AnswerTo(*this, read.cause());
    if (!cells.IsDone()) return LoadResult::Stopped();
    const CsvTable& table = read.value();

    ColClipValid = 0;
    RowClipValid = 0;
    ResetClipBuffers();
    MoveTarget(0, StringGrid1.FixedRows());
    StringGrid1.SetFocus();

    FileOnDisk = table.identity;
    FollowTheCellsEncoding(*this, encoding, cellsEncoding);
    FollowTheFilesMark(*this, table);
    TakeTheExtent(*this, table);
    FillGridFromCells(StringGrid1, std::move(cells).value());
    FitWidthsToTheFirstRows(StringGrid1, table);
    // Every cell keeps the text the file gave it, so only what the grid does
    // not hold is lost by an overwrite; Save1Click asks.
    LoadedPartly = !table.whole;
    return LoadResult::Done();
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
    const LoadResult loaded = LoadCsv(FileName, EncodingOfBoxes(CheckBox2.Checked, CheckBox3.Checked));
    if (loaded.FailedFor(LoadFailure::Missing)) {
        // An overwrite save creates it, unless somebody else does first.
        NameCurrentFile(path);
    } else if (!loaded.IsDone()) {
        FileName = fileBefore;
        FileOnDisk = onDiskBefore;
        Caption = captionBefore;
    }
}
