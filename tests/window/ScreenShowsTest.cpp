// What the screen shows after the program changes the grid: every change
// is repainted (the screen equals what the widgets would draw now), the
// header carries the loaded file's captions, the keyboard is in the grid
// after a load, a long text is cut at the cell border rather than shortened
// with an ellipsis.

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QScreen>
#include <QStyle>
#include <QTest>

#include "WindowTestSupport.h"
#include "qt/DropStrip.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"
#include "qt/TextCodec.h"

namespace {

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

class ScreenShowsTest : public QObject, public WindowFixture<> {
    Q_OBJECT

    MessageBoxCatcher* boxes = nullptr;

    GridView* grid() { return window->grid(); }

    // The grid as it is on the screen now, and as it would be drawn now,
    // with the current cell (its editor's blinking cursor) painted out of
    // both. Empty when they are the same.
    QString staleOnScreen() {
        QTest::qWait(50);  // the repaint the change asked for
        const QPoint at = grid()->mapTo(window, QPoint(0, 0));
        QImage shown =
            window->screen()->grabWindow(window->winId(), at.x(), at.y(), grid()->width(), grid()->height()).toImage();
        QImage drawn = grid()->grab().toImage();
        if (shown.size() != drawn.size()) return QStringLiteral("sizes differ");
        shown = shown.convertToFormat(QImage::Format_RGB32);
        drawn = drawn.convertToFormat(QImage::Format_RGB32);
        const QRect current = grid()->visualRect(grid()->currentIndex()).translated(grid()->viewport()->pos());
        QStringList differing;
        for (int y = 0; y < shown.height(); ++y)
            for (int x = 0; x < shown.width(); ++x)
                if (!current.contains(x, y) && shown.pixel(x, y) != drawn.pixel(x, y)) {
                    // Named by the cell (or header) it lies in.
                    const QPoint inView = QPoint(x, y) - grid()->viewport()->pos();
                    const QString where = inView.y() < 0 ? QStringLiteral("header %1").arg(grid()->columnAt(inView.x()))
                                                         : QStringLiteral("cell %1,%2")
                                                               .arg(grid()->columnAt(inView.x()))
                                                               .arg(grid()->rowAt(inView.y()));
                    if (!differing.contains(where)) differing << where;
                }
        return differing.join(QStringLiteral(" | "));
    }

    // Every cell and header caption named after its place.
    void fillAll(const char* tag) {
        for (int c = 0; c < GridCols; ++c)
            for (int r = 0; r < GridRows; ++r)
                form().StringGrid1.SetCell(c, r, AnsiString(tag) + std::to_string(c) + "." + std::to_string(r));
        form().DataCols = GridCols;
        form().DataRows = GridRows;
    }

    bool gridHasKeyboard() {
        QWidget* focus = QApplication::focusWidget();
        return focus && (focus == grid() || grid()->isAncestorOf(focus));
    }

private slots:
    void init() {
        QVERIFY(dir.isValid());
        boxes = new MessageBoxCatcher;
        QVERIFY(openActiveWindow());
    }
    void cleanup() {
        closeWindow();
        delete boxes;
    }

    // The last row and column in sight, each command's change reaches the
    // screen there too: the program's own fill, clear, a loaded file with
    // its header captions, the header released and fixed again.
    void everyChangeReachesTheScreen() {
        const QModelIndex last = indexOf(GridCols - 1, GridRows - 1);
        // The comparison sees a change the views were not told of.
        form().StringGrid1.SetCell(1, 2, "unseen");
        QVERIFY(!staleOnScreen().isEmpty());
        window->syncFromForm();
        QCOMPARE(staleOnScreen(), QString());

        fillAll("a");
        window->syncFromForm();
        grid()->scrollTo(last);
        QCOMPARE(staleOnScreen(), QString());

        window->run(&TForm1::Button3Click);  // the header released
        QCOMPARE(form().StringGrid1.FixedRows(), 0);
        grid()->scrollTo(indexOf(GridCols - 1, GridRows - 1));
        QCOMPARE(staleOnScreen(), QString());

        fillAll("b");
        window->run(&TForm1::Button4Click);  // clear
        QCOMPARE(form().StringGrid1.Cell(GridCols - 1, GridRows - 1), AnsiString());
        QCOMPARE(staleOnScreen(), QString());

        fillAll("c");
        grid()->setCurrentIndex(indexOf(1, 2));  // the header cannot be fixed over the current cell
        window->run(&TForm1::Button3Click);      // fixed again
        QCOMPARE(form().StringGrid1.FixedRows(), 1);
        grid()->scrollTo(indexOf(GridCols - 1, GridRows - 1));
        QCOMPARE(staleOnScreen(), QString());

        // A file one short of the limits both ways (a file at them is
        // reported), loaded with the header fixed: it empties the last row
        // and column.
        QByteArray csv;
        for (int r = 0; r < GridRows - 1; ++r) {
            QStringList fields;
            for (int c = 0; c < GridCols - 1; ++c) fields << QStringLiteral("f%1.%2").arg(c).arg(r);
            csv += fields.join(QLatin1Char(',')).toUtf8() + "\r\n";
        }
        WriteFile(path("all.csv"), kBom + csv);
        window->findChild<DropStrip*>(QStringLiteral("ListBox1"))->onFilesDropped({path("all.csv").toStdString()});
        QCOMPARE(boxes->texts, QStringList());
        QCOMPARE(form().StringGrid1.Cell(GridCols - 2, 0), AnsiString("f18.0"));
        QCOMPARE(form().StringGrid1.Cell(GridCols - 1, 0), AnsiString());
        grid()->scrollTo(indexOf(GridCols - 1, GridRows - 1));
        QCOMPARE(staleOnScreen(), QString());
    }

    // A load gives the keyboard to the grid from wherever it was, also when
    // the current cell is too long to have an editor that would take it.
    void loadGivesTheKeyboardToTheGrid() {
        WriteFile(path("one.csv"), kBom + "x,y\r\n" + QByteArray(int(kLongestEditedCell) + 1, 'L') + ",2\r\n");
        auto* button = window->findChild<QWidget*>(QStringLiteral("Button5"));
        button->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(button->hasFocus());
        window->findChild<DropStrip*>(QStringLiteral("ListBox1"))->onFilesDropped({path("one.csv").toStdString()});
        QCOMPARE(form().StringGrid1.Cell(1, 1), AnsiString("2"));
        QCOMPARE(grid()->currentIndex(), indexOf(0, 1));
        QTRY_VERIFY(gridHasKeyboard());
    }

    // The fixed header row shows row 0's texts and nothing else: the caption
    // above the cell the user made current is drawn as every other caption,
    // not marked out as the current column.
    void currentColumnsCaptionIsDrawnLikeTheOthers() {
        QCOMPARE(form().StringGrid1.FixedRows(), 1);
        for (int c = 1; c <= 3; ++c) form().StringGrid1.SetCell(c, 0, "caption");
        window->syncFromForm();
        leftClick(2, 3);
        QTRY_COMPARE(grid()->currentIndex(), indexOf(2, 3));
        QCOMPARE(form().CurCol, 2);
        QVERIFY(grid()->selectionModel()->isSelected(indexOf(2, 3)));

        QHeaderView* header = grid()->horizontalHeader();
        QVERIFY(header->isVisible());
        const QImage drawn = header->grab().toImage();
        const auto section = [&](int col) {
            return drawn.copy(header->sectionViewportPosition(col), 0, header->sectionSize(col), header->height());
        };
        QCOMPARE(section(2), section(1));
        QCOMPARE(section(2), section(3));
        // The caption is drawn at all: an empty one looks otherwise.
        QVERIFY(section(2) != section(4));
    }

    // A text wider than its column shows its first characters up to the
    // border, as the same text does in a column wide enough: no ellipsis
    // takes their place.
    void longTextIsCutAtTheBorder() {
        const QString text = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        form().StringGrid1.SetCell(1, 3, ToAnsi(text));
        form().StringGrid1.SetCell(2, 3, ToAnsi(text));
        form().DataCols = 3;
        form().DataRows = 4;
        window->syncFromForm();
        grid()->setColumnWidth(1, 64);
        grid()->setColumnWidth(2, 300);
        const QImage drawn = grid()->viewport()->grab().toImage();
        const QRect narrow = grid()->visualRect(indexOf(1, 3));
        const QRect wide = grid()->visualRect(indexOf(2, 3));
        // The text's room in the narrow cell, less the style's margin.
        const int margin = grid()->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid()) + 1;
        const QRect room(0, 1, narrow.width() - margin - 1, narrow.height() - 2);
        const QImage cut = drawn.copy(room.translated(narrow.topLeft()));
        QCOMPARE(cut, drawn.copy(room.translated(wide.topLeft())));
        // And the text is there at all.
        QVERIFY(cut != drawn.copy(room.translated(grid()->visualRect(indexOf(3, 3)).topLeft())));
    }

    // A cell far longer than its column is given to the view as far as the
    // column can show it on the screen: one character more than the grid
    // shows pixels, whatever the characters' width, in a column as wide as a
    // column can be.
    void longCellIsShownAsFarAsTheWidestColumn_data() {
        QTest::addColumn<QString>("character");
        QTest::newRow("letters") << QStringLiteral("L");
        QTest::newRow("kanji") << U("東");
        QTest::newRow("half-width kana") << U("ｱ");
    }
    void longCellIsShownAsFarAsTheWidestColumn() {
        QFETCH(QString, character);
        form().StringGrid1.SetCell(1, 1, ToAnsi(character.repeated(3 * kWidestShownColumn)));
        form().StringGrid1.SetColWidth(1, kWidestShownColumn);
        form().DataCols = 2;
        form().DataRows = 2;
        window->syncFromForm();
        const QString shown = grid()->model()->data(indexOf(1, 1), Qt::DisplayRole).toString();
        const QString expected = character.repeated(qMin(grid()->viewport()->width(), kWidestShownColumn) + 1);
        QCOMPARE(shown, expected);
        QVERIFY(grid()->viewport()->width() < kWidestShownColumn);

        // A column the form holds wider still (a long heading fitted, a drag
        // far to the right) is given to the view only as wide as the window
        // system can draw, and the form keeps its own width.
        form().StringGrid1.SetColWidth(1, 5 * kWidestShownColumn);
        window->syncFromForm();
        QCOMPARE(grid()->columnWidth(1), kWidestShownColumn);
        QCOMPARE(form().StringGrid1.ColWidth(1), 5 * kWidestShownColumn);
        QCOMPARE(grid()->model()->data(indexOf(1, 1), Qt::DisplayRole).toString(), expected);
    }
};

KELVORAN_WINDOW_TEST_MAIN(ScreenShowsTest)

#include "ScreenShowsTest.moc"
