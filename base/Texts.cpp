/*
 * Converts through Utf8ToAnsi, so a character the code page lacks becomes "?".
 */
#include "base/Texts.h"

#include "base/Encoding.h"

AnsiString Ansi(std::string_view utf8) { return Utf8ToAnsi(std::string(utf8)); }
