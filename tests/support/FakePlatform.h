#pragma once

#include <sys/stat.h>

#include <ctime>
#include <deque>
#include <memory>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "base/Texts.h"

// A cell's text in a test's message: its code page bytes, and its own text
// when it keeps one.
inline std::ostream& operator<<(std::ostream& out, const CellText& cell) {
    out << cell.ansi;
    if (cell.HasOwnText()) out << " (own: " << cell.own << ")";
    return out;
}

// A broken-down local time, month from 1, weekday from 0 = Sunday.
inline std::tm LocalTimeOf(int year, int month, int day, int hour, int minute, int second, int weekday) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    t.tm_wday = weekday;
    return t;
}

// A printer that records every call, with a page and text metrics the test
// chooses.
class FakePrinter : public Printer {
public:
    struct Call {
        std::string what;  // "BeginDoc", "NewPage", "EndDoc", "AbortDoc", "TextOut", "Title"
        int x = 0;
        int y = 0;
        std::string text;
    };

    int pageWidth = 767;
    int pageHeight = 1097;
    int lineHeight = 17;
    // The job cannot be started, or cannot be finished.
    bool beginFails = false, endFails = false;
    std::vector<Call> calls;

    int PageWidth() override { return pageWidth; }
    int PageHeight() override { return pageHeight; }
    int TextHeight(const AnsiString&) override { return lineHeight; }
    void TextOut(int x, int y, const AnsiString& text) override { calls.push_back({"TextOut", x, y, text}); }
    void SetTitle(const std::string& title) override { calls.push_back({"Title", 0, 0, title}); }
    bool BeginDoc() override {
        calls.push_back({"BeginDoc", 0, 0, {}});
        return !beginFails;
    }
    void NewPage() override { calls.push_back({"NewPage", 0, 0, {}}); }
    bool EndDoc() override {
        calls.push_back({"EndDoc", 0, 0, {}});
        return !endFails;
    }
    void AbortDoc() override { calls.push_back({"AbortDoc", 0, 0, {}}); }

    // Number of pages the recorded job printed.
    int Pages() const {
        int pages = 0;
        for (const Call& c : calls)
            if (c.what == "BeginDoc" || c.what == "NewPage") ++pages;
        return pages;
    }
};

// Called for every message a fake platform shows while a progress box is
// up: a second box behind the message, which the user would have to tell
// apart. The core tests fail on it; nothing is called where it is null.
inline void (*MessageOverAProgressBox)(const AnsiString& text) = nullptr;

// The one stand-in for the outside world that every core test uses: it
// records what the program shows and answers dialogs from a script.
class FakePlatform : public Platform {
    class FakeProgress : public Progress {
    public:
        explicit FakeProgress(FakePlatform& platform) : platform_(platform) { ++platform_.openProgressBoxes; }
        ~FakeProgress() override { --platform_.openProgressBoxes; }
        bool Step(long long done, long long total) override {
            stopped_ = stopped_ || static_cast<long>(platform_.progressSteps.size()) == platform_.stopAtStep;
            platform_.progressSteps.push_back(std::to_string(done) + "/" + std::to_string(total));
            return !stopped_;
        }
        void GoesOnToTheEnd() override {
            ++platform_.progressGoesOnToTheEnd;
            platform_.stepsBeforeGoingOn = platform_.progressSteps.size();
        }

    private:
        FakePlatform& platform_;
        bool stopped_ = false;
    };

public:
    // Everything shown with ShowMessage, in order (ANSI code page texts).
    std::vector<AnsiString> messages;
    // The messages shown while a progress box was still up: a second box
    // behind the message, which the user would have to tell apart.
    std::vector<AnsiString> messagesOverAProgressBox;
    int openProgressBoxes = 0;
    // Yes/No questions asked, as "title|text", and the scripted answers
    // (the question's default, Return, when the script has run out).
    std::vector<AnsiString> questions;
    std::deque<bool> yesNoAnswers;
    // Questions with buttons of their own, asked as "title|text|answer|answer...",
    // and the scripted answers (the one Return gives when the script has run out).
    std::vector<AnsiString> choices;
    std::deque<int> choiceAnswers;
    // How many messages had been shown when the last of them was asked.
    size_t messagesBeforeLastChoice = 0;
    // Open dialog: each call takes the next scripted answer (nothing = cancel).
    std::deque<std::optional<PathString>> openDialogAnswers;
    PathString lastOpenDialogDir;
    std::string lastOpenDialogFilter;
    // Printer setup dialog answers (confirmed when the script has run out).
    std::deque<bool> printerSetupAnswers;
    int printerSetupRuns = 0;
    PathString lastSuggestedOutputFile;
    FakePrinter printer;
    // Width of a text in the print buffer's font: 8 pixels a byte, as
    // IPAGothic at 16 pixels draws a Shift-JIS text.
    int printBufferByteWidth = 8;

    // Progress boxes: each one's caption, and the steps reported to it as
    // "done/total"; the user presses 中止 at the step numbered stopAtStep
    // (counted over every box, from 0), never when it is negative.
    std::vector<AnsiString> progressCaptions;
    std::vector<std::string> progressSteps;
    long stopAtStep = -1;
    // How often work told its box that it can no longer be stopped.
    int progressGoesOnToTheEnd = 0;
    // The steps reported, over every box, when it last did.
    size_t stepsBeforeGoingOn = 0;

    std::optional<AnsiString> clipboard;
    // The clipboard's text in UTF-8 where the code page cannot hold it
    // exactly; "" otherwise.
    std::string clipboardOwn;
    // The program holding the clipboard stops answering half-way.
    bool clipboardOwnerFails = false;
    int broughtToFront = 0;
    int closeRequests = 0;
    std::vector<std::string> arguments{"/opt/kelvoran/kelvoran"};

    // Folders: files can be created in every folder that exists on disk,
    // but those listed as read-only (as a folder of root's is for a user,
    // which a test run as root cannot make); each without its trailing '/'.
    std::set<PathString> readOnlyFolders;
    PathString documentsFolder;  // none named
    // A home that does not exist, so that no test's file lands in a real
    // folder by mistake; a test that needs one names its own.
    PathString homeFolder = "/nonexistent/kelvoran-fake-home";

    // Friday 8 March 2024, 07:05:09.
    std::tm localTime = LocalTimeOf(2024, 3, 8, 7, 5, 9, 5);

    void ShowMessage(const AnsiString& text) override {
        messages.push_back(text);
        if (openProgressBoxes > 0) {
            messagesOverAProgressBox.push_back(text);
            if (MessageOverAProgressBox) MessageOverAProgressBox(text);
        }
    }
    bool AskYesNo(const AnsiString& text, const AnsiString& title, DefaultAnswer answerOnReturn) override {
        questions.push_back(title + "|" + text);
        if (yesNoAnswers.empty()) return answerOnReturn == DefaultAnswer::Yes;
        bool answer = yesNoAnswers.front();
        yesNoAnswers.pop_front();
        return answer;
    }
    int AskChoice(const AnsiString& text, const AnsiString& title, const std::vector<AnsiString>& answers,
                  int onReturn) override {
        AnsiString asked = title + "|" + text;
        for (const AnsiString& answer : answers) asked += "|" + answer;
        choices.push_back(asked);
        messagesBeforeLastChoice = messages.size();
        if (choiceAnswers.empty()) return onReturn;
        const int answer = choiceAnswers.front();
        choiceAnswers.pop_front();
        return answer;
    }
    std::optional<PathString> RunOpenDialog(const PathString& initialDir, const std::string& filter) override {
        lastOpenDialogDir = initialDir;
        lastOpenDialogFilter = filter;
        if (openDialogAnswers.empty()) return std::nullopt;
        auto answer = openDialogAnswers.front();
        openDialogAnswers.pop_front();
        return answer;
    }
    bool RunPrinterSetupDialog(const PathString& suggestedOutputFile) override {
        ++printerSetupRuns;
        lastSuggestedOutputFile = suggestedOutputFile;
        if (printerSetupAnswers.empty()) return true;
        bool answer = printerSetupAnswers.front();
        printerSetupAnswers.pop_front();
        return answer;
    }
    Printer& CurrentPrinter() override { return printer; }
    int PrintBufferTextWidth(const AnsiString& text) override {
        return static_cast<int>(text.size()) * printBufferByteWidth;
    }
    std::unique_ptr<Progress> BeginProgress(const AnsiString& text) override {
        progressCaptions.push_back(text);
        return std::make_unique<FakeProgress>(*this);
    }
    // Reading the text is one step of the paste's progress.
    ClipboardRead ClipboardText(Progress& progress) override {
        if (!progress.Step(0, 1)) return ClipboardRead::Stopped();
        if (clipboardOwnerFails) return ClipboardRead::Failed();
        if (!clipboard) return ClipboardRead::Done();
        return ClipboardRead::Done(CellText(*clipboard, clipboardOwn));
    }
    // Converting the text is one step of the copy's progress.
    WorkResult<> SetClipboardText(const CellText& text, Progress& progress) override {
        if (!progress.Step(0, 1)) return WorkResult<>::Stopped();
        clipboard = text.ansi;
        clipboardOwn = text.own;
        return WorkResult<>::Done();
    }
    void BringToFront() override { ++broughtToFront; }
    void CloseMainWindow() override { ++closeRequests; }
    std::tm LocalTime() override { return localTime; }
    std::vector<std::string> Arguments() override { return arguments; }
    bool CanCreateFilesIn(const PathString& folder) override {
        PathString named = folder;
        while (named.size() > 1 && named.back() == '/') named.pop_back();
        struct stat st;
        return !readOnlyFolders.count(named) && stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    PathString DocumentsFolder() override { return documentsFolder; }
    PathString HomeFolder() override { return homeFolder; }
};
