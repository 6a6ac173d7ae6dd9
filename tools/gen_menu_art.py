#!/usr/bin/env python3
"""Draws the menu's pictures (gun silhouettes, sound icons, lock) as PNG files
in data/textures/menu_*.png. Standard library only; shapes are rasterised
with 4x4 supersampling for smooth edges."""
import math
import os
import sys

from png_rgba import png_bytes

SS = 4  # samples per pixel along each axis


class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        # Premultiplied-free RGBA floats per pixel, composited in order.
        self.px = [[0.0, 0.0, 0.0, 0.0] for _ in range(w * h)]

    def _blend(self, x, y, colour, cover):
        if cover <= 0.0:
            return
        r, g, b, a = colour
        a *= cover
        p = self.px[y * self.w + x]
        out_a = a + p[3] * (1.0 - a)
        if out_a <= 0.0:
            return
        for i, c in enumerate((r, g, b)):
            p[i] = (c * a + p[i] * p[3] * (1.0 - a)) / out_a
        p[3] = out_a

    def shape(self, inside, colour, bbox=None):
        """Fills every pixel by the share of its samples for which inside(x, y) holds."""
        x0, y0, x1, y1 = bbox or (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0) - 1), max(0, int(y0) - 1)
        x1, y1 = min(self.w, int(x1) + 2), min(self.h, int(y1) + 2)
        for y in range(y0, y1):
            for x in range(x0, x1):
                hits = 0
                for sy in range(SS):
                    for sx in range(SS):
                        if inside(x + (sx + 0.5) / SS, y + (sy + 0.5) / SS):
                            hits += 1
                self._blend(x, y, colour, hits / (SS * SS))

    def polygon(self, pts, colour):
        xs = [p[0] for p in pts]
        ys = [p[1] for p in pts]

        def inside(x, y):
            c = False
            n = len(pts)
            for i in range(n):
                ax, ay = pts[i]
                bx, by = pts[(i + 1) % n]
                if (ay > y) != (by > y):
                    t = (y - ay) / (by - ay)
                    if x < ax + t * (bx - ax):
                        c = not c
            return c

        self.shape(inside, colour, (min(xs), min(ys), max(xs), max(ys)))

    def rect(self, x, y, w, h, colour):
        self.polygon([(x, y), (x + w, y), (x + w, y + h), (x, y + h)], colour)

    def circle(self, cx, cy, r, colour, inner=0.0):
        self.shape(lambda x, y: inner * inner <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r, colour,
                   (cx - r, cy - r, cx + r, cy + r))

    def arc(self, cx, cy, r0, r1, a0, a1, colour):
        def inside(x, y):
            d = math.hypot(x - cx, y - cy)
            ang = math.degrees(math.atan2(y - cy, x - cx))
            return r0 <= d <= r1 and a0 <= ang <= a1

        self.shape(inside, colour, (cx - r1, cy - r1, cx + r1, cy + r1))

    def line(self, x0, y0, x1, y1, width, colour):
        dx, dy = x1 - x0, y1 - y0
        length = math.hypot(dx, dy)
        nx, ny = -dy / length * width / 2, dx / length * width / 2
        self.polygon([(x0 + nx, y0 + ny), (x1 + nx, y1 + ny), (x1 - nx, y1 - ny), (x0 - nx, y0 - ny)], colour)

    def png(self):
        rows = []
        for y in range(self.h):
            row = bytearray()
            for x in range(self.w):
                r, g, b, a = self.px[y * self.w + x]
                row += bytes(max(0, min(255, round(v * 255))) for v in (r, g, b, a))
            rows.append(bytes(row))
        return png_bytes(self.w, self.h, rows)


METAL = (0.78, 0.80, 0.84, 1.0)
DARK = (0.20, 0.22, 0.26, 1.0)
WOOD = (0.55, 0.34, 0.18, 1.0)
EDGE = (0.08, 0.09, 0.11, 1.0)


def gun_canvas():
    return Canvas(256, 128)


def pistol():
    c = gun_canvas()
    c.rect(60, 38, 140, 26, METAL)           # slide
    c.rect(196, 44, 12, 12, DARK)            # muzzle
    c.polygon([(72, 64), (112, 64), (104, 112), (70, 112)], DARK)  # grip
    c.polygon([(112, 64), (136, 64), (136, 80), (120, 84)], DARK)  # trigger guard
    c.rect(66, 42, 120, 4, (1, 1, 1, 0.35))
    return c


def rifle_base(c, stock_colour, barrel_to):
    c.polygon([(8, 58), (70, 50), (74, 74), (12, 86)], stock_colour)      # stock
    c.rect(70, 48, 110, 22, DARK)                                          # receiver
    c.rect(178, 54, barrel_to - 178, 8, METAL)                             # barrel


def kar():
    c = gun_canvas()
    c.polygon([(6, 60), (200, 52), (204, 66), (70, 72), (40, 88), (10, 84)], WOOD)
    c.rect(96, 46, 70, 10, DARK)
    c.rect(160, 52, 90, 6, METAL)
    c.circle(132, 46, 5, METAL)
    c.line(132, 46, 140, 34, 4, METAL)       # bolt handle
    return c


def ak():
    c = gun_canvas()
    rifle_base(c, WOOD, 246)
    c.polygon([(118, 70), (150, 70), (160, 114), (134, 118)], (0.62, 0.38, 0.2, 1.0))  # curved magazine
    c.polygon([(86, 70), (104, 70), (98, 100), (82, 98)], DARK)    # grip
    c.rect(180, 62, 36, 8, WOOD)                                   # handguard
    c.rect(234, 44, 4, 10, METAL)                                  # front sight
    return c


def shotgun():
    c = gun_canvas()
    c.polygon([(6, 62), (76, 52), (80, 76), (10, 90)], WOOD)
    c.rect(76, 50, 70, 24, DARK)
    c.rect(144, 52, 104, 10, METAL)
    c.rect(144, 64, 90, 8, DARK)                                   # magazine tube
    c.rect(170, 62, 40, 14, WOOD)                                  # pump
    c.polygon([(96, 74), (112, 74), (106, 102), (92, 100)], DARK)
    return c


def sniper():
    c = gun_canvas()
    rifle_base(c, (0.25, 0.32, 0.22, 1.0), 252)
    c.rect(92, 30, 72, 14, EDGE)                                   # scope
    c.circle(92, 37, 9, EDGE)
    c.circle(164, 37, 9, EDGE)
    c.circle(164, 37, 5, (0.4, 0.7, 0.9, 1.0))
    c.line(200, 62, 190, 92, 3, METAL)                             # bipod
    c.line(206, 62, 216, 92, 3, METAL)
    return c


def machinegun():
    c = gun_canvas()
    rifle_base(c, DARK, 250)
    c.rect(70, 40, 120, 32, DARK)
    c.rect(178, 50, 72, 14, (0.3, 0.32, 0.36, 1.0))                # barrel shroud
    for x in range(184, 246, 10):
        c.circle(x, 57, 2.5, EDGE)
    c.rect(96, 72, 52, 34, (0.35, 0.4, 0.25, 1.0))                  # ammo box
    c.polygon([(150, 72), (166, 72), (160, 100), (146, 98)], DARK)
    c.line(230, 64, 220, 100, 3, METAL)
    c.line(236, 64, 246, 100, 3, METAL)
    return c


def speaker(c, colour):
    c.rect(22, 48, 26, 32, colour)
    c.polygon([(46, 48), (74, 24), (74, 104), (46, 80)], colour)


def sound_on():
    c = Canvas(128, 128)
    white = (1, 1, 1, 1)
    speaker(c, white)
    c.arc(70, 64, 14, 22, -50, 50, white)
    c.arc(70, 64, 30, 38, -50, 50, white)
    return c


def sound_off():
    c = Canvas(128, 128)
    speaker(c, (1, 1, 1, 1))
    red = (1.0, 0.35, 0.3, 1)
    c.line(86, 44, 118, 84, 9, red)
    c.line(118, 44, 86, 84, 9, red)
    return c


def lock():
    c = Canvas(96, 96)
    gold = (1.0, 0.82, 0.3, 1)
    c.arc(48, 40, 14, 22, -180, 0, gold)
    c.rect(26, 38, 8, 10, gold)
    c.rect(62, 38, 8, 10, gold)
    c.rect(18, 46, 60, 40, gold)
    c.circle(48, 62, 7, EDGE)
    c.rect(45, 62, 6, 14, EDGE)
    return c


def skip_arrow():
    c = Canvas(96, 96)
    white = (1, 1, 1, 1)
    c.polygon([(18, 20), (50, 48), (18, 76)], white)
    c.polygon([(46, 20), (78, 48), (46, 76)], white)
    return c


ART = {
    "menu_gun_1": pistol,
    "menu_gun_2": kar,
    "menu_gun_3": ak,
    "menu_gun_4": shotgun,
    "menu_gun_5": sniper,
    "menu_gun_6": machinegun,
    "menu_sound_on": sound_on,
    "menu_sound_off": sound_off,
    "menu_lock": lock,
    "menu_skip": skip_arrow,
}


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "data", "textures")
    os.makedirs(out, exist_ok=True)
    for name, draw in ART.items():
        with open(os.path.join(out, name + ".png"), "wb") as f:
            f.write(draw().png())
        print("wrote", name)


if __name__ == "__main__":
    main()
