# SPDX-License-Identifier: MIT
"""Reads a stage off a screenshot: finds the editor's map by its pixels,
wherever the window manager or compositor put the window, and compares the
map's cells and the palette pictures beside it with the artwork.

The map is 22 x 22 cells of 20 x 20 pixels at the top left of the window's
client area; a cell shows its chip's pattern of the tile sheet (patterns
numbered from the left), drawn over black with the pattern's black pixels
left out, so it looks exactly like the pattern. The palette's ten chip
pictures sit at fixed places right of the map.

Also a command, to check a screenshot taken some other way:
    stagescreen.py --tile-sheet resources/images/maptip.png \\
        --chips resources/images shot.png [--stage FILE.st2]
"""

import argparse
import os
import subprocess
import sys

CELL = 20
SIZE = 22
MAP_PIXELS = CELL * SIZE
CHIPS = 10
SNOWMAN, ICE = 4, 3

# The palette's pictures from the client area's top left, which is also the
# map's: panel at (441, 0), its group box at (1, 1), chip k at
# (24 + 32 (k mod 5), 24 + 40 (k div 5)) in the group box.
PALETTE_ORIGIN = (441 + 1 + 24, 0 + 1 + 24)
PALETTE_STEP = (32, 40)


def default_stage():
    """The stage a new editor shows: a ring of snowmen around ice."""
    return [[SNOWMAN if column in (0, SIZE - 1) or row in (0, SIZE - 1) else ICE
             for column in range(SIZE)] for row in range(SIZE)]


def read_stage_file(path):
    """The cells of a .st2 file, [row][column]."""
    with open(path, "rb") as f:
        digits = f.read(SIZE * SIZE).decode("ascii")
    return [[int(digits[row * SIZE + column]) for column in range(SIZE)] for row in range(SIZE)]


def stage_line(cells):
    """The .st2 file the editor writes for `cells`."""
    return ("".join(str(code) for row in cells for code in row) + "0\r\n").encode("ascii")


class Image:
    """RGB pixels, 3 bytes each, row by row."""

    def __init__(self, width, height, data):
        if len(data) != width * height * 3:
            raise ValueError(f"{len(data)} bytes for {width} x {height} pixels")
        self.width, self.height, self.data = width, height, bytes(data)

    @classmethod
    def load(cls, path):
        """Any picture ImageMagick reads, through binary PPM."""
        ppm = subprocess.run(["convert", path, "-depth", "8", "ppm:-"],
                             check=True, capture_output=True, timeout=60).stdout
        # "P6", width, height, maximum value, each after white space, then
        # exactly one white-space byte before the pixels.
        fields, position = [], 0
        while len(fields) < 4:
            while ppm[position:position + 1].isspace():
                position += 1
            start = position
            while not ppm[position:position + 1].isspace():
                position += 1
            fields.append(ppm[start:position])
        if fields[0] != b"P6" or fields[3] != b"255":
            raise ValueError(f"{path}: unexpected PPM header {fields}")
        width, height = int(fields[1]), int(fields[2])
        return cls(width, height, ppm[position + 1:position + 1 + width * height * 3])

    def row(self, x, y, width):
        start = 3 * (y * self.width + x)
        return self.data[start:start + 3 * width]

    def crop(self, x, y, width, height):
        if x < 0 or y < 0 or x + width > self.width or y + height > self.height:
            return None
        return Image(width, height, b"".join(self.row(x, y + r, width) for r in range(height)))

    def find(self, picture, limit=None):
        """Top-left corners where `picture` appears whole, at most `limit`."""
        # Search for the picture's most colourful row, then compare the rest.
        key = max(range(picture.height), key=lambda r: _colourful_pixels(picture.row(0, r, picture.width)))
        needle = picture.row(0, key, picture.width)
        found, offset = [], self.data.find(needle)
        while offset >= 0 and (limit is None or len(found) < limit):
            pixel, remainder = divmod(offset, 3)
            y, x = divmod(pixel, self.width)
            if remainder == 0 and y >= key:
                seen = self.crop(x, y - key, picture.width, picture.height)
                if seen is not None and seen.data == picture.data:
                    found.append((x, y - key))
            offset = self.data.find(needle, offset + 1)
        return found


def _colourful_pixels(row):
    return len({row[i:i + 3] for i in range(0, len(row), 3)}) + sum(1 for b in row if b)


class Artwork:
    def __init__(self, tile_sheet, chips_dir):
        sheet = Image.load(tile_sheet)
        if sheet.width < CHIPS * CELL or sheet.height < CELL:
            raise ValueError(f"{tile_sheet} is {sheet.width} x {sheet.height}, too small for {CHIPS} patterns")
        self.patterns = [sheet.crop(code * CELL, 0, CELL, CELL) for code in range(CHIPS)]
        self.chips = [Image.load(os.path.join(chips_dir, f"tip{code}.png")) for code in range(CHIPS)]

    def map_picture(self, cells):
        """What the map shows for `cells`: each cell its pattern."""
        rows = []
        for row in range(SIZE):
            for y in range(CELL):
                rows.append(b"".join(self.patterns[code].row(0, y, CELL) for code in cells[row]))
        return Image(MAP_PIXELS, MAP_PIXELS, b"".join(rows))


def palette_position(origin, code):
    return (origin[0] + PALETTE_ORIGIN[0] + PALETTE_STEP[0] * (code % 5),
            origin[1] + PALETTE_ORIGIN[1] + PALETTE_STEP[1] * (code // 5))


def check(shot, artwork, cells):
    """Looks for the editor showing `cells` in `shot`. Returns (origin,
    problems): the map's top-left corner on the screen (None when no map
    showing these cells was found) and what is wrong, [] when all is well."""
    found = shot.find(artwork.map_picture(cells), limit=2)
    if len(found) == 1:
        origin = found[0]
        problems = []
        for code in range(CHIPS):
            x, y = palette_position(origin, code)
            seen = shot.crop(x, y, CELL, CELL)
            if seen is None or seen.data != artwork.chips[code].data:
                problems.append(f"palette picture {code} at ({x}, {y}) is not tip{code}.png")
        return origin, problems
    if len(found) > 1:
        return None, [f"the map shows up more than once, at {found}"]
    return None, [_describe_missing_map(shot, artwork, cells)]


def _describe_missing_map(shot, artwork, cells):
    """Why the map was not found, in words: where the window is, going by
    the palette, and what its map shows instead."""
    # A map cell can look like a palette picture: the palette is where the
    # first two pictures stand side by side.
    origin = None
    for x, y in shot.find(artwork.chips[0]):
        second = shot.crop(x + PALETTE_STEP[0], y, CELL, CELL)
        if second is not None and second.data == artwork.chips[1].data:
            origin = (x - PALETTE_ORIGIN[0], y - PALETTE_ORIGIN[1])
            break
    if origin is None:
        return "neither the expected map nor the palette is on the screen"
    wrong = black = 0
    other = {}
    for row in range(SIZE):
        for column in range(SIZE):
            seen = shot.crop(origin[0] + column * CELL, origin[1] + row * CELL, CELL, CELL)
            if seen is None:
                wrong += 1
                continue
            if seen.data == artwork.patterns[cells[row][column]].data:
                continue
            wrong += 1
            if not any(seen.data):
                black += 1
            else:
                shown = next((c for c in range(CHIPS) if seen.data == artwork.patterns[c].data), None)
                other[shown] = other.get(shown, 0) + 1
    shown = [f"{black} all black"] + [f"{n} showing {'no pattern' if c is None else f'pattern {c}'}"
                                       for c, n in sorted(other.items(), key=lambda item: item[1], reverse=True)]
    return (f"the palette places the map at {origin}, but {wrong} of {SIZE * SIZE} cells are not "
            f"the expected stage's ({', '.join(shown)})")


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tile-sheet", required=True)
    parser.add_argument("--chips", required=True, help="folder with tip0.png ... tip9.png")
    parser.add_argument("--stage", help="a .st2 file the map should show (default: the default stage)")
    parser.add_argument("screenshot")
    args = parser.parse_args(argv)
    cells = read_stage_file(args.stage) if args.stage else default_stage()
    origin, problems = check(Image.load(args.screenshot), Artwork(args.tile_sheet, args.chips), cells)
    if origin is not None:
        print(f"map found at {origin}")
    for problem in problems:
        print(f"FAIL: {problem}")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
