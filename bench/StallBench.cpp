// How long the real window stops answering: one user action on data the
// program accepts, run from the event loop on the offscreen platform, while
// a timer that fires as often as it can records the longest gap between two
// of its ticks. Also the peak memory of the process, and the resident size
// before and after. Prints figures; nothing passes or fails on a time.
//
//   kelvoran_stall_bench CASE TENTHS      (TENTHS 10 for the full size, 1 for a tenth)

#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QPrinter>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "BenchData.h"
#include "app/Form1.h"
#include "base/UserTexts.h"
#include "qt/Application.h"
#include "qt/GridView.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"
#include "qt/TextCodec.h"

namespace {

// Boxes would wait for a person: messages are dropped, questions answered
// Yes, and the print dialog prints to a PDF in the bench's folder.
class BenchPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    QString pdf;
    void ShowMessage(const AnsiString&) override {}
    bool AskYesNo(const AnsiString&, const AnsiString&, DefaultAnswer) override { return true; }
    bool RunPrinterSetupDialog(const PathString&) override {
        QPrinter& printer = static_cast<QtPrinter&>(CurrentPrinter()).device();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        return true;
    }
};

long PeakKilobytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A text of `bytes` bytes in the code page: letters and a kanji pair.
AnsiString CellOf(size_t bytes) {
    AnsiString text;
    const AnsiString piece = "abcdefgh\x93\xfa\x96\x7b";
    while (text.size() + piece.size() <= bytes) text += piece;
    text.append(bytes - text.size(), 'x');
    return text;
}

void FillGrid(TForm1& form, int cols, int rows, size_t cellBytes) {
    const AnsiString text = CellOf(cellBytes);
    for (int c = 0; c < cols; ++c)
        for (int r = 0; r < rows; ++r) form.StringGrid1.SetCell(c, r, text);
    form.DataCols = cols;
    form.DataRows = rows;
}

QString BlockText(int cols, int rows, size_t cellBytes) {
    QString block;
    const QString cell = FromAnsi(CellOf(cellBytes));
    for (int r = 0; r < rows; ++r) {
        for (int c = 0; c < cols; ++c) {
            if (c) block += QLatin1Char('\t');
            block += cell;
        }
        block += QLatin1Char('\n');
    }
    return block;
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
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
    const std::string csv = (folder + QStringLiteral("/in.csv")).toStdString();
    std::map<std::string, Case> cases{
        {"load-long-header",
         {[&] {
              std::string bytes;
              for (int f = 0; f < 4; ++f) bytes += (f ? "," : "") + std::string(scaled(4 << 20), 'h');
              bytes += "\r\n1,2,3,4\r\n";
              WriteFileBytes(csv, bytes);
          },
          [&] {
              form.LoadAsCurrentFile(csv);
              window.syncFromForm();
          },
          scaled(16 << 20)}},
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
        {"paste-16MB",
         {[&] { QGuiApplication::clipboard()->setText(BlockText(20, 30, scaled(28'000))); },
          [&] { window.run(&TForm1::Paste1Click); }, 600 * scaled(28'000)}},
        {"paste-100MB",
         {[&] { QGuiApplication::clipboard()->setText(BlockText(20, 30, scaled(175'000))); },
          [&] { window.run(&TForm1::Paste1Click); }, 600 * scaled(175'000)}},
        {"paste-100MB-line",
         {[&] { QGuiApplication::clipboard()->setText(QString(qsizetype(scaled(100 << 20)), QLatin1Char('p'))); },
          [&] { window.run(&TForm1::Paste1Click); }, scaled(100 << 20)}},
        {"clear-after-100MB",
         {[&] {
              FillGrid(form, 20, 30, scaled(175'000));
              // The clear wants the header released.
              form.StringGrid1.SetFixedRows(0);
              form.Button3.Caption = Ansi(texts::HeaderFixButton);
              window.syncFromForm();
          },
          [&] { window.run(&TForm1::Button4Click); }, 600 * scaled(175'000)}},
        {"save-35MB",
         {[&] {
              FillGrid(form, 20, 30, scaled(60'000));
              form.NameCurrentFile(csv);
          },
          [&] { window.run(&TForm1::Save1Click); }, 600 * scaled(60'000)}},
        {"save-100MB-cell",
         {[&] {
              FillGrid(form, 1, 1, scaled(100 << 20));
              form.NameCurrentFile(csv);
          },
          [&] { window.run(&TForm1::Save1Click); }, scaled(100 << 20)}},
        {"column-cut", commandOnBigCells(&TForm1::retukiritori1Click)},
        {"row-cut", commandOnBigCells(&TForm1::gyoukiritori1Click)},
        {"column-insert", commandOnBigCells(&TForm1::retusonyu1Click)},
        {"row-copy", commandOnBigCells(&TForm1::gyoukopi1Click)},
        {"type-at-editor-limit",
         {[&] {
              FillGrid(form, 2, 2, 1);
              form.StringGrid1.SetCell(1, 1, AnsiString(scaled(4096), 'a'));
              form.StringGrid1.SetCol(1);
              form.StringGrid1.SetRow(1);
              window.syncFromForm();
              window.grid()->setFocus();
              for (int i = 0; i < 20; ++i) QApplication::processEvents();
          },
          [&] {
              if (auto* line = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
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

    // The ticker: the longest time between two ticks is the longest the
    // window could not have answered the user.
    QElapsedTimer clock;
    qint64 last = -1, longest = 0;
    bool acting = false, done = false;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (last >= 0 && (acting || done)) longest = std::max(longest, now - last);
        last = now;
    });
    clock.start();
    ticker.start(0);
    QElapsedTimer took;
    QTimer::singleShot(20, [&] {
        acting = true;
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
        "%-22s %6.1f MB data  stall %8.1f ms  took %8.1f ms  peak %7.1f MB (goal %7.1f)  resident %6.1f -> %6.1f MB\n",
        name.c_str(), c.dataBytes / 1048576.0, longest / 1e6, tookMs, PeakKilobytes() / 1024.0,
        (2.0 * c.dataBytes / 1024 + emptyKb) / 1024.0, beforeKb / 1024.0, afterKb / 1024.0);
    QDir(folder).removeRecursively();
    return 0;
}
