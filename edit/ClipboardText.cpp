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

bool ClipboardLineCursor::Next(std::string_view& line) {
    if (done_) return false;
    const size_t found = text_.find("\r\n", pos_);
    if (found == std::string_view::npos) {
        line = text_.substr(pos_);
        done_ = true;
        return true;
    }
    line = text_.substr(pos_, found - pos_);
    pos_ = found + 2;
    // The piece after a final CR LF is not a line of its own.
    if (pos_ == text_.size()) done_ = true;
    return true;
}

std::vector<AnsiString> SplitClipboardLines(const AnsiString& text) {
    std::vector<AnsiString> lines;
    ClipboardLineCursor cursor(text);
    for (std::string_view line; cursor.Next(line);) lines.emplace_back(line);
    return lines;
}

std::vector<AnsiString> SplitTabFields(const AnsiString& line) { return SplitAt(line, "\t"); }

std::vector<std::string_view> FirstTabFields(std::string_view line, size_t limit) {
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (fields.size() < limit) {
        const size_t tab = line.find('\t', start);
        if (tab == std::string_view::npos) {
            fields.push_back(line.substr(start));
            break;
        }
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    return fields;
}

AnsiString JoinTexts(const std::vector<AnsiString>& texts, std::string_view separator) {
    AnsiString joined;
    for (size_t i = 0; i < texts.size(); ++i) {
        if (i > 0) joined += separator;
        joined += texts[i];
    }
    return joined;
}
