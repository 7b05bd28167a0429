// The floor of any Qt program on this machine: a bare window of the editor's
// size that quits as soon as it has been shown.

#include <QWidget>

#include "ShownProbe.h"

int main(int argc, char* argv[]) {
    MarkPhase("main");
    ShownProbeApplication app(argc, argv);
    MarkPhase("application");
    QWidget window;
    window.move(192, 107);
    window.resize(804, 492);
    app.watch(&window, [] { return true; });
    window.show();
    MarkPhase("show");
    return app.exec();
}
