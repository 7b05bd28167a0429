#pragma once

#include <QElapsedTimer>
#include <QListWidget>
#include <QTimer>
#include <functional>
#include <string>
#include <vector>

// The strip across the top of the window that takes files dropped from a
// file manager. Everything but a drop of local files it handles as any list
// does.
class DropStrip : public QListWidget {
    Q_OBJECT
public:
    explicit DropStrip(QWidget* parent = nullptr);

    // Called with the dropped local paths, in the order the drop lists them;
    // false when they were not taken, which the drop then reports to where
    // it came from.
    std::function<bool(const std::vector<std::string>&)> onFilesDropped;

    // Says on the strip's own line, where the file was dropped, why it was
    // not taken. A box would stop the work the window is busy with, or stand
    // over the box it is waiting in. The line reads `reason` for a few
    // seconds at least, so that it can be read, and until `lasts` turns
    // false; then it reads as before.
    void showRefusal(const QString& reason, std::function<bool()> lasts);
    static constexpr int kRefusalShownAtLeastMs = 2500;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void endRefusalWhenOver();

    QString ownText_;
    std::function<bool()> refusalLasts_;
    QElapsedTimer refusalShown_;
    QTimer refusalCheck_;
};
