#include "csv/SaveFailure.h"

#include <cerrno>
#include <cstring>

#include "base/Encoding.h"
#include "base/UserTexts.h"

namespace {

// What the user is told the save did to the file.
const char* Outcome(WriteFault fault, bool newFile) {
    switch (fault) {
        case WriteFault::NameTaken:
            return texts::NameTaken;
        case WriteFault::NotDurable:
            return texts::NotDurable;
        case WriteFault::Damaged:
            return texts::MaybeDamaged;
        case WriteFault::CannotOpen:
        case WriteFault::Failed:
        case WriteFault::Changed:
            break;
    }
    return newFile ? texts::NotCreated : texts::NotChanged;
}

}  // namespace

AnsiString FailureCause(const WriteFailure& failure) {
    if (failure.step == SaveStep::NotAFile && failure.error != EISDIR) return Ansi(texts::NotAFile);
    switch (failure.error) {
        // Where the open-file limit or the disk's room stops the save, the
        // program's own words say so.
        case EMFILE:
        case ENFILE:
        case ENOSPC:
        case EDQUOT:
            return Ansi(texts::FilesMaxOrDiskFull);
        case EACCES:
            return Ansi(texts::NotAllowed);
        case EPERM:
            return Ansi(failure.step == SaveStep::Rename ? texts::OthersFile : texts::NotAllowed);
        case EROFS:
            return Ansi(texts::ReadOnly);
        case ENOENT:
        case ENOTDIR:
            return Ansi(texts::NoFolder);
        case EISDIR:
            return Ansi(texts::IsAFolder);
        case EFBIG:
            return Ansi(texts::TooBig);
        case EIO:
            return Ansi(texts::DiskError);
        case ELOOP:
            return Ansi(texts::LinkLoop);
        case ENAMETOOLONG:
            return Ansi(texts::NameTooLong);
        case ETXTBSY:
        case EBUSY:
            return Ansi(texts::FileBusy);
        case 0:
            return {};
        default:
            return Ansi(texts::ErrorNumberBefore + std::to_string(failure.error) + texts::ErrorNumberAfter);
    }
}

AnsiString SaveFailureMessage(WriteFault fault, const WriteFailure& failure, bool newFile, const PathString& keptCopy) {
    AnsiString cause = FailureCause(failure);
    // Nothing was written when the file could not even be opened: the cause
    // alone is the message.
    if (fault == WriteFault::CannotOpen && !newFile && !cause.empty()) return cause;
    AnsiString message = Ansi(Outcome(fault, newFile));
    if (fault == WriteFault::NameTaken) return message;
    if (!keptCopy.empty()) message += Ansi(texts::KeptCopyAt) + Utf8ToAnsi(keptCopy);
    if (!cause.empty()) message += "\n" + cause;
    return message;
}

std::string FailureLogLine(const PathString& path, const WriteFailure& failure) {
    return "kelvoran: saving " + path + " failed at " + SaveStepName(failure.step) + ": " +
           std::strerror(failure.error) + " (errno " + std::to_string(failure.error) + ")";
}
