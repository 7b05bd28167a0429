/*
 * Reads a file's metadata through stat or fstat into a snapshot, and compares two snapshots to
 * tell whether the same unchanged file is still there.
 */
#include "base/FileIdentity.h"

#include <sys/stat.h>

#include <cerrno>

namespace {

bool Same(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

FileIdentity FromStat(const struct stat& st) {
    FileIdentity id;
    id.exists = true;
    id.device = st.st_dev;
    id.inode = st.st_ino;
    id.size = st.st_size;
    id.modified = st.st_mtim;
    id.changed = st.st_ctim;
    return id;
}

}  // namespace

bool FileIdentity::operator==(const FileIdentity& other) const {
    if (exists != other.exists) return false;
    // Two missing files match only if the lookups failed alike: "nothing there" (0) differs from
    // EACCES.
    if (!exists) return error == other.error;
    return device == other.device && inode == other.inode && size == other.size && Same(modified, other.modified) &&
           Same(changed, other.changed);
}

FileIdentity IdentityAt(const PathString& path) {
    struct stat st;
    if (path.empty()) return {};
    if (stat(path.c_str(), &st) != 0) {
        FileIdentity none;
        // ENOENT and ENOTDIR both mean that nothing is there, so they leave the error at 0.
        if (errno != ENOENT && errno != ENOTDIR) none.error = errno;
        return none;
    }
    return FromStat(st);
}

FileIdentity IdentityOf(int fd) {
    struct stat st;
    if (fstat(fd, &st) != 0) return {};
    return FromStat(st);
}
