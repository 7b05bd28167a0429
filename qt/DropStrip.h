#pragma once

#include <QListWidget>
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

    // Called with the dropped local paths, in the order the drop lists them.
    std::function<void(const std::vector<std::string>&)> onFilesDropped;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
