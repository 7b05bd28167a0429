"""Odd files a real disk holds, and limits a real session sets: a named pipe
must not freeze the program, a name that is not UTF-8 must open and save
back to the same bytes, and the file size limit must fail a save with a
message instead of ending the program."""

import errno
import os

import driver
import texts

SAVED = texts.Saved
OVERWRITE = texts.OverwriteQuestion
UNREADABLE = texts.CannotRead
# What happened to the file, then why.
SAVE_FAILED = texts.NotChanged + "\n" + texts.TooBig


class HostileFilesTest(driver.E2ETest):
    def quit(self, app):
        app.file_menu(texts.ExitItem)
        self.assertEqual(app.wait_exit(), 0)

    def test_named_pipe_on_the_command_line_is_refused_and_the_window_works(self):
        pipe = os.path.join(self.folder(), "pipe.csv")
        os.mkfifo(pipe)
        app = self.start(pipe)
        app.find_main_window()
        app.answer("kelvoran", "Return", UNREADABLE)
        self.assertTrue(app.no_dialog())
        # Not loaded, so not the file an overwrite would replace.
        self.assertEqual(app.caption(), "kelvoran")
        self.quit(app)

    def test_file_named_in_shift_jis_opens_from_the_command_line_and_saves_back(self):
        folder = self.folder().encode()
        name = b"\x93\x8c\x8b\x9e.csv"  # 東京.csv in Shift-JIS
        path = os.path.join(folder, name)
        data = b"\xef\xbb\xbfcity,\xe6\x9d\xb1\xe4\xba\xac\r\n1,2\r\n"
        with open(path, "wb") as f:
            f.write(data)
        os.utime(path, (946684800, 946684800))
        app = self.start(path)
        app.find_main_window()
        self.assertTrue(app.no_dialog())

        app.press("Button5")
        app.answer(texts.OverwriteCaption, "Return", OVERWRITE)
        app.answer("kelvoran", "Return", SAVED)
        self.assertEqual(os.listdir(folder), [name])
        self.assertGreater(os.stat(path).st_mtime, 946684800)
        with open(path, "rb") as f:
            self.assertEqual(f.read(), data)

    def test_file_size_limit_fails_the_save_and_the_program_runs_on(self):
        folder = self.folder()
        path = os.path.join(folder, "big.csv")
        data = b"\xef\xbb\xbf" + b"".join(b"%d,%s\r\n" % (i, b"x" * 90) for i in range(29))
        self.assertGreater(len(data), 2048)
        with open(path, "wb") as f:
            f.write(data)
        app = self.start(path, file_size_limit=1024)
        app.find_main_window()
        self.assertTrue(app.no_dialog())

        app.press("Button5")
        app.answer(texts.OverwriteCaption, "Return", OVERWRITE)
        app.answer("kelvoran", "Return", SAVE_FAILED)
        self.assertTrue(app.no_dialog())
        self.assertIsNone(app.proc.poll(), "the program ended")
        with open(path, "rb") as f:
            self.assertEqual(f.read(), data)
        self.assertEqual(os.listdir(folder), ["big.csv"])
        self.quit(app)
        # The step and the error, for a user's report.
        logged = app.proc.stderr.read().decode("utf-8", "replace")
        self.assertIn("kelvoran: saving %s failed at write: " % path, logged)
        self.assertIn("(errno %d)" % errno.EFBIG, logged)


if __name__ == "__main__":
    driver.main()
