#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/FileIdentity.h"
#include "base/Platform.h"
#include "base/Texts.h"
#include "base/WorkResult.h"

// Most bytes one load reads: the lines the grid can hold must fit in it.
// Later lines are never read, so a long file with short lines is fine.
inline constexpr std::size_t LoadByteLimit = std::size_t{16} << 20;

// A file as the loader reads it: the fields of each line, before any
// conversion of the encoding.
struct CsvTable {
    std::vector<std::vector<std::string>> rows;
    bool bom = false;  // the first line began with EF BB BF
    // False when the rows leave part of the file out: lines after the last
    // one read, fields after a line's last one read, a line's text after a
    // NUL, or a quoted field that the line's end left open, which the rows
    // split in two.
    bool whole = true;
    // The bytes of the lines read are not all UTF-8 but are all valid in
    // the ANSI code page, and the file has no mark.
    bool ansiNotUtf8 = false;
    // The other way: they are all UTF-8 but not all valid in the code page,
    // or the file has the mark, which says UTF-8 whatever its bytes.
    bool utf8NotAnsi = false;
    FileIdentity identity;  // the file that was read, as it was when opened
};

// Why a file could not be read.
enum class CsvReadFailure {
    Missing,     // nothing exists at the path
    Unreadable,  // something is there but cannot be read (not a plain file, no access, a read error)
    TooLarge,    // the lines wanted take more than LoadByteLimit bytes
};
using CsvRead = WorkResult<CsvTable, CsvReadFailure>;

// Reads at most `maxRows` lines of at most `maxFields` fields each, and
// finds out which encodings their bytes are valid in. Each line, and each
// megabyte of a long one, is a step of `progress`, when given, counted in
// the file's bytes.
CsvRead ReadCsvFile(const PathString& path, int maxRows, int maxFields, Progress* progress = nullptr);

// One line without its line end, split at commas with a quoted field that
// holds commas joined into one (quotes kept). `line` is used up. `more` is
// set when fields beyond the first `maxFields` were left out.
std::vector<std::string> SplitCsvLine(std::string& line, std::size_t start, int maxFields, bool& more);
