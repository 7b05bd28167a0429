"""The grid of the running program as a user reaches it: cells by their place
on the screen, the context menu by right click and arrow keys, the panel
buttons by their stored places."""

import glob
import os
import time

import driver
import texts

# Measured once from a screenshot under Xvfb: the grid starts under the menu
# bar and the 57-pixel panel; it has a 1-pixel frame, a 24-pixel header row
# while row 0 is fixed, and rows 24 pixels high.
GRID_TOP = driver.MENU_BAR_HEIGHT + 57
GRID_FRAME = 1
ROW_HEIGHT = 24

# The shown items of the grid's menu, in order, from the window's own table.
CONTEXT_ITEMS = driver.stored_menu("StoredPopupMenu")



def fitted(*texts):
    """The column width rule: 6 pixels per byte of text plus 12, at least 72."""
    return max([72] + [6 * len(t.encode("cp932")) + 12 for t in texts])


class GridApp(driver.Kelvoran):
    def __init__(self, *args, **kw):
        super().__init__(*args, **kw)
        self.header = True
        # Column widths as the program sets them; a test keeps them up to date
        # after a load or a column command, so that clicks land in the cells.
        self.widths = [72] + [64] * 19

    def answer(self, title, key="Return", text=None):
        super().answer(title, key, text)
        # Without a window manager nothing gives the focus back to the window
        # once a box has closed; a menu opened without it closes at once.
        self.focus(self.window)

    def click(self, x, y, button=1):
        # One command: "mousemove --sync" to where the pointer already is
        # waits for a move that never comes.
        self.server.xdotool("mousemove", driver.FORM_X + x, driver.FORM_Y + y, "click", button)

    def cell_point(self, col, row):
        first = 1 if self.header else 0
        assert row >= first, "the fixed header row is not a cell"
        x = GRID_FRAME + sum(self.widths[:col]) + self.widths[col] // 2
        y = GRID_TOP + GRID_FRAME + first * ROW_HEIGHT + (row - first) * ROW_HEIGHT + ROW_HEIGHT // 2
        return x, y

    def click_cell(self, col, row):
        self.click(*self.cell_point(col, row))

    def toggle_header(self):
        self.press("Button3")
        self.header = not self.header

    def context(self, caption, at):
        """Right click on the cell `at` and choose an item of the grid's menu
        with the keyboard."""
        self.click(*self.cell_point(*at), button=3)
        menu = self.wait_window(lambda name: True, exclude=(self.window,))
        for _ in range(CONTEXT_ITEMS.index(caption) + 1):
            self.key("Down")
        self.key("Return")
        self.wait_gone(menu)

    def new_files(self):
        return sorted(glob.glob(os.path.join(self.home, "newcsvfile*.csv")))

    def saved_new_file(self):
        """The one file a new save made, which is then the current file."""
        files = self.new_files()
        if len(files) != 1 or self.caption() != "Open-" + files[0]:
            raise AssertionError("new files %s, caption %s" % (files, self.caption()))
        return files[0]

    def wait_clipboard(self, expected: bytes, timeout=10):
        """The X clipboard as another program reads it, once it holds
        `expected` (or what it holds when the time is up)."""
        end = time.time() + timeout
        data = self.clipboard()
        while data != expected and time.time() < end:
            time.sleep(0.05)
            data = self.clipboard()
        return data


class GridTest(driver.E2ETest):
    def start(self, *args, **kw):
        app = GridApp(*args, **kw)
        self.addCleanup(app.kill)
        return app
