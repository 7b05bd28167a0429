"""Builds the Debian package with scripts/package, checks it with lintian,
installs it into this machine with apt-get as a user would, checks the
metadata software centres read, starts
/usr/bin/kelvoran as an ordinary user on a file under Xvfb and saves a new
file, then removes the package and checks that nothing of it is left.

It changes the machine's installed packages, so it runs only as root, and it
removes the package again however it ends. A kelvoran package that is on the
machine for another reason is left alone: the test then does not run."""

import glob
import os
import pwd
import shutil
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import driver  # noqa: E402
import texts  # noqa: E402

PACKAGE = "kelvoran"
PROGRAM = "/usr/bin/kelvoran"
METAINFO = "/usr/share/metainfo/io.github.kelvoran.kelvoran.metainfo.xml"
# Set while the package is on the machine because of this test, so that a
# run cut off before its clean-up (a timeout's SIGKILL) is cleaned up by the
# next one; a package installed without it is somebody else's.
MARKER = "/var/tmp/kelvoran-package-test.installed"
# lintian's warnings that the README explains.
EXPLAINED_WARNINGS = {"copyright-without-copyright-notice"}
# The user the program runs as: root could write /usr/bin.
USER = "nobody"
SKIPPED = 77
# The caches the desktop's tools keep of the menu entries and icons, which
# dpkg's triggers bring up to date after an install or a removal.
DESKTOP_CACHES = ("/usr/share/applications/mimeinfo.cache", "/usr/share/icons/hicolor/icon-theme.cache")


def cached(cache):
    with open(cache, "rb") as f:
        return b"kelvoran" in f.read()


def run(*args, timeout=600, check=True, **kw):
    result = subprocess.run(list(args), capture_output=True, text=True, timeout=timeout, **kw)
    if check and result.returncode != 0:
        raise AssertionError("%s failed (%d):\n%s%s" % (" ".join(args), result.returncode, result.stdout,
                                                        result.stderr))
    return result


def apt_get(*args):
    env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
    # Another apt-get on the machine holds the lock for a while at most.
    return run("apt-get", "-y", "-q", "-o", "DPkg::Lock::Timeout=300", *args, env=env, timeout=900)


def installed_status():
    """dpkg's status of the package: "ii" installed, "" when dpkg has no
    record of it (a removed package with no configuration files left)."""
    result = run("dpkg-query", "-W", "-f=${db:Status-Abbrev}", PACKAGE, check=False)
    return result.stdout.strip() if result.returncode == 0 else ""


def dpkg_list():
    """What `dpkg -L` says of the package: its paths, or nothing when it is
    not installed."""
    result = run("dpkg", "-L", PACKAGE, check=False)
    if result.returncode != 0:
        return None
    return {line for line in result.stdout.splitlines() if line.startswith("/") and line != "/."}


def remove_package():
    if installed_status():
        apt_get("remove", PACKAGE)
    if os.path.exists(MARKER):
        os.remove(MARKER)


class InstalledKelvoran(driver.Kelvoran):
    """/usr/bin/kelvoran started by an ordinary user with a home of its own,
    on one file or none."""

    def __init__(self, home, path=None):
        self.server = driver.server()
        self.home = home
        user = pwd.getpwnam(USER)
        runtime = os.path.join(home, ".runtime")
        os.makedirs(runtime, mode=0o700, exist_ok=True)
        os.chown(runtime, user.pw_uid, user.pw_gid)
        env = {
            "PATH": "/usr/bin:/bin", "HOME": home, "USER": USER, "LOGNAME": USER,
            "DISPLAY": self.server.env["DISPLAY"], "QT_QPA_PLATFORM": "xcb", "LC_ALL": "C.UTF-8",
            "XDG_RUNTIME_DIR": runtime,
            # The test's session bus is root's; a bus that is not there keeps
            # the program from starting one of its own.
            "DBUS_SESSION_BUS_ADDRESS": "unix:path=" + os.path.join(runtime, "no-bus"),
        }
        self.proc = subprocess.Popen([PROGRAM] + ([path] if path else []), env=env, cwd=home, user=user.pw_uid, group=user.pw_gid,
                                     extra_groups=[], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.window = self.wait_window(lambda name: name == "kelvoran" or name.startswith("Open-"))

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.proc.stderr.close()


class PackageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.top = tempfile.mkdtemp(prefix="kelvoran-package-")
        os.chmod(cls.top, 0o755)
        cls.installed = False
        try:
            cls.build_and_install()
        except BaseException:
            cls.tearDownClass()
            raise

    @classmethod
    def build_and_install(cls):
        if os.path.exists(MARKER):
            # Left by a run that was cut off.
            remove_package()
        if installed_status():
            raise AssertionError("a kelvoran package is installed on this machine; the test would replace and "
                                 "remove it: remove it first (apt-get remove kelvoran)")
        start = time.monotonic()
        run(os.path.join(ROOT, "scripts", "package"), cwd=ROOT, timeout=1500)
        cls.build_seconds = time.monotonic() - start
        debs = glob.glob(os.path.join(ROOT, "dist", "kelvoran_*.deb"))
        if len(debs) != 1:
            raise AssertionError("dist/ holds %r" % debs)
        cls.deb = debs[0]
        print("\npackage: %s, %d bytes, built in %.0f s" % (os.path.basename(cls.deb), os.path.getsize(cls.deb),
                                                           cls.build_seconds), file=sys.stderr)
        # "-rwxr-xr-x root/root 373064 2024-03-08 07:05 ./usr/bin/kelvoran",
        # and the folders, "drwxr-xr-x ... ./usr/bin/".
        listed = [line.split() for line in run("dpkg-deb", "-c", cls.deb).stdout.splitlines()]
        cls.paths = {words[-1][1:].rstrip("/") for words in listed if words[-1] != "./"}
        cls.files = {words[-1][1:] for words in listed if not words[0].startswith("d")}
        # What was on the machine before: folders the package shares with
        # others stay, its own go.
        cls.existing_before = {p for p in cls.paths if os.path.lexists(p)}
        cls.dpkg_list_before = dpkg_list()

        with open(MARKER, "w") as f:
            f.write(cls.deb + "\n")
        cls.installed = True
        apt_get("install", cls.deb)
        cls.dpkg_list_installed = dpkg_list()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)
        if cls.installed:
            remove_package()

    # The tests run in the order of their names: the removal comes last.

    def test_1_lintian_reports_no_error_and_no_unexplained_warning(self):
        result = run("lintian", "--tag-display-limit", "0", self.deb, check=False)
        tags = {(line.split(": ")[0], line.split(": ")[2].split()[0])
                for line in result.stdout.splitlines() if line[:2] in ("E:", "W:")}
        self.assertEqual({tag for level, tag in tags if level == "E"}, set(), result.stdout)
        self.assertEqual({tag for level, tag in tags if level == "W"} - EXPLAINED_WARNINGS, set(), result.stdout)

    def test_2_installs_the_program_its_menu_entry_icons_manual_and_licence(self):
        self.assertIsNone(self.dpkg_list_before)
        self.assertTrue(self.existing_before.isdisjoint(self.files), self.existing_before & self.files)
        self.assertEqual(installed_status(), "ii")
        # dpkg knows every path of the package, and each is on disk.
        self.assertEqual(self.dpkg_list_installed, self.paths)
        for path in self.paths:
            self.assertTrue(os.path.lexists(path), path)
        for path in (PROGRAM, "/usr/share/applications/kelvoran.desktop",
                     "/usr/share/icons/hicolor/48x48/apps/kelvoran.png",
                     "/usr/share/icons/hicolor/scalable/apps/kelvoran.svg",
                     "/usr/share/man/man1/kelvoran.1.gz", "/usr/share/man/ja/man1/kelvoran.1.gz",
                     "/usr/share/doc/kelvoran/copyright", METAINFO):
            self.assertIn(path, self.files)
        self.assertTrue(os.access(PROGRAM, os.X_OK))
        with open("/usr/share/doc/kelvoran/copyright") as f, open(os.path.join(ROOT, "LICENSE")) as licence:
            copyright = f.read()
            for line in licence.read().splitlines()[3:]:
                self.assertIn(line, copyright)
        checked = run("desktop-file-validate", "/usr/share/applications/kelvoran.desktop", check=False)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))
        # The manual page in English, and in Japanese for a Japanese locale.
        self.assertEqual(run("man", "-w", "kelvoran", env=dict(os.environ, LANG="C", LC_ALL="C")).stdout.strip(),
                         "/usr/share/man/man1/kelvoran.1.gz")
        self.assertEqual(run("man", "-w", "-L", "ja_JP.UTF-8", "kelvoran").stdout.strip(),
                         "/usr/share/man/ja/man1/kelvoran.1.gz")

    def test_2_software_centres_can_list_it(self):
        # validate-tree also checks that the metadata's launchable names a
        # menu entry of the same tree.
        tree = tempfile.mkdtemp(dir=self.top)
        run("dpkg-deb", "-x", self.deb, tree)
        checked = run("appstreamcli", "validate-tree", "--no-net", tree, check=False)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        # What a software centre reads of the installed package.
        listed = run("appstreamcli", "get", "--no-cache", "io.github.kelvoran.kelvoran", check=False)
        self.assertEqual(listed.returncode, 0, listed.stdout + listed.stderr)
        self.assertIn("Identifier: io.github.kelvoran.kelvoran [desktop-application]", listed.stdout)

    def test_2_the_desktop_offers_the_entry_for_csv_files(self):
        query = ("import gi\ngi.require_version('Gio', '2.0')\nfrom gi.repository import Gio\n"
                 "print('\\n'.join(a.get_id() + '\\t' + a.get_filename()"
                 " for a in Gio.AppInfo.get_all_for_type('text/csv')))")
        home = tempfile.mkdtemp(dir=self.top)
        env = dict(os.environ, HOME=home, XDG_DATA_HOME=os.path.join(home, "data"),
                   XDG_CONFIG_HOME=os.path.join(home, "config"), XDG_DATA_DIRS="/usr/share")
        offered = dict(line.split("\t") for line in run("/usr/bin/python3", "-c", query, env=env).stdout.splitlines())
        self.assertEqual(offered.get("kelvoran.desktop"), "/usr/share/applications/kelvoran.desktop")
        for cache in DESKTOP_CACHES:
            self.assertTrue(cached(cache), cache)

    def test_3_a_new_save_goes_to_the_documents_folder_or_else_home(self):
        user = pwd.getpwnam(USER)
        folder = os.path.join(self.top, "書類 2024")
        os.makedirs(folder)
        source = os.path.join(folder, "売上 3月.csv")
        shutil.copy(os.path.join(driver.FIXTURES, "utf8_bom.csv"), source)
        os.chmod(source, 0o644)
        # The documents folder as a Japanese desktop names it; then one the
        # user removed, and none named at all: the home folder takes the file.
        for case, documents_line, make_documents in (
                ("documents", 'XDG_DOCUMENTS_DIR="$HOME/ドキュメント"\n', True),
                ("removed", 'XDG_DOCUMENTS_DIR="$HOME/ドキュメント"\n', False),
                ("none named", "", False)):
            with self.subTest(case):
                home = os.path.join(self.top, "home-" + case.replace(" ", "-"))
                documents = os.path.join(home, "ドキュメント")
                os.makedirs(os.path.join(home, ".config"))
                with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
                    f.write('XDG_DESKTOP_DIR="$HOME/デスクトップ"\n' + documents_line)
                if make_documents:
                    os.makedirs(documents)
                for path in [home] + [os.path.join(dirpath, name) for dirpath, names, files in os.walk(home)
                                      for name in names + files]:
                    os.chown(path, user.pw_uid, user.pw_gid)
                expected = documents if make_documents else home
                self.new_save(home, source, expected)
                # A documents folder that is not there is not made.
                self.assertEqual(os.path.isdir(documents), make_documents)

    def test_3_open_starts_in_the_documents_folder_then_beside_the_current_file(self):
        # A bare name typed into the dialog is taken from the folder it
        # shows, so the file that opens tells where the dialog started.
        user = pwd.getpwnam(USER)
        home = os.path.join(self.top, "home-open")
        documents = os.path.join(home, "ドキュメント")
        # Typed with xdotool, which types ASCII reliably.
        elsewhere = os.path.join(self.top, "papers 2024")
        os.makedirs(os.path.join(home, ".config"))
        os.makedirs(documents)
        os.makedirs(elsewhere)
        with open(os.path.join(home, ".config", "user-dirs.dirs"), "w") as f:
            f.write('XDG_DOCUMENTS_DIR="$HOME/ドキュメント"\n')
        for folder in (documents, elsewhere):
            for name in ("here.csv", "next.csv"):
                shutil.copy(os.path.join(driver.FIXTURES, "utf8_bom.csv"), os.path.join(folder, name))
                os.chmod(os.path.join(folder, name), 0o644)
        for path in [home] + [os.path.join(dirpath, name) for dirpath, names, files in os.walk(home)
                              for name in names + files]:
            os.chown(path, user.pw_uid, user.pw_gid)
        app = InstalledKelvoran(home)
        try:
            self.wait_caption(app, "kelvoran")
            self.open_typed(app, "here.csv")
            self.wait_caption(app, "Open-" + os.path.join(documents, "here.csv"))
            self.open_typed(app, os.path.join(elsewhere, "here.csv"))
            self.wait_caption(app, "Open-" + os.path.join(elsewhere, "here.csv"))
            self.open_typed(app, "next.csv")
            self.wait_caption(app, "Open-" + os.path.join(elsewhere, "next.csv"))
            self.assertTrue(app.no_dialog())
            app.close_window()
            self.assertEqual(app.wait_exit(), 0)
        finally:
            app.kill()

    def open_typed(self, app, name):
        app.file_menu(texts.OpenItem)
        dialog = app.wait_dialog()
        time.sleep(0.3)
        app.focus(dialog)
        app.type(name)
        app.key("Return")
        app.wait_gone(dialog)

    def new_save(self, home, source, expected_folder):
        app = InstalledKelvoran(home, source)
        try:
            self.assertEqual(os.path.realpath("/proc/%d/exe" % app.proc.pid), PROGRAM)
            self.wait_caption(app, "Open-" + source)
            app.press("Button6")  # 新規保存
            app.answer("kelvoran")  # 保存完了
            saved = glob.glob(os.path.join(glob.escape(expected_folder), "newcsvfile*.csv"))
            self.assertEqual(len(saved), 1, os.listdir(expected_folder))
            self.wait_caption(app, "Open-" + saved[0])
            with open(saved[0], "rb") as new, open(source, "rb") as old:
                self.assertEqual(new.read(), old.read())
            self.assertEqual(os.stat(saved[0]).st_uid, pwd.getpwnam(USER).pw_uid)
            self.assertEqual(glob.glob("/usr/bin/newcsvfile*"), [])
            app.close_window()
            self.assertEqual(app.wait_exit(), 0)
        finally:
            app.kill()

    def wait_caption(self, app, caption):
        end = time.time() + 15
        while app.caption() != caption and time.time() < end:
            time.sleep(0.05)
        self.assertEqual(app.caption(), caption)

    def test_4_removal_leaves_nothing_behind(self):
        apt_get("remove", PACKAGE)
        os.remove(MARKER)
        type(self).installed = False
        self.assertEqual(installed_status(), "")
        self.assertIsNone(dpkg_list())
        left = {p for p in self.paths - self.existing_before if os.path.lexists(p)}
        self.assertEqual(left, set())
        # Nor do the desktop's caches and the manual's index name it.
        for cache in DESKTOP_CACHES:
            self.assertFalse(cached(cache), cache)
        self.assertNotEqual(run("man", "-w", "kelvoran", check=False).returncode, 0)


def main():
    if os.geteuid() != 0:
        print("package: skipped: the test installs and removes the package with apt-get, which needs root",
              file=sys.stderr)
        sys.exit(SKIPPED)
    driver.main()


if __name__ == "__main__":
    main()
