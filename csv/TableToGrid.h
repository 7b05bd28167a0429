#pragma once

#include <vector>

#include "base/FileEncoding.h"
#include "base/Platform.h"
#include "base/StringGrid.h"
#include "base/WorkResult.h"
#include "csv/CsvReader.h"

// A file read whole into a table, put into the grid.

// The used extent the table gives: the longest line's fields, the lines.
int TableCols(const CsvTable& table);
int TableRows(const CsvTable& table);

// The grid's cells from the table, made before any goes into the grid:
// `cols` by `rows` of them, empty where the table has no field; the fields
// turned from the file's `encoding` into the code page, each keeping its
// own text where the code page cannot hold it exactly (Shift-JIS fields
// are the code page's already, and taken as they are).
struct TableCells {
    int cols = 0, rows = 0;
    std::vector<CellText> cells;  // row by row
};
// Each megabyte of fields is a step of `progress`, when given.
WorkResult<TableCells> CellsFromTable(const CsvTable& table, int cols, int rows, FileEncoding encoding,
                                      Progress* progress = nullptr);

// Every cell of the grid from `cells`, moved in.
void FillGridFromCells(TStringGrid& grid, TableCells cells);

// Each column's width fitted to the file's own bytes of rows 0 and 1.
void FitWidthsToTheFirstRows(TStringGrid& grid, const CsvTable& table);
