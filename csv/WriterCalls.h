#pragma once

#include <sys/types.h>

// The system calls a save makes, in one place, so that a test can watch
// their order, look at the files they make, or make one of them fail or stop
// the process at a chosen step. The program only ever uses the real ones.
class WriterCalls {
public:
    virtual ~WriterCalls() = default;
    virtual int OpenAt(int dirFd, const char* name, int flags, mode_t mode);
    virtual ssize_t Write(int fd, const void* data, size_t size);
    virtual ssize_t PWrite(int fd, const void* data, size_t size, off_t offset);
    virtual ssize_t PRead(int fd, void* data, size_t size, off_t offset);
    virtual int Truncate(int fd, off_t size);
    virtual int ChangeMode(int fd, mode_t mode);
    virtual int ChangeOwner(int fd, uid_t owner, gid_t group);
    // Extended attributes, the access lists among them.
    virtual ssize_t ListAttributes(int fd, char* names, size_t size);
    virtual ssize_t GetAttribute(int fd, const char* name, void* value, size_t size);
    virtual int SetAttribute(int fd, const char* name, const void* value, size_t size);
    virtual int RemoveAttribute(int fd, const char* name);
    virtual int Flush(int fd);
    // The flush of a file's bytes alone, which the save waits for on a
    // thread of its own while the window answers.
    virtual int FlushData(int fd);
    virtual int Close(int fd);
    // Puts `from` (in dirFd) at `to`; with `noReplace`, only where nothing
    // has that name yet (EEXIST otherwise).
    virtual int Rename(int dirFd, const char* from, const char* to, bool noReplace);
    virtual int Unlink(int dirFd, const char* name);
};

// The calls every save goes through: the real ones unless a test put its
// own in place.
WriterCalls& ActiveWriterCalls();

// Puts `calls` in place for as long as it lives (tests only).
class ScopedWriterCalls {
public:
    explicit ScopedWriterCalls(WriterCalls& calls);
    ~ScopedWriterCalls();
    ScopedWriterCalls(const ScopedWriterCalls&) = delete;
    ScopedWriterCalls& operator=(const ScopedWriterCalls&) = delete;

private:
    WriterCalls* previous_;
};
