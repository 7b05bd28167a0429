#pragma once

#include <string>
#include <vector>

#include "app/Texts.h"

// What the savers say, as the tests expect to see it, and a Shift-JIS cell.
namespace savemessages {

inline const char* const Saved = "保存完了";
inline const char* const SjisNotice = "sjisはBOMなし保存となります";
inline const char* const CannotOpen = "FILESがMAXかディスクの空きがありません";
inline const char* const SaveFailed = "保存に失敗しました。ファイルは変更されていません";
inline const char* const Tokyo = "\x93\x8C\x8B\x9E";  // 東京 in Shift-JIS

// Messages written in UTF-8 as the platform receives them.
inline std::vector<std::string> AnsiAll(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& m : utf8) out.push_back(Ansi(m));
    return out;
}

}  // namespace savemessages
