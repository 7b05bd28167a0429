#pragma once

#include <string>
#include <vector>

#include "base/Platform.h"
#include "base/Texts.h"
#include "base/WorkResult.h"

// Where print-to-file writes unless the user picks another file: beside the
// current CSV (`fileName`, "" for none) with its name, or where new files go.
PathString PrintOutputFile(const PathString& fileName, Platform& platform, const PathString& programFolder);

// Prints the print buffer's lines as one job titled `title`, as many lines
// to a page as the page's height holds, each after the left margin. Each
// page is a step of `progress`; a stop ends the job with nothing printed.
enum class PrintFault {
    CannotStart,  // the printer would not start the job
    CannotEnd,    // the job could not be finished
};
using PrintResult = WorkResult<Nothing, PrintFault>;
PrintResult PrintPages(Printer& printer, const std::vector<AnsiString>& lines, const std::string& title,
                       Progress* progress);
