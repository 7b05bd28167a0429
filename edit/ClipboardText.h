#pragma once

#include <string_view>
#include <vector>

#include "app/Texts.h"

// The shapes of text that the grid exchanges with the system clipboard.
// Lines are cut at CR LF pairs only, fields at tab bytes only; a tab byte
// never occurs inside a double-byte character of the ANSI code page, so both
// cuts are made on bytes. No length limit applies to a line.

// The lines of a clipboard text: a final CR LF opens no further empty line,
// and an empty text has no lines. A lone CR or LF stays inside its line.
std::vector<AnsiString> SplitClipboardLines(const AnsiString& text);

// The fields of one line: n tabs give n + 1 fields, any of them empty.
std::vector<AnsiString> SplitTabFields(const AnsiString& line);

AnsiString JoinTexts(const std::vector<AnsiString>& texts, std::string_view separator);
