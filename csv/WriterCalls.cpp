/*
 * Forwards the file operations of a save to the matching Linux system calls, passing on their
 * results and leaving errno for the caller. One process-wide pointer names the object in use;
 * ScopedWriterCalls swaps it and puts the former one back, so nested scopes must end in reverse
 * order. Only Rename does more than forward.
 */
#include "csv/WriterCalls.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace {
WriterCalls realCalls;
WriterCalls* active = &realCalls;
}  // namespace

int WriterCalls::OpenAt(int dirFd, const char* name, int flags, mode_t mode) {
    return openat(dirFd, name, flags, mode);
}

// May write fewer bytes than asked, as write does; going on with the rest is left to the caller.
ssize_t WriterCalls::Write(int fd, const void* data, size_t size) { return write(fd, data, size); }

ssize_t WriterCalls::PWrite(int fd, const void* data, size_t size, off_t offset) {
    return pwrite(fd, data, size, offset);
}

ssize_t WriterCalls::PRead(int fd, void* data, size_t size, off_t offset) { return pread(fd, data, size, offset); }

int WriterCalls::Truncate(int fd, off_t size) { return ftruncate(fd, size); }

int WriterCalls::ChangeMode(int fd, mode_t mode) { return fchmod(fd, mode); }

int WriterCalls::ChangeOwner(int fd, uid_t owner, gid_t group) { return fchown(fd, owner, group); }

ssize_t WriterCalls::ListAttributes(int fd, char* names, size_t size) { return flistxattr(fd, names, size); }

ssize_t WriterCalls::GetAttribute(int fd, const char* name, void* value, size_t size) {
    return fgetxattr(fd, name, value, size);
}

int WriterCalls::SetAttribute(int fd, const char* name, const void* value, size_t size) {
    // Flags of 0 create the attribute or replace the one already there.
    return fsetxattr(fd, name, value, size, 0);
}

int WriterCalls::RemoveAttribute(int fd, const char* name) { return fremovexattr(fd, name); }

int WriterCalls::Flush(int fd) { return fsync(fd); }

int WriterCalls::FlushData(int fd) { return fdatasync(fd); }

int WriterCalls::Close(int fd) { return close(fd); }

int WriterCalls::Rename(int dirFd, const char* from, const char* to, bool noReplace) {
    // `to` is resolved from the working directory, not from dirFd; an existing file there is
    // replaced in one step.
    if (!noReplace) return renameat(dirFd, from, AT_FDCWD, to);
    if (renameat2(dirFd, from, AT_FDCWD, to, RENAME_NOREPLACE) == 0) return 0;
    // Only these two errors lead to the hard link; any other, such as EEXIST, goes back to the
    // caller with errno as set.
    if (errno != EINVAL && errno != ENOSYS) return -1;
    // A file system without the no-replace rename: a hard link is made only
    // where the name is free, and the temporary name then goes.
    if (linkat(dirFd, from, AT_FDCWD, to, 0) != 0) return -1;
    (void)unlinkat(dirFd, from, 0);
    // The file has its new name by now, so the move counts as done whatever unlinkat answered.
    return 0;
}

int WriterCalls::Unlink(int dirFd, const char* name) { return unlinkat(dirFd, name, 0); }

WriterCalls& ActiveWriterCalls() { return *active; }

// previous_ is set before the body overwrites `active`. `calls` is not copied and must outlive
// this object.
ScopedWriterCalls::ScopedWriterCalls(WriterCalls& calls) : previous_(active) { active = &calls; }

ScopedWriterCalls::~ScopedWriterCalls() { active = previous_; }
