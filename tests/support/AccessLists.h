#pragma once

#include <sys/stat.h>
#include <sys/xattr.h>

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>

// What the save tests read and set of a file's access: its status, its
// extended attributes, and access lists as the kernel stores them in
// "system.posix_acl_access" and "system.posix_acl_default".

struct AclEntry {
    uint16_t tag;
    uint16_t perm;
    uint32_t id;
};
inline constexpr uint16_t UserObj = 0x01, User = 0x02, GroupObj = 0x04, Group = 0x08, Mask = 0x10, Other = 0x20;
inline constexpr uint32_t NoId = 0xFFFFFFFF;

// An access list's bytes: version 2, then tag, permissions and id for each
// entry.
inline std::string Acl(std::initializer_list<AclEntry> entries) {
    std::string bytes;
    const auto put = [&](const void* p, size_t n) { bytes.append(static_cast<const char*>(p), n); };
    const uint32_t version = 2;
    put(&version, 4);
    for (const AclEntry& e : entries) {
        put(&e.tag, 2);
        put(&e.perm, 2);
        put(&e.id, 4);
    }
    return bytes;
}

// The attribute's bytes, "(none)" when the file has no such attribute.
inline std::string Attribute(const std::string& path, const char* name) {
    char value[4096];
    const ssize_t n = getxattr(path.c_str(), name, value, sizeof value);
    return n < 0 ? "(none)" : std::string(value, static_cast<size_t>(n));
}

inline struct stat StatOf(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) throw std::runtime_error("cannot stat " + path);
    return st;
}
