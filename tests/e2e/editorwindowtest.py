# SPDX-License-Identifier: MIT
"""End-to-end tests: the real editor in a real X window, driven with real
mouse and keyboard events, checked on the screen, in its accessibility tree
and on disk.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/editorwindowtest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import os
import subprocess
import sys
import tempfile
import unittest

from atspitree import AtspiParts, AtspiTree, screen_extents
from editorwindow import CELL, EditorWindow, prepare_class, read_file, run_tests
from xdisplay import XDisplay, wait_until, wait_until_or_none

EXIT_TIMEOUT = 20

# A window manager that gives no new window the focus, so that the editor
# opens in the background; other settings stay at openbox's defaults.
NO_FOCUS_FOR_NEW_WINDOWS = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications><application class="*"><focus>no</focus></application></applications>
</openbox_config>
"""

SIZE = 22
GO, SNOWMAN, ICE, KEROSENE, PILLAR = 0, 4, 3, 5, 9


def stage_file(changes):
    """The bytes the editor writes for the default stage (a ring of
    snowmen around ice) with `changes`, {(column, row): code}, applied."""
    digits = []
    for row in range(SIZE):
        for column in range(SIZE):
            ring = column in (0, SIZE - 1) or row in (0, SIZE - 1)
            digits.append(str(changes.get((column, row), SNOWMAN if ring else ICE)))
    return ("".join(digits) + "0\r\n").encode("ascii")


def open_a_stage_with_a_letter(editor, folder, chip):
    """Picks `chip`, then opens a stage in `folder` whose third character is
    a letter, through 開く(O); returns the error box that shows over the map."""
    broken = os.path.join(folder, "broken.st2")
    with open(broken, "wb") as f:
        f.write(b"12x" + stage_file({})[3:])
    editor.pick_chip(chip)
    editor.file_command("o")
    editor.enter_file_name(editor.wait_for_dialog(), broken)
    return editor.wait_for_dialog()


def opens_in_the_background(test):
    """Marks a test whose editor starts while another window holds the
    focus, and never becomes the active window."""
    test.opens_in_the_background = True
    return test


def started_with(make_arguments, activate=True):
    """Marks a test whose editor starts with the arguments that
    make_arguments(test) returns, called once the test's folders exist.
    Without `activate` the test does not make the window active itself: an
    error box at start holds the focus, and the window manager would keep
    the request for the main window waiting."""
    def mark(test):
        test.make_arguments = make_arguments
        test.activate = activate
        return test
    return mark


def files_under(directory):
    return sorted(os.path.relpath(os.path.join(d, f), directory)
                  for d, _, names in os.walk(directory) for f in names)


class EditorWindowTest(unittest.TestCase):
    binary = None
    tile_sheet = None

    @classmethod
    def setUpClass(cls):
        prepare_class(cls)

    def setUp(self):
        work = tempfile.TemporaryDirectory(prefix="varnhlot3-e2e-")
        self.addCleanup(work.cleanup)
        self.data, self.cwd, self.home = (os.path.join(work.name, d) for d in ("data", "cwd", "home"))
        for d in (self.data, self.cwd, self.home):
            os.mkdir(d)
        self.x = XDisplay()
        self.addCleanup(self.x.close)
        background = getattr(getattr(self, self._testMethodName), "opens_in_the_background", False)
        if background:
            self.other_window = self._hold_the_focus_elsewhere(work.name)
        method = getattr(self, self._testMethodName)
        make_arguments = getattr(method, "make_arguments", lambda test: [])
        activate = getattr(method, "activate", True) and not background
        self.atspi = AtspiParts()
        self.editor = EditorWindow(self.binary, self.x, self.atspi, self.cwd, self.home,
                                   os.path.join(work.name, "editor.log"), activate=activate,
                                   arguments=make_arguments(self))
        self.addCleanup(self._stop_editor)

    def _hold_the_focus_elsewhere(self, work):
        """Maps a window of the test's own, replaces the window manager with
        one that focuses no new window, and makes the test's window the
        active one; returns its id. From then on, x.active_windows_seen()
        tells whether anything else became active."""
        other = self.x.plain_window("Another program")
        wait_until(lambda: self.x.is_viewable(other), 20, "the other window to be shown")
        config = os.path.join(work, "rc.xml")
        with open(config, "w", encoding="utf-8") as f:
            f.write(NO_FOCUS_FOR_NEW_WINDOWS)
        old = self.x.window_manager_check()
        manager = subprocess.Popen(["openbox", "--replace", "--config-file", config],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(manager.wait)
        self.addCleanup(manager.kill)
        wait_until(lambda: self.x.window_manager_check() not in (None, old), 20, "the new window manager")

        # The new manager takes the window over when it is ready; until then
        # a request to activate it may go unheard, so it is repeated.
        def activated():
            self.x.request_activation(other)
            return wait_until_or_none(lambda: self.x.active_window() == other, 0.5)
        wait_until(activated, 20, "the other window to be active")
        self.x.watch_active_window()
        self.addCleanup(self.x.stop_watching_active_window)
        return other

    def _stop_editor(self):
        output = self.editor.close()
        if output.strip():
            print(f"--- the editor's output:\n{output}", file=sys.stderr)

    # What the window shows.

    def shown_code(self, column, row):
        """The chip whose pattern a map cell shows on the screen, or None."""
        rgb = self.editor.cell_rgb(column, row)
        return next((code for code, pattern in enumerate(self.patterns) if pattern == rgb), None)

    def shown_row(self, row, columns):
        """The chips the first `columns` cells of `row` show, or None while
        any of them shows no pattern (a window over it not yet painted away)."""
        codes = [self.shown_code(column, row) for column in range(columns)]
        return None if None in codes else codes

    def wait_shows(self, column, row, code):
        try:
            self.editor.wait(lambda: self.shown_code(column, row) == code,
                             f"cell ({column}, {row}) to show pattern {code}")
        except AssertionError as error:
            raise AssertionError(f"{error}; it shows {self.shown_code(column, row)}") from None

    def error_box(self):
        """(caption, texts) of the message box on the screen, or None."""
        nodes = self.editor.accessible_nodes()
        for i, node in enumerate(nodes):
            if node.role in ("alert", "alert message", "dialog"):
                return node.name, [n.name for n in AtspiTree.subtree(nodes, i) if n.role == "label"]
        return None

    def path_field(self):
        return [n.text for n in self.editor.main_window_nodes() if n.role == "text"]

    def double_click_on(self, role, name):
        """Double-clicks, as a person does, in the middle of the object with
        `role` and `name`, which must lie over the map; returns the cell
        under the pointer."""
        app = self.editor.wait(lambda: self.atspi.application(self.editor.process.pid), "the accessibility tree")
        x, y, width, height = self.editor.wait(lambda: screen_extents(self.atspi, app, role, name),
                                               f"the {role} {name!r} on the screen")
        x, y = x + width // 2, y + height // 2
        left, top, _, _ = self.x.client_geometry(self.editor.window)
        column, row = (x - left) // CELL, (y - top - self.editor.menu_height) // CELL
        self.assertTrue(0 <= column < SIZE and 0 <= row < SIZE, f"the {role} {name!r} is not over the map")
        self.x.double_click(x, y)
        return column, row

    def double_click_on_cell(self, column, row):
        left, top, _, _ = self.x.client_geometry(self.editor.window)
        self.x.double_click(left + column * CELL + CELL // 2, top + self.editor.menu_height + row * CELL + CELL // 2)

    def wait_for_input_sent(self, code, name):
        """Waits until the program has handled the pointer's presses and
        releases so far, as it handles them in order: it has once a chip
        picked after them, `code` called `name`, is the selected one."""
        self.editor.pick_chip(code)
        self.editor.wait(lambda: self.editor.selected_chip_label() == [name], f"the label to read {name}")

    def check_default_stage_shown(self, what):
        for row in range(SIZE):
            codes = self.editor.wait(lambda: self.shown_row(row, SIZE), f"row {row} to be painted")
            expected = [SNOWMAN if column in (0, SIZE - 1) or row in (0, SIZE - 1) else ICE for column in range(SIZE)]
            self.assertEqual(codes, expected, f"row {row} {what}")

    # The tests.

    def test_placed_chip_is_drawn_and_saved_by_save_as(self):
        self.wait_shows(5, 7, ICE)
        self.editor.pick_chip(KEROSENE)
        self.editor.wait(lambda: self.editor.selected_chip_label() == ["灯油"], "the label to read 灯油")
        self.editor.click_cell(5, 7)
        self.wait_shows(5, 7, KEROSENE)
        for column, row in ((4, 7), (6, 7), (5, 6), (5, 8)):
            self.assertEqual(self.shown_code(column, row), ICE, f"neighbour ({column}, {row}) changed")

        path = os.path.join(self.data, "placed.st2")
        title, written = self.editor.save_as(path, path)
        self.assertEqual(title, "名前を付けて保存")
        self.assertEqual(written, stage_file({(5, 7): KEROSENE}))
        self.assertEqual(self.path_field(), [""], "Save As changed the path field")
        self.assertEqual(files_under(self.cwd), [])

    def test_open_of_a_file_with_a_letter_shows_the_error_and_changes_nothing(self):
        broken = os.path.join(self.data, "broken.st2")
        # Nine valid cells before the letter: none of them may be taken.
        content = b"999999999x" + stage_file({})[10:]
        with open(broken, "wb") as f:
            f.write(content)
        self.wait_shows(0, 0, SNOWMAN)

        self.editor.file_command("o")
        dialog = self.editor.wait_for_dialog()
        self.assertEqual(dialog.title, "開く")
        self.editor.enter_file_name(dialog, broken)

        box = self.editor.wait_for_dialog()
        self.assertEqual(box.title, "Varnhlot3")
        caption, texts = self.editor.wait(self.error_box, "the error box in the accessibility tree")
        self.assertEqual(caption, "Varnhlot3")
        self.assertEqual(texts, ["'x' は整数ではありません.", "10文字目, 1行 10列のマス"])
        self.x.activate(box.id)
        self.x.key("Return")
        self.editor.wait_gone(box)
        self.assertIsNone(self.editor.process.poll(), "the program ended after the error")
        self.assertEqual(self.path_field(), [""])

        # Save with no file opened asks for a name: the failed Open did not
        # set the current file.
        self.editor.file_command("s")
        dialog = self.editor.wait_for_dialog()
        self.assertEqual(dialog.title, "名前を付けて保存")
        self.editor.cancel_dialog(dialog)
        self.assertIsNone(self.editor.process.poll())
        # The dialog lay over the map: it is painted again soon after, not
        # at once.
        row = self.editor.wait(lambda: self.shown_row(0, 10), "the map to be painted again after the dialog")
        self.assertEqual(row, [SNOWMAN] * 10, "cells of the first row changed")
        self.assertEqual(files_under(self.data), ["broken.st2"])
        self.assertEqual(read_file(broken), content)
        self.assertEqual(files_under(self.cwd), [])

    @opens_in_the_background
    def test_window_opened_in_the_background_shows_the_default_stage_and_label(self):
        self.wait_shows(0, 0, SNOWMAN)
        for row in range(SIZE):
            for column in range(SIZE):
                ring = column in (0, SIZE - 1) or row in (0, SIZE - 1)
                self.assertEqual(self.shown_code(column, row), SNOWMAN if ring else ICE,
                                 f"cell ({column}, {row})")
        self.editor.wait(lambda: self.editor.selected_chip_label() == ["GO!チップ"], "the label to read GO!チップ")
        self.assertEqual(self.x.active_window(), self.other_window)
        self.assertEqual(self.x.active_windows_seen(), {self.other_window},
                         "another window became active: the test proves nothing")

    def _write_stage(self, name, content):
        path = os.path.join(self.data, name)
        with open(path, "wb") as f:
            f.write(content)
        return path

    @started_with(lambda test: [os.path.join("..", "data", os.path.basename(
        test._write_stage("named.st2", stage_file({(5, 7): KEROSENE, (0, 0): PILLAR, (21, 21): ICE}))))])
    def test_stage_named_on_the_command_line_is_shown_with_its_path(self):
        self.wait_shows(5, 7, KEROSENE)
        self.assertEqual(self.shown_code(0, 0), PILLAR)
        self.assertEqual(self.shown_code(21, 21), ICE)
        self.assertEqual(self.shown_code(1, 1), ICE)
        self.assertEqual(self.shown_code(0, 1), SNOWMAN)
        # Named relative to the folder it was started in, shown absolute.
        self.editor.wait(lambda: self.path_field() == [os.path.join(self.data, "named.st2")], "the path field")
        self.editor.wait(lambda: self.editor.selected_chip_label() == ["GO!チップ"], "the label to read GO!チップ")

    @started_with(lambda test: ["-style", "fusion", test._write_stage("ice3.st2", stage_file({(5, 7): KEROSENE}))])
    def test_stage_named_after_a_qt_option_is_shown_and_save_as_starts_beside_it(self):
        self.wait_shows(5, 7, KEROSENE)
        self.editor.wait(lambda: self.path_field() == [os.path.join(self.data, "ice3.st2")], "the path field")

        # A bare name lands in the folder the dialog shows: the stage's, not
        # the one the program was started in.
        path = os.path.join(self.data, "copy.st2")
        title, written = self.editor.save_as("copy", path)
        self.assertEqual(title, "名前を付けて保存")
        self.assertEqual(written, stage_file({(5, 7): KEROSENE}))
        self.assertEqual(files_under(self.cwd), [])

    @started_with(lambda test: [test._write_stage("broken.st2", b"12345x" + stage_file({})[6:])], activate=False)
    def test_broken_stage_on_the_command_line_shows_the_error_over_the_window(self):
        box = self.editor.wait_for_dialog()
        self.assertEqual(box.title, "Varnhlot3")
        caption, texts = self.editor.wait(self.error_box, "the error box in the accessibility tree")
        self.assertEqual(texts, ["'x' は整数ではありません.", "6文字目, 1行 6列のマス"])
        self.x.activate(box.id)
        self.x.key("Return")
        self.editor.wait_gone(box)
        self.assertIsNone(self.editor.process.poll(), "the program ended after the error")
        self.wait_shows(1, 1, ICE)
        row = self.editor.wait(lambda: self.shown_row(0, SIZE), "the map to be painted again after the box")
        self.assertEqual(row, [SNOWMAN] * SIZE)
        self.assertEqual(self.path_field(), [""])

    def test_double_click_on_new_places_nothing_under_the_menu(self):
        self.editor.pick_chip(PILLAR)
        self.editor.click_cell(3, 3)
        self.wait_shows(3, 3, PILLAR)
        self.editor.shortcut("alt", "f")
        self.editor.wait(self.editor.popup, "the File menu to open")
        column, row = self.double_click_on("menu item", "新規作成(N)")
        self.wait_shows(3, 3, ICE)  # the new stage
        self.editor.wait(lambda: not self.editor.popup(), "the File menu to close")
        self.editor.wait(lambda: self.editor.selected_chip_label() == ["GO!チップ"], "New to pick GO!チップ")
        # The second press came after the menu closed; its release soon after.
        self.wait_for_input_sent(KEROSENE, "灯油")
        self.check_default_stage_shown(f"after a double click on 新規作成(N) over cell ({column}, {row})")

        # Both presses on the map: the chip picked lands there.
        self.double_click_on_cell(5, 5)
        self.wait_shows(5, 5, KEROSENE)

    def test_double_click_on_an_error_box_button_places_nothing_under_it(self):
        box = open_a_stage_with_a_letter(self.editor, self.data, PILLAR)
        self.assertEqual(box.title, "Varnhlot3")
        column, row = self.double_click_on("push button", "OK")
        self.editor.wait_gone(box)
        self.wait_for_input_sent(KEROSENE, "灯油")
        self.check_default_stage_shown(f"after a double click on the box's OK over cell ({column}, {row})")
        # The next click places as ever.
        self.editor.click_cell(7, 7)
        self.wait_shows(7, 7, KEROSENE)

    def test_exit_ends_the_program_at_once_without_writing(self):
        self.editor.pick_chip(PILLAR)
        self.editor.click_cell(3, 3)
        self.wait_shows(3, 3, PILLAR)

        self.editor.file_command("x")
        status = self.editor.process.wait(timeout=EXIT_TIMEOUT)
        self.assertEqual(status, 0)
        self.assertEqual(files_under(self.data), [])
        self.assertEqual(files_under(self.cwd), [])
        self.assertEqual([f for f in files_under(self.home) if f.endswith(".st2")], [])


if __name__ == "__main__":
    run_tests(EditorWindowTest, __doc__)
