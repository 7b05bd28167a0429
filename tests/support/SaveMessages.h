#pragma once

#include <string>
#include <vector>

#include "base/Texts.h"
#include "base/UserTexts.h"

// What the savers say, as the tests expect to see it, and a Shift-JIS cell.
namespace savemessages {

inline const char* const Saved = texts::Saved;
inline const char* const SjisNotice = texts::ShiftJisHasNoMark;
inline const char* const CannotOpen = texts::FilesMaxOrDiskFull;
inline const char* const SaveFailed = texts::NotChanged;
inline const char* const NotCreated = texts::NotCreated;
inline const char* const NotDurable = texts::NotDurable;
inline const char* const Damaged = texts::MaybeDamaged;
inline const char* const Changed = texts::ChangedQuestion;
inline const char* const Deleted = texts::DeletedQuestion;
inline const char* const Overwrite = texts::OverwriteQuestion;
inline const char* const PartlyLoaded = texts::PartLostQuestion;
// Why a save failed, the second line of its message.
inline const char* const NoFolder = texts::NoFolder;
inline const char* const NotAllowed = texts::NotAllowed;
inline const char* const DiskError = texts::DiskError;
inline const char* const TooBig = texts::TooBig;
inline const char* const Tokyo = "\x93\x8C\x8B\x9E";  // 東京 in Shift-JIS

// A message of two lines: what happened to the file, and why.
inline std::string Because(const std::string& outcome, const std::string& cause) { return outcome + "\n" + cause; }

// Messages written in UTF-8 as the platform receives them.
inline std::vector<std::string> AnsiAll(const std::vector<std::string>& utf8) {
    std::vector<std::string> out;
    for (const std::string& m : utf8) out.push_back(Ansi(m));
    return out;
}

}  // namespace savemessages
