#!/usr/bin/env python3
"""Draws the program icon (a green sprout on a soil bed) as PNG files in assets/icons/."""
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


def main():
    out = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "assets" / "icons")
    out.mkdir(parents=True, exist_ok=True)
    for size in (48, 128, 256):
        (out / f"tillmark-{size}.png").write_bytes(png(size, size, draw(size)))


if __name__ == "__main__":
    main()
