// The program entry: one window over one form, until the window closes.

#include <QApplication>
#include <QMessageBox>
#include <exception>
#include <string>
#include <vector>

#include "app/Form1.h"
#include "csv/SafeFileWriter.h"
#include "qt/Application.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

int main(int argc, char* argv[]) {
    // A save or a print that reaches the file size limit fails and says so
    // instead of ending the program with the user's edits.
    IgnoreFileSizeLimitSignal();
    QApplication app(argc, argv);
    try {
        PrepareApplication(app);
        // Qt has taken its own options out of argv; argument 0 is the
        // program's full path, as the system reports it.
        std::vector<std::string> arguments(argv, argv + argc);
        if (!arguments.empty()) arguments[0] = QCoreApplication::applicationFilePath().toStdString();
        QtPlatform platform(std::move(arguments));
        MainWindow window(platform);
        platform.setWindow(&window);
        window.show();
        app.exec();
    } catch (const std::exception& e) {
        QMessageBox::critical(nullptr, QString::fromUtf8(ApplicationTitle), QString::fromUtf8(e.what()));
    }
    return 0;
}
