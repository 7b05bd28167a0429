"""Drives the real kelvoran binary under Xvfb from outside, as a user would:
through the mouse, the keyboard and the X clipboard, reading back the files
it writes."""

import glob
import os
import re
import resource
import select
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from Xlib import X, display as xdisplay, protocol

import texts

KELVORAN = os.environ.get("KELVORAN_BINARY", "")
FIXTURES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fixtures")

# The window is stored at 192, 107; the panel starts under the menu bar.
FORM_X, FORM_Y = 192, 107
MENU_BAR_Y = 10  # inside the menu bar, whatever its height
# Measured under Xvfb with the project's fonts: the panel starts 18 pixels
# down, under the menu bar.
MENU_BAR_HEIGHT = 18

# Stored places of the panel's controls: left, top, width, height, read
# from the table the window places them by.
def _stored_places():
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "qt", "StoredPlaces.h")
    entry = re.compile(r'\{"(\w+)",\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+),\s*(?:true|false)\}')
    with open(header, encoding="utf-8") as table:
        places = {m.group(1): tuple(int(m.group(k)) for k in range(2, 6)) for m in entry.finditer(table.read())}
    if "Button5" not in places:
        raise RuntimeError("no stored places found in " + header)
    return places


PANEL_CONTROLS = _stored_places()


# The shown items of a stored menu (StoredFileMenu, StoredPrintMenu,
# StoredPopupMenu), in order, as their texts: the arrow keys skip the
# separators and the hidden items. Read from the table the window builds its
# menus by.
def stored_menu(name):
    header = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "qt", "StoredMenus.h")
    with open(header, encoding="utf-8") as table:
        text = table.read()
    block = re.search(r"StoredMenuItem %s\[\] = \{(.*?)\n\};" % name, text, re.S)
    if not block:
        raise RuntimeError("no menu %s in %s" % (name, header))
    entry = re.compile(r'\{"\w+",\s*(texts::(\w+)|"-"),\s*(true|false),')
    return [getattr(texts, m.group(2)) for m in entry.finditer(block.group(1))
            if m.group(2) and m.group(3) == "true"]


FILE_MENU_ITEMS = stored_menu("StoredFileMenu")


def panel_point(name):
    """The middle of a panel control, in window coordinates."""
    left, top, width, height = PANEL_CONTROLS[name]
    return left + width // 2, MENU_BAR_HEIGHT + top + height // 2


ATSPI_LAUNCHER = "/usr/libexec/at-spi-bus-launcher"
ATSPI_REGISTRY = "/usr/libexec/at-spi2-registryd"


class XServer:
    """One Xvfb for the whole run, with an idle client connected so that the
    server does not reset between programs, and a private session bus with
    the accessibility bus on it, through which the message texts are read."""

    def __init__(self):
        read_fd, write_fd = os.pipe()
        self.proc = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x800x24", "-nolisten", "tcp"],
            pass_fds=[write_fd], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        number = b""
        while not number.endswith(b"\n"):
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise RuntimeError("Xvfb did not start")
            number += chunk
        os.close(read_fd)
        self.name = ":" + number.decode().strip()
        self.env = dict(os.environ, DISPLAY=self.name, QT_QPA_PLATFORM="xcb", LC_ALL="C.UTF-8")
        self.env.pop("WAYLAND_DISPLAY", None)
        self.idle = subprocess.Popen(["xprop", "-root", "-spy"], env=self.env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.x = xdisplay.Display(self.name)
        self.helpers = []
        self.bus_dir = tempfile.mkdtemp(prefix="kelvoran-bus-")
        try:
            self.start_accessibility()
        except BaseException:
            self.stop()
            raise

    def start_accessibility(self):
        # A bus of our own: the tests must not talk to (or start helpers on)
        # the bus of whoever runs them.
        bus = subprocess.Popen(
            ["dbus-daemon", "--session", "--nofork", "--nopidfile",
             "--address=unix:path=" + os.path.join(self.bus_dir, "bus"), "--print-address=1"],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.helpers.append(bus)
        ready, _, _ = select.select([bus.stdout], [], [], 15)
        address = bus.stdout.readline().decode().strip() if ready else ""
        if not address:
            raise RuntimeError("the session bus did not start")
        self.env["DBUS_SESSION_BUS_ADDRESS"] = address
        # With it set, Qt looks for the tree on a bus that never carries it.
        self.env.pop("AT_SPI_BUS_ADDRESS", None)
        for tool in (ATSPI_LAUNCHER, ATSPI_REGISTRY):
            if not os.access(tool, os.X_OK):
                raise RuntimeError(tool + " is missing: run scripts/setup")
        # Its socket goes into our own folder, not the user's.
        self.helpers.append(subprocess.Popen([ATSPI_LAUNCHER, "--launch-immediately", "--a11y=1"],
                                             env=dict(self.env, XDG_RUNTIME_DIR=self.bus_dir),
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.helpers.append(subprocess.Popen([ATSPI_REGISTRY], env=self.env,
                                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL))
        self.atspi = Accessibility(self.env)

    def stop(self):
        for helper in reversed(self.helpers):
            # The bus launcher runs the accessibility bus as its child.
            children = child_pids(helper.pid)
            if helper.poll() is None:
                helper.terminate()
            try:
                helper.wait(10)
            except subprocess.TimeoutExpired:
                helper.kill()
                helper.wait()
            if helper.stdout:
                helper.stdout.close()
            for pid in children:
                end_process(pid)
        shutil.rmtree(self.bus_dir, ignore_errors=True)
        self.x.close()
        self.idle.terminate()
        self.idle.wait(10)
        self.proc.terminate()
        self.proc.wait(10)

    def run(self, *args, check=True, input=None):
        return subprocess.run(list(args), env=self.env, check=check, capture_output=True, input=input)

    def xdotool(self, *args):
        return self.run("xdotool", *[str(a) for a in args]).stdout.decode().strip()


def child_pids(pid):
    pids = []
    for task in glob.glob("/proc/%d/task/*/children" % pid):
        try:
            with open(task) as f:
                pids += [int(p) for p in f.read().split()]
        except OSError:
            pass
    return pids


def end_process(pid, timeout=5):
    """Ends a process started on our behalf that is not our own child."""
    try:
        os.kill(pid, signal.SIGTERM)
    except ProcessLookupError:
        return
    end = time.time() + timeout
    while time.time() < end:
        if not os.path.exists("/proc/%d" % pid):
            return
        time.sleep(0.05)
    try:
        os.kill(pid, signal.SIGKILL)
    except ProcessLookupError:
        pass


class Accessibility:
    """The accessibility tree of the programs on the private bus, read with
    libatspi in this process."""

    def __init__(self, env):
        # libatspi finds the bus from the environment when it starts.
        for name in ("DBUS_SESSION_BUS_ADDRESS", "DISPLAY"):
            os.environ[name] = env[name]
        os.environ.pop("AT_SPI_BUS_ADDRESS", None)
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi
        self.Atspi = Atspi
        if Atspi.init() not in (0, 1):  # 1: already started
            raise RuntimeError("libatspi did not start")

    def application(self, pid):
        desktop = self.Atspi.get_desktop(0)
        desktop.clear_cache()
        for i in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(i)
            if app is not None and app.get_process_id() == pid:
                return app
        return None

    @staticmethod
    def children(node, role):
        found = []
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is not None and child.get_role() == role:
                found.append(child)
        return found

    def find(self, node, role, name, depth=0):
        for i in range(node.get_child_count()):
            child = node.get_child_at_index(i)
            if child is None:
                continue
            if child.get_role_name() == role and child.get_name() == name:
                return child
            # The grid's cells are many and never what is looked for.
            if depth < 6 and child.get_role_name() != "table":
                found = self.find(child, role, name, depth + 1)
                if found is not None:
                    return found
        return None

    def alert_texts(self, pid, title):
        """The label texts of each open message box of the program with this
        title (the boxes are children of the application, their texts
        labels in them)."""
        app = self.application(pid)
        if app is None:
            return []
        app.clear_cache()
        Role = self.Atspi.Role
        alerts = [a for a in self.children(app, Role.ALERT) if a.get_name() == title]
        return [[label.get_name() for label in self.children(alert, Role.LABEL) if label.get_name()]
                for alert in alerts]


SERVER = None


def server():
    global SERVER
    if SERVER is None:
        SERVER = XServer()
    return SERVER


class WindowGone(AssertionError):
    """A window closed while the driver was about to use it."""


class Kelvoran:
    """One run of the program, from a folder of its own (new files are
    created beside the program)."""

    def __init__(self, *args, cwd=None, env=None, file_size_limit=None, argv0=None):
        self.server = server()
        self.home = tempfile.mkdtemp(prefix="kelvoran-e2e-")
        self.binary = os.path.join(self.home, "kelvoran")
        shutil.copy(KELVORAN, self.binary)
        env = dict(self.server.env, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", **(env or {}))
        # A file size limit is set in the program alone, with the signal
        # that enforces it at its default, as a shell's `ulimit -f` leaves it.
        def limit():
            signal.signal(signal.SIGXFSZ, signal.SIG_DFL)
            if file_size_limit is not None:
                resource.setrlimit(resource.RLIMIT_FSIZE, (file_size_limit, file_size_limit))
        # argv0: the name the program is started by, as a shell passes it
        # ("kelvoran" when found on the PATH).
        self.proc = subprocess.Popen([argv0 or self.binary, *args], executable=self.binary, env=env,
                                     cwd=cwd or self.home,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, preexec_fn=limit)
        self.window = self.wait_window(lambda name: name == "kelvoran" or name.startswith("Open-"))

    # ---- windows ----
    def visible_windows(self):
        out = self.server.run("xdotool", "search", "--onlyvisible", "--pid", str(self.proc.pid), check=False)
        return [int(w) for w in out.stdout.split()]

    def name_of(self, window):
        return self.server.run("xdotool", "getwindowname", str(window), check=False).stdout.decode().strip()

    def wait_window(self, accept, exclude=(), timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            if self.proc.poll() is not None:
                raise AssertionError("kelvoran ended: " + self.proc.stderr.read().decode(errors="replace"))
            for w in self.visible_windows():
                if w not in exclude and accept(self.name_of(w)):
                    return w
            time.sleep(0.05)
        raise AssertionError("no such window appeared")

    def caption(self):
        return self.name_of(self.window)

    def find_main_window(self, timeout=15):
        """The editor's own window, told from a box of the same name by its
        size: a box may already be up when the program is found."""
        end = time.time() + timeout
        while time.time() < end:
            for window in self.visible_windows():
                if self.geometry(window)[2] >= 700:
                    self.window = window
                    return window
            time.sleep(0.05)
        raise AssertionError("the main window did not show")

    def geometry(self, window=None):
        out = self.server.xdotool("getwindowgeometry", "--shell", window or self.window)
        values = dict(line.split("=", 1) for line in out.splitlines())
        return int(values["X"]), int(values["Y"]), int(values["WIDTH"]), int(values["HEIGHT"])

    def wait_dialog(self, title=None, timeout=15):
        """The next box or dialog that opens over the main window."""
        return self.wait_window(lambda name: title is None or name == title, exclude=(self.window,), timeout=timeout)

    def wait_gone(self, window, timeout=15):
        end = time.time() + timeout
        while time.time() < end:
            if window not in self.visible_windows():
                return
            time.sleep(0.05)
        raise AssertionError("window stayed open")

    def message_text(self, title, timeout=15):
        """The text of the open message box with this title, read through the
        accessibility bus."""
        end = time.time() + timeout
        while True:
            boxes = self.server.atspi.alert_texts(self.proc.pid, title)
            if len(boxes) == 1 and boxes[0]:
                return "\n".join(boxes[0])
            if time.time() > end:
                raise AssertionError("no single message box %r with a text in the accessibility tree: %r"
                                     % (title, boxes))
            time.sleep(0.1)

    def answer(self, title, key="Return", text=None):
        """Waits for a box with this title, checks its text if one is given,
        and answers it with a key."""
        box = self.wait_dialog(title)
        if text is not None:
            shown = self.message_text(title)
            if shown != text:
                raise AssertionError("box %r says %r, not %r" % (title, shown, text))
        time.sleep(0.2)
        # A progress box of the same name can be up for a moment before the
        # message (long work, or short work on a busy machine): once it has
        # gone, the box to answer is the one that stays.
        while True:
            try:
                self.focus(box)
                break
            except WindowGone:
                box = self.wait_dialog(title)
        # Typed, not sent to the box: a key sent to a window that closes on
        # the press fails on the release, and the stray release then reaches
        # whatever box opens next.
        self.server.run("xdotool", "key", "--clearmodifiers", key, check=False)
        self.wait_gone(box)

    def focus(self, window, timeout=10):
        """Gives a window the keyboard focus. On a busy machine a box can be
        mapped before the server lets it take the focus, so this tries
        again until it takes."""
        end = time.time() + timeout
        while True:
            if self.server.run("xdotool", "windowfocus", "--sync", str(window), check=False).returncode == 0:
                return
            if window not in self.visible_windows():
                raise WindowGone(window)
            if time.time() > end:
                raise AssertionError("window %s never took the focus" % window)
            time.sleep(0.1)

    def control(self, role, name, timeout=15):
        """The program's control with this role and name in the
        accessibility tree."""
        atspi = self.server.atspi
        end = time.time() + timeout
        while time.time() < end:
            root = atspi.application(self.proc.pid)
            found = atspi.find(root, role, name) if root is not None else None
            if found is not None:
                return found
            time.sleep(0.1)
        raise AssertionError("no %s named %r in the accessibility tree" % (role, name))

    def has_state(self, control, state):
        """Whether the control is now in a state ("CHECKED", "FOCUSED")."""
        control.clear_cache()
        return control.get_state_set().contains(getattr(self.server.atspi.Atspi.StateType, state))

    def no_dialog(self, wait=0.5):
        time.sleep(wait)
        others = [w for w in self.visible_windows() if w != self.window]
        return not others

    # ---- input ----
    def click(self, x, y, button=1):
        """A click at a point of the main window, in window coordinates."""
        # Not --sync: xdotool waits forever for a move to where the pointer
        # already is.
        self.server.xdotool("mousemove", FORM_X + x, FORM_Y + y)
        time.sleep(0.1)
        self.server.xdotool("click", button)

    def press(self, name):
        """Clicks a control of the panel by its name."""
        self.click(*panel_point(name))

    def key(self, *keys):
        self.server.xdotool("key", "--clearmodifiers", *keys)

    def type(self, text):
        self.server.xdotool("type", "--delay", 20, text)

    def menu(self, title_x, item, items_before_hidden=0):
        """Chooses the item-th shown item (from 1) of a main-menu title."""
        self.click(title_x, MENU_BAR_Y)
        time.sleep(0.3)
        for _ in range(item):
            self.key("Down")
        self.key("Return")

    def file_menu(self, caption):
        """Chooses the item of the file menu with this text."""
        self.menu(20, FILE_MENU_ITEMS.index(caption) + 1)

    # ---- clipboard ----
    def clipboard(self, target=None):
        """The clipboard's bytes as its owner hands them over, in the form
        the target named asks for."""
        command = ["xclip", "-selection", "clipboard", "-o"] + (["-t", target] if target else [])
        return self.server.run(*command, check=False).stdout

    def set_clipboard(self, data: bytes, target=None):
        """Another program owns the clipboard with `data`: as a text, or
        under the one target named (a MIME type such as
        "text/plain;charset=utf-8")."""
        command = ["xclip", "-selection", "clipboard", "-i"] + (["-t", target] if target else [])
        subprocess.Popen(command, env=self.server.env, stdin=subprocess.PIPE).communicate(data)

    # ---- ending ----
    def close_window(self):
        """Closes the window with its close box, as a window manager asks."""
        x = self.server.x
        window = x.create_resource_object("window", self.window)
        wm_protocols = x.intern_atom("WM_PROTOCOLS")
        delete = x.intern_atom("WM_DELETE_WINDOW")
        event = protocol.event.ClientMessage(window=window, client_type=wm_protocols,
                                             data=(32, [delete, X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        x.flush()

    def wait_exit(self, timeout=15):
        return self.proc.wait(timeout)

    def kill(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.proc.stderr.close()
        shutil.rmtree(self.home, ignore_errors=True)


def fixture(name):
    """The bytes of a file of tests/fixtures."""
    with open(os.path.join(FIXTURES, name), "rb") as f:
        return f.read()


class E2ETest(unittest.TestCase):
    def start(self, *args, **kw):
        app = Kelvoran(*args, **kw)
        self.addCleanup(app.kill)
        return app

    def folder(self):
        """A folder of the test's own, removed afterwards."""
        path = tempfile.mkdtemp(prefix="kelvoran-%s-" % type(self).__name__)
        self.addCleanup(shutil.rmtree, path, True)
        return path


def main():
    try:
        unittest.main(module="__main__", verbosity=2)
    finally:
        if SERVER is not None:
            SERVER.stop()
