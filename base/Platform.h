#pragma once

#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/CellText.h"
#include "base/Progress.h"
#include "base/Texts.h"
#include "base/WorkResult.h"

// The printer as the print job sees it: one page surface in printer pixels,
// drawn on with the print buffer's font.
class Printer {
public:
    virtual ~Printer() = default;
    virtual int PageWidth() = 0;
    virtual int PageHeight() = 0;
    // Height of a text in the print font on the printer's surface.
    virtual int TextHeight(const AnsiString& text) = 0;
    virtual void TextOut(int x, int y, const AnsiString& text) = 0;
    // The job's name in the print queue.
    virtual void SetTitle(const std::string& utf8Title) = 0;
    // False when the job cannot be started: nothing is printed.
    virtual bool BeginDoc() = 0;
    virtual void NewPage() = 0;
    // False when the job could not be finished: what it printed is not
    // where it was to go.
    virtual bool EndDoc() = 0;
    // Ends a job that was stopped half-way, so that none of it is printed.
    virtual void AbortDoc() = 0;
};

// What the clipboard held: nothing when it holds no text; the text of its
// own where the code page cannot hold it exactly. Failed when the program
// that holds it stopped answering half-way: what came is not the text, and
// nothing is to be pasted.
using ClipboardRead = WorkResult<std::optional<CellText>>;

// The answer a question gives when the user just presses Return.
enum class DefaultAnswer { Yes, No };

// Everything the editor needs from the outside world. The window implements
// it with the toolkit; the tests implement it with a fake that records what
// was shown and answers dialogs from a script.
class Platform {
public:
    virtual ~Platform() = default;

    // A modal box with one OK button, captioned with the application title.
    virtual void ShowMessage(const AnsiString& text) = 0;
    // A modal box with Yes and No buttons; true when the user answers Yes.
    virtual bool AskYesNo(const AnsiString& text, const AnsiString& title, DefaultAnswer answer) = 0;
    // A modal box with a button for each of `answers`, left to right; the
    // number of the one the user pressed. Return, Escape and closing the box
    // answer `onReturn`.
    virtual int AskChoice(const AnsiString& text, const AnsiString& title, const std::vector<AnsiString>& answers,
                          int onReturn) = 0;

    // The open dialog: the confirmed full path, or nothing when cancelled.
    // `filter` uses the description|pattern|description|pattern form.
    virtual std::optional<PathString> RunOpenDialog(const PathString& initialDir, const std::string& filter) = 0;
    // The printer setup dialog; true when the user confirmed it. The printer
    // chosen there stays for the rest of the run.
    virtual bool RunPrinterSetupDialog(const PathString& suggestedOutputFile) = 0;
    virtual Printer& CurrentPrinter() = 0;
    // Width in screen pixels of a text in the print buffer's font, for
    // wrapping the buffer the way a text control on screen would.
    virtual int PrintBufferTextWidth(const AnsiString& text) = 0;
    // Progress of long work, captioned `text`, until the result is dropped.
    virtual std::unique_ptr<Progress> BeginProgress(const AnsiString& text) = 0;

    // The system clipboard's plain text. Reading and converting a huge text
    // takes a while and reports to `progress`, which the user may stop.
    virtual ClipboardRead ClipboardText(Progress& progress) = 0;
    // Puts a text on the system clipboard, as its own text where it has
    // one. Converting a huge text takes a while and reports to `progress`;
    // stopped, the clipboard keeps what it held.
    virtual WorkResult<> SetClipboardText(const CellText& text, Progress& progress) = 0;

    virtual void BringToFront() = 0;
    // Ends the program after the current handler, with no question.
    virtual void CloseMainWindow() = 0;

    // The current local time, broken down.
    virtual std::tm LocalTime() = 0;
    // The command line: argument 0 is the program's own path.
    virtual std::vector<std::string> Arguments() = 0;

    // Whether files can be created in this folder now: it exists, and the
    // user may write in it.
    virtual bool CanCreateFilesIn(const PathString& folder) = 0;
    // The user's documents folder as the desktop names it, which need not
    // exist; "" when none is named.
    virtual PathString DocumentsFolder() = 0;
    virtual PathString HomeFolder() = 0;
};
