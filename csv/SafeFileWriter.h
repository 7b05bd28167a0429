#pragma once

#include <sys/types.h>

#include <string>

#include "app/Texts.h"

// Replaces a file's content as a whole. The bytes go to a new file in the
// same folder, which takes the target's place only once they are all on
// disk; a save that fails at any point leaves the target as it was. A target
// reached through a symbolic link is written where the link points, and the
// link stays.
class SafeFileWriter {
public:
    SafeFileWriter() = default;
    ~SafeFileWriter();
    SafeFileWriter(const SafeFileWriter&) = delete;
    SafeFileWriter& operator=(const SafeFileWriter&) = delete;

    // False when the target cannot be written: its folder is missing or
    // closed, it is a folder or another non-file, or it is read-only.
    bool Open(const PathString& path);
    bool Write(const std::string& bytes);
    // Puts the written bytes in place of the target. False on any failure,
    // in which case the target is untouched.
    bool Commit();

private:
    bool OpenTemp(const PathString& path);
    void Discard();

    PathString target_;
    PathString tempName_;  // the new file's name inside its folder
    // The folder the new file was made in, held open so that the file can
    // be removed even when the folder is moved during the save.
    int dirFd_ = -1;
    int fd_ = -1;
    bool failed_ = false;
};

// Follows symbolic links to the path they finally name (which need not
// exist). False for a loop of links.
bool ResolveSymbolicLinks(const PathString& path, PathString& resolved);
