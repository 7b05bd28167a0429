// Printing for real: the listing goes through the Qt printer into a PDF file,
// which poppler's tools read back.

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPrintDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <ctime>
#include <functional>

#include "app/qt/Application.h"
#include "app/qt/MainWindow.h"
#include "app/qt/QtPlatform.h"
#include "app/qt/TextCodec.h"
#include "csv/TimeStamp.h"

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
    if (page > 0) args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    return QString::fromUtf8(Run(QStringLiteral("pdftotext"), args << pdf << QStringLiteral("-")));
}

// One field of pdfinfo's report ("Pages", "Title").
QString PdfInfo(const QString& pdf, const QString& field) {
    const QString info = QString::fromUtf8(Run(QStringLiteral("pdfinfo"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf}));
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
            Word w{a.value(QLatin1String("xMin")).toDouble(), a.value(QLatin1String("yMin")).toDouble(),
                   a.value(QLatin1String("xMax")).toDouble(), a.value(QLatin1String("yMax")).toDouble(), {}};
            w.text = xml.readElementText();
            pages.last().words.append(w);
        }
    }
    return pages;
}

bool WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

}  // namespace


class PrintTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    PdfPlatform* platform = nullptr;
    MainWindow* window = nullptr;

    TForm1& form() { return window->form(); }
    QPrinter& device() { return static_cast<QtPrinter&>(platform->CurrentPrinter()).device(); }

    // A UTF-8 CSV with the mark, made current and loaded the way the open
    // command does it.
    QString open(const QString& name, const QByteArray& utf8Lines) {
        const QString path = dir.filePath(name);
        if (!WriteFile(path, "\xEF\xBB\xBF" + utf8Lines)) qFatal("cannot write %s", qPrintable(path));
        form().FileName = path.toStdString();
        form().Caption = "Open-" + form().FileName;
        form().LoadCsv(form().FileName, 1);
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
        for (const auto& [line, column, text] : cells) out << QStringLiteral("%1:%2:%3").arg(line).arg(column).arg(text);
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
        platform = new PdfPlatform({dir.filePath(QStringLiteral("kelvoran")).toStdString()});
        window = new MainWindow(*platform);
        platform->setWindow(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanupTestCase() {
        // Closed first: the grid must not be asked for its header while the
        // window takes its form down.
        window->close();
        delete window;
        delete platform;
    }
    void init() {
        platform->messages.clear();
        platform->chooseInDialog = [](QPrinter& printer) { printer.setPageSize(QPageSize(QPageSize::A4)); };
        platform->realDialog = false;
        platform->dialogs = 0;
    }

    // Japanese cells, quoted fields, empty cells and over-long cells, printed
    // on A4: every cell starts where the padded listing puts it, and the
    // listing ends with the title line and the time it was printed.
    void listingComesBackFromThePdf() {
        const QString csv = open(QStringLiteral("shops.csv"),
                                 "code,name,note\r\n"
                                 "1,\"red, green\",東京\r\n"
                                 "2,大阪,\"a,b\"\r\n"
                                 "3,,\r\n"
                                 "東京都千代田,x,y\r\n"
                                 "東京都千代田区,x,y\r\n"
                                 "abcdefghijklmn,x,y\r\n");
        std::tm before = platform->LocalTime();
        const QString pdf = print(QStringLiteral("shops.pdf"));
        std::tm after = platform->LocalTime();
        QCOMPARE(platform->messages, QStringList());
        QCOMPARE(platform->dialogs, 1);

        QCOMPARE(PdfInfo(pdf, QStringLiteral("Pages")), QStringLiteral("1"));
        // The job is named after the window caption.
        QCOMPARE(PdfInfo(pdf, QStringLiteral("Title")), QStringLiteral("Open-") + csv);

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
            "8:0:＜kelvoran簡易印刷＞").split(QLatin1Char(' '));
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
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PrepareApplication(app);
    PrintTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "PrintTest.moc"
