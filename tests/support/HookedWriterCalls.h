#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "csv/WriterCalls.h"

// The real system calls of a save, each announced by its name first, so
// that a test can record their order, make one fail, or stop the process at
// a chosen step. The names: "create" (a file of the save's own), "open" (the
// target, to be written in place), "write", "pwrite", "pread", "truncate",
// "mode", "owner", "list attributes", "get attribute", "set attribute",
// "remove attribute", "flush file", "flush folder", "flush data" (the wait
// for the new bytes under the save's box, made on a thread of its own),
// "close", "rename", "rename new" (a new file put only where its name is
// free) and "unlink".
class HookedWriterCalls : public WriterCalls {
public:
    int OpenAt(int dirFd, const char* name, int flags, mode_t mode) override {
        if (!Allow((flags & O_CREAT) ? "create" : "open")) return -1;
        const int fd = WriterCalls::OpenAt(dirFd, name, flags, mode);
        if (fd >= 0) Created(fd);
        return fd;
    }
    ssize_t Write(int fd, const void* data, size_t size) override {
        return Allow("write") ? WriterCalls::Write(fd, data, size) : -1;
    }
    ssize_t PWrite(int fd, const void* data, size_t size, off_t offset) override {
        return Allow("pwrite") ? WriterCalls::PWrite(fd, data, size, offset) : -1;
    }
    ssize_t PRead(int fd, void* data, size_t size, off_t offset) override {
        return Allow("pread") ? WriterCalls::PRead(fd, data, size, offset) : -1;
    }
    int Truncate(int fd, off_t size) override { return Allow("truncate") ? WriterCalls::Truncate(fd, size) : -1; }
    int ChangeMode(int fd, mode_t mode) override { return Allow("mode") ? WriterCalls::ChangeMode(fd, mode) : -1; }
    int ChangeOwner(int fd, uid_t owner, gid_t group) override {
        return Allow("owner") ? WriterCalls::ChangeOwner(fd, owner, group) : -1;
    }
    ssize_t ListAttributes(int fd, char* names, size_t size) override {
        return Allow("list attributes") ? WriterCalls::ListAttributes(fd, names, size) : -1;
    }
    ssize_t GetAttribute(int fd, const char* name, void* value, size_t size) override {
        return Allow("get attribute") ? WriterCalls::GetAttribute(fd, name, value, size) : -1;
    }
    int SetAttribute(int fd, const char* name, const void* value, size_t size) override {
        return Allow("set attribute") ? WriterCalls::SetAttribute(fd, name, value, size) : -1;
    }
    int RemoveAttribute(int fd, const char* name) override {
        return Allow("remove attribute") ? WriterCalls::RemoveAttribute(fd, name) : -1;
    }
    int Flush(int fd) override {
        struct stat st;
        const bool folder = fstat(fd, &st) == 0 && S_ISDIR(st.st_mode);
        return Allow(folder ? "flush folder" : "flush file") ? WriterCalls::Flush(fd) : -1;
    }
    int FlushData(int fd) override { return Allow("flush data") ? WriterCalls::FlushData(fd) : -1; }
    int Close(int fd) override { return Allow("close") ? WriterCalls::Close(fd) : -1; }
    int Rename(int dirFd, const char* from, const char* to, bool noReplace) override {
        return Allow(noReplace ? "rename new" : "rename") ? WriterCalls::Rename(dirFd, from, to, noReplace) : -1;
    }
    int Unlink(int dirFd, const char* name) override { return Allow("unlink") ? WriterCalls::Unlink(dirFd, name) : -1; }

protected:
    // Before each call: true lets it go ahead; false fails it, with errno
    // set to the error it is to fail with.
    virtual bool Allow(const std::string& call) = 0;
    // A file the save has just created.
    virtual void Created(int) {}
};

// Holds the calling thread (a save's call) until `release`, or for five
// seconds at most, so that a window that does not answer meanwhile fails
// its test instead of hanging it; `holding` says that it holds.
inline void HoldUntilReleased(const std::atomic<bool>& release, std::atomic<bool>& holding) {
    holding = true;
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!release && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    holding = false;
}
