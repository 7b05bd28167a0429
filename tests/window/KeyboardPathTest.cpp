// Every control from the keyboard: Tab stays in the grid, so Ctrl+Tab and
// Ctrl+Shift+Tab go round the panel's controls and back to the grid, Space
// works the control reached, and Shift+F10 opens the grid's menu at the
// current cell.

#include <QApplication>
#include <QImage>
#include <QMap>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>

#include "WindowTestSupport.h"
#include "base/UserTexts.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"
#include "qt/TextCodec.h"

namespace {

// Watches for a popup while it lives: the first one seen is kept and closed,
// so that a menu's own event loop cannot hold the test.
class PopupCatcher : public QObject {
public:
    PopupCatcher() {
        connect(&timer_, &QTimer::timeout, this, [this] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                if (!seen) seen = popup;
                popup->close();
            }
        });
        timer_.start(10);
    }
    QWidget* seen = nullptr;

private:
    QTimer timer_;
};

}  // namespace

class KeyboardPathTest : public QObject, public WindowFixture<> {
    Q_OBJECT

    GridView* grid() { return window->grid(); }
    bool gridHasKeyboard() {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == grid() || grid()->isAncestorOf(focus));
    }
    QString keyboardAt() {
        if (gridHasKeyboard()) return QStringLiteral("StringGrid1");
        QWidget* focus = QApplication::focusWidget();
        return focus ? focus->objectName() : QStringLiteral("<none>");
    }
    // A key as the user types it: to whatever has the keyboard.
    void type(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        QTest::keyClick(focus, key, modifiers);
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        openWindow(path("kelvoran"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(!form().OpenDialogFilter.empty());  // the first showing has run
        QTRY_VERIFY(grid()->isEditing());
        QVERIFY(gridHasKeyboard());
    }
    void cleanup() { closeWindow(); }

    void ctrlTabGoesRoundTheControls_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("stops");
        const QStringList forward{"CheckBox2", "Button3", "Button4", "ListBox1",
                                  "CheckBox3", "Button5", "Button6", "StringGrid1"};
        QStringList backward(forward.rbegin() + 1, forward.rend());
        backward << QStringLiteral("StringGrid1");
        QTest::newRow("Ctrl+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier) << forward;
        QTest::newRow("Ctrl+Shift+Tab") << int(Qt::Key_Tab) << int(Qt::ControlModifier | Qt::ShiftModifier) << backward;
        // What X sends for it.
        QTest::newRow("Ctrl+Shift+Backtab")
            << int(Qt::Key_Backtab) << int(Qt::ControlModifier | Qt::ShiftModifier) << backward;
    }
    void ctrlTabGoesRoundTheControls() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QStringList, stops);
        const QModelIndex cell = grid()->currentIndex();
        QStringList visited;
        for (qsizetype i = 0; i < stops.size(); ++i) {
            type(Qt::Key(key), Qt::KeyboardModifiers(modifiers));
            visited << keyboardAt();
        }
        QCOMPARE(visited, stops);
        // Back in the grid, on the cell it left, with the editor open.
        QCOMPARE(grid()->currentIndex(), cell);
        QVERIFY(grid()->isEditing());
        QCOMPARE(QApplication::focusWidget(), grid()->indexWidget(cell));
    }

    // Each control reached shows that it has the keyboard, and stops showing
    // it when the keyboard moves on: its drawing with the keyboard differs
    // from its drawing without, and is the same again afterwards.
    void everyControlReachedShowsItsFocusMark() {
        const QStringList stops{"CheckBox2", "Button3", "Button4", "ListBox1", "CheckBox3", "Button5", "Button6"};
        QMap<QString, QImage> unfocused;
        for (const QString& name : stops) unfocused[name] = child(qPrintable(name))->grab().toImage();
        QString previous;
        for (const QString& name : stops) {
            type(Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(keyboardAt(), name);
            QWidget* control = child(qPrintable(name));
            QVERIFY2(control->grab().toImage() != unfocused[name], qPrintable(name + " shows no focus mark"));
            if (!previous.isEmpty())
                QVERIFY2(child(qPrintable(previous))->grab().toImage() == unfocused[previous],
                         qPrintable(previous + " keeps a mark without the keyboard"));
            previous = name;
        }
    }

    // Space works the control reached: "utf8" changes the form's option,
    // ヘッダ解除 frees the header row.
    void spaceWorksTheControlReached() {
        type(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(keyboardAt(), QStringLiteral("CheckBox2"));
        const bool utf8 = form().CheckBox2.Checked;
        type(Qt::Key_Space);
        QCOMPARE(form().CheckBox2.Checked, !utf8);

        type(Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(keyboardAt(), QStringLiteral("Button3"));
        QCOMPARE(form().StringGrid1.FixedRows(), 1);
        type(Qt::Key_Space);
        QCOMPARE(form().StringGrid1.FixedRows(), 0);
        QCOMPARE(FromAnsi(form().Button3.Caption), QString::fromUtf8(texts::HeaderFixButton));
    }

    // From the editor the menu opens at its text cursor; a cell too long to
    // have an editor has the menu in its middle.
    void shiftF10OpensTheGridsMenuAtTheCurrentCell_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("editor") << 3;
        QTest::newRow("too long to edit") << int(kLongestEditedCell) + 1;
    }
    void shiftF10OpensTheGridsMenuAtTheCurrentCell() {
        QFETCH(int, length);
        form().StringGrid1.SetCell(2, 3, AnsiString(size_t(length), 'x'));
        form().StringGrid1.SetCol(2);
        form().StringGrid1.SetRow(3);
        window->syncFromForm();
        grid()->setFocus();
        QTRY_VERIFY(gridHasKeyboard());
        QPoint requested;
        connect(grid(), &GridView::contextMenuWanted, this, [&](const QPoint& at) { requested = at; });
        PopupCatcher popups;
        type(Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(popups.seen, window->contextMenu());
        QCOMPARE(popups.seen->objectName(), QStringLiteral("PopupMenu1"));
        const QRect cell = grid()->visualRect(grid()->currentIndex());
        QCOMPARE(grid()->currentIndex().row(), 3 - 1);  // row 0 is the header
        QVERIFY2(QRect(grid()->viewport()->mapToGlobal(cell.topLeft()), cell.size()).contains(requested),
                 qPrintable(QStringLiteral("%1,%2").arg(requested.x()).arg(requested.y())));
        QCOMPARE(form().StringGrid1.Col(), 2);
        QCOMPARE(form().StringGrid1.Row(), 3);
    }
};

KELVORAN_WINDOW_TEST_MAIN(KeyboardPathTest)

#include "KeyboardPathTest.moc"
