#include "csv/SaveFailure.h"

#include <cerrno>
#include <cstring>

#include "base/Encoding.h"

namespace {

// What the user is told the save did to the file.
const char* Outcome(WriteResult result, bool newFile) {
    switch (result) {
        case WriteResult::NameTaken:
            return "同じ名前のファイルがあるため保存できません";
        case WriteResult::NotDurable:
            return "保存しましたが、ディスクへの書き込みを確認できませんでした";
        case WriteResult::Damaged:
            return "保存に失敗しました。ファイルが壊れている可能性があります";
        case WriteResult::CannotOpen:
        case WriteResult::Failed:
        case WriteResult::Done:
            break;
    }
    return newFile ? "保存に失敗しました。ファイルは作成されていません"
                   : "保存に失敗しました。ファイルは変更されていません";
}

}  // namespace

AnsiString FailureCause(const WriteFailure& failure) {
    if (failure.step == "not a file" && failure.error != EISDIR) return Ansi("ファイルではないため保存できません");
    switch (failure.error) {
        // Where the open-file limit or the disk's room stops the save, the
        // program's own words say so.
        case EMFILE:
        case ENFILE:
        case ENOSPC:
        case EDQUOT:
            return Ansi("FILESがMAXかディスクの空きがありません");
        case EACCES:
            return Ansi("書き込みが許可されていません");
        case EPERM:
            return Ansi(failure.step == "rename" ? "他のユーザーのファイルのため置き換えできません"
                                                 : "書き込みが許可されていません");
        case EROFS:
            return Ansi("読み取り専用です");
        case ENOENT:
        case ENOTDIR:
            return Ansi("フォルダがありません");
        case EISDIR:
            return Ansi("フォルダには保存できません");
        case EFBIG:
            return Ansi("ファイルの大きさの上限を超えました");
        case EIO:
            return Ansi("ディスクの読み書きに失敗しました");
        case ELOOP:
            return Ansi("リンクが循環しています");
        case ENAMETOOLONG:
            return Ansi("ファイル名が長すぎます");
        case ETXTBSY:
        case EBUSY:
            return Ansi("ファイルが使用中です");
        case 0:
            return {};
        default:
            return Ansi("保存できませんでした（エラー番号 " + std::to_string(failure.error) + "）");
    }
}

AnsiString SaveFailureMessage(WriteResult result, const WriteFailure& failure, bool newFile,
                              const PathString& keptCopy) {
    AnsiString cause = FailureCause(failure);
    // Nothing was written when the file could not even be opened: the cause
    // alone is the message.
    if (result == WriteResult::CannotOpen && !newFile && !cause.empty()) return cause;
    AnsiString message = Ansi(Outcome(result, newFile));
    if (result == WriteResult::NameTaken) return message;
    if (!keptCopy.empty()) message += Ansi("\n元の内容は次のファイルに残っています: ") + Utf8ToAnsi(keptCopy);
    if (!cause.empty()) message += "\n" + cause;
    return message;
}

std::string FailureLogLine(const PathString& path, const WriteFailure& failure) {
    return "kelvoran: saving " + path + " failed at " + (failure.step.empty() ? "?" : failure.step) + ": " +
           std::strerror(failure.error) + " (errno " + std::to_string(failure.error) + ")";
}
