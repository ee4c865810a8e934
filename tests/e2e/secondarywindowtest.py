# SPDX-License-Identifier: MIT
"""End-to-end tests of the read-me window and the about box: the real editor
in a real X window under a window manager. Each window, opened from the
"その他(&O)" menu, must reach assistive tools as an active dialog named by its
title, and Escape must close it.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/secondarywindowtest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import unittest

import dbus

from atspitree import ACCESSIBLE, AtspiTree
from editorwindow import TITLE, require_session, run_tests, scratch_folders, start_editor

STATE_ACTIVE = 1


class WindowTree(AtspiTree):
    def windows(self, pid):
        """(role, name, active) of each window of process `pid` that is on
        the screen, as assistive tools see them; None before the program
        has registered."""
        app = self.application(pid)
        if app is None:
            return None
        found = []
        for ref in self._children(app):
            try:
                node = self._read(ref, 1)
                if not node.showing:
                    continue
                states = self._object(ref).GetState(dbus_interface=ACCESSIBLE)
            except dbus.DBusException:
                continue  # a window that has just gone
            found.append((node.role, node.name, bool(states[0] & (1 << STATE_ACTIVE))))
        return found


class SecondaryWindowTest(unittest.TestCase):
    binary = None
    tile_sheet = None  # taken for the same command line as the other drivers

    @classmethod
    def setUpClass(cls):
        require_session()

    def setUp(self):
        work, _, cwd, home = scratch_folders(self)
        self.tree = WindowTree()
        self.editor = start_editor(self, self.tree, work, cwd, home)

    def seen_windows(self):
        return self.tree.windows(self.editor.process.pid) or []

    def open_from_menu(self, access_key, title):
        """Chooses the item of "その他(&O)" with `access_key`; returns the X
        window titled `title` once assistive tools see it as the active
        dialog."""
        self.x.activate(self.editor.window)
        self.editor.shortcut("alt", "o")
        self.editor.wait(self.editor.popup, "the その他 menu to open")
        self.x.key(access_key)
        window = self.editor.wait(
            lambda: next((w for w in self.x.visible_windows(self.editor.process.pid)
                          if w.title == title and not w.override_redirect), None),
            f"the window {title!r}")
        self.editor.wait(lambda: ("dialog", title, True) in self.seen_windows(),
                         f"{title!r} to be announced as the active dialog (seen: {self.seen_windows()})")
        return window

    def check_dialog_that_escape_closes(self, access_key, title):
        # Twice: the window is hidden and shown again, not made anew.
        for _ in range(2):
            window = self.open_from_menu(access_key, title)
            # The key goes to whatever has the focus when it opens.
            self.x.key("Escape")
            self.editor.wait_gone(window)
            self.editor.wait(lambda: all(name != title for _, name, _ in self.seen_windows()),
                             f"{title!r} to leave the accessibility tree")
            self.editor.wait(lambda: ("frame", TITLE, True) in self.seen_windows(),
                             "the main window to be active again")

    def test_readme_window_is_a_dialog_that_escape_closes(self):
        self.check_dialog_that_escape_closes("r", "必ずお読みください")

    def test_about_box_is_a_dialog_that_escape_closes(self):
        self.check_dialog_that_escape_closes("v", "バージョン情報")


if __name__ == "__main__":
    run_tests(SecondaryWindowTest, __doc__)
