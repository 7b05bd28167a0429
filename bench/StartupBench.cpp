// The editor started as a user starts it, with a file on the command line,
// that quits once its window shows the loaded file. It is put together from
// the same pieces as the program's own entry; only the end of the run and
// the notices differ.

#include <cstdio>

#include "ShownProbe.h"
#include "app/Form1.h"
#include "qt/Application.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

namespace {

// A full 30 x 20 file brings the "row and column limit reached" notices.
// Their boxes wait for a person, so they are counted here instead of shown.
class NoticeCountingPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    void ShowMessage(const AnsiString&) override { ++notices; }
    int notices = 0;
};

}  // namespace

int main(int argc, char* argv[]) {
    MarkPhase("main");
    CommandLine commandLine(argc, argv);
    ShownProbeApplication app(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    MarkPhase("application");
    PrepareApplication(app);
    MarkPhase("prepared");
    NoticeCountingPlatform platform(commandLine.formArguments());
    MainWindow window(platform);
    MarkPhase("window built");
    platform.setWindow(&window);
    // The file is loaded by the first showing's handler; the paint after it
    // is the one that shows the file.
    app.watch(&window, [&window] { return window.form().ShownOnce == 1; });
    window.show();
    MarkPhase("show");
    const int status = app.exec();
    std::printf("loaded %d rows %d columns, %d notices\n", window.form().DataRows, window.form().DataCols,
                platform.notices);
    return status;
}
