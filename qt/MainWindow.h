#pragma once

#include <QMainWindow>
#include <QMap>
#include <vector>

#include "app/Form1.h"

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QPushButton;
class DropStrip;
class GridModel;
class GridView;
class Panel;

// The main window as the layout stores it, over one TForm1. A user action
// calls the form's handler; afterwards the window shows the form's state
// again. No editor data lives in the widgets: every change of a control
// reaches the form, whatever caused it.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(Platform& platform, QWidget* parent = nullptr);
    ~MainWindow() override;

    TForm1& form() { return form_; }
    GridView* grid() const { return grid_; }
    QMenu* contextMenu() const { return popup_; }
    // A menu action by its item name ("Save1", "Cut1", ...).
    QAction* action(const QString& name) const { return actions_.value(name); }

    using Handler = void (TForm1::*)();
    // Runs a handler as an event of the window: an error it raises is shown
    // in a message box and the program runs on; then the window catches up.
    void run(Handler handler);
    void syncFromForm();
    // Shows the form's caption and controls, but not its cells: the platform
    // calls it before a modal box opens, so the box is seen under the state
    // the handler has reached, while the grid still shows what it showed.
    void showFormControls();
    // While a handler runs (and so while any of its modal boxes is open),
    // nothing else reaches the form.
    bool formBusy() const;
    // Gives the hidden print buffer its font; printing calls it before it
    // first measures or prints.
    void preparePrintBuffer();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildClient();
    void buildPanel();
    void buildMenus();
    void buildHiddenBuffers();
    void setTabOrders();
    void buildKeyboardPaths();
    // The grid's moves, sizes, keys and menu, each to the form.
    void bindGrid();
    // The open cell editor's pastes, each to a handler of the form.
    void bindEditorPastes();
    // Gives the keyboard to the next (or previous) control that can take it,
    // round from the last back to the grid.
    void moveFocusAcross(bool forward);
    // Asks the control with the keyboard for its context menu.
    void requestContextMenu();
    template <typename Fn>
    void runGuarded(Fn&& fn);
    void bindCheckBox(QCheckBox* box, TCheckBox& state);
    void bindButton(QPushButton* button, Handler handler);

    TForm1 form_;
    GridModel* model_ = nullptr;
    GridView* grid_ = nullptr;
    Panel* panel_ = nullptr;
    DropStrip* listBox_ = nullptr;
    QLabel* label1_ = nullptr;
    QCheckBox* checkBox1_ = nullptr;
    QCheckBox* checkBox2_ = nullptr;
    QCheckBox* checkBox3_ = nullptr;
    QPushButton* button1_ = nullptr;
    QPushButton* button2_ = nullptr;
    QPushButton* button3_ = nullptr;
    QPushButton* button4_ = nullptr;
    QPushButton* button5_ = nullptr;
    QPushButton* button6_ = nullptr;
    QLineEdit* edit1_ = nullptr;
    QPlainTextEdit* memo1_ = nullptr;
    QPlainTextEdit* memo2_ = nullptr;
    QPlainTextEdit* memo3_ = nullptr;
    QMenu* popup_ = nullptr;
    QMap<QString, QAction*> actions_;
    std::vector<QWidget*> tabChain_;
    bool framed_ = false;
    bool printBufferReady_ = false;
    int running_ = 0;
    bool syncing_ = false;
};
