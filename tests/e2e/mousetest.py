# SPDX-License-Identifier: MIT
"""End-to-end tests of the editor as a mouse user has it: a click gives the
focus and the keys go on from there, no press of a double or triple click
begun on a menu, a dialog or a box over the map places a chip, the map's tool
tip follows the pointer however fast it moved, and a double click on an
about-box link opens it once. Real clicks through xdotool, checked on the
screen and over AT-SPI.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/mousetest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import os
import time
import unittest

from atspitree import AtspiParts, tool_tips
from editorwindow import CELL, EditorWindow, RecordingOpener, prepare_class, run_tests, scratch_folders, start_editor
from editorwindowtest import open_a_stage_with_a_letter, stage_file
from processload import Load

SIZE = 22
GO, ICE, SNOWMAN, KEROSENE, SPRING, PILLAR = 0, 3, 4, 5, 6, 9
NAMES = {GO: "GO!チップ", ICE: "氷チップ", KEROSENE: "灯油", SPRING: "バネ", PILLAR: "コンクリート柱"}
TRIPLE = 3
# Long enough for the releases of a multi-click that ended on the map to
# have arrived, well past the double-click time.
SETTLE_SECONDS = 0.8


class MouseTest(unittest.TestCase):
    binary = None
    tile_sheet = None

    @classmethod
    def setUpClass(cls):
        prepare_class(cls)

    def setUp(self):
        work, self.data, cwd, home = scratch_folders(self)
        self.work, self.cwd, self.home = work, cwd, home
        self.atspi = AtspiParts()
        self.opener = RecordingOpener(work)
        self.editor = start_editor(self, self.atspi, work, cwd, home, environment={"PATH": self.opener.path})
        self.editor.point_away()

    # What the window shows and says.

    def app(self):
        return self.editor.wait(lambda: self.atspi.application(self.editor.process.pid), "the accessibility tree")

    def map_table(self):
        return next(p for p in self.atspi.parts(self.app()) if p.role == "table")

    def cell_name(self, column, row):
        return self.atspi.table_cell(self.map_table().ref, row, column).name

    def focused(self, cell=None):
        return self.atspi.focused(self.app(), cell)

    def wait_focused(self, expected, what, cell=None):
        self.editor.wait(lambda: self.focused(cell) == expected, f"{what} (the focus is on {self.focused(cell)})")

    def shown_code(self, column, row):
        rgb = self.editor.cell_rgb(column, row)
        return next((code for code, pattern in enumerate(self.patterns) if pattern == rgb), None)

    def wait_shows(self, column, row, code):
        self.editor.wait(lambda: self.shown_code(column, row) == code,
                         f"cell ({column}, {row}) to show chip {code} (it shows {self.shown_code(column, row)})")

    def wait_stage(self, expected, what):
        """Waits until every cell shows expected(column, row) as its bare
        pattern: no cursor on it, no window over it."""
        def differing():
            return [(c, r) for r in range(SIZE) for c in range(SIZE) if self.shown_code(c, r) != expected(c, r)]
        self.editor.wait(lambda: not differing(), f"{what} (cells differing: {differing()})")

    @staticmethod
    def default_stage(column, row):
        return SNOWMAN if column in (0, SIZE - 1) or row in (0, SIZE - 1) else ICE

    def middle_over_the_map(self, role, name):
        x, y, cell = self.editor.middle_of(role, name)
        self.assertIsNotNone(cell, f"the {role} {name!r} is not over the map")
        return x, y, cell

    def cell_point(self, column, row):
        left, top = self.editor.map_origin()
        return left + column * CELL + CELL // 2, top + row * CELL + CELL // 2

    # 1. A click gives the focus.

    def test_click_gives_the_map_and_a_picture_the_focus_and_the_keys_go_on_there(self):
        # The focus in the palette, as Tab brings it there.
        self.x.key("Tab")
        self.wait_focused(("radio button", NAMES[GO]), "Tab to bring the focus to the palette")
        self.editor.click_cell(4, 4)
        self.wait_focused(("cell", NAMES[GO], 4, 4), "the click to give the map the focus", cell=(4, 4))
        # The mouse user sees no cursor: the cell shows its bare pattern.
        self.wait_shows(4, 4, GO)
        self.x.key("Down")
        self.wait_focused(("cell", NAMES[ICE], 5, 4), "Down to go on from the clicked cell", cell=(5, 4))
        self.x.key("space")
        self.editor.wait(lambda: self.cell_name(4, 5) == NAMES[GO], "Space to place at the cell below the click")
        self.assertNotEqual(self.shown_code(4, 5), GO, "no cursor once a key moved it")

        # A click on a picture of the palette: the focus and the pick go there.
        self.editor.pick_chip(KEROSENE)
        self.wait_focused(("radio button", NAMES[KEROSENE]), "the click to give the picture the focus")
        self.x.key("Right")
        self.wait_focused(("radio button", NAMES[SPRING]), "Right to go on from the clicked picture")
        self.editor.wait(lambda: self.editor.selected_chip_label()[:1] == [NAMES[SPRING]], "Right to pick バネ")

    def test_clicks_and_tips_at_twice_the_size_are_of_the_cell_under_every_pixel(self):
        self.editor.close()
        self.editor = EditorWindow(self.binary, self.x, self.atspi, self.cwd, self.home,
                                   os.path.join(self.work, "editor-scaled.log"), environment={"QT_SCALE_FACTOR": "2"})
        self.addCleanup(self.editor.close)
        scale = 2
        self.wait_focused(("cell", "雪だるま", 0, 0), "the map to have the focus at start", cell=(0, 0))
        self.x.key("9")
        self.editor.wait(lambda: self.editor.selected_chip_label()[:1] == [NAMES[PILLAR]], "9 to pick the pillar")
        left, top = self.editor.map_origin()
        last = CELL * scale - 1
        # The first and the last pixel of the screen's across and down: half
        # a pixel of the program's from the next cell.
        app = self.app()
        for x, y in ((last, last), (0, 0), (last, 0)):
            self.x.move_pointer(left + 5 * CELL * scale + x, top + 8 * CELL * scale + y)
            self.editor.wait(lambda: tool_tips(self.atspi, app) == ["氷チップ 9行 6列"],
                             f"the tip of the cell at ({x}, {y}) in it (tool tips: {tool_tips(self.atspi, app)})")
            self.editor.point_away()
            self.editor.wait(lambda: not tool_tips(self.atspi, app), "the tip to go")
        clicks = {(3, 3): (last, last), (6, 3): (0, 0), (9, 3): (last, 0), (12, 3): (0, last)}
        for (column, row), (x, y) in clicks.items():
            self.x.quick_clicks(left + column * CELL * scale + x, top + row * CELL * scale + y, 1)
            time.sleep(SETTLE_SECONDS)

        def pillars():
            return {(c, r) for r in range(2, 6) for c in range(2, 15) if self.cell_name(c, r) == NAMES[PILLAR]}
        self.editor.wait(lambda: pillars() == set(clicks), f"a pillar on each clicked cell alone (on {pillars()})")

    # 2. No press of a multi-click begun elsewhere places anything.

    def test_triple_click_on_new_places_nothing_under_the_menu(self):
        self.editor.pick_chip(PILLAR)
        self.editor.click_cell(3, 3)
        self.wait_shows(3, 3, PILLAR)
        self.editor.shortcut("alt", "f")
        self.editor.wait(self.editor.popup, "the File menu to open")
        x, y, cell = self.middle_over_the_map("menu item", "新規作成(N)")
        self.x.quick_clicks(x, y, TRIPLE)
        self.editor.wait(lambda: not self.editor.popup(), "the File menu to close")
        time.sleep(SETTLE_SECONDS)
        self.wait_stage(self.default_stage, f"the new stage, nothing placed at {cell} by the later presses")

        # Three presses all on the map place as ever.
        self.x.quick_clicks(*self.cell_point(5, 5), TRIPLE)
        self.wait_shows(5, 5, GO)

    def test_triple_click_on_a_file_in_the_open_dialog_opens_it_and_places_nothing(self):
        opened = {(column, row): SPRING for column in range(SIZE) for row in range(SIZE)}
        path = os.path.join(self.data, "springs.st2")
        with open(path, "wb") as f:
            f.write(stage_file(opened))
        self.editor.pick_chip(PILLAR)
        self.editor.file_command("o")
        dialog = self.editor.wait_for_dialog()
        self.x.activate(dialog.id)
        self.x.key("ctrl+a")
        self.x.type(self.data + "/")
        self.x.key("Return")
        name = os.path.basename(path)
        x, y, cell = self.editor.wait(lambda: self.file_in_the_list(name), f"{name} in the dialog's list over the map")
        self.x.quick_clicks(x, y, TRIPLE)
        self.editor.wait_gone(dialog)
        time.sleep(SETTLE_SECONDS)
        self.wait_stage(lambda column, row: SPRING, f"the opened stage, nothing placed at {cell}")

    def file_in_the_list(self, name):
        """The middle of the file `name` in the open dialog's list and the
        cell beneath it, once it is listed over the map; None before."""
        for role in ("list item", "tree item"):
            try:
                x, y, cell = self.editor.middle_of(role, name)
            except AssertionError:
                continue
            if cell is not None:
                return x, y, cell
        return None

    def test_triple_click_on_an_error_box_button_places_nothing_under_it(self):
        box = open_a_stage_with_a_letter(self.editor, self.data, PILLAR)
        self.assertEqual(box.title, "Varnhlot3")
        x, y, cell = self.middle_over_the_map("push button", "OK")
        self.x.quick_clicks(x, y, TRIPLE)
        self.editor.wait_gone(box)
        time.sleep(SETTLE_SECONDS)
        # A failed open leaves the stage as it was.
        self.wait_stage(self.default_stage, f"the stage as it was, nothing placed at {cell}")
        self.editor.click_cell(7, 7)
        self.wait_shows(7, 7, PILLAR)

    # 3. The tool tip follows a quick move.

    def test_tool_tip_comes_back_after_a_quick_move_and_costs_nothing_once_gone(self):
        app = self.app()

        def tips(expected, what):
            self.editor.wait(lambda: tool_tips(self.atspi, app) == expected,
                             f"{what} (tool tips: {tool_tips(self.atspi, app)})")

        def point(column, row):
            left, top = self.editor.map_origin()
            self.x.move_pointer(left + column * CELL + 13, top + row * CELL + 7)
        point(10, 10)
        tips(["氷チップ 11行 11列"], "the tool tip of the cell the pointer rests on")
        # Nine cells on, as a hand moves quickly: about 30 ms a cell.
        for step in range(1, 10):
            point(10 + step, 10 + step)
            time.sleep(0.03)
        tips(["氷チップ 20行 20列"], "the tool tip of the cell where the pointer came to rest")

        self.editor.point_away()
        tips([], "the tool tip to go")
        time.sleep(SETTLE_SECONDS)
        load = Load(self.editor.process.pid, 3)
        self.assertEqual(load.wakeups, 0, f"once the pointer left: {load}")

    # 4. A multi-click on a link opens it once.

    def test_double_and_triple_click_on_an_about_box_link_open_it_once(self):
        self.editor.shortcut("alt", "o")
        self.editor.wait(self.editor.popup, "the その他 menu to open")
        self.x.key("v")
        box = self.editor.wait_for_dialog()
        links = [p.name for p in self.atspi.parts(self.app()) if p.role == "link"]
        self.assertEqual(len(links), 2, links)
        web, mail = links
        for link, presses in ((web, 2), (mail, TRIPLE)):
            x, y, _ = self.editor.middle_of("link", link)
            before = len(self.opener.opened())
            self.x.quick_clicks(x, y, presses)
            self.editor.wait(lambda: len(self.opener.opened()) > before, f"{link} to be opened")
            time.sleep(SETTLE_SECONDS)
            self.assertEqual(self.opener.opened()[before:], [link], f"{presses} quick presses on {link}")
        # Apart, each click opens it again.
        x, y, _ = self.editor.middle_of("link", web)
        self.x.quick_clicks(x, y, 1)
        time.sleep(SETTLE_SECONDS)
        self.x.quick_clicks(x, y, 1)
        self.editor.wait(lambda: self.opener.opened()[-2:] == [web, web], "two clicks apart to open it twice")
        self.x.activate(box.id)
        self.x.key("Escape")
        self.editor.wait_gone(box)


if __name__ == "__main__":
    run_tests(MouseTest, __doc__)
