// A hostile clipboard text pasted the way the window pastes it: through Qt's
// clipboard, the platform's conversion and the window's handler run, on the
// offscreen platform.
//
//   kelvoran_hostile_qt MEGABYTES SHAPE      (SHAPE as for kelvoran_hostile)

#include <QApplication>
#include <QClipboard>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchData.h"
#include "app/Form1.h"
#include "base/Encoding.h"
#include "qt/Application.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

namespace {

// A box would wait for a person; the messages are printed instead.
class PrintingPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    void ShowMessage(const AnsiString& text) override { std::printf("message %s\n", AnsiToUtf8(text).c_str()); }
};

QString HostileText(qsizetype bytes, const std::string& shape) {
    QString text;
    text.reserve(bytes);
    if (shape == "field") return QString(bytes, QLatin1Char('x'));
    // The system clipboard ends lines with LF alone.
    const QString piece = shape == "lines" ? QStringLiteral("abc\tdef\n") : QStringLiteral("abcdefghi\t");
    while (text.size() + piece.size() <= bytes) text += piece;
    text += QString(bytes - text.size(), QLatin1Char('x'));
    return text;
}

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s MEGABYTES lines|line|field\n", argv[0]);
        return 2;
    }
    PrepareApplication(app);
    PrintingPlatform platform({QCoreApplication::applicationFilePath().toStdString()});
    MainWindow window(platform);
    platform.setWindow(&window);
    QGuiApplication::clipboard()->setText(HostileText(qsizetype(std::atol(argv[1])) << 20, argv[2]));
    window.form().PopupMenu1.PopupComponent = GridComponent;

    const long before = ResidentKilobytes();
    const auto start = std::chrono::steady_clock::now();
    window.run(&TForm1::Paste1Click);
    const auto end = std::chrono::steady_clock::now();
    std::printf("op_ms %.1f\n", std::chrono::duration<double, std::milli>(end - start).count());
    std::printf("rss_before_kb %ld\n", before);
    std::printf("extent %d rows %d columns\n", window.form().DataRows, window.form().DataCols);
    return 0;
}
