#include <memory>

#include "app/Form1.h"
#include "base/TimeStamp.h"
#include "base/UserTexts.h"
#include "print/PrintListing.h"
#include "print/PrintPages.h"
#include "print/PrintWrap.h"

WorkResult<> TForm1::BuildPrintText(const AnsiString& header, Progress* progress) {
    const AnsiString stamp = FormatTimeStamp(platform().LocalTime());
    Printer& printer = platform().CurrentPrinter();
    // The buffer is as big as the page. Lines are printed after the left
    // margin, so a line wraps where it would run past the right edge of the
    // page, not one margin later. It is built aside and taken whole, so that
    // a stopped print leaves the buffer as it was.
    const int height = printer.PageHeight();
    const int width = printer.PageWidth();
    WorkResult<std::vector<AnsiString>> lines = PrintListing(
        StringGrid1, DataCols, DataRows, header + stamp, width - PrintLeftMargin,
        [this](const AnsiString& t) { return platform().PrintBufferTextWidth(t); }, progress);
    if (!lines.IsDone()) return WorkResult<>::EndedAs(lines);
    Memo3.Height = height;
    Memo3.Width = width;
    Memo3.Lines = std::move(lines).value();
    return WorkResult<>::Done();
}

void TForm1::PrintSetup1Click() { platform().RunPrinterSetupDialog(PrintOutputFile(FileName, platform(), ExeDir)); }

void TForm1::Print1Click() {
    if (DataGuardRefuses()) return;
    if (!platform().RunPrinterSetupDialog(PrintOutputFile(FileName, platform(), ExeDir))) return;
    // A big grid takes seconds to wrap and print: the user sees how far it
    // is and may stop it, and a stopped job prints nothing.
    std::unique_ptr<Progress> progress = platform().BeginProgress(Ansi(texts::Printing));
    TMemo before = Memo3;
    if (!BuildPrintText(Ansi(texts::PrintHeading), progress.get()).IsDone()) return;
    const PrintResult printed = PrintPages(platform().CurrentPrinter(), Memo3.Lines, Caption, progress.get());
    if (printed.IsStopped()) Memo3 = std::move(before);
    // The box is gone before the message.
    progress.reset();
    if (printed.FailedFor(PrintFault::CannotStart)) ShowMessage(Ansi(texts::CannotStartPrint));
    if (printed.FailedFor(PrintFault::CannotEnd)) ShowMessage(Ansi(texts::CannotEndPrint));
}
