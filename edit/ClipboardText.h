#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <vector>

#include "base/CellText.h"
#include "base/Texts.h"
#include "base/WorkResult.h"

class Progress;

// Whether a text pasted from outside is a block (several lines or fields,
// as copied cells of a spreadsheet or lines of a text) rather than a piece
// of one cell: it holds a tab, CR or LF. These are the same units in the
// code page, in UTF-8 and in UTF-16, so one rule reads every form a text
// comes in; a block goes into the grid as the paste command puts it, so that
// no tab or line end ever lands inside one cell.
template <typename Char>
constexpr bool IsBlockText(std::basic_string_view<Char> text) {
    for (const Char c : text)
        if (c == Char('\t') || c == Char('\r') || c == Char('\n')) return true;
    return false;
}

// The shapes of text that the grid exchanges with the system clipboard.
// Lines are cut at CR LF pairs only, fields at tab bytes only; a tab byte
// never occurs inside a double-byte character of the ANSI code page, so both
// cuts are made on bytes. No length limit applies to a line.

// Hands out the lines of a clipboard text one at a time, as views into the
// text: a paste stops at the grid's last row, so the rest of a long text is
// never cut up or copied. A final CR LF opens no further empty line, an
// empty text has no lines, and a lone CR or LF stays inside its line.
class ClipboardLineCursor {
public:
    explicit ClipboardLineCursor(std::string_view text) : text_(text), done_(text.empty()) {}
    // The next line; false when the text has no more.
    bool Next(std::string_view& line);

private:
    std::string_view text_;
    size_t pos_ = 0;
    bool done_;
};

// The fields of one line, n tabs giving n + 1 fields, any of them empty;
// but no more than the first `limit` of them, as views into the line, so a
// line of millions of tabs costs no more than `limit`.
std::vector<std::string_view> FirstTabFields(std::string_view line, size_t limit);

// A text pasted or dropped into the grid, with every line end made CR LF.
// Lines from other programs end in LF alone (or, from old files, CR alone);
// the grid splits pasted blocks at CR LF only, so a lone CR or LF would
// otherwise stay inside a cell. CR and LF bytes never occur inside a
// double-byte character of the code page, so the work is done on bytes. A
// text with no lone CR or LF is handed back as it came, without a copy.
AnsiString WithCrLfLineEnds(AnsiString text);

// The same for a text put together a piece at a time: a CR that ends one
// piece and an LF that starts the next are one line end.
class CrLfText {
public:
    // `mostBytes`: what the pieces can come to with their line ends made
    // CR LF, reserved at once so that the text is never moved as it grows
    // (room that is never written takes no memory).
    explicit CrLfText(size_t mostBytes) { text_.reserve(mostBytes); }
    void Append(std::string_view piece);
    // Room for `bytes` more. When the text must move to a larger place, it
    // is copied over a megabyte at a time, `goOn` asked before each, so
    // that a text of unknown size never holds the window while it moves.
    WorkResult<> MakeRoom(size_t bytes, const std::function<bool()>& goOn);
    AnsiString Take() { return std::move(text_); }
    std::string_view Text() const { return text_; }
    // A text that goes on from another's end: a CR that ended that one and
    // an LF that starts this one are one line end.
    void GoOnAfter(const CrLfText& before) { afterCr_ = before.afterCr_; }

private:
    AnsiString text_;
    bool afterCr_ = false;  // the last byte appended was a CR
};

// Bytes of a text that are CR or LF: a text with its line ends made CR LF
// is at most this much longer.
size_t LineEndBytes(std::string_view text);

// The texts one after the other with `separator` between them, reserved
// once at their full length.
AnsiString JoinTexts(std::span<const AnsiString> texts, std::string_view separator);
// The same for cells: where any keeps a text of its own, the joined text
// keeps one too, made of every cell's text in UTF-8.
CellText JoinCells(std::span<const CellText> cells, std::string_view separator);
