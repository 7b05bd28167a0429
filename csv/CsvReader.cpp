#include "csv/CsvReader.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>

#include "base/Encoding.h"
#include "csv/NextToken.h"

namespace {

// Closes a descriptor when the read is over, however it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() {
        if (fd_ >= 0) close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }

private:
    int fd_;
};

// Hands out the file's lines, each up to and including its LF, while
// counting the bytes against the load's budget. Along a line of many
// megabytes, every megabyte is a step of `progress`, when given.
class LineReader {
public:
    enum Result { Line, End, Error, OverBudget, Stopped };

    LineReader(int fd, std::size_t budget, Progress* progress, long long total)
        : fd_(fd), budget_(budget), limit_(budget), progress_(progress), total_(total) {}

    // Bytes of the lines handed out so far.
    std::size_t Used() const { return limit_ - budget_; }

    Result Next(std::string& line) {
        line.clear();
        // Along the line, counted in the file's bytes.
        PieceSteps steps(progress_, total_, static_cast<long long>(Used() + StepBytes));
        for (;;) {
            if (!steps.At(static_cast<long long>(Used()))) return Stopped;
            if (pos_ == len_) {
                if (eof_) return line.empty() ? End : Line;
                const ssize_t n = read(fd_, buffer_, sizeof buffer_);
                if (n < 0) {
                    if (errno == EINTR) continue;
                    return Error;
                }
                if (n == 0) eof_ = true;
                pos_ = 0;
                len_ = static_cast<std::size_t>(n);
                continue;
            }
            const char* start = buffer_ + pos_;
            const void* lf = std::memchr(start, '\n', len_ - pos_);
            const std::size_t take =
                lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1 : len_ - pos_;
            if (take > budget_) return OverBudget;
            budget_ -= take;
            line.append(start, take);
            pos_ += take;
            if (lf) return Line;
        }
    }

    // Whether no byte of the file is left after the lines handed out; a
    // read that fails counts as something left.
    bool AtEnd() {
        while (pos_ == len_ && !eof_) {
            const ssize_t n = read(fd_, buffer_, sizeof buffer_);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (n == 0) eof_ = true;
            pos_ = 0;
            len_ = static_cast<std::size_t>(n);
        }
        return pos_ == len_;
    }

private:
    int fd_;
    std::size_t budget_;
    std::size_t limit_;
    Progress* progress_;
    long long total_;
    char buffer_[64 * 1024];
    std::size_t pos_ = 0;
    std::size_t len_ = 0;
    bool eof_ = false;
};

// Answers whether a NUL cut the line's text short.
bool RemoveLineEnd(std::string& line) {
    // A NUL ends the line's text, as it would in a C string.
    const auto nul = line.find('\0');
    if (nul != std::string::npos) line.resize(nul);
    const std::size_t n = line.size();
    if (n >= 2 && line[n - 2] == '\r' && line[n - 1] == '\n')
        line.resize(n - 2);
    else if (n >= 1 && (line[n - 1] == '\r' || line[n - 1] == '\n'))
        line.resize(n - 1);
    return nul != std::string::npos;
}

// Whether a line may still be text of each encoding, looked at a megabyte
// at a time, each piece after the first a step of `progress`: a line of
// many megabytes is not one long wait. False once the user stopped it.
bool CheckEncodings(const std::string& line, bool& maybeUtf8, bool& maybeAnsi, Progress* progress, long long done,
                    long long total) {
    constexpr auto decided = std::string_view::npos;
    for (std::size_t utf8 = 0, ansi = 0; (maybeUtf8 && utf8 < line.size()) || (maybeAnsi && ansi < line.size());) {
        if ((utf8 > 0 || ansi > 0) && progress && !progress->Step(done, total)) return false;
        if (maybeUtf8 && utf8 < line.size()) {
            utf8 = Utf8TextCheckedTo(line, utf8, utf8 + StepBytes);
            maybeUtf8 = utf8 != decided;
        }
        if (maybeAnsi && ansi < line.size()) {
            ansi = AnsiTextCheckedTo(line, ansi, ansi + StepBytes);
            maybeAnsi = ansi != decided;
        }
    }
    return true;
}

bool StartsWithBom(const std::string& line) { return line.compare(0, 3, "\xEF\xBB\xBF") == 0; }

// Whether a line's text ends inside a quoted field: one that begins with a
// quote whose closing quote, a quote not doubled, has not come. Spreadsheets
// write a cell with a line break that way.
bool EndsInsideQuotes(std::string_view text) {
    constexpr auto none = std::string_view::npos;
    // i is always where a field begins.
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '"') {
            for (++i;; i += 2) {
                i = text.find('"', i);
                if (i == none) return true;
                if (i + 1 == text.size() || text[i + 1] != '"') break;
            }
        }
        i = text.find(',', i);
        if (i == none) return false;
    }
    return false;
}

}  // namespace

std::vector<std::string> SplitCsvLine(std::string& line, std::size_t start, int maxFields, bool& more) {
    std::vector<std::string> fields;
    TokenPosition position;
    char* token = NextToken(line.data() + start, ",", position);
    for (int i = 0; token && i < maxFields; ++i) {
        std::string field = token;
        // A field opened by a quote and not closed in its first piece takes
        // the following pieces back with their commas until a quote closes it.
        if (field.size() >= 2 && field[0] == '"' && field.find('"', 1) == std::string::npos) {
            if (const char* more = NextTokensThrough('"', ",", position)) {
                field += ',';
                field += more;
            }
        }
        fields.push_back(std::move(field));
        token = NextToken(nullptr, ",", position);
    }
    more = token != nullptr;
    return fields;
}

CsvRead ReadCsvFile(const PathString& path, int maxRows, int maxFields, Progress* progress) {
    // Opened without waiting, so that a named pipe cannot hold the window
    // up; only a plain file is read, never a pipe, socket, device or folder.
    FileDescriptor file(open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    if (file.get() < 0)
        return CsvRead::Failed((errno == ENOENT || errno == ENOTDIR) ? CsvReadFailure::Missing
                                                                     : CsvReadFailure::Unreadable);
    struct stat st;
    if (fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return CsvRead::Failed(CsvReadFailure::Unreadable);

    CsvTable read;
    read.identity = IdentityOf(file.get());
    const auto mostBytes =
        static_cast<long long>(std::min<std::size_t>(static_cast<std::size_t>(st.st_size), LoadByteLimit));
    LineReader reader(file.get(), LoadByteLimit, progress, mostBytes);
    std::string line;
    // What the lines read so far may still be. Neither changes across a line
    // end: LF is no part of a character in either encoding.
    bool maybeUtf8 = true;
    bool maybeAnsi = true;
    for (int j = 0; j < maxRows; ++j) {
        if (progress && !progress->Step(static_cast<long long>(reader.Used()), mostBytes)) return CsvRead::Stopped();
        const LineReader::Result result = reader.Next(line);
        if (result == LineReader::End) break;
        // A failed read leaves no partial grid behind that a save could
        // then write over the file.
        if (result == LineReader::Error) return CsvRead::Failed(CsvReadFailure::Unreadable);
        if (result == LineReader::OverBudget) return CsvRead::Failed(CsvReadFailure::TooLarge);
        if (result == LineReader::Stopped) return CsvRead::Stopped();
        std::size_t start = 0;
        if (j == 0) {
            read.bom = StartsWithBom(line);
            if (read.bom) start = 3;
        }
        // A file with the mark is UTF-8 whatever its bytes.
        maybeAnsi = maybeAnsi && !read.bom;
        // Once neither can be told from the other, neither is looked at.
        if (!CheckEncodings(line, maybeUtf8, maybeAnsi, progress, static_cast<long long>(reader.Used()), mostBytes))
            return CsvRead::Stopped();
        if (RemoveLineEnd(line)) read.whole = false;
        if (EndsInsideQuotes(std::string_view(line).substr(start))) read.whole = false;
        bool moreFields = false;
        read.rows.push_back(SplitCsvLine(line, start, maxFields, moreFields));
        if (moreFields) read.whole = false;
    }
    if (static_cast<int>(read.rows.size()) == maxRows && !reader.AtEnd()) read.whole = false;
    read.ansiNotUtf8 = maybeAnsi && !maybeUtf8;
    // The mark says UTF-8 whatever the bytes after it.
    read.utf8NotAnsi = read.bom || (maybeUtf8 && !maybeAnsi);
    return CsvRead::Done(std::move(read));
}
