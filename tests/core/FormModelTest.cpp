// The whole form against a small model of it, driven by random sequences of
// the window's commands: loads in both encodings, refused and stopped loads,
// typing, the cell, row and column clipboards (and a row or column pasted
// after a load of each kind, perhaps with a save between), numbering, the
// header, the clear and both saves. After
// every command the grid, the extent, the target cell, the boxes, the file
// name and what was shown must be what the model says; after every load and
// save, so must every file in the test folders.
//
// The model is written from how the editor is meant to behave, in plain
// vectors of strings, and uses none of the program's code: its conversions to
// and from code page 932 go to iconv directly, and it tells a UTF-8 file from
// a Shift-JIS one with checks of its own. RapidCheck shrinks a failing
// sequence to a shortest one: keep each one it finds as a named case of the
// commands it lists, at the end of this file.
//
// The normal run checks the same 500 sequences every time, in about fifteen
// seconds, most of it spent waiting for the saves to reach the disk.
// RC_PARAMS set from outside replaces that whole: scripts/fuzz runs new
// sequences for longer, and RapidCheck's own report of a failure names the
// RC_PARAMS that repeat it. The report also says how often the sequences
// walked the rarer paths.

#include <gtest/gtest.h>
#include <iconv.h>
#include <rapidcheck.h>
#include <rapidcheck/gtest.h>
#include <rapidcheck/state.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "FakePlatform.h"
#include "FileFixtures.h"
#include "Utf16.h"
#include "app/Form1.h"
#include "base/PieceReader.h"
#include "base/UserTexts.h"

namespace {

// Set before RapidCheck first reads its configuration, which it does when
// the first property runs.
[[maybe_unused]] const bool kBoundedRun = [] {
    setenv("RC_PARAMS", "seed=20240308 max_success=500 max_size=100", 0);
    return true;
}();

// ---------------------------------------------------------------------------
// The model. Nothing here calls the program.
// ---------------------------------------------------------------------------
namespace model {

constexpr int Cols = 20;
constexpr int Rows = 30;

iconv_t Converter(const char* to, const char* from) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no iconv conversion");
    return cd;
}

// What iconv makes of the whole of `in`, or nothing when it refuses a byte.
std::optional<std::string> Whole(iconv_t cd, std::string_view in) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char buffer[64];
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == static_cast<size_t>(-1) || srcLeft != 0) return std::nullopt;
    return std::string(buffer, dst);
}

// Length of the well-formed UTF-8 character at s[i], 0 when there is none.
size_t Utf8Length(std::string_view s, size_t i) {
    const auto b = [&](size_t k) -> unsigned { return k < s.size() ? static_cast<unsigned char>(s[k]) : 0x100; };
    const unsigned lead = b(i);
    if (lead < 0x80) return 1;
    unsigned low = 0x80, high = 0xBF;
    size_t len;
    if (lead >= 0xC2 && lead <= 0xDF) {
        len = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        len = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        len = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (b(i + 1) < low || b(i + 1) > high) return 0;
    for (size_t k = 2; k < len; ++k)
        if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
    return len;
}

// UTF-8 to code page 932: a malformed byte and a character the code page
// lacks each become "?". The flag says whether that happened.
std::pair<std::string, bool> Cp932Of(std::string_view utf8) {
    static iconv_t cd = Converter("CP932", "UTF-8");
    std::string out;
    bool replaced = false;
    for (size_t i = 0; i < utf8.size();) {
        const size_t len = Utf8Length(utf8, i);
        const auto converted = len ? Whole(cd, utf8.substr(i, len)) : std::nullopt;
        out += converted.value_or("?");
        replaced = replaced || !converted;
        i += len ? len : 1;
    }
    return {out, replaced};
}

// Code page 932 to UTF-8: a byte that starts no character becomes U+FFFD.
std::string Utf8Of(std::string_view ansi) {
    static iconv_t cd = Converter("UTF-8", "CP932");
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    std::string out;
    char* src = const_cast<char*>(ansi.data());
    size_t srcLeft = ansi.size();
    while (srcLeft > 0) {
        char buffer[256];
        char* dst = buffer;
        size_t dstLeft = sizeof buffer;
        const size_t rc = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
        out.append(buffer, dst);
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";
            ++src;
            --srcLeft;
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    return out;
}

// A text of the program's own, as it is shown: in code page 932.
std::string A(std::string_view utf8) { return Cp932Of(utf8).first; }

bool IsUtf8(std::string_view bytes) {
    for (size_t i = 0, len; i < bytes.size(); i += len)
        if ((len = Utf8Length(bytes, i)) == 0) return false;
    return true;
}

// The second bytes that code page 932 leaves unassigned after each lead
// byte that has any, as ranges; the user-defined rows F0 to F9 count as
// assigned.
struct Hole {
    unsigned lead, first, last;
};
constexpr Hole kHoles[] = {
    {0x81, 0xAD, 0xB7}, {0x81, 0xC0, 0xC7}, {0x81, 0xCF, 0xD9}, {0x81, 0xE9, 0xEF}, {0x81, 0xF8, 0xFB},
    {0x82, 0x40, 0x4E}, {0x82, 0x59, 0x5F}, {0x82, 0x7A, 0x7E}, {0x82, 0x80, 0x80}, {0x82, 0x9B, 0x9E},
    {0x82, 0xF2, 0xFC}, {0x83, 0x97, 0x9E}, {0x83, 0xB7, 0xBE}, {0x83, 0xD7, 0xFC}, {0x84, 0x61, 0x6F},
    {0x84, 0x92, 0x9E}, {0x84, 0xBF, 0xFC}, {0x85, 0x40, 0xFC}, {0x86, 0x40, 0xFC}, {0x87, 0x5E, 0x5E},
    {0x87, 0x76, 0x7D}, {0x87, 0x9D, 0xFC}, {0x88, 0x40, 0x9E}, {0x98, 0x73, 0x9E}, {0xEA, 0xA5, 0xFC},
    {0xEB, 0x40, 0xFC}, {0xEC, 0x40, 0xFC}, {0xEE, 0xED, 0xEE}, {0xEF, 0x40, 0xFC}, {0xFC, 0x4C, 0xFC},
};

// Whether every byte of `bytes` is part of a character of code page 932:
// ASCII, a half-width kana A1 to DF, or a lead byte 81 to 9F or E0 to FC and
// an assigned second byte 40 to 7E or 80 to FC.
bool IsShiftJis(std::string_view bytes) {
    const auto in = [](unsigned b, unsigned low, unsigned high) { return b >= low && b <= high; };
    for (size_t i = 0; i < bytes.size(); ++i) {
        const unsigned lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80 || in(lead, 0xA1, 0xDF)) continue;
        if (!in(lead, 0x81, 0x9F) && !in(lead, 0xE0, 0xFC)) return false;
        if (++i == bytes.size()) return false;
        const unsigned second = static_cast<unsigned char>(bytes[i]);
        if (!in(second, 0x40, 0x7E) && !in(second, 0x80, 0xFC)) return false;
        for (const Hole& h : kHoles)
            if (h.lead == lead && in(second, h.first, h.last)) return false;
    }
    return true;
}

int FittedWidth(const std::string& text) { return std::max(72, 6 * static_cast<int>(text.size()) + 12); }

// A cell: its code page 932 bytes, and, where they do not give back the
// text it was given, that text in UTF-8.
struct Cell {
    std::string ansi;
    std::string own;
    Cell() = default;
    Cell(std::string text) : ansi(std::move(text)) {}  // NOLINT(google-explicit-constructor)
    bool empty() const { return ansi.empty(); }
    bool operator==(const Cell&) const = default;
};

// The cell a UTF-8 text makes.
Cell CellOfUtf8(const std::string& utf8) {
    Cell cell(Cp932Of(utf8).first);
    if (Utf8Of(cell.ansi) != utf8) cell.own = utf8;
    return cell;
}

// A cell's text in UTF-8.
std::string Utf8OfCell(const Cell& cell) { return cell.own.empty() ? Utf8Of(cell.ansi) : cell.own; }

// Cells joined, their own texts too when any has one.
Cell Joined(const std::vector<Cell>& cells, const std::string& separator) {
    Cell joined;
    bool own = false;
    for (size_t i = 0; i < cells.size(); ++i) {
        joined.ansi += (i ? separator : "") + cells[i].ansi;
        own = own || !cells[i].own.empty();
    }
    if (!own) return joined;
    for (size_t i = 0; i < cells.size(); ++i) joined.own += (i ? separator : "") + Utf8OfCell(cells[i]);
    return joined;
}

// The clock of the test: 8 March 2024, 07:05:09 (a Friday), and a second
// later at each save.
std::tm TimeAt(int seconds) {
    std::tm base = LocalTimeOf(2024, 3, 8, 7, 5, 9, 5);
    const time_t t = timegm(&base) + seconds;
    std::tm out{};
    gmtime_r(&t, &out);
    return out;
}

std::string NewFileName(int seconds) {
    static const char* const weekdays[] = {"日曜", "月曜", "火曜", "水曜", "木曜", "金曜", "土曜"};
    const std::tm t = TimeAt(seconds);
    char digits[32];
    std::snprintf(digits, sizeof digits, "%04d%02d%02d%02d%02d%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                  t.tm_hour, t.tm_min, t.tm_sec);
    return std::string("newcsvfile") + digits + weekdays[t.tm_wday] + ".csv";
}

struct Form {
    std::vector<Cell> cells = std::vector<Cell>(Cols * Rows);  // column by column
    std::vector<int> widths = [] {
        std::vector<int> w(Cols, 64);
        w[0] = 72;
        return w;
    }();
    int dataCols = 0;
    int dataRows = 0;
    int col = 0;  // the target cell, which is also the grid's current cell
    int row = 1;
    bool headerFixed = true;
    bool utf8 = true;
    bool noBom = false;
    int bomFlag = 0;
    std::optional<Cell> clipboard;
    std::vector<Cell> rowClip = std::vector<Cell>(Cols);
    std::vector<Cell> colClip = std::vector<Cell>(Rows);
    bool rowClipValid = false;
    bool colClipValid = false;
    std::string fileName;
    std::string caption = "kelvoran";
    bool changedOnDisk = false;  // another program changed the current file since its load or save
    bool loadedPartly = false;   // the current file's load left part of it out, and no save has been agreed

    std::string dir;                           // generated files go here
    std::string exeDir;                        // the program's folder, ending in '/'
    std::map<std::string, std::string> files;  // every file in both folders, by path
    int inputs = 0;                            // generated files written
    int seconds = 0;                           // the clock
    std::vector<std::string> messages;         // shown by the last command
    std::vector<std::string> questions;        // asked by the last command, "title|text"
    bool filesTouched = false;                 // the last command read or wrote files

    Cell& cell(int c, int r) { return cells[c * Rows + r]; }
    const Cell& cell(int c, int r) const { return cells[c * Rows + r]; }
    void Say(std::string_view utf8) { messages.push_back(A(utf8)); }
    void SetFile(const std::string& path) {
        fileName = path;
        changedOnDisk = false;
        loadedPartly = false;
    }
    void ResetClips() {
        rowClip.assign(Cols, Cell());
        colClip.assign(Rows, Cell());
        rowClipValid = colClipValid = false;
    }
};

// ---- the grid ----

void Click(Form& f, int c, int r) {
    f.col = c;
    f.row = r;
}

// The editor hands over the finished text, in UTF-8; an unchanged text is
// no edit.
void Type(Form& f, int c, int r, const std::string& utf8) {
    Click(f, c, r);
    // The editor opened with the cell's text in UTF-8: bytes that are no
    // character showed as U+FFFD, and stay the cell's bytes unless the user
    // changed the text.
    if (Utf8OfCell(f.cell(c, r)) == utf8) return;
    const Cell typed = CellOfUtf8(utf8);
    if (f.cell(c, r) == typed) return;
    f.cell(c, r) = typed;
    if (typed.empty()) return;
    f.dataRows = std::max(f.dataRows, r + 1);
    f.dataCols = std::max(f.dataCols, c + 1);
}

bool HeaderGuard(Form& f) {
    if (f.headerFixed) f.Say(texts::ReleaseHeaderFirst);
    return f.headerFixed;
}

bool DataGuard(Form& f) {
    const bool empty = f.dataCols == 0 || f.dataRows == 0;
    if (empty) f.Say(texts::NoData);
    return empty;
}

void ToggleHeader(Form& f) {
    if (f.row == 0) {
        f.Say(texts::MoveBelowHeaderRow);
        return;
    }
    f.headerFixed = !f.headerFixed;
}

void Clear(Form& f) {
    if (HeaderGuard(f)) return;
    f.cells.assign(Cols * Rows, Cell());
    f.bomFlag = 0;
    f.dataCols = f.dataRows = 0;
    f.SetFile("");
    f.caption = "kelvoran-clear";
    f.ResetClips();
    Click(f, 0, 0);
}

// ---- one cell and blocks ----

void CopyCell(Form& f, bool cut) {
    Cell& text = f.cell(f.col, f.row);
    if (text.empty()) return;
    f.clipboard = text;
    if (cut) text = Cell();
}

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t at; (at = text.find(separator, start)) != std::string::npos; start = at + separator.size())
        pieces.push_back(text.substr(start, at - start));
    pieces.push_back(text.substr(start));
    return pieces;
}

void Paste(Form& f) {
    const Cell clipboard = f.clipboard.value_or(Cell());
    const std::string& text = clipboard.ansi;
    if (text.empty()) {
        // No line to paste: the target cell is emptied and the extent reaches its column.
        f.cell(f.col, f.row) = Cell();
        f.dataCols = std::min(Cols, std::max(f.dataCols, f.col + 1));
        f.dataRows = std::min(Rows, std::max(f.dataRows, f.row));
        return;
    }
    std::vector<std::string> lines = Split(text, "\r\n");
    if (lines.size() > 1 && lines.back().empty()) lines.pop_back();  // a final CR LF opens no line
    // The text of its own has the same lines and fields.
    const std::vector<std::string> ownLines = Split(clipboard.own, "\r\n");
    int written = 0;
    int lastFields = 0;
    for (size_t k = 0; k < lines.size(); ++k) {
        const std::vector<std::string> fields = Split(lines[k], "\t");
        const std::vector<std::string> ownFields =
            clipboard.own.empty() ? std::vector<std::string>{} : Split(ownLines[k], "\t");
        lastFields = static_cast<int>(fields.size());
        const int r = f.row + static_cast<int>(k);
        if (r >= Rows) break;
        for (size_t j = 0; j < fields.size() && f.col + static_cast<int>(j) < Cols; ++j) {
            Cell cell(fields[j]);
            if (j < ownFields.size() && Utf8Of(cell.ansi) != ownFields[j]) cell.own = ownFields[j];
            f.cell(f.col + static_cast<int>(j), r) = cell;
        }
        ++written;
    }
    // Only the last line taken widens the extent.
    f.dataCols = std::min(Cols, std::max(f.dataCols, f.col + lastFields));
    f.dataRows = std::min(Rows, std::max(f.dataRows, f.row + written));
}

// ---- rows ----

void InsertRow(Form& f) {
    if (f.dataRows >= Rows) return f.Say(texts::RowsFull);
    if (f.row > f.dataRows - 1) return f.Say(texts::MoveToTheRowToInsert);
    ++f.dataRows;
    for (int c = 0; c < f.dataCols; ++c) {
        for (int r = f.dataRows - 1; r > f.row; --r) f.cell(c, r) = f.cell(c, r - 1);
        f.cell(c, f.row) = Cell();
    }
}

void CutRow(Form& f) {
    if (DataGuard(f)) return;
    if (f.row > f.dataRows - 1) return f.Say(texts::NoRowToCut);
    for (int c = 0; c < f.dataCols; ++c) {
        f.rowClip[c] = f.cell(c, f.row);
        for (int r = f.row; r < f.dataRows - 1; ++r) f.cell(c, r) = f.cell(c, r + 1);
        f.cell(c, f.dataRows - 1) = Cell();
    }
    --f.dataRows;
    f.rowClipValid = true;
}

void CopyRow(Form& f) {
    if (DataGuard(f)) return;
    for (int c = 0; c < f.dataCols; ++c) f.rowClip[c] = f.cell(c, f.row);
    const Cell line = Joined({f.rowClip.begin(), f.rowClip.begin() + f.dataCols}, "\t");
    f.rowClipValid = true;
    if (!line.empty()) f.clipboard = line;
}

void PasteRow(Form& f) {
    if (!f.rowClipValid) return f.Say(texts::NoRowCopied);
    for (int c = 0; c < f.dataCols; ++c) f.cell(c, f.row) = f.rowClip[c];
    f.dataRows = std::max(f.dataRows, f.row + 1);
}

// ---- columns ----

void Refit(Form& f) {
    for (int c = 0; c < f.dataCols; ++c) {
        if (f.dataRows >= 1) f.widths[c] = FittedWidth(f.cell(c, 0).ansi);
        if (f.dataRows >= 2) f.widths[c] = std::max(f.widths[c], FittedWidth(f.cell(c, 1).ansi));
    }
}

void InsertColumn(Form& f) {
    if (HeaderGuard(f)) return;
    if (f.dataCols >= Cols) return f.Say(texts::ColumnsFull);
    if (f.col > f.dataCols - 1) return f.Say(texts::MoveToTheColumnToInsert);
    ++f.dataCols;
    for (int r = 0; r < f.dataRows; ++r) {
        for (int c = f.dataCols - 1; c > f.col; --c) f.cell(c, r) = f.cell(c - 1, r);
        f.cell(f.col, r) = Cell();
    }
    Refit(f);
}

void CutColumn(Form& f) {
    if (HeaderGuard(f) || DataGuard(f)) return;
    if (f.col > f.dataCols - 1) return f.Say(texts::NoColumnToCut);
    for (int r = 0; r < f.dataRows; ++r) {
        f.colClip[r] = f.cell(f.col, r);
        for (int c = f.col; c < f.dataCols - 1; ++c) f.cell(c, r) = f.cell(c + 1, r);
        f.cell(f.dataCols - 1, r) = Cell();
    }
    f.colClipValid = true;
    Refit(f);  // the emptied last column is fitted too
    --f.dataCols;
}

void CopyColumn(Form& f) {
    if (HeaderGuard(f) || DataGuard(f)) return;
    for (int r = 0; r < f.dataRows; ++r) f.colClip[r] = f.cell(f.col, r);
    const Cell text = Joined({f.colClip.begin(), f.colClip.begin() + f.dataRows}, "\r\n");
    f.colClipValid = true;
    if (!text.empty()) f.clipboard = text;
}

void PasteColumn(Form& f) {
    if (HeaderGuard(f)) return;
    if (!f.colClipValid) return f.Say(texts::NoColumnCopied);
    for (int r = 0; r < f.dataRows; ++r) f.cell(f.col, r) = f.colClip[r];
    f.dataCols = std::max(f.dataCols, f.col + 1);
}

void Number(Form& f) {
    CopyColumn(f);
    if (f.headerFixed) return;
    // Also after "no data": with no data rows only the extent grows.
    for (int r = 0; r < f.dataRows; ++r) f.cell(f.col, r) = std::to_string(r);
    f.dataCols = std::max(f.dataCols, f.col + 1);
}

// ---- files ----

// The fields of one line without its line end: split at commas, and a field
// that opens a quote without closing it takes the following pieces back.
// `cut` tells whether fields beyond the grid's last column were left out.
std::vector<std::string> Fields(const std::string& line, bool& cut) {
    const std::vector<std::string> pieces = Split(line, ",");
    std::vector<std::string> fields;
    size_t p = 0;
    while (p < pieces.size() && fields.size() < Cols) {
        std::string field = pieces[p++];
        if (field.size() >= 2 && field[0] == '"' && field.find('"', 1) == std::string::npos) {
            while (p < pieces.size()) {
                field += "," + pieces[p++];
                if (field.find('"', 1) != std::string::npos) break;
            }
        }
        fields.push_back(field);
    }
    cut = p < pieces.size();
    return fields;
}

// Whether a line ends inside a field that opened a quote and has not closed
// it: the rest of that field is on a later line, which becomes a row of its
// own. Two quotes in a row stand for one quote inside the field.
bool EndsInsideQuotes(const std::string& line) {
    bool fieldStart = true;
    bool quoted = false;
    for (size_t i = 0; i < line.size(); ++i) {
        const char ch = line[i];
        if (quoted) {
            if (ch == '"' && i + 1 < line.size() && line[i + 1] == '"')
                ++i;
            else if (ch == '"')
                quoted = false;
        } else if (fieldStart && ch == '"') {
            quoted = true;
        }
        fieldStart = !quoted && ch == ',';
    }
    return quoted;
}

void Load(Form& f, const std::string& path) {
    f.filesTouched = true;
    if (!f.files.count(path)) {
        // A name with no file behind it only becomes the current file; a save creates it.
        f.SetFile(path);
        return;
    }
    const std::string& bytes = f.files.at(path);
    f.SetFile(path);
    f.caption = OpenCaption(path);

    // At most 30 lines, each up to and including its LF.
    std::vector<std::vector<std::string>> table;
    bool bom = false;
    bool whole = true;      // the table holds all of the file
    std::string linesRead;  // every byte of the lines taken, line ends and text after a NUL included
    size_t pos = 0;
    while (pos < bytes.size() && table.size() < Rows) {
        const size_t lf = bytes.find('\n', pos);
        const size_t end = lf == std::string::npos ? bytes.size() : lf + 1;
        std::string line = bytes.substr(pos, end - pos);
        linesRead += line;
        pos = end;
        size_t start = 0;
        if (table.empty()) {
            bom = line.compare(0, 3, "\xEF\xBB\xBF") == 0;
            if (bom) start = 3;
        }
        if (line.find('\0') != std::string::npos) {
            line.resize(line.find('\0'));  // a NUL ends the line's text
            whole = false;
        }
        if (line.size() >= 2 && line.compare(line.size() - 2, 2, "\r\n") == 0)
            line.resize(line.size() - 2);
        else if (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
            line.pop_back();
        const std::string text = line.substr(start);
        bool cut = false;
        table.push_back(Fields(text, cut));
        whole = whole && !cut && !EndsInsideQuotes(text);
    }
    whole = whole && pos == bytes.size();  // no line after the 30th

    // Asked for as UTF-8, a file without the mark whose lines are not UTF-8
    // but are all Shift-JIS is read as Shift-JIS; asked for as Shift-JIS, a
    // file with the mark, or whose lines are UTF-8 but not Shift-JIS, is
    // read as UTF-8.
    const bool shiftJis = !bom && IsShiftJis(linesRead);
    if (f.utf8 && !IsUtf8(linesRead) && shiftJis) {
        f.utf8 = false;
        f.Say(texts::ReadAsShiftJis);
    } else if (!f.utf8 && (bom || (IsUtf8(linesRead) && !shiftJis))) {
        f.utf8 = true;
        f.Say(texts::ReadAsUtf8);
    }

    f.ResetClips();
    Click(f, 0, f.headerFixed ? 1 : 0);
    f.bomFlag = bom ? 1 : 0;
    if (!table.empty()) {
        if (bom && f.noBom) {
            f.Say(texts::FileHasMark);
            f.noBom = false;
        } else if (!bom && !f.noBom) {
            f.Say(texts::FileHasNoMark);
            f.noBom = true;
        }
    }
    f.dataRows = static_cast<int>(table.size());
    f.dataCols = 0;
    for (const auto& fields : table) f.dataCols = std::max(f.dataCols, static_cast<int>(fields.size()));
    if (f.dataCols >= Cols) f.Say(texts::ColumnsCut);
    if (f.dataRows >= Rows) f.Say(texts::RowsCut);

    const auto field = [&](size_t r, size_t c) -> std::string {
        return r < table.size() && c < table[r].size() ? table[r][c] : "";
    };
    for (int c = 0; c < Cols; ++c) {
        // A UTF-8 field keeps its own bytes where code page 932 does not
        // give them back.
        for (int r = 0; r < Rows; ++r) f.cell(c, r) = f.utf8 ? CellOfUtf8(field(r, c)) : Cell(field(r, c));
        // Measured on the file's own bytes.
        f.widths[c] = std::max(FittedWidth(field(0, c)), FittedWidth(field(1, c)));
    }
    // A save over the file would lose what the grid does not hold.
    f.loadedPartly = !whole;
}

std::string CsvBytes(const Form& f) {
    std::string out;
    for (int r = 0; r < f.dataRows; ++r) {
        if (r == 0 && f.utf8 && !f.noBom) out += "\xEF\xBB\xBF";
        for (int c = 0; c < f.dataCols; ++c) {
            if (c > 0) out += ',';
            out += f.utf8 ? Utf8OfCell(f.cell(c, r)) : f.cell(c, r).ansi;
        }
        out += "\r\n";
    }
    return out;
}

void Write(Form& f) {
    if (!f.utf8 && !f.noBom) f.Say(texts::ShiftJisHasNoMark);
    f.files[f.fileName] = CsvBytes(f);
    f.changedOnDisk = false;
    f.Say(texts::Saved);
}

// 上書保存, with the user's answers to its questions; the default answers
// where the answers run out. The clock has gone on by a second since the
// last save, or not.
void Save(Form& f, std::vector<bool> answers, bool sameSecond) {
    if (!sameSecond) ++f.seconds;
    f.filesTouched = true;
    const auto ask = [&](std::string_view text, bool byDefault) {
        f.questions.push_back(A(texts::OverwriteCaption) + "|" + A(text));
        if (answers.empty()) return byDefault;
        const bool answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    };
    if (f.fileName.empty()) {
        if (DataGuard(f)) return;
        const std::string path = f.exeDir + NewFileName(f.seconds);
        // A new file never replaces one: the next second gives the next name.
        if (f.files.count(path)) return f.Say(texts::NameTaken);
        f.SetFile(path);
        f.caption = OpenCaption(f.fileName);
    } else {
        if (f.loadedPartly) {
            if (!ask(texts::PartLostQuestion, false)) return;
            f.loadedPartly = false;  // asked once and agreed
        }
        const bool gone = !f.files.count(f.fileName);
        if (f.changedOnDisk && !ask(gone ? texts::DeletedQuestion : texts::ChangedQuestion, false)) return;
        if (!ask(texts::OverwriteQuestion, true)) return;
    }
    Write(f);
}

void SaveNew(Form& f, bool sameSecond) {
    f.SetFile("");
    Save(f, {}, sameSecond);
}

}  // namespace model

// ---------------------------------------------------------------------------
// The program, on the fake platform, in folders of its own.
// ---------------------------------------------------------------------------

// The paths a sequence walked, for RapidCheck's report of how often each was
// walked, and a count of the commands run over the whole test program.
struct Walked {
    bool shiftJisLoad = false;  // a file asked for as UTF-8 read as Shift-JIS
    bool utf8Load = false;      // a file asked for as Shift-JIS read as UTF-8
    bool partialLoad = false;   // a load that left part of the file out
    bool partialQuestion = false;
    bool changedQuestion = false;
    bool save = false;  // a file written
    bool refusedLoad = false;
    bool stoppedLoad = false;
    bool clipAcrossLoad = false;  // a row or column copied, a load, then pasted
    static inline long commands = 0;
    static inline long sequences = 0;

    void Note(const model::Form& after) {
        ++commands;
        const auto said = [&](std::string_view utf8) {
            const std::string text = model::A(utf8);
            const auto has = [&](const std::string& t) { return t.find(text) != std::string::npos; };
            return std::any_of(after.messages.begin(), after.messages.end(), has) ||
                   std::any_of(after.questions.begin(), after.questions.end(), has);
        };
        shiftJisLoad = shiftJisLoad || said(texts::ReadAsShiftJis);
        utf8Load = utf8Load || said(texts::ReadAsUtf8);
        partialLoad = partialLoad || after.loadedPartly;
        partialQuestion = partialQuestion || said("読み込めなかった部分があるため");
        changedQuestion = changedQuestion || said("読み込んだ後に");
        save = save || said(texts::Saved);
    }
};

struct Sut {
    Walked walked;
    TempDir dir;
    FakePlatform platform;
    TForm1 form{platform};

    Sut() {
        form.FormCreate();
        form.PopupMenu1.PopupComponent = GridComponent;
        form.ExeDir = dir / "exe/";
        mkdir(form.ExeDir.c_str(), 0700);
        platform.localTime = model::TimeAt(0);
    }

    model::Form Model() const {
        model::Form f;
        f.dir = dir.path() + "/";
        f.exeDir = form.ExeDir;
        return f;
    }
};

// A text shown in a report: UTF-8, with the bytes that matter escaped.
std::string ShownUtf8(const std::string& utf8) {
    std::string out = "\"";
    for (char ch : utf8) {
        switch (ch) {
            case '\r':
                out += "\\r";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            default:
                out += ch;
        }
    }
    return out + "\"";
}

std::string Shown(const std::string& ansi) { return ShownUtf8(model::Utf8Of(ansi)); }

std::string ShownAll(const std::vector<std::string>& texts) {
    std::string out = "{";
    for (const std::string& t : texts) out += (out.size() > 1 ? ", " : "") + Shown(t);
    return out + "}";
}

// Every file in the two folders, by path.
std::map<std::string, std::string> FilesOnDisk(const model::Form& m) {
    std::map<std::string, std::string> files;
    for (const std::string& name : ListDir(m.dir))
        if (name != "exe" && name != "refused") files[m.dir + name] = ReadBytes(m.dir + name);
    for (const std::string& name : ListDir(m.exeDir)) files[m.exeDir + name] = ReadBytes(m.exeDir + name);
    return files;
}

// What differs between the model and the program, "" when nothing does.
std::string Differences(const model::Form& m, const Sut& sut) {
    const TForm1& form = sut.form;
    const TStringGrid& grid = form.StringGrid1;
    std::ostringstream out;
    int cells = 0;
    for (int c = 0; c < model::Cols; ++c)
        for (int r = 0; r < model::Rows; ++r) {
            const model::Cell& expected = m.cell(c, r);
            if ((grid.Cell(c, r) != expected.ansi || grid.OwnText(c, r) != expected.own) && ++cells <= 4)
                out << "cell (" << c << ", " << r << ") is " << Shown(grid.Cell(c, r)) << " own "
                    << Hex(grid.OwnText(c, r)) << ", model " << Shown(expected.ansi) << " own " << Hex(expected.own)
                    << "\n";
        }
    if (cells > 4) out << cells << " cells differ\n";
    for (int c = 0; c < model::Cols; ++c)
        if (grid.ColWidth(c) != m.widths[c])
            out << "column " << c << " is " << grid.ColWidth(c) << " wide, model " << m.widths[c] << "\n";
    const auto same = [&](const char* what, const auto& program, const auto& expected) {
        if (program != expected) out << what << " is " << program << ", model " << expected << "\n";
    };
    same("DataCols", form.DataCols, m.dataCols);
    same("DataRows", form.DataRows, m.dataRows);
    same("CurCol", form.CurCol, m.col);
    same("CurRow", form.CurRow, m.row);
    same("grid Col", grid.Col(), m.col);
    same("grid Row", grid.Row(), m.row);
    same("FixedRows", grid.FixedRows(), m.headerFixed ? 1 : 0);
    same("Button3", Shown(form.Button3.Caption),
         Shown(model::A(m.headerFixed ? texts::HeaderReleaseButton : texts::HeaderFixButton)));
    same("utf8 box", form.CheckBox2.Checked, m.utf8);
    same("BOMなし box", form.CheckBox3.Checked, m.noBom);
    same("BomFlag", form.BomFlag, m.bomFlag);
    same("FileName", form.FileName, m.fileName);
    same("LoadedPartly", form.LoadedPartly, m.loadedPartly);
    same("Caption", form.Caption, m.caption);
    same("clipboard", sut.platform.clipboard ? Shown(*sut.platform.clipboard) : "none",
         m.clipboard ? Shown(m.clipboard->ansi) : "none");
    same("clipboard's own text", Hex(sut.platform.clipboardOwn), Hex(m.clipboard ? m.clipboard->own : ""));
    same("messages", ShownAll(sut.platform.messages), ShownAll(m.messages));
    same("questions", ShownAll(sut.platform.questions), ShownAll(m.questions));
    if (m.filesTouched) {
        const auto files = FilesOnDisk(m);
        for (const auto& [path, bytes] : m.files) {
            const auto found = files.find(path);
            if (found == files.end())
                out << "no file " << path << "\n";
            else if (found->second != bytes)
                out << path << " holds " << Hex(found->second) << "\n  model " << Hex(bytes) << "\n";
        }
        for (const auto& [path, bytes] : files)
            if (!m.files.count(path)) out << "a file the model does not know: " << path << "\n";
    }
    return out.str();
}

// Whether the grid shows anything otherwise: a cell, a width, the header.
bool GridLooksOtherwise(const model::Form& a, const model::Form& b) {
    return a.cells != b.cells || a.widths != b.widths || a.headerFixed != b.headerFixed;
}

// ---------------------------------------------------------------------------
// The commands: each changes the model and drives the program the way the
// window does, then the two are compared.
// ---------------------------------------------------------------------------

struct Step : rc::state::Command<model::Form, Sut> {
    void apply(model::Form& f) const override {
        f.messages.clear();
        f.questions.clear();
        f.filesTouched = false;
        Change(f);
    }
    void run(const model::Form& before, Sut& sut) const override {
        const std::string differences = Try(before, sut);
        if (!differences.empty()) RC_FAIL(differences);
    }
    // Drives the program and answers what differs from the model afterwards.
    std::string Try(const model::Form& before, Sut& sut) const {
        const model::Form expected = nextState(before);
        sut.platform.messages.clear();
        sut.platform.questions.clear();
        const unsigned long revision = sut.form.StringGrid1.Revision();
        Drive(before, sut);
        sut.platform.yesNoAnswers.clear();
        sut.walked.Note(expected);
        std::string differences = Differences(expected, sut);
        // The window draws the grid again only when its revision moves.
        if (GridLooksOtherwise(before, expected) && sut.form.StringGrid1.Revision() == revision)
            differences += "the grid changed but not its revision: the window would go on showing it as it was\n";
        return differences;
    }
    virtual void Change(model::Form& f) const = 0;
    virtual void Drive(const model::Form& before, Sut& sut) const = 0;
};

// A command without arguments: the model's operation and the handler.
template <void (*ModelOp)(model::Form&), void (TForm1::*Handler)(), const char* Name>
struct Plain : Step {
    void Change(model::Form& f) const override { ModelOp(f); }
    void Drive(const model::Form&, Sut& sut) const override { (sut.form.*Handler)(); }
    void show(std::ostream& os) const override { os << Name; }
};

void CutCellOp(model::Form& f) { model::CopyCell(f, true); }
void CopyCellOp(model::Form& f) { model::CopyCell(f, false); }

constexpr char kCut[] = "Cut1Click()", kCopy[] = "Copy1Click()", kPaste[] = "Paste1Click()",
               kRowInsert[] = "gyousonyu1Click()", kRowCut[] = "gyoukiritori1Click()", kRowCopy[] = "gyoukopi1Click()",
               kRowPaste[] = "gyouharituke1Click()", kColInsert[] = "retusonyu1Click()",
               kColCut[] = "retukiritori1Click()", kColCopy[] = "retukopi1Click()",
               kColPaste[] = "retuharituke1Click()", kNumber[] = "returenban1Click()", kHeader[] = "Button3Click()",
               kClear[] = "Button4Click()", kSaveNew[] = "newsave1Click()";

using CutCell = Plain<CutCellOp, &TForm1::Cut1Click, kCut>;
using CopyCell = Plain<CopyCellOp, &TForm1::Copy1Click, kCopy>;
using PasteCell = Plain<model::Paste, &TForm1::Paste1Click, kPaste>;
using RowInsert = Plain<model::InsertRow, &TForm1::gyousonyu1Click, kRowInsert>;
using RowCut = Plain<model::CutRow, &TForm1::gyoukiritori1Click, kRowCut>;
using RowCopy = Plain<model::CopyRow, &TForm1::gyoukopi1Click, kRowCopy>;
using RowPaste = Plain<model::PasteRow, &TForm1::gyouharituke1Click, kRowPaste>;
using ColumnInsert = Plain<model::InsertColumn, &TForm1::retusonyu1Click, kColInsert>;
using ColumnCut = Plain<model::CutColumn, &TForm1::retukiritori1Click, kColCut>;
using ColumnCopy = Plain<model::CopyColumn, &TForm1::retukopi1Click, kColCopy>;
using ColumnPaste = Plain<model::PasteColumn, &TForm1::retuharituke1Click, kColPaste>;
using Numbering = Plain<model::Number, &TForm1::returenban1Click, kNumber>;
using HeaderToggle = Plain<model::ToggleHeader, &TForm1::Button3Click, kHeader>;
using ClearGrid = Plain<model::Clear, &TForm1::Button4Click, kClear>;

// ---- generated texts ----

// A number in [low, high), every one as likely at any test size: RapidCheck
// would otherwise keep small tests away from the grid's far edges.
rc::Gen<int> Any(int low, int high) { return rc::gen::resize(100, rc::gen::inRange(low, high)); }

// Pieces of texts: plain and Japanese, full and half width, a character that
// code page 932 holds only as a look-alike, and the bytes the formats split on
// or quote with.
const std::vector<std::string> kPlainPieces = {"a", "b", "7", " ", "東京", "あ", "ｶﾅ", "〜"};
const std::vector<std::string> kPieces = [] {
    std::vector<std::string> pieces = kPlainPieces;
    // ¥ is held only as a look-alike, the emoji not at all: cells keep them
    // as their own text.
    pieces.insert(pieces.end(), {"\"", "\"\"", ",", "¥", "😀"});
    return pieces;
}();

// Up to `most` things from `gen`, a list that shrinks by losing them.
template <typename T>
rc::Gen<std::vector<T>> UpTo(int most, rc::Gen<T> gen) {
    return rc::gen::resize(most, rc::gen::container<std::vector<T>>(std::move(gen)));
}

// A short text in UTF-8, often empty.
rc::Gen<std::string> Utf8Text(std::vector<std::string> pieces = kPieces) {
    return rc::gen::map(UpTo(2, rc::gen::elementOf(std::move(pieces))), [](const std::vector<std::string>& parts) {
        std::string text;
        for (const std::string& part : parts) text += part;
        return text;
    });
}

// A place near the data most of the time, anywhere in the grid otherwise.
int PickNear(int used, int limit) {
    return *rc::gen::weightedOneOf<int>({{3, Any(0, std::min(used + 2, limit))}, {1, Any(0, limit)}});
}

void ClickOnGrid(TForm1& form, int col, int row) {
    bool canSelect = true;
    form.StringGrid1SelectCell(col, row, canSelect);
    form.StringGrid1.SetCol(col);
    form.StringGrid1.SetRow(row);
    form.StringGrid1Click();
}

// A left click on a cell; the fixed header row takes none.
struct Click : Step {
    int col, row;
    explicit Click(const model::Form& f)
        : col(PickNear(f.dataCols, model::Cols)), row(PickNear(f.dataRows, model::Rows)) {}
    void checkPreconditions(const model::Form& f) const override { RC_PRE(row >= (f.headerFixed ? 1 : 0)); }
    void Change(model::Form& f) const override { model::Click(f, col, row); }
    void Drive(const model::Form&, Sut& sut) const override { ClickOnGrid(sut.form, col, row); }
    void show(std::ostream& os) const override { os << "Click(" << col << ", " << row << ")"; }
};

// Typing a text into a cell, as the cell editor hands it over when done.
struct Type : Step {
    int col, row;
    std::string text;
    explicit Type(const model::Form& f)
        : col(PickNear(f.dataCols, model::Cols)), row(PickNear(f.dataRows, model::Rows)) {
        // Often a cell that holds text, inside the extent or not.
        std::vector<std::pair<int, int>> filled;
        for (int c = 0; c < model::Cols; ++c)
            for (int r = 0; r < model::Rows; ++r)
                if (!f.cell(c, r).empty()) filled.emplace_back(c, r);
        if (!filled.empty() && *rc::gen::arbitrary<bool>()) std::tie(col, row) = *rc::gen::elementOf(filled);
        // Now and then the editor is left with the text it opened with.
        const bool same = *rc::gen::weightedOneOf<bool>({{4, rc::gen::just(false)}, {1, rc::gen::just(true)}});
        text = same ? model::Utf8OfCell(f.cell(col, row)) : *Utf8Text();
    }
    void checkPreconditions(const model::Form& f) const override { RC_PRE(row >= (f.headerFixed ? 1 : 0)); }
    void Change(model::Form& f) const override { model::Type(f, col, row, text); }
    // As the window's editor does: a text it was left with unchanged is no
    // edit, and a changed one becomes the cell it makes.
    void Drive(const model::Form&, Sut& sut) const override {
        ClickOnGrid(sut.form, col, row);
        if (CellUtf8(sut.form.StringGrid1.CellAt(col, row)) == text) return;
        sut.form.StringGrid1.SetCell(col, row, CellFromUtf8(text));
        sut.form.StringGrid1SetEditText(col, row, sut.form.StringGrid1.Cell(col, row));
    }
    void show(std::ostream& os) const override {
        os << "Type(" << col << ", " << row << ", " << ShownUtf8(text) << ")";
    }
};

// Another program's text on the clipboard, in UTF-8, pasted as a block:
// the clipboard hands over its code page bytes, and the text itself where
// they do not give it back.
struct PasteBlock : Step {
    std::string text;
    explicit PasteBlock(std::string given) : text(std::move(given)) {}
    PasteBlock() {
        const auto separator =
            rc::gen::weightedElement<std::string>({{4, "\t"}, {4, "\r\n"}, {1, "\n"}, {1, "\r"}, {2, ""}});
        for (const auto& [part, end] : *UpTo(8, rc::gen::pair(Utf8Text(), separator))) text += part + end;
    }
    void Change(model::Form& f) const override {
        f.clipboard = model::CellOfUtf8(text);
        model::Paste(f);
    }
    void Drive(const model::Form&, Sut& sut) const override {
        const model::Cell offered = model::CellOfUtf8(text);
        sut.platform.clipboard = offered.ansi;
        sut.platform.clipboardOwn = offered.own;
        sut.form.Paste1Click();
    }
    void show(std::ostream& os) const override { os << "clipboard = " << ShownUtf8(text) << "; Paste1Click()"; }
};

// A text pasted into the open cell editor, as the window hands it to the
// form: a block as the toolkit's UTF-16 units or as UTF-8 bytes, or another
// program's text read a piece at a time, cut anywhere (inside a character,
// between a CR and its LF). A block goes into the grid as the menu's paste
// puts it, with every line end made CR LF, and the clipboard stays as it
// was; what is no block comes back whole for the editor.
struct EditorPaste : Step {
    enum How { Utf16Block, Utf8Block, Foreign };
    How how = *rc::gen::element(Utf16Block, Utf8Block, Foreign);
    std::string text;
    std::vector<size_t> cuts;
    EditorPaste() {
        const auto separator = rc::gen::weightedElement<std::string>({{4, "\t"}, {3, "\r\n"}, {2, "\n"}, {1, "\r"}});
        for (const auto& [part, end] : *UpTo(6, rc::gen::pair(Utf8Text(), separator))) text += part + end;
        // Another program's text need not be a block.
        if (how == Foreign) text += *Utf8Text();
        cuts = *UpTo(4, rc::gen::inRange<size_t>(0, text.size() + 1));
        std::sort(cuts.begin(), cuts.end());
    }
    bool IsBlock() const { return text.find_first_of("\t\r\n") != std::string::npos; }
    // The window hands only a block over as one.
    void checkPreconditions(const model::Form&) const override { RC_PRE(how == Foreign || IsBlock()); }
    void Change(model::Form& f) const override {
        if (!IsBlock()) return;
        std::string crLf;
        for (size_t i = 0; i < text.size(); ++i) {
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
            crLf += text[i] == '\r' || text[i] == '\n' ? std::string("\r\n") : std::string(1, text[i]);
        }
        const std::optional<model::Cell> clipboard = f.clipboard;
        f.clipboard = model::CellOfUtf8(crLf);
        model::Paste(f);
        f.clipboard = clipboard;
    }
    void Drive(const model::Form&, Sut& sut) const override {
        if (how == Utf16Block) {
            sut.form.PasteEditorBlock(std::u16string_view(Utf16Of(text)));
        } else if (how == Utf8Block) {
            sut.form.PasteEditorBlock(std::string_view(text));
        } else {
            const ForeignPaste pasted =
                sut.form.PasteForeignText([&](Progress&, const std::function<void(size_t)>& expect,
                                              const std::function<void(std::string_view)>& piece) {
                    expect(text.size());
                    size_t from = 0;
                    for (size_t cut : cuts) {
                        piece(std::string_view(text).substr(from, cut - from));
                        from = cut;
                    }
                    piece(std::string_view(text).substr(from));
                    return PiecesRead::Done(true);
                });
            // A block goes into the grid; any other text back to the editor.
            RC_ASSERT(pasted == (IsBlock() ? ForeignPaste::Done() : ForeignPaste::Done(text)));
        }
    }
    void show(std::ostream& os) const override {
        const char* names[] = {"PasteEditorBlock(utf16 ", "PasteEditorBlock(utf8 ", "PasteForeignText("};
        os << names[how] << ShownUtf8(text);
        if (how == Foreign)
            for (size_t cut : cuts) os << ", cut at " << cut;
        os << ")";
    }
};

struct SetBoxes : Step {
    bool utf8 = *rc::gen::arbitrary<bool>();
    bool noBom = *rc::gen::arbitrary<bool>();
    void Change(model::Form& f) const override {
        f.utf8 = utf8;
        f.noBom = noBom;
    }
    void Drive(const model::Form&, Sut& sut) const override {
        sut.form.CheckBox2.Checked = utf8;
        sut.form.CheckBox3.Checked = noBom;
    }
    void show(std::ostream& os) const override {
        os << "CheckBox2 = " << utf8 << "; CheckBox3 = " << noBom << " (utf8, BOMなし)";
    }
};

// Bytes that are no character of UTF-8 on their own: FD is none in code page
// 932 either, and 82 starts one there, as a pair with the byte after it or
// broken at the end of the file.
const std::vector<std::string> kStrayBytes = {"\xFD", "\x82"};

// The Shift-JIS bytes of a UTF-8 text; a byte that is no part of a UTF-8
// character stays as it is.
std::string ShiftJisBytes(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        const size_t len = model::Utf8Length(text, i);
        out += len ? model::A(text.substr(i, len)) : text.substr(i, 1);
        i += len ? len : 1;
    }
    return out;
}

std::string InputPath(const model::Form& f) { return f.dir + "in-" + std::to_string(f.inputs) + ".csv"; }

// A file written by another program, opened with the "utf8" box set to its
// encoding or, now and then, not.
struct Open : Step {
    std::string bytes;
    bool utf8Box;
    Open(std::string fileBytes, bool utf8BoxTicked) : bytes(std::move(fileBytes)), utf8Box(utf8BoxTicked) {}
    Open() {
        // Shift-JIS files with the mark, and files with lines in either encoding, are neither
        // encoding throughout, unless their UTF-8 lines happen to be Shift-JIS too.
        enum Encoding { Utf8, Utf8Bom, ShiftJis, ShiftJisBom, Mixed };
        const auto encoding =
            *rc::gen::weightedElement<Encoding>({{3, Utf8}, {1, Utf8Bom}, {3, ShiftJis}, {1, ShiftJisBom}, {2, Mixed}});
        // Some files hold only letters and Japanese, so that a file beyond the grid's edges is
        // loaded partly for that alone.
        const bool plain = *rc::gen::weightedElement<bool>({{2, false}, {1, true}});
        std::vector<std::string> pieces = plain ? kPlainPieces : kPieces;
        if (!plain) {
            if (encoding != ShiftJis && encoding != ShiftJisBom) pieces.push_back("é");  // not in code page 932
            pieces.push_back(std::string(1, '\0'));
            // Now and then a file with a byte that is no UTF-8.
            if (*rc::gen::weightedElement<bool>({{5, false}, {1, true}}))
                pieces.push_back(*rc::gen::elementOf(kStrayBytes));
        }
        // Mostly a few short lines; now and then as many or as wide as the grid, or more. A
        // line ended by a lone CR, or by nothing, runs on into the next.
        const auto fields = rc::gen::weightedOneOf<std::vector<std::string>>(
            {{6, UpTo(4, Utf8Text(pieces))}, {1, UpTo(23, Utf8Text(pieces))}});
        const auto ending = rc::gen::weightedElement<std::string>({{6, "\r\n"}, {2, "\n"}, {1, "\r"}, {1, ""}});
        const auto inShiftJis = encoding == Mixed ? rc::gen::arbitrary<bool>()
                                                  : rc::gen::just(encoding == ShiftJis || encoding == ShiftJisBom);
        const auto line = rc::gen::tuple(fields, ending, inShiftJis);
        const bool longFile = *rc::gen::weightedElement<bool>({{2, false}, {1, true}});
        const auto file = *UpTo(longFile ? 43 : 6, line);
        if (encoding == Utf8Bom || encoding == ShiftJisBom) bytes = "\xEF\xBB\xBF";
        for (const auto& [texts, end, sjis] : file) {
            std::string text;
            for (size_t i = 0; i < texts.size(); ++i) text += (i ? "," : "") + texts[i];
            bytes += (sjis ? ShiftJisBytes(text) : text) + end;
        }
        // Now and then a file cut short anywhere, even inside a character, as a copy that
        // did not finish leaves it.
        if (!bytes.empty() && *rc::gen::weightedElement<bool>({{5, false}, {1, true}}))
            bytes.resize(static_cast<size_t>(*Any(0, static_cast<int>(bytes.size()))));
        // The box is set to the file's encoding most of the time; a Shift-JIS file is as often
        // opened with "utf8" ticked as not.
        const int ticked = encoding == ShiftJis || encoding == ShiftJisBom ? 1 : 3;
        utf8Box = *rc::gen::weightedElement<bool>({{ticked, true}, {1, false}});
    }
    void Change(model::Form& f) const override {
        const std::string path = InputPath(f);
        ++f.inputs;
        f.files[path] = bytes;
        f.utf8 = utf8Box;
        model::Load(f, path);
    }
    void Drive(const model::Form& before, Sut& sut) const override {
        const std::string path = InputPath(before);
        WriteBytes(path, bytes);
        sut.form.CheckBox2.Checked = utf8Box;
        sut.platform.openDialogAnswers = {path};
        sut.form.OPENUTF81Click();
    }
    void show(std::ostream& os) const override {
        os << "CheckBox2 = " << utf8Box << "; open a file of bytes " << Hex(bytes);
    }
};

// The current file opened again, as it is on disk now, or gone.
struct Reopen : Step {
    void checkPreconditions(const model::Form& f) const override { RC_PRE(!f.fileName.empty()); }
    void Change(model::Form& f) const override { model::Load(f, f.fileName); }
    void Drive(const model::Form& before, Sut& sut) const override {
        sut.platform.openDialogAnswers = {before.fileName};
        sut.form.OPENUTF81Click();
    }
    void show(std::ostream& os) const override { os << "open the current file again"; }
};

// Another program adds a line to the current file.
struct ChangeOnDisk : Step {
    void checkPreconditions(const model::Form& f) const override { RC_PRE(f.files.count(f.fileName) == 1); }
    void Change(model::Form& f) const override {
        f.files[f.fileName] += "z\r\n";
        f.changedOnDisk = true;
        f.filesTouched = true;
    }
    void Drive(const model::Form& before, Sut&) const override {
        std::ofstream(before.fileName, std::ios::binary | std::ios::app) << "z\r\n";
    }
    void show(std::ostream& os) const override { os << "another program appends \"z\\r\\n\" to the current file"; }
};

// Another program removes the current file.
struct DeleteOnDisk : Step {
    void checkPreconditions(const model::Form& f) const override { RC_PRE(f.files.count(f.fileName) == 1); }
    void Change(model::Form& f) const override {
        f.files.erase(f.fileName);
        f.changedOnDisk = true;
        f.filesTouched = true;
    }
    void Drive(const model::Form& before, Sut&) const override { std::remove(before.fileName.c_str()); }
    void show(std::ostream& os) const override { os << "another program removes the current file"; }
};

// Mostly a second after the last save, sometimes within the same second.
bool PickSameSecond() { return *rc::gen::weightedOneOf<bool>({{3, rc::gen::just(false)}, {1, rc::gen::just(true)}}); }

void SetClock(const model::Form& before, bool sameSecond, Sut& sut) {
    sut.platform.localTime = model::TimeAt(before.seconds + (sameSecond ? 0 : 1));
}

// 上書保存, answering its questions as given and then with their defaults.
struct SaveOver : Step {
    bool sameSecond = PickSameSecond();
    std::vector<bool> answers = *rc::gen::container<std::vector<bool>>(*Any(0, 3), rc::gen::arbitrary<bool>());
    SaveOver() = default;
    SaveOver(std::vector<bool> yesNo, bool withinTheSecond) : sameSecond(withinTheSecond), answers(std::move(yesNo)) {}
    void Change(model::Form& f) const override { model::Save(f, answers, sameSecond); }
    void Drive(const model::Form& before, Sut& sut) const override {
        SetClock(before, sameSecond, sut);
        sut.platform.yesNoAnswers.assign(answers.begin(), answers.end());
        sut.form.Save1Click();
    }
    void show(std::ostream& os) const override {
        os << "yesNoAnswers = {";
        for (size_t i = 0; i < answers.size(); ++i) os << (i ? ", " : "") << answers[i];
        os << "}; " << (sameSecond ? "" : "a second later: ") << "Save1Click()";
    }
};

struct SaveNew : Step {
    bool sameSecond = PickSameSecond();
    void Change(model::Form& f) const override { model::SaveNew(f, sameSecond); }
    void Drive(const model::Form& before, Sut& sut) const override {
        SetClock(before, sameSecond, sut);
        sut.form.newsave1Click();
    }
    void show(std::ostream& os) const override { os << (sameSecond ? "" : "a second later: ") << kSaveNew; }
};

// A folder chosen in the open dialog: refused, with everything as it was.
struct OpenRefused : Step {
    static std::string PathOf(const model::Form& f) {
        return f.dir + "refused/in-" + std::to_string(f.inputs) + ".csv";
    }
    void Change(model::Form& f) const override {
        ++f.inputs;
        f.Say(texts::CannotRead);
    }
    void Drive(const model::Form& before, Sut& sut) const override {
        mkdir((before.dir + "refused").c_str(), 0700);
        mkdir(PathOf(before).c_str(), 0700);
        sut.platform.openDialogAnswers = {PathOf(before)};
        sut.form.OPENUTF81Click();
        sut.walked.refusedLoad = true;
    }
    void show(std::ostream& os) const override { os << "open a folder"; }
};

// A file opened as Open does, whose load the user stops with 中止 at one of
// its steps: the file is there, the "utf8" box as the user set it, and
// everything else as it was.
struct OpenStopped : Open {
    int where = *Any(0, 100);  // how far into the load's steps, in hundredths
    void Change(model::Form& f) const override {
        f.files[InputPath(f)] = bytes;
        ++f.inputs;
        f.utf8 = utf8Box;
        f.filesTouched = true;
    }
    void Drive(const model::Form& before, Sut& sut) const override {
        const std::string path = InputPath(before);
        WriteBytes(path, bytes);
        // The steps this file's load takes, counted on a form of its own.
        FakePlatform counting;
        TForm1 counted{counting};
        counted.FormCreate();
        counted.CheckBox2.Checked = utf8Box;
        counted.LoadAsCurrentFile(path);
        const auto steps = static_cast<long>(counting.progressSteps.size());
        sut.form.CheckBox2.Checked = utf8Box;
        sut.platform.openDialogAnswers = {path};
        sut.platform.stopAtStep = static_cast<long>(sut.platform.progressSteps.size()) + steps * where / 100;
        sut.form.OPENUTF81Click();
        sut.platform.stopAtStep = -1;
        sut.walked.stoppedLoad = true;
    }
    void show(std::ostream& os) const override {
        Open::show(os);
        os << ", stopped " << where << "% into its steps";
    }
};

// "ヘッダ解除" when the header is fixed, so that the column commands after it
// do their work.
struct ReleaseHeader : Step {
    void Change(model::Form& f) const override {
        if (f.headerFixed) model::ToggleHeader(f);
    }
    void Drive(const model::Form& before, Sut& sut) const override {
        if (before.headerFixed) sut.form.Button3Click();
    }
    void show(std::ostream& os) const override { os << "if the header is fixed, " << kHeader; }
};

// A row or a column copied (or cut, or numbered), a load of any kind (read,
// Shift-JIS detected, partial, refused, stopped, the current file again),
// perhaps a save, then the row or column pasted: what the clipboards keep
// across a load. Run as one command, so that every run has many of them.
struct AcrossALoad : Step {
    std::vector<std::shared_ptr<const Step>> parts;
    AcrossALoad() {
        const bool column = *rc::gen::arbitrary<bool>();
        if (column) {
            parts.push_back(std::make_shared<const ReleaseHeader>());
            switch (*Any(0, 3)) {
                case 0:
                    parts.push_back(std::make_shared<const ColumnCopy>());
                    break;
                case 1:
                    parts.push_back(std::make_shared<const ColumnCut>());
                    break;
                default:
                    parts.push_back(std::make_shared<const Numbering>());
                    break;
            }
        } else if (*rc::gen::arbitrary<bool>()) {
            parts.push_back(std::make_shared<const RowCopy>());
        } else {
            parts.push_back(std::make_shared<const RowCut>());
        }
        switch (*rc::gen::weightedElement<int>({{4, 0}, {2, 1}, {2, 2}, {1, 3}})) {
            case 0:
                parts.push_back(std::make_shared<const Open>());
                break;
            case 1:
                parts.push_back(std::make_shared<const OpenRefused>());
                break;
            case 2:
                parts.push_back(std::make_shared<const OpenStopped>());
                break;
            default:
                parts.push_back(std::make_shared<const Reopen>());
                break;
        }
        switch (*rc::gen::weightedElement<int>({{6, 0}, {1, 1}, {1, 2}})) {
            case 1:
                parts.push_back(std::make_shared<const SaveOver>());
                break;
            case 2:
                parts.push_back(std::make_shared<const SaveNew>());
                break;
            default:
                break;
        }
        if (column)
            parts.push_back(std::make_shared<const ColumnPaste>());
        else
            parts.push_back(std::make_shared<const RowPaste>());
    }
    void checkPreconditions(const model::Form& f) const override {
        model::Form m = f;
        for (const auto& part : parts) {
            part->checkPreconditions(m);
            part->Change(m);
        }
    }
    void Change(model::Form& f) const override {
        for (const auto& part : parts) part->Change(f);
    }
    void Drive(const model::Form& before, Sut& sut) const override {
        model::Form m = before;
        for (const auto& part : parts) {
            part->Drive(m, sut);
            part->Change(m);
        }
        sut.walked.clipAcrossLoad = true;
    }
    void show(std::ostream& os) const override {
        for (size_t i = 0; i < parts.size(); ++i) {
            if (i) os << "; ";
            parts[i]->show(os);
        }
    }
};

RC_GTEST_PROP(FormModelProperty, RandomCommandsKeepTheFormAsTheModelSays, ()) {
    Sut sut;
    const model::Form start = sut.Model();
    const std::string startDifferences = Differences(start, sut);
    RC_ASSERT(startDifferences.empty());
    rc::state::check(
        start, sut,
        rc::state::gen::execOneOfWithArgs<Click, Type, CutCell, CopyCell, PasteCell, PasteBlock, EditorPaste, RowInsert,
                                          RowCut, RowCopy, RowPaste, ColumnInsert, ColumnCut, ColumnCopy, ColumnPaste,
                                          Numbering, HeaderToggle, ClearGrid, SetBoxes, Open, Reopen, ChangeOnDisk,
                                          DeleteOnDisk, SaveOver, SaveNew, OpenRefused, OpenStopped, AcrossALoad>());
    ++Walked::sequences;
    RC_CLASSIFY(sut.walked.shiftJisLoad, "a file asked for as UTF-8 read as Shift-JIS");
    RC_CLASSIFY(sut.walked.utf8Load, "a file asked for as Shift-JIS read as UTF-8");
    RC_CLASSIFY(sut.walked.partialLoad, "a file loaded partly");
    RC_CLASSIFY(sut.walked.partialQuestion, "the question before saving over a file loaded partly");
    RC_CLASSIFY(sut.walked.changedQuestion, "the question before saving over a file changed by another program");
    RC_CLASSIFY(sut.walked.save, "a file saved");
    RC_CLASSIFY(sut.walked.refusedLoad, "a load refused");
    RC_CLASSIFY(sut.walked.stoppedLoad, "a load stopped");
    RC_CLASSIFY(sut.walked.clipAcrossLoad, "a row or column pasted after a load");
}

// ---------------------------------------------------------------------------
// Sequences the random run found, shrunk, each kept as a case of its own.
// ---------------------------------------------------------------------------

// Runs the commands in order on a fresh program and model, stopping at the
// first difference.
void Replay(const std::vector<std::shared_ptr<const Step>>& commands) {
    Sut sut;
    model::Form f = sut.Model();
    for (const auto& command : commands) {
        std::ostringstream shown;
        command->show(shown);
        ASSERT_EQ(command->Try(f, sut), "") << "after " << shown.str();
        command->apply(f);
    }
}

template <typename C, typename... Args>
std::shared_ptr<const Step> Do(Args&&... args) {
    return std::make_shared<const C>(std::forward<Args>(args)...);
}

// "ｶﾅ" in Shift-JIS on the 28th line, and nothing but line ends before it:
// the file is not UTF-8, so it is read as Shift-JIS with "utf8" ticked.
TEST(FormModelCase, ShiftJisFileWithUtf8TickedIsReadAsShiftJis) {
    Replay({Do<Open>(std::string("\r\n\n\r\n\r\n\r\n\r\n\r\n\r\r\n\r\n\r\n\r\n\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\n\n\r"
                                 "\n\n\r\n\r\n\r\n\xB6\xC5\r"),
                     true)});
}

// A field that opens a quote and never closes it: the load is partial, and
// 上書保存 asks first; Return answers No and nothing is written.
TEST(FormModelCase, OpenQuoteAtTheEndAsksBeforeSavingOver) {
    Replay({Do<Open>(std::string("\"\n"), false), Do<SaveOver>(std::vector<bool>{}, false)});
}

// The last data row cut takes its texts out and moves no other: the grid
// has changed all the same, and the window must draw it again.
TEST(FormModelCase, CutOfTheLastRowIsDrawnAgain) { Replay({Do<PasteBlock>(std::string("7\t")), Do<RowCut>()}); }

// How much the model test ran, for the record of a run: a run that checked
// nothing must not pass unnoticed.
class ModelRunReport : public testing::Environment {
public:
    void TearDown() override {
        if (Walked::sequences > 0)
            std::printf("form model: %ld sequences passed, %ld commands checked\n", Walked::sequences,
                        Walked::commands);
    }
};
[[maybe_unused]] testing::Environment* const kModelRunReport = testing::AddGlobalTestEnvironment(new ModelRunReport);

}  // namespace
