// The Japanese-text floor: the bare window with two labels of Japanese text
// at 12 pixels, one in IPAPGothic and one in IPAGothic. Any window that
// shows Japanese in the two IPA fonts pays this for fontconfig, Qt's font
// database and the two font files, before any work of its own.

#include <QFont>
#include <QLabel>
#include <QWidget>

#include "ShownProbe.h"
#include "base/UserTexts.h"

namespace {
QLabel* Label(QWidget* parent, const char* text, const char* family, int top) {
    auto* label = new QLabel(QString::fromUtf8(text), parent);
    QFont font(QString::fromLatin1(family));
    font.setPixelSize(12);
    label->setFont(font);
    label->move(4, top);
    return label;
}
}  // namespace

int main(int argc, char* argv[]) {
    MarkPhase("main");
    ShownProbeApplication app(argc, argv);
    MarkPhase("application");
    QWidget window;
    Label(&window, texts::DropStripText, "IPAPGothic", 4);
    Label(&window, "商品コード 商品名 区分 数量 単価 金額 得意先 担当者", "IPAGothic", 24);
    window.move(192, 107);
    window.resize(804, 492);
    app.watch(&window, [] { return true; });
    window.show();
    MarkPhase("show");
    return app.exec();
}
