#!/usr/bin/python3
# Draws data/Font.bmp, the 16 x 16 glyph sheet the text output cuts its glyphs from.
"""Rasterises the printable ASCII characters from DejaVu Sans Mono.

The sheet is 256 x 256 pixels: 16 columns and 16 rows of 16 x 16 cells.
Glyph i lives in column i % 16, row i // 16 (rows counted from the top).
Rows 0-7 are glyph set 0 (DejaVu Sans Mono), rows 8-15 glyph set 1
(DejaVu Sans Mono Bold). Within a set, character c (32..127) is glyph
c - 32, so the characters fill the first six rows of the set and its last
two rows stay black.

Glyphs are white on black: the game draws them with the texture
modulated by the current colour, so black stays black and the ink takes
the colour of the text.

Usage: tools/make_font.py [output path], run from the project root.
"""

import sys

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu/"
SET_FONTS = ("DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf")

CELL = 16
GRID = 16
ROWS_PER_SET = 8
FIRST_CHAR = 32
LAST_CHAR = 127

# A glyph quad is 16 units wide but the pen moves on by only 13, so the
# next glyph's black left part covers the last three columns of this one:
# ink must stay within columns 0-12.
INK_RIGHT = 12
# The bottom row stays black so that linear magnification, which blends a
# cell's edge with its neighbour, never pulls ink into the glyph below.
INK_BOTTOM = 14
# Row of the baseline: capitals end just above it and descenders use the
# rows below, so text sits near the bottom of its cell.
BASELINE = 12
# Pixel size at which DejaVu Sans Mono's tallest and deepest characters fit
# in rows 0-14 around that baseline.
FONT_SIZE = 14
# At that size a monospaced letter is only about 8.4 pixels wide, which
# leaves wide gaps in a 13-unit advance; widening every glyph by this much
# fills the advance and still keeps "M" and "W" inside columns 0-12.
STRETCH = 1.3
# Glyphs are drawn this many times larger and boxed down, which gives clean
# antialiased edges after the horizontal stretch.
OVERSAMPLE = 8
ADVANCE = 13


def glyphImage(font, char):
    """Renders one character large, then shrinks it to the cell's scale,
    stretched across; returns the small image with the position of its pen
    origin (left end of the baseline) in that image."""
    big = Image.new("L", (CELL * 3 * OVERSAMPLE, CELL * 3 * OVERSAMPLE), 0)
    ImageDraw.Draw(big).text((CELL * OVERSAMPLE, CELL * 2 * OVERSAMPLE), char,
                             fill=255, font=font, anchor="ls")
    small = big.resize((round(big.width * STRETCH / OVERSAMPLE), CELL * 3),
                       Image.BOX)
    return small, (round(CELL * STRETCH), CELL * 2)


def placeGlyph(sheet, font, char, column, row):
    """Copies a character's ink into its cell, its pen step centred in the
    advance and its baseline on BASELINE, nudged inside the ink box where a
    glyph would spill over it."""
    scratch, origin = glyphImage(font, char)
    box = scratch.getbbox()
    if box is None:
        return
    penStep = font.getlength(char) / OVERSAMPLE * STRETCH
    left = round((ADVANCE - penStep) / 2) + box[0] - origin[0]
    top = BASELINE + box[1] - origin[1]
    width = box[2] - box[0]
    height = box[3] - box[1]
    if width > INK_RIGHT + 1 or height > INK_BOTTOM + 1:
        sys.exit("make_font: %r is %d x %d pixels, too big for its cell"
                 % (char, width, height))
    # A clipped glyph would lose its ink to the neighbouring cell or the
    # next glyph; moving it a pixel keeps it whole.
    left = max(0, min(left, INK_RIGHT + 1 - width))
    top = max(0, min(top, INK_BOTTOM + 1 - height))
    sheet.paste(scratch.crop(box), (column * CELL + left, row * CELL + top))


def drawSet(sheet, fontFile, setIndex):
    font = ImageFont.truetype(FONT_DIR + fontFile, FONT_SIZE * OVERSAMPLE)
    for code in range(FIRST_CHAR, LAST_CHAR + 1):
        glyph = code - FIRST_CHAR
        char = chr(code)
        # 127 is DEL, which has no picture: its cell stays black.
        if code == LAST_CHAR or char.isspace():
            continue
        placeGlyph(sheet, font, char, glyph % GRID,
                   setIndex * ROWS_PER_SET + glyph // GRID)


def main():
    output = sys.argv[1] if len(sys.argv) > 1 else "data/Font.bmp"
    sheet = Image.new("L", (CELL * GRID, CELL * GRID), 0)
    for setIndex, fontFile in enumerate(SET_FONTS):
        drawSet(sheet, fontFile, setIndex)
    # An RGB image makes PIL write a 24-bit BMP, the only depth the
    # texture loader takes.
    sheet.convert("RGB").save(output, format="BMP")


if __name__ == "__main__":
    main()
