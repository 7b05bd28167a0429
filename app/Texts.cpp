/*
 * Converts UTF-8 text to the code page without reporting replaced characters.
 */
#include "app/Texts.h"

#include "app/Encoding.h"

AnsiString Ansi(std::string_view utf8) { return Utf8ToAnsi(std::string(utf8)); }
