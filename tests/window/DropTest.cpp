// Files dropped on the window: only the strip across the top takes them,
// only local files count, and the first of several is the one loaded.

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>
#include <functional>
#include <memory>
#include <utility>

#include "WindowTestSupport.h"
#include "base/UserTexts.h"
#include "qt/Application.h"
#include "qt/DropStrip.h"
#include "qt/GridView.h"
#include "qt/MainWindow.h"
#include "qt/QtPlatform.h"

namespace {

// The widget that a drag over this point of the window is offered to, as
// the toolkit picks it: the innermost widget there, or the nearest of its
// parents that takes drops; none when no widget on the way takes them.
QWidget* DropTargetAt(QWidget* window, const QPoint& pos) {
    QWidget* w = window->childAt(pos);
    if (!w) w = window;
    while (w && !w->acceptDrops() && !w->isWindow()) w = w->parentWidget();
    return w && w->acceptDrops() ? w : nullptr;
}

QPoint CentreIn(QWidget* window, QWidget* child) { return child->mapTo(window, child->rect().center()); }

struct DropResult {
    bool enterAccepted = false;
    bool dropAccepted = false;
};

// Drags the data onto a widget and lets go there, with the events a real
// drag delivers: enter, move, drop.
DropResult DragAndDrop(QWidget* target, const QMimeData& mime) {
    DropResult result;
    const QPointF pos = QPointF(target->rect().center());
    QDragEnterEvent enter(pos.toPoint(), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    result.enterAccepted = enter.isAccepted();
    if (!result.enterAccepted) return result;
    QDragMoveEvent move(pos.toPoint(), Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(pos, Qt::CopyAction | Qt::LinkAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    result.dropAccepted = drop.isAccepted() && drop.dropAction() == Qt::CopyAction;
    return result;
}

// Long work of the program's own, whose first step also runs what a test
// set, while the handler doing the work still runs.
class HookedProgress : public Progress {
public:
    HookedProgress(std::unique_ptr<Progress> work, std::function<void()> atFirstStep)
        : work_(std::move(work)), atFirstStep_(std::move(atFirstStep)) {}
    bool Step(long long done, long long total) override {
        if (atFirstStep_) std::exchange(atFirstStep_, nullptr)();
        return work_->Step(done, total);
    }

private:
    std::unique_ptr<Progress> work_;
    std::function<void()> atFirstStep_;
};

class WorkHookPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    // Run during the next long work.
    std::function<void()> duringWork;
    std::unique_ptr<Progress> BeginProgress(const AnsiString& text) override {
        std::unique_ptr<Progress> work = QtPlatform::BeginProgress(text);
        if (!duringWork) return work;
        return std::make_unique<HookedProgress>(std::move(work), std::exchange(duringWork, nullptr));
    }
};

}  // namespace

class DropTest : public QObject, public WindowFixture<WorkHookPlatform> {
    Q_OBJECT

    MessageBoxCatcher* boxes = nullptr;

    QWidget* strip() const { return window->findChild<QWidget*>(QStringLiteral("ListBox1")); }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        // Files with a byte-order mark, so loading them shows no box while
        // "BOMなし" is unticked.
        WriteFile(path("one.csv"), kBom + "first,file\r\n1,2\r\n");
        WriteFile(path("two.csv"), kBom + "second,file\r\n");
        WriteFile(path("three.csv"), kBom + "third,file\r\n");
        boxes = new MessageBoxCatcher;
        openWindow(path("kelvoran"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_COMPARE(window->form().ShownOnce, 1);
    }
    void cleanup() {
        closeWindow();
        delete boxes;
    }

    void firstOfSeveralDroppedFilesIsLoaded() {
        QWidget* target = DropTargetAt(window, CentreIn(window, strip()));
        QVERIFY(target);
        QVERIFY(target == strip() || strip()->isAncestorOf(target));

        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path("one.csv")), QUrl::fromLocalFile(path("two.csv")),
                      QUrl::fromLocalFile(path("three.csv"))});
        const DropResult result = DragAndDrop(target, mime);
        QVERIFY(result.enterAccepted);
        QVERIFY(result.dropAccepted);

        QCOMPARE(window->windowTitle(), QString::fromUtf8(texts::OpenCaptionPrefix) + path("one.csv"));
        const TForm1& form = window->form();
        QCOMPARE(form.FileName, path("one.csv").toStdString());
        QCOMPARE(form.StringGrid1.Cell(0, 0), "first");
        QCOMPARE(form.StringGrid1.Cell(1, 1), "2");
        QCOMPARE(form.DataRows, 2);
        // What the user sees: row 0 is the header while it is fixed.
        auto* grid = window->findChild<GridView*>(QStringLiteral("StringGrid1"));
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString(), QStringLiteral("first"));
        QCOMPARE(grid->model()->index(0, 1).data().toString(), QStringLiteral("2"));
        QCOMPARE(boxes->texts, QStringList());
    }

    // Archives made elsewhere leave names in Shift-JIS; the dropped path's
    // own bytes are loaded, and saved back to.
    void fileNamedInShiftJisIsLoadedAndSavedBackByItsOwnName() {
        const QByteArray name = QFile::encodeName(dir.path()) + "/\x93\x8C\x8B\x9E.csv";  // 東京.csv
        FILE* raw = std::fopen(name.constData(), "wb");
        QVERIFY(raw);
        std::fputs("\xEF\xBB\xBFsjis,named\r\n", raw);
        std::fclose(raw);

        QMimeData mime;
        mime.setUrls({QUrl::fromEncoded("file://" + name.toPercentEncoding("/"))});
        QWidget* target = DropTargetAt(window, CentreIn(window, strip()));
        QVERIFY(target);
        QVERIFY(DragAndDrop(target, mime).dropAccepted);

        TForm1& form = window->form();
        QCOMPARE(form.FileName, name.toStdString());
        // The caption reads the name as it is meant.
        QVERIFY(window->windowTitle().endsWith(QString::fromUtf8("/東京.csv")));
        QCOMPARE(form.StringGrid1.Cell(1, 0), "named");
        form.StringGrid1.SetCell(1, 0, "saved");
        window->run(&TForm1::Save1Click);
        QCOMPARE(boxes->texts,
                 (QStringList{QString::fromUtf8(texts::OverwriteQuestion), QString::fromUtf8(texts::Saved)}));
        raw = std::fopen(name.constData(), "rb");
        QVERIFY(raw);
        char back[64] = {};
        QCOMPARE(std::fread(back, 1, sizeof back, raw), size_t{15});
        std::fclose(raw);
        QCOMPARE(QByteArray(back), QByteArray("\xEF\xBB\xBFsjis,saved\r\n"));
    }

    // A file dropped while a load runs is not taken, and the strip says why
    // where it was dropped, for long enough to be read; then the strip reads
    // as before and takes files again. A second drop while the reason shows
    // is refused the same way, and the strip still comes back to its text.
    void dropWhileLongWorkRunsIsRefusedOnTheStrip() {
        QWidget* target = DropTargetAt(window, CentreIn(window, strip()));
        QVERIFY(target);
        auto* list = qobject_cast<QListWidget*>(strip());
        QVERIFY(list && list->item(0));
        QMimeData first, second;
        first.setUrls({QUrl::fromLocalFile(path("one.csv"))});
        second.setUrls({QUrl::fromLocalFile(path("two.csv"))});
        DropResult whileLoading;
        QString lineWhileLoading;
        QElapsedTimer refusedFor;
        platform->duringWork = [&] {
            whileLoading = DragAndDrop(target, second);
            refusedFor.start();
            const DropResult again = DragAndDrop(target, second);
            whileLoading.dropAccepted = whileLoading.dropAccepted || again.dropAccepted;
            lineWhileLoading = list->item(0)->text();
        };

        QVERIFY(DragAndDrop(target, first).dropAccepted);

        const QString refusal = QString::fromUtf8(texts::BusyDropRefused);
        QVERIFY(whileLoading.enterAccepted);
        QVERIFY(!whileLoading.dropAccepted);
        QCOMPARE(lineWhileLoading, refusal);
        QCOMPARE(window->form().FileName, path("one.csv").toStdString());
        QCOMPARE(window->form().StringGrid1.Cell(0, 0), "first");
        QCOMPARE(boxes->texts, QStringList());
        // Still there once the quick load is over, so that it can be read.
        QCOMPARE(list->item(0)->text(), refusal);
        QTRY_COMPARE_WITH_TIMEOUT(list->item(0)->text(), QString::fromUtf8(texts::DropStripText),
                                  DropStrip::kRefusalShownAtLeastMs + 2000);
        // Long enough to be read, however quick the work was.
        QVERIFY2(refusedFor.elapsed() >= DropStrip::kRefusalShownAtLeastMs - 100,
                 qPrintable(QString::number(refusedFor.elapsed())));

        QVERIFY(DragAndDrop(target, second).dropAccepted);
        QCOMPARE(window->form().FileName, path("two.csv").toStdString());
        QCOMPARE(window->form().StringGrid1.Cell(0, 0), "second");
        QCOMPARE(list->item(0)->text(), QString::fromUtf8(texts::DropStripText));
    }

    // A file manager proposes to move a file dragged within one disk: the
    // strip takes a copy all the way, so that the file stays where it was.
    void movedFileIsTakenAsACopy() {
        QWidget* target = DropTargetAt(window, CentreIn(window, strip()));
        QVERIFY(target);
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path("one.csv"))});
        const QPoint at = target->rect().center();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
        enter.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QCOMPARE(enter.dropAction(), Qt::CopyAction);
        QDragMoveEvent move(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
        move.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(target, &move);
        QVERIFY(move.isAccepted());
        QCOMPARE(move.dropAction(), Qt::CopyAction);
        QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
        drop.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QCOMPARE(window->form().FileName, path("one.csv").toStdString());
    }

    void dropOnTheGridIsNotTaken() {
        auto* grid = window->findChild<GridView*>(QStringLiteral("StringGrid1"));
        QVERIFY(grid);
        QCOMPARE(DropTargetAt(window, CentreIn(window, grid->viewport())), nullptr);

        // Even handed the drop directly, the grid turns it down.
        QMimeData mime;
        mime.setUrls({QUrl::fromLocalFile(path("one.csv"))});
        const DropResult result = DragAndDrop(grid->viewport(), mime);
        QVERIFY(!result.enterAccepted);
        QCOMPARE(window->windowTitle(), QStringLiteral("kelvoran"));
        QCOMPARE(window->form().FileName, std::string());
        QCOMPARE(window->form().StringGrid1.Cell(0, 0), "");
    }

    void dropsWithoutLocalFilesAreIgnored_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("plain text") << "text";
        QTest::newRow("web address") << "http";
        QTest::newRow("no urls") << "empty";
    }
    void dropsWithoutLocalFilesAreIgnored() {
        QFETCH(QString, kind);
        QMimeData mime;
        if (kind == "text") mime.setText(path("one.csv"));
        if (kind == "http") mime.setUrls({QUrl(QStringLiteral("https://example.org/one.csv"))});
        if (kind == "empty") mime.setUrls({});

        QWidget* target = DropTargetAt(window, CentreIn(window, strip()));
        QVERIFY(target);
        const DropResult result = DragAndDrop(target, mime);
        QVERIFY(!result.enterAccepted);
        // A drop that arrives anyway, without an accepted enter, changes nothing.
        QDropEvent drop(QPointF(target->rect().center()), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(!drop.isAccepted());
        QCOMPARE(window->windowTitle(), QStringLiteral("kelvoran"));
        QCOMPARE(window->form().FileName, std::string());
        QCOMPARE(window->form().DropPath, std::string());
    }
};

KELVORAN_WINDOW_TEST_MAIN(DropTest)

#include "DropTest.moc"
