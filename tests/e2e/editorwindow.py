# SPDX-License-Identifier: MIT
"""The editor, started as a process, and what a user does with its window."""

import argparse
import os
import signal
import stat
import subprocess
import sys
import tempfile
import unittest

from atspitree import AtspiTree, screen_extents
from xdisplay import XDisplay, wait_until

TITLE = "The ペルモアVarnholt ver.3.0"
CLIENT_WIDTH, CLIENT_HEIGHT = 640, 460
CELL = 20
MAP_PIXELS = 22 * CELL

# Where the palette sits in the client area: the side panel at (441, 0), its box
# at (1, 1) inside it, the pictures at (24 + 32k, 24) and (24 + 32(k - 5), 64)
# inside the group box.
PALETTE_ORIGIN = (441 + 1, 0 + 1)

# Seconds; generous, because the machine may be busy with other tests and
# a sanitizer build starts and ends slowly. Waits return as soon as the
# condition holds, so these only matter when something is wrong.
START_TIMEOUT = 30
STEP_TIMEOUT = 10


class EditorWindow:
    def __init__(self, binary, xdisplay, atspi, cwd, home, log, activate=True, arguments=(), environment=None):
        """Starts `binary` with `arguments` in directory `cwd` with `home` as its home,
        its output going to the file `log`, waits for its window and, with
        `activate`, makes it the active window. `environment` adds to or
        replaces variables of the program's environment; with
        QT_SCALE_FACTOR among them, the window's pixels are scaled."""
        self._x = xdisplay
        self._atspi = atspi
        self.screen_reader = None  # see shortcut()
        self._log = open(log, "w+b")
        env = dict(os.environ)
        for name in ("QT_QPA_PLATFORM", "SESSION_MANAGER", "WAYLAND_DISPLAY"):
            env.pop(name, None)
        env.update({
            "QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1",
            "LC_ALL": "C.UTF-8",
            # The file dialog keeps its history and state in the user's
            # settings; a private home keeps that out of the tester's.
            "HOME": home,
            "XDG_CONFIG_HOME": os.path.join(home, ".config"),
            "XDG_CACHE_HOME": os.path.join(home, ".cache"),
            "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        })
        env.update(environment or {})
        self.scale = float(env.get("QT_SCALE_FACTOR", "1"))
        self.process = subprocess.Popen([binary, *arguments], cwd=cwd, env=env, stdin=subprocess.DEVNULL,
                                        stdout=self._log, stderr=subprocess.STDOUT)
        self.window = self.wait(self._main_window, "the main window", START_TIMEOUT)
        _, _, width, height = self._x.client_geometry(self.window)
        if width != round(CLIENT_WIDTH * self.scale) or height <= round(CLIENT_HEIGHT * self.scale):
            raise AssertionError(f"main window is {width} x {height}, expected 640 wide with a menu bar")
        # The X window holds the menu bar above the client area.
        self.menu_height = height - round(CLIENT_HEIGHT * self.scale)
        if activate:
            self._x.activate(self.window)

    def close(self):
        """Ends the program if it still runs; returns what it printed (the
        first time only)."""
        if self._log.closed:
            return ""
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()
        self._log.seek(0)
        output = self._log.read().decode("utf-8", "replace")
        self._log.close()
        return output

    def wait(self, condition, what, timeout=STEP_TIMEOUT):
        """wait_until(), failing at once if the program ends meanwhile."""
        def check():
            if self.process.poll() is not None:
                raise AssertionError(f"the program ended with status {self.process.returncode} "
                                     f"while waiting for {what}")
            return condition()
        return wait_until(check, timeout, what)

    # Windows.

    def _windows(self):
        return self._x.visible_windows(self.process.pid)

    def _main_window(self):
        for w in self._windows():
            if w.title == TITLE and not w.override_redirect:
                return w.id
        return None

    def popup(self):
        """The open popup window (a menu or a completer list), or None."""
        return next((w for w in self._windows() if w.override_redirect), None)

    def wait_for_dialog(self):
        """The dialog window that is open or about to open."""
        return self.wait(lambda: next((w for w in self._windows() if "DIALOG" in w.types), None),
                         "a dialog window")

    def wait_gone(self, window):
        self.wait(lambda: all(w.id != window.id for w in self._windows()), f"window {window.title!r} to close")

    # The client area: the menu bar lies above it in the same X window.

    def click_client(self, x, y):
        self._x.click(self.window, x, self.menu_height + y)

    def pick_chip(self, code):
        left = 24 + 32 * code if code < 5 else 24 + 32 * (code - 5)
        top = 24 if code < 5 else 64
        self.click_client(PALETTE_ORIGIN[0] + left + 10, PALETTE_ORIGIN[1] + top + 10)

    def click_cell(self, column, row):
        """A click on a map cell; then the pointer goes off the window, as
        a hand moves on, so that the cell's tool tip does not cover the map."""
        self.click_client(column * CELL + CELL // 2, row * CELL + CELL // 2)
        self.point_away()

    def point_away(self):
        """Moves the pointer off the window, to the screen's far corner."""
        width, height = self._x.screen_size()
        self._x.move_pointer(width - 1, height - 1)

    def map_origin(self):
        """Where the map's top left corner is on the screen."""
        left, top, _, _ = self._x.client_geometry(self.window)
        return left, top + self.menu_height

    def middle_of(self, role, name):
        """The middle, on the screen, of the showing object with `role` and
        `name` (read through an AtspiParts), once there is one, and the map
        cell (column, row) beneath it; the cell is None off the map."""
        app = self.wait(lambda: self._atspi.application(self.process.pid), "the accessibility tree")
        x, y, width, height = self.wait(lambda: screen_extents(self._atspi, app, role, name),
                                        f"the {role} {name!r} on the screen")
        x, y = x + width // 2, y + height // 2
        left, top = self.map_origin()
        column, row = (x - left) // CELL, (y - top) // CELL
        return x, y, ((column, row) if 0 <= column < 22 and 0 <= row < 22 else None)

    def client_rgb(self, x, y, width, height):
        """The pixels the screen shows for a rectangle of the client area."""
        left, top, _, _ = self._x.client_geometry(self.window)
        return self._x.grab_rgb(left + x, top + self.menu_height + y, width, height)

    def cell_rgb(self, column, row):
        """The pixels the screen shows for one map cell."""
        return self.client_rgb(column * CELL, row * CELL, CELL, CELL)

    def map_rgb(self):
        """The pixels the screen shows for the whole map."""
        return self.client_rgb(0, 0, MAP_PIXELS, MAP_PIXELS)

    # The menu, driven by its access keys.

    def shortcut(self, modifier, key):
        """Presses `modifier`+`key` (xdotool names) as a person does: the
        key once the program has the modifier.

        While an assistive tool listens (self.screen_reader is its
        AtspiEvents), Qt hands every key to the registry and delivers it
        after the answer, behind the keys still waiting, but acts on a
        shortcut at once. Pressed together, Alt could then reach a menu
        that Alt+F has already opened, and close it."""
        if self.screen_reader is None:
            self._x.key(f"{modifier}+{key}")
            return
        reported, _ = self.screen_reader.key_reports()

        def delivered():
            now, answered = self.screen_reader.key_reports()
            return now > reported and answered == now
        self._x.keydown(modifier)
        try:
            self.wait(delivered, f"{modifier} to be answered by the registry")
            # The program reads that answer before a call made after it.
            self._atspi.role(self._atspi.application(self.process.pid))
            self._x.key(key)
        finally:
            self._x.keyup(modifier)

    def file_command(self, access_key):
        """Opens "ファイル(&F)" with Alt+F and chooses the item with
        `access_key` once the menu's popup window exists."""
        self._x.activate(self.window)
        self.shortcut("alt", "f")
        # Only the first showing of a menu carries the popup-menu window
        # type, so any popup of the program counts.
        self.wait(self.popup, "the File menu to open")
        self._x.key(access_key)

    def enter_file_name(self, dialog, path):
        """Types `path` into a file dialog's name box, which has the focus
        when the dialog opens, and accepts it."""
        self._x.activate(dialog.id)
        self._x.key("ctrl+a")
        self._x.type(path)
        self._x.key("Return")
        self.wait_gone(dialog)

    def save_as(self, typed, path):
        """Saves through 名前を付けて保存(A), typing `typed` into its name box;
        returns the dialog's title and the bytes once `path` is written."""
        self.file_command("a")
        dialog = self.wait_for_dialog()
        self.enter_file_name(dialog, typed)
        return dialog.title, self.wait(lambda: read_file(path), f"{path} to be written")

    def cancel_dialog(self, dialog):
        """Cancels a file dialog with Escape. While the name box's completer
        list is open, the first Escape only closes the list."""
        self._x.activate(dialog.id)
        if self.popup():
            self._x.key("Escape")
            self.wait(lambda: not self.popup(), "the completer list to close")
        self._x.key("Escape")
        self.wait_gone(dialog)

    # The accessibility tree.

    def accessible_nodes(self):
        app = self.wait(lambda: self._atspi.application(self.process.pid), "the program's accessibility tree")
        return self._atspi.nodes(app)

    def main_window_nodes(self):
        """The main window's nodes in the accessibility tree; none while it
        is not there."""
        nodes = self.accessible_nodes()
        frame = next((i for i, n in enumerate(nodes) if n.role == "frame" and n.name == TITLE), None)
        return AtspiTree.subtree(nodes, frame) if frame is not None else []

    def selected_chip_label(self):
        """The texts of the labels in the selected chip's box."""
        nodes = self.main_window_nodes()
        box = next((i for i, n in enumerate(nodes) if n.role == "panel" and n.name == "選択中のチップ"), None)
        if box is None:
            return []
        return [n.name for n in AtspiTree.subtree(nodes, box)[1:] if n.role == "label"]


def read_file(path):
    """The bytes of the file at `path`, or None when there is none."""
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def picture_rgb(path):
    """The pixels of the picture file at `path` as RGB bytes, row by row."""
    return subprocess.run(["convert", path, "-depth", "8", "rgb:-"], check=True, capture_output=True,
                          timeout=30).stdout


def sheet_patterns(tile_sheet):
    """The ten patterns of the tile sheet as RGB bytes: what a cell holding
    each chip must show."""
    sheet = picture_rgb(tile_sheet)
    width = len(sheet) // (3 * CELL)
    patterns = []
    for code in range(10):
        rows = (sheet[3 * (y * width + code * CELL):3 * (y * width + (code + 1) * CELL)] for y in range(CELL))
        patterns.append(b"".join(rows))
    return patterns


def require_session():
    """Raises unless an X server and a session bus are there to run on."""
    if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
        raise RuntimeError("needs an X server and a session bus: run through scripts/with-xserver.sh")


class RecordingOpener:
    """An xdg-open in `work`/bin, in place of the desktop's own opener, which
    Qt finds on the PATH: it records each address it is asked to open."""

    SCRIPT = """#!/bin/sh
printf '%s\n' "$1" >> "$(dirname "$0")/opened.txt"
"""

    def __init__(self, work):
        folder = os.path.join(work, "bin")
        os.mkdir(folder)
        self._record = os.path.join(folder, "opened.txt")
        opener = os.path.join(folder, "xdg-open")
        with open(opener, "w", encoding="utf-8") as f:
            f.write(self.SCRIPT)
        os.chmod(opener, stat.S_IRWXU)
        # A PATH that finds it first.
        self.path = folder + os.pathsep + os.environ["PATH"]

    def opened(self):
        """The addresses opened so far, oldest first."""
        try:
            with open(self._record, encoding="utf-8") as f:
                return f.read().split()
        except FileNotFoundError:
            return []


def prepare_class(test_class):
    """The setUpClass of a driver that reads the map from the screen: checks
    the session and keeps the tile sheet's patterns in test_class.patterns."""
    require_session()
    test_class.patterns = sheet_patterns(test_class.tile_sheet)


def scratch_folders(test):
    """A temporary folder for one test, removed after it, holding data/,
    cwd/ and home/; returns the folder and those three."""
    work = tempfile.TemporaryDirectory(prefix="varnhlot3-e2e-")
    test.addCleanup(work.cleanup)
    folders = [os.path.join(work.name, d) for d in ("data", "cwd", "home")]
    for d in folders:
        os.mkdir(d)
    return (work.name, *folders)


def start_editor(test, tree, work, cwd, home, environment=None):
    """Connects test.x to the display and starts the editor (test.binary) in
    `cwd` with `home` and `environment` (see EditorWindow); on the way out
    the editor is ended and what it printed shown."""
    test.x = XDisplay()
    test.addCleanup(test.x.close)
    editor = EditorWindow(test.binary, test.x, tree, cwd, home, os.path.join(work, "editor.log"),
                          environment=environment)

    def stop():
        output = editor.close()
        if output.strip():
            print(f"--- the editor's output:\n{output}", file=sys.stderr)
    test.addCleanup(stop)
    return editor


def run_tests(test_class, description):
    """The main() of a test driver: takes --binary and --tile-sheet for
    `test_class`, then runs the tests named on the rest of the command line."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the built editor")
    parser.add_argument("--tile-sheet", required=True, help="resources/images/maptip.png")
    args, rest = parser.parse_known_args()
    test_class.binary = os.path.abspath(args.binary)
    test_class.tile_sheet = os.path.abspath(args.tile_sheet)
    # Stopped from outside (a timeout): still end the editor and remove the
    # temporary files, which the test's clean-ups do on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
