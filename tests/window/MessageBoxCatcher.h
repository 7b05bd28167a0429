#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTimer>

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
    QList<QMessageBox*> seen_;
};
