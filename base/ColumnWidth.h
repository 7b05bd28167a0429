#pragma once

#include <algorithm>
#include <string>

// The column width rule of the loader and of the column commands: 6 pixels
// per byte of text plus 12, never narrower than 72.
inline int FittedColumnWidth(const std::string& text) { return std::max(72, 6 * static_cast<int>(text.size()) + 12); }
