"""A save cut off while it wrote into a file with a second name leaves the
file's old bytes in a copy beside it; the next open of the file, by the real
program, asks about that copy before anything else, and each answer does
what it says to both names of the file."""

import os
import time

import driver
import texts

OLD = "\ufeffcode,name\r\n1,old\r\n".encode()
CUT = "\ufeffcode,name\r\n1,n".encode()  # what a cut write in place leaves


def read(path):
    with open(path, "rb") as f:
        return f.read()


class KeptCopyTest(driver.E2ETest):
    def cut_save(self):
        """A file with two names, half written, and the copy its save left."""
        folder = self.folder()
        path = os.path.join(folder, "data.csv")
        with open(path, "wb") as f:
            f.write(CUT)
        os.chmod(path, 0o640)
        os.link(path, os.path.join(folder, "second.csv"))
        copy = os.path.join(folder, ".kelvoran-unfinished-save-4242-1-data.csv.old")
        with open(copy, "wb") as f:
            f.write(OLD)
        os.chmod(copy, 0o640)
        return path, copy

    def test_escape_keeps_everything_and_the_file_opens(self):
        path, copy = self.cut_save()
        app = self.start(path)
        app.find_main_window()
        self.assertIn(os.path.basename(copy), app.message_text(texts.KeptCopyCaption))
        app.answer(texts.KeptCopyCaption, key="Escape")
        self.assertTrue(app.no_dialog(), "another box followed the answer")
        self.assertEqual(app.caption(), "Open-" + path)
        self.assertEqual(read(path), CUT)
        self.assertEqual(read(copy), OLD)

    def test_put_back_writes_the_old_bytes_into_both_names(self):
        path, copy = self.cut_save()
        inode = os.stat(path).st_ino
        app = self.start(path)
        app.find_main_window()
        # The keyboard alone: the focus starts on 残す, the answer that
        # changes nothing; the one before it is 元に戻す.
        app.focus(app.wait_dialog(texts.KeptCopyCaption))
        time.sleep(0.2)
        app.key("shift+Tab")
        app.answer(texts.KeptCopyCaption, key="space")
        self.assertTrue(app.no_dialog(), "another box followed the answer")
        self.assertEqual(read(path), OLD)
        self.assertEqual(read(os.path.join(os.path.dirname(path), "second.csv")), OLD)
        self.assertEqual(os.stat(path).st_ino, inode)
        self.assertEqual(os.stat(path).st_mode & 0o7777, 0o640)
        self.assertFalse(os.path.exists(copy))


if __name__ == "__main__":
    driver.main()
