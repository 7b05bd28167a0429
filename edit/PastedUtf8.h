#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "base/CellText.h"
#include "base/Platform.h"
#include "base/Texts.h"
#include "edit/ClipboardText.h"

// A pasted text being made from UTF-8 characters, with every line end made
// CR LF (as WithCrLfLineEnds makes them): its code page bytes, and, from the
// first character the code page cannot hold exactly, its UTF-8 as well,
// which only such a text ever holds twice.
class PastedTextMaker {
public:
    explicit PastedTextMaker(std::size_t mostBytes) : ansi_(mostBytes) {}
    // `utf8`: whole characters, which convert to `ansi` in the code page,
    // `replaced` telling whether a replacement was made.
    void Append(std::string_view utf8, std::string_view ansi, bool replaced);
    // The same, converting them here.
    void Append(std::string_view utf8);
    // The same for a long text, a piece at a time, each a step of
    // `progress`.
    WorkResult<> Append(std::string_view utf8, Progress& progress);
    WorkResult<> MakeRoom(std::size_t bytes, const std::function<bool()>& goOn) { return ansi_.MakeRoom(bytes, goOn); }
    CellText Take();

private:
    CrLfText ansi_;
    std::optional<CrLfText> own_;
    AnsiString converted_;
};

// A clipboard text offered as UTF-8 bytes, in the editor's bytes with every
// line end made CR LF (as WithCrLfLineEnds makes them), converted a piece at
// a time, each a step of `progress`. Only the bytes and the text being made
// are ever held: no other copy.
WorkResult<CellText> PastedUtf8Text(std::string_view utf8, Progress& progress);

// The same for a text in UTF-16 units, as a toolkit holds one, converted a
// megabyte of units at a time, each a step of `progress`. A surrogate
// without its other half is a "?", as such a toolkit writes it in UTF-8.
WorkResult<CellText> PastedUtf16Text(std::u16string_view text, Progress& progress);
// The same at once, for a short text.
CellText PastedUtf16Text(std::u16string_view text);

// The same text when its bytes come a piece at a time, as another program
// hands over a large clipboard: each piece is converted as it comes, so the
// bytes are never all held at once. A piece may end inside a character or
// between the CR and LF of a line end; the text is what PastedUtf8Text makes
// of all the bytes.
class PastedUtf8Stream {
public:
    // `expectedBytes`: about how many bytes will come, when the owner says;
    // room for their text is reserved at once. When more come, the text
    // moves to a larger place a step of `progress` at a time; once the user
    // has stopped it, what comes is no longer taken.
    explicit PastedUtf8Stream(std::size_t expectedBytes = 0, Progress* progress = nullptr);
    void Append(std::string_view piece);
    // The text, once every piece has come.
    WorkResult<CellText> Finish();

private:
    void Convert(bool last);
    // Bytes not converted yet: the end of a piece, which may be the start
    // of a character that the next piece completes.
    std::string pending_;
    PastedTextMaker text_;
    AnsiString converted_;
    Progress* progress_;
    // How many bytes were said to come, and how many came.
    std::size_t expected_, came_ = 0;
    bool stopped_ = false;
};
