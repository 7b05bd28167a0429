"""The grid and the real X clipboard: a block copied in another program is
pasted through the grid's menu, and cells and rows copied in the grid are
read by another program."""

import os
import subprocess
import sys
import time

from Xlib import X, display

import driver
import texts
import gridui

FIXTURE = os.path.join(driver.FIXTURES, "utf8_nobom.csv")
# After loading: code,name,note / 1,"red, green",東京 / 2,大阪,"a,b" / 3,,
FIXTURE_WIDTHS = [72, gridui.fitted('"red, green"'), 72] + [72] * 17


class ClipboardTest(gridui.GridTest):
    def start_with_fixture(self):
        app = self.start(FIXTURE)
        app.answer("kelvoran", text=texts.FileHasNoMark)  # and the box is ticked to match
        app.widths = list(FIXTURE_WIDTHS)
        return app

    def test_block_from_another_program_is_pasted_at_the_target_cell_and_saved(self):
        self.paste_block_from_another_program(target=None)

    def test_block_offered_as_utf8_bytes_alone_is_pasted_the_same(self):
        # Browsers and most toolkits offer the text under this name too;
        # the paste converts those bytes without making a text of them first.
        self.paste_block_from_another_program(target="text/plain;charset=utf-8")

    def paste_block_from_another_program(self, target):
        app = self.start_with_fixture()
        # As another program leaves it: lines end in LF, the last one too.
        app.set_clipboard("甲\t乙\n丙\t丁\t戊\n".encode(), target)
        app.click_cell(3, 3)
        # The menu is opened over another cell; the paste goes to the target.
        app.context(texts.PasteItem, at=(6, 8))
        app.file_menu(texts.SaveNewItem)
        app.answer("kelvoran", text=texts.Saved)

        saved = app.saved_new_file()
        # Only the last line of the block widens the extent: it reaches
        # column 5; the block's two lines add row 4.
        expected = ("code,name,note,,,\r\n"
                    "1,\"red, green\",東京,,,\r\n"
                    "2,大阪,\"a,b\",,,\r\n"
                    "3,,,甲,乙,\r\n"
                    ",,,丙,丁,戊\r\n").encode()
        with open(saved, "rb") as f:
            self.assertEqual(f.read(), expected)

    def paste_at_the_first_cell_and_save(self, app, rows):
        """Pastes the clipboard's block at cell (1, 1) with the menu, saves a
        new file, and checks that it holds the block's rows whole, under the
        empty header row and after the empty first column."""
        app.click_cell(1, 1)
        app.context(texts.PasteItem, at=(1, 1))
        # The paste's box, if it shows, takes the clicks until it has gone.
        end = time.time() + 60
        while not app.no_dialog(1.0) and time.time() < end:
            pass
        app.focus(app.window)
        app.press("Button6")
        app.answer("kelvoran", text=texts.Saved)
        with open(app.saved_new_file(), "rb") as f:
            saved = f.read()
        expected = ("\ufeff" + "," * 19 + "\r\n" + "".join("," + row.replace("\t", ",") + "\r\n" for row in rows)).encode()
        self.assertEqual(len(saved), len(expected))
        self.assertTrue(saved == expected)

    def test_large_block_handed_over_in_pieces_is_pasted_whole(self):
        # Megabytes come from another program in pieces, which cut kanji
        # and lines anywhere; each cell names its place.
        app = self.start()
        rows = []
        for r in range(1, 30):
            rows.append("\t".join("%d-%d-" % (c, r) + "東京abc" * 2000 for c in range(1, 20)))
        block = "\n".join(rows) + "\n"
        app.set_clipboard(block.encode())
        self.paste_at_the_first_cell_and_save(app, rows)

        # Copied back out, a row of them reaches another program as the
        # same UTF-8 bytes, after the empty first column.
        app.context(texts.CopyRowItem, at=(1, 1))
        row = ("\t" + rows[0]).encode()
        copied = app.wait_clipboard(row)
        self.assertEqual(len(copied), len(row))
        self.assertTrue(copied == row)

    def test_text_pasted_into_the_open_editor_goes_in_at_the_cursor(self):
        app = self.start()
        app.set_clipboard("東京".encode())
        app.click_cell(1, 2)
        app.type("x")
        app.key("ctrl+v")
        app.type("y")
        app.press("Button6")
        app.answer("kelvoran", text=texts.Saved)

        with open(app.saved_new_file(), "rb") as f:
            self.assertEqual(f.read(), "\ufeff,\r\n,\r\n,x東京y\r\n".encode())

    def owner_stops_answering(self, stop):
        app = self.start_with_fixture()
        owner = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "stalledowner.py"),
                                  "slowly" if stop else "1", "甲\t乙\n"], env=app.server.env,
                                 stdout=subprocess.PIPE)
        self.addCleanup(owner.stdout.close)
        self.addCleanup(owner.wait)
        self.addCleanup(owner.kill)
        self.assertEqual(owner.stdout.readline(), b"owned\n")
        app.click_cell(2, 2)
        app.context(texts.PasteItem, at=(2, 2))
        # The box of the paste shows while the rest is awaited. An owner
        # that goes on handing over pieces is stopped by 中止 alone; one that
        # stops answering is given up after a few seconds.
        box = app.wait_dialog("kelvoran")
        if stop:
            app.focus(box)
            app.key("Escape")
        app.wait_gone(box, timeout=15)
        app.focus(app.window)
        app.file_menu(texts.SaveNewItem)
        app.answer("kelvoran", text=texts.Saved)

        # Half a text is not pasted: not even the target cell is emptied.
        with open(app.saved_new_file(), "rb") as f:
            self.assertEqual(f.read(), ("code,name,note\r\n1,\"red, green\",東京\r\n"
                                        "2,大阪,\"a,b\"\r\n3,,\r\n").encode())

    def start_owner(self, app, script, *args):
        """Another program, made the clipboard's owner by `script`."""
        owner = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), script)] + list(args),
                                 env=app.server.env, stdout=subprocess.PIPE)
        self.addCleanup(owner.stdout.close)
        self.addCleanup(owner.wait)
        self.addCleanup(owner.kill)
        self.assertEqual(owner.stdout.readline(), b"owned\n")
        return owner

    def test_large_block_handed_over_in_one_property_is_pasted_whole(self):
        # Megabytes in one property, read a megabyte at a time; each cell
        # names its place, so a piece read from the wrong place shows.
        app = self.start()
        rows = []
        for r in range(1, 30):
            rows.append("\t".join("%d-%d-" % (c, r) + "東京abc" * 600 for c in range(1, 20)))
        block = "\n".join(rows) + "\n"
        source = os.path.join(self.folder(), "block.txt")
        with open(source, "wb") as f:
            f.write(block.encode())
        self.start_owner(app, "onepropertyowner.py", source)
        self.paste_at_the_first_cell_and_save(app, rows)

    def test_copy_larger_than_one_x_request_asked_for_as_text_leaves_the_editor_up(self):
        # A row of a Shift-JIS file, copied: its UTF-8 text is more than one
        # X request can carry. An old program that asks for it under the TEXT
        # name is answered by the toolkit, in pieces, and the editor stays up
        # with its clipboard whole.
        cell = "あ" * 310_000
        path = os.path.join(self.folder(), "big.csv")
        with open(path, "wb") as f:
            f.write(("head\r\n" + ",".join([cell] * 19) + "\r\n").encode("cp932"))
        app = self.start(path)
        app.answer("kelvoran", text=texts.ReadAsShiftJis)
        app.answer("kelvoran", text=texts.FileHasNoMark)
        app.set_clipboard(b"left by another program")
        app.click_cell(0, 1)
        app.context(texts.CopyRowItem, at=(0, 1))
        row = "\t".join([cell] * 19).encode()
        self.assertGreater(len(row), 16 << 20)
        self.assertEqual(len(app.wait_clipboard(row, timeout=60)), len(row))
        # Waited for a minute at most: an editor that the request broke
        # answers nothing.
        asked = subprocess.run(["timeout", "60", "xclip", "-selection", "clipboard", "-o", "-t", "TEXT"],
                               env=app.server.env, capture_output=True)
        self.assertTrue(asked.stdout)
        self.assertIsNone(app.proc.poll(), "the editor is still running")
        self.assertTrue(app.clipboard() == row)

    def owner_with_one_form_that_works(self, mode):
        # An old program refuses to say which forms it offers and answers
        # only for the text itself, or refuses one of the forms it lists:
        # Ctrl+V in the open editor and the menu's paste read it as a text,
        # with no message.
        app = self.start()
        source = os.path.join(self.folder(), "old.txt")
        with open(source, "wb") as f:
            f.write("古い".encode())
        self.start_owner(app, "onepropertyowner.py", source, mode)
        app.click_cell(1, 2)
        app.type("x")
        app.key("ctrl+v")
        app.type("y")
        app.click_cell(1, 1)
        app.context(texts.PasteItem, at=(1, 1))
        app.press("Button6")
        app.answer("kelvoran", text=texts.Saved)

        with open(app.saved_new_file(), "rb") as f:
            self.assertEqual(f.read(), "\ufeff,\r\n,古い\r\n,x古いy\r\n".encode())

    def test_owner_that_lists_no_forms_is_read_as_a_text(self):
        self.owner_with_one_form_that_works("no-targets")

    def test_owner_that_refuses_a_form_it_lists_is_read_in_another(self):
        self.owner_with_one_form_that_works("mime-refused")

    def owner_stops_answering_the_open_editor(self, stop):
        # Ctrl+V in the open editor waits for another program under the
        # same box as the menu's paste: the window paints and 中止 is heard.
        app = self.start()
        app.click_cell(1, 2)
        app.type("x")
        owner = self.start_owner(app, "stalledowner.py", "slowly" if stop else "1", "甲乙" * 20)
        app.key("ctrl+v")
        box = app.wait_dialog("kelvoran")
        if stop:
            app.focus(box)
            app.key("Escape")
        app.wait_gone(box, timeout=15)
        app.focus(app.window)
        app.type("y")
        app.press("Button6")
        app.answer("kelvoran", text=texts.Saved)
        # The paste was over with its box: nobody asked the owner again, to
        # wait on it a second time.
        owner.kill()
        owner.wait()
        self.assertEqual(owner.stdout.read().count(b"asked\n"), 1)

        # Nothing of the half that came: the editor holds what was typed.
        with open(app.saved_new_file(), "rb") as f:
            self.assertEqual(f.read(), "\ufeff,\r\n,\r\n,xy\r\n".encode())

    def test_owner_that_stops_answering_the_open_editor_pastes_nothing(self):
        self.owner_stops_answering_the_open_editor(stop=False)

    def test_paste_into_the_open_editor_stopped_while_the_owner_is_awaited_pastes_nothing(self):
        self.owner_stops_answering_the_open_editor(stop=True)

    def test_owner_that_stops_answering_half_way_pastes_nothing(self):
        self.owner_stops_answering(stop=False)

    def test_paste_stopped_while_the_owner_is_awaited_pastes_nothing(self):
        self.owner_stops_answering(stop=True)

    def test_block_pasted_into_the_open_editor_lands_as_a_block(self):
        app = self.start()
        app.set_clipboard("甲\t乙\n丙\t丁\r\n".encode())
        app.click_cell(1, 2)
        app.type("x")
        app.key("ctrl+v")
        time.sleep(0.3)
        app.press("Button6")
        app.answer("kelvoran", text=texts.Saved)

        with open(app.saved_new_file(), "rb") as f:
            saved = f.read()
        self.assertNotIn(b"\t", saved)
        self.assertNotIn(b"\n", saved.replace(b"\r\n", b""))
        self.assertNotIn(b"\r", saved.replace(b"\r\n", b""))
        # The block replaces the typed text at the editor's cell: its
        # lines reach columns 1 and 2 of rows 2 and 3.
        self.assertEqual(saved, "\ufeff,,\r\n,,\r\n,甲,乙\r\n,丙,丁\r\n".encode())

    def test_old_program_that_names_no_property_reads_a_copied_cell_as_text(self):
        # An old program asks for TEXT and names no property to put it in:
        # the answer goes into the property named as the target.
        app = self.start_with_fixture()
        app.set_clipboard(b"left by another program")
        app.click_cell(1, 2)
        app.context(texts.CopyItem, at=(1, 2))
        self.assertEqual(app.wait_clipboard("大阪".encode()), "大阪".encode())
        x = display.Display(app.server.name)
        self.addCleanup(x.close)
        window = x.screen().root.create_window(0, 0, 1, 1, 0, X.CopyFromParent)
        text = x.intern_atom("TEXT")
        window.convert_selection(x.intern_atom("CLIPBOARD"), text, X.NONE, X.CurrentTime)
        x.flush()
        answer = None
        end = time.time() + 10
        while answer is None and time.time() < end:
            while x.pending_events():
                event = x.next_event()
                if event.type == X.SelectionNotify:
                    answer = event
            time.sleep(0.05)
        self.assertIsNotNone(answer, "the editor did not answer")
        # The answer names the request it answers: a requester that waits
        # for the answer to its own target would wait for ever on another.
        self.assertEqual((answer.selection, answer.target, answer.requestor.id),
                         (x.intern_atom("CLIPBOARD"), text, window.id))
        self.assertEqual(answer.property, text)
        got = window.get_full_property(text, X.AnyPropertyType)
        self.assertEqual(bytes(got.value), "大阪".encode())
        # Typed as what the bytes are, so that the requester reads them as
        # UTF-8, not as Latin-1.
        self.assertEqual(got.property_type, x.intern_atom("UTF8_STRING"))

    def test_copied_cell_row_and_column_are_read_by_another_program(self):
        app = self.start_with_fixture()
        app.set_clipboard(b"left by another program")
        app.click_cell(1, 2)
        app.context(texts.CopyItem, at=(1, 2))
        self.assertEqual(app.wait_clipboard("大阪".encode()), "大阪".encode())
        # Programs that ask for the old TEXT target read the same bytes,
        # as the form the answer names.
        self.assertEqual(app.clipboard("TEXT"), "大阪".encode())

        # The row copy joins the data columns with tabs, and no line end.
        app.context(texts.CopyRowItem, at=(5, 9))
        row = '2\t大阪\t"a,b"'.encode()
        self.assertEqual(app.wait_clipboard(row), row)

        # Copying an empty cell leaves the clipboard alone.
        app.click_cell(2, 3)
        app.set_clipboard(b"kept")
        app.context(texts.CopyItem, at=(2, 3))
        self.assertTrue(app.no_dialog())
        self.assertEqual(app.clipboard(), b"kept")

        # The column copy wants the header released; its lines end in CR LF,
        # with no line end after the last data row.
        app.toggle_header()
        app.click_cell(1, 0)
        app.context(texts.CopyColumnItem, at=(1, 0))
        column = 'name\r\n"red, green"\r\n大阪\r\n'.encode()
        self.assertEqual(app.wait_clipboard(column), column)


if __name__ == "__main__":
    driver.main()
