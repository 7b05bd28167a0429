#pragma once

#include <string>
#include <vector>

#include "base/CellText.h"
#include "base/Texts.h"

// The grid the editor works on: a table of cell texts in the ANSI code page,
// per-column widths, a current cell and 0 or 1 fixed header rows. It holds
// state only; the window draws it and reports the user's moves and edits.
class TStringGrid {
public:
    static constexpr int DefaultColWidth = 64;
    static constexpr int DefaultRowHeight = 24;

    TStringGrid(int cols, int rows);

    int ColCount() const { return colCount_; }
    int RowCount() const { return rowCount_; }
    // Resizing keeps the texts and widths that still fit.
    void SetColCount(int cols);
    void SetRowCount(int rows);

    int FixedRows() const { return fixedRows_; }
    // As in the stored grid, a new fixed-row count puts the current cell at
    // column 0 of the first non-fixed row.
    void SetFixedRows(int rows);

    // A cell outside the grid reads as "" and ignores writes, so a stray
    // index can never corrupt memory. Cell is the code page's text,
    // OwnText the text the code page cannot hold exactly ("" when it can).
    const AnsiString& Cell(int col, int row) const;
    const std::string& OwnText(int col, int row) const;
    const CellText& CellAt(int col, int row) const;
    // A cell's text is moved in, never copied; a cell left much larger than
    // its new text gives the rest of its memory back. A plain code page
    // text leaves the cell no text of its own.
    void SetCell(int col, int row, CellText text);
    // Moves a cell's text out and leaves the cell empty, holding no memory,
    // so that shifting rows and columns moves texts instead of copying them.
    CellText TakeCell(int col, int row);

    int ColWidth(int col) const;
    void SetColWidth(int col, int width);

    // The current cell. Moves made here by the program raise no notification;
    // the user's moves reach the form through StringGrid1Click.
    int Col() const { return col_; }
    int Row() const { return row_; }
    void SetCol(int col);
    void SetRow(int row);

    // SetFocus asks the window to give the grid the keyboard focus; the
    // window takes the request after the handler returns.
    void SetFocus() { focusRequested_ = true; }
    bool TakeFocusRequest();

    // Counts every change of cells, widths or fixed rows, so the window can
    // tell cheaply whether it has to redraw.
    unsigned long Revision() const { return revision_; }

private:
    bool Inside(int col, int row) const;

    int colCount_;
    int rowCount_;
    int fixedRows_ = 1;
    int col_ = 0;
    int row_ = 1;
    bool focusRequested_ = false;
    unsigned long revision_ = 0;
    std::vector<CellText> cells_;  // column-major: col * rowCount_ + row
    std::vector<int> colWidths_;
};
