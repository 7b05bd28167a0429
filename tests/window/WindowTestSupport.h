#pragma once

// What every window test needs: the application prepared as the program
// prepares it, the window shown over a platform, small files to load, and a
// catcher for message boxes.

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QTest>
#include <QTimer>

#include "qt/Application.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

inline const QByteArray kBom("\xEF\xBB\xBF");

inline void WriteFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

// The main window over the platform, shown as the program shows it.
inline MainWindow* ShowMainWindow(QtPlatform& platform) {
    auto* window = new MainWindow(platform);
    platform.setWindow(window);
    window->show();
    return window;
}

#define KELVORAN_WINDOW_TEST_MAIN(TestClass)    \
    int main(int argc, char** argv) {           \
        QApplication app(argc, argv);           \
        PrepareApplication(app);                \
        TestClass test;                         \
        return QTest::qExec(&test, argc, argv); \
    }

// Answers every message box that opens while it lives with its default
// button and keeps the texts, so a test can say which boxes appeared and a
// surprise box cannot hang the run.
class MessageBoxCatcher : public QObject {
public:
    MessageBoxCatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || seen_.contains(box)) continue;
                seen_ << box;
                texts << box->text();
                QAbstractButton* button = box->defaultButton();
                if (!button && !box->buttons().isEmpty()) button = box->buttons().first();
                if (button) button->click();
            }
        });
        timer_.start(20);
    }

    QStringList texts;

private:
    QTimer timer_;
    // Guarded, so that a later box made at the address of a closed one is
    // not taken for it.
    QList<QPointer<QMessageBox>> seen_;
};
