#include "qt/DropStrip.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace {
// The paths' own bytes, taken from the encoded address: a name that is
// not UTF-8 (Shift-JIS from an archive made elsewhere) would not survive a
// trip through the toolkit's text.
std::vector<std::string> LocalPaths(const QMimeData* mime) {
    std::vector<std::string> paths;
    if (!mime || !mime->hasUrls()) return paths;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile())
            paths.push_back(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()).toStdString());
    return paths;
}

// Only local files are taken, and they are copied, never moved.
void OfferCopyOfLocalFiles(QDropEvent* event) {
    if (!LocalPaths(event->mimeData()).empty()) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->ignore();
    }
}
}  // namespace

DropStrip::DropStrip(QWidget* parent) : QListWidget(parent) {
    setAcceptDrops(true);
    setDragDropMode(QAbstractItemView::DropOnly);
    refusalCheck_.setInterval(250);
    connect(&refusalCheck_, &QTimer::timeout, this, &DropStrip::endRefusalWhenOver);
}

void DropStrip::showRefusal(const QString& reason, std::function<bool()> lasts) {
    QListWidgetItem* line = item(0);
    if (!line) return;
    if (!refusalCheck_.isActive()) ownText_ = line->text();
    line->setText(reason);
    refusalLasts_ = std::move(lasts);
    refusalShown_.start();
    refusalCheck_.start();
}

void DropStrip::endRefusalWhenOver() {
    if (refusalShown_.elapsed() < kRefusalShownAtLeastMs || (refusalLasts_ && refusalLasts_())) return;
    refusalCheck_.stop();
    if (QListWidgetItem* line = item(0)) line->setText(ownText_);
}

void DropStrip::dragEnterEvent(QDragEnterEvent* event) { OfferCopyOfLocalFiles(event); }

void DropStrip::dragMoveEvent(QDragMoveEvent* event) { OfferCopyOfLocalFiles(event); }

void DropStrip::dropEvent(QDropEvent* event) {
    std::vector<std::string> paths = LocalPaths(event->mimeData());
    if (paths.empty()) {
        event->ignore();
        return;
    }
    if (onFilesDropped && !onFilesDropped(paths)) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}
