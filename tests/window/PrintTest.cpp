// Printing for real: the listing goes through the Qt printer into a PDF file,
// which poppler's tools read back.

#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QPrintDialog>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <functional>
#include <memory>
#include <tuple>

#include "WindowTestSupport.h"
#include "base/ColumnWidth.h"
#include "base/Encoding.h"
#include "base/TimeStamp.h"
#include "base/UserTexts.h"
#include "print/PrintWrap.h"
#include "qt/Application.h"
#include "qt/MainWindow.h"
#include "qt/PrintWidths.h"
#include "qt/QtPlatform.h"
#include "qt/TextCodec.h"

namespace {

// The real platform, except that the printer setup dialog is answered as a
// user would: print to this PDF file, perhaps after changing the paper.
class PdfPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;

    QString outputFile;
    std::function<void(QPrinter&)> chooseInDialog;
    bool realDialog = false;  // run the real dialog instead (answered by a timer)
    int dialogs = 0;
    QStringList messages;

    bool RunPrinterSetupDialog(const PathString& suggestedOutputFile) override {
        ++dialogs;
        if (realDialog) return QtPlatform::RunPrinterSetupDialog(suggestedOutputFile);
        QPrinter& printer = static_cast<QtPrinter&>(CurrentPrinter()).device();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(outputFile);
        if (chooseInDialog) chooseInDialog(printer);
        return true;
    }
    void ShowMessage(const AnsiString& text) override {
        if (realDialog) return QtPlatform::ShowMessage(text);
        messages << FromAnsi(text);
    }

    // Run at every step of long work, each printed page's among them, before
    // the real box sees it.
    std::function<void()> atEveryStep;
    std::unique_ptr<Progress> BeginProgress(const AnsiString& text) override {
        struct Watched : Progress {
            std::unique_ptr<Progress> box;
            std::function<void()>& hook;
            Watched(std::unique_ptr<Progress> b, std::function<void()>& h) : box(std::move(b)), hook(h) {}
            bool Step(long long done, long long total) override {
                if (hook) hook();
                return box->Step(done, total);
            }
        };
        return std::make_unique<Watched>(QtPlatform::BeginProgress(text), atEveryStep);
    }
};

struct Word {
    double xMin, yMin, xMax, yMax;
    QString text;
};
struct Page {
    double width = 0, height = 0;
    QList<Word> words;
};

QByteArray Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
    return process.readAllStandardOutput();
}

// The text of the PDF as pdftotext lays it out, all pages or one.
QString PdfText(const QString& pdf, int page = 0) {
    QStringList args{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")));
}

// One field of pdfinfo's report ("Pages", "Title").
QString PdfInfo(const QString& pdf, const QString& field) {
    const QString info =
        QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf}));
    const QRegularExpression re(QStringLiteral("^%1:\\s*(.*)$").arg(field), QRegularExpression::MultilineOption);
    return re.match(info).captured(1).trimmed();
}

// Every word of every page with its box in points.
QList<Page> PdfWords(const QString& pdf) {
    QXmlStreamReader xml(Run(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}));
    QList<Page> pages;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("page")) {
            pages.append({a.value(QLatin1String("width")).toDouble(), a.value(QLatin1String("height")).toDouble(), {}});
        } else if (xml.name() == QLatin1String("word") && !pages.isEmpty()) {
            Word w{a.value(QLatin1String("xMin")).toDouble(),
                   a.value(QLatin1String("yMin")).toDouble(),
                   a.value(QLatin1String("xMax")).toDouble(),
                   a.value(QLatin1String("yMax")).toDouble(),
                   {}};
            w.text = xml.readElementText();
            pages.last().words.append(w);
        }
    }
    return pages;
}

}  // namespace

class PrintTest : public QObject, public WindowFixture<PdfPlatform> {
    Q_OBJECT

    QPrinter& device() { return static_cast<QtPrinter&>(platform->CurrentPrinter()).device(); }

    // A UTF-8 CSV with the mark, made current and loaded the way the open
    // command does it.
    QString open(const QString& name, const QByteArray& utf8Lines) {
        const QString path = dir.filePath(name);
        WriteFile(path, kBom + utf8Lines);
        form().FileName = path.toStdString();
        form().Caption = OpenCaption(form().FileName);
        form().LoadCsv(form().FileName, FileEncoding::Utf8);
        window->syncFromForm();
        return path;
    }

    // Runs the print command as the menu does, into a new PDF file.
    QString print(const QString& name) {
        platform->outputFile = dir.filePath(name);
        window->run(&TForm1::Print1Click);
        return platform->outputFile;
    }

    // Where the printed lines are, in the PDF's points: the print buffer's
    // lines are drawn at x = 20 printer pixels from the printable area's
    // corner, one line height apart; an ASCII character is half of the
    // 16-pixel font, a double-byte character the whole of it.
    struct Grid {
        double left, top, charWidth, lineHeight;
    };
    Grid grid() {
        const QRectF paint = device().pageLayout().paintRect(QPageLayout::Point);
        const double pt = 72.0 / device().resolution();
        return {paint.left() + 20 * pt, paint.top(), 8 * pt, platform->CurrentPrinter().TextHeight("W") * pt};
    }

    // The words of a page as "line:column:text", line and column counted in
    // printed lines and ASCII character widths.
    QStringList placed(const Page& page) {
        const Grid g = grid();
        QList<std::tuple<int, int, QString>> cells;
        for (const Word& w : page.words) {
            const double line = (w.yMin - g.top) / g.lineHeight, column = (w.xMin - g.left) / g.charWidth;
            // A word that does not start on the grid is marked, so that it
            // matches no expected place.
            const bool onGrid = std::abs(line - std::round(line)) < 0.1 && std::abs(column - std::round(column)) < 0.05;
            cells.append({int(std::round(line)), int(std::round(column)), onGrid ? w.text : w.text + "(off grid)"});
        }
        std::sort(cells.begin(), cells.end());
        QStringList out;
        for (const auto& [line, column, text] : cells)
            out << QStringLiteral("%1:%2:%3").arg(line).arg(column).arg(text);
        return out;
    }

    // Answers the next modal window once it is up.
    void whenModal(std::function<void(QWidget*)> answer) {
        auto* timer = new QTimer(this);
        connect(timer, &QTimer::timeout, this, [timer, answer] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) return;
            timer->stop();
            timer->deleteLater();
            answer(modal);
        });
        timer->start(20);
    }

private slots:
    void initTestCase() {
        QVERIFY(dir.isValid());
        openWindow(path("kelvoran"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanupTestCase() { closeWindow(); }
    void init() {
        platform->messages.clear();
        platform->chooseInDialog = [](QPrinter& printer) {
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Portrait);
        };
        platform->chooseInDialog(device());
        platform->realDialog = false;
        platform->dialogs = 0;
    }

    // Japanese cells, quoted fields, empty cells and over-long cells, printed
    // on A4: every cell starts where the padded listing puts it, and the
    // listing ends with the title line and the time it was printed.
    void listingComesBackFromThePdf() {
        const QString csv = open(QString::fromUtf8("店舗.csv"),
                                 "code,name,note\r\n"
                                 "1,\"red, green\",東京\r\n"
                                 "2,大阪,\"a,b\"\r\n"
                                 "3,,\r\n"
                                 "東京都千代田,x,y\r\n"
                                 "東京都千代田区,x,y\r\n"
                                 "abcdefghijklmn,x,y\r\n");
        std::tm before = platform->LocalTime();
        const QString pdf = print(QString::fromUtf8("店舗.pdf"));
        std::tm after = platform->LocalTime();
        QCOMPARE(platform->messages, QStringList());
        QCOMPARE(platform->dialogs, 1);

        QCOMPARE(PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        // The job is named after the window caption.
        QCOMPARE(PdfInfo(pdf, QStringLiteral("Title")), QString::fromUtf8(texts::OpenCaptionPrefix) + csv);
        QCOMPARE(window->windowTitle(), QString::fromUtf8(texts::OpenCaptionPrefix) + csv);

        const QList<Page> pages = PdfWords(pdf);
        QCOMPARE(pages.size(), 1);
        QStringList words = placed(pages[0]);
        QVERIFY(!words.isEmpty());
        const QString stampWord = words.takeLast();
        // Column 0 is 72 pixels wide (12 characters), column 1 fitted to
        // "red, green" with its quotes (14); a double-byte character takes
        // two places, and a cell longer than its column pushes the rest of
        // its own line only.
        const QStringList expected = QString::fromUtf8(
                                         "0:0:code 0:13:name 0:28:note "
                                         "1:0:1 1:13:\"red, 1:19:green\" 1:28:東京 "
                                         "2:0:2 2:13:大阪 2:28:\"a,b\" "
                                         "3:0:3 "
                                         "4:0:東京都千代田 4:13:x 4:28:y "
                                         "5:0:東京都千代田区 5:15:x 5:30:y "
                                         "6:0:abcdefghijklmn 6:15:x 6:30:y "
                                         "8:0:＜kelvoran簡易印刷＞")
                                         .split(QLatin1Char(' '));
        QCOMPARE(words, expected);

        // Line 7 is the line feed; the title's full-width space is a gap of
        // two places, then the time of printing.
        const QRegularExpressionMatch m =
            QRegularExpression(QString::fromUtf8("^8:22:印刷時刻：(\\d{14}.曜)$")).match(stampWord);
        QVERIFY2(m.hasMatch(), qPrintable(stampWord));
        QStringList stamps;
        for (std::time_t t = std::mktime(&before), end = std::mktime(&after); t <= end; ++t) {
            std::tm local{};
            localtime_r(&t, &local);
            stamps << FromAnsi(FormatTimeStamp(local));
        }
        QVERIFY2(stamps.contains(m.captured(1)), qPrintable(m.captured(1) + " not in " + stamps.join(',')));

        // The text layer reads back in the same order.
        const QStringList text = PdfText(pdf).split(QLatin1Char('\n'));
        QVERIFY(text.size() > 8);
        QCOMPARE(text[1].simplified(), QStringLiteral("1 \"red, green\" ") + QString::fromUtf8("東京"));
        QVERIFY2(text[8].startsWith(QString::fromUtf8("＜kelvoran簡易印刷＞")), qPrintable(text[8]));
    }

    // A tab in a cell is one character of the listing: the rest of its line
    // stays in its columns.
    void tabTakesOneColumn() {
        open(QStringLiteral("tab.csv"), "code,name\r\n1\t2,yz\r\n");
        const QList<Page> pages = PdfWords(print(QStringLiteral("tab.pdf")));
        QCOMPARE(pages.size(), 1);
        QCOMPARE(placed(pages[0]).mid(0, 5), QStringLiteral("0:0:code 0:13:name 1:0:1 1:2:2 1:13:yz").split(' '));
    }

    // The print wrap measures texts by adding up each character's width,
    // asked of the font once. For every character of the code page, alone
    // and in long mixed lines, that must be the width the shaper gives the
    // whole text, and the wrapped pieces must be the same as with it.
    void summedWidthsAreTheShapersOnEveryCharacter() {
        platform->PrintBufferTextWidth("a");  // lets the window set up the buffer's font
        const QFont font = window->findChild<QWidget*>(QStringLiteral("Memo3"))->font();
        const QFontMetrics metrics(font);
        const auto shaped = [&](const AnsiString& text) {
            QString measured = FromAnsi(text);
            measured.replace(QLatin1Char('\t'), QLatin1Char(' '));
            return metrics.horizontalAdvance(measured);
        };
        // Every single byte but the line ends, and every pair that starts
        // with a lead byte: the characters the code page defines, and bytes
        // that are none, which a file read as Shift-JIS may hold.
        std::vector<AnsiString> characters;
        for (int b = 0x01; b < 0x100; ++b)
            if (b != '\r' && b != '\n' && !IsShiftJisLeadByte(b)) characters.emplace_back(1, char(b));
        for (int lead = 0x81; lead <= 0xFC; ++lead)
            for (int trail = 0x20; trail <= 0xFF && IsShiftJisLeadByte(lead); ++trail)
                characters.push_back(AnsiString{char(lead), char(trail)});
        const auto isDefined = [](const AnsiString& character) {
            const QString text = FromAnsi(character);
            return text.size() == 1 && text != QString(QChar::ReplacementCharacter);
        };
        std::vector<AnsiString> definedFirst = characters;
        const auto definedEnd = std::stable_partition(definedFirst.begin(), definedFirst.end(), isDefined);
        const std::vector<AnsiString> defined(definedFirst.begin(), definedEnd);
        QVERIFY(defined.size() > 7000);
        // A width is asked of the font once and kept: in either order, no
        // character's width stands for another's.
        for (const std::vector<AnsiString>* order : {&characters, &definedFirst}) {
            PrintWidths fresh(font);
            for (const AnsiString& character : *order)
                QVERIFY2(fresh.width(character) == shaped(character), qPrintable(FromAnsi(character)));
        }
        // Lines that mix them, measured whole and wrapped at a page's width:
        // lines of defined characters only, which are measured by the sums,
        // and lines with any bytes.
        PrintWidths summed(font);
        std::srand(7);
        for (int line = 0; line < 40; ++line) {
            const std::vector<AnsiString>& from = line < 30 ? defined : characters;
            AnsiString text;
            for (int k = 0; k < 400; ++k) text += k % 9 == 0 ? AnsiString(" ") : from[std::rand() % from.size()];
            QCOMPARE(summed.width(text), shaped(text));
            const int width = 300 + line * 17;
            QVERIFY(WrapPrintLine(text, width, [&](const AnsiString& t) { return summed.width(t); }) ==
                    WrapPrintLine(text, width, shaped));
        }
    }

    // A print that runs for a while shows its progress in a box; 中止 there
    // leaves the PDF that was at the output path as it was, removes the
    // half-written one, and keeps the print buffer. Printed whole, the job
    // leaves only the new PDF.
    void stoppedPrintLeavesTheOldFile() {
        AnsiString cellText;
        while (cellText.size() < 3000) cellText += "abc\x93\xfa\x96\x7b ";
        for (int c = 0; c < 20; ++c)
            for (int r = 0; r < 30; ++r) form().StringGrid1.SetCell(c, r, cellText);
        form().DataCols = 20;
        form().DataRows = 30;
        window->syncFromForm();
        const QString pdf = dir.filePath(QStringLiteral("stopped.pdf"));
        {
            QFile old(pdf);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("the PDF printed before");
        }
        const std::vector<AnsiString> bufferBefore = form().Memo3.Lines;
        const auto leftovers = [&] {
            return QDir(dir.path())
                .entryList({QStringLiteral(".kelvoran-unfinished-print-*")}, QDir::Files | QDir::Hidden);
        };

        // Pressed once the pages are being written, under their own name.
        bool boxSeen = false;
        QTimer press;
        connect(&press, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QProgressDialog*>(w);
                if (!box || !box->isVisible() || leftovers().isEmpty()) continue;
                boxSeen = true;
                QCOMPARE(box->labelText(), QString::fromUtf8(texts::Printing));
                auto* stop = box->findChild<QPushButton*>();
                QVERIFY(stop);
                QCOMPARE(stop->text(), QString::fromUtf8(texts::Stop));
                // The window is painted while the box is up.
                QVERIFY(!window->grab().isNull());
                stop->click();
                press.stop();
            }
        });
        press.start(10);
        print(QStringLiteral("stopped.pdf"));
        press.stop();
        QVERIFY(boxSeen);
        QFile after(pdf);
        QVERIFY(after.open(QIODevice::ReadOnly));
        QCOMPARE(after.readAll(), QByteArray("the PDF printed before"));
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(form().Memo3.Lines == bufferBefore);
        QCOMPARE(platform->messages, QStringList());

        print(QStringLiteral("stopped.pdf"));
        QVERIFY(PdfInfo(pdf, QStringLiteral("Pages")).toInt() > 10);
        QCOMPARE(leftovers(), QStringList());
    }

    // A header of short names over a row of four long Japanese cells, each
    // column as wide as a load makes it: the box shows while the row is
    // laid out, and 中止 there leaves no PDF and nothing half-written.
    void stoppedPrintOfALongRowLeavesNoPdf() {
        AnsiString cellText;
        while (cellText.size() < (3 << 20)) cellText += "\x93\xfa\x96\x7b\x8c\xea";
        for (int c = 0; c < 4; ++c) {
            form().StringGrid1.SetCell(c, 0, "h");
            form().StringGrid1.SetCell(c, 1, cellText);
            form().StringGrid1.SetColWidth(c, FittedColumnWidth(cellText));
        }
        form().DataCols = 4;
        form().DataRows = 2;
        window->syncFromForm();
        const QString pdf = dir.filePath(QStringLiteral("long-row.pdf"));
        QFile::remove(pdf);
        bool boxSeen = false;
        QTimer press;
        connect(&press, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QProgressDialog*>(w);
                if (!box || !box->isVisible()) continue;
                boxSeen = true;
                if (auto* stop = box->findChild<QPushButton*>()) stop->click();
                press.stop();
            }
        });
        press.start(10);
        print(QStringLiteral("long-row.pdf"));
        press.stop();
        QVERIFY(boxSeen);
        QVERIFY(!QFile::exists(pdf));
        QCOMPARE(
            QDir(dir.path()).entryList({QStringLiteral(".kelvoran-unfinished-print-*")}, QDir::Files | QDir::Hidden),
            QStringList());
        QCOMPARE(platform->messages, QStringList());
        for (int c = 0; c < 4; ++c) {
            form().StringGrid1.SetCell(c, 1, "");
            form().StringGrid1.SetColWidth(c, TStringGrid::DefaultColWidth);
        }
    }

    // Rows far wider than the page wrap into several buffer lines, and the
    // listing runs over several A4 pages: every page but the last is full,
    // each buffer line is printed once, in order, on its own printed line,
    // and no text runs off the paper.
    void wrappedListingFillsSeveralPages() {
        QByteArray csv;
        QStringList tokens;
        for (int r = 0; r < 29; ++r) {
            QStringList cells;
            for (int c = 0; c < 12; ++c) {
                const QString cell = QStringLiteral("r%1c%2a %3%1 r%1c%2b lorem ipsum dolor sit")
                                         .arg(r, 2, 10, QLatin1Char('0'))
                                         .arg(c)
                                         .arg(QString::fromUtf8("東京都"));
                cells << cell;
                tokens << cell.split(QLatin1Char(' '));
            }
            csv += cells.join(QLatin1Char(',')).toUtf8() + "\r\n";
        }
        open(QStringLiteral("wide.csv"), csv);
        const QString pdf = print(QStringLiteral("wide.pdf"));
        QCOMPARE(platform->messages, QStringList());

        // A4 at 96 dpi: 1097 pixels of printable height, 17-pixel lines.
        Printer& printer = platform->CurrentPrinter();
        const int perPage = printer.PageHeight() / printer.TextHeight("W");
        QCOMPARE(perPage, 64);
        QStringList lines;  // the print buffer, as wrapped
        for (const AnsiString& line : form().Memo3.Lines) lines << FromAnsi(line);
        QVERIFY2(lines.size() > 2 * perPage, qPrintable(QString::number(lines.size())));
        const int pageCount = (int(lines.size()) + perPage - 1) / perPage;
        QCOMPARE(PdfInfo(pdf, QStringLiteral("Pages")), QString::number(pageCount));

        const QList<Page> pages = PdfWords(pdf);
        QCOMPARE(pages.size(), pageCount);
        QStringList printedWords;
        double right = 0;
        for (int p = 0; p < pages.size(); ++p) {
            // Printed line k of page p, as its words with single spaces.
            QMap<int, QStringList> printed;
            for (const QString& w : placed(pages[p])) {
                const QStringList parts = w.split(QLatin1Char(':'));
                printed[parts[0].toInt()] << parts.mid(2).join(QLatin1Char(':'));
                printedWords << parts.mid(2).join(QLatin1Char(':'));
            }
            for (const Word& w : pages[p].words) right = std::max(right, w.xMax);
            const int first = p * perPage, count = std::min(perPage, int(lines.size()) - first);
            for (int k = 0; k < count; ++k)
                QCOMPARE(printed.value(k).join(QLatin1Char(' ')), lines[first + k].simplified());
            QVERIFY2(printed.isEmpty() || printed.lastKey() < count, qPrintable(QString::number(p)));
        }
        // Every word of every cell comes back, in order, then the title.
        QCOMPARE(printedWords.mid(0, tokens.size()), tokens);
        QCOMPARE(printedWords.size(), tokens.size() + 2);
        QVERIFY(printedWords[tokens.size()].startsWith(QString::fromUtf8("＜kelvoran簡易印刷＞")));
        // Lines are broken at the page width: the widest comes near the
        // edge of the paper but does not pass it.
        QVERIFY2(right > pages[0].width * 0.8 && right <= pages[0].width, qPrintable(QString::number(right)));
    }

    // Lines are drawn 20 pixels in, so the buffer breaks them at the width
    // that is left after that margin: a full line ends inside the printable
    // area, where a printer does not cut it off.
    void fullLinesStayInsideThePrintableArea() {
        open(QStringLiteral("unbroken.csv"),
             QByteArray(300, 'x') + "\r\n" + QString::fromUtf8("東").repeated(150).toUtf8() + "\r\n");
        const QString pdf = print(QStringLiteral("unbroken.pdf"));
        const QList<Page> pages = PdfWords(pdf);
        QCOMPARE(pages.size(), 1);
        double right = 0;
        for (const Word& w : pages[0].words) right = std::max(right, w.xMax);
        // Nothing is lost off the paper itself.
        QVERIFY2(right <= pages[0].width, qPrintable(QString::number(right)));
        const double printableRight = device().pageLayout().paintRect(QPageLayout::Point).right();
        QVERIFY2(right <= printableRight + 0.01, qPrintable(QStringLiteral("%1 > %2").arg(right).arg(printableRight)));
    }

    // On a smaller paper chosen in the dialog (A6 across) a listing of
    // exactly one page's lines takes one page; one line more puts the title
    // line alone on a second page.
    void pageBreakFallsAfterAFullPage_data() {
        QTest::addColumn<int>("extraLines");
        QTest::addColumn<int>("pageCount");
        QTest::newRow("one page's lines") << 0 << 1;
        QTest::newRow("one line more") << 1 << 2;
    }
    void pageBreakFallsAfterAFullPage() {
        QFETCH(int, extraLines);
        QFETCH(int, pageCount);
        platform->chooseInDialog = [](QPrinter& printer) {
            printer.setPageSize(QPageSize(QPageSize::A6));
            printer.setPageOrientation(QPageLayout::Landscape);
        };
        platform->chooseInDialog(device());
        const int perPage = platform->CurrentPrinter().PageHeight() / platform->CurrentPrinter().TextHeight("W");
        // The data rows, the line feed line and the title line.
        const int rows = perPage - 2 + extraLines;
        QVERIFY2(rows > 2 && rows < GridRows, qPrintable(QString::number(perPage)));
        QByteArray csv;
        for (int r = 0; r < rows; ++r) csv += QStringLiteral("row%1\r\n").arg(r, 2, 10, QLatin1Char('0')).toLatin1();
        open(QStringLiteral("a6.csv"), csv);
        const QString pdf = print(QStringLiteral("a6-%1.pdf").arg(extraLines));
        QCOMPARE(platform->messages, QStringList());
        QCOMPARE(int(form().Memo3.Lines.size()), rows + 2);  // the title fits the width

        QCOMPARE(PdfInfo(pdf, QStringLiteral("Pages")), QString::number(pageCount));
        const QList<Page> pages = PdfWords(pdf);
        QCOMPARE(pages.size(), pageCount);
        const QSizeF a6 = QPageSize(QPageSize::A6).sizePoints().transposed();
        QVERIFY(std::abs(pages[0].width - a6.width()) < 1 && std::abs(pages[0].height - a6.height()) < 1);
        QStringList expectedLast;
        for (int r = 0; r < rows; ++r) {
            const QString word = QStringLiteral("%1:0:row%2").arg(r % perPage).arg(r, 2, 10, QLatin1Char('0'));
            if (r / perPage == pageCount - 1)
                expectedLast << word;
            else
                QVERIFY2(placed(pages[r / perPage]).contains(word), qPrintable(word));
        }
        const int title = rows + 1;
        expectedLast << QStringLiteral("%1:0:").arg(title % perPage) + QString::fromUtf8("＜kelvoran簡易印刷＞");
        QStringList last = placed(pages.last());
        QVERIFY(!last.isEmpty());
        last.removeLast();  // the time of printing
        QCOMPARE(last, expectedLast);
        QCOMPARE(placed(pages[0]).size(), pageCount == 1 ? rows + 2 : perPage - 1);
    }

    // A file that cannot be written ends the job with a message, and the
    // next print works.
    // A PDF name that is a symbolic link (to a shared folder's file, say) is
    // printed through: the link stays a link and the file it names gets the
    // pages.
    void pdfNamedByALinkIsWrittenWhereTheLinkPoints() {
        open(QStringLiteral("short.csv"), "code\r\n1\r\n");
        const QString real = dir.filePath(QStringLiteral("real.pdf"));
        WriteFile(real, "the PDF printed before");
        const QString link = dir.filePath(QStringLiteral("link.pdf"));
        QVERIFY(QFile::link(QStringLiteral("real.pdf"), link));
        print(QStringLiteral("link.pdf"));
        QCOMPARE(platform->messages, QStringList());
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo(link).symLinkTarget(), real);
        QFile printed(real);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(printed.readAll().startsWith("%PDF"));
        QCOMPARE(
            QDir(dir.path()).entryList({QStringLiteral(".kelvoran-unfinished-print-*")}, QDir::Files | QDir::Hidden),
            QStringList());
        QFile::remove(link);
        QFile::remove(real);
    }

    // The finished pages cannot take their name (a folder was made there
    // while they were printed): the user is told, and the unfinished file
    // goes with the job.
    void printWhoseNameIsTakenMeanwhileLeavesNoUnfinishedFile() {
        open(QStringLiteral("short.csv"), "code\r\n1\r\n");
        const QString pdf = dir.filePath(QStringLiteral("taken.pdf"));
        const auto leftovers = [&] {
            return QDir(dir.path())
                .entryList({QStringLiteral(".kelvoran-unfinished-print-*")}, QDir::Files | QDir::Hidden);
        };
        bool taken = false;
        platform->atEveryStep = [&] {
            if (taken || leftovers().isEmpty()) return;
            taken = QDir().mkdir(pdf);
        };
        print(QStringLiteral("taken.pdf"));
        platform->atEveryStep = nullptr;
        QVERIFY(taken);
        QCOMPARE(platform->messages, QStringList{QString::fromUtf8(texts::CannotEndPrint)});
        QCOMPARE(leftovers(), QStringList());
        QVERIFY(QFileInfo(pdf).isDir());
        QVERIFY(QDir().rmdir(pdf));
    }

    void unwritableOutputIsReported() {
        open(QStringLiteral("short.csv"), "code\r\n1\r\n");
        const QString pdf = print(QStringLiteral("no such folder/short.pdf"));
        QCOMPARE(platform->messages, QStringList{QString::fromUtf8(texts::CannotStartPrint)});
        QVERIFY(!QFile::exists(pdf));

        platform->messages.clear();
        const QString next = print(QStringLiteral("short.pdf"));
        QCOMPARE(platform->messages, QStringList());
        QCOMPARE(PdfText(next).split(QLatin1Char('\n')).value(1).trimmed(), QStringLiteral("1"));
    }

    // A PDF the user may only read is not replaced through the folder: the
    // job cannot start, and the file keeps its bytes. Root may write any
    // file, so the test command runs this again as an unprivileged user.
    void readOnlyPdfIsLeftAsItWas() {
        if (geteuid() == 0) QSKIP("root may write any file");
        open(QStringLiteral("short.csv"), "code\r\n1\r\n");
        const QString pdf = dir.filePath(QStringLiteral("kept.pdf"));
        WriteFile(pdf, "the PDF printed before");
        QVERIFY(QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::ReadGroup));
        const auto cleanup = qScopeGuard([&] {
            QFile::setPermissions(pdf, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            QFile::remove(pdf);
        });
        print(QStringLiteral("kept.pdf"));
        QCOMPARE(platform->messages, QStringList{QString::fromUtf8(texts::CannotStartPrint)});
        QFile kept(pdf);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("the PDF printed before"));
        QVERIFY(!(QFileInfo(pdf).permissions() & QFileDevice::WriteOwner));
        QCOMPARE(
            QDir(dir.path()).entryList({QStringLiteral(".kelvoran-unfinished-print-*")}, QDir::Files | QDir::Hidden),
            QStringList());
    }

    // Names kept in Shift-JIS: each file prints through the real dialog to
    // a PDF beside it named as the name reads, not to one name of
    // replacement characters that every such file would share.
    void shiftJisNamedFilesPrintToPdfsNamedAsTheyRead() {
        QVERIFY(QDir(dir.path()).mkpath(QStringLiteral("sjis")));
        const QString folder = dir.filePath(QStringLiteral("sjis"));
        platform->realDialog = true;
        const QList<std::tuple<QByteArray, QByteArray, QString>> files{
            {"\x93\x8C\x8B\x9E.csv", "tokyo", QString::fromUtf8("東京.pdf")},
            {"\x91\xE5\x8D\xE3.csv", "osaka", QString::fromUtf8("大阪.pdf")}};
        // The temporary folder cannot remove names that are not UTF-8.
        const auto removeCsvFiles = qScopeGuard([&] {
            for (const auto& file : files)
                std::remove((QFile::encodeName(folder) + '/' + std::get<0>(file)).constData());
        });
        for (const auto& [name, cell, pdf] : files) {
            const QByteArray csv = QFile::encodeName(folder) + '/' + name;
            const QByteArray content = kBom + "code\r\n" + cell + "\r\n";
            FILE* raw = std::fopen(csv.constData(), "wb");
            QVERIFY(raw);
            QCOMPARE(std::fwrite(content.constData(), 1, content.size(), raw), size_t(content.size()));
            std::fclose(raw);
            form().FileName = csv.toStdString();
            form().LoadCsv(form().FileName, FileEncoding::Utf8);
            window->syncFromForm();
            whenModal([](QWidget* modal) { QTest::keyClick(modal, Qt::Key_Return); });
            window->run(&TForm1::Print1Click);
            QCOMPARE(platform->messages, QStringList());
            const QString printed = QDir(folder).filePath(pdf);
            QVERIFY2(QFile::exists(printed), qPrintable(printed));
            QCOMPARE(PdfText(printed).split(QLatin1Char('\n')).value(1).trimmed(), QString::fromLatin1(cell));
        }
        QCOMPARE(QDir(folder).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name),
                 (QStringList{QString::fromUtf8("大阪.pdf"), QString::fromUtf8("東京.pdf")}));
    }

    // The real dialog, accepted as it opens, prints to a PDF beside the CSV
    // with its name; cancelled, it prints nothing and leaves the buffer.
    void dialogOffersAPdfBesideTheFile() {
        const QString csv = open(QStringLiteral("dialog.csv"), "code,name\r\n1,abc\r\n");
        const QString pdf = dir.filePath(QStringLiteral("dialog.pdf"));
        platform->realDialog = true;
        QString offered;
        whenModal([&offered](QWidget* modal) {
            auto* dialog = qobject_cast<QPrintDialog*>(modal);
            offered =
                dialog ? dialog->printer()->outputFileName() : QString::fromLatin1(modal->metaObject()->className());
            // Only what the job honours is offered: no page range, page
            // set, copies or order.
            QVERIFY(dialog && !dialog->testOption(QAbstractPrintDialog::PrintPageRange));
            QVERIFY(!dialog->testOption(QAbstractPrintDialog::PrintCollateCopies));
            auto* copies = dialog->findChild<QWidget*>(QStringLiteral("copies"));
            for (QWidget* w : {dialog->findChild<QWidget*>(QStringLiteral("gbPrintRange")),
                               copies ? copies->parentWidget() : nullptr,
                               dialog->findChild<QWidget*>(QStringLiteral("pageSetCombo"))})
                QVERIFY(w && w->isHidden());
            QTest::keyClick(modal, Qt::Key_Return);
        });
        window->run(&TForm1::Print1Click);
        QCOMPARE(offered, pdf);
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(PdfText(pdf).split(QLatin1Char('\n')).value(1).simplified(), QStringLiteral("1 abc"));
        QCOMPARE(PdfInfo(pdf, QStringLiteral("Title")), QString::fromUtf8(texts::OpenCaptionPrefix) + csv);

        QVERIFY(QFile::remove(pdf));
        const std::vector<AnsiString> buffer = form().Memo3.Lines;
        for (MainWindow::Handler handler : {&TForm1::Print1Click, &TForm1::PrintSetup1Click}) {
            whenModal([&offered](QWidget* modal) {
                offered = QString::fromLatin1(modal->metaObject()->className());
                QTest::keyClick(modal, Qt::Key_Escape);
            });
            window->run(handler);
            QCOMPARE(offered, QStringLiteral("QPrintDialog"));
            QVERIFY(!QFile::exists(pdf));
            QVERIFY(form().Memo3.Lines == buffer);
        }
        QCOMPARE(platform->dialogs, 3);
    }
};

KELVORAN_WINDOW_TEST_MAIN(PrintTest)

#include "PrintTest.moc"
