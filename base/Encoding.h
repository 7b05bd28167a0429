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

// Whether a text is well-formed UTF-8, and whether AnsiToUtf8 takes all of it
// without a replacement. Both stop at the first byte that decides.
bool IsUtf8Text(std::string_view text);
bool IsAnsiText(std::string_view text);
