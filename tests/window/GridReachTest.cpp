// Where the grid takes the pointer and the menu key: while the header row
// shows, columns are sized on the header, not by a drag across the cells;
// a row is sized by a drag of its lower border; the menu key opens the menu
// over the current cell even when the user has scrolled it out of sight.

#include <QApplication>
#include <QHeaderView>
#include <QTest>
#include <QTimer>

#include "WindowTestSupport.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"

class GridReachTest : public QObject, public WindowFixture<> {
    Q_OBJECT

    GridView* grid() { return window->grid(); }

private slots:
    void init() { QVERIFY(openActiveWindow()); }
    void cleanup() { closeWindow(); }

    void columnsAreSizedOnTheHeaderWhileItShows() {
        QVERIFY(grid()->horizontalHeader()->isVisible());
        const int before = grid()->columnWidth(1);
        const int border = grid()->columnViewportPosition(1) + before;
        const int y = grid()->rowViewportPosition(2) + 10;
        QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, QPoint(border, y));
        QTest::mouseMove(grid()->viewport(), QPoint(border + 60, y));
        QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, QPoint(border + 60, y));
        QCOMPARE(grid()->columnWidth(1), before);
        QCOMPARE(form().StringGrid1.ColWidth(1), before);

        QHeaderView* header = grid()->horizontalHeader();
        const int onHeader = header->sectionViewportPosition(1) + before - 1;
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, QPoint(onHeader, 5));
        QTest::mouseMove(header->viewport(), QPoint(onHeader + 60, 5));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, QPoint(onHeader + 60, 5));
        QCOMPARE(grid()->columnWidth(1), before + 60);
        QCOMPARE(form().StringGrid1.ColWidth(1), before + 60);
    }

    // A row's lower border dragged down makes that row taller by as much,
    // whether the border is taken just above it or just below it; the rows
    // around it keep their height.
    void rowsAreSizedByTheirLowerBorder() {
        for (const int grip : {-2, 2}) {
            const int row = 3;
            const int before = grid()->rowHeight(row);
            const int border = grid()->rowViewportPosition(row) + before;
            const int x = grid()->columnViewportPosition(1) + 10;
            // Over the border, before any button, the pointer says which way it sizes.
            QTest::mouseMove(grid()->viewport(), QPoint(x, border + grip));
            QCOMPARE(grid()->viewport()->cursor().shape(), Qt::SplitVCursor);
            QTest::mousePress(grid()->viewport(), Qt::LeftButton, {}, QPoint(x, border + grip));
            QTest::mouseMove(grid()->viewport(), QPoint(x, border + grip + 15));
            QTest::mouseRelease(grid()->viewport(), Qt::LeftButton, {}, QPoint(x, border + grip + 15));
            QCOMPARE(grid()->rowHeight(row), before + 15 + grip);
            QCOMPARE(grid()->rowHeight(row - 1), before);
            QCOMPARE(grid()->rowHeight(row + 1), before);
            grid()->setRowHeight(row, before);
        }
    }

    // With the header released the grid sizes its columns itself: over a
    // column's border the pointer says so, and off it, it is a pointer again.
    void pointerOverAColumnBorderShowsItsSizing() {
        form().StringGrid1.SetFixedRows(0);
        window->syncFromForm();
        const int y = grid()->rowViewportPosition(3) + grid()->rowHeight(3) / 2;
        const int right = grid()->columnViewportPosition(1) + grid()->columnWidth(1);
        QTest::mouseMove(grid()->viewport(), QPoint(right - 1, y));
        QCOMPARE(grid()->viewport()->cursor().shape(), Qt::SplitHCursor);
        QTest::mouseMove(grid()->viewport(), QPoint(right - 20, y));
        QCOMPARE(grid()->viewport()->cursor().shape(), Qt::ArrowCursor);
        form().StringGrid1.SetFixedRows(1);
        window->syncFromForm();
    }

    // The current cell far down and the grid scrolled back to the top: the
    // menu key brings the cell into sight and opens the menu over it.
    void menuKeyOpensOverACurrentCellOutOfSight() {
        form().StringGrid1.SetCol(3);
        form().StringGrid1.SetRow(GridRows - 1);
        window->syncFromForm();
        grid()->setFocus();
        grid()->scrollToTop();
        QVERIFY(!grid()->viewport()->rect().intersects(grid()->visualRect(grid()->currentIndex())));
        QPoint requested(-1, -1);
        connect(grid(), &GridView::contextMenuWanted, this, [&](const QPoint& at) { requested = at; });
        QTimer closer;
        connect(&closer, &QTimer::timeout, this, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        closer.start(10);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_F10, Qt::ShiftModifier);
        const QPoint inViewport = grid()->viewport()->mapFromGlobal(requested);
        QVERIFY2(grid()->viewport()->rect().contains(inViewport),
                 qPrintable(QStringLiteral("%1,%2").arg(inViewport.x()).arg(inViewport.y())));
        QVERIFY(grid()->visualRect(grid()->currentIndex()).contains(inViewport));
        QCOMPARE(form().StringGrid1.Row(), GridRows - 1);
    }
};

KELVORAN_WINDOW_TEST_MAIN(GridReachTest)

#include "GridReachTest.moc"
