# SPDX-License-Identifier: MIT
"""End-to-end tests of the open and save dialogs: the real editor in a real
X window under a window manager, driven with real mouse and keyboard events.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/filedialogtest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import os
import subprocess
import unittest

from atspitree import AtspiTree
from editorwindow import TITLE, require_session, run_tests, scratch_folders, start_editor
from editorwindowtest import stage_file

KEROSENE, PILLAR = 5, 9
LABELS = {KEROSENE: "灯油", PILLAR: "コンクリート柱"}

# The digits of a valid stage: ice everywhere, then the best-score digit.
STAGE = ("3" * 484 + "0\r\n").encode("ascii")


class FileDialogTest(unittest.TestCase):
    binary = None
    tile_sheet = None  # taken for the same command line as the other drivers

    @classmethod
    def setUpClass(cls):
        require_session()

    def setUp(self):
        work, self.data, cwd, home = scratch_folders(self)
        # Names that share a beginning, so that the name box's completer
        # has a list to offer while one of them is typed.
        for name in ("stage-one.st2", "stage-two.st2"):
            with open(os.path.join(self.data, name), "wb") as f:
                f.write(STAGE)
        self.editor = start_editor(self, AtspiTree(), work, cwd, home)

    def selected_chip_label(self):
        nodes = self.editor.accessible_nodes()
        frame = next((i for i, n in enumerate(nodes) if n.role == "frame" and n.name == TITLE), None)
        if frame is None:
            return None
        nodes = AtspiTree.subtree(nodes, frame)
        box = next((i for i, n in enumerate(nodes) if n.role == "panel" and n.name == "選択中のチップ"), None)
        if box is None:
            return None
        return next((n.name for n in AtspiTree.subtree(nodes, box)[1:] if n.role == "label"), None)

    def wait_label(self, code, what):
        self.editor.wait(lambda: self.selected_chip_label() == LABELS[code], what)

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


if __name__ == "__main__":
    run_tests(FileDialogTest, __doc__)
