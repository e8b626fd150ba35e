#!/usr/bin/env python3
"""Draws the editor's pictures and writes them, byte by byte, next to this script.

Tiles are 20 x 15 pixel 16-colour bitmaps, sprites and the window icon are 32 x 32 pixel
16-colour icons with a transparency mask, and the banner is a 404 x 17 pixel 24-bit bitmap.
Standard library only, so the pictures can be redrawn anywhere with `python3 draw_pictures.py`.
"""

import struct
from pathlib import Path

HERE = Path(__file__).resolve().parent

# The standard 16-colour palette as (red, green, blue); the tiles keep to its eight
# full-intensity entries so that they look the same on every display.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0),
    (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, LIGHT_GREY, DARK_GREY = 0, 7, 8
RED, GREEN, YELLOW, BLUE, MAGENTA, CYAN, WHITE = 9, 10, 11, 12, 13, 14, 15

# Letters used in the drawings below; '.' is the ground (black in tiles, transparent in icons).
INK = {
    "K": BLACK, "R": RED, "G": GREEN, "Y": YELLOW, "B": BLUE, "M": MAGENTA, "C": CYAN,
    "W": WHITE, "g": LIGHT_GREY, "d": DARK_GREY,
}
TRANSPARENT = None

TILE_W, TILE_H = 20, 15
ICON_SIZE = 32


def blank(width, height, fill):
    return [[fill] * width for _ in range(height)]


def from_art(rows, width, height, ground):
    """Turns a list of strings into a grid of palette indices, padding with `ground`."""
    assert len(rows) <= height and all(len(row) <= width for row in rows)
    grid = blank(width, height, ground)
    for y, row in enumerate(rows):
        for x, ch in enumerate(row):
            if ch != ".":
                grid[y][x] = INK[ch]
    return grid


# --- Tiles -----------------------------------------------------------------------------------

# Each brick course: its two pixel rows and where its 2-pixel joint starts. The joints are
# staggered so that the courses read as bonded brickwork.
COURSES = [((2, 3), 12), ((6, 7), 4), ((9, 10), 16)]


def draw_courses(grid, faint=False):
    for rows, joint in COURSES:
        for x in range(TILE_W):
            if joint <= x < joint + 2:
                continue
            if faint:
                # A zigzag of 2-pixel dashes stepping between the course's two rows, half
                # of the full brick, broken where the brick has its joint.
                row = rows[0] if x % 4 < 2 else rows[1]
                grid[row][x] = GREEN
            else:
                grid[rows[0]][x] = GREEN
                grid[rows[1]][x] = GREEN


def draw_ladder(grid):
    for y in range(TILE_H):
        for x in (3, 4, 15, 16, 17):
            grid[y][x] = MAGENTA
    for y in (11, 12):
        for x in range(5, 15):
            grid[y][x] = MAGENTA


def wall():
    grid = blank(TILE_W, TILE_H, BLACK)
    draw_courses(grid)
    return grid


def hwall():
    grid = blank(TILE_W, TILE_H, BLACK)
    draw_courses(grid, faint=True)
    return grid


def ladder():
    grid = blank(TILE_W, TILE_H, BLACK)
    draw_ladder(grid)
    return grid


def sladder():
    grid = wall()
    draw_ladder(grid)
    return grid


EGG = [
    "",
    "",
    "",
    "",
    ".....YYYYYY",
    "...YYYYYYYYYY",
    "...YYYYYYYYYYYY",
    "..YYYKKYYYYYYYYY",
    "..YYYYYYYYYYYYYYY",
    "..YYYYYYYYYYYYYYY",
    "..YYYYYYYYYKKYYYY",
    "..YYYYYYYYYYYYYY",
    "...YYYYYYYYYYYY",
    "...YYYYYYYYYY",
    ".....YYYYYY",
]


def egg():
    return from_art(EGG, TILE_W, TILE_H, BLACK)


def seed():
    # A heap whose sides slope out from a narrow top; its grains are every other pixel.
    spans = {8: (8, 11), 9: (6, 13), 10: (5, 14), 11: (4, 15), 12: (3, 16), 13: (2, 17),
             14: (1, 18)}
    grid = blank(TILE_W, TILE_H, BLACK)
    for y, (left, right) in spans.items():
        for x in range(left, right + 1):
            if (x + y) % 2 == 0:
                grid[y][x] = MAGENTA
    return grid


# --- Sprites and window icon -----------------------------------------------------------------


def lift():
    # A platform of two full rows; under it four rounded lobes, each 5 pixels wide in the
    # first row and 3 in the second, with 1-pixel notches between them.
    grid = blank(ICON_SIZE, ICON_SIZE, TRANSPARENT)
    for x in range(25):
        grid[0][x] = grid[1][x] = YELLOW
        lobe = x % 6
        if lobe != 0:
            grid[2][x] = YELLOW
        if lobe in (2, 3, 4):
            grid[3][x] = YELLOW
    return grid


BIRD = [
    "............C.C",
    "...........CCCCC",
    "..........CCCCCC",
    "..........CCKCCCCC",
    "..........CCCCCCC",
    "...........CCCC",
    "...........CCCC",
    "...........CCC",
    "...........CCC",
    "..........CCC",
    ".C........CCC",
    ".CC.......CCCC",
    ".CCC......CCCC",
    ".CCCC....CCCCC",
    ".CCCCC.CCCCCCCC",
    "..CCCCCCCCCCCCCC",
    "..CCCCCCCCCCCCCCC",
    ".CCCCKKKKCCCCCCCC",
    ".CCCCCCCKKCCCCCCC",
    ".CCCCCCCCKKCCCCCC",
    "..CCCCCCCCCCCCCCC",
    "...CCCCCCCCCCCCC",
    "....CCCCCCCCCCC",
    "......CCCCCCC",
    "........CC",
    "........CC",
    "........CC",
    "........CC",
    "........CC",
    ".....CCCCCC",
]

MAN = [
    ".......YYYYYY",
    "......YYYYYYYY",
    "......YYYYYYYY",
    ".YYYYYYYYYYYYYYYYY",
    "..YYYYYYYYYYYYYYY",
    "......YYYYYYYY",
    "......YKYYYYKY",
    "......YYYYYYYY",
    ".......YYKKYY",
    "........YYYY",
    "......YYYYYYYY",
    "....YYYYYYYYYYYY",
    "...YYYYYYYYYYYYYY",
    "..YYYYYYYYYYYYYYYY",
    "..YYYYYYYYYYYYYYYY",
    ".YY.YYYYYYYYYYYY.YY",
    ".YY.YYYYYYYYYYYY.YY",
    ".YY.YYYYYYYYYYYY.YY",
    "....YYYYYYYYYYYY",
    ".....YYYYYYYYYY",
    "......YYYYYYYY",
    "......YYY..YYY",
    "......YYY..YYY",
    "......YYY..YYY",
    "......YYY..YYY",
    "......YYY..YYY",
    "......YYY..YYY",
    "......YYY..YYY",
    "....YYYYY..YYYYY",
    "....YYYYY..YYYYY",
]

WINDOW_ICON = [
    "........KKK.....................",
    ".......KYYYK..........KKKKKKKKKK",
    ".......KYKYKKK........KggggggggK",
    ".......KYYYYYYK.......KggggggggK",
    "........KYYKKK........KKKddKKKKK",
    "........KYYK...........KddK.....",
    "..K.....KYYK..........KddK......",
    ".KYK...KYYYK.........KddK.......",
    ".KYYKKKYYYYYK.......KddK........",
    "KYYYYYYYYYYYYK.....KddK.........",
    "KYYYYYYKKYYYYK.....KKK..........",
    "KYYYYYYYYKKYYK...KKKKKK.KKKKKK..",
    ".KYYYYYYYYYYK....KggggK.KggggK..",
    "..KKYYYYYYKK.....KBBBBK.KRRRRK..",
    "....KKYKKK.......KBBBBK.KRRRRK..",
    ".....KYK.........KBBBBK.KRRRRK..",
    "....KYYYK........KKKKKK.KKKKKK..",
]

# A small 3-to-5-pixel-wide font for the icon's lettering, five rows high.
GLYPHS = {
    "N": ["X..X", "XX.X", "X.XX", "X..X", "X..X"],
    "E": ["XXX", "X..", "XX.", "X..", "XXX"],
    "S": [".XX", "X..", ".X.", "..X", "XX."],
    "T": ["XXX", ".X.", ".X.", ".X.", ".X."],
    "W": ["X...X", "X...X", "X.X.X", "X.X.X", ".X.X."],
    "R": ["XX.", "X.X", "XX.", "X.X", "X.X"],
    "I": ["XXX", ".X.", ".X.", ".X.", "XXX"],
    "G": [".XX", "X..", "X.X", "X.X", ".XX"],
    "H": ["X.X", "X.X", "XXX", "X.X", "X.X"],
}


def text_width(text):
    return sum(len(GLYPHS[ch][0]) for ch in text) + len(text) - 1


def draw_text(grid, text, top, colour):
    x = (ICON_SIZE - text_width(text) + 1) // 2
    for ch in text:
        glyph = GLYPHS[ch]
        for dy, row in enumerate(glyph):
            for dx, bit in enumerate(row):
                if bit == "X":
                    grid[top + dy][x + dx] = colour
        x += len(glyph[0]) + 1


def window_icon():
    # The top part (bird, hammer, paint pots) is drawn by hand; the name band under it is
    # framed in grey, black inside, with the program's name in two lines.
    grid = from_art(WINDOW_ICON, ICON_SIZE, ICON_SIZE, TRANSPARENT)
    band_top = 17
    for y in range(band_top, ICON_SIZE):
        for x in range(ICON_SIZE):
            edge = y in (band_top, ICON_SIZE - 1) or x in (0, ICON_SIZE - 1)
            grid[y][x] = LIGHT_GREY if edge else BLACK
    draw_text(grid, "NEST", band_top + 2, YELLOW)
    draw_text(grid, "WRIGHT", band_top + 8, YELLOW)
    return grid


def sprite(art):
    return from_art(art, ICON_SIZE, ICON_SIZE, TRANSPARENT)


# --- Banner ----------------------------------------------------------------------------------

BANNER_W, BANNER_H = 404, 17
QUESTION_MARK = [
    ".XXXXX.",
    "XX...XX",
    "XX...XX",
    ".....XX",
    "....XX.",
    "...XX..",
    "..XX...",
    "..XX...",
    ".......",
    "..XX...",
    "..XX...",
]
MARKS_PER_END = 6
MARK_LEFT, MARK_TOP, MARK_PITCH = 5, 3, 11


def banner():
    white, black, blue = (255, 255, 255), (0, 0, 0), (0, 0, 255)
    rows = [[white] * BANNER_W for _ in range(BANNER_H)]
    for y in range(BANNER_H):
        rows[y][0] = rows[y][BANNER_W - 1] = black
    for x in range(BANNER_W):
        rows[0][x] = rows[BANNER_H - 1][x] = black
    for mark in range(MARKS_PER_END):
        left = MARK_LEFT + mark * MARK_PITCH
        for dy, line in enumerate(QUESTION_MARK):
            for dx, bit in enumerate(line):
                if bit == "X":
                    y, x = MARK_TOP + dy, left + dx
                    rows[y][x] = blue
                    rows[y][BANNER_W - 1 - x] = blue  # the mirrored mark at the right end
    return rows


# --- File writers ----------------------------------------------------------------------------


def palette_bytes():
    return b"".join(struct.pack("<4B", b, g, r, 0) for r, g, b in PALETTE)


def info_header(width, height, bits, image_size, colours):
    return struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, image_size,
                       2835, 2835, colours, 0)


def padded(row_bytes):
    return row_bytes + b"\0" * (-len(row_bytes) % 4)


def nibble_rows(grid):
    """4-bit pixel rows, bottom row first, each padded to 4 bytes."""
    out = []
    for row in reversed(grid):
        indices = [BLACK if i is TRANSPARENT else i for i in row]
        if len(indices) % 2:
            indices.append(BLACK)
        packed = bytes((indices[i] << 4) | indices[i + 1] for i in range(0, len(indices), 2))
        out.append(padded(packed))
    return b"".join(out)


def mask_rows(grid):
    """1-bit AND mask rows, bottom row first: a set bit lets the background through."""
    out = []
    for row in reversed(grid):
        bits = 0
        for x, index in enumerate(row):
            if index is TRANSPARENT:
                bits |= 1 << (len(row) - 1 - x)
        width_bytes = (len(row) + 7) // 8
        out.append(padded(bits.to_bytes(width_bytes, "big")))
    return b"".join(out)


def write_bmp16(name, grid):
    height, width = len(grid), len(grid[0])
    pixels = nibble_rows(grid)
    offset = 14 + 40 + len(PALETTE) * 4
    body = info_header(width, height, 4, len(pixels), len(PALETTE)) + palette_bytes() + pixels
    head = b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, offset)
    (HERE / name).write_bytes(head + body)


def write_ico16(name, grid):
    pixels, mask = nibble_rows(grid), mask_rows(grid)
    # Inside an icon the bitmap header counts the colour and the mask rows together.
    image = (info_header(ICON_SIZE, 2 * ICON_SIZE, 4, len(pixels) + len(mask), len(PALETTE))
             + palette_bytes() + pixels + mask)
    directory = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", ICON_SIZE, ICON_SIZE, len(PALETTE), 0, 1, 4, len(image),
                        len(directory) + 16)
    (HERE / name).write_bytes(directory + entry + image)


def write_bmp24(name, rows):
    height, width = len(rows), len(rows[0])
    pixels = b"".join(padded(bytes(v for r, g, b in row for v in (b, g, r)))
                      for row in reversed(rows))
    body = info_header(width, height, 24, len(pixels), 0) + pixels
    head = b"BM" + struct.pack("<IHHI", 14 + len(body), 0, 0, 14 + 40)
    (HERE / name).write_bytes(head + body)


def main():
    for name, draw in [("wall", wall), ("ladder", ladder), ("egg", egg), ("seed", seed),
                       ("hwall", hwall), ("sladder", sladder)]:
        write_bmp16(name + ".bmp", draw())
    write_ico16("lift.ico", lift())
    write_ico16("bird.ico", sprite(BIRD))
    write_ico16("man.ico", sprite(MAN))
    write_ico16("icon.ico", window_icon())
    write_bmp24("banner.bmp", banner())


if __name__ == "__main__":
    main()
