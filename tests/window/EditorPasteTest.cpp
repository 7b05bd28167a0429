// Pastes and drops into the open editor beyond what typing reaches: a text
// that would make the cell too long replaces the selection as a short one
// does, a text of lone CRs (an old Mac file's lines) is a block, and a block
// dragged in from another program is copied, never moved.

#include <QAccessible>
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QTest>

#include "WindowTestSupport.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"
#include "qt/TextCodec.h"

class EditorPasteTest : public QObject, public WindowFixture<> {
    Q_OBJECT

    MessageBoxCatcher* boxes = nullptr;
    // How a pasted text is offered.
    enum Offered { AsText, AsUtf8, ByAnotherProgram };

    GridView* grid() { return window->grid(); }
    QLineEdit* editor() { return openEditor(); }
    void start(const QString& text) {
        form().StringGrid1.SetCell(1, 2, ToAnsi(text));
        form().DataCols = 2;
        form().DataRows = 3;
        window->syncFromForm();
        leftClick(1, 2);
    }

private slots:
    void init() {
        boxes = new MessageBoxCatcher;
        QVERIFY(openActiveWindow(false));
    }
    void cleanup() {
        closeWindow();
        delete boxes;
    }

    // Ctrl+V over a selection: the selection is replaced whether the result
    // fits the editor or is too long for it, however the text is offered.
    void pasteReplacesTheSelectionAtAnyLength_data() {
        QTest::addColumn<int>("length");  // of the cell's text
        QTest::addColumn<int>("from");    // the selection
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("pasted");   // characters
        QTest::addColumn<int>("offered");  // UTF-8 bytes are how this program copies
        const int n = int(kLongestEditedCell);
        QTest::newRow("the whole long cell, by a short text") << n - 96 << 0 << n - 96 << 200 << int(AsText);
        QTest::newRow("part of it, the result too long") << n - 96 << 10 << 5 << 200 << int(AsText);
        QTest::newRow("part of it, the result exactly at the limit") << n - 96 << 10 << 104 << 200 << int(AsText);
        for (const auto& [name, offered] : {std::pair{"in UTF-8", AsUtf8}, {"by another program", ByAnotherProgram}}) {
            const QByteArray way(name);
            QTest::newRow("short, by a short text " + way) << 50 << 10 << 5 << 200 << int(offered);
            // Three bytes a character: more bytes than the editor takes
            // characters, and still a text the editor holds.
            QTest::newRow("short, the result exactly at the limit " + way) << 50 << 10 << 5 << n - 45 << int(offered);
            QTest::newRow("short, by a text far too long " + way) << 50 << 10 << 5 << 4 * n + 1 << int(offered);
            QTest::newRow("at the cursor, a text far too long " + way) << 50 << 20 << 0 << 4 * n + 1 << int(offered);
        }
    }
    void pasteReplacesTheSelectionAtAnyLength() {
        QFETCH(int, length);
        QFETCH(int, from);
        QFETCH(int, selected);
        QFETCH(int, pasted);
        QFETCH(int, offered);
        const QString insert(pasted, QChar(u'東'));
        if (offered == ByAnotherProgram) {
            grid()->readForeignText = [utf8 = insert.toUtf8().toStdString()](X11Selection) {
                return ForeignPaste::Done(utf8);
            };
        } else if (offered == AsUtf8) {
            auto* mime = new QMimeData;
            mime->setData(QStringLiteral("text/plain;charset=utf-8"), insert.toUtf8());
            QApplication::clipboard()->setMimeData(mime);
        } else {
            QApplication::clipboard()->setText(insert);
        }
        QString text;
        for (int i = 0; i < length; ++i) text += QChar(u'a' + i % 26);
        start(text);
        QLineEdit* line = editor();
        QVERIFY(line);
        line->setSelection(from, selected);
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        const QString expected = QString(text).replace(from, selected, insert);
        QCOMPARE(cell(1, 2).size(), expected.size());
        QCOMPARE(cell(1, 2), expected);
        if (expected.size() <= kLongestEditedCell) {
            QCOMPARE(editor(), line);
            QCOMPARE(line->text(), expected);
        } else {
            QTRY_VERIFY(!grid()->isEditing());
        }
    }

    // Lines ended by lone CRs are lines too: Ctrl+V puts one in each row.
    void loneCrLinesArePastedAsABlock() {
        start(QString());
        QLineEdit* line = editor();
        QVERIFY(line);
        QApplication::clipboard()->setText(QStringLiteral("p\rq\rr"));
        QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(cell(1, 2), QStringLiteral("p"));
        QCOMPARE(cell(1, 3), QStringLiteral("q"));
        QCOMPARE(cell(1, 4), QStringLiteral("r"));
    }

    // Another program offers its text to be moved (its default for a drag):
    // a block or a text too long to edit is taken as a copy, so the other
    // program keeps it.
    void dropFromAnotherProgramIsCopied_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("block") << QStringLiteral("d1\td2\ne1");
        QTest::newRow("too long to edit") << QString(kLongestEditedCell + 1, QLatin1Char('w'));
    }
    void dropFromAnotherProgramIsCopied() {
        QFETCH(QString, text);
        start(QStringLiteral("jo"));
        QLineEdit* line = editor();
        QVERIFY(line);
        QMimeData mime;
        mime.setText(text);
        const QPoint at = line->rect().center();
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction;
        QDragEnterEvent enter(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDragMoveEvent move(at, offered, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &move);
        QDropEvent drop(QPointF(at), offered, &mime, Qt::LeftButton, Qt::NoModifier);
        // What the other program proposes.
        drop.setDropAction(Qt::MoveAction);
        QApplication::sendEvent(line, &drop);
        QVERIFY(drop.isAccepted());
        QCOMPARE(drop.dropAction(), Qt::CopyAction);
        QVERIFY(cell(1, 2) != QStringLiteral("jo"));
    }

    // A text dropped on the open editor goes in where it is dropped, not at
    // the text cursor, whether the cell stays short enough to edit (the
    // editor stays open up to the limit itself) or becomes too long for it.
    void dropGoesInAtTheDropPoint_data() {
        QTest::addColumn<int>("dropped");  // characters
        const int n = int(kLongestEditedCell);
        QTest::newRow("short") << 5;
        QTest::newRow("the cell exactly at the editor's limit") << n - 10;
        QTest::newRow("one character over it") << n - 9;
        QTest::newRow("far over it") << 2 * n;
    }
    void dropGoesInAtTheDropPoint() {
        QFETCH(int, dropped);
        const QString text = QStringLiteral("abcdefghij");
        start(text);
        QLineEdit* line = editor();
        QVERIFY(line);
        line->end(false);
        // The point of the gap after "abc".
        QPoint at;
        for (int x = 0; x < line->width() && at.isNull(); ++x)
            if (line->cursorPositionAt(QPoint(x, line->height() / 2)) == 3) at = QPoint(x, line->height() / 2);
        QVERIFY(!at.isNull());
        QMimeData mime;
        const QString insert(dropped, QLatin1Char('w'));
        mime.setText(insert);
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &move);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(line, &drop);
        const QString expected = text.left(3) + insert + text.mid(3);
        QTRY_COMPARE(cell(1, 2).size(), expected.size());
        QCOMPARE(cell(1, 2), expected);
        if (expected.size() <= kLongestEditedCell) {
            // The same editor, its text cursor after the text dropped.
            QCOMPARE(editor(), line);
            QCOMPARE(line->text(), expected);
            QCOMPARE(line->cursorPosition(), 3 + dropped);
        } else {
            QTRY_VERIFY(!grid()->isEditing());
        }
    }

    // A screen reader sets the editor's whole text in one go: a text longer
    // than a line edit holds by default reaches the cell whole.
    void screenReadersLongTextReachesTheCellWhole() {
        start(QStringLiteral("short"));
        QLineEdit* line = editor();
        QVERIFY(line);
        const QString text(40000, QLatin1Char('s'));
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(line);
        QVERIFY(iface);
        iface->setText(QAccessible::Value, text);
        QCOMPARE(cell(1, 2).size(), text.size());
    }
};

KELVORAN_WINDOW_TEST_MAIN(EditorPasteTest)

#include "EditorPasteTest.moc"
