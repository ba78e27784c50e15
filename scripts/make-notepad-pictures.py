#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the notepad page's tool-bar pictures (16 x 16, RGBA PNG) into assets/notepad/:
add, edit and delete, each with a disabled variant in the classic embossed grey look (a grey
silhouette over a white copy shifted one pixel down and right).

Python standard library only: shapes are rasterised with 4 x 4 supersampling and the PNG is
written by pngfile.py. Deterministic; run from anywhere:
python3 scripts/make-notepad-pictures.py
"""

import math
import os

from pngfile import encode_rgba
import raster

SIZE = 16
SS = 4  # supersampling factor per axis

SHEET = (255, 251, 214)
SHEET_EDGE = (120, 104, 60)
LINES = (150, 160, 190)
GREEN = (20, 150, 40)
GREEN_DARK = (10, 90, 20)
RED = (210, 30, 30)
RED_DARK = (130, 10, 10)
PENCIL = (240, 180, 40)
PENCIL_DARK = (140, 90, 10)
TIP = (60, 40, 30)
DISABLED_GREY = (128, 128, 128)
DISABLED_LIGHT = (255, 255, 255)


class Canvas(raster.Canvas):
    def __init__(self):
        super().__init__(SIZE, SIZE)

    def line(self, ax, ay, bx, by, width, colour):
        """A straight stroke with square ends cut at the end points."""
        dx, dy = bx - ax, by - ay
        length = math.hypot(dx, dy)
        ux, uy = dx / length, dy / length

        def inside(x, y):
            px, py = x - ax, y - ay
            along = px * ux + py * uy
            across = abs(-px * uy + py * ux)
            return 0 <= along <= length and across <= width / 2

        self.fill(inside, colour)


def sheet(c):
    """A note sheet with a folded corner and ruled lines."""
    c.polygon([(2, 1), (10, 1), (13, 4), (13, 15), (2, 15)], SHEET_EDGE)
    c.polygon([(3, 2), (9.5, 2), (12, 4.5), (12, 14), (3, 14)], SHEET)
    c.polygon([(9.5, 1.5), (9.5, 4.5), (12.5, 4.5)], SHEET_EDGE)
    for y in (6, 8.5, 11):
        c.rect(4, y, 11, y + 1, LINES)


def draw_add():
    # a green plus in the lower right corner, with a dark rim for contrast on the sheet
    c = Canvas()
    sheet(c)
    c.rect(8, 8.5, 16, 12.5, GREEN_DARK)
    c.rect(10, 6.5, 14, 14.5, GREEN_DARK)
    c.rect(9, 9.5, 15, 11.5, GREEN)
    c.rect(11, 7.5, 13, 13.5, GREEN)
    return c


def draw_edit():
    c = Canvas()
    sheet(c)
    # a pencil across the sheet from upper right to lower left
    c.line(14.5, 2.5, 6.5, 10.5, 4.2, PENCIL_DARK)
    c.line(14.2, 2.8, 6.8, 10.2, 2.6, PENCIL)
    c.polygon([(6.0, 8.2), (8.8, 11.0), (4.2, 12.8)], (230, 200, 150))
    c.polygon([(4.9, 10.9), (6.1, 12.1), (4.2, 12.8)], TIP)
    return c


def draw_delete():
    c = Canvas()
    # a red cross with a dark rim
    c.line(2.5, 2.5, 13.5, 13.5, 4.4, RED_DARK)
    c.line(13.5, 2.5, 2.5, 13.5, 4.4, RED_DARK)
    c.line(3.0, 3.0, 13.0, 13.0, 2.8, RED)
    c.line(13.0, 3.0, 3.0, 13.0, 2.8, RED)
    return c


def disabled(c):
    """The dark parts of the picture as a grey silhouette over a white copy shifted by one
    pixel; light parts (the sheet) drop out, as on a disabled button of the classic look."""
    mask = [[0.0] * SIZE for _ in range(SIZE)]
    for y in range(SIZE):
        for x in range(SIZE):
            r, g, b, a = c.px[y][x]
            lum = 0.299 * r + 0.587 * g + 0.114 * b
            darkness = max(0.0, min(1.0, (225.0 - lum) / 50.0))
            mask[y][x] = a * darkness
    out = Canvas()
    for y in range(1, SIZE):
        for x in range(1, SIZE):
            out.blend(x, y, DISABLED_LIGHT, mask[y - 1][x - 1])
    for y in range(SIZE):
        for x in range(SIZE):
            out.blend(x, y, DISABLED_GREY, mask[y][x])
    return out


def png_bytes(c):
    rows = (
        b"".join(
            bytes(max(0, min(255, int(round(v)))) for v in (r, g, b, a * 255))
            for r, g, b, a in (c.px[y][x] for x in range(SIZE))
        )
        for y in range(SIZE)
    )
    return encode_rgba(SIZE, SIZE, rows)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    out_dir = os.path.join(here, "..", "assets", "notepad")
    os.makedirs(out_dir, exist_ok=True)
    pictures = {"add": draw_add(), "edit": draw_edit(), "delete": draw_delete()}
    for name, canvas in pictures.items():
        for suffix, picture in (("", canvas), ("-disabled", disabled(canvas))):
            with open(os.path.join(out_dir, name + suffix + ".png"), "wb") as f:
                f.write(png_bytes(picture))


if __name__ == "__main__":
    main()
