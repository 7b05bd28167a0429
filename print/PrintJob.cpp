#include <filesystem>

#include "app/Encoding.h"
#include "app/FilePaths.h"
#include "app/Form1.h"
#include "app/NewFilesFolder.h"
#include "print/PrintWrap.h"

namespace {

// Where print-to-file writes unless the user picks another file: beside the
// current CSV with its name, or where new files go (the program's folder
// when it can be written). The dialog and the PDF writer take the path as
// UTF-8 text, where a Shift-JIS name would turn into replacement
// characters, the same ones for every name of its length: the PDF gets the
// name as it reads instead. A folder that is not UTF-8 cannot be named to
// them at all, so the new files' folder stands in.
PathString PrintOutputFile(const PathString& fileName, Platform& platform, const PathString& exeDir) {
    if (fileName.empty()) return NewFilesFolder(platform, exeDir) + "kelvoran.pdf";
    const PathString dir = ExtractFilePath(fileName);
    const PathString name = ReadableFileName(ExtractFileName(fileName));
    return (IsUtf8Text(dir) ? dir : NewFilesFolder(platform, exeDir)) +
           std::filesystem::path(name).replace_extension(".pdf").string();
}

}  // namespace

void TForm1::PrintSetup1Click() { platform().RunPrinterSetupDialog(PrintOutputFile(FileName, platform(), ExeDir)); }

void TForm1::Print1Click() {
    if (DataGuardRefuses()) return;
    if (!platform().RunPrinterSetupDialog(PrintOutputFile(FileName, platform(), ExeDir))) return;

    // A big grid takes seconds to wrap and print: the user sees how far it
    // is and may stop it, and a stopped job prints nothing.
    const std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi("印刷しています"));
    TMemo before = Memo3;
    if (!BuildPrintText(Ansi("＜kelvoran簡易印刷＞　印刷時刻："), progress.get())) return;

    Printer& printer = platform().CurrentPrinter();
    const int lineHeight = printer.TextHeight("W");
    // A page lower than one line holds no line at all.
    const int linesPerPage = lineHeight > 0 ? printer.PageHeight() / lineHeight : 0;
    printer.SetTitle(Caption);
    printer.BeginDoc();

    const int n = static_cast<int>(Memo3.Lines.size());
    const long long pages = linesPerPage > 0 ? (n + linesPerPage - 1) / linesPerPage : 1;
    for (int first = 0, page = 0;; first += linesPerPage, ++page) {
        if (progress && !progress->Step(page, pages)) {
            printer.AbortDoc();
            Memo3 = std::move(before);
            return;
        }
        if (first > 0) printer.NewPage();
        for (int k = 0; k < linesPerPage && first + k < n; ++k) {
            const AnsiString& text = Memo3.Lines[first + k];
            printer.TextOut(PrintLeftMargin, k * printer.TextHeight(text), text);
        }
        // With no room for a line, more pages would print nothing either:
        // the job ends after its first, empty page.
        if (linesPerPage <= 0 || n <= first + linesPerPage) break;
    }
    printer.EndDoc();
}
