#pragma once

#include <QFrame>

// A raised panel that draws its caption centred, behind the controls it
// holds.
class Panel : public QFrame {
    Q_OBJECT
public:
    Panel(const QString& caption, QWidget* parent = nullptr);
    QString caption() const { return caption_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
};
