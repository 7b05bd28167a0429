#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "base/FileEncoding.h"
#include "base/Texts.h"

// A cell of exactly 1024 bytes in the given encoding: Japanese text with a
// running number, the way a long remark column looks.
std::string KilobyteCell(int col, int row, FileEncoding encoding);

// The largest file the grid holds: 30 lines of 20 such cells, CR LF ended.
std::string FullGridFile(FileEncoding encoding);

// The same cells as a clipboard block: fields joined by tabs, lines by CR LF.
AnsiString FullGridClipboardText();

void WriteFileBytes(const std::string& path, const std::string& bytes);

// The resident memory of this process now, in kilobytes.
long ResidentKilobytes();

// Median of the samples (sorted in place).
double Median(std::vector<double>& samples);
