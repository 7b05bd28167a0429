#pragma once

#include <QFont>
#include <QPainter>
#include <QPointer>
#include <QPrinter>
#include <memory>
#include <string>
#include <vector>

#include "base/Platform.h"
#include "qt/PrintWidths.h"

class QMessageBox;
class QWidget;

// The printer object of the run: the printer chosen in the setup dialog
// stays for later prints.
class QtPrinter : public Printer {
public:
    QtPrinter();
    QPrinter& device() { return printer_; }

    int PageWidth() override;
    int PageHeight() override;
    int TextHeight(const AnsiString& text) override;
    void TextOut(int x, int y, const AnsiString& text) override;
    void SetTitle(const std::string& utf8Title) override;
    bool BeginDoc() override;
    void NewPage() override;
    bool EndDoc() override;
    void AbortDoc() override;

private:
    // Puts the printer's file name back after a job written under another.
    void EndSpooling();

    QPrinter printer_;
    QPainter painter_;
    QFont font_;
    // A PDF is written under a name of its own beside the file asked for,
    // and takes that file's place only when the job ends whole.
    QString spoolFile_;
    QString outputFile_;
};

// The outside world for the real program: Qt's message boxes, dialogs,
// clipboard and printer.
class QtPlatform : public Platform {
public:
    explicit QtPlatform(std::vector<std::string> arguments);
    ~QtPlatform() override;

    // The window that owns the dialogs and is closed by CloseMainWindow.
    void setWindow(QWidget* window) { window_ = window; }

    void ShowMessage(const AnsiString& text) override;
    bool AskYesNo(const AnsiString& text, const AnsiString& title, DefaultAnswer answer) override;
    int AskChoice(const AnsiString& text, const AnsiString& title, const std::vector<AnsiString>& answers,
                  int onReturn) override;
    std::optional<PathString> RunOpenDialog(const PathString& initialDir, const std::string& filter) override;
    bool RunPrinterSetupDialog(const PathString& suggestedOutputFile) override;
    Printer& CurrentPrinter() override;
    int PrintBufferTextWidth(const AnsiString& text) override;
    std::unique_ptr<Progress> BeginProgress(const AnsiString& text) override;
    ClipboardRead ClipboardText(Progress& progress) override;
    WorkResult<> SetClipboardText(const CellText& text, Progress& progress) override;
    void BringToFront() override;
    void CloseMainWindow() override;
    std::tm LocalTime() override;
    std::vector<std::string> Arguments() override;
    bool CanCreateFilesIn(const PathString& folder) override;
    PathString DocumentsFolder() override;
    PathString HomeFolder() override;

protected:
    // Runs a message box and answers the button chosen; a test replaces it
    // to see the window as it stands while the box is open.
    virtual int execMessageBox(QMessageBox& box);

private:
    // Brings the window's caption and controls up to the form's state
    // before a modal box opens over it.
    void showFormState();

    std::vector<std::string> arguments_;
    QPointer<QWidget> window_;
    std::unique_ptr<QtPrinter> printer_;
    std::unique_ptr<PrintWidths> printWidths_;
};
