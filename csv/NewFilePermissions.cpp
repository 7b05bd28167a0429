#include "csv/NewFilePermissions.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "csv/WriterCalls.h"

namespace {

// An access list as the kernel keeps it in an attribute: a version, then
// entries of a tag, permissions and an id.
constexpr size_t HeaderBytes = 4;
constexpr size_t EntryBytes = 8;
constexpr uint16_t UserObj = 0x01, GroupObj = 0x04, Mask = 0x10, Other = 0x20;

uint16_t PermAt(const std::string& list, size_t entry, uint16_t* tag) {
    const size_t at = HeaderBytes + entry * EntryBytes;
    uint16_t perm = 0;
    std::memcpy(tag, list.data() + at, 2);
    std::memcpy(&perm, list.data() + at + 2, 2);
    return perm;
}

void SetPermAt(std::string& list, size_t entry, uint16_t perm) {
    std::memcpy(list.data() + HeaderBytes + entry * EntryBytes + 2, &perm, 2);
}

// The folder's default list as the new file's own, cut down to what a
// program asking for 0666 gets, as the kernel does it when it makes a file:
// the owner's, the group class's (the mask where there is one) and the
// others' permissions lose what 0666 lacks. Empty when the list is not one
// the kernel would take.
std::string AccessListFrom(std::string list) {
    constexpr mode_t asked = 0666;
    if (list.size() < HeaderBytes || (list.size() - HeaderBytes) % EntryBytes != 0) return {};
    const size_t entries = (list.size() - HeaderBytes) / EntryBytes;
    long groupObj = -1;
    long mask = -1;
    for (size_t i = 0; i < entries; ++i) {
        uint16_t tag = 0;
        const uint16_t perm = PermAt(list, i, &tag);
        if (tag == UserObj) SetPermAt(list, i, perm & ((asked >> 6) & 7));
        if (tag == Other) SetPermAt(list, i, perm & (asked & 7));
        if (tag == GroupObj) groupObj = static_cast<long>(i);
        if (tag == Mask) mask = static_cast<long>(i);
    }
    const long groupClass = mask >= 0 ? mask : groupObj;
    if (groupClass < 0) return {};
    uint16_t tag = 0;
    const auto at = static_cast<size_t>(groupClass);
    SetPermAt(list, at, PermAt(list, at, &tag) & ((asked >> 3) & 7));
    return list;
}

// 0666 less the process's umask.
mode_t NewFileMode() {
    // The kernel reports the umask without changing it; where it cannot, it
    // is read by setting it and putting it straight back.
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

}  // namespace

bool GiveNewFilePermissions(WriterCalls& calls, int dirFd, int fd) {
    char buffer[4096];
    const ssize_t n = calls.GetAttribute(dirFd, "system.posix_acl_default", buffer, sizeof buffer);
    // A list that is there but cannot be read might give less than the
    // umask would: the save fails rather than guess.
    if (n < 0 && errno != ENODATA && errno != EOPNOTSUPP) return false;
    const std::string list = n > 0 ? AccessListFrom(std::string(buffer, static_cast<size_t>(n))) : std::string();
    // No list: the umask decides, as it does for every program. Setting the
    // list sets the permission bits from it.
    if (list.empty()) return calls.ChangeMode(fd, NewFileMode()) == 0;
    return calls.SetAttribute(fd, "system.posix_acl_access", list.data(), list.size()) == 0;
}
