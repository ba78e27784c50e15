#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the program's own pictures: 40 crop pictures (30 x 30), the settings button (26 x 26) and
the Ok / Cancel button pictures (18 x 18), as RGBA PNG files under assets/.

Python standard library only: shapes are rasterised with 4 x 4 supersampling and the PNG is written
by pngfile.py. Run from anywhere: python3 scripts/make-crop-pictures.py

Pure red (255, 0, 0) is the transparent colour of the settings dialog's research lists, so no
opaque pixel may come out exactly that colour; put_pixel() nudges it.
"""

import math
import os

from pngfile import encode_rgba
import raster

SS = 4  # supersampling factor per axis


class Canvas(raster.Canvas):
    def __init__(self, size, scale=1):
        super().__init__(size, size, scale)
        self.design = size
        self.size = size * scale

    # Output -----------------------------------------------------------------------------------

    def png(self):
        rows = (b"".join(bytes(put_pixel(*p)) for p in row) for row in self.px)
        return encode_rgba(self.size, self.size, rows)


def put_pixel(r, g, b, a):
    out = [int(round(max(0.0, min(255.0, v)))) for v in (r, g, b)] + [int(round(a * 255))]
    if out[3] == 0:
        return (0, 0, 0, 0)
    if out[:3] == [255, 0, 0]:
        out[1] = 1  # never the transparent colour itself
    return tuple(out)


def shade(colour, f):
    return tuple(min(255, max(0, c * f)) for c in colour)


LEAF = (60, 150, 40)
DARK_LEAF = (35, 105, 30)
STEM = (110, 80, 40)

# Crop drawings ---------------------------------------------------------------------------------


def root(c, body, top=LEAF):
    """A root vegetable pointing down with leaves on top (carrot, radish)."""
    for a in (-0.5, 0.0, 0.5):
        c.ellipse(15 + 5 * math.sin(a), 6, 2.2, 5.5, top, a)
    c.polygon([(8, 9), (22, 9), (15.5, 28)], body)
    for y in (14, 19):
        c.line(11 + (y - 9) * 0.3, y, 14, y + 0.8, 0.8, shade(body, 0.75))


def bulb(c, body, top=LEAF):
    """A round bulb with a point and shoots (onion, garlic, radish)."""
    c.line(15, 12, 12, 2, 1.6, top)
    c.line(15, 12, 18, 2, 1.6, top)
    c.ellipse(15, 19, 9, 8.5, body)
    c.polygon([(12, 12), (18, 12), (15, 7)], body)
    c.line(15, 11, 15, 27, 0.8, shade(body, 0.8))
    c.ellipse(11, 16, 2, 3, shade(body, 1.25))


def fruit(c, body, leaf=LEAF, r=10.5):
    """A round fruit with a stem and a leaf (apple, tomato, plum...)."""
    c.ellipse(15, 17, r, r * 0.95, body)
    c.ellipse(11, 13, r * 0.28, r * 0.36, shade(body, 1.35), -0.5)
    c.line(15, 8, 16.5, 3, 1.5, STEM)
    c.ellipse(20, 5, 4, 2, leaf, -0.4)


def pear(c, body):
    c.circle(15, 20.5, 8, body)
    c.circle(15, 11.5, 5, body)
    c.ellipse(12, 17, 2, 3, shade(body, 1.3), -0.4)
    c.line(15, 7, 16, 2, 1.5, STEM)
    c.ellipse(19.5, 4, 3.5, 1.8, LEAF, -0.4)


def long_veg(c, body, angle=0.7, rx=13, ry=5.5):
    """An elongated vegetable lying diagonally (cucumber, zucchini, eggplant, pepper)."""
    c.ellipse(15, 16, rx, ry, body, angle)
    c.ellipse(12, 13, rx * 0.5, ry * 0.3, shade(body, 1.3), angle)
    tip_x = 15 - math.cos(angle) * rx
    tip_y = 16 - math.sin(angle) * rx
    c.ellipse(tip_x + 1, tip_y + 1, 3, 2.2, LEAF, angle)


def berries(c, body, positions=None, r=4.2, leaf=LEAF):
    positions = positions or [(10, 12), (19, 11), (15, 18), (8, 20), (21, 20), (14, 25)]
    c.line(15, 2, 15, 9, 1.2, STEM)
    c.ellipse(19, 4, 4, 1.8, leaf, -0.3)
    for x, y in positions:
        c.circle(x, y, r, body)
        c.circle(x - r * 0.35, y - r * 0.35, r * 0.3, shade(body, 1.5))


def drupelets(c, body):
    """A cone of small beads (raspberry, blackberry)."""
    for y, xs in ((9, (11, 15, 19)), (13, (9, 13, 17, 21)), (17, (10, 14, 18, 22)),
                  (21, (12, 16, 20)), (25, (14, 18))):
        for x in xs:
            c.circle(x - 1, y, 2.9, body)
            c.circle(x - 1.8, y - 0.8, 0.9, shade(body, 1.6))
    c.polygon([(9, 6), (21, 6), (15, 9)], LEAF)


def strawberry(c):
    body = (220, 30, 45)
    c.polygon([(5, 10), (25, 10), (23, 18), (15, 28), (7, 18)], body)
    c.ellipse(15, 12, 10, 5, body)
    for x, y in ((10, 14), (15, 13), (20, 14), (12, 19), (18, 19), (15, 23)):
        c.circle(x, y, 0.8, (250, 230, 120))
    for a in (-0.9, -0.3, 0.3, 0.9):
        c.ellipse(15 + 5 * math.sin(a), 7.5, 4, 1.8, LEAF, a)


def leafy(c, outer, inner):
    """A head of leaves (lettuce, spinach, cabbage)."""
    for a in range(0, 360, 45):
        r = math.radians(a)
        c.ellipse(15 + 6 * math.cos(r), 16 + 6 * math.sin(r), 6.5, 4.5, outer, r)
    c.circle(15, 16, 7, inner)
    for a in (0.4, 2.0, 3.6, 5.2):
        c.line(15, 16, 15 + 6 * math.cos(a), 16 + 6 * math.sin(a), 0.7, shade(inner, 0.75))


def florets(c, head, stalk):
    """A tree-like head (cauliflower, broccoli)."""
    c.polygon([(12, 18), (18, 18), (20, 28), (10, 28)], stalk)
    for x, y, r in ((9, 14, 5.5), (21, 14, 5.5), (15, 9, 6), (15, 16, 6), (10, 8, 4), (20, 8, 4)):
        c.circle(x, y, r, head)
        c.circle(x - 1.5, y - 1.5, r * 0.35, shade(head, 1.2))
    for a in (-0.6, 0.6):
        c.ellipse(15 + 11 * math.sin(a), 21, 4.5, 2.5, LEAF, a * 1.5)


def potato(c):
    body = (190, 145, 85)
    c.ellipse(15, 16, 12, 8.5, body, 0.35)
    c.ellipse(12, 12, 5, 2.5, shade(body, 1.15), 0.35)
    for x, y in ((9, 15), (17, 12), (20, 19), (13, 20)):
        c.circle(x, y, 1.1, shade(body, 0.7))


def flower(c, petal, centre, petals=8, length=8.0, width=3.2, stem=True):
    if stem:
        c.line(15, 16, 15, 29, 1.8, LEAF)
        c.ellipse(19, 25, 4, 1.8, LEAF, -0.5)
    for i in range(petals):
        a = 2 * math.pi * i / petals
        c.ellipse(15 + length * 0.6 * math.cos(a), 13 + length * 0.6 * math.sin(a), length * 0.55,
                  width, petal, a)
    c.circle(15, 13, length * 0.38, centre)


def sunflower(c):
    c.line(15, 16, 15, 29, 2, LEAF)
    flower(c, (250, 200, 20), (100, 60, 20), petals=14, length=11, width=2.6, stem=False)
    for x, y in ((13.5, 12), (16.5, 14), (15, 11), (14, 15)):
        c.circle(x, y, 0.7, (60, 35, 10))


def asparagus(c):
    for x, lean in ((9, -0.08), (15, 0.0), (21, 0.08)):
        c.line(x, 28, x + lean * 60 * 0.3, 6, 3.4, (110, 170, 70))
        c.ellipse(x + lean * 18, 5.5, 2.3, 3.6, (90, 120, 90))
        for y in (12, 18, 23):
            c.ellipse(x + lean * (28 - y) * 0.8 + 1.3, y, 1.3, 0.7, (80, 130, 60), 0.6)


def pumpkin(c):
    body = (235, 130, 25)
    for x, rx in ((8, 6), (22, 6), (12, 6), (18, 6), (15, 6.5)):
        c.ellipse(x, 18, rx, 9, shade(body, 0.9 if x in (8, 22) else 1.0))
    c.rect(13.5, 5, 16.5, 10, STEM)
    c.ellipse(20, 7, 4, 2, LEAF, -0.3)


def cherries(c, body):
    c.line(10, 20, 16, 4, 1.2, STEM)
    c.line(21, 21, 16, 4, 1.2, STEM)
    c.ellipse(19, 4, 4, 1.8, LEAF, -0.3)
    for x, y in ((10, 21), (21, 22)):
        c.circle(x, y, 6, body)
        c.circle(x - 2, y - 2, 1.5, shade(body, 1.7))


def walnut(c):
    shell = (175, 130, 80)
    c.ellipse(15, 15, 11, 12.5, shell)
    c.line(15, 3, 15, 27.5, 1.2, shade(shell, 0.65))
    for y, dx in ((8, 5), (13, 7), (18, 7), (23, 5)):
        c.line(15 - dx, y, 13, y + 1.5, 0.8, shade(shell, 0.75))
        c.line(15 + dx, y, 17, y + 1.5, 0.8, shade(shell, 0.75))


def lily(c):
    petal = (250, 245, 250)
    c.line(15, 18, 15, 29, 1.8, LEAF)
    for a in (-2.4, -1.57, -0.75, 0.75, 1.57, 2.4):
        c.ellipse(15 + 6 * math.sin(a), 13 - 6 * math.cos(a), 7, 2.8, petal, a - 1.57)
    for a in (-0.5, 0.0, 0.5):
        c.line(15, 13, 15 + 5 * math.sin(a), 13 - 5 * math.cos(a), 0.6, (200, 120, 40))
    c.circle(15, 13, 1.6, (240, 200, 60))


def orchid(c):
    c.line(15, 22, 15, 29, 1.6, LEAF)
    for a, l in ((-1.57, 7), (-0.3, 7), (0.3, 7), (3.44, 7), (2.84, 7)):
        c.ellipse(15 + l * 0.6 * math.cos(a), 13 + l * 0.6 * math.sin(a), l * 0.6, 3.5,
                  (210, 110, 200), a)
    c.ellipse(15, 18, 3.5, 4, (150, 40, 140))
    c.circle(15, 13, 1.6, (250, 230, 120))


def crocus(c):
    c.line(15, 20, 15, 29, 1.8, LEAF)
    c.line(12, 29, 10, 19, 1.2, LEAF)
    c.line(18, 29, 20, 19, 1.2, LEAF)
    c.ellipse(15, 13, 5.5, 8, (150, 90, 210))
    c.ellipse(11, 13, 3.5, 7.5, (130, 70, 190), -0.25)
    c.ellipse(19, 13, 3.5, 7.5, (130, 70, 190), 0.25)
    c.line(15, 9, 15, 15, 1, (250, 170, 30))


def tulip(c):
    c.line(15, 18, 15, 29, 1.8, LEAF)
    c.ellipse(10, 23, 5, 2, LEAF, -0.8)
    body = (230, 40, 70)
    c.polygon([(8, 8), (11, 5), (15, 9), (19, 5), (22, 8), (21, 17), (15, 20), (9, 17)], body)
    c.polygon([(13, 9), (15, 4), (17, 9), (15, 16)], shade(body, 1.2))


def gerbera(c):
    flower(c, (250, 120, 40), (120, 70, 20), petals=16, length=10, width=1.9)
    c.circle(15, 13, 2, (60, 40, 10))


def lavender(c):
    for x, lean in ((10, -0.25), (15, 0.0), (20, 0.25)):
        c.line(15, 29, x + lean * 8, 5, 1.2, LEAF)
        for i in range(6):
            y = 6 + i * 2.3
            xx = 15 + (x + lean * 8 - 15) * (29 - y) / 24
            c.circle(xx, y, 1.9, (140, 110, 210) if i % 2 else (120, 90, 190))


def coffee(c):
    for cx, cy, a in ((11, 15, -0.5), (19, 16, 0.5)):
        body = (110, 60, 30)
        c.ellipse(cx, cy, 6, 8.5, body, a)
        c.line(cx - 4.5 * math.sin(a) * -1 - 0.5, cy - 6, cx + 0.5, cy + 6, 1.0,
               shade(body, 0.55))


def olives(c):
    c.line(4, 6, 26, 14, 1.2, STEM)
    for x, y, a in ((8, 3.5, -0.3), (21, 8, 0.4)):
        c.ellipse(x, y, 4.5, 1.8, DARK_LEAF, a)
    for x, y in ((10, 16), (19, 21)):
        c.ellipse(x, y, 4.5, 6, (95, 110, 40), 0.3)
        c.ellipse(x - 1.5, y - 2.5, 1.2, 1.8, (150, 165, 90), 0.3)


def cornflower(c):
    c.line(15, 18, 15, 29, 1.6, LEAF)
    for i in range(10):
        a = 2 * math.pi * i / 10
        c.polygon([(15, 13), (15 + 10 * math.cos(a - 0.22), 13 + 10 * math.sin(a - 0.22)),
                   (15 + 11 * math.cos(a), 13 + 11 * math.sin(a)),
                   (15 + 10 * math.cos(a + 0.22), 13 + 10 * math.sin(a + 0.22))], (60, 90, 230))
    c.circle(15, 13, 3, (40, 40, 140))


def rose(c):
    c.line(15, 18, 15, 29, 1.6, LEAF)
    c.ellipse(10, 23, 4.5, 2, LEAF, -0.6)
    body = (200, 20, 50)
    c.circle(15, 12, 9, body)
    for r, f in ((7, 0.8), (5, 1.0), (3.2, 0.75), (1.6, 1.1)):
        c.ellipse(15.5 - r * 0.1, 12, r, r * 0.85, shade(body, f))


def marigold(c):
    flower(c, (250, 150, 10), (230, 100, 0), petals=12, length=9, width=2.6)


def pepper(c):
    body = (230, 180, 20)
    c.ellipse(15, 18, 9, 10, body)
    c.ellipse(10, 18, 4, 9, shade(body, 0.9))
    c.ellipse(20, 18, 4, 9, shade(body, 0.9))
    c.ellipse(12, 14, 1.8, 4, shade(body, 1.25))
    c.rect(13.5, 4, 16.5, 9, LEAF)


def onion(c):
    bulb(c, (200, 140, 60))


def garlic(c):
    bulb(c, (240, 235, 220), top=(150, 180, 120))


def radish(c):
    c.ellipse(15, 7, 2.5, 6, LEAF)
    c.ellipse(10, 8, 2.2, 5.5, LEAF, -0.6)
    c.ellipse(20, 8, 2.2, 5.5, LEAF, 0.6)
    c.circle(15, 19, 8, (210, 30, 90))
    c.polygon([(13, 25), (17, 25), (15, 29.5)], (240, 220, 220))
    c.ellipse(12, 16, 2, 3, (240, 120, 160), -0.5)


def carrot(c):
    root(c, (240, 120, 20))


def cucumber(c):
    long_veg(c, (40, 130, 40), angle=0.75, rx=13, ry=5)
    for t in (-7, -2, 3, 8):
        x = 15 + t * math.cos(0.75)
        y = 16 + t * math.sin(0.75)
        c.circle(x + 1.5, y - 1.5, 0.7, (200, 230, 150))


def tomato(c):
    fruit(c, (225, 40, 30), r=10)
    for a in (-1.2, -0.4, 0.4, 1.2):
        c.ellipse(15 + 3 * math.sin(a), 8.5, 3.2, 1.3, LEAF, a)


CROPS = {
    1: carrot,
    2: lambda c: leafy(c, (110, 190, 60), (170, 225, 110)),
    3: cucumber,
    4: radish,
    5: strawberry,
    6: tomato,
    7: onion,
    8: lambda c: leafy(c, (30, 110, 40), (50, 140, 50)),
    9: marigold,
    10: lambda c: florets(c, (245, 240, 220), (140, 190, 110)),
    11: potato,
    12: garlic,
    13: lambda c: florets(c, (50, 130, 50), (110, 170, 80)),
    14: pepper,
    15: sunflower,
    16: asparagus,
    17: lambda c: long_veg(c, (90, 40, 120), angle=0.9, rx=12, ry=6.5),
    18: lambda c: long_veg(c, (120, 170, 60), angle=0.55, rx=13.5, ry=5.5),
    19: lambda c: berries(c, (50, 70, 160)),
    20: lambda c: drupelets(c, (215, 40, 80)),
    21: lambda c: berries(c, (40, 20, 40), r=3.6),
    22: lambda c: drupelets(c, (55, 25, 60)),
    23: rose,
    24: lambda c: fruit(c, (240, 200, 40), r=9),
    25: lambda c: fruit(c, (200, 40, 40), r=10.5),
    26: pumpkin,
    27: lambda c: pear(c, (190, 200, 60)),
    28: lambda c: cherries(c, (180, 10, 30)),
    29: lambda c: fruit(c, (110, 50, 130), r=9.5),
    30: walnut,
    31: lily,
    32: orchid,
    33: cornflower,
    34: crocus,
    35: olives,
    36: tulip,
    37: lambda c: leafy(c, (120, 50, 110), (160, 80, 150)),
    38: gerbera,
    39: lavender,
    40: coffee,
}

# Button pictures -------------------------------------------------------------------------------


def settings_button():
    c = Canvas(26)
    body = (90, 100, 120)
    teeth = 8
    for i in range(teeth):
        a = 2 * math.pi * i / teeth
        ca, sa = math.cos(a), math.sin(a)
        w = 2.4
        c.polygon([(13 + 7 * ca - w * sa, 13 + 7 * sa + w * ca),
                   (13 + 11.5 * ca - w * 0.8 * sa, 13 + 11.5 * sa + w * 0.8 * ca),
                   (13 + 11.5 * ca + w * 0.8 * sa, 13 + 11.5 * sa - w * 0.8 * ca),
                   (13 + 7 * ca + w * sa, 13 + 7 * sa - w * ca)], body)
    c.circle(13, 13, 8.5, body)
    c.circle(12, 12, 6.5, shade(body, 1.3))
    c.circle(13, 13, 3.5, (0, 0, 0))
    # punch the hole through
    for y in range(26):
        for x in range(26):
            if math.hypot(x + 0.5 - 13, y + 0.5 - 13) < 3.0:
                c.px[y][x] = (0, 0, 0, 0)
    return c


def ok_button():
    c = Canvas(18)
    green = (30, 150, 40)
    c.line(2.5, 9.5, 7, 14, 3.2, green)
    c.line(7, 14, 15.5, 3.5, 3.2, green)
    return c


def cancel_button():
    c = Canvas(18)
    red = (200, 30, 30)
    c.line(3.5, 3.5, 14.5, 14.5, 3.2, red)
    c.line(14.5, 3.5, 3.5, 14.5, 3.2, red)
    return c


def write(path, canvas):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(canvas.png())


def main():
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
    for crop_id, draw in CROPS.items():
        # Qt picks the @2x file by itself on a screen of scale 1.5 or more.
        for scale, suffix in ((1, ""), (2, "@2x")):
            c = Canvas(30, scale)
            draw(c)
            write(os.path.join(assets, "crops", "%02d%s.png" % (crop_id, suffix)), c)
    write(os.path.join(assets, "buttons", "pref.png"), settings_button())
    write(os.path.join(assets, "buttons", "ok.png"), ok_button())
    write(os.path.join(assets, "buttons", "cancel.png"), cancel_button())


if __name__ == "__main__":
    main()
