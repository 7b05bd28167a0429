#pragma once

#include <sys/types.h>

#include <string>

#include "app/Texts.h"

// How a save went, as far as the file on disk is concerned.
enum class WriteResult {
    Done,        // the new bytes are in place and on disk
    CannotOpen,  // nothing written: the target cannot be written
    NameTaken,   // nothing written: a new file was asked for and the name is taken
    Failed,      // the target holds its old bytes, or nothing if it was new
    NotDurable,  // the new bytes are in place, but the folder would not flush them
    Damaged,     // a save in place failed and the old bytes could not be put back
};

// Replaces a file's content as a whole. The bytes go to a new file in the
// same folder, readable by the owner alone while it is written, which takes
// the target's place only once they are all on disk; a save that fails or is
// killed at any point leaves the target as it was. A target reached through a
// symbolic link is written where the link points, and the link stays.
//
// A file the user may write in a folder the user may not write is written
// in place instead, with its old bytes kept in memory to put back should
// the write fail.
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
    bool Write(const std::string& bytes);
    // Puts the written bytes in place of the target.
    WriteResult Commit();

private:
    WriteResult OpenTemp(const PathString& path, Target kind);
    bool OpenInPlace();
    WriteResult CommitInPlace();
    void Discard();

    PathString target_;
    PathString tempName_;  // the new file's name inside its folder
    // The folder the new file was made in, held open so that the file can
    // be removed even when the folder is moved during the save, and so that
    // the rename can be flushed.
    int dirFd_ = -1;
    int fd_ = -1;
    bool failed_ = false;
    bool targetExisted_ = false;
    mode_t finalMode_ = 0;
    uid_t owner_ = 0;
    gid_t group_ = 0;
    bool inPlace_ = false;
    std::string inPlaceBytes_;
};

// The name a temporary file of a save starts with, so that one left behind
// by a save that was killed can be told for what it is.
inline constexpr const char* UnfinishedSavePrefix = ".kelvoran-unfinished-save-";

// Follows symbolic links to the path they finally name (which need not
// exist). False for a loop of links.
bool ResolveSymbolicLinks(const PathString& path, PathString& resolved);

// A write past the file size limit fails with EFBIG instead of ending the
// program with SIGXFSZ, so that a save can say it failed.
void IgnoreFileSizeLimitSignal();
