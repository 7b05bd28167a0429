#include "qt/QtPlatform.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QFontMetrics>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLocale>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPushButton>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTimer>
#include <QTreeView>
#include <QWidget>
#include <cstdio>
#include <ctime>

#include "app/Form1.h"
#include "app/PastedTexts.h"
#include "base/DialogFilter.h"
#include "base/Encoding.h"
#include "base/UserTexts.h"
#include "qt/Fonts.h"
#include "qt/MainWindow.h"
#include "qt/PastedText.h"
#include "qt/ProgressBox.h"
#include "qt/TextCodec.h"
#include "qt/X11Clipboard.h"

namespace {

// The open dialog's name filters. Qt's dialog matches them without regard to
// case, so "*.CSV" offers both "a.csv" and "A.CSV": CSV files from other
// systems often carry upper-case extensions.
QStringList NameFilters(const std::string& filter) {
    QStringList filters;
    for (const std::string& type : DialogFileTypes(filter)) filters << QString::fromStdString(type);
    return filters;
}

// The columns of Qt's file list.
constexpr int kSizeColumn = 1;
constexpr int kTypeColumn = 2;
constexpr int kDateColumn = 3;

// Qt's file list writes sizes and dates in the system's locale, not the
// one the editor speaks: under C a list of Japanese words would show
// "55 bytes" and English dates. They are written in the editor's locale.
class JapaneseFileDetails : public QIdentityProxyModel {
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& index, int role) const override {
        QVariant shown = QIdentityProxyModel::data(index, role);
        auto* files = qobject_cast<QFileSystemModel*>(sourceModel());
        // A folder's size is left empty, as Qt leaves it.
        if (role != Qt::DisplayRole || !files || shown.toString().isEmpty()) return shown;
        if (index.column() == kSizeColumn) return QLocale().formattedDataSize(files->size(mapToSource(index)));
        if (index.column() == kDateColumn)
            return QLocale().toString(files->lastModified(mapToSource(index)), QLocale::ShortFormat);
        return shown;
    }
};

void ShowFileDetailsInJapanese(QFileDialog& dialog) {
    if (dynamic_cast<JapaneseFileDetails*>(dialog.proxyModel())) return;
    dialog.setProxyModel(new JapaneseFileDetails(&dialog));
    // Qt's columns would cut a date or a type ("CSV ドキュメント") in half:
    // the size, the type and the date are as wide as the rows in sight need.
    if (auto* view = dialog.findChild<QTreeView*>(QStringLiteral("treeView")))
        for (int column : {kSizeColumn, kTypeColumn, kDateColumn})
            view->header()->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// The same for the file dialogs Qt opens by itself while this lives, such as
// the print dialog's choice of an output file.
class FileDialogsInJapanese : public QObject {
public:
    FileDialogsInJapanese() { QCoreApplication::instance()->installEventFilter(this); }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Polish)
            if (auto* dialog = qobject_cast<QFileDialog*>(watched)) ShowFileDetailsInJapanese(*dialog);
        return false;
    }
};

// The window's hidden print buffer takes its font when printing first needs
// it, not at start.
void PreparePrintBuffer(QWidget* window) {
    if (auto* main = qobject_cast<MainWindow*>(window)) main->preparePrintBuffer();
}

}  // namespace

QtPrinter::QtPrinter() : printer_(QPrinter::ScreenResolution), font_(PrintBufferFont()) {}

int QtPrinter::PageWidth() { return printer_.pageLayout().paintRectPixels(printer_.resolution()).width(); }

int QtPrinter::PageHeight() { return printer_.pageLayout().paintRectPixels(printer_.resolution()).height(); }

int QtPrinter::TextHeight(const AnsiString&) { return QFontMetrics(font_, &printer_).height(); }

void QtPrinter::TextOut(int x, int y, const AnsiString& text) {
    if (!painter_.isActive() || text == "\n") return;
    painter_.drawText(x, y + painter_.fontMetrics().ascent(), PrintedText(text));
}

void QtPrinter::SetTitle(const std::string& utf8Title) { printer_.setDocName(QString::fromStdString(utf8Title)); }

bool QtPrinter::BeginDoc() {
    // A job that an error cut short is closed before the next one starts.
    if (painter_.isActive()) painter_.end();
    EndSpooling();
    if (printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty()) {
        const QFileInfo target(printer_.outputFileName());
        // A file that is a link, or one the user may not write, is written
        // where it is, as before: the new name would take the link's place,
        // or replace a file the user may not change.
        if (!target.isSymLink() && (!target.exists() || (target.isFile() && target.isWritable()))) {
            outputFile_ = target.filePath();
            spoolFile_ = target.dir().filePath(
                QStringLiteral(".kelvoran-unfinished-print-%1.pdf").arg(QCoreApplication::applicationPid()));
            QFile::remove(spoolFile_);
            printer_.setOutputFileName(spoolFile_);
        }
    }
    if (!painter_.begin(&printer_)) {
        EndSpooling();
        return false;
    }
    painter_.setFont(font_);
    return true;
}

void QtPrinter::NewPage() { printer_.newPage(); }

bool QtPrinter::EndDoc() {
    if (painter_.isActive()) painter_.end();
    if (spoolFile_.isEmpty()) return true;
    const QByteArray from = QFile::encodeName(spoolFile_), to = QFile::encodeName(outputFile_);
    const bool placed = std::rename(from.constData(), to.constData()) == 0;
    if (!placed) QFile::remove(spoolFile_);
    EndSpooling();
    return placed;
}

void QtPrinter::AbortDoc() {
    // A printer's queue gets nothing when Qt can stop the job; a PDF's
    // half-written pages are removed and the old file stays.
    printer_.abort();
    if (painter_.isActive()) painter_.end();
    if (!spoolFile_.isEmpty()) QFile::remove(spoolFile_);
    EndSpooling();
}

void QtPrinter::EndSpooling() {
    if (spoolFile_.isEmpty()) return;
    printer_.setOutputFileName(outputFile_);
    spoolFile_.clear();
    outputFile_.clear();
}

QtPlatform::QtPlatform(std::vector<std::string> arguments) : arguments_(std::move(arguments)) {}

QtPlatform::~QtPlatform() = default;

void QtPlatform::showFormState() {
    if (auto* main = qobject_cast<MainWindow*>(window_.data())) main->showFormControls();
}

int QtPlatform::execMessageBox(QMessageBox& box) { return box.exec(); }

void QtPlatform::ShowMessage(const AnsiString& text) {
    showFormState();
    QMessageBox box(QMessageBox::NoIcon, QString::fromUtf8(texts::ApplicationTitle), FromAnsi(text), QMessageBox::Ok,
                    window_);
    execMessageBox(box);
}

bool QtPlatform::AskYesNo(const AnsiString& text, const AnsiString& title, DefaultAnswer answer) {
    showFormState();
    QMessageBox box(QMessageBox::NoIcon, FromAnsi(title), FromAnsi(text), QMessageBox::Yes | QMessageBox::No, window_);
    box.setDefaultButton(answer == DefaultAnswer::Yes ? QMessageBox::Yes : QMessageBox::No);
    return execMessageBox(box) == QMessageBox::Yes;
}

int QtPlatform::AskChoice(const AnsiString& text, const AnsiString& title, const std::vector<AnsiString>& answers,
                          int onReturn) {
    showFormState();
    QMessageBox box(QMessageBox::NoIcon, FromAnsi(title), FromAnsi(text), QMessageBox::NoButton, window_);
    std::vector<QPushButton*> buttons;
    buttons.reserve(answers.size());
    for (const AnsiString& answer : answers)
        buttons.push_back(box.addButton(FromAnsi(answer), QMessageBox::ActionRole));
    if (onReturn >= 0 && static_cast<size_t>(onReturn) < buttons.size()) {
        box.setDefaultButton(buttons[static_cast<size_t>(onReturn)]);
        box.setEscapeButton(buttons[static_cast<size_t>(onReturn)]);
    }
    execMessageBox(box);
    for (size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return onReturn;
}

std::optional<PathString> QtPlatform::RunOpenDialog(const PathString& initialDir, const std::string& filter) {
    showFormState();
    QFileDialog dialog(window_, QString(), QString::fromStdString(initialDir));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // Qt's own dialog, also on desktops with a native one: the GTK dialog
    // matches the file types case-sensitively and would hide "A.CSV".
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // A typed name of a file that does not exist is accepted: the command
    // then makes it the current file, and the next overwrite save creates it.
    dialog.setFileMode(QFileDialog::AnyFile);
    ShowFileDetailsInJapanese(dialog);
    const QStringList filters = NameFilters(filter);
    if (!filters.isEmpty()) dialog.setNameFilters(filters);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return dialog.selectedFiles().first().toStdString();
}

bool QtPlatform::RunPrinterSetupDialog(const PathString& suggestedOutputFile) {
    QPrinter& printer = static_cast<QtPrinter&>(CurrentPrinter()).device();
    // The dialog refuses an output file in a folder that does not exist,
    // so offer one beside the file being printed.
    // Only while the printer prints to a file: a printer the user chose
    // before stays chosen.
    const bool toFile = printer.outputFormat() == QPrinter::PdfFormat || printer.printerName().isEmpty();
    if (toFile && !suggestedOutputFile.empty()) printer.setOutputFileName(QString::fromStdString(suggestedOutputFile));
    showFormState();
    QPrintDialog dialog(&printer, window_);
    // The job prints every page once, in order, and chooses no sides: the
    // dialog offers no page range, page set, copies, collation, reverse
    // order or double-sided printing, which Qt leaves to each printer (and
    // the PDF writer ignores).
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintShowPageSize);
    // Qt's dialog shows some of them whatever the options say, and again as
    // it opens: they are hidden by name once it is up.
    const auto hideUnhonoured = [&dialog] {
        if (auto* copies = dialog.findChild<QWidget*>(QStringLiteral("copies")); copies && copies->parentWidget())
            copies->parentWidget()->setVisible(false);
        for (const char* name : {"gbPrintRange", "pageSetLabel", "pageSetCombo", "duplex"})
            if (auto* w = dialog.findChild<QWidget*>(QString::fromLatin1(name))) w->setVisible(false);
        // With its groups hidden, the copies tab would open on an empty page.
        auto* tabs = dialog.findChild<QTabWidget*>(QStringLiteral("tabs"));
        if (auto* page = dialog.findChild<QWidget*>(QStringLiteral("copiesTab")); tabs && page)
            tabs->setTabVisible(tabs->indexOf(page), false);
    };
    hideUnhonoured();
    QTimer::singleShot(0, &dialog, hideUnhonoured);
    const FileDialogsInJapanese fileDialogs;
    const bool accepted = dialog.exec() == QDialog::Accepted;
    printer.setPrintRange(QPrinter::AllPages);
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    printer.setPageOrder(QPrinter::FirstPageFirst);
    return accepted;
}

Printer& QtPlatform::CurrentPrinter() {
    PreparePrintBuffer(window_);
    if (!printer_) printer_ = std::make_unique<QtPrinter>();
    return *printer_;
}

int QtPlatform::PrintBufferTextWidth(const AnsiString& text) {
    PreparePrintBuffer(window_);
    const QFont font = PrintBufferFont();
    if (!printWidths_ || printWidths_->font() != font) printWidths_ = std::make_unique<PrintWidths>(font);
    return printWidths_->width(text);
}

std::unique_ptr<Progress> QtPlatform::BeginProgress(const AnsiString& text) {
    showFormState();
    return std::make_unique<ProgressBox>(FromAnsi(text), window_);
}

ClipboardRead QtPlatform::ClipboardText(Progress& progress) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Another program's text on an X server is read from it here, a piece
    // at a time under the box: the toolkit would keep the window waiting
    // until all of it had come, and make a UTF-16 copy of a text offered
    // without a charset. What this program copied itself is at hand.
    if (IsAnotherX11ProgramsText(X11Selection::Clipboard))
        if (std::optional<ClipboardRead> read = ReadPastedText(X11PieceReader(X11Selection::Clipboard), progress))
            return std::move(*read);
    const QMimeData* mime = clipboard->mimeData();
    if (!mime) return ClipboardRead::Done();
    return PastedText(*mime, progress);
}

WorkResult<> QtPlatform::SetClipboardText(const CellText& text, Progress& progress) {
    // Offered as the UTF-8 bytes that other programs take, under both names
    // (the same bytes, shared): a UTF-16 copy would take twice an ASCII
    // text, and the toolkit hands the bytes over as they are. A text of its
    // own is offered as it is, its characters unchanged; bytes in it that
    // are no character go as U+FFFD.
    WorkResult<QByteArray> utf8 = WorkResult<QByteArray>::Stopped();
    if (!text.HasOwnText())
        utf8 = ToUtf8(text.ansi, progress);
    else if (IsUtf8Text(text.own))
        utf8 = WorkResult<QByteArray>::Done(QByteArray(text.own.data(), static_cast<qsizetype>(text.own.size())));
    else
        utf8 = WorkResult<QByteArray>::Done(
            QString::fromUtf8(text.own.data(), static_cast<qsizetype>(text.own.size())).toUtf8());
    if (!utf8.IsDone()) return WorkResult<>::Stopped();
    auto* mime = new QMimeData;
    mime->setData(QStringLiteral("text/plain;charset=utf-8"), utf8.value());
    mime->setData(QStringLiteral("text/plain"), utf8.value());
    QGuiApplication::clipboard()->setMimeData(mime);
    return WorkResult<>::Done();
}

void QtPlatform::BringToFront() {
    if (!window_) return;
    window_->raise();
    window_->activateWindow();
}

void QtPlatform::CloseMainWindow() {
    if (window_) QMetaObject::invokeMethod(window_, "close", Qt::QueuedConnection);
}

std::tm QtPlatform::LocalTime() {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return local;
}

std::vector<std::string> QtPlatform::Arguments() { return arguments_; }

bool QtPlatform::CanCreateFilesIn(const PathString& folder) {
    struct stat st;
    return stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && access(folder.c_str(), W_OK | X_OK) == 0;
}

// Qt reads the folder from the desktop's user-dirs.dirs, as xdg-user-dir
// does, and names ~/Documents when the file names none.
PathString QtPlatform::DocumentsFolder() {
    return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toStdString();
}

PathString QtPlatform::HomeFolder() { return QFile::encodeName(QDir::homePath()).toStdString(); }
