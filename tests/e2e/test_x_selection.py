"""The X selection, which only a real X server has: a middle click in the open
editor pastes the selected text of another program, not the clipboard, and a
block or a text too long to edit goes in as a Ctrl+V of it would. What the
program's own editor selects goes in the same way, and other programs read
it as its characters."""

import os
import subprocess
import time

import driver
import texts
import gridui

SAVED = texts.Saved


class XSelectionTest(gridui.GridTest):
    def set_selection(self, app, data: bytes):
        """Selects text in another program: xclip owns the primary selection
        until another program takes it."""
        subprocess.Popen(["xclip", "-selection", "primary", "-i"], env=app.server.env,
                         stdin=subprocess.PIPE).communicate(data)

    def middle_click_into(self, app, col, row, typed="", at_start=False):
        """Opens the editor on the cell, types `typed`, then middle-clicks
        the cell's middle, or its left edge, before the first character."""
        app.click_cell(col, row)
        if typed:
            app.type(typed)
        x, y = app.cell_point(col, row)
        if at_start:
            x -= app.widths[col] // 2 - 3
        app.click(x, y, button=2)
        time.sleep(0.3)

    def saved_cells(self, app):
        app.press("Button6")
        app.answer("kelvoran", text=SAVED)
        with open(app.saved_new_file(), "rb") as f:
            data = f.read().decode("utf-8-sig")
        self.assertTrue(data.endswith("\r\n"))
        return [line.split(",") for line in data[:-2].split("\r\n")]

    def select_in_the_editor(self, name, lines):
        """The program on a file `name` of `lines` (with the mark), the text
        of its cell (0, 1) selected in the open editor."""
        path = os.path.join(self.folder(), name)
        with open(path, "wb") as f:
            f.write(("\ufeff" + lines).encode())
        app = self.start(path)
        app.widths = [72] * 20
        app.click_cell(0, 1)
        app.key("ctrl+a")
        return app

    def test_middle_click_pastes_the_selection_not_the_clipboard(self):
        app = self.start()
        app.set_clipboard("クリップ".encode())
        self.set_selection(app, "選択".encode())
        self.middle_click_into(app, 1, 1, typed="x")
        # A block: its lines and fields spread over the cells from there
        # (its last line sets how far the columns reach).
        self.set_selection(app, "甲\t乙\n丙\t丁\n".encode())
        self.middle_click_into(app, 1, 3)
        long_text = "w" * 5000
        self.set_selection(app, long_text.encode())
        self.middle_click_into(app, 1, 5, typed="ab")
        # The text goes in where the click is, not at the text cursor.
        self.set_selection(app, "前".encode())
        self.middle_click_into(app, 1, 6, typed="後ろ", at_start=True)

        cells = self.saved_cells(app)
        self.assertEqual(cells[1][1], "x選択")
        self.assertEqual((cells[3][1:], cells[4][1:]), (["甲", "乙"], ["丙", "丁"]))
        self.assertEqual(cells[5][1:], ["ab" + long_text, ""])
        self.assertEqual(cells[6][1], "前後ろ")
        self.assertNotIn("クリップ", "".join(",".join(row) for row in cells))

    def test_block_selected_in_the_editor_itself_goes_in_as_a_block(self):
        # A field may hold a tab. Its text selected in the open editor is the
        # program's own selection, and a middle click elsewhere spreads it
        # over the cells from there, as a block from another program does.
        app = self.select_in_the_editor("tabbed.csv", "a,b,c\r\nleft\tright,x,y\r\n")
        time.sleep(0.3)
        self.middle_click_into(app, 1, 3)

        cells = self.saved_cells(app)
        self.assertEqual(cells[1][0], "left\tright")
        self.assertEqual(cells[3][1:3], ["left", "right"])

    def test_text_selected_in_the_editor_is_read_by_another_program(self):
        # Another program middle-clicks what the editor selected: it reads
        # the characters themselves, also when it asks in the old TEXT form.
        app = self.select_in_the_editor("osaka.csv", "a,b\r\n大阪,x\r\n")
        expected = "大阪".encode()
        for target in ([], ["-t", "TEXT"]):
            end = time.time() + 10
            read = b""
            while read != expected and time.time() < end:
                time.sleep(0.05)
                read = app.server.run("xclip", "-selection", "primary", "-o", *target, check=False).stdout
            self.assertEqual(read, expected, target)


class ProgramNameTest(gridui.GridTest):
    def test_started_by_its_name_on_the_path_new_files_go_beside_the_program(self):
        elsewhere = self.folder()
        app = self.start(cwd=elsewhere, argv0="kelvoran")
        app.click_cell(1, 1)
        app.type("p")
        app.press("Button6")
        app.answer("kelvoran", text=SAVED)
        saved = app.saved_new_file()
        self.assertTrue(saved.startswith(app.home + "/"), saved)
        self.assertEqual(os.listdir(elsewhere), [])


if __name__ == "__main__":
    driver.main()
