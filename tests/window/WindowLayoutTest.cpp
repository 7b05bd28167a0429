// The window as the user first sees it: places, captions, menus, fonts.

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTest>
#include <QToolButton>

#include "WindowTestSupport.h"
#include "base/UserTexts.h"
#include "qt/Application.h"
#include "qt/Fonts.h"
#include "qt/GridView.h"
#include "qt/MainWindow.h"
#include "qt/Panel.h"
#include "qt/QtPlatform.h"
#include "qt/StoredPlaces.h"

// The family a stored font is asked for by: its stored name where a font of
// that name is installed, its IPA substitute's name otherwise. It draws in
// the substitute either way.
QString RequestedFamily(const char* stored, const char* substitute) {
    // The stored names hold full-width Japanese characters, so they are read as UTF-8; the
    // substitutes are plain ASCII, for which Latin-1 is enough.
    const QString name = QString::fromUtf8(stored);
    // The result is meant for comparison with QFont::family(), which gives back the name asked
    // for. The family really drawn in comes from QFontInfo, and there the tests name the IPA font
    // directly.
    return QFontDatabase::hasFamily(name) ? name : QString::fromLatin1(substitute);
}

class WindowLayoutTest : public QObject, public WindowFixture<> {
    Q_OBJECT

private slots:
    void initTestCase() {
        openWindow(QStringLiteral("/tmp/kelvoran"));
        // Frame geometry and visibility are settled only once the window is on the screen. If this
        // wait fails, Qt Test runs none of the tests below.
        QVERIFY(QTest::qWaitForWindowExposed(window));
    }
    void cleanupTestCase() { closeWindow(); }

    void windowPlaceSizeAndCaption() {
        // frameGeometry counts the title bar and borders, so 804 by 492 is the outer size. The
        // tests of the panel and the grid measure the central widget instead.
        QCOMPARE(window->frameGeometry().topLeft(), QPoint(192, 107));
        QCOMPARE(window->frameGeometry().size(), QSize(804, 492));
        QCOMPARE(window->windowTitle(), QStringLiteral("kelvoran"));
        // The window must be resizable: it has no fixed-size hint, and its width of 804 lies
        // strictly between the minimum and the maximum.
        QVERIFY(!(window->windowFlags() & Qt::MSWindowsFixedSizeDialogHint));
        QVERIFY(window->minimumSize().width() < 804 && window->maximumSize().width() > 804);
    }

    // Qt Test calls this first and then runs controlPlacesAndVisibility once for each row. The
    // values streamed into a row must follow the order and types of the columns, and QFETCH finds
    // them by the column's name.
    void controlPlacesAndVisibility_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("rect");
        QTest::addColumn<bool>("shown");
        QTest::addColumn<QString>("text");
        // The expected place and visibility are looked up with StoredPlaceOf under the control's
        // name; only the caption is given here. A failure is reported under the control's name, as
        // that is also the row's tag.
        auto row = [](const char* name, const char* text) {
            const StoredPlace& p = StoredPlaceOf(name);
            QTest::newRow(name) << QString::fromLatin1(name) << QRect(p.left, p.top, p.width, p.height) << p.shown
                                << QString::fromUtf8(text);
        };
        row("CheckBox1", texts::SchemaBox);
        row("Button1", "Col_Row0123");
        row("Button2", "Cells[1][0]");
        row("CheckBox2", texts::Utf8Box);
        row("Button3", texts::HeaderReleaseButton);
        row("Button4", "clear 20x30");
        // The empty text of a control that is no button is a filler: the test compares captions
        // only where the widget is a QAbstractButton.
        row("ListBox1", "");
        row("CheckBox3", texts::NoMarkBox);
        row("Edit1", "");
        row("Button5", texts::SaveOverButton);
        row("Button6", texts::SaveNewButton);
        row("Memo1", "");
        row("Memo2", "");
        row("Memo3", "");
    }
    void controlPlacesAndVisibility() {
        QFETCH(QString, name);
        QFETCH(QRect, rect);
        QFETCH(bool, shown);
        QFETCH(QString, text);
        QWidget* w = window->findChild<QWidget*>(name);
        QVERIFY(w);
        // geometry() is relative to the widget's own parent, so the stored place is too, whichever
        // container the control sits in.
        QCOMPARE(w->geometry(), rect);
        // isVisibleTo asks whether the control would show when the window does, so the answer does
        // not depend on the window being covered or minimised.
        QCOMPARE(w->isVisibleTo(window), shown);
        if (auto* b = qobject_cast<QAbstractButton*>(w)) QCOMPARE(b->text(), text);
    }

    // Each shown caption fits its stored size, in the stored font narrowed
    // where it must be.
    void captionsAreReadableInFull() {
        for (const char* name : {"Button3", "Button4", "Button5", "Button6", "CheckBox2", "CheckBox3"}) {
            auto* b = child<QAbstractButton>(name);
            QStyleOptionButton option;
            option.initFrom(b);
            const bool box = qobject_cast<QCheckBox*>(b) != nullptr;
            // The room for the text is asked of the style: for a check box the part beside its
            // indicator, for a push button the part inside its frame. The whole widget's width
            // would let through a caption that runs into either.
            const QRect room = b->style()->subElementRect(
                box ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents, &option, b);
            // Measured in the widget's own font, so any narrowing set on it counts. The two checks
            // after this make sure that the fit was not won by another family or a smaller size.
            QVERIFY2(QFontMetrics(b->font()).horizontalAdvance(b->text()) <= room.width(), name);
            QCOMPARE(b->font().family(), RequestedFamily("ＭＳ Ｐゴシック", "IPAPGothic"));
            QCOMPARE(b->font().pixelSize(), 12);
        }
    }

    void panelOnTopAndGridFillsTheRest() {
        QWidget* panel = child("Panel1");
        QWidget* grid = child("StringGrid1");
        QWidget* client = window->centralWidget();
        QCOMPARE(panel->geometry(), QRect(0, 0, client->width(), 57));
        // The grid starts where the panel ends and takes what is left: in a client area 400 high
        // it would be 343 high.
        QCOMPARE(grid->geometry(), QRect(0, 57, client->width(), client->height() - 57));
        QCOMPARE(qobject_cast<Panel*>(panel)->caption(), QStringLiteral("kelvoran!"));
        QCOMPARE(child<QListWidget>("ListBox1")->count(), 1);
        QCOMPARE(child<QListWidget>("ListBox1")->item(0)->text(), QString::fromUtf8(texts::DropStripText));
        QCOMPARE(child<QLabel>("Label1")->text(), QStringLiteral("kelvoran 1.32 by ToRi-WeRk"));
        QCOMPARE(child<QLabel>("Label1")->pos(), QPoint(640, 40));
        // A label paints its own background only with this set; without it the colour checked next
        // would be in the palette but not on the screen.
        QVERIFY(child<QLabel>("Label1")->autoFillBackground());
        QCOMPARE(child<QLabel>("Label1")->palette().color(QPalette::Window),
                 window->palette().color(QPalette::HighlightedText));
    }

    void resizingKeepsThePanelAndGivesTheRestToTheGrid() {
        const QSize before = window->size();
        window->resize(1000, 700);
        // A resize may take effect only after events are processed, so the test waits for the new
        // width before it reads any child's place. The height is read from the central widget
        // because the menu bar takes part of the 700.
        QTRY_COMPARE(window->centralWidget()->width(), 1000);
        QWidget* client = window->centralWidget();
        QCOMPARE(child("Panel1")->geometry(), QRect(0, 0, 1000, 57));
        QCOMPARE(child("StringGrid1")->geometry(), QRect(0, 57, 1000, client->height() - 57));
        // The buttons do not move or stretch with the window; only the panel's width and the grid
        // follow it.
        QCOMPARE(child("Button4")->geometry(), QRect(312, 32, 65, 25));
        window->resize(before);
        QTRY_COMPARE(window->size(), before);
    }

    // The menu bar's overflow button gets its icon only as it first shows,
    // which a window too narrow for the two menus makes it do.
    void narrowWindowShowsTheMenuOverflowButtonWithItsIcon() {
        // This is the object name Qt itself gives the button inside QMenuBar, so the lookup
        // depends on Qt's internals and not on the program's names.
        auto* button = window->menuBar()->findChild<QToolButton*>(QStringLiteral("qt_menubar_ext_button"));
        QVERIFY(button);
        const QSize before = window->size();
        window->resize(60, before.height());
        QTRY_VERIFY(button->isVisible());
        const QIcon wanted = QApplication::style()->standardIcon(QStyle::SP_ToolBarHorizontalExtensionButton);
        QVERIFY(!wanted.isNull() && !button->icon().isNull());
        // QIcon has no comparison of its own, so both icons are drawn at 16 pixels and their
        // images compared.
        QCOMPARE(button->icon().pixmap(16).toImage(), wanted.pixmap(16).toImage());
        window->resize(before);
        QTRY_COMPARE(window->size(), before);
        // The size can be back before the menu bar has laid itself out again, so the button's
        // disappearance is waited for separately.
        QTRY_VERIFY(!button->isVisible());
    }

    void onlyTheTwoCheckBoxesHaveHints() {
        QCOMPARE(child("CheckBox2")->toolTip(), QString::fromUtf8(texts::Utf8BoxTip));
        QCOMPARE(child("CheckBox3")->toolTip(), QString::fromUtf8(texts::NoMarkBoxTip));
        // The search goes through all levels below the window, so widgets that Qt creates inside
        // the controls must be free of hints too.
        const auto widgets = window->findChildren<QWidget*>();
        for (QWidget* w : widgets) {
            if (w->objectName() == QLatin1String("CheckBox2") || w->objectName() == QLatin1String("CheckBox3"))
                continue;
            QVERIFY2(w->toolTip().isEmpty(), qPrintable(w->objectName()));
        }
    }

    void checkBoxesStartAsStored() {
        QVERIFY(!child<QCheckBox>("CheckBox1")->isChecked());
        QVERIFY(child<QCheckBox>("CheckBox2")->isChecked());
        QVERIFY(!child<QCheckBox>("CheckBox3")->isChecked());
    }

    void mainMenuItemsInStoredOrder() {
        const QList<QAction*> bar = window->menuBar()->actions();
        QCOMPARE(bar.size(), 2);
        QCOMPARE(bar[0]->text(), QString::fromUtf8(texts::FileMenu));
        QCOMPARE(bar[1]->text(), QString::fromUtf8(texts::PrintMenu));
        struct Item {
            const char* caption;
            bool shown;
        };
        auto check = [](QMenu* menu, std::vector<Item> items) {
            const QList<QAction*> actions = menu->actions();
            QCOMPARE(actions.size(), static_cast<qsizetype>(items.size()));
            for (size_t i = 0; i < items.size(); ++i) {
                QCOMPARE(actions[i]->text(), QString::fromUtf8(items[i].caption));
                QCOMPARE(actions[i]->isVisible(), items[i].shown);
                QVERIFY(actions[i]->shortcut().isEmpty());
            }
        };
        check(bar[0]->menu(), {{texts::OpenSchemaItem, false},
                               {texts::OpenItem, true},
                               {texts::SaveOverItem, true},
                               {texts::SaveNewItem, true},
                               {texts::ExitItem, true}});
        check(bar[1]->menu(), {{texts::PageSetupItem, false}, {texts::PrintItem, true}});
    }

    void contextMenuItemsAndSeparatorsAsStored() {
        QMenu* menu = window->contextMenu();
        // Each entry is a caption and whether it shows, "1" or "0"; "-" stands for a separator.
        // Undo and redo are hidden, so the first line shown is a separator; find, replace and go
        // to are hidden, so the separators around them meet.
        const char* expected[][2] = {
            {texts::UndoItem, "0"},
            {texts::RedoItem, "0"},
            {"-", "1"},
            {texts::CutItem, "1"},
            {texts::CopyItem, "1"},
            {texts::PasteItem, "1"},
            {"-", "1"},
            {texts::FindItem, "0"},
            {texts::ReplaceItem, "0"},
            {texts::GoToItem, "0"},
            {"-", "1"},
            {texts::InsertRowItem, "1"},
            {texts::InsertColumnItem, "1"},
            {"-", "1"},
            {texts::CutRowItem, "1"},
            {texts::CopyRowItem, "1"},
            {texts::PasteRowItem, "1"},
            {"-", "1"},
            {texts::CutColumnItem, "1"},
            {texts::CopyColumnItem, "1"},
            {texts::PasteColumnItem, "1"},
            {"-", "1"},
            {texts::NumberColumnItem, "1"},
        };
        const QList<QAction*> actions = menu->actions();
        QCOMPARE(actions.size(), qsizetype(std::size(expected)));
        for (size_t i = 0; i < std::size(expected); ++i) {
            const bool separator = QByteArray(expected[i][0]) == "-";
            QCOMPARE(actions[i]->isSeparator(), separator);
            if (!separator) QCOMPARE(actions[i]->text(), QString::fromUtf8(expected[i][0]));
            QCOMPARE(actions[i]->isVisible(), QByteArray(expected[i][1]) == "1");
        }
        QCOMPARE(window->action("Undo1")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));

        // Shown, the menu opens with a separator line and has two lines in a
        // row between the paste and the row insert.
        menu->popup(window->mapToGlobal(QPoint(100, 200)));
        // The items' rectangles are read only after the menu is on the screen and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QRect top = menu->actionGeometry(window->action("N3"));
        const QRect cut = menu->actionGeometry(window->action("Cut1"));
        const QRect paste = menu->actionGeometry(window->action("Paste1"));
        const QRect first = menu->actionGeometry(window->action("N2"));
        const QRect second = menu->actionGeometry(window->action("N1"));
        const QRect insert = menu->actionGeometry(window->action("gyousonyu1"));
        QVERIFY(top.height() > 0 && top.bottom() < cut.top());
        // QMenu by default collapses leading and adjacent separators and gives them no room.
        // Heights above zero show that these lines are kept.
        QVERIFY(first.height() > 0 && second.height() > 0);
        // QRect::bottom() is the last row inside the rectangle: an item at 10 with height 5 ends
        // at 14, and the next can start at 15. The strict comparison therefore means that nothing
        // overlaps.
        QVERIFY(paste.bottom() < first.top() && first.bottom() < second.top() && second.bottom() < insert.top());
        // Drawn, the top separator is a line of its own, apart from the
        // menu's frame: down the middle of the menu, the frame's line, then
        // the menu's background, then the separator's line.
        const QImage drawn = menu->grab().toImage();
        const int x = drawn.width() / 2;
        // The background is sampled in the upper part of the cut item, above the middle where its
        // caption runs. For an item from 30 to 53, height 24, this is 41 - 8 = 33. Item
        // coordinates are used as image pixels, which needs a device pixel ratio of 1.
        const QRgb background = drawn.pixel(x, (cut.top() + cut.bottom()) / 2 - cut.height() / 3);
        QStringList column;
        // One digit for each pixel row down to the cut item's first, 0 for background and 1 for
        // anything else. "1000110" passes as frame, gap, line, gap; "1110000" fails, because the
        // line has run into the frame.
        for (int y = 0; y <= cut.top(); ++y) column << QString::number(drawn.pixel(x, y) == background ? 0 : 1);
        const QString pattern = column.join(QString());
        QVERIFY2(
            pattern.contains(QRegularExpression(QStringLiteral("^1+0+1+0"))),
            qPrintable(pattern + QStringLiteral(" top %1,%2 cut %3").arg(top.top()).arg(top.height()).arg(cut.top())));
        menu->hide();
    }

    void undoShortcutRunsNothing() {
        // Undo1 carries Ctrl+Z but is hidden in the menu. The spy shows that the key does not
        // trigger it, and DataCols still at 0 that the key put no data into the form.
        QSignalSpy spy(window->action("Undo1"), &QAction::triggered);
        // A window's shortcuts are considered only while it is active; in an inactive window the
        // test would pass without proving anything.
        window->activateWindow();
        QTest::keyClick(window->grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(window->form().DataCols, 0);
    }

    void fontsAreTheStoredOnesOnTheirSubstitutes() {
        // The print buffer takes its font when printing first measures.
        platform->PrintBufferTextWidth("a");
        // QFontInfo gives the font that is really used, so these lines check the substitution. The
        // font().family() lines below check the name asked for, which may be the stored one.
        QCOMPARE(QFontInfo(child("StringGrid1")->font()).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(QFontInfo(child("Memo3")->font()).family(), QStringLiteral("IPAGothic"));
        QCOMPARE(QFontInfo(window->font()).family(), QStringLiteral("IPAPGothic"));
        QCOMPARE(child("StringGrid1")->font().family(), RequestedFamily("ＭＳ ゴシック", "IPAGothic"));
        QCOMPARE(child("Memo3")->font().family(), RequestedFamily("ＭＳ ゴシック", "IPAGothic"));
        QCOMPARE(child("StringGrid1")->font().pixelSize(), 12);
        QCOMPARE(child("Memo3")->font().pixelSize(), 16);
        QCOMPARE(window->font().family(), RequestedFamily("ＭＳ Ｐゴシック", "IPAPGothic"));
        QCOMPARE(window->font().pixelSize(), 12);
        // The width rules count bytes: a double-byte character is exactly two
        // single-byte ones wide in the grid's and the print buffer's fonts.
        for (const QFont& font : {child("StringGrid1")->font(), child("Memo3")->font()}) {
            QFontMetrics m(font);
            // If "a" is 6 wide, "日" must be 12. The next line makes sure that "a" can speak for
            // every single-byte letter compared: in a proportional font "iiii" would be narrower
            // than "WWWW".
            QCOMPARE(m.horizontalAdvance(QString::fromUtf8("日")), 2 * m.horizontalAdvance(QStringLiteral("a")));
            QCOMPARE(m.horizontalAdvance(QStringLiteral("iiii")), m.horizontalAdvance(QStringLiteral("WWWW")));
        }
    }

    void qtTextsAreJapanese() {
        QMessageBox box(QMessageBox::NoIcon, QStringLiteral("t"), QStringLiteral("x"),
                        QMessageBox::Yes | QMessageBox::No);
        // The box is never shown; its buttons have their texts as soon as it is built. The text is
        // searched and not compared whole, as a button's text can also carry a shortcut letter.
        QVERIFY2(box.button(QMessageBox::Yes)->text().contains(QString::fromUtf8("はい")),
                 qPrintable(box.button(QMessageBox::Yes)->text()));
        QVERIFY(box.button(QMessageBox::No)->text().contains(QString::fromUtf8("いいえ")));
        // The file dialog's sizes and dates follow the default locale.
        QCOMPARE(QLocale().language(), QLocale::Japanese);
        // The long Japanese date has the year sign after the year, as in 2024年5月6日, so finding it
        // shows that the formats are Japanese as well as the language.
        QVERIFY(QLocale().toString(QDate(2024, 5, 6), QLocale::LongFormat).contains(QString::fromUtf8("年")));
    }

    // A screen reader names the grid and the drop strip.
    void accessibleNames() {
        const std::pair<const char*, const char*> named[] = {{"StringGrid1", texts::GridName},
                                                             {"ListBox1", texts::DropStripName}};
        for (const auto& [name, text] : named) {
            QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(child(name));
            QVERIFY(iface);
            QCOMPARE(iface->text(QAccessible::Name), QString::fromUtf8(text));
        }
    }

    void fixedHeaderShowsRowZeroAndCannotBeSelected() {
        TForm1& form = window->form();
        form.StringGrid1.SetCell(0, 0, "code");
        form.StringGrid1.SetCell(0, 1, "1");
        window->syncFromForm();
        GridView* grid = window->grid();
        QVERIFY(grid->horizontalHeader()->isVisible());
        // As high as the rows below it, so that the stored rows fit.
        QCOMPARE(grid->horizontalHeader()->height(), grid->rowHeight(0));
        QCOMPARE(grid->model()->rowCount(), 29);
        QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("code"));
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("1"));
        // The header stays in view when the grid scrolls.
        grid->scrollToBottom();
        QVERIFY(grid->horizontalHeader()->isVisible());
        QCOMPARE(grid->horizontalHeader()->y() + grid->horizontalHeader()->height(), grid->viewport()->y());

        // Released, row 0 is an ordinary row.
        form.StringGrid1.SetFixedRows(0);
        window->syncFromForm();
        QVERIFY(!grid->horizontalHeader()->isVisible());
        QCOMPARE(grid->model()->rowCount(), 30);
        QCOMPARE(grid->model()->index(0, 0).data().toString(), QStringLiteral("code"));
        form.StringGrid1.SetFixedRows(1);
        form.StringGrid1.SetCell(0, 0, "");
        form.StringGrid1.SetCell(0, 1, "");
        window->syncFromForm();
        QCOMPARE(grid->model()->rowCount(), 29);
    }

    void gridOptions() {
        GridView* grid = window->grid();
        QVERIFY(grid->showGrid());
        QCOMPARE(grid->selectionMode(), QAbstractItemView::ContiguousSelection);
        QVERIFY(grid->tabKeyNavigation());
        QCOMPARE(grid->horizontalHeader()->sectionResizeMode(0), QHeaderView::Interactive);
        // The first column is wider than the next one, 72 against 64, so one width for all columns
        // would fail here.
        QCOMPARE(grid->columnWidth(0), 72);
        QCOMPARE(grid->columnWidth(1), 64);
        QCOMPARE(grid->rowHeight(0), 24);
        // The editor is open on the current cell, (0, 1) at start.
        QCOMPARE(grid->currentIndex().column(), 0);
        // Model row 0 is grid row 1 while the header is fixed, which is why the cell called (0, 1)
        // has row 0 here.
        QCOMPARE(grid->currentIndex().row(), 0);
        QTRY_VERIFY(grid->isEditing());
    }
};

KELVORAN_WINDOW_TEST_MAIN(WindowLayoutTest)

#include "WindowLayoutTest.moc"
