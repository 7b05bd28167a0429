#pragma once

#include <QAbstractTableModel>
#include <functional>

#include "app/Form1.h"
#include "base/CellText.h"

// The widest a column is shown, in pixels. A very long text asks for a
// column millions of pixels wide; the view shows at most a few screens of it.
// No character is narrower than a pixel, so no cell ever shows more
// characters than this either.
constexpr int kWidestShownColumn = 1 << 15;

// The longest cell, in characters, that opens the in-place editor. A line
// edit lays out and draws its whole text on every keystroke, at a few
// microseconds a character: at this length a keystroke still takes well
// under a frame (16 ms). A longer cell is shown (as much as a column can
// show) and worked with the menu commands and their keys only.
constexpr qsizetype kLongestEditedCell = 4096;

// Whether a cell's text has more characters than the editor takes. Only the
// first 2 * kLongestEditedCell bytes are ever counted.
bool TooLongToEdit(const AnsiString& cell);

// A thin table model over the form's grid. While row 0 is fixed it is not a
// row of the model but the horizontal header's text, so it can be neither
// selected nor edited; model row i is then grid row i + 1.
class GridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit GridModel(TForm1& form, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;

    int fixedRows() const { return fixedRows_; }
    int gridRow(int modelRow) const { return modelRow + fixedRows_; }
    int modelRow(int gridRow) const { return gridRow - fixedRows_; }

    // Stores what the user typed in the in-place editor and reports it, as
    // the grid does on every keystroke. False when the window takes no edit
    // now (a handler is running); the editor then shows the cell again.
    bool setCellFromEditor(const QModelIndex& index, const QString& text);
    bool setCellFromEditor(const QModelIndex& index, CellText value);
    std::function<bool()> acceptsEdits;

    // Brings the views up to date after a handler changed the grid.
    void refresh();

    // The widest the view shows of any cell, in pixels (its viewport's
    // width): a cell is given to it no longer than that, so that a grid of
    // columns as wide as a long cell makes them converts no more than what
    // the screen can show.
    void setShownWidth(int pixels) { shownWidth_ = pixels; }

private:
    // How many pixels of a column's cells are shown at most.
    int shownWidthOf(int col) const;

    TForm1& form_;
    int shownWidth_ = kWidestShownColumn;
    int fixedRows_;
    unsigned long revision_;
};
