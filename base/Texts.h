#pragma once

#include <string>
#include <string_view>

// Every text inside the program (cells, clipboard texts, messages, the print
// buffer) is a byte string in the ANSI code page, which is code page 932
// (Shift-JIS) on every system we run on. Paths are the exception: they go to
// the file system and stay in its own encoding, UTF-8.
using AnsiString = std::string;
using PathString = std::string;

// The program's own Japanese texts are written in UTF-8 in the source and
// turned into the ANSI code page where they are used.
AnsiString Ansi(std::string_view utf8);
