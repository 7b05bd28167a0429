#include "csv/OpenCommand.h"

#include <optional>

#include "app/Encoding.h"
#include "app/FilePaths.h"
#include "app/Form1.h"

namespace {

// Archives made on other systems leave file names in Shift-JIS, which the
// dialog can neither show nor return; a name typed there in Japanese finds
// such a file by its Shift-JIS spelling, of the name alone or of the whole
// path.
std::optional<PathString> ShiftJisSpelling(const PathString& path) {
    bool replaced = false;
    const PathString byName = ExtractFilePath(path) + Utf8ToAnsi(ExtractFileName(path), &replaced);
    if (!replaced && byName != path && PathExists(byName)) return byName;
    const PathString whole = Utf8ToAnsi(path, &replaced);
    if (!replaced && whole != path && PathExists(whole)) return whole;
    return std::nullopt;
}

}  // namespace

std::vector<std::string> DialogFileTypes(const std::string& filter) {
    std::vector<std::string> parts;
    for (size_t start = 0;;) {
        const size_t bar = filter.find('|', start);
        parts.push_back(filter.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    std::vector<std::string> types;
    for (size_t i = 0; i + 1 < parts.size(); i += 2) {
        std::string description = parts[i];
        if (description.find('(') == std::string::npos) description += " (" + parts[i + 1] + ")";
        types.push_back(std::move(description));
    }
    return types;
}

void TForm1::OPENUTF81Click() {
    const auto chosen = platform().RunOpenDialog(OpenDialogInitialDir, OpenDialogFilter);
    if (!chosen) return;
    PathString path = *chosen;
    if (!PathExists(path)) {
        const auto stored = ShiftJisSpelling(path);
        // A typed name of a file that does not exist only becomes the
        // current file; the next overwrite save creates it. Anything that
        // exists goes on, so that a folder or a closed file is reported by
        // the load.
        if (!stored) {
            NameCurrentFile(path);
            return;
        }
        path = *stored;
    }
    if (CheckBox1.Checked) {
        NameCurrentFile(path);
        Caption = "Open-" + FileName;
        WriteSchemaFile(FileName);
        return;
    }
    LoadAsCurrentFile(path);
}
