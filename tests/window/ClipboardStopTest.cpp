// 中止 pressed while a long text goes to or comes from the clipboard: a cut
// leaves the cell as it was, neither a cut nor a copy puts anything on the
// clipboard, and a long text pasted into the open editor leaves its cell.

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "WindowTestSupport.h"
#include "base/Progress.h"
#include "base/UserTexts.h"

namespace {

// The box's answers as they are once the user has pressed 中止, at once or
// half way through the work: every step from then on says stop.
class Stopped : public Progress {
public:
    explicit Stopped(bool atOnce) : stopped_(atOnce) {}
    bool Step(long long done, long long total) override {
        stopped_ = stopped_ || (total > 0 && 2 * done > total);
        return !stopped_;
    }

private:
    bool stopped_;
};

class StoppingPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    int boxes = 0;
    bool stopAtOnce = false;
    std::unique_ptr<Progress> BeginProgress(const AnsiString&) override {
        ++boxes;
        return std::make_unique<Stopped>(stopAtOnce);
    }
};

}  // namespace

class ClipboardStopTest : public QObject, public WindowFixture<StoppingPlatform> {
    Q_OBJECT

    // Three megabytes in one cell: the clipboard's bytes are made of it
    // in several pieces, and then put together.
    const AnsiString longCell = AnsiString(3 << 20, 'x') + "\x93\x8c";

    void runOnCell(const char* item) {
        form().StringGrid1.SetCell(1, 1, longCell);
        form().DataCols = 2;
        form().DataRows = 2;
        window->syncFromForm();
        leftClick(1, 1);
        QTRY_COMPARE(form().CurCol, 1);
        QCOMPARE(form().CurRow, 1);
        form().PopupMenu1.PopupComponent = GridComponent;
        window->action(QString::fromLatin1(item))->trigger();
    }

private slots:
    void init() {
        QVERIFY(openActiveWindow(false));
        QApplication::clipboard()->setText(QStringLiteral("before"));
    }
    void cleanup() { closeWindow(); }

    void stoppedWhileTheClipboardsTextIsMade_data() {
        QTest::addColumn<QString>("item");
        QTest::newRow("cut") << QStringLiteral("Cut1");
        QTest::newRow("copy") << QStringLiteral("Copy1");
    }
    void stoppedWhileTheClipboardsTextIsMade() {
        QFETCH(QString, item);
        runOnCell(item.toLatin1().constData());
        QCOMPARE(platform->boxes, 1);
        QVERIFY2(form().StringGrid1.Cell(1, 1) == longCell, "the stopped command changed the cell");
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("before"));
    }

    // Megabytes of UTF-8 pasted with Ctrl+V into the open editor are made
    // into the cell's text under the box; stopped, the cell keeps its text.
    void longPasteIntoTheEditorStoppedLeavesTheCell() {
        form().StringGrid1.SetCell(1, 1, "keep");
        window->syncFromForm();
        leftClick(1, 1);
        QLineEdit* line = openEditor();
        QVERIFY(line);
        QCOMPARE(line->text(), QStringLiteral("keep"));
        auto* mime = new QMimeData;
        mime->setData(QStringLiteral("text/plain;charset=utf-8"), QByteArray(2 << 20, 'w'));
        QApplication::clipboard()->setMimeData(mime);
        platform->stopAtOnce = true;
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(platform->boxes, 1);
        QCOMPARE(cell(1, 1), QStringLiteral("keep"));
    }
};

KELVORAN_WINDOW_TEST_MAIN(ClipboardStopTest)
#include "ClipboardStopTest.moc"
