// 中止 pressed while a long cell is converted for the clipboard: a cut leaves
// the cell as it was, and neither a cut nor a copy puts anything on the
// clipboard.

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>
#include <memory>

#include "WindowTestSupport.h"
#include "base/Progress.h"
#include "base/UserTexts.h"

namespace {

// The box's answers as they are once the user has pressed 中止 half way
// through the work: every step from the middle of the bar on says stop.
class StoppedHalfWay : public Progress {
public:
    bool Step(long long done, long long total) override {
        stopped_ = stopped_ || (total > 0 && 2 * done > total);
        return !stopped_;
    }

private:
    bool stopped_ = false;
};

class StoppingPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    int boxes = 0;
    std::unique_ptr<Progress> BeginProgress(const AnsiString&) override {
        ++boxes;
        return std::make_unique<StoppedHalfWay>();
    }
};

}  // namespace

class CopyStopTest : public QObject, public WindowFixture<StoppingPlatform> {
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
};

KELVORAN_WINDOW_TEST_MAIN(CopyStopTest)
#include "CopyStopTest.moc"
