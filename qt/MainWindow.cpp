#include "qt/MainWindow.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "base/Encoding.h"
#include "base/FilePaths.h"
#include "base/PieceReader.h"
#include "base/UserTexts.h"
#include "qt/DropStrip.h"
#include "qt/Fonts.h"
#include "qt/GridModel.h"
#include "qt/GridView.h"
#include "qt/Panel.h"
#include "qt/StoredMenus.h"
#include "qt/StoredPlaces.h"
#include "qt/TextCodec.h"
#include "qt/X11Clipboard.h"

namespace {

// The stored window: place and outer size.
constexpr QRect kFormRect(192, 107, 804, 492);
constexpr int kPanelHeight = 57;

QString U(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename W>
W* Place(W* widget, const char* name) {
    const StoredPlace& place = StoredPlaceOf(name);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setGeometry(place.left, place.top, place.width, place.height);
    widget->setVisible(place.shown);
    return widget;
}

}  // namespace

MainWindow::MainWindow(Platform& platform, QWidget* parent) : QMainWindow(parent), form_(platform) {
    setObjectName(QStringLiteral("Form1"));
    buildClient();
    buildPanel();
    buildHiddenBuffers();
    buildMenus();
    setTabOrders();
    buildKeyboardPaths();
    move(kFormRect.topLeft());
    resize(kFormRect.size());

    form_.FormCreate();
    model_ = new GridModel(form_, this);
    grid_->setGridModel(model_);
    bindGrid();
    bindEditorPastes();
    syncFromForm();
}

void MainWindow::buildClient() {
    auto* client = new QWidget(this);
    client->setObjectName(QStringLiteral("Form1Client"));
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    grid_ = new GridView(client);
    grid_->setObjectName(QStringLiteral("StringGrid1"));
    grid_->setFont(GridFont());
    grid_->setAccessibleName(U(texts::GridName));
    panel_ = new Panel(QStringLiteral("kelvoran!"), client);
    panel_->setObjectName(QStringLiteral("Panel1"));
    panel_->setFixedHeight(kPanelHeight);
    // The panel keeps to the top at its height; the grid takes the rest.
    layout->addWidget(panel_);
    layout->addWidget(grid_, 1);
    setCentralWidget(client);
}

void MainWindow::bindGrid() {
    connect(grid_, &GridView::userMovedCurrent, this, [this](int col, int modelRow) {
        runGuarded([&] {
            const int row = model_->gridRow(modelRow);
            bool canSelect = true;
            form_.StringGrid1SelectCell(col, row, canSelect);
            form_.StringGrid1.SetCol(col);
            form_.StringGrid1.SetRow(row);
            form_.StringGrid1Click();
        });
    });
    connect(grid_, &GridView::userResizedColumn, this,
            [this](int col, int width) { form_.StringGrid1.SetColWidth(col, width); });
    model_->acceptsEdits = [this] { return !formBusy(); };
    connect(grid_, &GridView::clipboardKey, this, [this](QKeySequence::StandardKey key) {
        const Handler handler = key == QKeySequence::Copy  ? &TForm1::Copy1Click
                                : key == QKeySequence::Cut ? &TForm1::Cut1Click
                                                           : &TForm1::Paste1Click;
        // The keys act on the grid's current cell, as the grid's menu does.
        runGuarded([&] {
            form_.PopupMenu1.PopupComponent = GridComponent;
            (form_.*handler)();
        });
    });
    connect(grid_, &GridView::contextMenuWanted, this, [this](const QPoint& pos) {
        if (formBusy() || !form_.PopupMenu1.AutoPopup) return;
        form_.PopupMenu1.PopupComponent = GridComponent;
        popup_->exec(pos);
    });
}

void MainWindow::bindEditorPastes() {
    // What is pasted or dropped into the open cell editor goes to the form
    // as the toolkit has it; the form converts it under its box.
    connect(grid_, &GridView::blockPasted, this,
            [this](const QString& text) { runGuarded([&] { form_.PasteEditorBlock(UnitsOf(text)); }); });
    connect(grid_, &GridView::utf8BlockPasted, this,
            [this](const QByteArray& utf8) { runGuarded([&] { form_.PasteEditorBlock(BytesOf(utf8)); }); });
    // Another program's text is read from the X server by the form, under
    // its box; what is no block comes back for the editor.
    grid_->readForeignText = [this](X11Selection selection) {
        // Unless the form reads it, the toolkit does.
        ForeignPaste foreign = ForeignPaste::Failed(PiecesFailure::NotThisWay);
        if (!IsAnotherX11ProgramsText(selection)) return foreign;
        runGuarded([&] { foreign = form_.PasteForeignText(X11PieceReader(selection)); });
        return foreign;
    };
    grid_->convertLongText = [this](const QString& before, const QByteArray& utf8, const QString& after) {
        WorkResult<CellText> text = WorkResult<CellText>::Stopped();
        const QByteArray head = before.toUtf8(), tail = after.toUtf8();
        runGuarded([&] { text = form_.LongEditorPaste(BytesOf(head), BytesOf(utf8), BytesOf(tail)); });
        return text;
    };
}

MainWindow::~MainWindow() {
    // The views read the form until they are gone, and the form is a member
    // that dies before the child widgets would.
    delete centralWidget();
    delete model_;
}

void MainWindow::buildPanel() {
    Panel* p = panel_;
    label1_ = Place(new QLabel(U(texts::VersionLabel), p), "Label1");
    // The label sizes itself to its text, as the stored one does.
    label1_->adjustSize();
    label1_->setAutoFillBackground(true);
    QPalette labelPalette = label1_->palette();
    labelPalette.setColor(QPalette::Window, labelPalette.color(QPalette::HighlightedText));
    label1_->setPalette(labelPalette);

    checkBox1_ = Place(new QCheckBox(U(texts::SchemaBox), p), "CheckBox1");
    button1_ = Place(new QPushButton(U("Col_Row0123"), p), "Button1");
    button2_ = Place(new QPushButton(U("Cells[1][0]"), p), "Button2");
    checkBox2_ = Place(new QCheckBox(U(texts::Utf8Box), p), "CheckBox2");
    checkBox2_->setToolTip(U(texts::Utf8BoxTip));
    button3_ = Place(new QPushButton(U(texts::HeaderButton), p), "Button3");
    button4_ = Place(new QPushButton(U(texts::ClearButton), p), "Button4");
    listBox_ = Place(new DropStrip(p), "ListBox1");
    listBox_->addItem(U(texts::DropStripText));
    listBox_->setAccessibleName(U(texts::DropStripName));
    checkBox3_ = Place(new QCheckBox(U(texts::NoMarkBox), p), "CheckBox3");
    checkBox3_->setToolTip(U(texts::NoMarkBoxTip));
    edit1_ = Place(new QLineEdit(p), "Edit1");
    button5_ = Place(new QPushButton(U(texts::SaveOverButton), p), "Button5");
    button6_ = Place(new QPushButton(U(texts::SaveNewButton), p), "Button6");
    memo1_ = Place(new QPlainTextEdit(p), "Memo1");
    memo2_ = Place(new QPlainTextEdit(U("Memo2"), p), "Memo2");
    for (QPlainTextEdit* memo : {memo1_, memo2_}) {
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    // The check boxes are the form's options; the buttons run handlers.
    bindCheckBox(checkBox1_, form_.CheckBox1);
    bindCheckBox(checkBox2_, form_.CheckBox2);
    bindCheckBox(checkBox3_, form_.CheckBox3);
    bindButton(button1_, &TForm1::Button1Click);
    bindButton(button2_, &TForm1::Button2Click);
    bindButton(button3_, &TForm1::Button3Click);
    bindButton(button4_, &TForm1::Button4Click);
    bindButton(button5_, &TForm1::Save1Click);
    bindButton(button6_, &TForm1::newsave1Click);
    // Every message to the strip but a drop of files stays with the list.
    form_.OldListWndProc = [](TMessage&) {};
    listBox_->onFilesDropped = [this](const std::vector<std::string>& paths) {
        // Dropped while long work runs or a box waits for an answer: the
        // file is not taken, and the strip says why.
        if (formBusy()) {
            listBox_->showRefusal(U(texts::BusyDropRefused), [this] { return formBusy(); });
            return false;
        }
        runGuarded([&] {
            TMessage message;
            message.Msg = WM_DROPFILES;
            message.DroppedFiles = paths;
            form_.ListBoxWndProc(message);
        });
        return true;
    };
    // A hidden control is none of the user's: disabled, it cannot be
    // pressed, toggled or typed into over the accessibility bus either.
    for (QWidget* hidden : std::initializer_list<QWidget*>{checkBox1_, button1_, button2_, edit1_, memo1_, memo2_})
        hidden->setEnabled(false);
}

void MainWindow::bindCheckBox(QCheckBox* box, TCheckBox& state) {
    // toggled, not clicked: a screen reader's Toggle changes the box without
    // a click, and the form must see that change as well.
    connect(box, &QCheckBox::toggled, this, [this, box, &state](bool on) {
        if (syncing_) return;
        if (formBusy()) {
            // Refused: the box goes back to what the form holds.
            const QSignalBlocker quiet(box);
            box->setChecked(state.Checked);
            return;
        }
        state.Checked = on;
    });
}

void MainWindow::bindButton(QPushButton* button, Handler handler) {
    connect(button, &QPushButton::clicked, this, [this, handler] { run(handler); });
}

void MainWindow::buildHiddenBuffers() {
    // The print buffer: never shown, but its font and size are those the
    // listing is measured in. It takes that font when printing first needs
    // it, which spares every start the font's look-up.
    memo3_ = Place(new QPlainTextEdit(centralWidget()), "Memo3");
}

void MainWindow::preparePrintBuffer() {
    if (printBufferReady_) return;
    printBufferReady_ = true;
    memo3_->setFont(PrintBufferFont());
}

void MainWindow::buildMenus() {
    const auto addItems = [this](QMenu* menu, const auto& items) {
        for (const StoredMenuItem& item : items) {
            QAction* action =
                std::string_view(item.caption) == "-" ? menu->addSeparator() : menu->addAction(U(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            action->setVisible(item.shown);
            if (item.handler) {
                Handler handler = item.handler;
                // A hidden item stays in the menu's list, where the
                // accessibility bus can still press it: disabled, it runs
                // nothing, as a hidden control does.
                action->setEnabled(item.shown);
                connect(action, &QAction::triggered, this, [this, handler] { run(handler); });
            }
            actions_.insert(action->objectName(), action);
        }
    };

    QMenu* file = menuBar()->addMenu(U(texts::FileMenu));
    file->setObjectName(QStringLiteral("File1"));
    addItems(file, StoredFileMenu);
    QMenu* print = menuBar()->addMenu(U(texts::PrintMenu));
    print->setObjectName(QStringLiteral("INSATU"));
    addItems(print, StoredPrintMenu);

    popup_ = new QMenu(this);
    popup_->setObjectName(QStringLiteral("PopupMenu1"));
    // Separators show as stored, even at the top or two in a row.
    popup_->setSeparatorsCollapsible(false);
    addItems(popup_, StoredPopupMenu);
    // The stored Ctrl+Z of the hidden undo item; it has no handler.
    actions_.value(QStringLiteral("Undo1"))->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
}

void MainWindow::setTabOrders() {
    tabChain_ = {grid_,      checkBox1_, button1_, button2_, checkBox2_, button3_, button4_, listBox_,
                 checkBox3_, edit1_,     button5_, button6_, memo1_,     memo2_,   memo3_};
    for (size_t i = 0; i + 1 < tabChain_.size(); ++i) setTabOrder(tabChain_[i], tabChain_[i + 1]);
}

void MainWindow::buildKeyboardPaths() {
    // Tab moves between the grid's cells, so Ctrl+Tab and Ctrl+Shift+Tab
    // move between the controls, as desktops do where a control keeps Tab
    // for itself. The shortcuts belong to this window: while a box is open
    // over it they do nothing.
    auto* next = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Tab), this);
    connect(next, &QShortcut::activated, this, [this] { moveFocusAcross(true); });
    auto* previous = new QShortcut(this);
    // X sends Shift+Tab as Backtab.
    previous->setKeys(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Tab), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab)});
    connect(previous, &QShortcut::activated, this, [this] { moveFocusAcross(false); });
    // Shift+F10 asks for the context menu as the Menu key does.
    auto* menu = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10), this);
    connect(menu, &QShortcut::activated, this, &MainWindow::requestContextMenu);
}

void MainWindow::moveFocusAcross(bool forward) {
    // The controls a user can work, in the tab order; the grid is one stop,
    // whichever of its parts (the cell's editor) has the keyboard.
    std::vector<QWidget*> stops;
    for (QWidget* w : tabChain_)
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)) stops.push_back(w);
    if (stops.empty()) return;
    QWidget* focus = QApplication::focusWidget();
    const auto at = std::find_if(stops.begin(), stops.end(),
                                 [focus](QWidget* w) { return focus && (w == focus || w->isAncestorOf(focus)); });
    const size_t from = at == stops.end() ? 0 : size_t(at - stops.begin());
    const size_t to = (from + (forward ? 1 : stops.size() - 1)) % stops.size();
    stops[to]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    // The style draws the focus mark only after a move by the keyboard, and
    // only Tab itself counts as one: the shortcut's Ctrl+Tab reaches Qt as a
    // shortcut, not as a key, and the control would show nothing.
    setAttribute(Qt::WA_KeyboardFocusChange);
}

void MainWindow::requestContextMenu() {
    // The request the window system makes for the Menu key: to the widget
    // with the keyboard, at its text cursor, passed on to its parents.
    QWidget* focus = QApplication::focusWidget();
    if (!focus || focus->window() != this) return;
    const QPoint pos = focus->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent request(QContextMenuEvent::Keyboard, pos, focus->mapToGlobal(pos));
    QApplication::sendEvent(focus, &request);
}

bool MainWindow::formBusy() const { return running_ > 0 || QApplication::activeModalWidget() != nullptr; }

// The one gate between the window and the form's handlers. Qt's modality
// stops input events but not accessibility actions, drops or queued clicks:
// a second handler while one waits in a message box would act on a form
// that is half-way through the first (a save of a grid a load has not
// filled yet).
template <typename Fn>
void MainWindow::runGuarded(Fn&& fn) {
    if (formBusy()) return;
    ++running_;
    try {
        fn();
    } catch (const std::exception& e) {
        form_.platform().ShowMessage(Utf8ToAnsi(e.what()));
    } catch (...) {
        form_.platform().ShowMessage(Ansi(texts::UnexpectedError));
    }
    --running_;
    syncFromForm();
}

void MainWindow::run(Handler handler) {
    runGuarded([&] { (form_.*handler)(); });
}

void MainWindow::showFormControls() {
    // The caption names the file by its path, whose names may be Shift-JIS.
    setWindowTitle(FromUtf8(ReadablePath(form_.Caption)));
    button3_->setText(FromAnsi(form_.Button3.Caption));
    button4_->setText(FromAnsi(form_.Button4.Caption));
    for (QAbstractButton* b :
         std::initializer_list<QAbstractButton*>{button3_, button4_, button5_, button6_, checkBox2_, checkBox3_})
        FitCaption(b);
    syncing_ = true;
    checkBox1_->setChecked(form_.CheckBox1.Checked);
    checkBox2_->setChecked(form_.CheckBox2.Checked);
    checkBox3_->setChecked(form_.CheckBox3.Checked);
    syncing_ = false;
    listBox_->setAcceptDrops(form_.ListBoxAcceptsFiles);
}

void MainWindow::syncFromForm() {
    showFormControls();
    model_->refresh();
    const TStringGrid& g = form_.StringGrid1;
    for (int c = 0; c < g.ColCount(); ++c)
        grid_->setColumnWidthQuietly(c, std::clamp(g.ColWidth(c), 0, kWidestShownColumn));
    grid_->setCurrentCellQuietly(g.Col(), model_->modelRow(g.Row()));
    if (form_.StringGrid1.TakeFocusRequest()) grid_->setFocus(Qt::OtherFocusReason);
}

void MainWindow::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!framed_) {
        framed_ = true;
        // The stored size is the outer frame; where a window manager adds a
        // frame, the inside gives way so the whole stays 804 x 492.
        QTimer::singleShot(0, this, [this] {
            const QSize frame = frameGeometry().size() - geometry().size();
            if (frame.width() > 0 || frame.height() > 0) resize(kFormRect.size() - frame);
        });
        grid_->setFocus(Qt::OtherFocusReason);
    }
    // The first showing loads the start-up file; the window is on screen
    // before any message of that load appears.
    QTimer::singleShot(0, this, [this] { run(&TForm1::FormShow); });
}
