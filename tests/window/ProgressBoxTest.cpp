// The box of long work: before it shows, the window keeps painting between
// the work's steps; once it shows, 中止 stops the work, its bar shows how far
// the work has come, and work that can no longer stop offers no 中止.

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "base/UserTexts.h"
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

    // A window on screen, for the box to stand over.
    static bool Shown(QWidget& window) {
        window.show();
        return QTest::qWaitForWindowExposed(&window);
    }

    // Steps the work until its box shows, however long a loaded machine
    // takes; the box's dialog, or nothing when it never showed.
    static QProgressDialog* stepUntilShown(QWidget& window, ProgressBox& box, long long& step) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < 10000) {
            if (box.Step(++step, 1000))
                if (auto* dialog = window.findChild<QProgressDialog*>()) return dialog;
            QTest::qSleep(1);
        }
        return nullptr;
    }

private slots:
    void windowAnswersBeforeTheBoxShows() {
        QWidget window;
        QVERIFY(Shown(window));

        bool timerRan = false;
        QTimer::singleShot(0, &window, [&] { timerRan = true; });
        ProgressBox box(QStringLiteral("work"), &window);
        QVERIFY(stepFor(box, ProgressBox::kShowAfterMs / 2));

        QVERIFY(timerRan);
        QCOMPARE(QApplication::activeModalWidget(), nullptr);
    }

    void stopOnTheShownBoxEndsTheWork() {
        QWidget window;
        QVERIFY(Shown(window));
        ProgressBox box(QStringLiteral("work"), &window);
        long long step = 0;
        QProgressDialog* dialog = stepUntilShown(window, box, step);
        QVERIFY(dialog);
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

    // Work whose steps come further apart than the box's updates (a slow
    // disk) still brings the box up to date at each: 中止 is heard at the
    // next step.
    void stopIsHeardWhenStepsComeSlowly() {
        QWidget window;
        QVERIFY(Shown(window));
        ProgressBox box(QStringLiteral("work"), &window);
        long long step = 0;
        QProgressDialog* dialog = stepUntilShown(window, box, step);
        QVERIFY(dialog);
        dialog->cancel();
        QTest::qSleep(2 * ProgressBox::kUpdateEveryMs);
        QVERIFY(!box.Step(++step, 1000));
    }

    // The bar shows how far the work has come: half way is half the bar,
    // the end a full one.
    void theBarShowsHowFarTheWorkHasCome() {
        QWidget window;
        QVERIFY(Shown(window));
        ProgressBox box(QStringLiteral("work"), &window);
        QTRY_VERIFY_WITH_TIMEOUT(box.Step(0, 1000) && window.findChild<QProgressDialog*>(), 10000);
        auto* dialog = window.findChild<QProgressDialog*>();
        QTRY_VERIFY_WITH_TIMEOUT(box.Step(500, 1000) && dialog->value() > dialog->minimum(), 10000);
        QCOMPARE(2 * (dialog->value() - dialog->minimum()), dialog->maximum() - dialog->minimum());
        QTRY_VERIFY_WITH_TIMEOUT(box.Step(7, 7) && dialog->value() == dialog->maximum(), 10000);
    }

    // Work that can no longer be stopped says so on its box, and the box
    // has nothing left to press: whether it showed before that point or
    // shows only after it.
    void workThatMustFinishOffersNoStop() {
        for (const bool shownBefore : {true, false}) {
            QWidget window;
            QVERIFY(Shown(window));
            ProgressBox box(QStringLiteral("work"), &window);
            long long step = 0;
            if (shownBefore) QVERIFY(stepUntilShown(window, box, step));
            box.GoesOnToTheEnd();
            if (!shownBefore) QVERIFY(stepUntilShown(window, box, step));
            auto* dialog = window.findChild<QProgressDialog*>();
            QVERIFY(box.Step(++step, 1000));
            QVERIFY2(dialog->isVisible(), shownBefore ? "shown before" : "shown after");
            QCOMPARE(dialog->labelText(), QString::fromUtf8(texts::GoesOnToTheEnd));
            QVERIFY2(dialog->findChildren<QPushButton*>().isEmpty(), shownBefore ? "shown before" : "shown after");
        }
    }

    // Nor does the box stop such work when it is closed instead, with Escape
    // or by the window's frame: the work goes on and its box comes back.
    void closingTheBoxOfWorkThatMustFinishStopsNothing() {
        for (const bool byFrame : {false, true}) {
            QWidget window;
            QVERIFY(Shown(window));
            ProgressBox box(QStringLiteral("work"), &window);
            long long step = 0;
            QProgressDialog* dialog = stepUntilShown(window, box, step);
            QVERIFY(dialog);
            box.GoesOnToTheEnd();
            if (byFrame)
                dialog->close();
            else
                QTest::keyClick(dialog, Qt::Key_Escape);
            const char* how = byFrame ? "closed" : "Escape";
            QVERIFY2(QTest::qWaitFor([&] { return box.Step(++step, 1000) && dialog->isVisible(); }, 10000), how);
            QVERIFY2(stepFor(box, 3 * ProgressBox::kUpdateEveryMs), how);
            QCOMPARE(dialog->labelText(), QString::fromUtf8(texts::GoesOnToTheEnd));
        }
    }
};

QTEST_MAIN(ProgressBoxTest)
#include "ProgressBoxTest.moc"
