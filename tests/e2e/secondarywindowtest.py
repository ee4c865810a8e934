# SPDX-License-Identifier: MIT
"""End-to-end tests of the read-me window and the about box: the real editor
in a real X window under a window manager. Each window, opened from the
"その他(&O)" menu, must reach assistive tools as an active dialog named by its
title, and Escape must close it; the about box's links are reached and
opened from the keyboard, and both windows, like the main window, are moved
onto a screen too small for their places.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/secondarywindowtest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import os
import unittest

import dbus

from atspitree import ACCESSIBLE, AtspiParts
from editorwindow import TITLE, EditorWindow, RecordingOpener, require_session, run_tests, scratch_folders, start_editor

ABOUT_TEXTS = ["The ペルモア", "Varnholt", "Version 3.0", "(C) Kamayuki Softworks",
               "http://kamayuki.test/", "mailto:info@kamayuki.test"]
RELATION_LABELLED_BY = 2
STATE_ACTIVE = 1


class WindowTree(AtspiParts):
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
        self.work, _, self.cwd, self.home = scratch_folders(self)
        self.opener = RecordingOpener(self.work)
        self.tree = WindowTree()
        self.editor = start_editor(self, self.tree, self.work, self.cwd, self.home, {"PATH": self.opener.path})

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

    def test_about_box_links_are_reached_by_tab_and_opened_by_their_keys(self):
        window = self.open_from_menu("v", "バージョン情報")
        app = self.tree.application(self.editor.process.pid)
        box = next(p for p in self.tree.parts(app) if p.role == "dialog")
        inside = self.tree.parts(box.ref)
        # Each line named by its own text; the addresses are links.
        self.assertEqual([p.name for p in inside if p.role in ("label", "link") and p.name],
                         ABOUT_TEXTS)
        self.assertEqual([p.name for p in inside if p.role == "link"], ABOUT_TEXTS[4:])
        # A screen reader reads a dialog's loose labels (related to nothing)
        # of three words or more as it opens, else its description: here
        # the description, which is all of the box's text.
        loose = [p.name for p in inside if p.role == "label" and len(p.name.split()) >= 3
                 and not self.tree.relations(p.ref)]
        self.assertEqual(loose, [])
        self.assertEqual(box.description, " ".join(ABOUT_TEXTS))
        web = next(p for p in inside if p.name == ABOUT_TEXTS[4])
        self.assertEqual(self.tree.relations(web.ref), [RELATION_LABELLED_BY])

        def press(keys, focused):
            self.x.key(*keys.split())
            self.editor.wait(lambda: self.tree.focused(app) == focused,
                             f"{focused} to have the focus after {keys!r} (it is {self.tree.focused(app)})")

        # OK has the focus as the box opens; Tab goes on to the links.
        self.editor.wait(lambda: self.tree.focused(app) == ("push button", "OK"), "OK to have the focus")
        press("Tab", ("link", ABOUT_TEXTS[4]))
        press("Tab", ("link", ABOUT_TEXTS[5]))
        press("Return", ("link", ABOUT_TEXTS[5]))
        self.editor.wait(lambda: self.opener.opened() == ABOUT_TEXTS[5:], "Return to open the mail address")
        press("shift+Tab", ("link", ABOUT_TEXTS[4]))
        press("space", ("link", ABOUT_TEXTS[4]))
        self.editor.wait(lambda: self.opener.opened() == [ABOUT_TEXTS[5], ABOUT_TEXTS[4]],
                         "Space to open the web address")
        self.assertTrue(self.x.is_viewable(window.id), "a link's key closed the box")
        # Round to OK, where Enter closes the box.
        press("Tab Tab", ("push button", "OK"))
        self.x.key("Return")
        self.editor.wait_gone(window)
        self.assertEqual(len(self.opener.opened()), 2)

    def test_windows_are_moved_onto_a_screen_too_small_for_their_places(self):
        self.editor.close()
        screen_width, screen_height = self.x.screen_size()
        # At these scales the screen, 1280 x 1024, is 1280 x 1024, 731 x 585
        # and 640 x 512 of the program's pixels: the main window (642 x 500
        # or so with its frame) fits at its place, fits once moved, and is
        # too wide to fit.
        for scale in ("1", "1.75", "2"):
            with self.subTest(scale=scale):
                self.editor = EditorWindow(self.binary, self.x, self.tree, self.cwd, self.home,
                                           os.path.join(self.work, f"editor-{scale}.log"),
                                           environment={"QT_SCALE_FACTOR": scale})
                try:
                    self.check_placed(self.editor.window, scale, screen_width, screen_height)
                    readme = self.open_from_menu("r", "必ずお読みください")
                    self.check_placed(readme.id, scale, screen_width, screen_height)
                    if scale == "1":
                        self.assertEqual(self.x.frame_geometry(readme.id), (202, 103, 640, 480))
                finally:
                    self.editor.close()

    def check_placed(self, window, scale, screen_width, screen_height):
        """Waits until `window`, frame included, is where it should be at
        `scale`: at its place (202, 103) where it fits there, else moved
        just onto the screen, or with its left edge at the screen's where
        it is wider than the screen."""
        factor = float(scale)
        place = (round(202 * factor), round(103 * factor))
        # A frame a few pixels wide is scaled and rounded to whole pixels of
        # the program's, as the screen is: a few pixels of the screen's either way.
        slack = round(3 * factor)

        def expected(start, length, screen_length):
            if start + length <= screen_length:
                return start
            return 0 if length > screen_length else screen_length - length

        def problems():
            x, y, width, height = self.x.frame_geometry(window)
            found = []
            for axis, at, length, screen_length, own in (("x", x, width, screen_width, place[0]),
                                                          ("y", y, height, screen_height, place[1])):
                wanted = expected(own, length, screen_length)
                if abs(at - wanted) > slack or (at < 0 and length <= screen_length) \
                        or (at + length > screen_length >= length):
                    found.append(f"{axis} is {at}, expected {wanted} for a length of {length}")
            return found

        try:
            self.editor.wait(lambda: not problems(), "the window to be on the screen")
        except AssertionError:
            self.fail(f"at scale {scale}, {self.x.frame_geometry(window)}: {problems()}")
        if scale == "1":
            self.assertEqual(self.x.frame_geometry(window)[:2], place)

    def test_readme_window_is_a_dialog_that_escape_closes(self):
        self.check_dialog_that_escape_closes("r", "必ずお読みください")

    def test_about_box_is_a_dialog_that_escape_closes(self):
        self.check_dialog_that_escape_closes("v", "バージョン情報")


if __name__ == "__main__":
    run_tests(SecondaryWindowTest, __doc__)
