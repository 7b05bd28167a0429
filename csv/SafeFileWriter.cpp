#include "csv/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/FilePaths.h"
#include "csv/WriterCalls.h"

namespace {

// The permissions a newly created file gets under the user's umask. The
// kernel reports the umask without changing it; where it cannot, it is
// read by setting it and putting it straight back.
mode_t NewFileMode() {
    mode_t mask = 0;
    bool known = false;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned value = 0;
        while (!known && std::fgets(line, sizeof line, status)) known = std::sscanf(line, "Umask: %o", &value) == 1;
        std::fclose(status);
        mask = static_cast<mode_t>(value);
    }
    if (!known) {
        mask = umask(077);
        umask(mask);
    }
    return 0666 & ~mask;
}

bool WriteAllAt(WriterCalls& calls, int fd, const std::string& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.PWrite(fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

bool ReadAll(int fd, std::string& bytes) {
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = pread(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// A flush refused by a file system that has nothing to flush (EINVAL)
// counts as done.
bool Flushed(WriterCalls& calls, int fd) { return calls.Flush(fd) == 0 || errno == EINVAL; }

}  // namespace

void IgnoreFileSizeLimitSignal() { std::signal(SIGXFSZ, SIG_IGN); }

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
    WriterCalls& calls = ActiveWriterCalls();
    if (fd_ >= 0) calls.Close(fd_);
    fd_ = -1;
    if (!tempName_.empty()) calls.Unlink(dirFd_, tempName_.c_str());
    tempName_.clear();
    if (dirFd_ >= 0) close(dirFd_);
    dirFd_ = -1;
    inPlace_ = false;
    inPlaceBytes_.clear();
}

WriteResult SafeFileWriter::Open(const PathString& path, Target kind) {
    Discard();
    failed_ = false;
    IgnoreFileSizeLimitSignal();
    const WriteResult result = OpenTemp(path, kind);
    if (result != WriteResult::Done) Discard();
    return result;
}

WriteResult SafeFileWriter::OpenTemp(const PathString& path, Target kind) {
    if (path.empty()) return WriteResult::CannotOpen;
    struct stat existing;
    if (kind == Target::New) {
        // Whatever has the name (a file, a link, even one that leads
        // nowhere) belongs to somebody else.
        target_ = path;
        if (lstat(path.c_str(), &existing) == 0) return WriteResult::NameTaken;
        if (errno != ENOENT) return WriteResult::CannotOpen;
        targetExisted_ = false;
    } else {
        if (!ResolveSymbolicLinks(path, target_)) return WriteResult::CannotOpen;
        targetExisted_ = stat(target_.c_str(), &existing) == 0;
        if (targetExisted_) {
            // Only a file is replaced, and only one we could have written to.
            if (!S_ISREG(existing.st_mode) || access(target_.c_str(), W_OK) != 0) return WriteResult::CannotOpen;
        } else if (errno != ENOENT) {
            return WriteResult::CannotOpen;
        }
    }
    if (targetExisted_) {
        // The new file takes the old one's place, so it takes its owner and
        // permissions too.
        finalMode_ = existing.st_mode & 07777;
        owner_ = existing.st_uid;
        group_ = existing.st_gid;
    } else {
        finalMode_ = NewFileMode();
    }

    PathString folder = ExtractFilePath(target_);
    if (folder.empty()) folder = "./";
    dirFd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return WriteResult::CannotOpen;
    WriterCalls& calls = ActiveWriterCalls();
    static unsigned counter = 0;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const PathString candidate =
            UnfinishedSavePrefix + std::to_string(getpid()) + "-" + std::to_string(++counter) + ".tmp";
        // Nobody else may read the new bytes before they take the target's
        // place with the target's permissions.
        fd_ = calls.OpenAt(dirFd_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW,
                           0600);
        if (fd_ >= 0) {
            tempName_ = candidate;
            return WriteResult::Done;
        }
        if (errno == EEXIST) continue;
        // A folder the user may not write can still hold a file the user
        // may write.
        if ((errno == EACCES || errno == EPERM || errno == EROFS) && targetExisted_)
            return OpenInPlace() ? WriteResult::Done : WriteResult::CannotOpen;
        return WriteResult::CannotOpen;
    }
    return WriteResult::CannotOpen;
}

bool SafeFileWriter::OpenInPlace() {
    fd_ = ActiveWriterCalls().OpenAt(AT_FDCWD, target_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd_ < 0) return false;
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    inPlace_ = true;
    return true;
}

bool SafeFileWriter::Write(const std::string& bytes) {
    if (fd_ < 0 || failed_) return false;
    if (inPlace_) {
        inPlaceBytes_ += bytes;
        return true;
    }
    WriterCalls& calls = ActiveWriterCalls();
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = calls.Write(fd_, p, left);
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

WriteResult SafeFileWriter::Commit() {
    if (fd_ < 0 || failed_) {
        Discard();
        return WriteResult::Failed;
    }
    if (inPlace_) {
        const WriteResult result = CommitInPlace();
        Discard();
        return result;
    }
    WriterCalls& calls = ActiveWriterCalls();
    struct stat made;
    if (targetExisted_ && fstat(fd_, &made) == 0 && (made.st_uid != owner_ || made.st_gid != group_))
        (void)calls.ChangeOwner(fd_, owner_, group_);  // kept only where we are allowed
    const bool moded = calls.ChangeMode(fd_, finalMode_) == 0;
    const bool flushed = moded && Flushed(calls, fd_);
    const bool closed = calls.Close(fd_) == 0;
    fd_ = -1;
    if (!flushed || !closed) {
        Discard();
        return WriteResult::Failed;
    }
    // The target is named by its path: a folder moved away meanwhile fails
    // the save rather than writing into the folder's new place. A new file
    // is only ever put where nothing is.
    if (calls.Rename(dirFd_, tempName_.c_str(), target_.c_str(), !targetExisted_) != 0) {
        const bool taken = errno == EEXIST && !targetExisted_;
        Discard();
        return taken ? WriteResult::NameTaken : WriteResult::Failed;
    }
    tempName_.clear();
    // The rename lasts through a power cut only once its folder is flushed.
    const bool durable = Flushed(calls, dirFd_);
    Discard();
    return durable ? WriteResult::Done : WriteResult::NotDurable;
}

WriteResult SafeFileWriter::CommitInPlace() {
    WriterCalls& calls = ActiveWriterCalls();
    std::string old;
    if (!ReadAll(fd_, old)) return WriteResult::Failed;
    const auto put = [&](const std::string& bytes) {
        return WriteAllAt(calls, fd_, bytes) && calls.Truncate(fd_, static_cast<off_t>(bytes.size())) == 0 &&
               Flushed(calls, fd_);
    };
    if (put(inPlaceBytes_)) return WriteResult::Done;
    return put(old) ? WriteResult::Failed : WriteResult::Damaged;
}
