#include "edit/ClipboardText.h"

namespace {

std::vector<AnsiString> SplitAt(const AnsiString& text, std::string_view separator) {
    std::vector<AnsiString> parts;
    size_t start = 0;
    for (;;) {
        size_t found = text.find(separator, start);
        if (found == AnsiString::npos) {
            parts.push_back(text.substr(start));
            return parts;
        }
        parts.push_back(text.substr(start, found - start));
        start = found + separator.size();
    }
}

}  // namespace

std::vector<AnsiString> SplitClipboardLines(const AnsiString& text) {
    if (text.empty()) return {};
    std::vector<AnsiString> lines = SplitAt(text, "\r\n");
    // The piece after a final CR LF is not a line of its own.
    if (text.ends_with("\r\n")) lines.pop_back();
    return lines;
}

std::vector<AnsiString> SplitTabFields(const AnsiString& line) { return SplitAt(line, "\t"); }

AnsiString JoinTexts(const std::vector<AnsiString>& texts, std::string_view separator) {
    AnsiString joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += texts[i];
    }
    return joined;
}
