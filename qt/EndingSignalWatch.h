#pragma once

#include <QObject>

class QSocketNotifier;

// Hears the ending signals on the event loop, also in the nested loops of
// boxes and of long work, and hands them to the core, which decides. When
// the core says a save is to end first, an open message box is closed as
// "いいえ", since nobody will answer it.
class EndingSignalWatch : public QObject {
public:
    // `fd` from ListenForProgramEnd; nothing is watched when it is -1.
    explicit EndingSignalWatch(int fd, QObject* parent = nullptr);

private:
    QSocketNotifier* notifier_ = nullptr;
};
