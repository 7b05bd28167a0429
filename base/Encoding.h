#pragma once

#include <string>
#include <string_view>

#include "base/Texts.h"

// The ANSI code page of the program: code page 932, the Shift-JIS with
// vendor extensions that Japanese CSV files are commonly written in.
inline constexpr const char* AnsiCodePage = "CP932";

// A byte that starts a double-byte character of the code page; the byte
// after it belongs to the same character.
constexpr bool IsShiftJisLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

// Whole-text conversions between UTF-8 and the ANSI code page. They never
// fail and never shorten the rest of the text: a byte sequence that is not
// valid in the source, or a character the target cannot hold, becomes "?" in
// ANSI output and U+FFFD in UTF-8 output. `replaced`, when given, is set to
// whether that happened.
AnsiString Utf8ToAnsi(const std::string& utf8, bool* replaced = nullptr);
std::string AnsiToUtf8(const AnsiString& ansi, bool* replaced = nullptr);

// The same conversions a piece at a time, for a text too long to convert
// without a pause: each appends the characters that start in the bytes
// [from, stop) of `text` to `out`, the last of them running past `stop`
// when it straddles it, and returns where the next piece starts. Pieces
// taken one after another from 0 give exactly the whole conversion's bytes.
// `out` grows by at most the piece's bytes (half as much again in UTF-8),
// so it is best given a fresh buffer or reserved room. `replaced`, when
// given, is set when a replacement was made, and never cleared.
size_t AppendUtf8ToAnsi(std::string_view text, size_t from, size_t stop, AnsiString& out, bool* replaced = nullptr);
size_t AppendAnsiToUtf8(std::string_view text, size_t from, size_t stop, std::string& out, bool* replaced = nullptr);

// One character, a code point up to U+10FFFF, appended to `out` in UTF-8.
void AppendUtf8(char32_t codePoint, std::string& out);

// Whether a text is well-formed UTF-8, and whether AnsiToUtf8 takes all of it
// without a replacement. Both stop at the first byte that decides.
bool IsUtf8Text(std::string_view text);
bool IsAnsiText(std::string_view text);
// The same from byte `from` (where a character starts) on, as far as the
// first character that ends at or past `stop`, so that a long text can be
// looked at a piece at a time: where the look ended, a character's start
// or the text's end, or npos once a byte decided that the text is not.
size_t Utf8TextCheckedTo(std::string_view text, size_t from, size_t stop);
size_t AnsiTextCheckedTo(std::string_view text, size_t from, size_t stop);
