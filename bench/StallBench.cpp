// How long the real window stops answering: one user action on data the
// program accepts, run from the event loop on the offscreen platform, while
// a timer that fires as often as it can records the longest gap between two
// of its ticks. Also the peak memory of the action (the process's peak,
// set back to what is resident once the data is set up), and the resident
// size before and after, and the longest step of its progress box. Prints
// figures; nothing passes or fails on a time.
//
//   kelvoran_stall_bench CASE TENTHS      (TENTHS 10 for the full size, 1 for a tenth)

#include <sys/resource.h>
#include <unistd.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPrinter>
#include <QProcess>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "BenchData.h"
#include "app/Form1.h"
#include "base/ColumnWidth.h"
#include "base/Encoding.h"
#include "base/ReturnedMemory.h"
#include "base/UserTexts.h"
#include "qt/Application.h"
#include "qt/GridView.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

namespace {

// The longest time between two steps of any progress box, from its start
// to its end: how long a stop could wait to be heard, below the window's
// own painting every 30 ms that the stall cannot see past.
qint64 longestStepNs = 0;

class TimedProgress : public Progress {
public:
    explicit TimedProgress(std::unique_ptr<Progress> box) : box_(std::move(box)) { since_.start(); }
    ~TimedProgress() override { Note(); }
    TimedProgress(const TimedProgress&) = delete;
    TimedProgress& operator=(const TimedProgress&) = delete;
    bool Step(long long done, long long total) override {
        Note();
        const bool goOn = box_->Step(done, total);
        since_.start();  // the box's own painting is not the work's
        return goOn;
    }

private:
    void Note() { longestStepNs = std::max(longestStepNs, since_.nsecsElapsed()); }
    std::unique_ptr<Progress> box_;
    QElapsedTimer since_;
};

// Boxes would wait for a person: messages are dropped, questions answered
// Yes, and the print dialog prints to a PDF in the bench's folder.
class BenchPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    QString pdf;
    std::unique_ptr<Progress> BeginProgress(const AnsiString& text) override {
        return std::make_unique<TimedProgress>(QtPlatform::BeginProgress(text));
    }
    void ShowMessage(const AnsiString&) override {}
    bool AskYesNo(const AnsiString&, const AnsiString&, DefaultAnswer) override { return true; }
    bool RunPrinterSetupDialog(const PathString&) override {
        QPrinter& printer = static_cast<QtPrinter&>(CurrentPrinter()).device();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
};

// The process's peak resident size since the last ForgetPeak (the whole
// run's when the system cannot set it back).
long PeakKilobytes() {
    std::FILE* status = std::fopen("/proc/self/status", "r");
    long kb = -1;
    if (status) {
        char line[256];
        while (std::fgets(line, sizeof line, status))
            if (std::sscanf(line, "VmHWM: %ld kB", &kb) == 1) break;
        std::fclose(status);
    }
    if (kb >= 0) return kb;
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// Sets the peak back to what is resident now, so that the set-up's own
// copies do not count against the action.
bool ForgetPeak() {
    std::FILE* refs = std::fopen("/proc/self/clear_refs", "w");
    if (!refs) return false;
    const bool done = std::fputs("5", refs) >= 0;
    return std::fclose(refs) == 0 && done;
}

// The clipboard of another program as this one sees it: the text comes
// across when it is asked for, as the UTF-8 bytes under
// "text/plain;charset=utf-8" when the owner offers them, else as a text,
// and only the copy that was handed over stays in this process.
class ForeignClipboard : public QMimeData {
public:
    ForeignClipboard(QByteArray utf8, bool offersUtf8) : bytes_(std::move(utf8)), offersUtf8_(offersUtf8) {}
    QStringList formats() const override {
        return offersUtf8_ ? QStringList{Utf8Format(), QStringLiteral("text/plain")}
                           : QStringList{QStringLiteral("text/plain")};
    }
    bool hasFormat(const QString& format) const override { return formats().contains(format); }

protected:
    QVariant retrieveData(const QString& format, QMetaType) const override {
        if (offersUtf8_ && format == Utf8Format()) return std::exchange(bytes_, {});
        if (format == QStringLiteral("text/plain")) return QString::fromUtf8(std::exchange(bytes_, {}));
        return {};
    }

private:
    static QString Utf8Format() { return QStringLiteral("text/plain;charset=utf-8"); }
    mutable QByteArray bytes_;
    bool offersUtf8_;
};

// A text of `bytes` bytes in the code page: letters and a kanji pair.
AnsiString CellOf(size_t bytes) {
    AnsiString text;
    text.reserve(bytes);
    const AnsiString piece = "abcdefgh\x93\xfa\x96\x7b";
    while (text.size() + piece.size() <= bytes) text += piece;
    text.append(bytes - text.size(), 'x');
    return text;
}

// A text of `bytes` bytes of Japanese alone in the code page.
AnsiString JapaneseCellOf(size_t bytes) {
    AnsiString text;
    text.reserve(bytes);
    const AnsiString piece = "\x93\xfa\x96\x7b\x8c\xea\x82\xcc\x95\xb6\x8e\x9a";  // 日本語の文字
    while (text.size() + piece.size() <= bytes) text += piece;
    text.append(bytes - text.size(), 'x');
    return text;
}

// Every column as wide as a load makes it for its widest cell.
void FitColumns(TForm1& form, int cols, size_t cellBytes) {
    for (int c = 0; c < cols; ++c) form.StringGrid1.SetColWidth(c, FittedColumnWidth(std::string(cellBytes, ' ')));
}

void FillGrid(TForm1& form, int cols, int rows, size_t cellBytes, AnsiString (*cellOf)(size_t) = CellOf) {
    AnsiString text = cellOf(cellBytes);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r)
            form.StringGrid1.SetCell(c, r, c == cols - 1 && r == rows - 1 ? std::move(text) : text);
    form.DataCols = cols;
    form.DataRows = rows;
}

// A block of cells in UTF-8, fields ended by tabs and lines by LF, as
// another program puts it on the clipboard.
QByteArray BlockBytes(int cols, int rows, size_t cellBytes) {
    const std::string cell = AnsiToUtf8(CellOf(cellBytes));
    QByteArray block;
    block.reserve(static_cast<qsizetype>((cell.size() + 1) * cols * rows));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c) block += '\t';
            block.append(cell.data(), static_cast<qsizetype>(cell.size()));
        }
        block += '\n';
    }
    return block;
}

void OfferOnClipboard(QByteArray utf8, bool offersUtf8) {
    QGuiApplication::clipboard()->setMimeData(new ForeignClipboard(std::move(utf8), offersUtf8));
}

// The clipboard of another program on the X server: xclip holds the bytes
// under `target`, in its own process, until the bench ends.
void OfferOnX11Clipboard(QProcess& owner, const QByteArray& utf8, const char* target) {
    owner.start(QStringLiteral("xclip"),
                {QStringLiteral("-quiet"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                 QStringLiteral("-t"), QString::fromLatin1(target), QStringLiteral("-i")});
    owner.waitForStarted();
    owner.write(utf8);
    while (owner.bytesToWrite() > 0 && owner.waitForBytesWritten(-1)) {
    }
    owner.closeWriteChannel();
    // Held once another program can read its targets.
    for (int tries = 0; tries < 200; ++tries) {
        QProcess probe;
        probe.start(QStringLiteral("xclip"),
                    {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard"),
                     QStringLiteral("-t"), QStringLiteral("TARGETS")});
        probe.waitForFinished();
        if (probe.readAllStandardOutput().contains(target)) return;
        QTest::qWait(50);
    }
}

}  // namespace

int main(int argc, char** argv) {
    // The cases named x11-... read another program's clipboard on the X
    // server of DISPLAY; every other case runs offscreen, or on that server
    // too when KELVORAN_STALL_ON_X11 is 1, to be timed with the real
    // window's fonts and painting.
    const bool onX11 =
        (argc > 1 && std::string(argv[1]).rfind("x11-", 0) == 0) || qgetenv("KELVORAN_STALL_ON_X11") == "1";
    qputenv("QT_QPA_PLATFORM", onX11 ? "xcb" : "offscreen");
    // As the program's own start does.
    ReturnLargeBlocksToTheSystem();
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s CASE TENTHS\n", argv[0]);
        return 2;
    }
    PrepareApplication(app);
    const std::string name = argv[1];
    const size_t tenths = std::strtoul(argv[2], nullptr, 10);
    const auto scaled = [tenths](size_t full) { return full * tenths / 10; };

    BenchPlatform platform({QDir::tempPath().toStdString() + "/kelvoran"});
    const QString folder =
        QDir::temp().filePath(QStringLiteral("kelvoran-stall-%1").arg(QCoreApplication::applicationPid()));
    QDir().mkpath(folder);
    platform.pdf = folder + QStringLiteral("/out.pdf");
    MainWindow window(platform);
    platform.setWindow(&window);
    window.show();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    TForm1& form = window.form();
    form.PopupMenu1.PopupComponent = GridComponent;
    const long emptyKb = ResidentKilobytes();

    // Each case: what is set up beforehand (not timed), the action, and the
    // size of its data in bytes.
    struct Case {
        std::function<void()> setUp;
        std::function<void()> act;
        size_t dataBytes;
    };
    const auto commandOnBigCells = [&](void (TForm1::*handler)()) {
        return Case{[&, handler] {
                        FillGrid(form, 20, 29, scaled(60'000));
                        form.StringGrid1.SetFixedRows(0);
                        form.Button3.Caption = Ansi(texts::HeaderFixButton);
                        form.StringGrid1.SetCol(1);
                        form.StringGrid1.SetRow(1);
                        form.StringGrid1Click();
                        window.syncFromForm();
                    },
                    [&, handler] { window.run(handler); }, 580 * scaled(60'000)};
    };
    // A grid of `cols` by `rows` long cells with the header released and
    // cell (0, 1) current, as the row and column commands want it.
    // A window as large as a user makes it to see long cells.
    const auto enlargeWindow = [&] {
        window.resize(1240, 960);
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    };
    const auto releasedGridAt01 = [&](int cols, int rows, size_t cellBytes) {
        enlargeWindow();
        FillGrid(form, cols, rows, cellBytes);
        FitColumns(form, cols, cellBytes);
        form.StringGrid1.SetFixedRows(0);
        form.Button3.Caption = Ansi(texts::HeaderFixButton);
        form.StringGrid1.SetCol(0);
        form.StringGrid1.SetRow(1);
        form.StringGrid1Click();
        window.syncFromForm();
    };
    // A header of four long Japanese fields over one short row, fixed or
    // released, cell (0, 1) current.
    const auto longHeader = [&](bool fixed) {
        enlargeWindow();
        FillGrid(form, 4, 2, 1);
        for (int c = 0; c < 4; ++c) form.StringGrid1.SetCell(c, 0, JapaneseCellOf(scaled(4'000'000)));
        FitColumns(form, 4, scaled(4'000'000));
        form.StringGrid1.SetFixedRows(fixed ? 1 : 0);
        form.Button3.Caption = Ansi(fixed ? texts::HeaderReleaseButton : texts::HeaderFixButton);
        form.StringGrid1.SetCol(0);
        form.StringGrid1.SetRow(1);
        form.StringGrid1Click();
        window.syncFromForm();
    };
    // A 2 x 2 grid with cell (1, 1) current, holding `text` when one is
    // given, and its editor open.
    const auto openEditorOnCell11 = [&](const AnsiString* text) {
        FillGrid(form, 2, 2, 1);
        if (text) form.StringGrid1.SetCell(1, 1, *text);
        form.StringGrid1.SetCol(1);
        form.StringGrid1.SetRow(1);
        window.syncFromForm();
        window.activateWindow();
        window.grid()->setFocus();
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
    };
    // With no window manager the window may not have the focus: the keys
    // go to the open editor all the same.
    const auto openEditor = [&] {
        auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return line ? line : window.grid()->findChild<QLineEdit*>();
    };
    const std::string csv = (folder + QStringLiteral("/in.csv")).toStdString();
    const auto loadCsv = [&] {
        form.LoadAsCurrentFile(csv);
        window.syncFromForm();
    };
    QProcess xclip;
    std::map<std::string, Case> cases{
        {"load-long-header",
         {[&] {
              // As long as a load takes: 16 MiB with the line ends.
              std::string bytes;
              for (int f = 0; f < 4; ++f) bytes += (f ? "," : "") + std::string(scaled(4 << 20) - 8, 'h');
              bytes += "\r\n1,2,3,4\r\n";
              WriteFileBytes(csv, bytes);
          },
          loadCsv, scaled(16 << 20)}},
        {"load-quoted-commas-16MB",
         {[&] {
              // One field opened by a quote that never closes, with a comma
              // every other byte: the whole line is that one field.
              std::string bytes = "\"a";
              while (bytes.size() + 2 < scaled(16 << 20) - 2) bytes += ",x";
              bytes += "\r\n";
              WriteFileBytes(csv, bytes);
          },
          loadCsv, scaled(16 << 20)}},
        {"load-16MB-japanese",
         {[&] {
              // The largest file a load takes: 30 lines of 20 fields of
              // Japanese in UTF-8 without the mark, so that the load looks
              // at every byte to tell UTF-8 from Shift-JIS and converts it.
              const std::string field = AnsiToUtf8(CellOf(scaled(23'900)));
              std::string bytes;
              for (int r = 0; r < 30; ++r) {
                  for (int c = 0; c < 20; ++c) bytes += (c ? "," : "") + field;
                  bytes += "\r\n";
              }
              WriteFileBytes(csv, bytes);
          },
          loadCsv, 600 * scaled(23'900)}},
        {"load-16MB-shift-jis",
         {[&] {
              // The same grid in Shift-JIS, loaded with "utf8" ticked: the
              // load checks every byte for UTF-8 and for the code page.
              const std::string field = JapaneseCellOf(scaled(27'900));
              std::string bytes;
              for (int r = 0; r < 30; ++r) {
                  for (int c = 0; c < 20; ++c) bytes += (c ? "," : "") + field;
                  bytes += "\r\n";
              }
              WriteFileBytes(csv, bytes);
          },
          loadCsv, 600 * scaled(27'900)}},
        {"load-long-shift-jis-header",
         {[&] {
              // A first line of four 4 MB fields of Japanese in Shift-JIS,
              // each line checked whole for UTF-8 and for the code page.
              std::string bytes;
              for (int f = 0; f < 4; ++f) bytes += (f ? "," : "") + JapaneseCellOf(scaled(4 << 20) - 8);
              bytes += "\r\n1,2,3,4\r\n";
              WriteFileBytes(csv, bytes);
          },
          loadCsv, scaled(16 << 20)}},
        {"scroll-long-header",
         {[&] {
              FillGrid(form, 4, 2, 1);
              for (int c = 0; c < 4; ++c) form.StringGrid1.SetCell(c, 0, std::string(scaled(4 << 20), 'h'));
              window.syncFromForm();
          },
          [&] {
              window.grid()->horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
              window.grid()->repaint();
          },
          scaled(16 << 20)}},
        {"print-16MB",
         {[&] { FillGrid(form, 20, 30, scaled(28'000)); }, [&] { window.run(&TForm1::Print1Click); },
          600 * scaled(28'000)}},
        {"print-4KB-japanese-cells",
         {[&] {
              FillGrid(form, 20, 30, scaled(4'000), JapaneseCellOf);
              FitColumns(form, 20, scaled(4'000));
          },
          [&] { window.run(&TForm1::Print1Click); }, 600 * scaled(4'000)}},
        {"print-row-16MB",
         {[&] {
              // A header of short names over the row, each column as wide as
              // a load makes it for its cell.
              FillGrid(form, 4, 2, scaled(4'000'000), JapaneseCellOf);
              for (int c = 0; c < 4; ++c) form.StringGrid1.SetCell(c, 0, "h");
              FitColumns(form, 4, scaled(4'000'000));
          },
          [&] { window.run(&TForm1::Print1Click); }, 4 * scaled(4'000'000)}},
        {"paste-16MB",
         {[&] { OfferOnClipboard(BlockBytes(20, 30, scaled(28'000)), true); },
          [&] { window.run(&TForm1::Paste1Click); }, 600 * scaled(28'000)}},
        {"paste-100MB",
         {[&] { OfferOnClipboard(BlockBytes(20, 30, scaled(175'000)), true); },
          [&] { window.run(&TForm1::Paste1Click); }, 600 * scaled(175'000)}},
        {"paste-100MB-text-only",
         {[&] { OfferOnClipboard(BlockBytes(20, 30, scaled(175'000)), false); },
          [&] { window.run(&TForm1::Paste1Click); }, 600 * scaled(175'000)}},
        {"x11-paste-100MB",
         {[&] { OfferOnX11Clipboard(xclip, BlockBytes(20, 30, scaled(175'000)), "text/plain;charset=utf-8"); },
          [&] { window.run(&TForm1::Paste1Click); }, 600 * scaled(175'000)}},
        {"x11-paste-100MB-text-only",
         {[&] { OfferOnX11Clipboard(xclip, BlockBytes(20, 30, scaled(175'000)), "UTF8_STRING"); },
          [&] { window.run(&TForm1::Paste1Click); }, 600 * scaled(175'000)}},
        {"x11-editor-paste-16MB",
         {[&] {
              OfferOnX11Clipboard(xclip, BlockBytes(20, 30, scaled(28'000)), "UTF8_STRING");
              openEditorOnCell11(nullptr);
          },
          [&] {
              if (QLineEdit* line = openEditor()) QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
          },
          600 * scaled(28'000)}},
        {"paste-100MB-line",
         {[&] { OfferOnClipboard(QByteArray(qsizetype(scaled(100 << 20)), 'p'), true); },
          [&] { window.run(&TForm1::Paste1Click); }, scaled(100 << 20)}},
        {"editor-paste-16MB-line",
         {[&] {
              // A long cell this program copied, pasted into another one.
              struct : Progress {
                  bool Step(long long, long long) override { return true; }
              } unstopped;
              form.platform().SetClipboardText(CellOf(scaled(16 << 20)), unstopped);
              openEditorOnCell11(nullptr);
          },
          [&] {
              if (QLineEdit* line = openEditor()) QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
          },
          scaled(16 << 20)}},
        {"editor-paste-16MB",
         {[&] {
              OfferOnClipboard(BlockBytes(20, 30, scaled(28'000)), true);
              openEditorOnCell11(nullptr);
          },
          [&] {
              if (QLineEdit* line = openEditor()) QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
          },
          600 * scaled(28'000)}},
        {"clear-after-100MB",
         {[&] {
              FillGrid(form, 20, 30, scaled(175'000));
              // The clear wants the header released.
              form.StringGrid1.SetFixedRows(0);
              form.Button3.Caption = Ansi(texts::HeaderFixButton);
              window.syncFromForm();
          },
          [&] { window.run(&TForm1::Button4Click); }, 600 * scaled(175'000)}},
        {"clear-after-100KB-cells",
         {[&] {
              FillGrid(form, 20, 30, scaled(100'000));
              form.StringGrid1.SetFixedRows(0);
              form.Button3.Caption = Ansi(texts::HeaderFixButton);
              window.syncFromForm();
          },
          [&] { window.run(&TForm1::Button4Click); }, 600 * scaled(100'000)}},
        {"arrows-over-4MB-cells",
         {[&] {
              releasedGridAt01(4, 3, scaled(4'000'000));
              window.grid()->setFocus();
              for (int i = 0; i < 20; ++i) QApplication::processEvents();
          },
          [&] {
              // Right across the row and Down, each key with its repaint.
              for (const Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Right, Qt::Key_Down}) {
                  QTest::keyClick(window.grid(), key);
                  QApplication::processEvents();
              }
          },
          12 * scaled(4'000'000)}},
        {"resize-over-1MB-cells",
         {[&] {
              releasedGridAt01(6, 12, scaled(1'000'000));
              window.resize(800, 500);
              for (int i = 0; i < 20; ++i) QApplication::processEvents();
          },
          [&] {
              window.resize(1240, 960);
              window.repaint();
          },
          72 * scaled(1'000'000)}},
        {"header-release-4MB-fields",
         {[&] { longHeader(true); }, [&] { window.run(&TForm1::Button3Click); }, 4 * scaled(4'000'000)}},
        {"header-fix-4MB-fields",
         {[&] { longHeader(false); }, [&] { window.run(&TForm1::Button3Click); }, 4 * scaled(4'000'000)}},
        {"row-cut-1MB-cells",
         {[&] { releasedGridAt01(20, 4, scaled(1'000'000)); }, [&] { window.run(&TForm1::gyoukiritori1Click); },
          80 * scaled(1'000'000)}},
        {"save-35MB",
         {[&] {
              FillGrid(form, 20, 30, scaled(60'000));
              form.NameCurrentFile(csv);
          },
          [&] { window.run(&TForm1::Save1Click); }, 600 * scaled(60'000)}},
        {"save-35MB-in-place",
         {[&] {
              // A file with a second name is written in place, after a copy
              // of its old bytes: both a megabyte at a time under the box.
              FillGrid(form, 20, 30, scaled(60'000));
              const std::string second = (folder + QStringLiteral("/second.csv")).toStdString();
              std::remove(second.c_str());
              WriteFileBytes(csv, std::string(600 * scaled(60'000), 'o'));
              if (link(csv.c_str(), second.c_str()) != 0) std::perror("link");
              form.NameCurrentFile(csv);
          },
          [&] { window.run(&TForm1::Save1Click); }, 600 * scaled(60'000)}},
        {"save-100MB-cell",
         {[&] {
              FillGrid(form, 1, 1, scaled(100 << 20));
              form.NameCurrentFile(csv);
          },
          [&] { window.run(&TForm1::Save1Click); }, scaled(100 << 20)}},
        {"copy-100MB-cell",
         {[&] {
              FillGrid(form, 2, 2, 1);
              form.StringGrid1.SetCell(1, 1, CellOf(scaled(100 << 20)));
              form.StringGrid1.SetCol(1);
              form.StringGrid1.SetRow(1);
              form.StringGrid1Click();
              window.syncFromForm();
          },
          [&] { window.run(&TForm1::Copy1Click); }, scaled(100 << 20)}},
        {"column-cut", commandOnBigCells(&TForm1::retukiritori1Click)},
        {"row-cut", commandOnBigCells(&TForm1::gyoukiritori1Click)},
        {"column-insert", commandOnBigCells(&TForm1::retusonyu1Click)},
        {"row-copy", commandOnBigCells(&TForm1::gyoukopi1Click)},
        {"type-at-editor-limit",
         {[&] {
              const AnsiString text(scaled(4096), 'a');
              openEditorOnCell11(&text);
          },
          [&] {
              if (QLineEdit* line = openEditor()) {
                  line->end(false);
                  QTest::keyClick(line, Qt::Key_Z);
              }
          },
          scaled(4096)}},
    };
    const auto found = cases.find(name);
    if (found == cases.end()) {
        for (const auto& [caseName, unused] : cases) std::printf("%s\n", caseName.c_str());
        return 2;
    }
    Case& c = found->second;
    c.setUp();
    for (int i = 0; i < 20; ++i) QApplication::processEvents();
    const long beforeKb = ResidentKilobytes();
    const bool ownPeak = ForgetPeak();

    // The ticker: the longest time between two ticks is the longest the
    // window could not have answered the user.
    // Also where the longest gap began, counted from the action's start.
    QElapsedTimer clock;
    qint64 last = -1, longest = 0, longestFrom = 0, actionStart = 0;
    bool acting = false, done = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0 && (acting || done) && now - last > longest) {
            longest = now - last;
            longestFrom = std::max<qint64>(last - actionStart, 0);
        }
        last = now;
    });
    clock.start();
    ticker.start(0);
    QElapsedTimer took;
    QTimer::singleShot(20, [&] {
        acting = true;
        actionStart = clock.nsecsElapsed();
        took.start();
        c.act();
        done = true;
    });
    while (!done) QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    const double tookMs = took.nsecsElapsed() / 1e6;
    // The repaints and clean-up the action left behind count too.
    QElapsedTimer after;
    after.start();
    while (after.elapsed() < 200) QApplication::processEvents();
    ticker.stop();
    const long afterKb = ResidentKilobytes();

    std::printf(
        "%-22s %6.1f MB data  stall %8.1f ms (from %6.0f)  step %6.1f ms  took %8.1f ms  peak %7.1f MB%s (goal "
        "%7.1f)  resident %6.1f -> %6.1f MB\n",
        name.c_str(), c.dataBytes / 1048576.0, longest / 1e6, longestFrom / 1e6, longestStepNs / 1e6, tookMs,
        PeakKilobytes() / 1024.0, ownPeak ? "" : " (with the set-up)", (2.0 * c.dataBytes / 1024 + emptyKb) / 1024.0,
        beforeKb / 1024.0, afterKb / 1024.0);
    QDir(folder).removeRecursively();
    xclip.kill();
    xclip.waitForFinished();
    return 0;
}
