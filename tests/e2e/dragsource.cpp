// A stand-in for a file manager in the end-to-end tests: a small window
// that starts a drag of the files named on its command line when the mouse
// is pressed on it, and prints how the drag ended.

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QWidget>
#include <cstdio>

namespace {

class DragSource : public QWidget {
public:
    explicit DragSource(QList<QUrl> urls) : urls_(std::move(urls)) {
        setWindowTitle(QStringLiteral("dragsource"));
        setGeometry(20, 20, 120, 80);
    }

protected:
    void mousePressEvent(QMouseEvent*) override {
        auto* drag = new QDrag(this);
        auto* mime = new QMimeData;
        mime->setUrls(urls_);
        drag->setMimeData(mime);
        const Qt::DropAction action = drag->exec(Qt::CopyAction | Qt::LinkAction, Qt::CopyAction);
        // The test reads this line to know the drag is over.
        std::printf("%s\n", action == Qt::IgnoreAction ? "ignored" : "dropped");
        std::fflush(stdout);
        // No quitting here: the target fetches the dropped paths from this
        // program after the drop, so it stays until the test ends it.
    }

private:
    QList<QUrl> urls_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    QList<QUrl> urls;
    for (const QString& argument : QCoreApplication::arguments().mid(1)) urls << QUrl::fromLocalFile(argument);
    DragSource window(urls);
    window.show();
    return app.exec();
}
