#include "qt/EndingSignalWatch.h"

#include <QApplication>
#include <QMessageBox>
#include <QSocketNotifier>

#include "app/ProgramEnd.h"

EndingSignalWatch::EndingSignalWatch(int fd, QObject* parent) : QObject(parent) {
    if (fd < 0) return;
    notifier_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(notifier_, &QSocketNotifier::activated, this, [] {
        if (!TakeProgramEndRequests()) return;
        const QWidgetList windows = QApplication::topLevelWidgets();
        for (QWidget* window : windows) {
            auto* box = qobject_cast<QMessageBox*>(window);
            if (box && box->isVisible()) box->done(QMessageBox::No);
        }
    });
}
