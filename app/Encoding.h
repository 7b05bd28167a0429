#pragma once

#include <string>

#include "app/Texts.h"

// The ANSI code page of the program: code page 932, the Shift-JIS with
// vendor extensions that Japanese CSV files are commonly written in.
inline constexpr const char* AnsiCodePage = "CP932";

// Whole-text conversions between UTF-8 and the ANSI code page. They never
// fail and never shorten the rest of the text: a byte sequence that is not
// valid in the source, or a character the target cannot hold, becomes "?" in
// ANSI output and U+FFFD in UTF-8 output. `replaced`, when given, is set to
// whether that happened.
AnsiString Utf8ToAnsi(const std::string& utf8, bool* replaced = nullptr);
std::string AnsiToUtf8(const AnsiString& ansi, bool* replaced = nullptr);

// True when the bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(const std::string& text);
