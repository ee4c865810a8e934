# SPDX-License-Identifier: MIT
"""End-to-end tests of the open and save dialogs: the real editor in a real
X window under a window manager, driven with real mouse and keyboard events.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/filedialogtest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import os
import subprocess
import threading
import time
import unittest

import dbus

from atspitree import AtspiTree
from editorwindow import require_session, run_tests, scratch_folders, start_editor
from editorwindowtest import files_under, stage_file
from processload import Load
from xdisplay import wait_until

KEROSENE, PILLAR = 5, 9
LABELS = {KEROSENE: "灯油", PILLAR: "コンクリート柱"}

# The digits of a valid stage: ice everywhere, then the best-score digit.
STAGE = ("3" * 484 + "0\r\n").encode("ascii")


# How long the editor is watched once a dialog has closed, and how much it
# may do meanwhile: nothing but what a stray event from the X server or the
# window manager costs. A dialog still watching a busy folder wakes the main
# thread dozens of times a second and keeps a core busy.
IDLE_SECONDS = 3
IDLE_WAKEUPS = 2
IDLE_CPU_MS = 15


class ChurnedFolder:
    """A folder holding still.st2, whose other names come and go, as in a
    download folder, from start() to stop(): a thread keeps adding one file
    and removing another."""

    def __init__(self, path):
        self.path = path
        os.mkdir(path)
        with open(os.path.join(path, "still.st2"), "wb") as f:
            f.write(STAGE)
        self._stop = threading.Event()
        self._going = threading.Event()
        self._going.set()
        self._held = threading.Event()
        self._thread = threading.Thread(target=self._churn, daemon=True)

    def start(self):
        self._thread.start()

    def _churn(self):
        i = 0
        while not self._stop.is_set():
            # Held only once each name has come and gone.
            if not self._going.is_set() and i >= 40:
                self._held.set()
                self._going.wait(0.1)
                continue
            with open(os.path.join(self.path, f"part{i % 40}.st2"), "wb") as f:
                f.write(STAGE)
            try:
                os.unlink(os.path.join(self.path, f"part{(i + 20) % 40}.st2"))
            except FileNotFoundError:
                pass
            i += 1
            time.sleep(0.002)

    def hold(self):
        """Stops the churn for a while, once every name has come and gone;
        returns the names the folder then holds."""
        self._going.clear()
        wait_until(self._held.is_set, 10, "the churn to hold")
        return set(os.listdir(self.path))

    def resume(self):
        self._held.clear()
        self._going.set()

    def stop(self):
        """Stops the churn and leaves the folder empty."""
        self._stop.set()
        if self._thread.ident is not None:
            self._thread.join()
        for name in os.listdir(self.path):
            os.unlink(os.path.join(self.path, name))


def with_qt_settings(make_settings):
    """Marks a test that starts the editor with Qt's own settings file in its
    configuration folder, holding what make_settings(test) returns."""
    def mark(test):
        test.qt_settings = make_settings
        return test
    return mark


class FileDialogTest(unittest.TestCase):
    binary = None
    tile_sheet = None  # taken for the same command line as the other drivers

    @classmethod
    def setUpClass(cls):
        require_session()

    def setUp(self):
        work, self.data, cwd, self.home = scratch_folders(self)
        # Names that share a beginning, so that the name box's completer
        # has a list to offer while one of them is typed.
        for name in ("stage-one.st2", "stage-two.st2"):
            with open(os.path.join(self.data, name), "wb") as f:
                f.write(STAGE)
        self.cwd = cwd
        make_settings = getattr(getattr(self, self._testMethodName), "qt_settings", None)
        if make_settings:
            self.qt_settings = make_settings(self)
            os.makedirs(os.path.join(self.home, ".config"))
            with open(os.path.join(self.home, ".config", "QtProject.conf"), "w", encoding="utf-8") as f:
                f.write(self.qt_settings)
        self.atspi = AtspiTree()
        self.editor = start_editor(self, self.atspi, work, cwd, self.home)

    def wait_label(self, code, what):
        self.editor.wait(lambda: self.editor.selected_chip_label()[:1] == [LABELS[code]], what)

    def open_dialog(self, access_key, title):
        self.editor.file_command(access_key)
        dialog = self.editor.wait_for_dialog()
        self.assertEqual(dialog.title, title)
        return dialog

    def type_with_the_list_showing(self, dialog, path):
        """Types `path` into the name box and waits until the completer's
        list of matching names is on the screen."""
        self.x.activate(dialog.id)
        self.x.key("ctrl+a")
        self.x.type(path)
        self.editor.wait(self.editor.popup, "the name box's list of matching names")

    def frame_origin(self, window_id):
        """Where the window manager put the dialog's frame. The frame's
        size does not change between openings, so the client's origin
        stands for it."""
        x, y, _, _ = self.x.client_geometry(window_id)
        return x, y

    # The tests.

    def check_nothing_left_after(self, access_key, title, name, picked, then_picked):
        """Types `name` with the list showing and presses Enter; the very
        next click picks chip `picked`, and then Alt+F opens the menu with
        one key press."""
        dialog = self.open_dialog(access_key, title)
        path = os.path.join(self.data, name)
        self.type_with_the_list_showing(dialog, path)
        self.x.key("Return")
        self.editor.wait_gone(dialog)

        self.editor.pick_chip(picked)
        self.wait_label(picked, f"one click to pick chip {picked} after {title}")
        self.assertIsNone(self.editor.popup(), f"a popup is still open after {title}")
        self.editor.shortcut("alt", "f")
        self.editor.wait(self.editor.popup, f"one Alt+F to open the File menu after {title}")
        self.x.key("Escape")
        self.editor.wait(lambda: not self.editor.popup(), "the File menu to close")
        self.editor.pick_chip(then_picked)
        self.wait_label(then_picked, f"the next click to pick chip {then_picked}")
        return path

    def test_open_leaves_no_list_on_the_screen(self):
        self.check_nothing_left_after("o", "開く", "stage-one.st2", KEROSENE, PILLAR)

    def test_save_as_leaves_no_list_on_the_screen(self):
        path = self.check_nothing_left_after("a", "名前を付けて保存", "stage-two.st2", PILLAR, KEROSENE)
        # The default stage, saved over the typed file.
        with open(path, "rb") as f:
            self.assertEqual(f.read(), stage_file({}))

    def check_opens_at_the_same_place(self, access_key, title):
        places = []
        for _ in range(3):
            dialog = self.open_dialog(access_key, title)
            places.append(self.frame_origin(dialog.id))
            self.editor.cancel_dialog(dialog)
        self.assertEqual(places, [places[0]] * 3, f"{title} moved between openings")

        # Moved by the user, it comes back where it was put.
        dialog = self.open_dialog(access_key, title)
        moved = (places[0][0] + 37, places[0][1] + 23)
        subprocess.run(["xdotool", "windowmove", str(dialog.id), str(moved[0]), str(moved[1])],
                       check=True, timeout=20)
        moved = self.editor.wait(lambda: self.frame_origin(dialog.id) != places[0] and self.frame_origin(dialog.id),
                                 "the dialog to move")
        self.editor.cancel_dialog(dialog)
        dialog = self.open_dialog(access_key, title)
        self.assertEqual(self.frame_origin(dialog.id), moved, f"{title} did not come back where it was moved")
        self.editor.cancel_dialog(dialog)

    def test_open_dialog_opens_at_the_same_place(self):
        self.check_opens_at_the_same_place("o", "開く")

    def test_save_as_dialog_opens_at_the_same_place(self):
        self.check_opens_at_the_same_place("a", "名前を付けて保存")

    def listed_files(self):
        """(role, name) of each file the open dialog's list shows: "tree item"
        in its detail view, "list item" in its list view; None while the list
        changes under the reading."""
        try:
            nodes = self.editor.accessible_nodes()
        except dbus.exceptions.DBusException:
            return None
        return {(n.role, n.name) for n in nodes if n.role in ("tree item", "list item") and n.name.endswith(".st2")}

    def listed_names(self):
        files = self.listed_files()
        return None if files is None else {name for _, name in files}

    def go_into(self, dialog, folder, shown):
        """Types `folder` into the dialog's name box and presses Enter, which
        takes the dialog there, and waits until its list shows `shown`."""
        self.x.activate(dialog.id)
        self.x.key("ctrl+a")
        self.x.type(folder + "/")
        self.x.key("Return")
        self.editor.wait(lambda: shown in (self.listed_names() or ()), f"the dialog to list {shown} in {folder}")

    def check_idle(self, what):
        load = Load(self.editor.process.pid, IDLE_SECONDS)
        print(f"{what}: {load}")
        self.assertLessEqual(load.wakeups, IDLE_WAKEUPS, f"{what}: {load}")
        self.assertLessEqual(load.cpu_ms, IDLE_CPU_MS, f"{what}: {load}")

    def check_costs_nothing_once_closed(self, access_key, title, picked):
        """Takes the dialog into a folder whose names keep changing and
        cancels it: the editor is idle again and its next click picks a chip.
        Opened again, the dialog lists that folder as it is now. After the
        program has ended, nothing of it is left in its home and its
        configuration, cache and data folders there."""
        busy = ChurnedFolder(os.path.join(self.data, "busy"))
        self.addCleanup(busy.stop)
        dialog = self.open_dialog(access_key, title)
        self.go_into(dialog, busy.path, "still.st2")
        busy.start()
        # The list shows nothing to the accessibility tree while names change
        # under it: it has seen them come and go once the rows it shows
        # (those in view) hold a name that came, and each is there as the
        # folder is when held.
        names = busy.hold()

        def lists_the_folder_held():
            shown = self.listed_names()
            return shown is not None and bool(shown - {"still.st2"}) and shown <= names
        self.editor.wait(lists_the_folder_held, "the dialog to list the names that came and went")
        busy.resume()
        self.editor.cancel_dialog(dialog)
        self.editor.pick_chip(picked)
        self.wait_label(picked, f"one click to pick chip {picked} after {title}")
        self.check_idle(f"after {title} visited a busy folder")

        # The folder changes while no dialog is open.
        busy.stop()
        with open(os.path.join(busy.path, "fresh.st2"), "wb") as f:
            f.write(STAGE)
        dialog = self.open_dialog(access_key, title)
        self.editor.wait(lambda: self.listed_names() == {"fresh.st2"}, "the dialog to list the folder as it is now")
        self.editor.cancel_dialog(dialog)

        self.editor.file_command("x")
        self.assertEqual(self.editor.process.wait(timeout=30), 0)
        self.assertEqual(files_under(self.home), [], "the program left files in its home")

    def test_open_dialog_costs_nothing_once_closed_and_writes_no_settings(self):
        self.check_costs_nothing_once_closed("o", "開く", KEROSENE)

    def test_save_as_dialog_costs_nothing_once_closed_and_writes_no_settings(self):
        self.check_costs_nothing_once_closed("a", "名前を付けて保存", PILLAR)

    @with_qt_settings(lambda test: "[FileDialog]\n"
                      f"lastVisited=file://{test.data}\n"
                      f"history=file://{test.data}\n"
                      "viewMode=List\n")
    def test_dialog_takes_nothing_from_settings_left_by_other_programs(self):
        # The folder Qt's settings name holds stage-one.st2 and stage-two.st2.
        with open(os.path.join(self.cwd, "here.st2"), "wb") as f:
            f.write(STAGE)
        dialog = self.open_dialog("o", "開く")
        # In its detail view, as ever, and in the current folder.
        self.assertEqual(self.editor.wait(self.listed_files, "the dialog to list a folder"),
                         {("tree item", "here.st2")})
        self.editor.cancel_dialog(dialog)
        self.editor.file_command("x")
        self.assertEqual(self.editor.process.wait(timeout=30), 0)
        with open(os.path.join(self.home, ".config", "QtProject.conf"), encoding="utf-8") as f:
            self.assertEqual(f.read(), self.qt_settings, "Qt's settings were written")
        self.assertEqual(files_under(self.home), [".config/QtProject.conf"])


if __name__ == "__main__":
    run_tests(FileDialogTest, __doc__)
