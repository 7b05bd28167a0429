#include "print/PrintPages.h"

#include <filesystem>

#include "base/Encoding.h"
#include "base/FilePaths.h"
#include "base/NewFilesFolder.h"
#include "print/PrintWrap.h"

// The dialog and the PDF writer take the path as UTF-8 text, where a
// Shift-JIS name would turn into replacement characters, the same ones for
// every name of its length: the PDF gets the name as it reads instead. A
// folder that is not UTF-8 cannot be named to them at all, so the new files'
// folder stands in.
PathString PrintOutputFile(const PathString& fileName, Platform& platform, const PathString& programFolder) {
    if (fileName.empty()) return NewFilesFolder(platform, programFolder) + "kelvoran.pdf";
    const PathString dir = ExtractFilePath(fileName);
    const PathString name = ReadableFileName(ExtractFileName(fileName));
    return (IsUtf8Text(dir) ? dir : NewFilesFolder(platform, programFolder)) +
           std::filesystem::path(name).replace_extension(".pdf").string();
}

PrintResult PrintPages(Printer& printer, const std::vector<AnsiString>& lines, const std::string& title,
                       Progress* progress) {
    const int lineHeight = printer.TextHeight("W");
    // A page lower than one line holds no line at all.
    const int linesPerPage = lineHeight > 0 ? printer.PageHeight() / lineHeight : 0;
    printer.SetTitle(title);
    if (!printer.BeginDoc()) return PrintResult::Failed(PrintFault::CannotStart);

    const int n = static_cast<int>(lines.size());
    const long long pages = linesPerPage > 0 ? (n + linesPerPage - 1) / linesPerPage : 1;
    for (int first = 0, page = 0;; first += linesPerPage, ++page) {
        if (progress && !progress->Step(page, pages)) {
            printer.AbortDoc();
            return PrintResult::Stopped();
        }
        if (first > 0) printer.NewPage();
        for (int k = 0; k < linesPerPage && first + k < n; ++k) {
            const AnsiString& text = lines[first + k];
            printer.TextOut(PrintLeftMargin, k * printer.TextHeight(text), text);
        }
        // With no room for a line, more pages would print nothing either:
        // the job ends after its first, empty page.
        if (linesPerPage <= 0 || n <= first + linesPerPage) break;
    }
    if (!printer.EndDoc()) return PrintResult::Failed(PrintFault::CannotEnd);
    return PrintResult::Done();
}
