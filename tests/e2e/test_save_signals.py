"""A log-out, a closed terminal, `kill` or Ctrl+C while 上書保存 writes a
big file with two names: the program ends, but only after the save, so that
both names hold the new bytes whole and nothing is left beside them. The
signals come from another process, as they do in life, to the real program
with all of its threads."""

import glob
import os
import signal
import threading
import time

import driver
import gridui
import texts

BIG = 1_500_000  # bytes of one long cell; eight of them make the save take a while


def contents(line_end):
    rows = ["\ufeffcode,text"] + ["%d,%s" % (i, chr(ord("a") + i) * BIG) for i in range(1, 9)]
    return (line_end.join(rows) + line_end).encode()


# A save ends every line with CR LF: the file as loaded and as saved differ
# in every line, and nothing has to be typed.
LOADED = contents("\n")
SAVED = contents("\r\n")


def read(path):
    with open(path, "rb") as f:
        return f.read()


def leftovers(folder):
    return glob.glob(os.path.join(folder, ".kelvoran-unfinished-save-*"))


class SaveSignalsTest(gridui.GridTest):
    def editing(self, folder):
        """The program on data.csv, which also has the name other.csv, with
        "x" typed into an empty cell."""
        path = os.path.join(folder, "data.csv")
        with open(path, "wb") as f:
            f.write(LOADED)
        os.link(path, os.path.join(folder, "other.csv"))
        app = self.start(path)
        end = time.time() + 30
        while app.caption() != "Open-" + path and time.time() < end:
            time.sleep(0.05)
        self.assertEqual(app.caption(), "Open-" + path)
        self.assertTrue(app.no_dialog())  # the mark matches the unticked "BOMなし"
        return app, path

    def signal_during_save(self, signals, ending):
        """Sends `signals` the moment a file ending in `ending` shows beside
        the target: .tmp as the new bytes are written, .old as the old bytes
        are copied before the file itself is written."""
        folder = self.folder()
        app, path = self.editing(folder)
        sent = []

        def watch():
            end = time.time() + 60
            while time.time() < end and app.proc.poll() is None:
                if any(name.endswith(ending) for name in leftovers(folder)):
                    for sig in signals:
                        os.kill(app.proc.pid, sig)
                    sent.append(True)
                    return
                time.sleep(0.0005)

        watcher = threading.Thread(target=watch)
        watcher.start()
        app.press("Button5")
        app.answer(texts.OverwriteCaption, text=texts.OverwriteQuestion)
        watcher.join()
        self.assertEqual(sent, [True], "the save ran without its " + ending + " file being seen")
        self.assertEqual(app.wait_exit(60), -signals[0])
        self.assertEqual(sorted(os.listdir(folder)), ["data.csv", "other.csv"])
        self.assertTrue(read(path) == SAVED, "data.csv does not hold the saved bytes")
        self.assertTrue(read(os.path.join(folder, "other.csv")) == SAVED, "other.csv does not hold the saved bytes")

    def test_term_while_the_new_bytes_are_written(self):
        self.signal_during_save([signal.SIGTERM], ".tmp")

    def test_hang_up_while_the_old_bytes_are_copied(self):
        self.signal_during_save([signal.SIGHUP], ".old")

    def test_interrupt_then_term_while_the_old_bytes_are_copied(self):
        # A second signal does not cut the save either.
        self.signal_during_save([signal.SIGINT, signal.SIGTERM], ".old")

    def test_log_out_while_the_new_bytes_are_written(self):
        self.signal_during_save([signal.SIGHUP, signal.SIGTERM], ".tmp")

    def test_term_under_the_notice_of_a_new_save_ends_the_program_with_no_file(self):
        # The notice that a Shift-JIS file gets no mark waits on a person
        # who is logging out: the signal closes it, and the save that had
        # not begun to write ends with the program, leaving no file.
        app = self.start()
        app.click_cell(1, 1)
        app.type("x")
        app.press("CheckBox2")
        app.press("Button6")
        app.wait_dialog("kelvoran")
        self.assertEqual(app.message_text("kelvoran"), texts.ShiftJisHasNoMark)
        os.kill(app.proc.pid, signal.SIGTERM)
        self.assertEqual(app.wait_exit(10), -signal.SIGTERM)
        self.assertEqual(app.new_files(), [])
        self.assertEqual(leftovers(app.home), [])

    def test_term_when_idle_ends_the_program(self):
        folder = self.folder()
        path = os.path.join(folder, "data.csv")
        with open(path, "wb") as f:
            f.write(b"a,b\r\n")
        app = self.start(path)
        app.find_main_window()
        os.kill(app.proc.pid, signal.SIGTERM)
        self.assertEqual(app.wait_exit(10), -signal.SIGTERM)
        self.assertEqual(read(path), b"a,b\r\n")


if __name__ == "__main__":
    driver.main()
