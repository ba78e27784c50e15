# SPDX-License-Identifier: GPL-3.0-or-later
"""Supersampled drawing shared by the picture scripts."""
import math

SS = 4


class Canvas:
    def __init__(self, width, height, scale=1):
        self.scale = scale
        self.w, self.h = width * scale, height * scale
        self.px = [[(0.0, 0.0, 0.0, 0.0) for _ in range(self.w)] for _ in range(self.h)]

    def blend(self, x, y, colour, coverage):
        if coverage <= 0 or not (0 <= x < self.w and 0 <= y < self.h):
            return
        r, g, b = colour
        a = coverage
        dr, dg, db, da = self.px[y][x]
        out_a = a + da * (1 - a)
        if out_a <= 0:
            return
        mix = lambda s, d: (s * a + d * da * (1 - a)) / out_a
        self.px[y][x] = (mix(r, dr), mix(g, dg), mix(b, db), out_a)

    def fill(self, inside, colour, box=None):
        k = self.scale
        x0, y0, x1, y1 = box or (0, 0, self.w / k, self.h / k)
        x0, y0 = max(0, int(x0 * k) - 1), max(0, int(y0 * k) - 1)
        x1, y1 = min(self.w, int(x1 * k) + 2), min(self.h, int(y1 * k) + 2)
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside((x + (sx + 0.5) / SS) / k, (y + (sy + 0.5) / SS) / k):
                            hits += 1
                if hits:
                    self.blend(x, y, colour, hits / (SS * SS))

    def ellipse(self, cx, cy, rx, ry, colour, angle=0.0):
        if rx <= 0 or ry <= 0:
            return
        ca, sa = math.cos(angle), math.sin(angle)

        def inside(x, y):
            dx, dy = x - cx, y - cy
            u = dx * ca + dy * sa
            v = -dx * sa + dy * ca
            return (u / rx) ** 2 + (v / ry) ** 2 <= 1.0

        r = max(rx, ry)
        self.fill(inside, colour, (cx - r, cy - r, cx + r, cy + r))

    def circle(self, cx, cy, r, colour):
        self.ellipse(cx, cy, r, r, colour)

    def polygon(self, points, colour):
        def inside(x, y):
            c = False
            n = len(points)
            for i in range(n):
                xa, ya = points[i]
                xb, yb = points[(i + 1) % n]
                if (ya > y) != (yb > y):
                    if x < (xb - xa) * (y - ya) / (yb - ya) + xa:
                        c = not c
            return c

        xs = [p[0] for p in points]
        ys = [p[1] for p in points]
        self.fill(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def line(self, xa, ya, xb, yb, width, colour):
        dx, dy = xb - xa, yb - ya
        length = math.hypot(dx, dy) or 1.0
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(xa + nx, ya + ny), (xb + nx, yb + ny), (xb - nx, yb - ny), (xa - nx, ya - ny)],
                     colour)

    def rect(self, x0, y0, x1, y1, colour):
        self.polygon([(x0, y0), (x1, y0), (x1, y1), (x0, y1)], colour)
