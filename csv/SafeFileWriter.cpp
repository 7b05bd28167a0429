#include "csv/SafeFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "base/FilePaths.h"
#include "base/FileSizeLimit.h"
#include "csv/FileAttributes.h"
#include "csv/FileContent.h"
#include "csv/KeptCopies.h"
#include "csv/NewFilePermissions.h"
#include "csv/SaveSignals.h"
#include "csv/WriterCalls.h"

namespace {

bool ReadAll(WriterCalls& calls, int fd, std::string& bytes) {
    bytes.clear();
    char buffer[64 * 1024];
    for (;;) {
        const ssize_t n = calls.PRead(fd, buffer, sizeof buffer, static_cast<off_t>(bytes.size()));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        bytes.append(buffer, static_cast<size_t>(n));
    }
}

// A flush refused by a file system that has nothing to flush (EINVAL)
// counts as done.
bool Flushed(WriterCalls& calls, int fd) { return calls.Flush(fd) == 0 || errno == EINVAL; }

unsigned NextSaveNumber() {
    static unsigned counter = 0;
    return ++counter;
}

// A name for a file of the save's own beside the target, one nobody has.
PathString UnfinishedName(const char* ending) {
    return UnfinishedSavePrefix + std::to_string(getpid()) + "-" + std::to_string(NextSaveNumber()) + ending;
}

// The name of a whole copy of the old bytes of `target`, in the folder
// held open as `dirFd`.
PathString CopyNameFor(const PathString& target, int dirFd) {
    return KeptCopyName(ExtractFileName(target), getpid(), NextSaveNumber(), fpathconf(dirFd, _PC_NAME_MAX));
}

constexpr int NewFileFlags = O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW;

}  // namespace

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
        current = (next.front() == '/') ? next : ExtractFilePath(current).append(next);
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
    if (oldFd_ >= 0) close(oldFd_);
    oldFd_ = -1;
    if (dirFd_ >= 0) close(dirFd_);
    dirFd_ = -1;
    inPlace_ = false;
    inPlaceBytes_.clear();
    // Last, as it may end the program: nothing of the save is left by then.
    if (saving_) {
        saving_ = false;
        SaveEnds();
    }
}

WriteResult SafeFileWriter::Fail(SaveStep step, WriteFault fault) {
    if (failure_.step == SaveStep::None) failure_ = {step, errno};
    return WriteResult::Failed(fault);
}

WriteResult SafeFileWriter::Open(const PathString& path, Target kind) {
    Discard();
    failed_ = false;
    failure_ = {};
    written_ = {};
    checking_ = false;
    keptCopy_.clear();
    IgnoreFileSizeLimitSignal();
    // From here until the save is over, an ending signal waits for it.
    saving_ = true;
    SaveBegins();
    const WriteResult result = OpenTemp(path, kind);
    if (!result.IsDone()) Discard();
    return result;
}

WriteResult SafeFileWriter::OpenTemp(const PathString& path, Target kind) {
    if (path.empty()) {
        errno = ENOENT;
        return Fail(SaveStep::LookUp, WriteFault::CannotOpen);
    }
    struct stat existing;
    if (kind == Target::New) {
        // Whatever has the name (a file, a link, even one that leads
        // nowhere) belongs to somebody else.
        target_ = path;
        if (lstat(path.c_str(), &existing) == 0) {
            errno = EEXIST;
            return Fail(SaveStep::LookUp, WriteFault::NameTaken);
        }
        if (errno != ENOENT) return Fail(SaveStep::LookUp, WriteFault::CannotOpen);
        targetExisted_ = false;
    } else {
        if (!ResolveSymbolicLinks(path, target_)) {
            errno = ELOOP;
            return Fail(SaveStep::FollowLinks, WriteFault::CannotOpen);
        }
        targetExisted_ = stat(target_.c_str(), &existing) == 0;
        if (targetExisted_) {
            // Only a file is replaced, and only one we could have written to.
            if (!S_ISREG(existing.st_mode)) {
                errno = S_ISDIR(existing.st_mode) ? EISDIR : 0;
                return Fail(SaveStep::NotAFile, WriteFault::CannotOpen);
            }
            if (access(target_.c_str(), W_OK) != 0) return Fail(SaveStep::Access, WriteFault::CannotOpen);
            // Held from here on, so that what the file has can be given to
            // the new one.
            oldFd_ = open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        } else if (errno != ENOENT) {
            return Fail(SaveStep::LookUp, WriteFault::CannotOpen);
        }
    }
    PathString folder = ExtractFilePath(target_);
    if (folder.empty()) folder = "./";
    dirFd_ = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dirFd_ < 0) return Fail(SaveStep::OpenFolder, WriteFault::CannotOpen);
    WriterCalls& calls = ActiveWriterCalls();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const PathString candidate = UnfinishedName(".tmp");
        // Nobody else may read the new bytes before they take the target's
        // place with the target's permissions. Read back as well, should
        // they have to be written into the target itself.
        fd_ = calls.OpenAt(dirFd_, candidate.c_str(), O_RDWR | NewFileFlags, 0600);
        if (fd_ >= 0) {
            tempName_ = candidate;
            return WriteResult::Done();
        }
        if (errno == EEXIST) continue;
        // A folder the user may not write can still hold a file the user
        // may write.
        if ((errno == EACCES || errno == EPERM || errno == EROFS) && targetExisted_)
            return OpenInPlace() ? WriteResult::Done() : Fail(SaveStep::Open, WriteFault::CannotOpen);
        return Fail(SaveStep::Create, WriteFault::CannotOpen);
    }
    return Fail(SaveStep::Create, WriteFault::CannotOpen);
}

bool SafeFileWriter::OpenInPlace() {
    fd_ = ActiveWriterCalls().OpenAt(AT_FDCWD, target_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (fd_ < 0) return false;
    struct stat st;
    if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return false;
    inPlace_ = true;
    return true;
}

bool SafeFileWriter::Write(std::string_view bytes) {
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
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            failed_ = true;
            Fail(SaveStep::Write);
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    bytesWritten_ += static_cast<off_t>(bytes.size());
    HandOverToTheDisk();
    return true;
}

void SafeFileWriter::HandOverToTheDisk() {
    // A big file's bytes start on their way to the disk as they are
    // written, a few megabytes at a time, without waiting for them, so that
    // little is left for the flush at the end. A hint only: that flush alone
    // says whether the bytes are on disk.
    constexpr off_t kEvery = off_t{2} << 20;
    if (bytesWritten_ - handedOver_ < kEvery) return;
    sync_file_range(fd_, handedOver_, bytesWritten_ - handedOver_, SYNC_FILE_RANGE_WRITE);
    handedOver_ = bytesWritten_;
}

void SafeFileWriter::FlushWhile(const std::function<void()>& waiting) {
    if (fd_ < 0 || failed_ || inPlace_) return;
    // Commit's own flush then finds the bytes on disk.
    const int error = FlushWaiting(ActiveWriterCalls(), fd_, true, waiting);
    if (error != 0) {
        failed_ = true;
        errno = error;
        Fail(SaveStep::FlushFile);
    }
}

void SafeFileWriter::ExpectTarget(const FileIdentity& expected) {
    checking_ = true;
    expected_ = expected;
}

bool SafeFileWriter::StillExpected(const FileIdentity& now) {
    if (!checking_ || now == expected_) return true;
    found_ = now;
    return false;
}

bool SafeFileWriter::TargetAsExpected() {
    if (!checking_) return true;
    const FileIdentity now = IdentityAt(target_);
    if (!StillExpected(now)) return false;
    // The user may have agreed to replace a file that came, went or was
    // replaced since Open: what the new file is given comes from this one.
    targetExisted_ = now.exists;
    if (!now.exists) {
        if (oldFd_ >= 0) close(oldFd_);
        oldFd_ = -1;
        return true;
    }
    if (oldFd_ >= 0 && IdentityOf(oldFd_) == now) return true;
    if (oldFd_ >= 0) close(oldFd_);
    // A file that cannot be read is not held, as at Open: the save then
    // says why it cannot write it.
    oldFd_ = open(target_.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    return oldFd_ < 0 || StillExpected(IdentityOf(oldFd_));
}

bool SafeFileWriter::Step(long long done, long long total) {
    return progress_ == nullptr || progress_->Step(done, total);
}

WriteResult SafeFileWriter::Commit(Progress* progress) {
    progress_ = progress;
    WriteResult result = WriteResult::Failed(WriteFault::Failed);
    if (fd_ < 0 || failed_) {
        result = WriteResult::Failed(WriteFault::Failed);
    } else if (inPlace_) {
        result = CommitInPlace();
    } else if (!TargetAsExpected()) {
        result = WriteResult::Failed(WriteFault::Changed);
    } else if (!targetExisted_) {
        result = GiveNewFilePermissions(ActiveWriterCalls(), dirFd_, fd_) ? Replace() : Fail(SaveStep::Mode);
    } else {
        result = CarryOver() ? Replace() : CommitInPlaceWithCopy();
    }
    progress_ = nullptr;
    // Changed touched nothing: the save goes on once the user has answered.
    if (!result.FailedFor(WriteFault::Changed)) Discard();
    return result;
}

bool SafeFileWriter::CarryOver() {
    WriterCalls& calls = ActiveWriterCalls();
    struct stat old;
    struct stat made;
    // A second name would keep the old bytes; the new file would lose what
    // it cannot be given.
    if (oldFd_ < 0 || fstat(oldFd_, &old) != 0 || old.st_nlink != 1 || fstat(fd_, &made) != 0) return false;
    if ((made.st_uid != old.st_uid || made.st_gid != old.st_gid) && calls.ChangeOwner(fd_, old.st_uid, old.st_gid) != 0)
        return false;
    if (!CopyAttributes(calls, oldFd_, fd_)) return false;
    // Last: a new owner clears the set-id bits, and an access list sets
    // the group's.
    return calls.ChangeMode(fd_, old.st_mode & 07777) == 0;
}

WriteResult SafeFileWriter::Replace() {
    WriterCalls& calls = ActiveWriterCalls();
    if (!Flushed(calls, fd_)) return Fail(SaveStep::FlushFile);
    // The last look before the file takes the name: a change made after it
    // is lost, but only one made within the next few system calls.
    if (targetExisted_ && !StillExpected(IdentityAt(target_))) return WriteResult::Failed(WriteFault::Changed);
    // Kept to say what the file is once it has its name, which changes its
    // change time.
    const int held = dup(fd_);
    const auto release = [held] {
        if (held >= 0) close(held);
    };
    const int fd = fd_;
    fd_ = -1;
    if (calls.Close(fd) != 0) {
        release();
        return Fail(SaveStep::Close);
    }
    // The target is named by its path: a folder moved away meanwhile fails
    // the save rather than writing into the folder's new place. A new file
    // is only ever put where nothing is.
    if (calls.Rename(dirFd_, tempName_.c_str(), target_.c_str(), !targetExisted_) != 0) {
        const int error = errno;
        release();
        errno = error;
        if (errno == EEXIST && !targetExisted_) return Fail(SaveStep::Rename, WriteFault::NameTaken);
        // A shared folder may refuse to let another user's file be replaced,
        // while the file itself may be written.
        if (targetExisted_ && (errno == EPERM || errno == EACCES)) {
            fd_ = calls.OpenAt(dirFd_, tempName_.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC, 0);
            if (fd_ < 0) return Fail(SaveStep::Open);
            return CommitInPlaceWithCopy();
        }
        return Fail(SaveStep::Rename);
    }
    tempName_.clear();
    written_ = held >= 0 ? IdentityOf(held) : IdentityAt(target_);
    release();
    // The rename lasts through a power cut only once its folder is flushed.
    if (!Flushed(calls, dirFd_)) return Fail(SaveStep::FlushFolder, WriteFault::NotDurable);
    return WriteResult::Done();
}

WriteResult SafeFileWriter::CommitInPlace() {
    WriterCalls& calls = ActiveWriterCalls();
    std::string old;
    if (!ReadAll(calls, fd_, old)) return Fail(SaveStep::Read);
    if (checking_) {
        const FileIdentity now = IdentityAt(target_);
        if (!StillExpected(now)) return WriteResult::Failed(WriteFault::Changed);
        // Replaced since Open, and the user agreed: the file at the path is
        // the one written, not the one held.
        if (IdentityOf(fd_) != now) {
            const int fd = calls.OpenAt(AT_FDCWD, target_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
            if (fd < 0) return Fail(SaveStep::Open);
            calls.Close(fd_);
            fd_ = fd;
            if (!StillExpected(IdentityOf(fd_))) return WriteResult::Failed(WriteFault::Changed);
            if (!ReadAll(calls, fd_, old)) return Fail(SaveStep::Read);
        }
    }
    const auto put = [&](const std::string& bytes) {
        SaveStep step = SaveStep::WriteInPlace;
        bool done = WriteAllAt(calls, fd_, bytes.data(), bytes.size(), 0);
        if (done) {
            step = SaveStep::Truncate;
            done = calls.Truncate(fd_, static_cast<off_t>(bytes.size())) == 0;
        }
        if (done) {
            step = SaveStep::FlushFile;
            done = Flushed(calls, fd_);
        }
        if (!done) Fail(step);
        return done;
    };
    if (put(inPlaceBytes_)) {
        written_ = IdentityOf(fd_);
        return WriteResult::Done();
    }
    return put(old) ? WriteResult::Failed(WriteFault::Failed) : WriteResult::Failed(WriteFault::Damaged);
}

// The new bytes, now in the temporary file, are written into the target
// itself. Its old bytes are first put on disk beside it, so that a save cut
// off half way leaves them whole somewhere, under a name that the next open
// of the file finds. The copy is the first half of the commit's progress,
// the write the second.
WriteResult SafeFileWriter::CommitInPlaceWithCopy() {
    WriterCalls& calls = ActiveWriterCalls();
    const int target = calls.OpenAt(AT_FDCWD, target_.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (target < 0) return Fail(SaveStep::Open);
    struct stat st;
    if (fstat(target, &st) != 0 || !S_ISREG(st.st_mode)) {
        calls.Close(target);
        return Fail(SaveStep::Open);
    }
    const long long half = std::max<long long>({static_cast<long long>(st.st_size), bytesWritten_, 1});
    const long long total = 2 * half;
    bool stopped = !Step(0, total);
    const auto copying = [&](off_t done) {
        stopped = !Step(std::min<long long>(done, half), total) || stopped;
        return !stopped;
    };
    // The copy is made under a name that says it is not finished (".tmp",
    // like the new bytes), and takes its ".old" name only once all of it is
    // on disk: a save killed while it is made leaves no partial ".old".
    SaveStep step = SaveStep::Create;
    PathString copyName;
    int copy = -1;
    for (int attempt = 0; attempt < 100 && copy < 0 && !stopped; ++attempt) {
        copyName = UnfinishedName(".tmp");
        copy = calls.OpenAt(dirFd_, copyName.c_str(), O_RDWR | NewFileFlags, 0600);
        if (copy < 0 && errno != EEXIST) break;
    }
    bool copied = copy >= 0 && CopyContent(calls, target, copy, step, copying);
    if (copied) {
        const int error = FlushWaiting(calls, copy, false, [&] { stopped = !Step(half, total) || stopped; });
        if (error != 0) {
            errno = error;
            step = SaveStep::FlushFile;
            copied = false;
        }
    }
    if (copied && !stopped) {
        // Those who may read the file may read its old bytes, nobody else.
        GiveCopyTheFilesAccess(calls, target, copy);
        // Never over another file's name: one left by an earlier save may
        // hold the only whole copy of something.
        int renamed = -1;
        for (int attempt = 0; attempt < 100 && renamed != 0; ++attempt) {
            const PathString keptName = CopyNameFor(target_, dirFd_);
            renamed = calls.Rename(dirFd_, copyName.c_str(), (ExtractFilePath(target_) + keptName).c_str(), true);
            if (renamed == 0) copyName = keptName;
            if (renamed != 0 && errno != EEXIST) break;
        }
        if (renamed != 0) {
            step = SaveStep::NameTheCopy;
            copied = false;
        }
    }
    // The copy's name must be on disk before the target is touched.
    if (copied && !Flushed(calls, dirFd_)) {
        step = SaveStep::FlushFolder;
        copied = false;
    }
    const auto dropCopy = [&] {
        if (copy >= 0) {
            calls.Close(copy);
            calls.Unlink(dirFd_, copyName.c_str());
        }
        calls.Close(target);
    };
    if (stopped) {
        dropCopy();
        return WriteResult::Stopped();
    }
    if (!copied) {
        const WriteResult result = Fail(step);
        dropCopy();
        return result;
    }

    // The last look before the file itself is written: the file opened is
    // the one at the path, and the one expected.
    if (checking_ && (!StillExpected(IdentityAt(target_)) || !StillExpected(IdentityOf(target)))) {
        dropCopy();
        return WriteResult::Failed(WriteFault::Changed);
    }
    // From the first byte written into the file, the save goes on to its
    // end: the copy keeps the old bytes until then.
    if (progress_ != nullptr) progress_->GoesOnToTheEnd();
    const auto writing = [&](off_t done) {
        (void)Step(half + std::min<long long>(done, half), total);
        return true;
    };
    const auto waiting = [&] { (void)Step(total, total); };
    // The bytes, then their flush, each failing with the step that failed.
    const auto put = [&](int from, const std::function<bool(off_t)>& copying) {
        if (!CopyContent(calls, from, target, step, copying)) return false;
        const int error = FlushWaiting(calls, target, false, waiting);
        if (error == 0) return true;
        errno = error;
        step = SaveStep::FlushFile;
        return false;
    };
    if (put(fd_, writing)) {
        written_ = IdentityOf(target);
        calls.Close(copy);
        const bool closed = calls.Close(target) == 0;
        if (!closed) Fail(SaveStep::Close);
        calls.Unlink(dirFd_, copyName.c_str());
        (void)Flushed(calls, dirFd_);
        return closed ? WriteResult::Done() : WriteResult::Failed(WriteFault::NotDurable);
    }
    const WriteResult failed = Fail(step);
    const bool putBack = put(copy, {});
    calls.Close(copy);
    calls.Close(target);
    if (putBack) {
        calls.Unlink(dirFd_, copyName.c_str());
        return failed;
    }
    keptCopy_ = ExtractFilePath(target_) + copyName;
    return WriteResult::Failed(WriteFault::Damaged);
}
