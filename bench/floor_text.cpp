// The floor with one line of Japanese text in the editor's font: what any
// window that shows Japanese pays for fontconfig, the font database and the
// glyphs, before any work of its own.

#include <QFont>
#include <QLabel>

#include "ShownProbe.h"

int main(int argc, char* argv[]) {
    MarkPhase("main");
    ShownProbeApplication app(argc, argv);
    MarkPhase("application");
    QLabel window(QString::fromUtf8("ここに、CSVファイルをドラッグアンドドロップして下さい。"));
    QFont font(QStringLiteral("IPAPGothic"));
    font.setPixelSize(12);
    window.setFont(font);
    window.setAlignment(Qt::AlignLeft | Qt::AlignTop);
    window.move(192, 107);
    window.resize(804, 492);
    app.watch(&window, [] { return true; });
    window.show();
    MarkPhase("show");
    return app.exec();
}
