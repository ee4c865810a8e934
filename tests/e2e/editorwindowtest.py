# SPDX-License-Identifier: MIT
"""End-to-end tests: the real editor in a real X window, driven with real
mouse and keyboard events, checked on the screen, in its accessibility tree
and on disk.

Runs on the X server and session bus that scripts/with-xserver.sh provides:
    scripts/with-xserver.sh /usr/bin/python3 tests/e2e/editorwindowtest.py \\
        --binary build/editor/varnhlot3 --tile-sheet resources/images/maptip.png [TestName...]
"""

import argparse
import os
import signal
import subprocess
import sys
import tempfile
import unittest

from atspitree import AtspiTree
from editorwindow import CELL, TITLE, EditorWindow
from xdisplay import XDisplay

EXIT_TIMEOUT = 20

SIZE = 22
SNOWMAN, ICE, KEROSENE, PILLAR = 4, 3, 5, 9


def stage_file(changes):
    """The bytes the editor writes for the default stage (a ring of
    snowmen around ice) with `changes`, {(column, row): code}, applied."""
    digits = []
    for row in range(SIZE):
        for column in range(SIZE):
            ring = column in (0, SIZE - 1) or row in (0, SIZE - 1)
            digits.append(str(changes.get((column, row), SNOWMAN if ring else ICE)))
    return ("".join(digits) + "0\r\n").encode("ascii")


def read_file(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except FileNotFoundError:
        return None


def files_under(directory):
    return sorted(os.path.relpath(os.path.join(d, f), directory)
                  for d, _, names in os.walk(directory) for f in names)


class EditorWindowTest(unittest.TestCase):
    binary = None
    tile_sheet = None

    @classmethod
    def setUpClass(cls):
        if not os.environ.get("DISPLAY") or not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            raise RuntimeError("needs an X server and a session bus: run through scripts/with-xserver.sh")
        cls.patterns = cls._sheet_patterns()

    @classmethod
    def _sheet_patterns(cls):
        """The ten patterns of the tile sheet as RGB bytes: what a cell
        holding each chip must show."""
        sheet = subprocess.run(["convert", cls.tile_sheet, "-depth", "8", "rgb:-"],
                               check=True, capture_output=True, timeout=30).stdout
        width = len(sheet) // (3 * CELL)
        patterns = []
        for code in range(10):
            rows = (sheet[3 * (y * width + code * CELL):3 * (y * width + (code + 1) * CELL)] for y in range(CELL))
            patterns.append(b"".join(rows))
        return patterns

    def setUp(self):
        work = tempfile.TemporaryDirectory(prefix="varnhlot3-e2e-")
        self.addCleanup(work.cleanup)
        self.data, self.cwd, self.home = (os.path.join(work.name, d) for d in ("data", "cwd", "home"))
        for d in (self.data, self.cwd, self.home):
            os.mkdir(d)
        self.x = XDisplay()
        self.addCleanup(self.x.close)
        self.editor = EditorWindow(self.binary, self.x, AtspiTree(), self.cwd, self.home,
                                   os.path.join(work.name, "editor.log"))
        self.addCleanup(self._stop_editor)

    def _stop_editor(self):
        output = self.editor.close()
        if output.strip():
            print(f"--- the editor's output:\n{output}", file=sys.stderr)

    # What the window shows.

    def shown_code(self, column, row):
        """The chip whose pattern a map cell shows on the screen, or None."""
        rgb = self.editor.cell_rgb(column, row)
        return next((code for code, pattern in enumerate(self.patterns) if pattern == rgb), None)

    def wait_shows(self, column, row, code):
        try:
            self.editor.wait(lambda: self.shown_code(column, row) == code,
                             f"cell ({column}, {row}) to show pattern {code}")
        except AssertionError as error:
            raise AssertionError(f"{error}; it shows {self.shown_code(column, row)}") from None

    def main_window_nodes(self):
        nodes = self.editor.accessible_nodes()
        frame = next((i for i, n in enumerate(nodes) if n.role == "frame" and n.name == TITLE), None)
        return AtspiTree.subtree(nodes, frame) if frame is not None else []

    def selected_chip_label(self):
        nodes = self.main_window_nodes()
        box = next((i for i, n in enumerate(nodes) if n.role == "panel" and n.name == "選択中のチップ"), None)
        if box is None:
            return []
        return [n.name for n in AtspiTree.subtree(nodes, box)[1:] if n.role == "label"]

    def error_box(self):
        """(caption, texts) of the message box on the screen, or None."""
        nodes = self.editor.accessible_nodes()
        for i, node in enumerate(nodes):
            if node.role in ("alert", "alert message", "dialog"):
                return node.name, [n.name for n in AtspiTree.subtree(nodes, i) if n.role == "label"]
        return None

    def path_field(self):
        return [n.text for n in self.main_window_nodes() if n.role == "text"]

    # The tests.

    def test_placed_chip_is_drawn_and_saved_by_save_as(self):
        self.wait_shows(5, 7, ICE)
        self.editor.pick_chip(KEROSENE)
        self.editor.wait(lambda: self.selected_chip_label() == ["灯油"], "the label to read 灯油")
        self.editor.click_cell(5, 7)
        self.wait_shows(5, 7, KEROSENE)
        for column, row in ((4, 7), (6, 7), (5, 6), (5, 8)):
            self.assertEqual(self.shown_code(column, row), ICE, f"neighbour ({column}, {row}) changed")

        self.editor.file_command("a")
        dialog = self.editor.wait_for_dialog()
        self.assertEqual(dialog.title, "名前を付けて保存")
        path = os.path.join(self.data, "placed.st2")
        self.editor.enter_file_name(dialog, path)
        written = self.editor.wait(lambda: read_file(path), f"{path} to be written")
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
        self.assertEqual(texts, ["'x' は整数ではありません."])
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
        for column in range(10):
            self.assertEqual(self.shown_code(column, 0), SNOWMAN, f"cell ({column}, 0) changed")
        self.assertEqual(files_under(self.data), ["broken.st2"])
        self.assertEqual(read_file(broken), content)
        self.assertEqual(files_under(self.cwd), [])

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
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True, help="the built editor")
    parser.add_argument("--tile-sheet", required=True, help="resources/images/maptip.png")
    args, rest = parser.parse_known_args()
    EditorWindowTest.binary = os.path.abspath(args.binary)
    EditorWindowTest.tile_sheet = os.path.abspath(args.tile_sheet)
    # Stopped from outside (a timeout): still end the editor and remove the
    # temporary files, which the test's clean-ups do on the way out.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
