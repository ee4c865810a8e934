# SPDX-License-Identifier: MIT
"""End-to-end tests of the editor used without a mouse: a stage made with
the keyboard alone, and what a screen reader learns of the map and the
palette over AT-SPI.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/keyboardtest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import os
import subprocess
import unittest

import dbus

from atspitree import STATE_CHECKED, STATE_EDITABLE, STATE_READ_ONLY, AtspiEvents, AtspiParts
from editorwindow import TITLE, require_session, run_tests, scratch_folders, start_editor
from editorwindowtest import stage_file

CHIPS = ["GO!チップ", "ストーブ(消灯)", "ストーブ(点灯)", "氷チップ", "雪だるま",
         "灯油", "バネ", "湯たんぽ", "落下点", "コンクリート柱"]
STOVE_LIT, ICE, SNOWMAN, HOT_WATER_BOTTLE, PILLAR = 2, 3, 4, 7, 9


class KeyboardTest(unittest.TestCase):
    binary = None
    tile_sheet = None

    def setUp(self):
        require_session()
        work, self.data, cwd, home = scratch_folders(self)
        self.atspi = AtspiParts()
        self.editor = start_editor(self, self.atspi, work, cwd, home)
        self.app = self.editor.wait(lambda: self.atspi.application(self.editor.process.pid),
                                    "the program's accessibility tree")
        # The pointer is put out of the way once; from here on only keys.
        self.x.move_pointer(1200, 1000)
        self.pointer = self._pointer()

    def tearDown(self):
        self.assertEqual(self._pointer(), self.pointer, "the pointer moved")

    @staticmethod
    def _pointer():
        return subprocess.run(["xdotool", "getmouselocation"], check=True, capture_output=True,
                              text=True, timeout=20).stdout.split()[:2]

    # The accessibility tree.

    def window_parts(self):
        return next(p for p in self.atspi.parts(self.app) if p.role == "frame" and p.name == TITLE)

    def map_table(self):
        return next(p for p in self.atspi.parts(self.app) if p.role == "table")

    def palette(self):
        return [p for p in self.atspi.parts(self.app) if p.role == "radio button"]

    def cell_name(self, column, row):
        return self.atspi.table_cell(self.map_table().ref, row, column).name

    def focused(self, cell=None):
        """What has the focus, as AtspiParts.focused() says; `cell`, a map
        cell's (row, column), is the one it asks the map for."""
        return self.atspi.focused(self.app, cell)

    def wait_focused(self, focused, what):
        """Waits until the focused object is `focused`: ("radio button",
        name), or ("cell", name, row, column) for a map cell."""
        # Only the cell expected is asked for: reading the whole map takes
        # seconds. Any cell will do when the map should not have the focus.
        cell = focused[2:] if focused[0] == "cell" else (0, 0)
        try:
            self.editor.wait(lambda: self.focused(cell) == focused, what)
        except AssertionError as error:
            raise AssertionError(f"{error} (it is {self.focused()})") from None

    def press(self, keys, focused):
        """Presses `keys` (xdotool names, one after another) and waits until
        the focused object is `focused`, as wait_focused() takes it."""
        self.x.key(*keys.split())
        self.wait_focused(focused, f"{focused} to have the focus after {keys!r}")

    def selected_label(self):
        return [p.name for p in self.atspi.parts(self.app)
                if p.role == "label" and p.description == "選択中のチップ"]

    def wait_selected(self, code):
        self.editor.wait(lambda: self.selected_label() == [CHIPS[code]], f"the label to read {CHIPS[code]}")
        checked = [p.name for p in self.palette() if STATE_CHECKED in p.states]
        self.assertEqual(checked, [CHIPS[code]])

    # The tests.

    def test_stage_made_with_the_keyboard_alone(self):
        # The map has the focus when the window opens; Tab goes on to the
        # palette, at the chosen chip.
        self.press("Tab", ("radio button", CHIPS[0]))
        # Arrows move through the palette, picking as they go.
        self.press("Right Right", ("radio button", CHIPS[STOVE_LIT]))
        self.wait_selected(STOVE_LIT)
        # Back to the map, whose cursor starts at the top-left corner.
        self.press("shift+Tab", ("cell", CHIPS[SNOWMAN], 0, 0))
        self.press("Right Right Right Down Down", ("cell", CHIPS[ICE], 2, 3))
        self.press("space", ("cell", CHIPS[STOVE_LIT], 2, 3))

        # A digit picks on the map too; Ctrl+End goes to the far corner.
        self.x.key("7")
        self.wait_selected(HOT_WATER_BOTTLE)
        self.press("ctrl+End Left Up", ("cell", CHIPS[ICE], 20, 20))
        self.press("Return", ("cell", CHIPS[HOT_WATER_BOTTLE], 20, 20))

        # Tab goes on to the palette, at the chosen chip; there a digit picks
        # and takes the focus to its chip.
        self.press("Tab", ("radio button", CHIPS[HOT_WATER_BOTTLE]))
        self.press("9", ("radio button", CHIPS[PILLAR]))
        self.wait_selected(PILLAR)
        # Tab goes on to the path field and round to the map, where the
        # cursor was left, and Shift+Tab back; Home goes to the row's start.
        self.press("Tab", ("text", "ステージファイルのパス"))
        self.press("Tab", ("cell", CHIPS[HOT_WATER_BOTTLE], 20, 20))
        self.press("shift+Tab", ("text", "ステージファイルのパス"))
        self.press("Tab", ("cell", CHIPS[HOT_WATER_BOTTLE], 20, 20))
        self.press("Home Up Up Up Up Up Up Up Up Up Up", ("cell", CHIPS[SNOWMAN], 10, 0))
        self.press("Right space", ("cell", CHIPS[PILLAR], 10, 1))

        path = os.path.join(self.data, "keys.st2")
        title, written = self.editor.save_as(path, path)
        self.assertEqual(title, "名前を付けて保存")
        self.assertEqual(len(written), 487)
        self.assertEqual(written, stage_file({(3, 2): STOVE_LIT, (20, 20): HOT_WATER_BOTTLE, (1, 10): PILLAR}))

    def test_screen_reader_reads_the_map_cell_by_cell(self):
        table = self.map_table()
        self.assertEqual(table.name, "ステージのマップ")
        self.assertEqual(self.atspi.table_size(table.ref), (22, 22))
        for (column, row), name in {(0, 0): CHIPS[SNOWMAN], (21, 0): CHIPS[SNOWMAN],
                                    (5, 7): CHIPS[ICE], (21, 21): CHIPS[SNOWMAN]}.items():
            cell = self.atspi.table_cell(table.ref, row, column)
            self.assertEqual((cell.role, cell.name), ("cell", name), f"cell ({column}, {row})")
            self.assertEqual(cell.description, f"{row + 1}行 {column + 1}列")

        # Ten radio buttons named by their chips, the chosen one checked.
        # None is labelled by the palette's caption, which a screen reader
        # would otherwise say before every chip an arrow picks.
        self.assertEqual([p.name for p in self.palette()], CHIPS)
        self.assertEqual([self.atspi.relations(p.ref) for p in self.palette()], [[]] * len(CHIPS))
        self.wait_selected(0)

        # The path field is read-only, not editable.
        field = next(p for p in self.atspi.parts(self.app) if p.role == "text")
        self.assertIn(STATE_READ_ONLY, field.states)
        self.assertNotIn(STATE_EDITABLE, field.states)

        # The focused object follows each key.
        self.assertEqual(self.focused((0, 0)), ("cell", CHIPS[SNOWMAN], 0, 0))
        self.press("Down", ("cell", CHIPS[SNOWMAN], 1, 0))
        self.press("Right", ("cell", CHIPS[ICE], 1, 1))
        self.press("End", ("cell", CHIPS[SNOWMAN], 1, 21))
        self.press("ctrl+Home", ("cell", CHIPS[SNOWMAN], 0, 0))
        self.press("Tab", ("radio button", CHIPS[0]))
        self.press("Left", ("radio button", CHIPS[PILLAR]))
        self.wait_selected(PILLAR)
        self.press("Right", ("radio button", CHIPS[0]))
        # Down goes to the chip drawn below, in the palette's second row.
        self.press("Down", ("radio button", CHIPS[5]))
        self.press("Right Up", ("radio button", CHIPS[1]))
        self.press("shift+Tab", ("cell", CHIPS[SNOWMAN], 0, 0))
        # A placement renames its cell and only that one.
        self.press("Down Right space", ("cell", CHIPS[1], 1, 1))
        self.assertEqual(self.cell_name(1, 2), CHIPS[ICE])
        self.assertEqual(self.cell_name(2, 1), CHIPS[ICE])
        self.assertEqual(self.cell_name(1, 1), CHIPS[1])

    def test_screen_reader_is_told_of_each_change(self):
        events = AtspiEvents(self.atspi, ["object:property-change:accessible-name", "object:state-changed:checked",
                                          "object:state-changed:focused", "focus:"],
                             os.path.join(self.data, "events.log"))
        self.addCleanup(events.close)
        self.editor.screen_reader = events
        table = self.map_table()
        self.press("Right Down", ("cell", CHIPS[ICE], 1, 1))
        cell = self.atspi.table_cell(table.ref, 1, 1).ref[1]

        def told(what, since):
            self.editor.wait(lambda: what in events.signals()[since:], f"the signal {what}")

        # A placement renames its cell, and the map itself is not renamed.
        since = len(events.signals())
        self.x.key("space")
        told((cell, "PropertyChange", "accessible-name"), since)
        self.assertNotIn((table.ref[1], "PropertyChange", "accessible-name"), events.signals())

        # A pick checks one radio button, unchecks the other and renames the label.
        label = next(p for p in self.atspi.parts(self.app) if p.role == "label" and p.description == "選択中のチップ")
        buttons = {p.name: p.ref[1] for p in self.palette()}
        since = len(events.signals())
        self.x.key("5")
        told((buttons[CHIPS[5]], "StateChanged", "checked"), since)
        told((buttons[CHIPS[0]], "StateChanged", "checked"), since)
        told((label.ref[1], "PropertyChange", "accessible-name"), since)

        # A new stage: the cell under the cursor is read again, with its new chip.
        since = len(events.signals())
        self.editor.file_command("n")
        self.wait_focused(("cell", CHIPS[ICE], 1, 1), "the cell to read 氷チップ again")
        fresh = self.atspi.table_cell(self.map_table().ref, 1, 1).ref[1]
        told((fresh, "Focus", ""), since)

    def test_screen_reader_hears_each_placement_pick_new_stage_save_and_open(self):
        # What Orca reads at once: a notification that becomes showing, read
        # by its name. (A name change of a table cell it passes over.)
        events = AtspiEvents(self.atspi, ["object:state-changed:showing", "object:state-changed:focused", "focus:"],
                             os.path.join(self.data, "said.log"))
        self.addCleanup(events.close)
        self.editor.screen_reader = events
        bus = self.app[0]

        def role_and_name(path):
            try:
                part = self.atspi.part((bus, path))
                return part.role, part.name
            except dbus.DBusException:
                return "gone", ""  # a cell of the stage before a new one

        def signals():
            return events.signals_with_values()

        def first(since, what, matches):
            """The index of the first signal from `since` on that matches."""
            return self.editor.wait(
                lambda: next((i for i, signal in enumerate(signals()[since:], since) if matches(*signal)), None),
                what)

        def notification(path, member, detail, value):
            return ((member, detail, value) == ("StateChanged", "showing", 1)
                    and role_and_name(path)[0] == "notification")

        start = len(signals())
        spoken = 0

        def said(act, message):
            """Does `act` and waits until a notification named `message` has
            appeared; returns the index of its signal. Every act said before
            has been said once by then: their messages come before this one."""
            nonlocal spoken
            since = len(signals())
            act()
            found = first(since, f"{message!r} to be said",
                          lambda *signal: notification(*signal) and role_and_name(signal[0])[1] == message)
            told = [signal for signal in signals()[start:found] if notification(*signal)]
            self.assertEqual(len(told), spoken, f"a message before {message!r} was said more than once")
            spoken += 1
            return found

        def keys(names):
            return lambda: self.x.key(*names.split())

        def new_stage():
            self.editor.file_command("n")

        def map_focus(signals):
            """The Focus events, and focused states set, for the map and its cells."""
            return [(member, role_and_name(path)) for path, member, detail, value in signals
                    if (member == "Focus" or (member, detail, value) == ("StateChanged", "focused", 1))
                    and role_and_name(path)[0] in ("cell", "table", "gone")]

        self.press("Right Down", ("cell", CHIPS[ICE], 1, 1))
        said(keys("space"), "GO!チップを置きました 2行 2列")
        said(keys("5"), "灯油を選びました")
        self.press("Down", ("cell", CHIPS[ICE], 2, 1))
        said(keys("Return"), "灯油を置きました 3行 2列")
        said(keys("KP_Enter"), "灯油を置きました 3行 2列")

        # New with the map focused: its cell under the cursor is told once
        # that it has the focus, with its new chip; all of it before the
        # palette is told it has the focus after the Tab that follows.
        since = len(signals())
        said(new_stage, "新しいステージ GO!チップを選びました")
        self.wait_focused(("cell", CHIPS[ICE], 2, 1), "the map's cell after New")
        self.press("Tab", ("radio button", CHIPS[0]))
        palette = first(since, "the palette's Focus event",
                        lambda path, member, *_: member == "Focus" and role_and_name(path)[0] == "radio button")
        told = map_focus(signals()[since:palette])
        cells = [event for event in told if event[1][0] == "cell"]
        self.assertEqual([event for event in cells if event[0] == "Focus"], [("Focus", ("cell", CHIPS[ICE]))],
                         f"the map's focus events after New: {told}")

        # New with the palette focused: the map is told nothing of the focus.
        # Back on the map, it and its cell are told once as they are reached,
        # all of it before anything else is told it has the focus: the menu
        # that the save through the menu opens next.
        since = len(signals())
        said(new_stage, "新しいステージ GO!チップを選びました")
        self.wait_focused(("radio button", CHIPS[0]), "the palette after New")
        self.press("shift+Tab", ("cell", CHIPS[ICE], 2, 1))
        # A save and an Open through the menu are said with the file's name.
        path = os.path.join(self.data, "ice3.st2")
        saving = len(signals())
        said(lambda: self.editor.save_as(path, path), "ice3.st2 を保存しました")
        menu = first(saving, "the menu's Focus event", lambda where, member, *_: member == "Focus"
                     and role_and_name(where)[0] not in ("cell", "table", "gone"))
        table = ("table", "ステージのマップ")
        reached = [("StateChanged", table), ("Focus", table),
                   ("StateChanged", ("cell", CHIPS[ICE])), ("Focus", ("cell", CHIPS[ICE]))]
        self.assertEqual(sorted(map_focus(signals()[since:menu])), sorted(reached),
                         "the map's focus events after New with the palette focused, and Shift+Tab")

        def open_stage():
            self.editor.file_command("o")
            self.editor.enter_file_name(self.editor.wait_for_dialog(), path)
        said(open_stage, "ice3.st2 を開きました GO!チップを選びました")
        said(lambda: self.editor.file_command("s"), "ice3.st2 を保存しました")
        # A digit on the map, said after the save: the save was said once.
        said(keys("0"), "GO!チップを選びました")


if __name__ == "__main__":
    run_tests(KeyboardTest, __doc__)
