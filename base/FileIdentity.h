#pragma once

#include <sys/types.h>

#include <ctime>

#include "base/Texts.h"

// What a file on disk was at one moment: which file it was and how it
// looked. Two identities differ when another program changed, replaced or
// removed the file in between. The change time is in it because no program
// can set it back: a rewrite of the same size whose modification time was
// put back (`touch -r`, `cp -p`, `rsync -t`) still moves it.
struct FileIdentity {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    // Why nothing could be looked at where the file was, when not because
    // nothing is there: EACCES for a folder on the way that may not be
    // opened. 0 otherwise.
    int error = 0;

    bool operator==(const FileIdentity& other) const;
    bool operator!=(const FileIdentity& other) const { return !(*this == other); }
};

// The file a path leads to, through symbolic links; "no file" when nothing
// can be found there, with the reason when it is not that nothing is there.
FileIdentity IdentityAt(const PathString& path);
// The file an open descriptor holds.
FileIdentity IdentityOf(int fd);
