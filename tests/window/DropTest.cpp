// Files dropped on the window: only the strip across the top takes them,
// only local files count, and the first of several is the one loaded.

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QMimeData>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <cstdio>

#include "WindowTestSupport.h"
#include "base/UserTexts.h"
#include "qt/Application.h"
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

}  // namespace

class DropTest : public QObject, public WindowFixture<> {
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
