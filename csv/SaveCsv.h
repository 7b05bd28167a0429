#pragma once

#include <cstddef>

#include "base/FileEncoding.h"
#include "base/Platform.h"
#include "base/StringGrid.h"
#include "csv/SafeFileWriter.h"

// Writes the used extent (`cols` by `rows`) as CSV lines, each ended by
// CR LF: in UTF-8 (with the byte-order mark in front of the first line for
// Utf8WithMark) or in the grid's own ANSI bytes for Shift-JIS. Cells are
// written as they stand, without quoting. The bytes go to the file in
// pieces of about a megabyte, and a longer cell a piece at a time straight
// from its own buffer, so a big grid is never held twice. Each row, and
// each piece of a cell longer than a piece, is a step of `progress`,
// counted in the cells' bytes. Failed: the file's Failure() says why.
WriteResult WriteCsvBytes(SafeFileWriter& file, const TStringGrid& grid, int cols, int rows, FileEncoding encoding,
                          Progress& progress);
