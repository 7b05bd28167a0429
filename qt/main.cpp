// The program entry: one window over one form, until the window closes.

#include <QApplication>
#include <QMessageBox>
#include <exception>

#include "app/Form1.h"
#include "app/ProgramEnd.h"
#include "base/FileSizeLimit.h"
#include "base/ReturnedMemory.h"
#include "base/UserTexts.h"
#include "qt/Application.h"
#include "qt/EndingSignalWatch.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

int main(int argc, char* argv[]) {
    // First of all, before Qt starts a thread: every thread inherits the
    // mask, so that the signals reach the program only through the watch.
    const int endingSignals = ListenForProgramEnd();
    // A save or a print that reaches the file size limit fails and says so
    // instead of ending the program with the user's edits.
    IgnoreFileSizeLimitSignal();
    ReturnLargeBlocksToTheSystem();
    CommandLine commandLine(argc, argv);
    QApplication app(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    try {
        PrepareApplication(app);
        EndingSignalWatch endingWatch(endingSignals);
        QtPlatform platform(commandLine.formArguments());
        MainWindow window(platform);
        platform.setWindow(&window);
        window.show();
        app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QString::fromUtf8(texts::ApplicationTitle), QString::fromUtf8(e.what()));
    }
    return 0;
}
