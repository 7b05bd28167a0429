// Editing in the grid as the user does it: typing into the in-place editor,
// clicks and keys that move the target cell, the header toggle and the
// context menu acting on the target cell.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

#include "WindowTestSupport.h"
#include "base/Encoding.h"
#include "base/UserTexts.h"
#include "qt/Application.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"
#include "qt/MainWindow.h"
#include "qt/PastedText.h"
#include "qt/QtPlatform.h"
#include "qt/TextCodec.h"

namespace {

// The real platform, except that a message is recorded instead of opening
// a modal box that would stop the test.
class RecordingPlatform : public QtPlatform {
public:
    using QtPlatform::QtPlatform;
    QStringList messages;
    void ShowMessage(const AnsiString& text) override { messages << FromAnsi(text); }
    bool AskYesNo(const AnsiString& text, const AnsiString&, DefaultAnswer) override {
        messages << FromAnsi(text);
        return false;
    }
};

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

QByteArray HexOf(const std::string& bytes) { return QByteArray::fromStdString(bytes).toHex(' '); }

}  // namespace

class GridEditingTest : public QObject, public WindowFixture<RecordingPlatform> {
    Q_OBJECT

    GridView* grid() { return window->grid(); }
    QWidget* viewport() { return grid()->viewport(); }

    QPoint centreOf(int col, int gridRow) {
        const QModelIndex index = indexOf(col, gridRow);
        grid()->scrollTo(index);
        return grid()->visualRect(index).center();
    }
    void leftClick(int col, int gridRow) { QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf(col, gridRow)); }

    // The editor open on the current cell. Without one the test fails, and
    // a stray editor takes the keys so that the test can end cleanly.
    QLineEdit* editor() {
        for (int i = 0; i < 100; ++i) {
            if (auto* line = qobject_cast<QLineEdit*>(grid()->indexWidget(grid()->currentIndex()))) return line;
            QTest::qWait(10);
        }
        QTest::qFail("no editor is open on the current cell", __FILE__, __LINE__);
        return &stray;
    }
    QLineEdit stray;

    QPoint target() { return {form().CurCol, form().CurRow}; }
    QPoint gridCurrent() { return {form().StringGrid1.Col(), form().StringGrid1.Row()}; }
    QPoint viewCurrent() {
        auto* model = qobject_cast<GridModel*>(grid()->model());
        const QModelIndex current = grid()->currentIndex();
        return {current.column(), model->gridRow(current.row())};
    }

    // Puts text into cells and sets the extent, as a load would.
    void fill(int cols, int rows, std::initializer_list<std::tuple<int, int, const char*>> cells) {
        for (auto [c, r, text] : cells) form().StringGrid1.SetCell(c, r, ToAnsi(U(text)));
        form().DataCols = cols;
        form().DataRows = rows;
        window->syncFromForm();
    }

    // A right click at a point of the grid's viewport (or of the editor), as
    // the window system delivers it: press, release, then the menu request.
    // The item is chosen in the open menu with the keyboard.
    void rightClickAndChoose(QWidget* on, QPoint pos, const char* item) {
        auto chosen = std::make_shared<bool>(false);
        QAction* action = window->action(QString::fromLatin1(item));
        QMenu* gridMenu = window->contextMenu();
        QTimer::singleShot(0, window, [chosen, action, gridMenu] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (menu != gridMenu) {
                if (menu) menu->close();
                return;
            }
            menu->setActiveAction(action);
            QTest::keyClick(menu, Qt::Key_Return);
            *chosen = true;
        });
        QTest::mousePress(on, Qt::RightButton, {}, pos);
        QTest::mouseRelease(on, Qt::RightButton, {}, pos);
        QContextMenuEvent request(QContextMenuEvent::Mouse, pos, on->mapToGlobal(pos));
        QApplication::sendEvent(on, &request);
        QVERIFY2(*chosen, "the grid's menu did not open");
    }

    void pressButton3() {
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button3")), Qt::LeftButton);
    }
    QString button3Text() { return window->findChild<QPushButton*>(QStringLiteral("Button3"))->text(); }

private slots:
    void init() {
        openWindow(QStringLiteral("/tmp/kelvoran"));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        QTRY_VERIFY(grid()->isEditing());
    }
    void cleanup() { closeWindow(); }

    // Each keystroke that changes the editor's text reaches the form at
    // once: the cell holds the text and the extent covers it while the
    // editor is still open. '\b' stands for Backspace.
    void typingGrowsTheExtentKeystrokeByKeystroke_data() {
        QTest::addColumn<int>("startCols");
        QTest::addColumn<int>("startRows");
        QTest::addColumn<int>("col");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("keys");
        QTest::addColumn<QList<int>>("cols");
        QTest::addColumn<QList<int>>("rows");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("beyond the extent; deleting keeps it")
            << 2 << 3 << 5 << 10 << QStringLiteral("ab\b\b") << QList<int>{6, 6, 6, 6} << QList<int>{11, 11, 11, 11}
            << QStringList{"a", "ab", "a", ""};
        QTest::newRow("last row of an empty grid")
            << 0 << 0 << 0 << 29 << QStringLiteral("x") << QList<int>{1} << QList<int>{30} << QStringList{"x"};
        QTest::newRow("first data row, column by column")
            << 0 << 0 << 19 << 1 << QStringLiteral("7\b8") << QList<int>{20, 20, 20} << QList<int>{2, 2, 2}
            << QStringList{"7", "", "8"};
        QTest::newRow("inside the extent") << 6 << 8 << 2 << 3 << QStringLiteral("q\b") << QList<int>{6, 6}
                                           << QList<int>{8, 8} << QStringList{"q", ""};
    }
    void typingGrowsTheExtentKeystrokeByKeystroke() {
        QFETCH(int, startCols);
        QFETCH(int, startRows);
        QFETCH(int, col);
        QFETCH(int, row);
        QFETCH(QString, keys);
        QFETCH(QList<int>, cols);
        QFETCH(QList<int>, rows);
        QFETCH(QStringList, texts);
        fill(startCols, startRows, {});
        leftClick(col, row);
        QCOMPARE(target(), QPoint(col, row));
        QLineEdit* line = editor();
        for (int i = 0; i < keys.size(); ++i) {
            if (keys[i] == QLatin1Char('\b'))
                QTest::keyClick(line, Qt::Key_Backspace);
            else
                QTest::keyClick(line, keys[i].toLatin1());
            QCOMPARE(cell(col, row), texts[i]);
            QCOMPARE(form().DataCols, cols[i]);
            QCOMPARE(form().DataRows, rows[i]);
            QVERIFY(grid()->isEditing());
        }
        // Escape takes nothing back, and the editor is open again at once;
        // leaving the cell commits nothing new.
        QTest::keyClick(line, Qt::Key_Escape);
        QCOMPARE(cell(col, row), texts.last());
        QCOMPARE(editor()->text(), texts.last());
        leftClick(0, 1);
        QCOMPARE(cell(col, row), texts.last());
        QCOMPARE(form().DataCols, cols.last());
        QCOMPARE(form().DataRows, rows.last());
    }

    // Typing inside a text keeps the cursor where the user put it, although
    // every keystroke goes straight into the cell.
    void typingInsideATextKeepsTheCursor() {
        fill(1, 2, {{0, 1, "abcd"}});
        leftClick(0, 1);
        QLineEdit* line = editor();
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, Qt::Key_Right);
        QTest::keyClick(line, 'X');
        QTest::keyClick(line, 'Y');
        QCOMPARE(cell(0, 1), QStringLiteral("aXYbcd"));
        QTest::keyClick(line, Qt::Key_Backspace);
        QTest::keyClick(line, 'Z');
        QCOMPARE(cell(0, 1), QStringLiteral("aXZbcd"));
        QCOMPARE(line->cursorPosition(), 3);
    }

    // Japanese comes as key events carrying text or from an input method;
    // text still being composed is not typed yet.
    void japaneseTextReachesTheCellAsItIsTyped() {
        leftClick(2, 4);
        QLineEdit* line = editor();
        QTest::sendKeyEvent(QTest::Click, line, Qt::Key_unknown, U("東"), Qt::NoModifier);
        QCOMPARE(form().StringGrid1.Cell(2, 4), Ansi("東"));
        QCOMPARE(form().DataCols, 3);
        QCOMPARE(form().DataRows, 5);

        QInputMethodEvent composing(U("きょう"), {});
        QApplication::sendEvent(line, &composing);
        QCOMPARE(form().StringGrid1.Cell(2, 4), Ansi("東"));

        QInputMethodEvent committed;
        committed.setCommitString(U("京"));
        QApplication::sendEvent(line, &committed);
        QCOMPARE(form().StringGrid1.Cell(2, 4), Ansi("東京"));

        // A composed text in a cell of its own grows the extent on commit.
        leftClick(6, 12);
        line = editor();
        QInputMethodEvent again;
        again.setCommitString(U("大阪"));
        QApplication::sendEvent(line, &again);
        QCOMPARE(form().StringGrid1.Cell(6, 12), Ansi("大阪"));
        QCOMPARE(form().DataCols, 7);
        QCOMPARE(form().DataRows, 13);
        QCOMPARE(form().StringGrid1.Cell(2, 4), Ansi("東京"));
        QCOMPARE(grid()->model()->data(indexOf(2, 4)).toString(), U("東京"));
    }

    // Where code page 932 cannot hold a cell's text exactly, the screen
    // shows the cell's own text and typing keeps what was typed; a visit to
    // a cell whose bytes are no character (shown as U+FFFD) leaves its
    // bytes as they were.
    void cellsShowAndKeepTheirOwnText() {
        const QString yenAndEmoji = U("¥100\U0001F600");
        const AnsiString stray = Ansi("山田") + "\x82";
        fill(3, 3, {});
        form().StringGrid1.SetCell(1, 1, CellTextOf(yenAndEmoji));
        form().StringGrid1.SetCell(2, 2, stray);
        window->syncFromForm();
        QCOMPARE(grid()->model()->data(indexOf(1, 1)).toString(), yenAndEmoji);

        leftClick(1, 1);
        QCOMPARE(editor()->text(), yenAndEmoji);
        leftClick(2, 2);
        QCOMPARE(editor()->text(), U("山田\uFFFD"));
        QTest::keyClick(editor(), Qt::Key_End);
        leftClick(0, 1);
        pressButton3();
        pressButton3();
        leftClick(2, 2);
        leftClick(0, 1);
        QCOMPARE(HexOf(form().StringGrid1.Cell(2, 2)), HexOf(stray));
        QCOMPARE(form().StringGrid1.OwnText(1, 1), yenAndEmoji.toStdString());

        leftClick(0, 2);
        QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key_unknown, U("¥"), Qt::NoModifier);
        QTest::sendKeyEvent(QTest::Click, editor(), Qt::Key_unknown, U("〜"), Qt::NoModifier);
        QCOMPARE(HexOf(form().StringGrid1.Cell(0, 2)), HexOf("\\\x81\x60"));
        QCOMPARE(form().StringGrid1.OwnText(0, 2), std::string("¥〜"));
        // A character typed over U+FFFD is an edit: the cell takes the text
        // the user now sees.
        leftClick(2, 2);
        QTest::keyClick(editor(), Qt::Key_End);
        QTest::keyClick(editor(), 'x');
        QCOMPARE(form().StringGrid1.OwnText(2, 2), std::string("山田\uFFFDx"));
    }

    // A UTF-8 file's bytes that are no character stay in their cell, and go
    // to the clipboard as U+FFFD: other programs get UTF-8 they can read.
    void bytesThatAreNoCharacterAreCopiedAsReplacementCharacters() {
        const QString file = path("stray.csv");
        WriteFile(file, kBom + "h,h\r\na,\xE6\x9D\xB1\xFF\r\n");
        form().LoadCsv(file.toStdString(), FileEncoding::Utf8);
        window->syncFromForm();
        leftClick(1, 1);
        form().PopupMenu1.PopupComponent = GridComponent;
        window->action(QStringLiteral("Copy1"))->trigger();
        const QByteArray copied =
            QApplication::clipboard()->mimeData()->data(QStringLiteral("text/plain;charset=utf-8"));
        QCOMPARE(copied.toHex(' '), QByteArray("\xE6\x9D\xB1\xEF\xBF\xBD").toHex(' '));
    }

    // A left click and the keyboard move the target cell; the fixed header
    // row is out of reach of both.
    void clicksAndKeysMoveTheTargetCell() {
        leftClick(3, 5);
        QCOMPARE(target(), QPoint(3, 5));
        QCOMPARE(gridCurrent(), QPoint(3, 5));
        QTest::keyClick(editor(), Qt::Key_Down);
        QCOMPARE(target(), QPoint(3, 6));
        QCOMPARE(gridCurrent(), QPoint(3, 6));
        QTest::keyClick(editor(), Qt::Key_Tab);
        QCOMPARE(target(), QPoint(4, 6));
        QTest::keyClick(editor(), Qt::Key_Up);
        QCOMPARE(target(), QPoint(4, 5));
        QCOMPARE(viewCurrent(), QPoint(4, 5));

        leftClick(1, 1);
        QCOMPARE(target(), QPoint(1, 1));
        QTest::keyClick(editor(), Qt::Key_Up);
        QCOMPARE(target(), QPoint(1, 1));
        QCOMPARE(viewCurrent(), QPoint(1, 1));
    }

    // A menu opened and dismissed, or a click that hands the focus to the
    // grid, leaves the edit as it was: typing goes on at the cursor instead
    // of replacing the cell's text.
    void typingGoesOnAfterTheMenuAndAClickOnTheGrid() {
        leftClick(1, 1);
        QPointer<QLineEdit> line = editor();
        QTest::keyClick(line, 'a');
        QTest::keyClick(line, 'b');
        QTimer::singleShot(0, window, [] {
            if (QWidget* menu = QApplication::activePopupWidget()) menu->close();
        });
        const QPoint pos = centreOf(4, 4);
        QTest::mouseClick(viewport(), Qt::RightButton, {}, pos);
        QContextMenuEvent request(QContextMenuEvent::Mouse, pos, viewport()->mapToGlobal(pos));
        QApplication::sendEvent(viewport(), &request);
        window->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(window));
        grid()->setFocus(Qt::MouseFocusReason);
        QLineEdit* current = editor();
        QVERIFY2(line && current == line, "the edit was closed");
        QTRY_VERIFY(line->hasFocus());
        QCOMPARE(line->cursorPosition(), 2);
        QTest::keyClick(line, 'c');
        QCOMPARE(cell(1, 1), QStringLiteral("abc"));
        QCOMPARE(target(), QPoint(1, 1));
    }

    void rightClickLeavesTheTargetCellWhereItWas() {
        fill(6, 8, {{2, 3, "target"}, {5, 7, "pointer"}});
        leftClick(2, 3);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        rightClickAndChoose(viewport(), centreOf(5, 7), "Copy1");
        QCOMPARE(target(), QPoint(2, 3));
        QCOMPARE(gridCurrent(), QPoint(2, 3));
        QCOMPARE(viewCurrent(), QPoint(2, 3));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("target"));
    }

    // A right click on the open editor opens the grid's menu, not the
    // editor's own, and the command acts on the target cell.
    void rightClickOnTheOpenEditorOpensTheGridsMenu() {
        fill(6, 8, {{2, 3, "target"}});
        leftClick(2, 3);
        QLineEdit* line = editor();
        QCOMPARE(line->text(), QStringLiteral("target"));
        rightClickAndChoose(line, line->rect().center(), "Cut1");
        QCOMPARE(cell(2, 3), QString());
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("target"));
        leftClick(4, 4);
        QCOMPARE(cell(2, 3), QString());
        QCOMPARE(form().DataCols, 6);
        QCOMPARE(form().DataRows, 8);
    }

    // Where the open menu leaves the editor open (as on a desktop, where a
    // menu does not take the window's focus), a command rewrites the cell
    // under it: the editor shows the new text, and leaving the cell keeps
    // the command's text rather than the editor's old one.
    void commandsUnderTheOpenEditorStay_data() {
        QTest::addColumn<QString>("item");
        QTest::addColumn<QString>("expected");  // cell (1, 2) afterwards
        QTest::newRow("cut") << QStringLiteral("Cut1") << QString();
        QTest::newRow("paste") << QStringLiteral("Paste1") << QStringLiteral("P");
        QTest::newRow("row cut") << QStringLiteral("gyoukiritori1") << QStringLiteral("b1");
        QTest::newRow("row insert") << QStringLiteral("gyousonyu1") << QString();
        QTest::newRow("row paste") << QStringLiteral("gyouharituke1") << QStringLiteral("a0");
    }
    void commandsUnderTheOpenEditorStay() {
        QFETCH(QString, item);
        QFETCH(QString, expected);
        fill(2, 4, {{1, 0, "h1"}, {1, 1, "a0"}, {1, 2, "a1"}, {1, 3, "b1"}});
        leftClick(1, 1);
        form().PopupMenu1.PopupComponent = GridComponent;
        window->action(QStringLiteral("gyoukopi1"))->trigger();
        QApplication::clipboard()->setText(QStringLiteral("P\tQ"));
        leftClick(1, 2);
        QLineEdit* line = editor();
        QCOMPARE(line->text(), QStringLiteral("a1"));
        window->action(item)->trigger();
        QCOMPARE(cell(1, 2), expected);
        QVERIFY(grid()->isEditing());
        QCOMPARE(editor()->text(), expected);
        leftClick(0, 5);
        QCOMPARE(cell(1, 2), expected);
        QCOMPARE(cell(0, 5), QString());
    }

    // 列コピー, then 列貼り付け at another column: the column's cells fill
    // the target column row by row, and the rest of the grid stays.
    void columnCopiedAndPastedThroughTheMenuFillsTheTargetColumn() {
        pressButton3();  // the column commands want the header released
        QCOMPARE(form().StringGrid1.FixedRows(), 0);
        fill(3, 3, {{0, 0, "a0"}, {0, 1, "a1"}, {0, 2, "a2"}, {1, 0, "b0"}, {1, 1, "b1"}, {1, 2, "b2"}});
        form().PopupMenu1.PopupComponent = GridComponent;
        leftClick(0, 1);
        window->action(QStringLiteral("retukopi1"))->trigger();
        leftClick(2, 2);
        window->action(QStringLiteral("retuharituke1"))->trigger();
        QVERIFY(platform->messages.isEmpty());
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(cell(2, row), QStringLiteral("a%1").arg(row));
            QCOMPARE(cell(0, row), QStringLiteral("a%1").arg(row));
            QCOMPARE(cell(1, row), QStringLiteral("b%1").arg(row));
        }
    }

    void headerToggleKeepsTheTargetCell() {
        QCOMPARE(button3Text(), U(texts::HeaderReleaseButton));
        leftClick(3, 4);
        pressButton3();
        QCOMPARE(button3Text(), U(texts::HeaderFixButton));
        QCOMPARE(form().StringGrid1.FixedRows(), 0);
        QVERIFY(!grid()->horizontalHeader()->isVisible());
        QCOMPARE(grid()->model()->rowCount(), 30);
        QCOMPARE(target(), QPoint(3, 4));
        QCOMPARE(gridCurrent(), QPoint(3, 4));
        QCOMPARE(viewCurrent(), QPoint(3, 4));
        QCOMPARE(grid()->currentIndex().row(), 4);
        QTRY_VERIFY(grid()->hasFocus() || editor()->hasFocus());
        QTRY_VERIFY(grid()->isEditing());

        pressButton3();
        QCOMPARE(button3Text(), U(texts::HeaderReleaseButton));
        QCOMPARE(form().StringGrid1.FixedRows(), 1);
        QVERIFY(grid()->horizontalHeader()->isVisible());
        QCOMPARE(grid()->model()->rowCount(), 29);
        QCOMPARE(target(), QPoint(3, 4));
        QCOMPARE(viewCurrent(), QPoint(3, 4));
        QCOMPARE(grid()->currentIndex().row(), 3);
        QTRY_VERIFY(grid()->isEditing());
        QVERIFY(platform->messages.isEmpty());

        // Typing after the toggles lands in the kept cell.
        QTest::keyClick(editor(), 'z');
        QCOMPARE(cell(3, 4), QStringLiteral("z"));
    }

    // A screen reader presses the toggle without taking the keyboard from
    // the cell's editor: the model's reset then drops the editor, and the
    // view makes a cell of its own current as the keyboard comes back. The
    // target cell stays through both toggles, and typing goes on in it, not
    // in the first cell.
    void headerToggleFromTheAccessibilityBusKeepsTheTargetCell() {
        leftClick(3, 4);
        QTRY_VERIFY(editor()->hasFocus());
        QAccessibleInterface* button = QAccessible::queryAccessibleInterface(child<QPushButton>("Button3"));
        for (const int fixedRows : {0, 1}) {
            button->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_COMPARE(form().StringGrid1.FixedRows(), fixedRows);
            QCOMPARE(target(), QPoint(3, 4));
            QCOMPARE(viewCurrent(), QPoint(3, 4));
        }
        QTRY_VERIFY(editor()->hasFocus());
        QTest::keyClick(editor(), 'z');
        QCOMPARE(cell(3, 4), QStringLiteral("z"));
        QCOMPARE(cell(0, 1), QString());
    }

    void headerToggleRefusesWhileRowZeroIsCurrent() {
        pressButton3();
        leftClick(2, 0);
        QCOMPARE(target(), QPoint(2, 0));
        pressButton3();
        QCOMPARE(platform->messages, QStringList{U(texts::MoveBelowHeaderRow)});
        QCOMPARE(form().StringGrid1.FixedRows(), 0);
        QCOMPARE(button3Text(), U(texts::HeaderFixButton));
        QCOMPARE(target(), QPoint(2, 0));
        QCOMPARE(viewCurrent(), QPoint(2, 0));
    }

    // While fixed, row 0 is the header's text: no row of the model, and a
    // click on it moves nothing. Released, it is a row like the others.
    void fixedHeaderRowCannotBeSelectedOrEdited() {
        fill(3, 2, {{1, 0, "head"}, {1, 1, "data"}});
        leftClick(2, 1);
        QCOMPARE(grid()->model()->rowCount(), 29);
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("head"));
        QCOMPARE(grid()->model()->index(0, 1).data().toString(), QStringLiteral("data"));
        QHeaderView* header = grid()->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(1) + 5, header->height() / 2));
        QCOMPARE(target(), QPoint(2, 1));
        QCOMPARE(viewCurrent(), QPoint(2, 1));
        QCOMPARE(grid()->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(cell(1, 0), QStringLiteral("head"));

        pressButton3();
        leftClick(1, 0);
        QCOMPARE(target(), QPoint(1, 0));
        QLineEdit* line = editor();
        QCOMPARE(line->text(), QStringLiteral("head"));
        QTest::keyClick(line, Qt::Key_End);
        QTest::keyClick(line, 'X');
        QCOMPARE(cell(1, 0), QStringLiteral("headX"));
        QCOMPARE(form().DataRows, 2);
        leftClick(1, 1);
        pressButton3();
        QCOMPARE(grid()->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("headX"));
    }

    // A width dragged by the user is the form's width; a column insert fits
    // the widths to the texts again, and the grid shows what it fitted.
    void draggedWidthIsRefittedByAColumnInsert() {
        fill(2, 2, {{0, 0, "short"}, {1, 0, "a much longer heading"}});
        pressButton3();
        const QPoint current = target();
        const int border = grid()->columnViewportPosition(0) + grid()->columnWidth(0);
        QTest::mousePress(viewport(), Qt::LeftButton, {}, QPoint(border, 10));
        QTest::mouseMove(viewport(), QPoint(150, 10));
        QTest::mouseRelease(viewport(), Qt::LeftButton, {}, QPoint(150, 10));
        QCOMPARE(grid()->columnWidth(0), 150);
        QCOMPARE(form().StringGrid1.ColWidth(0), 150);
        QCOMPARE(target(), current);
        // The drag ends with the button: the pointer moved on afterwards
        // leaves the width alone.
        QTest::mouseMove(viewport(), QPoint(220, 10));
        QCOMPARE(grid()->columnWidth(0), 150);
        QCOMPARE(form().StringGrid1.ColWidth(0), 150);

        leftClick(1, 1);
        form().PopupMenu1.PopupComponent = GridComponent;
        window->action(QStringLiteral("retusonyu1"))->trigger();
        QCOMPARE(form().DataCols, 3);
        QCOMPARE(grid()->columnWidth(0), 72);
        QCOMPARE(grid()->columnWidth(1), 72);
        QCOMPARE(grid()->columnWidth(2), 6 * 21 + 12);
        QCOMPARE(grid()->model()->data(indexOf(2, 0)).toString(), QStringLiteral("a much longer heading"));
    }

    // Visited and left, or filled by a menu paste and left, a cell keeps
    // every byte: one at the editor's limit, which the editor holds whole,
    // and one past it, which opens no editor.
    void longCellsKeepTheirBytes_data() {
        QTest::addColumn<qsizetype>("length");
        QTest::newRow("at the editor's limit") << kLongestEditedCell;
        QTest::newRow("past a line edit's default limit") << qsizetype(40001);
    }
    void longCellsKeepTheirBytes() {
        QFETCH(qsizetype, length);
        const bool edited = length <= kLongestEditedCell;
        const QString visited = QString(length - 1, QLatin1Char('v')) + U("末");
        fill(3, 3, {});
        form().StringGrid1.SetCell(1, 1, ToAnsi(visited));
        window->syncFromForm();
        leftClick(1, 1);
        if (edited) QCOMPARE(editor()->text().size(), visited.size());
        leftClick(2, 2);
        QCOMPARE(cell(1, 1), visited);

        const QString pasted = QString(length, QLatin1Char('p'));
        QApplication::clipboard()->setText(pasted);
        leftClick(0, 2);
        form().PopupMenu1.PopupComponent = GridComponent;
        window->action(QStringLiteral("Paste1"))->trigger();
        if (edited) QCOMPARE(editor()->text().size(), pasted.size());
        leftClick(2, 1);
        QCOMPARE(cell(0, 2), pasted);
        QCOMPARE(cell(1, 1), visited);
    }

    // A line of megabytes in a cell is drawn as far as the widest column can
    // show it, and opens no in-place editor (a line edit would lay out all of
    // it on every redraw); the menu's commands still work on it, and no byte
    // of it is lost.
    void veryLongCellIsShownCutAndKeptWhole() {
        const AnsiString line(2 << 20, 'L');
        fill(3, 3, {{2, 2, "short"}});
        leftClick(2, 2);
        QApplication::clipboard()->setText(FromAnsi(line));
        form().PopupMenu1.PopupComponent = GridComponent;
        window->action(QStringLiteral("Paste1"))->trigger();
        QTRY_VERIFY(!grid()->isEditing());
        // No more characters than the column has pixels.
        QCOMPARE(grid()->model()->data(indexOf(2, 2), Qt::DisplayRole).toString().size(),
                 form().StringGrid1.ColWidth(2) + 1);
        QCOMPARE(grid()->model()->data(indexOf(2, 2), Qt::EditRole).toString().size(), qsizetype(line.size()));
        leftClick(1, 1);
        QTRY_VERIFY(grid()->isEditing());
        leftClick(2, 2);
        QVERIFY(!grid()->isEditing());
        QTest::keyClick(grid(), 'x');
        QVERIFY(form().StringGrid1.Cell(2, 2) == line);
        // Cut empties it, and the editor is back.
        window->action(QStringLiteral("Cut1"))->trigger();
        QCOMPARE(cell(2, 2), QString());
        QTRY_VERIFY(grid()->isEditing());
    }

    // The editor's limit counts characters, not bytes: a kanji takes two
    // bytes but costs the line edit no more than a letter.
    void editorLimitCountsCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("editable");
        const qsizetype n = kLongestEditedCell;
        const QString kanji = U("東");
        QTest::newRow("letters at the limit") << QString(n, QLatin1Char('a')) << true;
        QTest::newRow("letters over it") << QString(n + 1, QLatin1Char('a')) << false;
        QTest::newRow("kanji at the limit") << kanji.repeated(n) << true;
        QTest::newRow("kanji over it") << kanji.repeated(n + 1) << false;
        QTest::newRow("mixed at the limit") << kanji.repeated(n / 2) + QString(n / 2, QLatin1Char('a')) << true;
        QTest::newRow("mixed over it") << kanji.repeated(n / 2 + 1) + QString(n / 2, QLatin1Char('a')) << false;
    }
    void editorLimitCountsCharacters() {
        QFETCH(QString, text);
        QFETCH(bool, editable);
        form().StringGrid1.SetCell(2, 2, ToAnsi(text));
        fill(3, 3, {{1, 1, "x"}});
        leftClick(1, 1);
        QTRY_VERIFY(grid()->isEditing());
        leftClick(2, 2);
        if (editable) {
            QCOMPARE(editor()->text(), text);
        } else {
            QTest::qWait(50);
            QVERIFY(!grid()->isEditing());
        }
    }

    // A text of ASCII alone is narrowed without the converter: the bytes
    // must be the converter's, for every ASCII character, NUL included.
    void asciiTextsNarrowAsTheConverterHasThem() {
        QString every;
        for (char16_t c = 0; c < 0x80; ++c) every += QChar(c);
        for (const QString& text : {every, every + U("東"), QString()})
            QVERIFY(ToAnsi(text) == Utf8ToAnsi(text.toStdString()));
    }

    // A pasted text is converted a megabyte at a time: the pieces put
    // together must be the whole text converted at once, whatever lies at
    // the cuts (kanji, pairs of surrogates, a lone one, tag characters,
    // line ends), and a stop must give nothing.
    void pastedTextInPiecesIsTheWholeConverted() {
        struct Counting : Progress {
            long long steps = 0, stopAt = -1;
            bool Step(long long, long long) override { return steps++ != stopAt; }
        };
        const QStringList parts{U("東京"),
                                QStringLiteral("abc"),
                                U("\U0001F600"),
                                QString(QChar(0xD800)),
                                U("\U000E0041"),
                                QStringLiteral("\r\n"),
                                QStringLiteral("\n"),
                                QStringLiteral("\r"),
                                U("ｱ"),
                                QStringLiteral("\t"),
                                U("①")};
        std::srand(11);
        // The first cut, a megabyte in, falls between a pair's two halves.
        QString text = QString((1 << 20) - 1, QLatin1Char('a')) + U("\U0001F600");
        while (text.size() < (qsizetype(5) << 20)) {
            // Long runs without ASCII, so that cuts fall inside them too.
            const QString& part = parts[std::rand() % parts.size()];
            text += std::rand() % 4 ? part : part.repeated(1 + std::rand() % 300000);
        }
        Counting progress;
        const WorkResult<CellText> pieces = PastedText(text, progress);
        QVERIFY(pieces.IsDone());
        QVERIFY(progress.steps >= 5);
        QVERIFY(pieces.value() == PastedText(text));
        Counting stopping;
        stopping.stopAt = 2;
        QVERIFY(PastedText(text, stopping).IsStopped());
    }

    // A clipboard that offers the text's UTF-8 bytes is pasted from them, a
    // piece at a time, into the same cells as one that offers only the
    // text: kanji across a piece's end, a character the code page lacks,
    // and every kind of line end.
    void pasteFromUtf8BytesIsPasteFromTheText() {
        const QString text = U("東京\tabc\n") + QString((1 << 20) - 12, QLatin1Char('x')) + U("日本語\r\n") +
                             U("\U0001F600\tｱ\r①\tlast\n");
        const auto pasteAt = [&](QMimeData* mime) {
            fill(3, 3, {{1, 1, "old"}});
            QApplication::clipboard()->setMimeData(mime);
            leftClick(1, 1);
            form().PopupMenu1.PopupComponent = "TStringGrid";
            window->action(QStringLiteral("Paste1"))->trigger();
            std::vector<AnsiString> cells;
            for (int c = 0; c < form().StringGrid1.ColCount(); ++c)
                for (int r = 0; r < form().StringGrid1.RowCount(); ++r) cells.push_back(form().StringGrid1.Cell(c, r));
            return std::tuple{cells, form().DataCols, form().DataRows};
        };
        auto* bytesOnly = new QMimeData;
        bytesOnly->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
        auto* textOnly = new QMimeData;
        textOnly->setText(text);
        const auto fromBytes = pasteAt(bytesOnly);
        QVERIFY(std::get<0>(fromBytes)[2 * form().StringGrid1.RowCount() + 1] == "abc");
        QVERIFY(fromBytes == pasteAt(textOnly));
    }

    // A header field of a megabyte is given to the header only as far as a
    // column can show it, on its one line, and is saved whole.
    void longHeaderFieldIsShownCutOnOneLineAndSavedWhole() {
        const AnsiString heading = "top\r\nline" + AnsiString(1 << 20, 'H');
        form().StringGrid1.SetCell(0, 0, heading);
        fill(2, 2, {{1, 1, "x"}});
        QCOMPARE(form().StringGrid1.FixedRows(), 1);
        const QString shown = grid()->model()->headerData(0, Qt::Horizontal, Qt::DisplayRole).toString();
        QCOMPARE(shown.size(), form().StringGrid1.ColWidth(0) + 1);
        QVERIFY(shown.startsWith(QStringLiteral("top  lineHHH")));
        QVERIFY(!grid()->horizontalHeader()->grab().isNull());

        form().ExeDir = QFile::encodeName(dir.path()).toStdString() + "/";
        form().CheckBox3.Checked = true;  // no byte-order mark
        window->syncFromForm();
        window->run(&TForm1::newsave1Click);
        QCOMPARE(platform->messages.last(), U(texts::Saved));
        QFile saved(QString::fromStdString(form().FileName));
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll() == QByteArray::fromStdString(heading + ",\r\n,x\r\n"));
    }

    // A cell too long to edit has no editor to take the keys: a letter must
    // not move to another cell whose editor takes the next key, and the
    // clipboard keys do what the menu does, on the whole cell.
    void keysOnACellTooLongToEditChangeNoOtherCell() {
        const QString longText(70000, QLatin1Char('L'));
        fill(3, 4, {{0, 3, "eel"}, {1, 3, "echo"}, {2, 1, "keep"}});
        form().StringGrid1.SetCell(1, 1, ToAnsi(longText));
        window->syncFromForm();
        const auto cells = [this] {
            QStringList all;
            for (int c = 0; c < GridCols; ++c)
                for (int r = 0; r < GridRows; ++r) all << cell(c, r);
            return all;
        };
        const QStringList before = cells();
        leftClick(1, 1);
        QVERIFY(!grid()->isEditing());
        QTest::keyClicks(grid(), QStringLiteral("ez"));
        QCOMPARE(cells(), before);
        QCOMPARE(target(), QPoint(1, 1));

        QApplication::clipboard()->clear();
        QTest::keyClick(grid(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text().size(), longText.size());
        QCOMPARE(cell(1, 1), longText);
        QTest::keyClick(grid(), Qt::Key_X, Qt::ControlModifier);
        QCOMPARE(cell(1, 1), QString());
        QTRY_VERIFY(grid()->isEditing());
        // Back again through the paste, as the menu pastes.
        QTest::keyClick(editor(), Qt::Key_Escape);
        form().StringGrid1.SetCell(1, 1, ToAnsi(longText));
        window->syncFromForm();
        leftClick(2, 1);
        leftClick(1, 1);
        QVERIFY(!grid()->isEditing());
        QApplication::clipboard()->setText(QStringLiteral("short"));
        QTest::keyClick(grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(1, 1), QStringLiteral("short"));
        QCOMPARE(cell(2, 1), QStringLiteral("keep"));
    }

    // A block pasted into the open editor (Ctrl+V, or dropped on it) lands
    // as the menu's paste puts it at that cell; a text without tabs or line
    // ends goes in at the cursor. No tab, CR or LF is left in any cell.
    void pasteIntoTheEditor_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected");  // "col,row=text" of the cells the paste touches
        QTest::newRow("block from a spreadsheet") << QStringLiteral("key") << "a\tb\nc\td\n"
                                                  << QStringList{"1,2=a", "2,2=b", "1,3=c", "2,3=d"};
        QTest::newRow("one line with its end") << QStringLiteral("key") << "xyz\n"
                                               << QStringList{"1,2=xyz", "2,2=k", "1,3=m"};
        QTest::newRow("CR LF and lone CR")
            << QStringLiteral("key") << "p\r\nq\rr" << QStringList{"1,2=p", "1,3=q", "1,4=r"};
        QTest::newRow("tabs only") << QStringLiteral("key") << "s\tt\tu"
                                   << QStringList{"1,2=s", "2,2=t", "3,2=u", "1,3=m"};
        QTest::newRow("dropped block") << QStringLiteral("drop") << "d1\td2\ne1"
                                       << QStringList{"1,2=d1", "2,2=d2", "1,3=e1"};
        QTest::newRow("plain text at the cursor") << QStringLiteral("key") << "zz" << QStringList{"1,2=jzzo", "2,2=k"};
        // Another program's clipboard that offers the text as UTF-8 bytes
        // alone: a block is taken from them, a plain text as before.
        QTest::newRow("block offered as UTF-8 bytes")
            << QStringLiteral("utf8 key") << QString::fromUtf8("東\tb\nc\td\n")
            << QStringList{QString::fromUtf8("1,2=東"), "2,2=b", "1,3=c", "2,3=d"};
        QTest::newRow("plain text offered as UTF-8 bytes") << QStringLiteral("utf8 key") << QString::fromUtf8("京")
                                                           << QStringList{QString::fromUtf8("1,2=j京o"), "2,2=k"};
        // Too long for the editor: it goes into the cell whole, and the
        // editor closes, as the cell then opens none.
        const QString longText(kLongestEditedCell, QLatin1Char('w'));
        QTest::newRow("text too long to edit")
            << QStringLiteral("key") << longText << QStringList{"1,2=j" + longText + "o", "2,2=k"};
        // Dropped at the editor's middle, which lies past its short text.
        QTest::newRow("dropped text too long to edit")
            << QStringLiteral("drop") << longText << QStringList{"1,2=jo" + longText, "2,2=k"};
    }
    void pasteIntoTheEditor() {
        QFETCH(QString, how);
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        auto start = [&] {
            fill(3, 4, {{1, 2, "jo"}, {2, 2, "k"}, {1, 3, "m"}});
            leftClick(1, 2);
        };
        auto snapshot = [&] {
            QStringList cells;
            for (int r = 0; r < GridRows; ++r)
                for (int c = 0; c < GridCols; ++c) cells << cell(c, r);
            return std::make_tuple(cells, form().DataCols, form().DataRows);
        };

        start();
        QLineEdit* line = editor();
        QTest::keyClick(line, Qt::Key_Home);
        QTest::keyClick(line, Qt::Key_Right);
        if (how == QLatin1String("drop")) {
            QMimeData mime;
            mime.setText(text);
            const QPointF at = QPointF(line->rect().center());
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(line, &enter);
            QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(line, &drop);
        } else if (how == QLatin1String("utf8 key")) {
            auto* mime = new QMimeData;
            mime->setData(QStringLiteral("text/plain;charset=utf-8"), text.toUtf8());
            QApplication::clipboard()->setMimeData(mime);
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        } else {
            QApplication::clipboard()->setText(text);
            QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        }
        for (const QString& e : expected) {
            const int eq = e.indexOf(QLatin1Char('='));
            const QStringList at = e.left(eq).split(QLatin1Char(','));
            QCOMPARE(cell(at[0].toInt(), at[1].toInt()), e.mid(eq + 1));
        }
        const auto byEditor = snapshot();
        for (const QString& c : std::get<0>(byEditor))
            for (QChar ch : {QLatin1Char('\t'), QLatin1Char('\r'), QLatin1Char('\n')}) QVERIFY(!c.contains(ch));
        if (cell(1, 2).size() > kLongestEditedCell)
            QTRY_VERIFY(!grid()->isEditing());
        else
            QCOMPARE(editor()->text(), cell(1, 2));
        // Leaving the cell keeps what the paste put there.
        leftClick(5, 10);
        QVERIFY(std::get<0>(snapshot()) == std::get<0>(byEditor));

        if (!IsBlockText(text)) return;
        // The menu's paste at the same cell gives the same cells and extent.
        start();
        QApplication::clipboard()->setText(text);
        form().PopupMenu1.PopupComponent = GridComponent;
        window->action(QStringLiteral("Paste1"))->trigger();
        QVERIFY(snapshot() == byEditor);
    }

    // Clear with the editor open empties what it shows as well.
    void clearEmptiesTheOpenEditorToo() {
        fill(2, 2, {{0, 0, "a"}, {1, 1, "b"}});
        pressButton3();
        leftClick(1, 1);
        QCOMPARE(editor()->text(), QStringLiteral("b"));
        QTest::mouseClick(window->findChild<QPushButton*>(QStringLiteral("Button4")), Qt::LeftButton);
        QCOMPARE(window->windowTitle(), QStringLiteral("kelvoran-clear"));
        QCOMPARE(target(), QPoint(0, 0));
        QCOMPARE(viewCurrent(), QPoint(0, 0));
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(editor()->text(), QString());
        leftClick(1, 1);
        leftClick(3, 3);
        QCOMPARE(cell(0, 0), QString());
        QCOMPARE(cell(1, 1), QString());
        QCOMPARE(form().DataCols, 0);
        QCOMPARE(form().DataRows, 0);
    }
};

KELVORAN_WINDOW_TEST_MAIN(GridEditingTest)

#include "GridEditingTest.moc"
