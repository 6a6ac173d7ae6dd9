#!/usr/bin/env python3
"""Draw the level tileset: data/levels/tileset.png, .tsj and .md.

Standard library only (PNG written by tools/png_rgba.py). Fixed seeds,
so running this again writes the same bytes.

The image is 256x64: 8 columns by 2 rows of 32x32 tiles, no margin or spacing.
Tile index (gid in maps = index + 1, the tileset's first gid being 1):

   0  floor   concrete
   1  floor   concrete, cracked and stained
   2  floor   ceramic tiles
   3  floor   grass
   4  floor   metal tread plate
   5  floor   metal grate
   6  floor   wooden planks
   7  floor   dirt
   8  wall    brick
   9  wall    brick, mossy
  10  wall    concrete blocks
  11  wall    steel panel
  12  door    sliding door
  13  finish  exit pad
  14  hazard  warning stripes
  15  hazard  acid pool

Floors tile seamlessly with themselves; walls carry a darker edge so that a
wall reads as raised. Properties in the .tsj: "kind" (string) on every tile,
"wall" (bool) on every tile, true only on wall tiles.

Usage: python3 tools/gen_tileset.py [output_dir]    (default: data/levels)
"""

import json
import math
import os
import random
import sys

from png_rgba import png_bytes

T = 32
COLS, ROWS = 8, 2
W, H = T * COLS, T * ROWS

TILES = [
    ("floor", "concrete"), ("floor", "concrete, cracked and stained"), ("floor", "ceramic tiles"),
    ("floor", "grass"), ("floor", "metal tread plate"), ("floor", "metal grate"),
    ("floor", "wooden planks"), ("floor", "dirt"),
    ("wall", "brick"), ("wall", "brick, mossy"), ("wall", "concrete blocks"), ("wall", "steel panel"),
    ("door", "sliding door"), ("finish", "exit pad"), ("hazard", "warning stripes"), ("hazard", "acid pool"),
]


# ---------------------------------------------------------------- helpers

def clamp8(v):
    return 0 if v < 0 else 255 if v > 255 else int(v + 0.5)


def shade(c, k):
    """Scale a colour's brightness by factor k."""
    return tuple(ch * k for ch in c)


def add(c, d):
    return tuple(ch + d for ch in c)


def lerp(a, b, u):
    return tuple(x + (y - x) * u for x, y in zip(a, b))


class Noise:
    """Value noise that wraps every 32 px, so floor tiles repeat without seams."""

    def __init__(self, rng, cells):
        self.cells = cells
        self.v = [[rng.random() for _ in range(cells)] for _ in range(cells)]

    def at(self, x, y):
        s = self.cells / T
        fx, fy = x * s, y * s
        x0, y0 = int(math.floor(fx)), int(math.floor(fy))
        tx, ty = fx - x0, fy - y0
        tx, ty = tx * tx * (3 - 2 * tx), ty * ty * (3 - 2 * ty)
        c = self.cells
        a = self.v[y0 % c][x0 % c]
        b = self.v[y0 % c][(x0 + 1) % c]
        d = self.v[(y0 + 1) % c][x0 % c]
        e = self.v[(y0 + 1) % c][(x0 + 1) % c]
        return (a + (b - a) * tx) + ((d + (e - d) * tx) - (a + (b - a) * tx)) * ty


def fbm(rng, octaves=(4, 8, 16), weights=(0.55, 0.3, 0.15)):
    layers = [Noise(rng, c) for c in octaves]

    def f(x, y):
        return sum(w * n.at(x, y) for w, n in zip(weights, layers)) - 0.5
    return f


def blank(c=(0, 0, 0)):
    return [[c for _ in range(T)] for _ in range(T)]


def bevel(img, width, light, dark):
    """Lighten the top and left rim, darken the bottom and right rim."""
    for y in range(T):
        for x in range(T):
            d_tl = min(x, y)
            d_br = min(T - 1 - x, T - 1 - y)
            if d_br < width and d_br <= d_tl:
                img[y][x] = shade(img[y][x], dark)
            elif d_tl < width:
                img[y][x] = shade(img[y][x], light)


def dark_edge(img, width, k):
    """Darker frame round the tile, strongest at the outer pixel."""
    for y in range(T):
        for x in range(T):
            d = min(x, y, T - 1 - x, T - 1 - y)
            if d < width:
                img[y][x] = shade(img[y][x], k + (1 - k) * d / width)


def rivet(img, cx, cy, base):
    for y in range(cy - 1, cy + 2):
        for x in range(cx - 1, cx + 2):
            img[y][x] = shade(base, 0.8)
    img[cy - 1][cx - 1] = shade(base, 1.45)
    img[cy][cx] = shade(base, 1.15)
    img[cy + 1][cx + 1] = shade(base, 0.55)


def grain(rng, img, amount):
    for y in range(T):
        for x in range(T):
            img[y][x] = add(img[y][x], rng.uniform(-amount, amount))


# ---------------------------------------------------------------- tiles

def concrete(rng, base=(132, 132, 128)):
    n = fbm(rng)
    img = blank()
    for y in range(T):
        for x in range(T):
            img[y][x] = add(base, 34 * n(x, y))
    # pits of a rough cast surface
    for _ in range(14):
        x, y = rng.randrange(T), rng.randrange(T)
        img[y][x] = shade(img[y][x], 0.75)
    grain(rng, img, 6)
    return img


def concrete_cracked(rng):
    img = concrete(rng, (126, 126, 122))
    stain = Noise(rng, 4)
    for y in range(T):
        for x in range(T):
            s = stain.at(x, y)
            if s > 0.55:
                img[y][x] = lerp(img[y][x], (92, 86, 74), min(1.0, (s - 0.55) * 2.5))
    # a crack wandering across the tile, with a light lip on one side
    x, y = rng.uniform(2, 8), 0.0
    while y < T - 1 and 0 <= x < T - 1:
        ix, iy = int(x), int(y)
        img[iy][ix] = shade(img[iy][ix], 0.45)
        img[iy][ix + 1] = shade(img[iy][ix + 1], 1.15)
        y += 1
        x += rng.uniform(-0.6, 1.3)
        if rng.random() < 0.15 and y < T - 4:
            bx, by = ix, iy
            for _ in range(rng.randint(3, 6)):
                bx -= 1
                by += rng.choice((0, 1))
                if 0 <= bx < T and by < T:
                    img[by][bx] = shade(img[by][bx], 0.6)
    return img


def ceramic(rng):
    img = blank()
    n = fbm(rng, (8, 16), (0.6, 0.4))
    shades = {}
    for ty in range(2):
        for tx in range(2):
            shades[(tx, ty)] = rng.uniform(-10, 10)
    for y in range(T):
        for x in range(T):
            lx, ly = x % 16, y % 16
            if lx == 0 or ly == 0:
                c = (96, 92, 84)  # grout
            else:
                c = add((206, 198, 178), shades[(x // 16, y // 16)] + 14 * n(x, y))
                if lx == 1 or ly == 1:
                    c = shade(c, 1.08)
                elif lx == 15 or ly == 15:
                    c = shade(c, 0.86)
            img[y][x] = c
    grain(rng, img, 3)
    return img


def grass(rng):
    n = fbm(rng)
    img = blank()
    for y in range(T):
        for x in range(T):
            v = n(x, y)
            img[y][x] = lerp((62, 104, 44), (96, 138, 58), 0.5 + v * 1.6)
    for _ in range(90):
        x, y = rng.randrange(T), rng.randrange(T)
        k = rng.choice((0.7, 0.78, 1.22, 1.3))
        for j in range(rng.randint(1, 3)):
            img[(y - j) % T][x] = shade(img[(y - j) % T][x], k)
    for _ in range(3):  # a few small flowers
        x, y = rng.randrange(T), rng.randrange(T)
        img[y][x] = (214, 206, 120)
    grain(rng, img, 4)
    return img


def tread_plate(rng):
    base = (118, 124, 132)
    n = fbm(rng, (4, 8), (0.7, 0.3))
    img = blank()
    for y in range(T):
        for x in range(T):
            c = add(base, 16 * n(x, y))
            # raised diamonds in two orientations, 8 px pitch so the tile repeats
            cx, cy = x % 8, y % 8
            if (x // 8 + y // 8) % 2 == 0:
                d = abs(cx - 3.5) + abs(cy - 3.5) * 3
            else:
                d = abs(cx - 3.5) * 3 + abs(cy - 3.5)
            if d < 4.2:
                c = shade(c, 1.22 if cx + cy < 7 else 0.78)
            img[y][x] = c
    grain(rng, img, 4)
    return img


def grate(rng):
    img = blank()
    n = fbm(rng, (4, 8), (0.7, 0.3))
    for y in range(T):
        for x in range(T):
            lx, ly = x % 8, y % 8
            if lx < 2 or ly < 2:
                c = add((120, 122, 118), 18 * n(x, y))
                if lx == 0 or ly == 0:
                    c = shade(c, 1.18)
                else:
                    c = shade(c, 0.86)
            else:
                # the pit under the grate, darker towards the far side
                c = add((30, 30, 32), 10 * n(x, y) - (lx + ly) * 1.2)
            img[y][x] = c
    grain(rng, img, 3)
    return img


def planks(rng):
    img = blank()
    for row in range(4):
        tint = rng.uniform(-12, 12)
        seam = rng.randrange(6, 26)
        ph = rng.uniform(0, 6.28)
        for y in range(row * 8, row * 8 + 8):
            ly = y - row * 8
            for x in range(T):
                g = math.sin(x * 2 * math.pi / 32 * 3 + ly * 0.9 + ph) * 0.5 + math.sin(ly * 1.7 + ph) * 0.5
                c = add((140, 96, 58), tint + 12 * g)
                if ly == 0:
                    c = shade(c, 1.15)
                elif ly == 7:
                    c = shade(c, 0.55)
                if x == seam and row % 2 == 0 or x == (seam + 16) % T and row % 2 == 1:
                    c = shade(c, 0.6)
                img[y][x] = c
    for _ in range(2):  # knots
        x, y = rng.randrange(2, 30), rng.randrange(2, 30)
        img[y][x] = shade(img[y][x], 0.6)
        img[y][x + 1] = shade(img[y][x + 1], 0.72)
    grain(rng, img, 4)
    return img


def dirt(rng):
    n = fbm(rng)
    img = blank()
    for y in range(T):
        for x in range(T):
            img[y][x] = lerp((112, 84, 58), (148, 118, 82), 0.5 + n(x, y) * 1.5)
    for _ in range(10):  # pebbles with a lit top and a shadow below
        x, y = rng.randrange(T), rng.randrange(T)
        c = rng.choice(((150, 142, 130), (120, 112, 104), (168, 150, 120)))
        img[y][x] = c
        img[y][(x + 1) % T] = shade(c, 0.85)
        img[(y + 1) % T][x] = shade(img[(y + 1) % T][x], 0.7)
    grain(rng, img, 6)
    return img


def bricks(rng, base=(150, 70, 52), moss=False):
    img = blank()
    n = fbm(rng, (8, 16), (0.6, 0.4))
    tints = {}
    for y in range(T):
        row = y // 8
        ly = y % 8
        off = 8 if row % 2 else 0
        for x in range(T):
            bx = (x + off) % T
            lx = bx % 16
            key = (row, (x + off) // 16)
            if key not in tints:
                tints[key] = (rng.uniform(-18, 18), rng.uniform(-6, 6))
            if ly == 7 or lx == 15:
                c = add((88, 84, 78), 10 * n(x, y))  # mortar
            else:
                t, tg = tints[key]
                c = (base[0] + t + 30 * n(x, y), base[1] + t * 0.5 + tg + 18 * n(x, y), base[2] + t * 0.4 + 12 * n(x, y))
                if ly == 0 or lx == 0:
                    c = shade(c, 1.12)
                elif ly == 6 or lx == 14:
                    c = shade(c, 0.82)
            img[y][x] = c
    if moss:
        m = Noise(rng, 4)
        for y in range(T):
            for x in range(T):
                v = m.at(x, y) + (y / T) * 0.35
                if v > 0.72 and rng.random() < 0.85:
                    img[y][x] = lerp(img[y][x], (66, 104, 48), min(1.0, (v - 0.72) * 4 + 0.35))
    grain(rng, img, 5)
    dark_edge(img, 3, 0.5)
    return img


def blocks(rng):
    img = blank()
    n = fbm(rng)
    for y in range(T):
        row = y // 16
        ly = y % 16
        for x in range(T):
            bx = (x + (16 if row else 0)) % T
            lx = bx % 32
            if ly == 15 or lx == 31:
                c = (74, 74, 72)
            else:
                c = add((150, 150, 144), 26 * n(x, y) + (6 if row else -4))
                if ly == 0 or lx == 0:
                    c = shade(c, 1.12)
                elif ly == 14 or lx == 30:
                    c = shade(c, 0.8)
            img[y][x] = c
    grain(rng, img, 6)
    dark_edge(img, 3, 0.5)
    return img


def steel(rng):
    base = (96, 110, 124)
    img = blank()
    n = fbm(rng, (4, 8), (0.7, 0.3))
    for y in range(T):
        for x in range(T):
            # brushed look: fine horizontal streaks
            img[y][x] = add(base, 14 * n(x, y) + 5 * math.sin(y * 2.3 + n(x, y) * 6))
    bevel(img, 3, 1.3, 0.6)
    for cx, cy in ((5, 5), (26, 5), (5, 26), (26, 26)):
        rivet(img, cx, cy, base)
    for x in range(9, 23):  # a recessed slot in the middle
        img[15][x] = shade(img[15][x], 0.55)
        img[16][x] = shade(img[16][x], 1.2)
    grain(rng, img, 3)
    dark_edge(img, 2, 0.55)
    return img


def door(rng):
    img = blank()
    n = fbm(rng, (4, 8), (0.7, 0.3))
    frame = (70, 74, 80)
    for y in range(T):
        for x in range(T):
            if x < 4 or x > 27:
                c = add(frame, 10 * n(x, y))
            else:
                # two leaves meeting in the middle; yellow-grey paint
                c = add((176, 150, 70), 18 * n(x, y))
                lx = x if x < 16 else x - 16
                if lx in (4, 0):
                    c = shade(c, 1.2)
                if x in (15, 16):
                    c = (40, 40, 42)
                # chevrons pointing to the seam
                cy = abs(y - 15.5)
                d = (15.5 - x) if x < 16 else (x - 15.5)
                if 2 < d < 10 and abs((d - cy * 0.6) % 8 - 4) < 1.2 and 6 < y < 26:
                    c = shade(c, 0.55)
            img[y][x] = c
    bevel(img, 2, 1.25, 0.6)
    for y in (3, 28):
        for x in range(4, 28):
            img[y][x] = shade(img[y][x], 0.7)
    grain(rng, img, 4)
    return img


def finish_pad(rng):
    img = concrete(rng, (110, 114, 112))
    for y in range(T):
        for x in range(T):
            dx, dy = x - 15.5, y - 15.5
            r = math.hypot(dx, dy)
            c = img[y][x]
            if r < 13.5:
                glow = max(0.0, 1.0 - r / 13.5)
                c = lerp((40, 120, 60), (150, 255, 170), glow ** 1.5)
                if abs(r - 9.5) < 0.9 or abs(r - 5.0) < 0.8:
                    c = shade(c, 1.25)
                if r > 12.3:
                    c = (30, 70, 40)
            else:
                # checkered border of the pad
                if ((x // 4) + (y // 4)) % 2 == 0 and min(x, y, 31 - x, 31 - y) < 4:
                    c = lerp(c, (235, 235, 225), 0.7)
                elif min(x, y, 31 - x, 31 - y) < 4:
                    c = lerp(c, (30, 32, 30), 0.7)
            img[y][x] = c
    grain(rng, img, 3)
    return img


def stripes(rng):
    img = blank()
    n = fbm(rng)
    wear = Noise(rng, 16)
    for y in range(T):
        for x in range(T):
            # period 16 along x+y keeps the stripes continuous across tiles
            yellow = ((x + y) % 16) < 8
            c = (222, 178, 40) if yellow else (38, 36, 34)
            c = add(c, 22 * n(x, y))
            if wear.at(x, y) > 0.86:
                c = lerp(c, (120, 116, 108), 0.6)  # worn paint shows concrete
            img[y][x] = c
    grain(rng, img, 7)
    return img


def acid(rng):
    n = fbm(rng, (4, 8, 16), (0.5, 0.3, 0.2))
    img = blank()
    for y in range(T):
        for x in range(T):
            v = n(x, y)
            c = lerp((40, 120, 24), (150, 230, 60), 0.5 + v * 1.8)
            # bright ripple bands
            if abs(math.sin((v + 0.5) * 18.0)) > 0.96:
                c = shade(c, 1.25)
            img[y][x] = c
    for _ in range(6):  # bubbles
        cx, cy = rng.randrange(T), rng.randrange(T)
        r = rng.choice((1, 1, 2))
        for y in range(cy - r, cy + r + 1):
            for x in range(cx - r, cx + r + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    img[y % T][x % T] = lerp(img[y % T][x % T], (210, 255, 150), 0.7)
        img[(cy - r) % T][cx % T] = (240, 255, 220)
    grain(rng, img, 4)
    return img


PAINTERS = [concrete, concrete_cracked, ceramic, grass, tread_plate, grate, planks, dirt,
            bricks, lambda rng: bricks(rng, (138, 72, 56), moss=True), blocks, steel,
            door, finish_pad, stripes, acid]


# ---------------------------------------------------------------- output

def render():
    px = [[(0, 0, 0)] * W for _ in range(H)]
    for i, paint in enumerate(PAINTERS):
        img = paint(random.Random(7000 + i))
        ox, oy = (i % COLS) * T, (i // COLS) * T
        for y in range(T):
            for x in range(T):
                px[oy + y][ox + x] = img[y][x]
    rows = []
    for y in range(H):
        r = bytearray()
        for c in px[y]:
            r += bytes((clamp8(c[0]), clamp8(c[1]), clamp8(c[2]), 255))
        rows.append(bytes(r))
    return png_bytes(W, H, rows)


def tsj():
    tiles = []
    for i, (kind, _) in enumerate(TILES):
        tiles.append({"id": i, "properties": [
            {"name": "kind", "type": "string", "value": kind},
            {"name": "wall", "type": "bool", "value": kind == "wall"},
        ]})
    return {
        "columns": COLS, "image": "tileset.png", "imageheight": H, "imagewidth": W,
        "margin": 0, "name": "qelvarin", "spacing": 0, "tilecount": COLS * ROWS,
        "tiledversion": "1.8.2", "tileheight": T, "tiles": tiles, "tilewidth": T,
        "type": "tileset", "version": "1.8",
    }


def markdown():
    lines = [
        "# Level tileset",
        "",
        "`tileset.png` is 256x64 pixels: 8 columns by 2 rows of 32x32 tiles, no margin, no spacing.",
        "`tileset.tsj` describes it as a Tiled JSON tileset. In maps the tileset starts at first gid 1,",
        "so a tile's gid is its index + 1 (gid 0 means an empty cell).",
        "",
        "Every tile has a string property `kind` and a bool property `wall` (true only on wall tiles).",
        "The door is its own kind, not a wall: whether it blocks is up to the door entity placed over it.",
        "",
        "| index | gid | kind | wall | look |",
        "|------:|----:|------|------|------|",
    ]
    for i, (kind, look) in enumerate(TILES):
        lines.append("| %d | %d | %s | %s | %s |" % (i, i + 1, kind, "true" if kind == "wall" else "false", look))
    lines += ["", "Generated by `python3 tools/gen_tileset.py`; edit the script, not these files.", ""]
    return "\n".join(lines)


def main():
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(root, "data", "levels")
    os.makedirs(out, exist_ok=True)
    assert len(PAINTERS) == len(TILES) == COLS * ROWS
    with open(os.path.join(out, "tileset.png"), "wb") as f:
        f.write(render())
    with open(os.path.join(out, "tileset.tsj"), "w") as f:
        json.dump(tsj(), f, indent=1)
        f.write("\n")
    with open(os.path.join(out, "tileset.md"), "w") as f:
        f.write(markdown())
    print("wrote tileset.png, tileset.tsj, tileset.md to %s" % out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
