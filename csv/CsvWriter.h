#pragma once

#include <cstddef>

class Progress;
class SafeFileWriter;
class TStringGrid;

// How much of a long cell is converted and written at a time: a piece takes
// a few milliseconds, so the window keeps answering between two of them.
inline constexpr std::size_t CsvWritePieceBytes = std::size_t{1} << 20;

// Writes the used extent as CSV lines, each ended by CR LF: in UTF-8 (with
// the byte-order mark in front of the first line when asked) or in the
// grid's own ANSI bytes. Cells are written as they stand, without quoting.
// Each row, and each piece of a cell longer than a piece, is a step of
// `progress`, counted in the cells' bytes; false when the user stopped it
// (`stopped` set) or a write failed.
bool WriteCsvBytes(SafeFileWriter& file, const TStringGrid& grid, int cols, int rows, bool utf8, bool bom,
                   Progress& progress, bool& stopped);
