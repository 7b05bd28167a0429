"""Files in and out of the real program: the start-up argument, the open
dialog, a drop from another program, and the bytes the saves write."""

import datetime
import os
import re
import select
import subprocess
import time

import driver
import texts

DRAGSOURCE = os.environ.get("KELVORAN_DRAGSOURCE", "")


WEEKDAYS = ["月曜", "火曜", "水曜", "木曜", "金曜", "土曜", "日曜"]  # Monday first, as Python counts
NEW_FILE = re.compile(r"newcsvfile(\d{14})(.曜)\.csv")

SAVED = texts.Saved
NO_BOM = texts.FileHasNoMark
READ_AS_SHIFT_JIS = texts.ReadAsShiftJis
OVERWRITE = texts.OverwriteQuestion


fixture = driver.fixture


class FilesTest(driver.E2ETest):
    def put(self, folder, name, data, old=False):
        path = os.path.join(folder, name)
        with open(path, "wb") as f:
            f.write(data)
        if old:
            # Far in the past, so that any write shows in the time stamp.
            os.utime(path, (946684800, 946684800))
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def box(self, app, title, text, last=False):
        """Answers the next box with this title and text (Return: OK, or Yes
        where Yes is asked). After the last box of a command no other may be
        left."""
        app.answer(title, "Return", text)
        if last:
            self.assertTrue(app.no_dialog(), "another box is open")

    def wait_caption(self, app, caption, timeout=15):
        end = time.time() + timeout
        while time.time() < end and app.caption() != caption:
            time.sleep(0.05)
        self.assertEqual(app.caption(), caption)

    def new_file(self, app):
        """The one new file in the program's folder, checked for its name."""
        names = [n for n in os.listdir(app.home) if n.startswith("newcsvfile")]
        self.assertEqual(len(names), 1, names)
        match = NEW_FILE.fullmatch(names[0])
        self.assertIsNotNone(match, names[0])
        stamp = datetime.datetime.strptime(match.group(1), "%Y%m%d%H%M%S")
        self.assertLess(abs((datetime.datetime.now() - stamp).total_seconds()), 120)
        self.assertEqual(match.group(2), WEEKDAYS[stamp.weekday()])
        return os.path.join(app.home, names[0])

    def test_new_save_of_the_start_up_file_writes_its_bytes_again(self):
        source = self.put(self.folder(), "utf8_bom.csv", fixture("utf8_bom.csv"))
        app = self.start(source)
        self.wait_caption(app, "Open-" + source)
        # The file has its mark and "BOMなし" is unticked: no box.
        self.assertTrue(app.no_dialog())

        app.press("Button6")
        self.box(app, "kelvoran", SAVED, last=True)
        saved = self.new_file(app)
        self.assertEqual(self.read(saved), fixture("utf8_bom.csv"))
        self.assertEqual(app.caption(), "Open-" + saved)

    def test_shift_jis_file_opened_from_the_dialog_saves_back_unchanged(self):
        source = self.put(self.folder(), "sjis.csv", fixture("sjis.csv"), old=True)
        before = os.stat(source)
        app = self.start()
        app.press("CheckBox2")  # untick "utf8": the file is Shift-JIS
        self.open_from_dialog(app, source)
        self.box(app, "kelvoran", NO_BOM, last=True)
        self.assertEqual(app.caption(), "Open-" + source)

        app.file_menu(texts.SaveOverItem)
        self.box(app, texts.OverwriteCaption, OVERWRITE)
        # "BOMなし" is ticked by the load, so no Shift-JIS notice comes first.
        self.box(app, "kelvoran", SAVED, last=True)
        after = os.stat(source)
        self.assertNotEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
        self.assertEqual(self.read(source), fixture("sjis.csv"))
        self.assertEqual(os.listdir(os.path.dirname(source)), ["sjis.csv"])

    def test_shift_jis_file_on_the_command_line_with_utf8_ticked_saves_back_unchanged(self):
        source = self.put(self.folder(), "sjis.csv", fixture("sjis.csv"), old=True)
        app = self.start(source)  # "utf8" ticked, "BOMなし" not, as at every start
        app.find_main_window()
        self.box(app, "kelvoran", READ_AS_SHIFT_JIS)
        self.box(app, "kelvoran", NO_BOM, last=True)
        self.wait_caption(app, "Open-" + source)

        # The grid holds the Shift-JIS text and "utf8" is unticked: the save
        # writes the same bytes, not question marks.
        app.press("Button5")
        self.box(app, texts.OverwriteCaption, OVERWRITE)
        self.box(app, "kelvoran", SAVED, last=True)
        self.assertGreater(os.stat(source).st_mtime, 946684800)
        self.assertEqual(self.read(source), fixture("sjis.csv"))

    def test_file_without_a_mark_read_as_utf8_ticks_the_box_and_saves_without_one(self):
        source = self.put(self.folder(), "nobom.csv", fixture("utf8_nobom.csv"))
        app = self.start()  # "utf8" ticked, "BOMなし" not
        self.open_from_dialog(app, source)
        self.box(app, "kelvoran", NO_BOM, last=True)
        self.assertEqual(app.caption(), "Open-" + source)

        # UTF-8 with "BOMなし" now ticked: no notice, and no mark written.
        app.press("Button6")
        self.box(app, "kelvoran", SAVED, last=True)
        self.assertEqual(self.read(self.new_file(app)), fixture("utf8_nobom.csv"))

    def test_shift_jis_save_with_the_box_unticked_gives_its_notice_before_saved(self):
        source = self.put(self.folder(), "utf8_bom.csv", fixture("utf8_bom.csv"))
        app = self.start(source)
        self.wait_caption(app, "Open-" + source)
        self.assertTrue(app.no_dialog())
        app.press("CheckBox2")  # untick "utf8"; "BOMなし" stays unticked

        app.press("Button6")
        self.box(app, "kelvoran", texts.ShiftJisHasNoMark)
        self.box(app, "kelvoran", SAVED, last=True)
        self.assertEqual(self.read(self.new_file(app)), fixture("sjis.csv"))

    def open_from_dialog(self, app, path):
        app.file_menu(texts.OpenItem)
        dialog = app.wait_dialog()
        time.sleep(0.3)
        app.focus(dialog)
        app.type(path)
        app.key("Return")
        app.wait_gone(dialog)

    def test_the_open_dialog_leaves_nothing_in_the_user_s_folders(self):
        # The editor keeps no settings: a dialog opened and cancelled must
        # not leave its history in the user's configuration.
        home = self.folder()
        places = {name: os.path.join(home, folder) for name, folder in
                  (("XDG_CONFIG_HOME", ".config"), ("XDG_DATA_HOME", ".local/share"),
                   ("XDG_STATE_HOME", ".local/state"))}
        app = self.start(env=dict(places, HOME=home))
        for _ in range(2):  # the second one starts from what the first left, if anything
            app.file_menu(texts.OpenItem)
            dialog = app.wait_dialog()
            time.sleep(0.3)
            app.focus(dialog)
            app.key("Escape")
            app.wait_gone(dialog)
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)
        written = [os.path.relpath(os.path.join(top, name), home)
                   for top, folders, files in os.walk(home) for name in folders + files]
        self.assertEqual(written, [])

    def test_relative_argument_is_taken_from_the_folder_the_program_started_in(self):
        work = self.folder()
        source = self.put(work, "rel.csv", fixture("utf8_bom.csv"), old=True)
        before = os.stat(source)
        app = self.start("rel.csv", cwd=work)
        self.wait_caption(app, "Open-" + source)

        # Written back over itself: the same bytes only if it was loaded.
        app.press("Button5")
        self.box(app, texts.OverwriteCaption, OVERWRITE)
        self.box(app, "kelvoran", SAVED, last=True)
        after = os.stat(source)
        self.assertNotEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
        self.assertEqual(self.read(source), fixture("utf8_bom.csv"))
        self.assertFalse(os.path.exists(os.path.join(app.home, "rel.csv")))

    def test_a_file_named_like_a_toolkit_option_is_loaded_and_saved_back(self):
        # "-reverse" would also lay the window out right to left, and the
        # file menu would then not be where it is clicked.
        for name in ("-reverse", "-style=x"):
            with self.subTest(name=name):
                work = self.folder()
                source = self.put(work, name, fixture("utf8_bom.csv"), old=True)
                before = os.stat(source)
                app = self.start(name, cwd=work)
                self.wait_caption(app, "Open-" + source)

                app.file_menu(texts.SaveOverItem)
                self.box(app, texts.OverwriteCaption, OVERWRITE)
                self.box(app, "kelvoran", SAVED, last=True)
                after = os.stat(source)
                self.assertNotEqual((after.st_ino, after.st_mtime_ns), (before.st_ino, before.st_mtime_ns))
                self.assertEqual(self.read(source), fixture("utf8_bom.csv"))
                self.assertEqual(os.listdir(work), [name])
                app.kill()

    def test_first_of_several_files_dropped_on_the_strip_is_loaded(self):
        self.assertTrue(DRAGSOURCE, "KELVORAN_DRAGSOURCE is not set")
        folder = self.folder()
        first = self.put(folder, "first.csv", fixture("utf8_bom.csv"))
        second = self.put(folder, "second.csv", b"\xef\xbb\xbfsecond,file\r\n")
        third = self.put(folder, "third.csv", b"\xef\xbb\xbfthird,file\r\n")
        app = self.start()

        source = subprocess.Popen([DRAGSOURCE, first, second, third], env=app.server.env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.addCleanup(self.end, source)
        window = self.wait_source_window(app, source)
        x, y, w, h = app.geometry(window)
        strip_x, strip_y = driver.panel_point("ListBox1")
        target_x, target_y = driver.FORM_X + strip_x, driver.FORM_Y + strip_y
        app.server.xdotool("mousemove", "--sync", x + w // 2, y + h // 2)
        app.server.xdotool("mousedown", 1)
        time.sleep(0.3)
        # In steps, so that both programs see the drag travel and agree on it.
        for i in range(1, 11):
            app.server.xdotool("mousemove", "--sync", x + w // 2 + (target_x - x - w // 2) * i // 10,
                               y + h // 2 + (target_y - y - h // 2) * i // 10)
            time.sleep(0.05)
        app.server.xdotool("mousemove", "--sync", target_x + 2, target_y)
        time.sleep(0.3)
        app.server.xdotool("mouseup", 1)
        ready, _, _ = select.select([source.stdout], [], [], 15)
        self.assertTrue(ready, "the drag did not end")
        self.assertEqual(source.stdout.readline().decode().strip(), "dropped")

        self.wait_caption(app, "Open-" + first)
        self.assertTrue(app.no_dialog())
        app.press("Button6")
        self.box(app, "kelvoran", SAVED, last=True)
        self.assertEqual(self.read(self.new_file(app)), fixture("utf8_bom.csv"))

    def end(self, process):
        if process.poll() is None:
            process.terminate()
        process.wait(10)
        process.stdout.close()

    def wait_source_window(self, app, source, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            self.assertIsNone(source.poll(), "the drag source ended early")
            found = app.server.run("xdotool", "search", "--onlyvisible", "--pid", str(source.pid),
                                   "--name", "^dragsource$", check=False).stdout.split()
            if found:
                return int(found[0])
            time.sleep(0.05)
        self.fail("the drag source did not show its window")


if __name__ == "__main__":
    driver.main()
