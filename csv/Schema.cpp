#include "csv/Schema.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/Encoding.h"
#include "base/FilePaths.h"
#include "csv/SafeFileWriter.h"

namespace {

// The first line of a file as a 10000-byte line buffer would take it: at
// most 9999 bytes, up to and including the first LF. False when the file
// cannot be read.
bool ReadFirstLine(const PathString& path, std::string& line) {
    // A named pipe must not block the open; only a plain file is read.
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) return false;
    struct stat st;
    bool ok = fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
    line.clear();
    char buffer[9999];
    while (ok && line.size() < sizeof buffer && line.find('\n') == std::string::npos) {
        const ssize_t n = read(fd, buffer, sizeof buffer - line.size());
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) ok = false;
        if (n <= 0) break;
        line.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    const auto lf = line.find('\n');
    if (lf != std::string::npos) line.resize(lf + 1);
    // The line's text ends at a NUL, as in a C string.
    const auto nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    return ok;
}

// One "FieldN=FieldN,CHAR,width,0,offset" line for every field that a comma
// or a CR ends; every byte counts, quotes and multi-byte characters alike.
std::string FieldLines(const std::string& firstLine) {
    std::string out;
    long e = 0, n = 0, cursor = 0, offset = 0;
    for (char byte : firstLine) {
        if (byte != ',' && byte != '\r') {
            ++e;
            ++cursor;
            continue;
        }
        ++n;
        const long t = e / 2;
        const long width = e + t + 2;
        cursor += t + 2;
        out += "Field" + std::to_string(n) + "=Field" + std::to_string(n) + ",CHAR," + std::to_string(width) + ",0," +
               std::to_string(offset) + "\r\n";
        offset = cursor;
        e = 0;
    }
    return out;
}

}  // namespace

SchemaResult WriteSchema(const PathString& path) {
    const PathString baseName = ChangeFileExt(ExtractFileName(path), "");
    const PathString schemaPath = ExtractFilePath(path) + baseName + ".sch";

    // The source is read by its full path before the schema file is made,
    // so that an unreadable source leaves no schema behind.
    std::string firstLine;
    if (!ReadFirstLine(path, firstLine)) return SchemaResult::SourceUnreadable;
    // The file name is the file system's UTF-8; the schema's texts are in
    // the ANSI code page like every text of the program.
    std::string schema = "[" + Utf8ToAnsi(baseName) + "]\r\n";
    schema += "FILETYPE=VARYING\r\nCHARSET=ascii\r\nDELIMITER=\"\r\nSEPARATOR=,\r\n";
    schema += FieldLines(firstLine);
    SafeFileWriter file;
    if (!file.Open(schemaPath).IsDone() || !file.Write(schema) || !file.Commit().IsDone())
        return SchemaResult::NotWritten;
    return SchemaResult::Written;
}
