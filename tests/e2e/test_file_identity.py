"""上書保存 keeps the file the user has: its access list, its other names,
and a change another program made to it after the load."""

import glob
import os
import subprocess
import time

import driver
import texts
import gridui

OVERWRITE = texts.OverwriteQuestion
CHANGED = texts.ChangedQuestion
SAVED = texts.Saved

# A cell of row 1 is left empty, so that the typed text is the whole cell.
LOADED = "\ufeffcode,name\r\n1,\r\n".encode()
EDITED = "\ufeffcode,name\r\n1,x\r\n".encode()


def read(path):
    with open(path, "rb") as f:
        return f.read()


def leftovers(folder):
    return glob.glob(os.path.join(folder, ".kelvoran-unfinished-save-*"))


class FileIdentityTest(gridui.GridTest):
    def put(self, folder):
        path = os.path.join(folder, "data.csv")
        with open(path, "wb") as f:
            f.write(LOADED)
        return path

    def start_editing(self, path):
        """The program on the file, with "x" typed into its empty cell."""
        app = self.start(path)
        end = time.time() + 15
        while app.caption() != "Open-" + path and time.time() < end:
            time.sleep(0.05)
        self.assertEqual(app.caption(), "Open-" + path)
        self.assertTrue(app.no_dialog())  # the mark matches the unticked "BOMなし"
        app.widths = [72] * 20
        app.click_cell(1, 1)
        app.type("x")
        return app

    def save(self, app):
        """上書保存 with Return to both boxes."""
        app.press("Button5")
        app.answer(texts.OverwriteCaption, text=OVERWRITE)
        app.answer("kelvoran", text=SAVED)
        self.assertTrue(app.no_dialog(), "another box is open")

    def test_new_bytes_and_the_rename_reach_the_disk_before_saved_shows(self):
        """Only the system calls show a flush: the trace of the real program's
        calls during one save."""
        folder = self.folder()
        path = self.put(folder)
        app = self.start_editing(path)
        trace = os.path.join(folder, "trace")
        tracer = subprocess.Popen(
            ["strace", "-f", "-qq", "-o", trace, "-e", "trace=openat,fsync,fdatasync,rename,renameat,renameat2",
             "-p", str(app.proc.pid)], stderr=subprocess.PIPE)
        def traced():
            with open("/proc/%d/status" % app.proc.pid) as status:
                return any(line.startswith("TracerPid:") and line.split()[1] != "0" for line in status)

        end = time.time() + 10
        while not traced() and tracer.poll() is None and time.time() < end:
            time.sleep(0.05)
        if not traced():
            self.skipTest("strace cannot attach here: " + tracer.stderr.read().decode(errors="replace").strip())
        self.save(app)
        tracer.terminate()
        tracer.wait(10)
        tracer.stderr.close()
        calls = []
        with open(trace, encoding="utf-8", errors="replace") as lines:
            for line in lines:
                line = line.split(None, 1)[1] if line[:1].isdigit() else line
                calls.append(line.strip())

        def result(call):
            return call.rsplit("= ", 1)[-1].split()[0]

        made = [c for c in calls if c.startswith("openat(") and ".kelvoran-unfinished-save-" in c
                and "O_CREAT" in c and not result(c).startswith("-")]
        self.assertEqual(len(made), 1, calls)
        temp_fd = result(made[0])
        renames = [i for i, c in enumerate(calls) if c.startswith("rename") and '"%s"' % path in c]
        self.assertEqual(len(renames), 1, calls)
        at = renames[0]
        folder_fd = calls[at].split("(", 1)[1].split(",", 1)[0]
        flushes = [i for i, c in enumerate(calls) if c.startswith(("fsync(", "fdatasync("))]
        # The new bytes are flushed before they take the file's place, and
        # the folder after, so that the rename itself lasts.
        self.assertTrue(any(i < at and calls[i].split("(")[1].startswith(temp_fd + ")") for i in flushes), calls)
        self.assertTrue(any(i > at and calls[i].split("(")[1].startswith(folder_fd + ")") for i in flushes), calls)
        self.assertEqual(read(path), EDITED)

    def test_access_list_is_kept_and_still_denies(self):
        folder = self.folder()
        os.chmod(folder, 0o755)  # or nobody could not reach the file anyway
        path = self.put(folder)
        os.chmod(path, 0o644)
        grant = subprocess.run(["setfacl", "-m", "u:nobody:---,u:daemon:rw", path], capture_output=True)
        if grant.returncode != 0:
            self.skipTest("no access lists here: " + grant.stderr.decode(errors="replace").strip())
        acl = subprocess.run(["getfacl", "--omit-header", "--numeric", path], capture_output=True, check=True).stdout

        app = self.start_editing(path)
        self.save(app)
        self.assertEqual(read(path), EDITED)
        self.assertEqual(
            subprocess.run(["getfacl", "--omit-header", "--numeric", path], capture_output=True, check=True).stdout,
            acl)
        self.assertEqual(leftovers(folder), [])
        if os.geteuid() != 0:
            return  # only root can read as another user

        def as_user(user, group):
            return subprocess.run(["setpriv", "--reuid=" + user, "--regid=" + group, "--clear-groups", "cat", path],
                                  capture_output=True)

        # The allowed user shows that a refusal is the list's, not the folder's.
        self.assertEqual(as_user("daemon", "daemon").stdout, EDITED)
        self.assertNotEqual(as_user("nobody", "nogroup").returncode, 0)

    def test_both_names_of_a_linked_file_get_the_new_bytes(self):
        folder = self.folder()
        path = self.put(folder)
        os.mkdir(os.path.join(folder, "other"))
        other = os.path.join(folder, "other", "data.csv")
        os.link(path, other)
        inode = os.stat(path).st_ino

        app = self.start_editing(path)
        self.save(app)
        self.assertEqual(read(path), EDITED)
        self.assertEqual(read(other), EDITED)
        after = os.stat(path)
        self.assertEqual((after.st_ino, after.st_nlink), (inode, 2))
        self.assertEqual(leftovers(folder) + leftovers(os.path.dirname(other)), [])

    def test_change_made_after_the_load_is_kept_unless_the_user_says_yes(self):
        path = self.put(self.folder())
        app = self.start_editing(path)
        with open(path, "ab") as f:  # another program appends a line
            f.write(b"2,y\r\n")
        theirs = read(path)

        # No is the default: Return keeps their change, and nothing follows.
        app.press("Button5")
        app.answer(texts.OverwriteCaption, text=CHANGED)
        self.assertTrue(app.no_dialog(), "a box followed the refusal")
        self.assertEqual(read(path), theirs)

        # Return gives No here: Yes is taken by its mnemonic, はい(&Y).
        app.press("Button5")
        app.answer(texts.OverwriteCaption, "y", text=CHANGED)
        app.answer(texts.OverwriteCaption, text=OVERWRITE)
        app.answer("kelvoran", text=SAVED)
        self.assertTrue(app.no_dialog(), "another box is open")
        self.assertEqual(read(path), EDITED)

        # The program's own save is not somebody else's change.
        self.save(app)
        self.assertEqual(read(path), EDITED)

    def test_change_made_while_the_question_is_open_is_asked_about_again(self):
        path = self.put(self.folder())
        app = self.start_editing(path)
        app.press("Button5")
        app.wait_dialog(texts.OverwriteCaption)
        with open(path, "ab") as f:  # another program appends while the box is up
            f.write(b"2,y\r\n")
        theirs = read(path)
        # はい to the usual question; the file is looked at again after it,
        # and Return (いいえ) keeps their change.
        app.answer(texts.OverwriteCaption, text=OVERWRITE)
        app.answer(texts.OverwriteCaption, text=CHANGED)
        self.assertTrue(app.no_dialog(), "a box followed the refusal")
        self.assertEqual(read(path), theirs)
        self.assertEqual(leftovers(os.path.dirname(path)), [])


if __name__ == "__main__":
    driver.main()
