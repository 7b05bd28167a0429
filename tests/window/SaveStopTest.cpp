// 中止 pressed while a save waits for the disk at its end: the wait goes on
// (nothing can cut it short), but the window keeps painting, says that the
// save is stopping, and takes no second command meanwhile.

#include <QPaintEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <atomic>

#include "../support/HookedWriterCalls.h"
#include "WindowTestSupport.h"
#include "app/Form1.h"
#include "base/FileIdentity.h"
#include "base/UserTexts.h"
#include "csv/WriterCalls.h"

namespace {

// Holds the wait for the new bytes (on the save's own thread) until the
// test lets it go, or for five seconds at most, so that a window that does
// not answer fails the test instead of hanging it.
class HeldFlush : public HookedWriterCalls {
public:
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};
    std::atomic<int> created{0};

protected:
    bool Allow(const std::string& call) override {
        if (call == "create") ++created;
        if (call != "flush data") return true;
        HoldUntilReleased(release, holding);
        return true;
    }
};

// Counts the paints of a widget.
class PaintCounter : public QObject {
public:
    std::atomic<int> paints{0};
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

}  // namespace

class SaveStopTest : public QObject, public WindowFixture<> {
    Q_OBJECT

private slots:
    void init() { QVERIFY(openActiveWindow(false)); }
    void cleanup() { closeWindow(); }

    void stopDuringTheFinalFlushIsAnsweredAndTakesNoSecondCommand() {
        const QString file = path("t.csv");
        WriteFile(file, "a,b\r\n");
        TForm1& f = form();
        f.FileName = file.toStdString();
        f.FileOnDisk = IdentityAt(f.FileName);
        f.StringGrid1.SetCell(0, 0, "new");
        f.DataCols = 2;
        f.DataRows = 1;
        f.CheckBox2.Checked = true;
        f.CheckBox3.Checked = true;

        HeldFlush calls;
        ScopedWriterCalls scoped(calls);
        MessageBoxCatcher catcher;  // はい to the usual question
        PaintCounter counter;
        window->installEventFilter(&counter);
        auto* saveButton = child<QPushButton>("Button5");

        // Everything after the click happens inside the save's own loop.
        bool stopped = false;
        int paintsWhileStopping = 0;
        bool stoppingShown = false;
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            auto* box = window->findChild<QProgressDialog*>();
            if (!stopped) {
                if (!calls.holding || !box || !box->isVisible()) return;
                box->cancel();
                stopped = true;
                counter.paints = 0;
                return;
            }
            if (!calls.holding) return;
            // Saying that the save is stopping, with nothing left to press.
            stoppingShown =
                stoppingShown || (box && box->isVisible() && box->labelText() == QString::fromUtf8(texts::Stopping) &&
                                  box->findChildren<QPushButton*>().isEmpty());
            // The user clicks 上書保存 again, as the window's system sees it.
            const QPoint at = saveButton->mapTo(window, saveButton->rect().center());
            QTest::mouseClick(window->windowHandle(), Qt::LeftButton, {}, at);
            window->update();
            paintsWhileStopping = counter.paints;
            if (paintsWhileStopping >= 5) calls.release = true;
        });
        driver.start(20);
        QTimer::singleShot(0, saveButton, &QPushButton::click);

        QTRY_VERIFY_WITH_TIMEOUT(stopped && !calls.holding && !window->findChild<QProgressDialog*>(), 10000);
        driver.stop();
        QTest::qWait(200);  // a click that waited would come now

        QCOMPARE(catcher.texts, QStringList{QString::fromUtf8(texts::OverwriteQuestion)});
        QCOMPARE(calls.created.load(), 1);
        QVERIFY2(paintsWhileStopping >= 5, "the window did not paint while the save was stopping");
        QVERIFY(stoppingShown);
        // 中止 leaves the file as it was.
        QFile read(file);
        QVERIFY(read.open(QIODevice::ReadOnly));
        QCOMPARE(read.readAll(), QByteArray("a,b\r\n"));
    }
};

KELVORAN_WINDOW_TEST_MAIN(SaveStopTest)
#include "SaveStopTest.moc"
