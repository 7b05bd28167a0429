#pragma once

#include "base/StringGrid.h"
#include "csv/CsvReader.h"

// A file read whole into a table, put into the grid.

// The used extent the table gives: the longest line's fields, the lines.
int TableCols(const CsvTable& table);
int TableRows(const CsvTable& table);

// Every cell from the table, or emptied where the table has none; the
// fields turned from UTF-8 into the code page when `utf8`, else taken as
// they are. Answers whether a character had to be replaced.
bool FillGridFromTable(TStringGrid& grid, const CsvTable& table, bool utf8);

// Each column's width fitted to the file's own bytes of rows 0 and 1.
void FitWidthsToTheFirstRows(TStringGrid& grid, const CsvTable& table);
