#pragma once

// What the fuzz targets share: the check that ends a run on a broken
// property, a private folder for the files they make, and the editor state
// they set up before a command and compare after it.

#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "FormState.h"
#include "app/Form1.h"
#include "base/UserTexts.h"

const std::string& TempFolder();

inline void RemoveTempFolder() {
    for (const std::string& name : ListDir(TempFolder())) unlink((TempFolder() + "/" + name).c_str());
    rmdir(TempFolder().c_str());
}

// This process's own folder under $TMPDIR (or /tmp), made on first use and
// removed when the process ends normally.
inline const std::string& TempFolder() {
    static const std::string folder = [] {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/kelvoran-fuzz-XXXXXX";
        if (!mkdtemp(pattern.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        return pattern;
    }();
    // Registered after the path exists, so it runs while the path still does.
    static const bool cleanup = (std::atexit(RemoveTempFolder), true);
    (void)cleanup;
    return folder;
}

// Reports a broken property and aborts, so that libFuzzer keeps the input.
inline void Require(bool ok, const char* what) {
    if (ok) return;
    std::fprintf(stderr, "\n*** property broken: %s\n", what);
    RemoveTempFolder();
    std::abort();
}

inline std::string TempPath(const std::string& name) { return TempFolder() + "/" + name; }

inline void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    Require(static_cast<bool>(out), "the fuzz input could be written to the temp folder");
}

inline std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    Require(static_cast<bool>(in), "a file the command wrote can be read back");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What every command keeps: a 20 x 30 grid with at most one fixed row, and
// the used extent and the target cell inside it.
inline void RequireExtentInvariants(const TForm1& form) {
    const TStringGrid& g = form.StringGrid1;
    Require(g.ColCount() == GridCols && g.RowCount() == GridRows, "the grid stays 20 x 30");
    Require(g.FixedRows() == 0 || g.FixedRows() == 1, "0 or 1 fixed rows");
    Require(0 <= form.DataCols && form.DataCols <= GridCols, "0 <= DataCols <= 20");
    Require(0 <= form.DataRows && form.DataRows <= GridRows, "0 <= DataRows <= 30");
    Require(0 <= form.CurCol && form.CurCol < GridCols, "0 <= CurCol < 20");
    Require(0 <= form.CurRow && form.CurRow < GridRows, "0 <= CurRow < 30");
    Require(form.ColClipValid == 0 || form.ColClipValid == 1, "ColClipValid is 0 or 1");
    Require(form.RowClipValid == 0 || form.RowClipValid == 1, "RowClipValid is 0 or 1");
}

// The clipboards as ResetClipBuffers leaves them.
inline void RequireClipboardsReset(const TForm1& form) {
    Require(form.ColClipValid == 0 && form.RowClipValid == 0, "a load invalidates both clipboards");
    for (int r = 0; r < GridRows; ++r) Require(form.ColClip[r].empty(), "a load empties the column clipboard");
    for (int c = 0; c < GridCols; ++c) Require(form.RowClip[c].empty(), "a load empties the row clipboard");
    Require(form.Memo2.Lines.empty(), "a load empties Memo2");
}

// A used, edited form: every cell, width and clipboard holds something, so
// that a command which should replace or keep them shows whether it did.
inline void FillPriorState(TForm1& form, int dataCols, int dataRows, int curCol, int curRow, int fixedRows) {
    TStringGrid& g = form.StringGrid1;
    for (int c = 0; c < g.ColCount(); ++c) {
        g.SetColWidth(c, 100 + c);
        for (int r = 0; r < g.RowCount(); ++r) g.SetCell(c, r, "old" + std::to_string(c) + "." + std::to_string(r));
    }
    g.SetFixedRows(fixedRows);
    g.SetCol(curCol);
    g.SetRow(curRow);
    form.CurCol = curCol;
    form.CurRow = curRow;
    form.DataCols = dataCols;
    form.DataRows = dataRows;
    form.BomFlag = 1;
    for (auto& text : form.ColClip) text = "col clip";
    for (auto& text : form.RowClip) text = "row clip";
    form.ColClipValid = 1;
    form.RowClipValid = 1;
    form.Memo2.Lines = {"memo2"};
}

// The form and its fake platform, made once per process: a new form builds
// the stored 160 x 210 grid before FormCreate cuts it to 20 x 30, which
// costs more than the commands under test. Each call gives a fresh platform
// and a form just through FormCreate; with FillPriorState and the check
// boxes, everything a command reads is set anew.
struct Editor {
    FakePlatform platform;
    TForm1 form{platform};
};

inline Editor& FreshEditor() {
    static Editor editor;
    editor.platform = FakePlatform();
    editor.form.FormCreate();
    editor.form.CheckBox1.Checked = false;
    editor.form.CheckBox2.Checked = true;
    editor.form.CheckBox3.Checked = false;
    editor.form.PopupMenu1.PopupComponent = GridComponent;
    editor.form.Caption = texts::ApplicationTitle;
    return editor;
}
