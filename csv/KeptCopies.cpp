#include "csv/KeptCopies.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <utility>

#include "base/FilePaths.h"
#include "csv/FileContent.h"
#include "csv/SafeFileWriter.h"
#include "csv/SaveSignals.h"
#include "csv/WriterCalls.h"

namespace {

constexpr const char* CopyEnding = ".old";
constexpr const char* AccessList = "system.posix_acl_access";

// FNV-1a: enough to keep two cut names apart, the same on every run.
std::string Digest(const PathString& name) {
    std::uint64_t hash = 14695981039346656037ULL;
    for (const unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ULL;
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return hex;
}

// The file's name as the copy's name carries it, in `room` bytes at most:
// whole when it fits, else cut (never inside a character) with a digest of
// the whole name after "~".
PathString NameInCopy(const PathString& fileName, size_t room) {
    if (fileName.size() <= room) return fileName;
    constexpr size_t digestLength = 1 + 16;
    if (room <= digestLength) return "~" + Digest(fileName).substr(0, room > 0 ? room - 1 : 0);
    size_t cut = room - digestLength;
    while (cut > 0 && (static_cast<unsigned char>(fileName[cut]) & 0xC0) == 0x80) --cut;
    return fileName.substr(0, cut) + "~" + Digest(fileName);
}

bool AllDigits(const PathString& s, size_t from, size_t to) {
    if (from >= to) return false;
    for (size_t i = from; i < to; ++i)
        if (s[i] < '0' || s[i] > '9') return false;
    return true;
}

}  // namespace

PathString KeptCopyName(const PathString& fileName, long pid, unsigned save, long nameMax) {
    if (nameMax <= 0) nameMax = 255;
    const PathString head = UnfinishedSavePrefix + std::to_string(pid) + "-" + std::to_string(save) + "-";
    const size_t fixed = head.size() + std::char_traits<char>::length(CopyEnding);
    const size_t room = static_cast<size_t>(nameMax) > fixed ? static_cast<size_t>(nameMax) - fixed : 0;
    return head + NameInCopy(fileName, room) + CopyEnding;
}

bool IsKeptCopyOf(const PathString& entry, const PathString& fileName, long nameMax) {
    // The prefix, the process, "-", the save, "-", the name, the ending.
    const PathString prefix = UnfinishedSavePrefix;
    const PathString ending = CopyEnding;
    if (entry.size() <= prefix.size() + ending.size() || entry.rfind(prefix, 0) != 0 ||
        entry.compare(entry.size() - ending.size(), ending.size(), ending) != 0)
        return false;
    const size_t pidEnd = entry.find('-', prefix.size());
    if (pidEnd == PathString::npos || !AllDigits(entry, prefix.size(), pidEnd)) return false;
    const size_t saveEnd = entry.find('-', pidEnd + 1);
    if (saveEnd == PathString::npos || !AllDigits(entry, pidEnd + 1, saveEnd)) return false;
    const long pid = std::stol(entry.substr(prefix.size(), pidEnd - prefix.size()));
    const unsigned long save = std::stoul(entry.substr(pidEnd + 1, saveEnd - pidEnd - 1));
    return entry == KeptCopyName(fileName, pid, static_cast<unsigned>(save), nameMax);
}

std::vector<PathString> FindKeptCopies(const PathString& path) {
    PathString target;
    if (!ResolveSymbolicLinks(path, target)) return {};
    const PathString folder = ExtractFilePath(target);
    const PathString name = ExtractFileName(target);
    if (name.empty()) return {};
    const long nameMax = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    DIR* dir = opendir(folder.empty() ? "." : folder.c_str());
    if (dir == nullptr) return {};
    struct stat file;
    const bool fileThere = stat(target.c_str(), &file) == 0;
    std::vector<std::pair<struct timespec, PathString>> found;
    while (const dirent* entry = readdir(dir)) {
        const PathString entryName = entry->d_name;
        if (!IsKeptCopyOf(entryName, name, nameMax)) continue;
        struct stat st;
        // Only a file of its own: a link or a folder of that name is not
        // something a save left.
        if (fstatat(dirfd(dir), entryName.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)) continue;
        // In a folder others may write, anybody could leave a file of that
        // name: only a copy made by this user, by the file's owner or by
        // root is offered for putting back.
        if (st.st_uid != geteuid() && st.st_uid != 0 && !(fileThere && st.st_uid == file.st_uid)) continue;
        found.emplace_back(st.st_mtim, folder + entryName);
    }
    closedir(dir);
    std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        if (a.first.tv_sec != b.first.tv_sec) return a.first.tv_sec > b.first.tv_sec;
        if (a.first.tv_nsec != b.first.tv_nsec) return a.first.tv_nsec > b.first.tv_nsec;
        return a.second < b.second;
    });
    std::vector<PathString> copies;
    copies.reserve(found.size());
    for (auto& [when, copy] : found) copies.push_back(std::move(copy));
    return copies;
}

namespace {

PutBackResult PutBack(const PathString& copyPath, const PathString& path, Progress& progress) {
    WriterCalls& calls = ActiveWriterCalls();
    PathString target;
    if (!ResolveSymbolicLinks(path, target)) return PutBackResult::Failed(PutBackFault::NotWritten);
    const int copy = calls.OpenAt(AT_FDCWD, copyPath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0);
    if (copy < 0) return PutBackResult::Failed(PutBackFault::NotWritten);
    const auto fail = [&](const PutBackResult& result, int file) {
        if (file >= 0) calls.Close(file);
        calls.Close(copy);
        return result;
    };
    struct stat copied;
    if (fstat(copy, &copied) != 0 || !S_ISREG(copied.st_mode))
        return fail(PutBackResult::Failed(PutBackFault::NotWritten), -1);
    // The file itself is written, not replaced, so that it stays the file
    // its other names and its access lists belong to.
    const int file = calls.OpenAt(AT_FDCWD, target.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0);
    if (file < 0) return fail(PutBackResult::Failed(PutBackFault::NotWritten), -1);
    struct stat st;
    if (fstat(file, &st) != 0 || !S_ISREG(st.st_mode))
        return fail(PutBackResult::Failed(PutBackFault::NotWritten), file);
    const long long total = copied.st_size > 0 ? static_cast<long long>(copied.st_size) : 1;
    if (!progress.Step(0, total)) return fail(PutBackResult::Stopped(), file);
    // Once the file is written, the rest of it must follow.
    progress.GoesOnToTheEnd();
    SaveStep step = SaveStep::WriteInPlace;
    const bool written = CopyContent(calls, copy, file, step, [&](off_t done) {
        progress.Step(done, total);
        return true;
    });
    const bool flushed = written && FlushWaiting(calls, file, false, [&] { progress.Step(total, total); }) == 0;
    if (!flushed) return fail(PutBackResult::Failed(PutBackFault::Damaged), file);
    calls.Close(file);
    calls.Close(copy);
    // The copy goes once its bytes are on disk in the file.
    if (calls.Unlink(AT_FDCWD, copyPath.c_str()) != 0) return PutBackResult::Done();
    const PathString folder = ExtractFilePath(target);
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        (void)calls.Flush(dir);
        close(dir);
    }
    return PutBackResult::Done();
}

}  // namespace

PutBackResult PutBackKeptCopy(const PathString& copyPath, const PathString& path, Progress& progress) {
    // Written in place like a save, the file is not left half put back by a
    // log-out or a kill: the program ends once the bytes are all there.
    SaveBegins();
    const PutBackResult result = PutBack(copyPath, path, progress);
    SaveEnds();
    return result;
}

bool DeleteKeptCopy(const PathString& copy) { return ActiveWriterCalls().Unlink(AT_FDCWD, copy.c_str()) == 0; }

void GiveCopyTheFilesAccess(WriterCalls& calls, int file, int copy) {
    struct stat st;
    struct stat made;
    if (fstat(file, &st) != 0 || fstat(copy, &made) != 0) return;
    // The file's owner and group, where the system lets this user give
    // them (root, or a group the user is in); an unprivileged save keeps
    // its own.
    if (made.st_uid != st.st_uid || made.st_gid != st.st_gid) {
        if (calls.ChangeOwner(copy, st.st_uid, st.st_gid) != 0)
            (void)calls.ChangeOwner(copy, static_cast<uid_t>(-1), st.st_gid);
        if (fstat(copy, &made) != 0) return;
    }
    const bool sameGroup = made.st_gid == st.st_gid;
    std::vector<char> list(size_t{64} * 1024);
    const ssize_t size = calls.GetAttribute(file, AccessList, list.data(), list.size());
    // An access list that cannot be read may still be there.
    if (size < 0 && errno != ENODATA && errno != ENOTSUP) return;
    if (size >= 0) {
        // With a group of its own, the copy would give the file's access
        // list to other people: it stays the owner's alone.
        if (sameGroup) (void)calls.SetAttribute(copy, AccessList, list.data(), static_cast<size_t>(size));
        return;
    }
    // An access list the copy took from its folder is not the file's; one
    // that stays would give its people the permissions set below.
    if (calls.RemoveAttribute(copy, AccessList) != 0 && errno != ENODATA && errno != ENOTSUP) return;
    mode_t mode = st.st_mode & 0777;
    if (!sameGroup) mode &= 0707;
    (void)calls.ChangeMode(copy, mode);
}
