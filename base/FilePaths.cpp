/*
 * Cuts, joins and decodes '/'-separated paths as byte strings, and asks the system about existence
 * and the current folder. The cutting functions and AbsolutePath work on the text alone and never
 * look at the disk. ReadablePath splits a path at its slashes and passes each name to
 * ReadableFileName, which tries UTF-8, then code page 932, then hex digits.
 */
#include "base/FilePaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <vector>

#include "base/Encoding.h"

PathString ExtractFilePath(const PathString& path) {
    const auto slash = path.rfind('/');
    return slash == PathString::npos ? PathString() : path.substr(0, slash + 1);
}

PathString ExtractFileDir(const PathString& path) {
    const auto slash = path.rfind('/');
    if (slash == PathString::npos) return {};
    // For "/a.csv" the slash is at 0, and keeping one character gives "/" instead of "".
    return path.substr(0, slash == 0 ? 1 : slash);
}

PathString ExtractFileName(const PathString& path) {
    const auto slash = path.rfind('/');
    return slash == PathString::npos ? path : path.substr(slash + 1);
}

PathString ChangeFileExt(const PathString& name, const PathString& ext) {
    const auto dot = name.rfind('.');
    const auto slash = name.rfind('/');
    // A dot before the last slash belongs to a folder, so "a.b/c" with ".pdf" becomes "a.b/c.pdf".
    if (dot == PathString::npos || (slash != PathString::npos && dot < slash)) return name + ext;
    return name.substr(0, dot) + ext;
}

PathString ReadableFileName(const PathString& name) {
    if (IsUtf8Text(name)) return name;
    PathString readable;
    for (size_t i = 0; i < name.size();) {
        // The code page's character that starts here, two bytes or one; a
        // byte that starts none is written out.
        size_t len = std::min<size_t>(2, name.size() - i);
        // Two single-byte characters pass as a pair too. When the second byte only begins another
        // character, the pair fails and the first byte is taken alone.
        for (; len > 0; --len) {
            bool replaced = false;
            const std::string converted = AnsiToUtf8(name.substr(i, len), &replaced);
            if (!replaced) {
                readable += converted;
                break;
            }
        }
        if (len == 0) {
            static constexpr char hex[] = "0123456789ABCDEF";
            const auto b = static_cast<unsigned char>(name[i]);
            // A lead byte 0x81 left alone at the end becomes "%81".
            readable += {'%', hex[b >> 4], hex[b & 0xF]};
            len = 1;
        }
        i += len;
    }
    return readable;
}

bool PathExists(const PathString& path) {
    struct stat st;
    return !path.empty() && stat(path.c_str(), &st) == 0;
}

PathString GetCurrentDir() {
    std::vector<char> buffer(4096);
    for (;;) {
        if (getcwd(buffer.data(), buffer.size())) return PathString(buffer.data());
        // ERANGE means the buffer was too small, so it is doubled and tried again; another error
        // gives "".
        if (errno != ERANGE) return {};
        buffer.resize(buffer.size() * 2);
    }
}

bool SetCurrentDir(const PathString& dir) { return !dir.empty() && chdir(dir.c_str()) == 0; }

PathString AbsolutePath(const PathString& path, const PathString& base) {
    if (path.empty() || path.front() == '/' || base.empty()) return path;
    PathString result = base;
    size_t start = 0;
    // The last step sets end to the path's size, so start passes it and the loop ends. From "/x",
    // "./a//b" gives "/x/a/b".
    while (start <= path.size()) {
        size_t end = path.find('/', start);
        if (end == PathString::npos) end = path.size();
        const PathString step = path.substr(start, end - start);
        // "." and empty steps name the same folder; ".." is kept, since a
        // link in the base may make it mean something else than the parent.
        if (!step.empty() && step != ".") {
            if (result.back() != '/') result += '/';
            result += step;
        }
        start = end + 1;
    }
    // A trailing '/' of the argument names a folder; keep it.
    if (path.back() == '/' && result.back() != '/') result += '/';
    return result;
}

PathString ReadablePath(const PathString& path) {
    if (IsUtf8Text(path)) return path;
    PathString readable;
    for (size_t from = 0;;) {
        const size_t slash = path.find('/', from);
        // Second bytes in code page 932 start at 0x40, so a '/' (0x2F) is never half of a
        // character and this cut splits none.
        readable += ReadableFileName(path.substr(from, slash == PathString::npos ? PathString::npos : slash - from));
        if (slash == PathString::npos) break;
        readable += '/';
        from = slash + 1;
    }
    return readable;
}
