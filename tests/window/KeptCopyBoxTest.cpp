// The boxes of a save that writes into the file itself: the question an
// open asks about a copy of the old bytes that a cut save left beside the
// file, and the save's box once stopping is no longer possible.

#include <unistd.h>

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMessageBox>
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
#include "csv/KeptCopies.h"
#include "csv/WriterCalls.h"

namespace {

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Holds the flush of the file written in place (the first flush after the
// copy of the old bytes has its name) until the test lets it go, or for
// five seconds at most.
class HeldWriteInPlace : public HookedWriterCalls {
public:
    std::atomic<bool> holding{false};
    std::atomic<bool> release{false};

protected:
    bool Allow(const std::string& call) override {
        if (call == "rename new") copyNamed_ = true;
        if (call == "pwrite" && copyNamed_) writing_ = true;
        if (call != "flush file" || !writing_ || held_) return true;
        held_ = true;
        HoldUntilReleased(release, holding);
        return true;
    }

private:
    bool copyNamed_ = false;
    bool writing_ = false;
    bool held_ = false;
};

}  // namespace

class KeptCopyBoxTest : public QObject, public WindowFixture<> {
    Q_OBJECT

private slots:
    void init() { QVERIFY(openActiveWindow(false)); }
    void cleanup() { closeWindow(); }

    // Escape, and Return, change nothing; 削除 deletes the copy alone;
    // 元に戻す puts the old bytes back.
    void theQuestionOffersThreeAnswersAndEscapeKeeps() {
        const QString file = path("t.csv");
        const QString copy = path(KeptCopyName("t.csv", 99999, 1, 255).c_str());
        WriteFile(file, "new,by");
        WriteFile(copy, "old,bytes\r\n");
        // As the file is: the load itself then says nothing.
        form().CheckBox2.Checked = true;
        form().CheckBox3.Checked = true;

        QStringList buttons;
        QString defaultButton;
        // A key, or else the button of that text.
        const auto answerWith = [&](int key, const char* button = nullptr) {
            QTimer::singleShot(0, this, [&, key, button] {
                QMessageBox* box = nullptr;
                (void)QTest::qWaitFor([&] { return (box = window->findChild<QMessageBox*>()) && box->isVisible(); });
                if (!box) return;
                buttons.clear();
                for (QAbstractButton* b : box->buttons()) buttons << b->text();
                defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
                if (button) {
                    for (QAbstractButton* b : box->buttons())
                        if (b->text() == QString::fromUtf8(button)) b->click();
                } else {
                    QTest::keyClick(box, static_cast<Qt::Key>(key));
                }
            });
        };

        for (const int key : {int(Qt::Key_Escape), int(Qt::Key_Return)}) {
            answerWith(key);
            form().LoadAsCurrentFile(file.toStdString());
            QCOMPARE(buttons,
                     (QStringList{QString::fromUtf8(texts::PutBackAnswer), QString::fromUtf8(texts::KeepAnswer),
                                  QString::fromUtf8(texts::DeleteAnswer)}));
            QCOMPARE(defaultButton, QString::fromUtf8(texts::KeepAnswer));
            QCOMPARE(ReadFile(file), QByteArray("new,by"));
            QVERIFY(QFile::exists(copy));
        }
        answerWith(0, texts::DeleteAnswer);
        form().LoadAsCurrentFile(file.toStdString());
        QCOMPARE(ReadFile(file), QByteArray("new,by"));
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(cell(0, 0), QStringLiteral("new"));
        WriteFile(copy, "old,bytes\r\n");

        // Any other box that came would wait for a person: it is recorded
        // and closed, so that the test fails instead of hanging.
        QStringList otherBoxes;
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [&] {
            for (QWidget* w : QApplication::topLevelWidgets()) {
                auto* box = qobject_cast<QMessageBox*>(w);
                if (!box || !box->isVisible() || box->windowTitle() == QString::fromUtf8(texts::KeptCopyCaption))
                    continue;
                otherBoxes << box->text();
                if (!box->buttons().isEmpty()) box->buttons().first()->click();
            }
        });
        closer.start(50);
        answerWith(0, texts::PutBackAnswer);
        form().LoadAsCurrentFile(file.toStdString());
        closer.stop();
        QCOMPARE(otherBoxes, QStringList{});
        QCOMPARE(ReadFile(file), QByteArray("old,bytes\r\n"));
        QVERIFY(!QFile::exists(copy));
        QCOMPARE(cell(0, 0), QStringLiteral("old"));
    }

    // Once the save has begun to write into the file, its box says so and
    // has no 中止.
    void theBoxOfAWriteInPlaceSaysItGoesOnToTheEnd() {
        const QString file = path("t.csv");
        WriteFile(file, "a,b\r\n");
        QVERIFY(link(QFile::encodeName(file).constData(), QFile::encodeName(path("second.csv")).constData()) == 0);
        TForm1& f = form();
        f.FileName = file.toStdString();
        f.FileOnDisk = IdentityAt(f.FileName);
        f.StringGrid1.SetCell(0, 0, "new");
        f.DataCols = 2;
        f.DataRows = 1;
        f.CheckBox2.Checked = true;
        f.CheckBox3.Checked = true;

        HeldWriteInPlace calls;
        ScopedWriterCalls scoped(calls);
        MessageBoxCatcher catcher;  // はい to the usual question, then 保存完了
        bool goesOnShown = false;
        bool stopOffered = true;
        QTimer driver;
        connect(&driver, &QTimer::timeout, this, [&] {
            if (!calls.holding) return;
            auto* box = window->findChild<QProgressDialog*>();
            if (!box || !box->isVisible()) return;
            goesOnShown = box->labelText() == QString::fromUtf8(texts::GoesOnToTheEnd);
            stopOffered = false;
            for (QPushButton* b : box->findChildren<QPushButton*>()) stopOffered = stopOffered || b->isVisible();
            calls.release = true;
        });
        driver.start(20);
        f.Save1Click();
        driver.stop();

        QVERIFY(goesOnShown);
        QVERIFY(!stopOffered);
        QCOMPARE(ReadFile(file), QByteArray("new,\r\n"));
        QCOMPARE(ReadFile(path("second.csv")), QByteArray("new,\r\n"));
        QCOMPARE(catcher.texts.last(), QString::fromUtf8(texts::Saved));
    }
};

KELVORAN_WINDOW_TEST_MAIN(KeptCopyBoxTest)
#include "KeptCopyBoxTest.moc"
