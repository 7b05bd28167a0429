#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

#include "base/FileIdentity.h"
#include "base/Platform.h"
#include "base/Texts.h"
#include "base/WorkResult.h"
#include "csv/SaveStep.h"

// How a save went wrong, as far as the file on disk is concerned.
enum class WriteFault {
    CannotOpen,  // nothing written: the target cannot be written
    NameTaken,   // nothing written: a new file was asked for and the name is taken
    Failed,      // the target holds its old bytes, or nothing if it was new
    NotDurable,  // the new bytes are in place, but the disk would not confirm them
    Damaged,     // a save in place failed and the old bytes could not be put back
    Changed,     // nothing written: the target is not the file expected (see ExpectTarget)
};
// Done: the new bytes are in place and on disk. Stopped: nothing written,
// the user stopped the save before the target was touched.
using WriteResult = WorkResult<Nothing, WriteFault>;

// The first step of a save that failed, and the system's error for it.
struct WriteFailure {
    SaveStep step = SaveStep::None;
    int error = 0;  // errno, 0 when the step failed without one
};

// Replaces a file's content as a whole, and keeps the file: its owner,
// group, permissions, access lists and other extended attributes, and every
// name it has.
//
// The bytes go to a new file in the same folder, readable by the owner alone
// while it is written. When that file can carry everything the old one had
// (one name, the same owner and group, every attribute), it takes the old
// one's place once the bytes are all on disk. Otherwise the new bytes are
// written into the old file itself, after a copy of its old bytes has been
// put on disk beside it; the copy goes once the new bytes are on disk. A save
// that fails or is killed at any point leaves the target as it was, or, part
// way through a write in place, its old bytes in that copy.
//
// A target reached through a symbolic link is written where the link points,
// and the link stays. A file the user may write in a folder the user may not
// write is written in place with its old bytes kept in memory, to put back
// should the write fail.
//
// An ending signal (SIGTERM, SIGHUP, SIGINT) that comes from Open on waits
// until the save is over, whole or failed; the program then ends.
class SafeFileWriter {
public:
    enum class Target {
        Existing,  // replace the file at the path, or create it if there is none
        New,       // create a new file; never replace or follow anything at the path
    };

    SafeFileWriter() = default;
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // Done, CannotOpen (the folder is missing or closed, the target is a
    // folder or another non-file, or read-only) or NameTaken.
    WriteResult Open(const PathString& path, Target kind = Target::Existing);
    // May be called many times; the pieces follow one another.
    bool Write(std::string_view bytes);
    // Puts the bytes written so far on disk, calling `waiting` every few
    // milliseconds until they are; Commit then has little left to wait for.
    void FlushWhile(const std::function<void()>& waiting);
    // From here on the target must still be this file (or no file) when it
    // is replaced or rewritten: it is looked at again just before.
    void ExpectTarget(const FileIdentity& expected);
    // Puts the written bytes in place of the target. Changed leaves the
    // target untouched and the writer as it was: Commit may be called again,
    // after ExpectTarget with the file now found. A write in place, with
    // its copy of the old bytes, goes a megabyte at a time, a step of
    // `progress` each: a stop before the target is first written ends in
    // Stopped, and after that the save goes on to its end.
    WriteResult Commit(Progress* progress = nullptr);

    // What was at the target when Commit said Changed.
    const FileIdentity& Found() const { return found_; }
    // Why the save did not end in Done.
    const WriteFailure& Failure() const { return failure_; }
    // The file as the save left it, after Done or NotDurable.
    const FileIdentity& Written() const { return written_; }
    // Where the old bytes were left when a save in place was Damaged; "".
    const PathString& KeptCopy() const { return keptCopy_; }

private:
    WriteResult OpenTemp(const PathString& path, Target kind);
    bool OpenInPlace();
    // The target is still the file expected; what was found otherwise.
    bool StillExpected(const FileIdentity& now);
    // The same, with what the save takes from the target (whether it
    // exists, the file held open) taken from the file now there.
    bool TargetAsExpected();
    // Gives the new file everything the old one has: false where it cannot.
    bool CarryOver();
    WriteResult Replace();
    WriteResult CommitInPlace();
    WriteResult CommitInPlaceWithCopy();
    // A step of the commit's progress; false once the user asked to stop.
    bool Step(long long done, long long total);
    WriteResult Fail(SaveStep step, WriteFault fault = WriteFault::Failed);
    void HandOverToTheDisk();
    void Discard();

    PathString target_;
    PathString tempName_;  // the new file's name inside its folder
    // The folder the new file was made in, held open so that the file can
    // be removed even when the folder is moved during the save, and so that
    // the rename can be flushed.
    int dirFd_ = -1;
    int fd_ = -1;
    // The file being replaced, held open from the start of the save.
    int oldFd_ = -1;
    bool failed_ = false;
    bool checking_ = false;  // ExpectTarget was called
    FileIdentity expected_;
    FileIdentity found_;
    bool saving_ = false;     // between Open and the end of the save
    off_t bytesWritten_ = 0;  // bytes written to fd_
    off_t handedOver_ = 0;    // of them, those handed to the disk
    bool targetExisted_ = false;
    bool inPlace_ = false;
    std::string inPlaceBytes_;
    WriteFailure failure_;
    FileIdentity written_;
    PathString keptCopy_;
    Progress* progress_ = nullptr;  // during Commit
};

// The name a temporary file of a save starts with, so that one left behind
// by a save that was killed can be told for what it is. The new bytes, and
// a copy of the old bytes while it is made, are in a file ending in ".tmp";
// a whole copy of the old bytes of a file being written in place is in one
// ending in ".old", whose name carries the file's own (csv/KeptCopies.h).
inline constexpr const char* UnfinishedSavePrefix = ".kelvoran-unfinished-save-";

// Follows symbolic links to the path they finally name (which need not
// exist). False for a loop of links.
bool ResolveSymbolicLinks(const PathString& path, PathString& resolved);
