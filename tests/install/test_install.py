"""Installs kelvoran as a user would (scripts/install, from this build) into
folders of the test's own, then checks what a desktop sees: the files in
their places, a valid menu entry that GIO offers for CSV files while the
user's own CSV program stays the default, and the installed program opening
a file handed to the entry and saving its new file beside itself."""

import glob
import io
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest
from xml.etree import ElementTree

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, "tests", "e2e"))
import driver  # noqa: E402
import texts  # noqa: E402

BUILD = os.environ.get("KELVORAN_INSTALL_FROM", "")
ICON_SIZES = (16, 32, 48, 64, 128, 256)
SYSTEM_DATA_DIRS = "/usr/local/share:/usr/share"

# Asks GIO, as a file manager does, which application opens a CSV file
# (first line) and which ones it offers for it.
GIO_QUERY = """
import gi
gi.require_version("Gio", "2.0")
from gi.repository import Gio
default = Gio.AppInfo.get_default_for_type("text/csv", False)
print(default.get_id() if default else "")
for info in Gio.AppInfo.get_recommended_for_type("text/csv"):
    print(info.get_id(), info.get_filename(), info.get_commandline(), sep="\\t")
"""

# The CSV program the user had before installing kelvoran, as the system's
# packages install one.
OTHER_CSV_PROGRAM = """[Desktop Entry]
Type=Application
Name=Other spreadsheet
Exec=/bin/true %f
MimeType=text/csv;
"""


def user_env(home, data, system):
    """The environment of a user with this home and data folder, whose
    system data folders are `system` and the machine's own."""
    return dict(os.environ, HOME=home, XDG_DATA_HOME=data, XDG_DATA_DIRS=system + ":" + SYSTEM_DATA_DIRS,
                XDG_CONFIG_HOME=os.path.join(home, ".config"))


def install(home, data, system, *args, cwd=None):
    env = dict(user_env(home, data, system), KELVORAN_INSTALL_FROM=BUILD)
    return subprocess.run([os.path.join(ROOT, "scripts", "install"), *args], env=env, cwd=cwd,
                          capture_output=True, text=True, timeout=60)


def csv_programs(home, data, system):
    """The id of the application GIO opens CSV files with, and the id, file
    and command line of each one it recommends for them."""
    out = subprocess.run([sys.executable, "-c", GIO_QUERY], env=user_env(home, data, system),
                         capture_output=True, text=True, check=True).stdout
    default, *offered = out.split("\n")[:-1]
    return default, [tuple(line.split("\t")) for line in offered]


def recommended_for_csv(home, data, system):
    return csv_programs(home, data, system)[1]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    assert head[:8] == b"\x89PNG\r\n\x1a\n", path
    return struct.unpack(">II", head[16:24])


class LaunchedProcess:
    """The program as GIO started it: our child, which GIO leaves for us to
    reap."""

    def __init__(self, pid):
        self.pid = pid
        self.returncode = None
        self.stderr = io.BytesIO(b"(its messages are in the test's own output)")

    def poll(self):
        if self.returncode is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.returncode = os.waitstatus_to_exitcode(status)
        return self.returncode

    def wait(self, timeout=15):
        end = time.time() + timeout
        while self.poll() is None:
            if time.time() > end:
                raise subprocess.TimeoutExpired("kelvoran", timeout)
            time.sleep(0.05)
        return self.returncode

    def kill(self):
        if self.poll() is None:
            os.kill(self.pid, 9)
            self.wait()


class Launched(driver.Kelvoran):
    """One run of the installed program, started through its menu entry with
    one file, the way a file manager or a dock does on a drop."""

    def __init__(self, entry, path, prefix):
        self.server = driver.server()
        self.home = prefix
        import gi
        gi.require_version("Gio", "2.0")
        from gi.repository import Gio, GLib
        info = Gio.DesktopAppInfo.new_from_filename(entry)
        if info is None:
            raise AssertionError("GIO does not accept " + entry)
        context = Gio.AppLaunchContext()
        for name in ("DISPLAY", "QT_QPA_PLATFORM", "LC_ALL", "DBUS_SESSION_BUS_ADDRESS"):
            context.setenv(name, self.server.env[name])
        context.setenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1")
        context.unsetenv("AT_SPI_BUS_ADDRESS")
        pids = []
        info.launch_uris_as_manager([Gio.File.new_for_path(path).get_uri()], context,
                                    GLib.SpawnFlags.SEARCH_PATH | GLib.SpawnFlags.DO_NOT_REAP_CHILD,
                                    None, None, lambda _info, pid, *_: pids.append(pid), None)
        if len(pids) != 1:
            raise AssertionError("GIO started %d programs" % len(pids))
        self.proc = LaunchedProcess(pids[0])
        self.window = self.wait_window(lambda name: name == "kelvoran" or name.startswith("Open-"))

    def kill(self):
        # The base class also removes its folder; this one is the install.
        self.proc.kill()


class InstallTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not BUILD:
            raise unittest.SkipTest("KELVORAN_INSTALL_FROM is not set")
        cls.top = tempfile.mkdtemp(prefix="kelvoran-install-")
        # A home whose name needs quoting and escaping in the entry's Exec.
        cls.home = os.path.join(cls.top, "ホーム dir's $x")
        cls.data = os.path.join(cls.top, "data")
        os.makedirs(cls.home)
        cls.system = os.path.join(cls.top, "system")
        os.makedirs(os.path.join(cls.system, "applications"))
        with open(os.path.join(cls.system, "applications", "other.desktop"), "w") as f:
            f.write(OTHER_CSV_PROGRAM)
        subprocess.run(["update-desktop-database", os.path.join(cls.system, "applications")], check=True)
        cls.default_before = csv_programs(cls.home, cls.data, cls.system)[0]
        cls.result = install(cls.home, cls.data, cls.system)
        cls.prefix = os.path.join(cls.home, "kelvoran")
        cls.program = os.path.join(cls.prefix, "kelvoran")
        cls.entry = os.path.join(cls.data, "applications", "kelvoran.desktop")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.top, ignore_errors=True)

    def setUp(self):
        self.assertEqual(self.result.returncode, 0, self.result.stderr)

    def test_program_goes_to_home_kelvoran_and_entry_and_icons_to_the_data_folder(self):
        self.assertTrue(os.access(self.program, os.X_OK))
        # Nothing else lands in the home folder, which is the user's, but the
        # note that keeps the user's CSV program the default.
        self.assertEqual(sorted(os.listdir(self.home)), [".config", "kelvoran"])
        self.assertEqual(os.listdir(os.path.join(self.home, ".config")), ["mimeapps.list"])
        with open(self.entry, "rb") as installed, \
                open(os.path.join(self.prefix, "share", "applications", "kelvoran.desktop"), "rb") as own:
            self.assertEqual(installed.read(), own.read())
        icons = os.path.join(self.data, "icons", "hicolor")
        for size in ICON_SIZES:
            with self.subTest(size=size):
                self.assertEqual(png_size(os.path.join(icons, "%dx%d" % (size, size), "apps", "kelvoran.png")),
                                 (size, size))
        self.assertTrue(os.path.isfile(os.path.join(icons, "scalable", "apps", "kelvoran.svg")))
        self.assertIn(self.prefix, self.result.stdout)

    def test_entry_passes_desktop_file_validate(self):
        checked = subprocess.run(["desktop-file-validate", self.entry], capture_output=True, text=True)
        self.assertEqual((checked.returncode, checked.stdout + checked.stderr), (0, ""))

    def test_appstream_metadata_is_valid_and_launches_the_installed_entry(self):
        metainfo = os.path.join(self.prefix, "share", "metainfo", "io.github.kelvoran.kelvoran.metainfo.xml")
        checked = subprocess.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True)
        self.assertEqual(checked.returncode, 0, checked.stdout + checked.stderr)
        component = ElementTree.parse(metainfo).getroot()
        self.assertEqual(component.findtext("id"), "io.github.kelvoran.kelvoran")
        launchables = [(e.get("type"), e.text) for e in component.findall("launchable")]
        self.assertEqual(launchables, [("desktop-id", "kelvoran.desktop")])
        self.assertTrue(os.path.isfile(os.path.join(self.prefix, "share", "applications", "kelvoran.desktop")))
        self.assertTrue(os.path.isfile(os.path.join(self.data, "applications", "kelvoran.desktop")))

    def test_gio_offers_the_entry_for_csv_files_and_keeps_the_user_s_default(self):
        default, offered = csv_programs(self.home, self.data, self.system)
        offered = {app_id: (path, command) for app_id, path, command in offered}
        self.assertIn("kelvoran.desktop", offered)
        self.assertEqual(offered["kelvoran.desktop"][0], self.entry)
        self.assertEqual(self.default_before, "other.desktop")
        self.assertEqual(default, "other.desktop")
        self.assertIn("other.desktop", self.result.stdout)
        # Named once, as the default, and not again among the associations.
        with open(os.path.join(self.home, ".config", "mimeapps.list")) as f:
            csv_lines = [line for line in f.read().splitlines() if line.startswith("text/csv")]
        self.assertEqual(csv_lines, ["text/csv=other.desktop"])

    def test_the_default_joins_what_mimeapps_list_held(self):
        home = os.path.join(self.top, "listed")
        data = os.path.join(self.top, "listed-data")
        os.makedirs(os.path.join(home, ".config"))
        listed = os.path.join(home, ".config", "mimeapps.list")
        held = "[Added Associations]\ntext/plain=other.desktop;\n\n[Default Applications]\n# mine\ntext/html=other.desktop\n"
        with open(listed, "w") as f:
            f.write(held)
        result = install(home, data, self.system)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(listed) as f:
            self.assertEqual(f.read(), held + "text/csv=other.desktop\n")
        self.assertEqual(csv_programs(home, data, self.system)[0], "other.desktop")

    def test_relative_prefix_is_made_absolute_in_the_entry(self):
        home = os.path.join(self.top, "other")
        data = os.path.join(self.top, "other-data")
        os.makedirs(home)
        result = install(home, data, self.system, os.path.join("programs", "kelvoran"), cwd=self.top)
        self.assertEqual(result.returncode, 0, result.stderr)
        program = os.path.join(self.top, "programs", "kelvoran", "kelvoran")
        self.assertTrue(os.access(program, os.X_OK))
        offered = {app_id: command for app_id, _, command in recommended_for_csv(home, data, self.system)}
        self.assertEqual(offered.get("kelvoran.desktop"), program + " %f")

    def test_a_default_the_user_named_is_left_as_it_was(self):
        home = os.path.join(self.top, "chosen")
        data = os.path.join(self.top, "chosen-data")
        os.makedirs(os.path.join(home, ".config"))
        chosen = os.path.join(home, ".config", "mimeapps.list")
        with open(chosen, "w") as f:
            f.write("[Default Applications]\ntext/csv=other.desktop\n")
        result = install(home, data, self.system)
        self.assertEqual(result.returncode, 0, result.stderr)
        with open(chosen) as f:
            self.assertEqual(f.read(), "[Default Applications]\ntext/csv=other.desktop\n")
        self.assertEqual(csv_programs(home, data, self.system)[0], "other.desktop")

    def test_prefix_with_a_per_cent_sign_is_refused_before_anything_is_written(self):
        # GIO hides an entry whose program path holds one.
        home = os.path.join(self.top, "100%")
        data = os.path.join(self.top, "refused-data")
        os.makedirs(home)
        result = install(home, data, self.system)
        self.assertNotEqual(result.returncode, 0)
        self.assertIn("%", result.stderr)
        self.assertEqual(os.listdir(home), [])
        self.assertFalse(os.path.exists(data))

    def test_file_given_to_the_entry_opens_and_a_new_save_lands_beside_the_program(self):
        folder = os.path.join(self.top, "書類 2024")
        os.makedirs(folder)
        source = os.path.join(folder, "売上 3月.csv")
        shutil.copy(os.path.join(driver.FIXTURES, "utf8_bom.csv"), source)
        # Started from elsewhere: the program finds its folder by itself.
        os.chdir(folder)
        app = Launched(self.entry, source, self.prefix)
        self.addCleanup(app.kill)
        self.assertEqual(os.path.realpath("/proc/%d/exe" % app.proc.pid), self.program)
        end = time.time() + 15
        while app.caption() != "Open-" + source and time.time() < end:
            time.sleep(0.05)
        self.assertEqual(app.caption(), "Open-" + source)

        app.press("Button6")  # 新規保存
        app.answer("kelvoran", text=texts.Saved)
        saved = glob.glob(os.path.join(glob.escape(self.prefix), "newcsvfile*.csv"))
        self.assertEqual(len(saved), 1, os.listdir(self.prefix))
        with open(saved[0], "rb") as new, open(source, "rb") as old:
            self.assertEqual(new.read(), old.read())
        self.assertEqual(sorted(os.listdir(folder)), ["売上 3月.csv"])
        app.close_window()
        self.assertEqual(app.wait_exit(), 0)


if __name__ == "__main__":
    driver.main()
