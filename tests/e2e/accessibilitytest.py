# SPDX-License-Identifier: MIT
"""End-to-end tests of what the accessibility tree says of the windows, read
over AT-SPI as a screen reader reads it: the roles of the panels and the
pictures, the map's cells with their one action, which places the picked
chip, the states of the focused cell and of the announcer, and the read-me
window's text.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/accessibilitytest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import unittest

import dbus

from atspitree import ACCESSIBLE, STATE_FOCUSED, STATE_SHOWING, AtspiParts
from editorwindow import CELL, TITLE, prepare_class, run_tests, scratch_folders, start_editor

ACTION = "org.a11y.atspi.Action"
PROPERTIES = "org.freedesktop.DBus.Properties"
STATE_FOCUSABLE = 11
STATE_VISIBLE = 30
KEROSENE = 5


class AccessibilityTest(unittest.TestCase):
    binary = None
    tile_sheet = None

    @classmethod
    def setUpClass(cls):
        prepare_class(cls)

    def setUp(self):
        work, _, cwd, home = scratch_folders(self)
        self.atspi = AtspiParts()
        self.editor = start_editor(self, self.atspi, work, cwd, home)
        self.editor.point_away()

    def app(self):
        return self.editor.wait(lambda: self.atspi.application(self.editor.process.pid), "the accessibility tree")

    def every_part(self, root):
        """Every object under `root`, shown or not, depth first; a table's
        cells left out."""
        found, pending = [], [root]
        while pending:
            ref = pending.pop()
            try:
                part = self.atspi.part(ref)
                found.append(part)
                if part.role != "table":
                    pending.extend(reversed(self.atspi._children(ref)))
            except dbus.DBusException:
                continue
        return found

    def window_parts(self, role, name):
        """The showing parts of the top-level window with `role` and `name`."""
        def window():
            return next((p for p in self.atspi.parts(self.app()) if p.role == role and p.name == name), None)
        return self.atspi.parts(self.editor.wait(window, f"the {role} {name!r}").ref)

    def actions(self, ref):
        node = self.atspi._object(ref)
        count = int(node.Get(ACTION, "NActions", dbus_interface=PROPERTIES))
        return node, [str(node.GetName(i, dbus_interface=ACTION)) for i in range(count)]

    def test_tree_names_the_panels_and_pictures_and_the_cells_do_what_their_action_says(self):
        main = self.window_parts("frame", TITLE)
        # The side panel is a pane within the window, not a window's frame.
        self.assertEqual([p.name for p in main if p.role == "frame"], [TITLE])
        self.assertIn(("graphic", "作者のマーク"), [(p.role, p.name) for p in main])
        table = next(p for p in main if p.role == "table")

        # A cell's one action places the picked chip, and is named so.
        self.editor.pick_chip(KEROSENE)
        cell = self.atspi.table_cell(table.ref, 5, 3)
        self.assertEqual((cell.role, cell.name, cell.description), ("cell", "氷チップ", "6行 4列"))
        self.assertIn(STATE_FOCUSABLE, cell.states)
        node, names = self.actions(cell.ref)
        self.assertEqual(names, ["置く"])
        node.DoAction(0, dbus_interface=ACTION)
        self.editor.wait(lambda: self.atspi.table_cell(table.ref, 5, 3).name == "灯油", "the action to place 灯油")
        self.editor.wait(lambda: self.editor.cell_rgb(3, 5) == self.patterns[KEROSENE], "the map to show it")

        # Said as a click's placement is, by a notification that does not
        # claim to be on the screen.
        announcer = next(p for p in self.every_part(self.app()) if p.role == "notification")
        self.editor.wait(lambda: self.atspi.part(announcer.ref).name == "灯油を置きました 6行 4列",
                         "the placement to be said")
        states = self.atspi.part(announcer.ref).states
        self.assertFalse({STATE_SHOWING, STATE_VISIBLE} & states, f"the announcer's states: {sorted(states)}")

        # The focused cell can take the focus too.
        self.editor.click_cell(4, 4)
        self.editor.wait(lambda: STATE_FOCUSED in self.atspi.table_cell(table.ref, 4, 4).states,
                         "the clicked cell to have the focus")
        self.assertIn(STATE_FOCUSABLE, self.atspi.table_cell(table.ref, 4, 4).states)
        # The focus on a picture of the palette: the cursor's cell has it no more.
        self.editor.pick_chip(KEROSENE)
        self.editor.wait(lambda: STATE_FOCUSED not in self.atspi.table_cell(table.ref, 4, 4).states,
                         "the cursor's cell to lose the focus with the map")
        self.x.key("shift+Tab")
        self.editor.wait(lambda: STATE_FOCUSED in self.atspi.table_cell(table.ref, 4, 4).states,
                         "the cursor's cell to have the focus with the map again")

    def open_from_menu(self, access_key, title):
        """Chooses the item of その他(O) with `access_key`; returns the X
        window titled `title` once it is shown."""
        self.editor.shortcut("alt", "o")
        self.editor.wait(self.editor.popup, "the その他 menu to open")
        self.x.key(access_key)
        return self.editor.wait(lambda: next((w for w in self.x.visible_windows(self.editor.process.pid)
                                               if w.title == title and not w.override_redirect), None),
                                f"the window {title!r}")

    def close_with_escape(self, window):
        self.x.activate(window.id)
        self.x.key("Escape")
        self.editor.wait_gone(window)

    def test_about_box_and_read_me_window_name_what_they_show(self):
        box = self.open_from_menu("v", "バージョン情報")
        about = self.window_parts("dialog", "バージョン情報")
        # Its bordered panel is a pane, not a window's frame.
        self.assertEqual([p.name for p in about if p.role == "frame"], [])
        self.assertIn("panel", [p.role for p in about])
        self.assertIn(("graphic", "凍った湖の冬の夜の絵"), [(p.role, p.name) for p in about])
        self.close_with_escape(box)

        window = self.open_from_menu("r", "必ずお読みください")
        read_me = self.window_parts("dialog", "必ずお読みください")
        self.assertEqual([p.name for p in read_me if p.role == "text"], ["必ずお読みください"])
        self.close_with_escape(window)


if __name__ == "__main__":
    run_tests(AccessibilityTest, __doc__)
