#pragma once

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/PastedTexts.h"
#include "base/Controls.h"
#include "base/FileEncoding.h"
#include "base/FileIdentity.h"
#include "base/GridSize.h"
#include "base/PieceReader.h"
#include "base/Platform.h"
#include "base/StringGrid.h"
#include "base/Texts.h"
#include "base/WorkResult.h"

// Why LoadCsv loaded nothing: a file that is there and was refused must not
// stay the current file. Stopped, nothing changed either.
enum class LoadFailure {
    Refused,  // something is at the path and was not loaded; the user was told
    Missing,  // nothing is at the path; nothing changed
};
using LoadResult = WorkResult<Nothing, LoadFailure>;

// A message sent to the drop strip. The window turns a drop of files into
// WM_DROPFILES with the dropped local paths; everything else it handles
// itself.
constexpr unsigned WM_DROPFILES = 0x233;
struct TMessage {
    unsigned Msg = 0;
    std::vector<PathString> DroppedFiles;
    long Result = 0;
};

// The one main form: the editor state and every handler of the window. The
// handlers live in app/, one file for each kind of command; each gathers the
// state and calls the layer that does the work (csv/, edit/, print/). The
// window only calls them and shows the state afterwards.
class TForm1 {
public:
    explicit TForm1(Platform& platform);

    // ---- editor state, in declared order ----
    PathString FileName;  // full path of the current file, "" for none
    // The current file as it was on disk when it was loaded or last saved,
    // so that a change another program made since is not saved over unasked.
    FileIdentity FileOnDisk;
    // The current file was loaded without part of it (characters replaced,
    // lines or fields beyond the grid, text after a NUL, a quoted field split
    // at a line end), and the user has not agreed yet to lose that part by
    // saving over it.
    bool LoadedPartly = false;
    std::array<CellText, 31> ColClip;  // column clipboard, one text per row
    std::array<CellText, 21> RowClip;  // row clipboard, one text per column
    int ColClipValid = 0;
    int RowClipValid = 0;
    int CurCol = 0;  // the target cell of every grid command
    int CurRow = 0;
    int DataCols = 0;  // used extent, counted from cell (0, 0)
    int DataRows = 0;
    int BomFlag = 0;  // 1 when the last loaded file began with the byte-order mark
    int ShownOnce = 0;
    // Paths are held whole: no fixed-size buffer cuts a long path.
    PathString ExePathBuf;
    PathString ExePath;
    PathString ExeDir;  // program folder, ending in '/'; new files go there if it can be written
    PathString ArgPathBuf;
    PathString ArgPath;
    PathString DropPath;
    // The drop strip's own handling of every message but a drop.
    std::function<void(TMessage&)> OldListWndProc;

    // ---- controls ----
    TStringGrid StringGrid1{160, 210};  // the stored design size; FormCreate sets 20 x 30
    std::string Caption;                // window caption, UTF-8 since it shows a path
    TCheckBox CheckBox1;                // "sch作成", hidden
    TCheckBox CheckBox2{true};          // "utf8"
    TCheckBox CheckBox3;                // "BOMなし"
    TButton Button3;
    TButton Button4;
    TMemo Memo2;
    TMemo Memo3;
    TPopupMenu PopupMenu1;
    bool ListBoxAcceptsFiles = false;
    // Where the open dialog starts: chosen afresh each time it opens.
    PathString OpenDialogInitialDir;
    std::string OpenDialogFilter;

    // ---- main window (app/) ----
    void FormCreate();
    // The grid's current cell and the commands' target cell together; a row
    // inside the fixed header leaves the grid's current row where it was.
    void MoveTarget(int col, int row);
    // Every cell of the grid to "", the fixed ones included.
    void EmptyCells();
    void ResetClipBuffers();
    // Makes `path` ("" for none) the current file without loading it: what
    // is on disk there now is what a later overwrite compares with, and
    // nothing of it was left out by a load.
    void NameCurrentFile(const PathString& path);
    void Exit1Click();
    void FormShow();
    void ListBoxWndProc(TMessage& message);
    void Button1Click();
    void Button2Click();

    // ---- files (csv/) ----
    // Reads the file whole in `encoding` (UTF-8 of either kind, or
    // Shift-JIS) and, unless it was refused, puts it into the grid.
    LoadResult LoadCsv(const PathString& path, FileEncoding encoding);
    // Makes the path the current file, with its caption, and loads it with
    // the "utf8" box's encoding.
    void LoadAsCurrentFile(const PathString& path);
    // A save cut off while it wrote into the file at `path` left a copy of
    // the file's old bytes beside it: the user is told before anything
    // else, and may put the old bytes back, keep the copy or delete it.
    void OfferKeptCopies(const PathString& path);
    void OPENUTF81Click();  // 開く: choose a file and make it current
    void Save1Click();      // 上書保存: save over the current file
    void newsave1Click();   // 新規保存: save as a new file in NewFilesFolder
    void WriteSchemaFile(const PathString& path);
    void Open1Click();  // 開く（sch作成）: hidden, does nothing

    // ---- grid editing (edit/) ----
    void StringGrid1Click();
    void StringGrid1SelectCell(int col, int row, bool& canSelect);
    void StringGrid1SetEditText(int col, int row, const AnsiString& value);
    void Button3Click();
    void Button4Click();
    void Cut1Click();
    void Copy1Click();
    void Paste1Click();
    // The paste itself, at the target cell: the clipboard's text for the
    // menu, a block pasted or dropped into the open cell editor for the
    // window. Lines end in CR LF, fields in tabs. The cells' texts are
    // copied out first, a step of `progress` each megabyte; stopped there,
    // nothing is written.
    void PasteText(const CellText& text, Progress* progress = nullptr);
    // Puts `text` on the system clipboard, under a box when it takes a
    // while; stopped, the clipboard stays as it was.
    WorkResult<> CopyToClipboard(const CellText& text);
    // ---- pastes into the open cell editor (app/EditorPasteCommands.cpp) ----
    // A block (IsBlockText) pasted or dropped into the editor, as the toolkit
    // holds it (UTF-16 units) or as the clipboard offers it (UTF-8 bytes):
    // pasted at the target as the menu's paste puts it, under its box;
    // stopped, nothing is pasted.
    void PasteEditorBlock(std::u16string_view text);
    void PasteEditorBlock(std::string_view utf8);
    // A text too long for the editor, as UTF-8 bytes, between the editor's
    // text `before` and `after` it (UTF-8 too): the cell's text, converted
    // under the paste's box.
    WorkResult<CellText> LongEditorPaste(std::string_view before, std::string_view utf8, std::string_view after);
    // Another program's text, which `read` reads a piece at a time under
    // the paste's box. Once a tab or a line end comes it is a block, pasted
    // at the target when all of it has come; until then its bytes are kept
    // for the editor.
    ForeignPaste PasteForeignText(const PieceReader& read);
    void gyousonyu1Click();     // 行挿入: insert an empty row at the target
    void gyoukiritori1Click();  // 行切り取り: cut the target row, the rows below move up
    void gyoukopi1Click();      // 行コピー: copy the target row, also to the clipboard
    void gyouharituke1Click();  // 行貼り付け: paste the copied row over the target row
    void retusonyu1Click();     // 列挿入: insert an empty column at the target
    void retukiritori1Click();  // 列切り取り: cut the target column, the columns right of it move left
    void retukopi1Click();      // 列コピー: copy the target column, also to the clipboard
    void retuharituke1Click();  // 列貼り付け: paste the copied column over the target column
    void returenban1Click();    // 列連番入力: number the target column's rows from 0
    void RefitColumnWidths();
    // The refusals the grid commands share: each shows its message and
    // answers true when the command must stop. The header guard refuses while
    // row 0 is fixed, the data guard while the used extent is empty.
    bool HeaderGuardRefuses();
    bool DataGuardRefuses();

    // ---- printing (print/) ----
    // Fills the print buffer; stopped, the buffer stays as it was.
    WorkResult<> BuildPrintText(const AnsiString& header, Progress* progress = nullptr);
    void Print1Click();
    void PrintSetup1Click();

    Platform& platform() { return platform_; }

private:
    void ShowMessage(const AnsiString& text) { platform_.ShowMessage(text); }

    Platform& platform_;
};
