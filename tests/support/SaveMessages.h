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
inline const char* const NotCreated = "保存に失敗しました。ファイルは作成されていません";
inline const char* const NotDurable = "保存しましたが、ディスクへの書き込みを確認できませんでした";
inline const char* const Damaged = "保存に失敗しました。ファイルが壊れている可能性があります";
inline const char* const Changed = "ファイルは読み込んだ後に変更されています。上書き保存してよろしいですか？";
inline const char* const Deleted = "ファイルは読み込んだ後に削除されています。保存してよろしいですか？";
inline const char* const Overwrite = "本当に上書き保存してよろしいですか？";
inline const char* const PartlyLoaded =
    "読み込めなかった部分があるため、上書きするとファイルの一部が失われます。上書き保存してよろしいですか？";
// Why a save failed, the second line of its message.
inline const char* const NoFolder = "フォルダがありません";
inline const char* const NotAllowed = "書き込みが許可されていません";
inline const char* const DiskError = "ディスクの読み書きに失敗しました";
inline const char* const TooBig = "ファイルの大きさの上限を超えました";
inline const char* const Tokyo = "\x93\x8C\x8B\x9E";  // 東京 in Shift-JIS

// A message of two lines: what happened to the file, and why.
inline std::string Because(const char* outcome, const char* cause) { return std::string(outcome) + "\n" + cause; }

// Messages written in UTF-8 as the platform receives them.
inline std::vector<std::string> AnsiAll(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& m : utf8) out.push_back(Ansi(m));
    return out;
}

}  // namespace savemessages
