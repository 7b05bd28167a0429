#pragma once

// The grid the form makes: 20 columns and 30 rows, the header row among
// them. A file, a paste or a row or column command never reaches further.
constexpr int GridCols = 20;
constexpr int GridRows = 30;
