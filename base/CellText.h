#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "base/Texts.h"

// A cell's text. Its code page bytes are what every rule of the grid
// measures (widths, the print listing) and what a Shift-JIS save writes.
// Where the code page cannot hold the text exactly (a character it lacks,
// one it holds only as a look-alike such as ¥ or 〜, bytes that are not
// valid UTF-8), the cell also keeps the text as it was given, in UTF-8: the
// screen shows it, a UTF-8 save writes it and the clipboard carries it, so
// that nobody's characters change on their way through the code page.
struct CellText {
    AnsiString ansi;
    // Empty whenever `ansi` holds the text exactly.
    std::string own;

    CellText() = default;
    // A text in the code page, held exactly.
    CellText(AnsiString text) : ansi(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    CellText(const char* text) : ansi(text) {}            // NOLINT(google-explicit-constructor)
    CellText(AnsiString text, std::string ownText) : ansi(std::move(text)), own(std::move(ownText)) {}

    bool empty() const { return ansi.empty(); }
    bool HasOwnText() const { return !own.empty(); }
    bool operator==(const CellText&) const = default;
    // Empties the text and gives its memory back, which clearing would keep.
    void Release() {
        AnsiString().swap(ansi);
        std::string().swap(own);
    }
};

// The cell for a UTF-8 text: its code page bytes, and the text itself when
// those bytes do not give it back.
CellText CellFromUtf8(std::string_view utf8);

// Whether the code page bytes converted from `utf8` give back exactly
// `utf8`, given whether that conversion replaced anything: characters the
// code page holds only one way (¥ becomes \ and comes back as \) are not.
bool ComesBackExactly(std::string_view utf8, bool replaced);

// The cell's text in UTF-8: its own text, else its code page bytes
// converted.
std::string CellUtf8(const CellText& cell);
