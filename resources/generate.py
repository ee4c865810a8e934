#!/usr/bin/env python3
# SPDX-License-Identifier: MIT
"""Turn the text-form pixel art under resources/ into the PNG files next to it.

Every picture is a .txt file: a few header lines, a colour legend that maps
one character to a colour, a line "---", then one text row per pixel row.
See README.md for the format. Only the standard library is used, so the
script runs anywhere Python 3 does; the build itself never runs it.

    python3 resources/generate.py          # rewrite every PNG
    python3 resources/generate.py --check  # fail if a PNG is out of date
"""

import re
import struct
import sys
import zlib
from pathlib import Path

ROOT = Path(__file__).resolve().parent

# The tile sheet's palette keeps black as its key colour at index 0, so black
# is kept out of every tile's pixels.
KEY = (0, 0, 0)
TILE_COUNT = 10
TILE_SIZE = 20


class ArtError(Exception):
    pass


class Picture:
    """A grid of pixels, each an (r, g, b) tuple or None (transparent)."""

    def __init__(self, path, width, height, pixels):
        self.path = path
        self.width = width
        self.height = height
        self.pixels = pixels  # list of rows

    def pixel(self, x, y):
        return self.pixels[y][x]


def parse_colour(text, where):
    text = text.strip()
    if text == "none":
        return None
    m = re.fullmatch(r"#([0-9a-fA-F]{6})", text)
    if m:
        v = int(m.group(1), 16)
        return ((v >> 16) & 255, (v >> 8) & 255, v & 255)
    parts = text.split()
    if len(parts) == 3 and all(p.isdigit() and int(p) < 256 for p in parts):
        return tuple(int(p) for p in parts)
    raise ArtError(f"{where}: colour must be '#rrggbb', 'r g b' or 'none', got '{text}'")


_cache = {}


def load(path):
    """Read one .txt picture (and, through 'base:', the picture under it)."""
    path = (ROOT / path).resolve() if not Path(path).is_absolute() else Path(path)
    if path in _cache:
        return _cache[path]
    _cache[path] = None  # marks "being loaded" so a base cycle is reported
    lines = path.read_text(encoding="utf-8").splitlines()
    rel = path.relative_to(ROOT)
    size = None
    base = None
    legend = {}
    rows = []
    in_rows = False
    for number, raw in enumerate(lines, 1):
        where = f"{rel}:{number}"
        if in_rows:
            if raw.strip() == "":
                continue
            rows.append((where, raw.rstrip()))
            continue
        line = raw.strip()
        if not line or line.startswith("#"):
            continue
        if line == "---":
            in_rows = True
        elif line.startswith("size:"):
            nums = line[5:].split()
            if len(nums) != 2 or not all(n.isdigit() for n in nums):
                raise ArtError(f"{where}: expected 'size: WIDTH HEIGHT'")
            size = (int(nums[0]), int(nums[1]))
        elif line.startswith("base:"):
            base = line[5:].strip()
            base_path = (path.parent / base).resolve()
            if _cache.get(base_path, 0) is None:
                raise ArtError(f"{where}: base pictures form a cycle")
            base = load(base_path)
        elif re.match(r"^[^#\s]\s*=", line):
            char, colour = line[0], line[1:].split("=", 1)[1]
            if char in legend:
                raise ArtError(f"{where}: '{char}' is defined twice")
            legend[char] = parse_colour(colour, where)
        else:
            raise ArtError(f"{where}: cannot read this line")
    if size is None:
        raise ArtError(f"{rel}: missing 'size:' line")
    width, height = size
    if len(rows) != height:
        raise ArtError(f"{rel}: {len(rows)} pixel rows, 'size:' says {height}")
    pixels = []
    for y, (where, row) in enumerate(rows):
        if len(row) != width:
            raise ArtError(f"{where}: row is {len(row)} characters wide, 'size:' says {width}")
        out = []
        for x, ch in enumerate(row):
            if ch not in legend:
                raise ArtError(f"{where}: character '{ch}' at column {x} is not in the legend")
            colour = legend[ch]
            if colour is None and base is not None:
                if (base.width, base.height) != (width, height):
                    raise ArtError(f"{rel}: base picture has a different size")
                colour = base.pixel(x, y)
            out.append(colour)
        pixels.append(out)
    picture = Picture(rel, width, height, pixels)
    _cache[path] = picture
    return picture


def scaled(picture, factor):
    rows = []
    for row in picture.pixels:
        wide = [p for p in row for _ in range(factor)]
        rows.extend([wide] * factor)
    return Picture(picture.path, picture.width * factor, picture.height * factor, rows)


# --- PNG writing -----------------------------------------------------------

def _chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def png_bytes(width, height, colour_type, rows, palette=None):
    """rows: raw scanline bytes without the filter byte."""
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    raw = b"".join(b"\x00" + row for row in rows)
    out = b"\x89PNG\r\n\x1a\n" + _chunk(b"IHDR", header)
    if palette is not None:
        out += _chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    out += _chunk(b"IDAT", zlib.compress(raw, 9)) + _chunk(b"IEND", b"")
    return out


def encode_rgb(picture):
    rows = []
    for y, row in enumerate(picture.pixels):
        for x, p in enumerate(row):
            if p is None:
                raise ArtError(f"{picture.path}: pixel ({x}, {y}) is transparent, "
                               "but this picture is saved without alpha")
        rows.append(bytes(c for p in row for c in p))
    return png_bytes(picture.width, picture.height, 2, rows)


def encode_rgba(picture):
    rows = [bytes(c for p in row for c in ((0, 0, 0, 0) if p is None else p + (255,)))
            for row in picture.pixels]
    return png_bytes(picture.width, picture.height, 6, rows)


def build_palette(pictures):
    """Index 0 is the black colour key; the rest in order of first use."""
    palette = [KEY]
    for picture in pictures:
        for y, row in enumerate(picture.pixels):
            for x, p in enumerate(row):
                if p == KEY:
                    raise ArtError(f"{picture.path}: pixel ({x}, {y}) is pure black, the "
                                   "sheet's key colour; use 'none' for a hole or a "
                                   "dark colour such as #101018")
                if p is not None and p not in palette:
                    palette.append(p)
    if len(palette) > 256:
        raise ArtError(f"the tiles use {len(palette) - 1} colours; at most 255 fit")
    # A full 256-entry table, as the map's colour-table set-up expects.
    return palette + [KEY] * (256 - len(palette))


def encode_indexed(picture, palette):
    lookup = {c: i for i, c in reversed(list(enumerate(palette)))}
    rows = [bytes(lookup[KEY if p is None else p] for p in row) for row in picture.pixels]
    return png_bytes(picture.width, picture.height, 3, rows, palette)


def side_by_side(pictures):
    height = pictures[0].height
    rows = [[p for picture in pictures for p in picture.pixels[y]] for y in range(height)]
    return Picture("tile sheet", sum(p.width for p in pictures), height, rows)


# --- What is made from what ------------------------------------------------

ICON_SIZES = (16, 32, 48, 64, 128, 256)


def outputs():
    """Yield (png path relative to ROOT, bytes)."""
    tiles = [load(f"images/tip{k}.txt") for k in range(TILE_COUNT)]
    for tile in tiles:
        if (tile.width, tile.height) != (TILE_SIZE, TILE_SIZE):
            raise ArtError(f"{tile.path}: a tile must be {TILE_SIZE} x {TILE_SIZE}")
    palette = build_palette(tiles)
    yield "images/maptip.png", encode_indexed(side_by_side(tiles), palette)
    for k, tile in enumerate(tiles):
        yield f"images/tip{k}.png", encode_indexed(tile, palette)

    for name, size in (("images/logo", (100, 48)), ("images/title", (150, 100))):
        picture = load(name + ".txt")
        if (picture.width, picture.height) != size:
            raise ArtError(f"{picture.path}: must be {size[0]} x {size[1]}")
        yield name + ".png", encode_rgb(picture)

    # Each icon is drawn twice: a full design, and a small one for the sizes
    # at which the full design's details turn to mush. Each size is an exact
    # whole-number enlargement of one of the two. The program's icon is also
    # compiled in at 256 px; the stage file's goes by the name the file type
    # gives it, under the theme's file-type icons.
    for name, context in (("varnhlot3", "apps"), ("application-x-varnhlot3-stage", "mimetypes")):
        large = load(f"icons/{name}.txt")
        small = load(f"icons/{name}-small.txt")
        for size in ICON_SIZES:
            source = large if size % large.width == 0 else small
            if size % source.width:
                raise ArtError(f"no icon source divides {size} px")
            data = encode_rgba(scaled(source, size // source.width))
            yield f"icons/hicolor/{size}x{size}/{context}/{name}.png", data
            if name == "varnhlot3" and size == 256:
                yield "icons/varnhlot3.png", data


def main(argv):
    check = "--check" in argv[1:]
    try:
        made = list(outputs())
    except (ArtError, OSError) as err:
        print(f"generate.py: {err}", file=sys.stderr)
        return 1
    stale = []
    for rel, data in made:
        target = ROOT / rel
        if target.exists() and target.read_bytes() == data:
            continue
        stale.append(rel)
        if not check:
            target.parent.mkdir(parents=True, exist_ok=True)
            target.write_bytes(data)
    if check:
        for rel in stale:
            print(f"out of date: {rel}", file=sys.stderr)
        return 1 if stale else 0
    print(f"{len(made)} pictures, {len(stale)} rewritten")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
