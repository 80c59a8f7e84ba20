# SPDX-License-Identifier: GPL-2.0-or-later
"""Text read back from pictures of the program's screens and printed pages: every 8 x 16 cell is
matched against the VGA font the program draws with (Debian's console-data), so a test sees the
characters a user would, as code page 437 bytes."""
import gzip

FONT = "/usr/share/consolefonts/default8x16.psf.gz"


def _glyph_table():
    data = gzip.open(FONT).read()
    if data[0:2] != b"\x36\x04" or data[3] != 16:
        raise AssertionError(f"{FONT} is not an 8 x 16 PSF font")
    glyphs = data[4:4 + 256 * 16]
    table = {}
    # Printable ASCII first, so that a shape drawn by several bytes reads as the usual one.
    for byte in list(range(32, 127)) + list(range(0, 32)) + list(range(127, 256)):
        shape = glyphs[byte * 16:byte * 16 + 16]
        table.setdefault(shape, byte)
    return table


GLYPHS = _glyph_table()


def cell_byte(pixel, x0, y0):
    """The byte drawn in the cell whose top left pixel is (x0, y0); pixel(x, y) gives a colour.
    A one-colour cell is a blank; -1 when no glyph matches."""
    colours = {}
    rows = []
    for y in range(16):
        row = []
        for x in range(8):
            c = pixel(x0 + x, y0 + y)
            colours[c] = colours.get(c, 0) + 1
            row.append(c)
        rows.append(row)
    if len(colours) == 1:
        return 32
    if len(colours) > 2:
        return -1
    for fore in colours:
        shape = bytes(sum(0x80 >> x for x in range(8) if rows[y][x] == fore) for y in range(16))
        if shape in GLYPHS:
            return GLYPHS[shape]
    return -1


def row_text(pixel, row, columns=80, left=0, top=0):
    """Row (1-based) of columns cells as bytes, '?' for a cell that cannot be read."""
    out = bytearray()
    for column in range(columns):
        b = cell_byte(pixel, left + column * 8, top + (row - 1) * 16)
        out.append(ord("?") if b < 0 else b)
    return bytes(out)


def screen_rows(pixels, width=640):
    """The 25 rows of an 80 x 25 screen picture (a list of colours, rows from the top)."""
    return [row_text(lambda x, y: pixels[y * width + x], r) for r in range(1, 26)]
