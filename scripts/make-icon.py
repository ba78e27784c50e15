#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program icon (a green sprout on a soil bed) in assets/icons/: PNG files at the sizes
of the hicolor icon theme, and the same design as a scalable SVG."""
import math
import sys
from pathlib import Path

from pngfile import encode_rgba


def png(width, height, pixels):
    return encode_rgba(width, height, (pixels[y * width * 4:(y + 1) * width * 4] for y in range(height)))


def draw(size):
    px = [0] * (size * size * 4)

    def put(x, y, rgba):
        if 0 <= x < size and 0 <= y < size:
            i = (y * size + x) * 4
            a = rgba[3] / 255
            for k in range(3):
                px[i + k] = round(rgba[k] * a + px[i + k] * (1 - a))
            px[i + 3] = max(px[i + 3], rgba[3])

    s = size / 64
    for y in range(size):
        for x in range(size):
            u, v = x / s, y / s
            # soil bed: a rounded brown band with furrows
            if 40 <= v <= 58 and 4 <= u <= 60:
                shade = 110 if int(u) % 12 < 6 else 95
                put(x, y, (shade + 20, shade - 40, 30, 255))
            # stem
            if abs(u - 32) < 2.2 and 18 <= v <= 44:
                put(x, y, (40, 140, 40, 255))
            # two leaves as ellipses
            for cx, cy, ang in ((22, 22, -0.6), (42, 18, 0.6)):
                du, dv = u - cx, v - cy
                ru = du * math.cos(ang) + dv * math.sin(ang)
                rv = -du * math.sin(ang) + dv * math.cos(ang)
                if (ru / 11) ** 2 + (rv / 5.5) ** 2 <= 1:
                    put(x, y, (60, 180, 50, 255))
    return px


# The same shapes as draw(), on its 64-unit grid.
SOIL = ((130, 70, 30), (115, 55, 30))
STEM = (40, 140, 40)
LEAF = (60, 180, 50)
LEAVES = ((22, 22, -0.6), (42, 18, 0.6))
SIZES = (16, 22, 24, 32, 48, 64, 128, 256)


def svg():
    def rgb(c):
        return "#%02x%02x%02x" % c

    parts = ['<svg xmlns="http://www.w3.org/2000/svg" width="64" height="64" viewBox="0 0 64 64">']
    # furrows: bands of 6 units, alternating at multiples of 6 (as int(u) % 12 < 6 does)
    x = 4
    while x < 60:
        end = min(60, (x // 6 + 1) * 6)
        light = (x // 6) % 2 == 0
        parts.append(f'  <rect x="{x}" y="40" width="{end - x}" height="18" fill="{rgb(SOIL[0 if light else 1])}"/>')
        x = end
    parts.append(f'  <rect x="29.8" y="18" width="4.4" height="26" fill="{rgb(STEM)}"/>')
    for cx, cy, ang in LEAVES:
        parts.append(f'  <ellipse cx="{cx}" cy="{cy}" rx="11" ry="5.5" fill="{rgb(LEAF)}" '
                     f'transform="rotate({math.degrees(ang):.3f} {cx} {cy})"/>')
    parts.append("</svg>")
    return "\n".join(parts) + "\n"


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "icons")
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        (out / f"tillmark-{size}.png").write_bytes(png(size, size, draw(size)))
    (out / "tillmark.svg").write_text(svg())


if __name__ == "__main__":
    main()
