#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "app/Form1.h"

// Everything of the form that a command may change, taken before a command
// and compared after it. Free of any test framework, so that the fuzz
// targets share it with the tests.
struct FormState {
    std::vector<CellText> cells;  // column by column
    std::vector<int> widths;
    int dataCols, dataRows, curCol, curRow, gridCol, gridRow, fixedRows;
    std::array<CellText, 31> colClip;
    std::array<CellText, 21> rowClip;
    int colClipValid, rowClipValid, bomFlag;
    std::optional<AnsiString> clipboard;
    std::string clipboardOwn;
    std::vector<AnsiString> memo2;
    std::string caption, button3, fileName, dropPath;
    bool utf8, noBom, schema, loadedPartly;
    bool operator==(const FormState&) const = default;
};

// Without a platform, the system clipboard is left out.
inline FormState Snapshot(const TForm1& form) {
    FormState s;
    const TStringGrid& g = form.StringGrid1;
    for (int c = 0; c < g.ColCount(); ++c) {
        s.widths.push_back(g.ColWidth(c));
        for (int r = 0; r < g.RowCount(); ++r) s.cells.push_back(g.CellAt(c, r));
    }
    s.dataCols = form.DataCols;
    s.dataRows = form.DataRows;
    s.curCol = form.CurCol;
    s.curRow = form.CurRow;
    s.gridCol = g.Col();
    s.gridRow = g.Row();
    s.fixedRows = g.FixedRows();
    s.colClip = form.ColClip;
    s.rowClip = form.RowClip;
    s.colClipValid = form.ColClipValid;
    s.rowClipValid = form.RowClipValid;
    s.bomFlag = form.BomFlag;
    s.memo2 = form.Memo2.Lines;
    s.caption = form.Caption;
    s.button3 = form.Button3.Caption;
    s.fileName = form.FileName;
    s.dropPath = form.DropPath;
    s.utf8 = form.CheckBox2.Checked;
    s.noBom = form.CheckBox3.Checked;
    s.schema = form.CheckBox1.Checked;
    s.loadedPartly = form.LoadedPartly;
    return s;
}

inline FormState Snapshot(const TForm1& form, const FakePlatform& platform) {
    FormState s = Snapshot(form);
    s.clipboard = platform.clipboard;
    s.clipboardOwn = platform.clipboardOwn;
    return s;
}
