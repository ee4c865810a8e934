# SPDX-License-Identifier: MIT
"""End-to-end tests of what the window shows of where the user is: the map's
cursor and the palette's focus frame after a menu or a dialog, the mark on
the picked chip's picture, and the tool tip of the map cell under the
pointer. Read from the screen, against `varnhlot3 --render`'s picture of
the same stage, and over AT-SPI.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/whereyouaretest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import os
import subprocess
import unittest

from atspitree import AtspiTree, tool_tips
from editorwindow import (CELL, MAP_PIXELS, PALETTE_ORIGIN, picture_rgb, prepare_class, run_tests, scratch_folders,
                          start_editor)
from editorwindowtest import stage_file

KEROSENE = 5
# How far around a palette picture its mark may reach: the gap between two
# pictures is 12 pixels.
AROUND = 4


def differing_cells(shown, expected):
    """The (column, row) of the map cells in which two pictures of the whole
    map (RGB bytes) differ."""
    cells = set()
    for i in range(0, len(shown), 3):
        if shown[i:i + 3] != expected[i:i + 3]:
            pixel = i // 3
            cells.add((pixel % MAP_PIXELS // CELL, pixel // MAP_PIXELS // CELL))
    return cells


class WhereYouAreTest(unittest.TestCase):
    binary = None
    tile_sheet = None

    @classmethod
    def setUpClass(cls):
        prepare_class(cls)

    def setUp(self):
        work, self.data, cwd, home = scratch_folders(self)
        self.tree = AtspiTree()
        self.editor = start_editor(self, self.tree, work, cwd, home)
        self.editor.point_away()

    def rendered(self, stage):
        """`varnhlot3 --render`'s picture of the stage with bytes `stage`, as RGB bytes."""
        path, picture = os.path.join(self.data, "shown.st2"), os.path.join(self.data, "shown.png")
        with open(path, "wb") as f:
            f.write(stage)
        subprocess.run([self.binary, "--render", path, picture], check=True, timeout=30)
        return picture_rgb(picture)

    # The palette: picture k at (24 + 32 (k % 5), 24 + 40 (k // 5)) in its box.

    def around_picture(self, code):
        """(picture, ring): the screen's pixels of chip `code`'s 20 x 20
        picture, and of the ring AROUND pixels wide about it, row by row."""
        left = PALETTE_ORIGIN[0] + 24 + 32 * (code % 5) - AROUND
        top = PALETTE_ORIGIN[1] + 24 + 40 * (code // 5) - AROUND
        side = CELL + 2 * AROUND
        rgb = self.editor.client_rgb(left, top, side, side)
        picture, ring = b"", b""
        for y in range(side):
            row = rgb[3 * side * y:3 * side * (y + 1)]
            if AROUND <= y < AROUND + CELL:
                picture += row[3 * AROUND:3 * (AROUND + CELL)]
                ring += row[:3 * AROUND] + row[3 * (AROUND + CELL):]
            else:
                ring += row
        return picture, ring

    def wait_shown(self, read, accept, what):
        """Reads the screen with read() until accept() takes what it shows;
        returns that."""
        def check():
            shown = read()
            return shown if accept(shown) else None
        return self.editor.wait(check, what)

    def wait_around(self, code, picture, ring, what):
        self.editor.wait(lambda: self.around_picture(code) == (picture, ring), f"chip {code}'s picture {what}")

    def menu_then_escape(self):
        """Opens the File menu with Alt+F and leaves it with Escape twice: once
        out of the menu, once out of the menu bar."""
        self.editor.shortcut("alt", "f")
        self.editor.wait(self.editor.popup, "the File menu to open")
        self.x.key("Escape")
        self.editor.wait(lambda: not self.editor.popup(), "the menu to close")
        self.x.key("Escape")

    def new_stage(self):
        self.editor.file_command("n")
        self.editor.wait(lambda: not self.editor.popup(), "the menu to close")

    def about_box(self):
        self.editor.shortcut("alt", "o")
        self.editor.wait(self.editor.popup, "the その他 menu to open")
        self.x.key("v")
        box = self.editor.wait_for_dialog()
        self.x.key("Escape")
        self.editor.wait_gone(box)

    # The tests.

    def test_cursor_and_focus_frame_come_back_after_a_menu_or_a_dialog(self):
        stage = self.rendered(stage_file({}))
        # Before any key the map shows the plain stage.
        self.editor.wait(lambda: self.editor.map_rgb() == stage, "the map to show the stage as rendered")
        self.x.key("Right", "Down", "Down")
        # The cursor on its cell alone, the rest of the map as rendered.
        with_cursor = self.wait_shown(self.editor.map_rgb, lambda shown: differing_cells(shown, stage) == {(1, 2)},
                                      "the cursor to show on (1, 2)")

        for what, act in (("Alt+F, N", self.new_stage), ("Esc out of a menu", self.menu_then_escape),
                          ("the about box", self.about_box)):
            act()
            try:
                self.editor.wait(lambda: self.editor.map_rgb() == with_cursor, f"the cursor after {what}")
            except AssertionError as error:
                raise AssertionError(f"{error}; cells other than the stage: "
                                     f"{differing_cells(self.editor.map_rgb(), stage)}") from None

        # The palette's focus frame, inside the picked picture, the same way.
        self.x.key("Tab")
        focused = self.wait_shown(lambda: self.around_picture(0), lambda shown: shown[0] != self.patterns[0],
                                  "the palette's focus frame to show")
        for what, act in (("Esc out of a menu", self.menu_then_escape), ("the about box", self.about_box)):
            act()
            self.wait_around(0, *focused, f"to show its focus frame after {what}")

    def test_picked_chip_is_marked_around_its_picture_focused_or_not(self):
        first, other = 0, 3
        # Chip 0 is picked at start: its picture is the tile, and the mark
        # lies around it, where another picture has the palette's background.
        _, mark = self.wait_shown(lambda: self.around_picture(first), lambda shown: shown[0] == self.patterns[first],
                                  "chip 0's picture")
        _, plain = self.around_picture(other)
        self.assertEqual(len(set(plain[i:i + 3] for i in range(0, len(plain), 3))), 1,
                         "something shows around a chip that is not picked")
        self.assertTrue(mark != plain, "nothing marks the picked chip")

        # A click moves the mark; every picture stays its tile.
        self.editor.pick_chip(other)
        self.editor.point_away()
        self.wait_around(other, self.patterns[other], mark, "to be marked after a click")
        self.assertTrue(self.around_picture(first) == (self.patterns[first], plain), "chip 0 is still marked")

        # The click gave the picture the focus, with no frame. With the
        # keyboard's focus, back from the map: the focus frame inside the
        # picture, the mark unchanged around it; a digit moves both.
        self.x.key("shift+Tab", "Tab")
        focused = self.wait_shown(lambda: self.around_picture(other), lambda shown: shown[0] != self.patterns[other],
                                  "the focus frame inside the picture")
        self.assertTrue(focused[1] == mark, "the focus frame changed the mark")
        self.x.key(str(first))
        self.editor.wait(lambda: self.around_picture(other) == (self.patterns[other], plain),
                         "the mark and the frame to leave the other chip")

        def marked_and_framed():
            shown, ring = self.around_picture(first)
            return ring == mark and shown != self.patterns[first]
        self.editor.wait(marked_and_framed, "the mark around chip 0 and the focus frame inside it")

    def test_pointing_at_a_cell_shows_its_chip_and_place_in_a_tool_tip(self):
        app = self.editor.wait(lambda: self.tree.application(self.editor.process.pid), "the accessibility tree")
        self.editor.pick_chip(KEROSENE)
        self.editor.click_cell(5, 3)
        self.assertEqual(tool_tips(self.tree, app), [])

        def tips(expected, what):
            self.editor.wait(lambda: tool_tips(self.tree, app) == expected,
                             f"{what} (tool tips: {tool_tips(self.tree, app)})")

        def point(column, row):
            self.x.move_pointer(*self.on_screen(column * CELL + 13, row * CELL + 7))
        point(5, 3)
        tips(["灯油 4行 6列"], "the kerosene cell's tool tip")
        # The map shows its cells as before: the tip is a window of its own.
        left, top = self.on_screen(0, 0)
        self.assertEqual(self.x.grab_rgb(left + 5 * CELL, top + 3 * CELL, CELL, CELL), self.patterns[KEROSENE])
        # A chip placed from the keyboard under the resting pointer (the
        # click left the cursor there) renames the tip.
        self.x.key("9", "space")
        tips(["コンクリート柱 4行 6列"], "the tool tip to name the chip placed by a key")
        point(6, 3)
        tips(["氷チップ 4行 7列"], "the next cell's tool tip")
        point(21, 21)
        tips(["雪だるま 22行 22列"], "the last cell's tool tip")
        self.editor.point_away()
        tips([], "the tool tip to go")

    def on_screen(self, x, y):
        """Where a point of the map is on the screen."""
        left, top, _, _ = self.x.client_geometry(self.editor.window)
        return left + x, top + self.editor.menu_height + y


if __name__ == "__main__":
    run_tests(WhereYouAreTest, __doc__)
