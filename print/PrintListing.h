#pragma once

#include <functional>
#include <vector>

#include "base/Platform.h"
#include "base/StringGrid.h"
#include "base/Texts.h"
#include "base/WorkResult.h"

// The print buffer's lines for the grid's used extent (`cols` by `rows`):
// one line per row, each cell but the last padded to its column's width at
// 6 pixels a byte, then an empty line and `footer`; every line wrapped to
// `width` pixels as measured by `textWidth`. Each row is a step of
// `progress`, again after every megabyte of its line.
WorkResult<std::vector<AnsiString>> PrintListing(const TStringGrid& grid, int cols, int rows, const AnsiString& footer,
                                                 int width, const std::function<int(const AnsiString&)>& textWidth,
                                                 Progress* progress);
