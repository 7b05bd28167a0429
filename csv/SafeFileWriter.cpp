#include "csv/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "csv/FilePaths.h"

bool ResolveSymbolicLinks(const PathString& path, PathString& resolved) {
    PathString current = path;
    // The kernel gives up after 40 links as well.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat st;
        if (lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            resolved = current;
            return true;
        }
        std::vector<char> target(static_cast<size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        ssize_t n;
        while ((n = readlink(current.c_str(), target.data(), target.size())) >= 0 &&
               static_cast<size_t>(n) == target.size())
            target.resize(target.size() * 2);
        if (n <= 0) return false;
        const PathString next(target.data(), static_cast<size_t>(n));
        // A relative link is read from the link's own folder.
        current = (next.front() == '/') ? next : ExtractFilePath(current) + next;
    }
    return false;
}

SafeFileWriter::~SafeFileWriter() { Discard(); }

void SafeFileWriter::Discard() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) unlinkat(dirFd_, tempName_.c_str(), 0);
    tempName_.clear();
    if (dirFd_ >= 0) close(dirFd_);
    dirFd_ = -1;
}

bool SafeFileWriter::Open(const PathString& path) {
    Discard();
    failed_ = false;
    if (OpenTemp(path)) return true;
    Discard();
    return false;
}

bool SafeFileWriter::OpenTemp(const PathString& path) {
    if (path.empty() || !ResolveSymbolicLinks(path, target_)) return false;

    struct stat existing;
    const bool exists = stat(target_.c_str(), &existing) == 0;
    if (exists) {
        // Only a file is replaced, and only one we could have written to.
        if (!S_ISREG(existing.st_mode) || access(target_.c_str(), W_OK) != 0) return false;
    } else if (errno != ENOENT) {
        return false;
    }

    PathString folder = ExtractFilePath(target_);
    if (folder.empty()) folder = "./";
    dirFd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return false;
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const PathString candidate =
            ".kelvoran-save-" + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
        // 0666 under the umask, as a newly created file would get.
        fd_ = openat(dirFd_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd_ >= 0) {
            tempName_ = candidate;
            break;
        }
        if (errno != EEXIST) return false;
    }
    if (fd_ < 0) return false;

    if (exists) {
        // The new file takes the old one's place, so it takes its owner and
        // permissions too. The owner may only be kept where we are allowed.
        if (existing.st_uid != geteuid() || existing.st_gid != getegid())
            (void)!fchown(fd_, existing.st_uid, existing.st_gid);
        if (fchmod(fd_, existing.st_mode & 07777) != 0) return false;
    }
    return true;
}

bool SafeFileWriter::Write(const std::string& bytes) {
    if (fd_ < 0 || failed_) return false;
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = write(fd_, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            failed_ = true;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

bool SafeFileWriter::Commit() {
    if (fd_ < 0 || failed_) {
        Discard();
        return false;
    }
    // fsync is refused by file systems that have nothing to flush (EINVAL).
    const bool flushed = fsync(fd_) == 0 || errno == EINVAL;
    const bool closed = close(fd_) == 0;
    fd_ = -1;
    // The target is named by its path: a folder moved away meanwhile fails
    // the save rather than writing into the folder's new place.
    if (!flushed || !closed || renameat(dirFd_, tempName_.c_str(), AT_FDCWD, target_.c_str()) != 0) {
        Discard();
        return false;
    }
    tempName_.clear();
    Discard();
    return true;
}
