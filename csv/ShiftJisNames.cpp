/*
 * Finds a file whose name on disk is in Shift-JIS bytes, trying the last part converted alone
 * before the whole path, and refusing lossy conversions.
 */
#include "csv/ShiftJisNames.h"

#include "base/Encoding.h"
#include "base/FilePaths.h"

std::optional<PathString> ShiftJisSpelling(const PathString& path) {
    bool replaced = false;
    const PathString byName = ExtractFilePath(path) + Utf8ToAnsi(ExtractFileName(path), &replaced);
    if (!replaced && byName != path && PathExists(byName)) return byName;
    const PathString whole = Utf8ToAnsi(path, &replaced);
    if (!replaced && whole != path && PathExists(whole)) return whole;
    return std::nullopt;
}
