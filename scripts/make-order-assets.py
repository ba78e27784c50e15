#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the pictures of the order and schedule pages under assets/orders/:

- sprout.gif (37 x 51, 24 frames): a seedling that grows in its pot, blooms and starts again;
- coin.gif (38 x 50, 16 frames): a gold coin that spins above a small stack;
- calc.png (16 x 16): the "Расчет" buttons; paste.png and clear.png (32 x 32): paste and clear.

Python standard library only: shapes are rasterised with 4 x 4 supersampling; PNGs are written with
zlib, GIFs with a small LZW encoder (one uniform 252-colour palette plus a transparent entry, looping
for ever). Run from anywhere: python3 scripts/make-order-assets.py
"""

import math
import os
import struct

from pngfile import encode_rgba
import raster

SS = 4  # supersampling factor per axis
OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "orders")


class Canvas(raster.Canvas):
    def rgba(self):
        return [[tuple(int(round(c * 255)) for c in (r, g, b)) + (int(round(a * 255)),)
                 for (r, g, b, a) in row] for row in self.px]


def shade(colour, f):
    return tuple(min(1.0, max(0.0, c * f)) for c in colour)


def rgb(r, g, b):
    return (r / 255, g / 255, b / 255)


# Files ------------------------------------------------------------------------------------------

def write_png(path, canvas):
    rows = (b"".join(bytes(p) for p in row) for row in canvas.rgba())
    with open(path, "wb") as f:
        f.write(encode_rgba(canvas.w, canvas.h, rows))


# The page's button-face grey, under the half-covered edge pixels of a GIF frame.
BACKGROUND = (240, 240, 240)
LEVELS = (6, 7, 6)  # red, green, blue steps of the uniform palette
TRANSPARENT = 255


def palette():
    pal = []
    for r in range(LEVELS[0]):
        for g in range(LEVELS[1]):
            for b in range(LEVELS[2]):
                pal.append((round(r * 255 / (LEVELS[0] - 1)), round(g * 255 / (LEVELS[1] - 1)),
                            round(b * 255 / (LEVELS[2] - 1))))
    pal += [(0, 0, 0)] * (256 - len(pal))
    return pal


def index_of(r, g, b):
    q = lambda v, n: int(round(v * (n - 1) / 255))
    return (q(r, LEVELS[0]) * LEVELS[1] + q(g, LEVELS[1])) * LEVELS[2] + q(b, LEVELS[2])


def lzw(indices, min_size=8):
    clear, end = 1 << min_size, (1 << min_size) + 1
    out, bits, nbits = bytearray(), 0, 0
    size = min_size + 1

    def emit(code):
        nonlocal bits, nbits
        bits |= code << nbits
        nbits += size
        while nbits >= 8:
            out.append(bits & 0xFF)
            bits >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    emit(clear)
    w = ()
    for k in indices:
        wk = w + (k,)
        if wk in table:
            w = wk
            continue
        emit(table[w])
        if next_code < 4096:
            table[wk] = next_code
            next_code += 1
            if next_code > (1 << size) and size < 12:
                size += 1
        else:
            emit(clear)
            table = {(i,): i for i in range(clear)}
            next_code, size = end + 1, min_size + 1
        w = (k,)
    if w:
        emit(table[w])
    emit(end)
    if nbits:
        out.append(bits & 0xFF)
    return bytes(out)


def write_gif(path, frames, delay_cs):
    w, h = frames[0].w, frames[0].h
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", w, h, 0xF7, TRANSPARENT, 0))
    for c in palette():
        data.extend(c)
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for frame in frames:
        indices = []
        for row in frame.rgba():
            for r, g, b, a in row:
                if a < 128:
                    indices.append(TRANSPARENT)
                    continue
                t = a / 255
                mix = [round(c * t + bg * (1 - t)) for c, bg in zip((r, g, b), BACKGROUND)]
                indices.append(index_of(*mix))
        # Graphic control: restore to background after each frame, transparent index.
        data += b"\x21\xF9\x04" + struct.pack("<BHBB", (2 << 2) | 1, delay_cs, TRANSPARENT, 0)
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, w, h, 0)
        data.append(8)
        packed = lzw(indices)
        for i in range(0, len(packed), 255):
            block = packed[i:i + 255]
            data.append(len(block))
            data += block
        data.append(0)
    data.append(0x3B)
    with open(path, "wb") as f:
        f.write(bytes(data))


# Pictures ---------------------------------------------------------------------------------------

POT = rgb(196, 98, 45)
SOIL = rgb(92, 58, 30)
STEM = rgb(60, 140, 40)
LEAF = rgb(86, 178, 58)
PETAL = rgb(240, 92, 140)
GOLD = rgb(236, 186, 40)
DARK_GOLD = rgb(170, 120, 20)


def sprout(t):
    """A seedling at growth t in [0, 1]: stem, then leaves, then a flower."""
    c = Canvas(37, 51)
    # Pot.
    c.polygon([(7, 38), (30, 38), (27, 50), (10, 50)], POT)
    c.rect(5, 35, 32, 39, shade(POT, 1.15))
    c.rect(7, 35, 30, 36.5, SOIL)
    c.line(11, 42, 26, 42, 1.0, shade(POT, 0.8))
    # Stem, growing from the soil.
    top = 35 - 27 * min(1.0, t / 0.6)
    sway = math.sin(t * math.pi * 2) * 1.2
    c.line(18.5, 35.5, 18.5 + sway, top, 2.0, STEM)
    # Two leaves once the stem is half grown.
    grow = max(0.0, min(1.0, (t - 0.25) / 0.35))
    if grow > 0:
        ly = 35 - (35 - top) * 0.45
        c.ellipse(18.5 - 5 * grow, ly, 5.5 * grow, 2.4 * grow, LEAF, angle=0.5)
        c.ellipse(18.5 + 5 * grow, ly - 3, 5.5 * grow, 2.4 * grow, shade(LEAF, 0.9), angle=-0.5)
    # The flower opens at the end.
    bloom = max(0.0, min(1.0, (t - 0.6) / 0.3))
    if bloom > 0:
        cx, cy = 18.5 + sway, top
        for k in range(6):
            a = k * math.pi / 3 + t
            c.ellipse(cx + math.cos(a) * 3.6 * bloom, cy + math.sin(a) * 3.6 * bloom,
                      3.0 * bloom, 1.8 * bloom, PETAL, angle=a)
        c.ellipse(cx, cy, 2.2 * bloom, 2.2 * bloom, rgb(250, 210, 60))
    return c


def coin(t):
    """A coin turning about its vertical axis (t in [0, 1) is one turn), over a stack."""
    c = Canvas(38, 50)
    # The stack stays.
    for k in range(4):
        y = 46 - k * 3.2
        c.ellipse(19, y + 1, 13, 3.4, DARK_GOLD)
        c.ellipse(19, y, 13, 3.4, GOLD if k % 2 == 0 else shade(GOLD, 0.92))
    # The spinning coin, its width following the turn.
    width = abs(math.cos(t * 2 * math.pi))
    bob = math.sin(t * 2 * math.pi) * 1.5
    cx, cy = 19, 15 + bob
    rx = max(1.2, 12 * width)
    c.ellipse(cx + 0.8, cy, rx, 12, DARK_GOLD)
    c.ellipse(cx, cy, rx, 12, GOLD)
    if width > 0.35:
        c.ellipse(cx, cy, rx * 0.72, 8.6, shade(GOLD, 0.88))
        # A plant mark on the face.
        c.line(cx, cy + 5, cx, cy - 3, 1.4 * width, DARK_GOLD)
        c.ellipse(cx - 2.6 * width, cy - 2, 2.6 * width, 1.4, DARK_GOLD, angle=0.5)
        c.ellipse(cx + 2.6 * width, cy - 4, 2.6 * width, 1.4, DARK_GOLD, angle=-0.5)
    # A glint.
    c.ellipse(cx - rx * 0.45, cy - 6, max(0.5, 1.6 * width), 1.2, rgb(255, 250, 220))
    return c


def calc():
    c = Canvas(16, 16)
    c.rect(2, 0.5, 14, 15.5, rgb(70, 80, 96))
    c.rect(3.5, 2, 12.5, 5.5, rgb(170, 220, 150))
    c.line(5, 4.2, 11, 4.2, 0.8, rgb(40, 80, 40))
    for row in range(3):
        for col in range(3):
            x, y = 3.7 + col * 3.1, 7 + row * 2.8
            colour = rgb(240, 140, 40) if (row, col) == (2, 2) else rgb(225, 228, 232)
            c.rect(x, y, x + 2.3, y + 2.0, colour)
    return c


def clipboard(c):
    c.rect(5, 4, 27, 31, rgb(160, 110, 60))
    c.rect(7.5, 7, 24.5, 29, rgb(250, 250, 246))
    c.rect(11, 2, 21, 7.5, rgb(120, 124, 132))
    c.rect(13.5, 1, 18.5, 3.5, rgb(120, 124, 132))
    for k in range(5):
        y = 11.5 + k * 3.5
        c.line(10, y, 22 - (k % 2) * 4, y, 1.2, rgb(150, 160, 180))


def paste():
    c = Canvas(32, 32)
    clipboard(c)
    # A green arrow into the sheet.
    c.polygon([(20, 14), (28, 22), (24, 22), (24, 30), (16, 30), (16, 22), (12, 22)],
              rgb(40, 150, 50))
    c.polygon([(20, 15.8), (25.6, 21.2), (23, 21.2), (23, 29), (17, 29), (17, 21.2),
               (14.4, 21.2)], rgb(80, 200, 80))
    return c


def clear():
    c = Canvas(32, 32)
    clipboard(c)
    # A red cross over the sheet.
    c.line(12, 13, 28, 29, 4.2, rgb(170, 20, 20))
    c.line(28, 13, 12, 29, 4.2, rgb(170, 20, 20))
    c.line(12, 13, 28, 29, 2.4, rgb(235, 60, 50))
    c.line(28, 13, 12, 29, 2.4, rgb(235, 60, 50))
    return c


def main():
    os.makedirs(OUT, exist_ok=True)
    n = 24
    write_gif(os.path.join(OUT, "sprout.gif"), [sprout(i / (n - 1)) for i in range(n)], 12)
    m = 16
    write_gif(os.path.join(OUT, "coin.gif"), [coin(i / m) for i in range(m)], 8)
    write_png(os.path.join(OUT, "calc.png"), calc())
    write_png(os.path.join(OUT, "paste.png"), paste())
    write_png(os.path.join(OUT, "clear.png"), clear())


if __name__ == "__main__":
    main()
