// The box of long work: before it shows, the window keeps painting between
// the work's steps; once it shows, 中止 stops the work.

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>

#include "qt/ProgressBox.h"

class ProgressBoxTest : public QObject {
    Q_OBJECT

    // Steps the work every few milliseconds for `ms`, as a paste does.
    static bool stepFor(ProgressBox& box, int ms) {
        QElapsedTimer clock;
        clock.start();
        long long step = 0;
        while (clock.elapsed() < ms) {
            if (!box.Step(++step, 1000)) return false;
            QTest::qSleep(2);
        }
        return true;
    }

private slots:
    void windowAnswersBeforeTheBoxShows() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        bool timerRan = false;
        QTimer::singleShot(0, &window, [&] { timerRan = true; });
        ProgressBox box(QStringLiteral("work"), &window);
        QVERIFY(stepFor(box, ProgressBox::kShowAfterMs / 2));

        QVERIFY(timerRan);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void stopOnTheShownBoxEndsTheWork() {
        QWidget window;
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        ProgressBox box(QStringLiteral("work"), &window);
        // Stepped until the box shows, however long a loaded machine takes.
        long long step = 0;
        QTRY_VERIFY_WITH_TIMEOUT(box.Step(++step, 1000) && window.findChild<QProgressDialog*>(), 10000);
        auto* dialog = window.findChild<QProgressDialog*>();
        QVERIFY(dialog->isVisible());
        // The box keeps every click and key from the window while it shows.
        QCOMPARE(QApplication::activeModalWidget(), dialog);
        QVERIFY(QApplication::activeModalWidget() != nullptr);

        // Heard at the next step that brings the box up to date, and from
        // then on.
        dialog->cancel();
        QTRY_VERIFY_WITH_TIMEOUT(!box.Step(++step, 1000), 10000);
        QVERIFY(!box.Step(2, 2));
    }
};

QTEST_MAIN(ProgressBoxTest)
#include "ProgressBoxTest.moc"
