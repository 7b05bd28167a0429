#pragma once

#include <cstddef>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/CellText.h"
#include "base/Texts.h"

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
    virtual void BeginDoc() = 0;
    virtual void NewPage() = 0;
    virtual void EndDoc() = 0;
    // Ends a job that was stopped half-way, so that none of it is printed.
    virtual void AbortDoc() = 0;
};

// Long work under way: a box with its progress and a "中止" button, shown
// once the work has taken longer than a moment. While it is up the window
// keeps painting and takes no other command.
class Progress {
public:
    virtual ~Progress() = default;
    // `done` of `total` steps are done; false once the user asked to stop,
    // and from then on.
    virtual bool Step(long long done, long long total) = 0;
    // From here on the work cannot be stopped (a file is being written in
    // place, and stopping would leave it half new): the box says so and
    // offers no 中止, and Step's answer no longer counts.
    virtual void GoesOnToTheEnd() {}
};

// How many bytes long work handles between two steps of its progress: a
// megabyte takes a few milliseconds, so the window answers between two.
inline constexpr std::size_t StepBytes = std::size_t{1} << 20;

// The arithmetic every piece loop of long work shares: counts the bytes
// handled and steps the progress (when there is one) each time a megabyte
// more than at its last step has gone by, from `first` on.
class PieceSteps {
public:
    PieceSteps(Progress* progress, long long total, long long first = static_cast<long long>(StepBytes))
        : progress_(progress), total_(total), next_(first) {}
    // `done` bytes are handled: false once the user asked to stop.
    bool At(long long done) {
        if (progress_ == nullptr || done < next_) return true;
        next_ = done + static_cast<long long>(StepBytes);
        return progress_->Step(done, total_);
    }

private:
    Progress* progress_;
    long long total_;
    long long next_;
};

// One of the parts of long work, each as long on the box's bar as another.
class ProgressPart : public Progress {
public:
    ProgressPart(Progress& whole, int part, int parts) : whole_(whole), part_(part), parts_(parts) {}
    bool Step(long long done, long long total) override { return whole_.Step(part_ * total + done, parts_ * total); }
    void GoesOnToTheEnd() override { whole_.GoesOnToTheEnd(); }

private:
    Progress& whole_;
    long long part_, parts_;
};

// What the clipboard held, as far as it could be read.
struct ClipboardContent {
    // Nothing when it holds no text; the text of its own where the code
    // page cannot hold it exactly.
    std::optional<CellText> text;
    // False when the program that holds it stopped answering half-way: what
    // came is not the text, and nothing is to be pasted.
    bool whole = true;
};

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

    // The system clipboard's plain text, or nothing when it holds no text.
    // Reading and converting a huge text takes a while and reports to
    // `progress`; once the user has stopped it, what comes back is not to be
    // used.
    virtual ClipboardContent ClipboardText(Progress& progress) = 0;
    // Puts a text on the system clipboard, as its own text where it has
    // one. Converting a huge text takes a while and reports to `progress`;
    // once the user has stopped it, the clipboard keeps what it held and
    // the answer is false.
    virtual bool SetClipboardText(const CellText& text, Progress& progress) = 0;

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
