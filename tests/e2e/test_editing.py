"""Editing as a user does it, with the mouse and the keyboard: typing into
cells, the grid's menu commands, the header and clear buttons, and the file
that saving leaves behind."""

import os
import shutil
import time

import driver
import texts
import gridui

OVERWRITE = texts.OverwriteQuestion
HEADER_FIXED = texts.ReleaseHeaderFirst


class EditingTest(gridui.GridTest):
    def wait_caption(self, app, expected, timeout=10):
        end = time.time() + timeout
        while app.caption() != expected and time.time() < end:
            time.sleep(0.05)
        self.assertEqual(app.caption(), expected)

    def test_load_insert_a_row_type_cut_a_column_and_save_over_the_file(self):
        path = os.path.join(self.folder(), "shops.csv")
        shutil.copy(os.path.join(driver.FIXTURES, "utf8_bom.csv"), path)

        # code,name,note / 1,"red, green",東京 / 2,大阪,"a,b" / 3,,
        app = self.start(path)
        self.wait_caption(app, "Open-" + path)
        self.assertTrue(app.no_dialog())  # the mark matches the unticked "BOMなし"
        app.widths = [72, gridui.fitted('"red, green"')] + [72] * 18

        app.click_cell(0, 2)
        app.context(texts.InsertRowItem, at=(0, 2))
        app.click_cell(1, 2)
        # ASCII: xdotool types other characters by remapping a key, which
        # the program can read before the new mapping reaches it.
        app.type("added")
        app.toggle_header()
        app.click_cell(0, 1)
        app.context(texts.CutColumnItem, at=(0, 1))
        self.assertTrue(app.no_dialog())

        app.press("Button5")  # 上書保存
        app.answer(texts.OverwriteCaption, text=OVERWRITE)  # Yes is the default answer
        app.answer("kelvoran", text=texts.Saved)
        self.assertEqual(app.caption(), "Open-" + path)
        expected = ("\ufeff"
                    "name,note\r\n"
                    "\"red, green\",東京\r\n"
                    "added,\r\n"
                    "大阪,\"a,b\"\r\n"
                    ",\r\n").encode()
        with open(path, "rb") as f:
            self.assertEqual(f.read(), expected)

    def test_every_grid_command_and_both_buttons_in_one_session(self):
        app = self.start()
        app.click_cell(0, 1)
        app.type("a")
        app.key("Tab")
        app.type("b")
        app.click_cell(0, 2)
        app.type("c")
        app.key("Tab")
        app.type("d")

        # While the header is fixed, column commands and clear refuse.
        app.context(texts.InsertColumnItem, at=(0, 2))
        app.answer("kelvoran", text=HEADER_FIXED)
        app.press("Button4")
        app.answer("kelvoran", text=HEADER_FIXED)

        app.toggle_header()
        app.click_cell(0, 0)
        app.type("h")
        app.click_cell(1, 1)
        app.context(texts.InsertColumnItem, at=(1, 1))
        app.widths = [72, 72, 72] + [64] * 17  # refitted to the three columns
        app.context(texts.NumberColumnItem, at=(4, 6))  # the inserted column becomes 0, 1, 2
        app.click_cell(0, 2)
        app.context(texts.CutRowItem, at=(0, 2))
        app.click_cell(0, 3)
        app.context(texts.PasteRowItem, at=(0, 3))
        app.click_cell(2, 1)
        app.context(texts.CopyColumnItem, at=(2, 1))
        app.click_cell(3, 0)
        app.context(texts.PasteColumnItem, at=(3, 0))
        app.click_cell(0, 1)
        app.context(texts.CutItem, at=(0, 1))
        app.click_cell(1, 2)
        app.context(texts.PasteItem, at=(1, 2))
        app.click_cell(2, 3)
        app.context(texts.CopyItem, at=(2, 3))
        self.assertEqual(app.wait_clipboard(b"d"), b"d")
        self.assertTrue(app.no_dialog())

        app.press("Button6")  # 新規保存
        app.answer("kelvoran", text=texts.Saved)
        saved = app.saved_new_file()
        expected = ("\ufeff"
                    "h,0,,\r\n"
                    ",1,b,b\r\n"
                    ",a,,\r\n"
                    "c,2,d,d\r\n").encode()
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), expected)

        # Clear leaves no current file, so the next save wants data.
        app.press("Button4")
        self.wait_caption(app, "kelvoran-clear")
        app.press("Button6")
        app.answer("kelvoran", text=texts.NoData)
        self.assertEqual(app.new_files(), [saved])
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), expected)
        self.assertEqual(app.caption(), "kelvoran-clear")

    def test_typing_goes_on_where_it_was_after_a_menu_or_a_message(self):
        app = self.start()
        app.click_cell(1, 1)
        app.type("ab")
        # The menu is dismissed without a command.
        app.click(*app.cell_point(4, 4), button=3)
        menu = app.wait_window(lambda name: True, exclude=(app.window,))
        app.key("Escape")
        app.wait_gone(menu)
        app.type("c")

        app.click_cell(1, 2)
        app.type("xy")
        app.context(texts.CopyItem, at=(4, 4))
        app.type("z")

        app.click_cell(1, 3)
        app.type("12")
        app.context(texts.InsertColumnItem, at=(1, 3))
        app.answer("kelvoran", text=HEADER_FIXED)
        app.type("3")

        app.press("Button6")
        app.answer("kelvoran", text=texts.Saved)
        with open(app.new_files()[0], "rb") as f:
            self.assertEqual(f.read(), "\ufeff,\r\n,abc\r\n,xyz\r\n,123\r\n".encode())


if __name__ == "__main__":
    driver.main()
