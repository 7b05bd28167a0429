/*
 * Makes one open file's extended attributes match another's. The source's names are listed first
 * and each value is read and set in turn; only then is the target listed, and names the source
 * lacks are removed. Both readers ask for a size, then fetch, and start over when the data outgrew
 * the buffer in between.
 */
#include "csv/FileAttributes.h"

#include <cerrno>
#include <string>
#include <vector>

#include "csv/WriterCalls.h"

namespace {

// The names of a file's attributes; a file system without attributes has
// none.
bool AttributeNames(WriterCalls& calls, int fd, std::vector<std::string>& names) {
    names.clear();
    std::vector<char> list;
    for (;;) {
        const ssize_t size = calls.ListAttributes(fd, nullptr, 0);
        // Unsupported attributes count as an empty list, so copying from such a file still removes
        // what the target has.
        if (size < 0) return errno == ENOTSUP;
        if (size == 0) return true;
        list.resize(static_cast<size_t>(size));
        const ssize_t n = calls.ListAttributes(fd, list.data(), list.size());
        if (n < 0 && errno == ERANGE) continue;  // one was added meanwhile
        if (n < 0) return false;
        list.resize(static_cast<size_t>(n));
        break;
    }
    for (size_t at = 0; at < list.size();) {
        // Names lie end to end, each closed by a NUL: "user.a" at 0 puts the next one at 7.
        const std::string name(list.data() + at);
        at += name.size() + 1;
        if (!name.empty()) names.push_back(name);
    }
    return true;
}

bool AttributeValue(WriterCalls& calls, int fd, const std::string& name, std::vector<char>& value) {
    for (;;) {
        const ssize_t size = calls.GetAttribute(fd, name.c_str(), nullptr, 0);
        if (size < 0) return false;
        value.resize(static_cast<size_t>(size));
        const ssize_t n = calls.GetAttribute(fd, name.c_str(), value.data(), value.size());
        if (n < 0 && errno == ERANGE) continue;
        if (n < 0) return false;
        value.resize(static_cast<size_t>(n));
        return true;
    }
}

}  // namespace

bool CopyAttributes(WriterCalls& calls, int from, int to) {
    std::vector<std::string> wanted;
    if (!AttributeNames(calls, from, wanted)) return false;
    std::vector<char> value;
    for (const std::string& name : wanted) {
        if (!AttributeValue(calls, from, name, value)) return false;
        if (calls.SetAttribute(to, name.c_str(), value.data(), value.size()) != 0) return false;
    }
    std::vector<std::string> present;
    if (!AttributeNames(calls, to, present)) return false;
    for (const std::string& name : present) {
        bool keep = false;
        for (const std::string& w : wanted) keep = keep || w == name;
        // ENODATA means the attribute is already gone, which is the result wanted.
        if (!keep && calls.RemoveAttribute(to, name.c_str()) != 0 && errno != ENODATA) return false;
    }
    return true;
}
