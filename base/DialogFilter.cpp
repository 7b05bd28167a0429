/*
 * Cuts the filter at every bar, then turns each pair of parts into one entry.
 */
#include "base/DialogFilter.h"

std::vector<std::string> DialogFileTypes(const std::string& filter) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<std::string> types;
    // "Text|*.TXT|" splits into "Text", "*.TXT" and "", which gives the single entry "Text
    // (*.TXT)".
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        if (description.find('(') == std::string::npos) description += " (" + parts[i + 1] + ")";
        types.push_back(std::move(description));
    }
    return types;
}
