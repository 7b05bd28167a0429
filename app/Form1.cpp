#include "app/Form1.h"

#include <string>

#include "base/UserTexts.h"

TForm1::TForm1(Platform& platform) : platform_(platform) {
    // Captions and texts as the window stores them; FormCreate changes the
    // two button captions before the window is first shown.
    Caption = texts::ApplicationTitle;
    Button3.Caption = Ansi(texts::HeaderButton);
    Button4.Caption = texts::ClearButton;
    Memo2.Lines = {"Memo2"};
    Memo3.Width = 90;
    Memo3.Height = 193;
    for (const char* line : {"Memo3", "印刷用", "MSゴシック", "の文字12サ", "イズで10半", "角文字分が", "横Width幅",
                             "90ピクセル", "と同じ", "1234567890", "123"})
        Memo3.Lines.push_back(Ansi(line));
}

void TForm1::FormCreate() {
    ShownOnce = 0;
    ExePath.clear();
    ExeDir.clear();
    ArgPath.clear();
    ExePathBuf.clear();
    ArgPathBuf.clear();
    Button4.Caption = std::string(texts::ClearButton) + " " + std::to_string(GridCols) + "x" + std::to_string(GridRows);
    Button3.Caption = Ansi(texts::HeaderReleaseButton);
    PopupMenu1.AutoPopup = true;

    MoveTarget(0, StringGrid1.FixedRows());

    StringGrid1.SetColCount(GridCols);
    StringGrid1.SetRowCount(GridRows);
    // The header row has to be released while every cell is emptied.
    StringGrid1.SetFixedRows(0);
    EmptyCells();
    StringGrid1.SetFixedRows(CurRow);

    BomFlag = 0;
    NameCurrentFile("");
    DataCols = 0;
    DataRows = 0;
    ColClipValid = 0;
    RowClipValid = 0;
    ResetClipBuffers();
    StringGrid1.SetColWidth(0, 72);
    DropPath.clear();
    // The drop strip takes dropped files from here on; the window routes
    // its messages through ListBoxWndProc.
    ListBoxAcceptsFiles = true;
}

void TForm1::MoveTarget(int col, int row) {
    StringGrid1.SetCol(col);
    StringGrid1.SetRow(row);
    CurCol = col;
    CurRow = row;
}

void TForm1::EmptyCells() {
    for (int c = 0; c < StringGrid1.ColCount(); ++c)
        for (int r = 0; r < StringGrid1.RowCount(); ++r) StringGrid1.SetCell(c, r, "");
}

void TForm1::NameCurrentFile(const PathString& path) {
    FileName = path;
    FileOnDisk = IdentityAt(path);
    LoadedPartly = false;
}

void TForm1::ResetClipBuffers() {
    // Swapped out rather than cleared, which would keep each buffer.
    for (int c = 0; c < StringGrid1.ColCount() && c < static_cast<int>(RowClip.size()); ++c) RowClip[c].Release();
    RowClipValid = 0;
    for (int r = 0; r < StringGrid1.RowCount() && r < static_cast<int>(ColClip.size()); ++r) ColClip[r].Release();
    ColClipValid = 0;
    std::vector<AnsiString>().swap(Memo2.Lines);
}

void TForm1::Exit1Click() { platform_.CloseMainWindow(); }
