#!/usr/bin/env python3
"""Writes the ten level maps data/levels/*.tmj (Tiled 1.8 JSON). Run once to
create them; afterwards the maps are the source of truth and are edited in
the map editor. Grid cells are (col, row) from the top-left, as in the editor."""
import json
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
OUT = os.path.join(HERE, "..", "data", "levels")
T = 32

FLOORS = [1, 2, 3, 4, 5, 6, 7, 8]      # gids of floor looks
WALLS = [9, 10, 11, 12]                # gids of wall looks
EXIT_PAD = 14


class Map:
    def __init__(self, name, w, h, floor=1, wall=9):
        self.name, self.w, self.h = name, w, h
        self.floor_gid, self.wall_gid = floor, wall
        self.floor = [[0] * w for _ in range(h)]
        self.walls = [[0] * w for _ in range(h)]
        self.objects = []
        self.next_id = 1

    # --- tiles ---
    def room(self, c0, r0, c1, r1, floor=None):
        """Floor inside [c0, c1] x [r0, r1] with a wall ring around it (shared rings merge)."""
        for r in range(r0 - 1, r1 + 2):
            for c in range(c0 - 1, c1 + 2):
                if not (0 <= r < self.h and 0 <= c < self.w):
                    continue
                inside = c0 <= c <= c1 and r0 <= r <= r1
                if inside:
                    self.floor[r][c] = floor or self.floor_gid
                    self.walls[r][c] = 0
                elif not self.floor[r][c]:
                    self.walls[r][c] = self.wall_gid

    def carve(self, c0, r0, c1, r1, floor=None):
        """Opens [c0, c1] x [r0, r1] (doorways, corridors) and walls its new edges."""
        self.room(c0, r0, c1, r1, floor)

    def block(self, c0, r0, c1, r1, gid=None):
        """Wall cells inside rooms (pillars, partitions)."""
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.walls[r][c] = gid or self.wall_gid
                self.floor[r][c] = 0

    def pad(self, c0, r0, c1, r1, gid):
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.floor[r][c] = gid

    # --- objects ---
    def obj(self, type_, c, r, w=1, h=1, name="", **props):
        """An object centred on the cells [c, c+w) x [r, r+h)."""
        oid = self.next_id
        self.next_id += 1
        o = {"id": oid, "name": name, "type": type_, "x": (c + w / 2) * T, "y": (r + h / 2) * T,
             "width": 0, "height": 0, "point": True, "rotation": 0, "visible": True, "properties": []}
        for k, v in props.items():
            o["properties"].append(prop(k, v))
        self.objects.append(o)
        return oid

    def start(self, c, r):
        self.obj("Scaffold", c, r, name="GameController")

    def gate(self, c0, r0, c1, r1):
        w, h = c1 - c0 + 1, r1 - r0 + 1
        return self.obj("Gate", c0, r0, w, h, scale=json.dumps([w, h]))

    def door(self, c0, r0, c1, r1, gate):
        w, h = c1 - c0 + 1, r1 - r0 + 1
        for r in range(r0, r1 + 1):
            for c in range(c0, c1 + 1):
                self.floor[r][c] = 13
        return self.obj("Door", c0, r0, w, h, scale=json.dumps([w, h]), trigger=ObjRef(gate))

    def spawner(self, c, r, enemy, gate=None, emergence=1.0, spawn_time=3.0, limit=3, timer=0.0):
        props = {"Enemy": enemy, "emergence": float(emergence), "spawn_time": float(spawn_time),
                 "limit": int(limit), "timer": float(timer)}
        props["trigger"] = ObjRef(gate or 0)
        return self.obj("Spawn Point", c, r, **props)

    def finish(self, c, r, kills):
        self.pad(c - 1, r - 1, c, r, EXIT_PAD)
        return self.obj("Finish", c - 1, r - 1, 2, 2, Kills=int(kills))

    # --- output ---
    def quota_check(self):
        placed = sum(1 for o in self.objects if o["type"].startswith("Enemy "))
        spawned = sum(next(p["value"] for p in o["properties"] if p["name"] == "limit")
                      for o in self.objects if o["type"] == "Spawn Point")
        kills = [next(p["value"] for p in o["properties"] if p["name"] == "Kills")
                 for o in self.objects if o["type"] == "Finish"]
        assert kills and placed + spawned >= kills[0], (self.name, placed, spawned, kills)
        return placed, spawned, kills[0]

    def write(self):
        self.quota_check()
        flat = lambda g: [v for row in g for v in row]
        doc = {
            "compressionlevel": -1, "type": "map", "version": "1.8", "tiledversion": "1.8.2",
            "orientation": "orthogonal", "renderorder": "right-down", "infinite": False,
            "width": self.w, "height": self.h, "tilewidth": T, "tileheight": T,
            "nextlayerid": 4, "nextobjectid": self.next_id,
            "properties": [prop("scaffold", "scenes/LevelScaffold.json")],
            "tilesets": [{"firstgid": 1, "source": "tileset.tsj"}],
            "layers": [
                {"id": 1, "name": "floor", "type": "tilelayer", "width": self.w, "height": self.h,
                 "x": 0, "y": 0, "opacity": 1, "visible": True, "data": flat(self.floor)},
                {"id": 2, "name": "walls", "type": "tilelayer", "width": self.w, "height": self.h,
                 "x": 0, "y": 0, "opacity": 1, "visible": True, "data": flat(self.walls)},
                {"id": 3, "name": "objects", "type": "objectgroup", "draworder": "topdown",
                 "x": 0, "y": 0, "opacity": 1, "visible": True, "objects": self.objects},
            ],
        }
        path = os.path.join(OUT, self.name + ".tmj")
        with open(path, "w") as f:
            json.dump(doc, f, indent=1)
            f.write("\n")
        print("wrote", os.path.relpath(path, os.path.join(HERE, "..")), self.w, "x", self.h,
              "enemies placed/spawned/quota", self.quota_check())


class ObjRef(int):
    pass


def prop(name, value):
    if isinstance(value, ObjRef):
        return {"name": name, "type": "object", "value": int(value)}
    if isinstance(value, bool):
        return {"name": name, "type": "bool", "value": value}
    if isinstance(value, int):
        return {"name": name, "type": "int", "value": value}
    if isinstance(value, float):
        return {"name": name, "type": "float", "value": value}
    return {"name": name, "type": "string", "value": value}


def E(m, kind, c, r, **stats):
    return m.obj("Enemy " + kind, c, r, **stats)


# ---------------------------------------------------------------- level 1
def level1():
    """Tutorial: move, auto-aim and fire, a gate that opens a door, a spawn point
    woken by a gate, the two tutorial pickups, a box, and a small quota."""
    m = Map("Level1Tutorial", 46, 17, floor=1, wall=9)
    m.room(1, 1, 9, 15)            # A: start
    m.room(11, 1, 22, 15)          # B: first fight
    m.room(24, 1, 35, 15)          # C: tutorial pickups, spawn point
    m.room(37, 4, 44, 12)          # D: finish
    m.carve(10, 7, 10, 9)          # A-B opening
    m.carve(23, 7, 23, 9)          # B-C door frame
    m.carve(36, 7, 36, 9)          # C-D opening
    m.start(4, 8)
    m.obj("Pickup Money", 7, 3)
    E(m, "Melee", 17, 3)
    E(m, "Melee", 17, 13)
    g1 = m.gate(20, 6, 20, 10)     # walking through opens the door ahead
    m.door(23, 7, 23, 9, g1)
    g2 = m.gate(26, 6, 26, 10)     # inside C: wakes the spawn point
    m.spawner(33, 2, "Enemy Melee", g2, emergence=1.5, spawn_time=3, limit=2)
    m.obj("Pickup TestMine", 29, 12)
    m.obj("Pickup TestTurret", 32, 12)
    m.obj("Box Ammo", 34, 14)
    m.obj("Pickup HP", 29, 4)
    m.finish(42, 8, kills=3)
    # A hint shows only within 1.5 units of the figure, at full size within
    # 0.75: the first one stands 0.74 below the spawn point so it reads at once,
    # in one line clear of the figure and of the heading arrow, which points
    # up at the start. Lines are short enough for an upright phone's view.
    hints = [(4, 8.74, "Move: W A S D or touch zone"),
             (12, 8, "Your gun aims by itself:\nhold FIRE"),
             (19, 10, "Walk through the yellow\nzone: it opens the door"),
             (25, 11, "Zones also wake\nspawn points"),
             (30, 13, "Pick these up:\na mine and a turret"),
             (39, 8, "Kill 3 enemies,\nthen step on the exit")]
    for c, r, t in hints:
        m.obj("Hint Text", c, r, text=t)
    m.write()


# ---------------------------------------------------------------- level 2
def level2():
    """Rooms and corridors; the pistol's 100 shots and two ammo pickups are plenty."""
    m = Map("Level2", 52, 26, floor=2, wall=9)
    m.room(1, 1, 11, 10)                 # start
    m.room(1, 14, 11, 24)                # side room
    m.room(16, 1, 32, 12)                # hall
    m.room(16, 16, 32, 24)               # lower hall
    m.room(37, 1, 50, 24)                # final room
    m.carve(4, 11, 7, 13)                # start - side
    m.carve(12, 5, 15, 7)                # start - hall
    m.carve(12, 18, 15, 20)              # side - lower hall
    m.carve(22, 13, 25, 15)              # hall - lower hall
    m.carve(33, 19, 36, 21)              # lower hall - final
    m.start(5, 5)
    E(m, "Melee", 8, 19)
    E(m, "Melee", 5, 22)
    m.obj("Pickup Ammo", 2, 23)
    E(m, "Melee", 24, 4)
    E(m, "Melee", 29, 9)
    E(m, "Rifleman", 30, 3)
    m.obj("Pickup HP", 17, 2)
    g = m.gate(33, 19, 33, 21)
    m.spawner(48, 4, "Enemy Melee", g, emergence=1, spawn_time=3, limit=3)
    E(m, "Melee", 20, 21)
    E(m, "Melee", 28, 18)
    m.obj("Pickup Ammo", 18, 23)
    m.obj("Pickup Money", 31, 23)
    m.obj("Box HP", 50, 23)
    m.finish(45, 12, kills=7)
    m.write()


# ---------------------------------------------------------------- level 3
def level3():
    """An arena with pillars; a central gate wakes four spawn points at once."""
    m = Map("Level3", 42, 42, floor=4, wall=10)
    m.room(1, 1, 40, 40)
    for c in (8, 18, 28):
        for r in (8, 18, 28):
            if (c, r) != (18, 18):
                m.block(c, r, c + 4, r + 4)
    m.start(3, 38)
    g = m.gate(19, 19, 22, 22)
    for c, r in ((2, 2), (38, 2), (38, 38), (2, 20)):
        m.spawner(c, r, "Enemy Melee", g, emergence=2, spawn_time=4, limit=3)
    E(m, "Rifleman", 20, 3)
    E(m, "Rifleman", 38, 20)
    E(m, "Melee", 14, 30)
    m.obj("Pickup Ammo", 6, 6)
    m.obj("Pickup Ammo", 35, 35)
    m.obj("Pickup HP", 35, 6)
    m.obj("Pickup Mine", 6, 35)
    m.obj("Pickup Turret", 24, 14)
    m.obj("Box Ammo", 20, 39)
    m.finish(20, 16, kills=12)
    m.write()


# ---------------------------------------------------------------- level 4
def level4():
    """A long gauntlet with alcoves where riflemen wait."""
    m = Map("Level4", 100, 15, floor=5, wall=11)
    m.room(1, 5, 97, 9)
    m.start(3, 7)
    for i, c in enumerate(range(12, 92, 10)):
        top = i % 2 == 0
        m.room(c, 1, c + 4, 3) if top else m.room(c, 11, c + 4, 13)
        m.carve(c + 1, 4, c + 3, 4) if top else m.carve(c + 1, 10, c + 3, 10)
        E(m, "Rifleman", c + 2, 2 if top else 12)
        E(m, "Melee", c + 5, 7)
        if i % 3 == 2:
            m.obj("Pickup Ammo", c + 4, 2 if top else 12)
    for c in (20, 50, 80):
        m.obj("Pickup HP", c, 6)
    g = m.gate(60, 5, 60, 9)
    m.spawner(96, 6, "Enemy Melee", g, emergence=3, spawn_time=3, limit=4)
    m.obj("Box Device", 40, 9)
    m.finish(94, 8, kills=14)
    m.write()


# ---------------------------------------------------------------- mazes
def maze(m, cols, rows, cell, seed, c_off=1, r_off=1):
    """A perfect maze with corridors `cell` tiles wide; returns cell centres."""
    rnd = random.Random(seed)
    stride = cell + 1
    seen = set()
    stack = [(0, 0)]
    seen.add((0, 0))
    def carve_cell(i, j):
        c, r = c_off + i * stride, r_off + j * stride
        m.room(c, r, c + cell - 1, r + cell - 1)
    carve_cell(0, 0)
    while stack:
        i, j = stack[-1]
        nxt = [(i + di, j + dj) for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
               if 0 <= i + di < cols and 0 <= j + dj < rows and (i + di, j + dj) not in seen]
        if not nxt:
            stack.pop()
            continue
        a, b = rnd.choice(nxt)
        seen.add((a, b))
        carve_cell(a, b)
        c0, r0 = c_off + min(i, a) * stride, r_off + min(j, b) * stride
        if a != i:
            m.carve(c0 + cell, r0, c0 + cell, r0 + cell - 1)
        else:
            m.carve(c0, r0 + cell, c0 + cell - 1, r0 + cell)
        stack.append((a, b))
    return lambda i, j: (c_off + i * stride + cell // 2, r_off + j * stride + cell // 2)


def level5():
    """A maze of three-wide corridors; enemies wait at its turns."""
    cols, rows, cell = 9, 9, 3
    size = cols * (cell + 1) + 1
    m = Map("Level5", size, size, floor=7, wall=9)
    at = maze(m, cols, rows, cell, seed=5)
    m.start(*at(0, 0))
    rnd = random.Random(55)
    spots = [(i, j) for i in range(cols) for j in range(rows) if i + j > 3]
    rnd.shuffle(spots)
    for k, (i, j) in enumerate(spots[:14]):
        E(m, "Rifleman" if k % 4 == 0 else "Melee", *at(i, j))
    for k, (i, j) in enumerate(spots[14:20]):
        m.obj("Pickup Ammo" if k % 2 == 0 else "Pickup HP", *at(i, j))
    m.spawner(*at(cols - 1, 0), "Enemy Melee", None, emergence=20, spawn_time=8, limit=3)
    m.finish(*at(cols - 1, rows - 1), kills=14)
    m.write()


def level6():
    """A chain of rooms behind doors; each room's gate opens the next door."""
    m = Map("Level6", 76, 22, floor=3, wall=12)
    xs = [(1, 12), (15, 28), (31, 44), (47, 60), (63, 74)]
    for k, (a, b) in enumerate(xs):
        m.room(a, 1, b, 20)
        if k:
            m.block(a + 3, 6, b - 3, 7)
            m.block(a + 3, 14, b - 3, 15)
    m.start(4, 10)
    E(m, "Melee", 9, 3)
    prev_gate = m.gate(11, 8, 11, 12)
    for k, (a, b) in enumerate(xs[1:], start=1):
        m.carve(a - 2, 9, a - 1, 11)
        m.door(a - 2, 9, a - 2, 11, prev_gate)
        mid = (a + b) // 2
        E(m, "Melee", mid, 3)
        E(m, "Melee", mid, 18)
        E(m, "Rifleman", b - 2, 10)
        if k >= 2:
            E(m, "Brute", mid, 10, HP=100)
        g = m.gate(b - 1, 8, b - 1, 12) if k < len(xs) - 1 else m.gate(a + 1, 8, a + 1, 12)
        m.spawner(b - 2, 2, "Enemy Melee", g, emergence=1, spawn_time=4, limit=2)
        m.obj("Pickup Ammo", a + 1, 2)
        m.obj("Pickup HP", a + 1, 19)
        prev_gate = g
    m.obj("Box Device", 70, 19)
    m.finish(71, 10, kills=18)
    m.write()


def level7():
    """Two arenas joined by a bridge; brutes hold the second."""
    m = Map("Level7", 80, 36, floor=8, wall=10)
    m.room(1, 1, 30, 34)
    m.room(49, 1, 78, 34)
    m.room(31, 15, 48, 19, floor=5)
    for c, r in ((8, 8), (20, 8), (8, 24), (20, 24), (56, 8), (68, 8), (56, 24), (68, 24)):
        m.block(c, r, c + 2, r + 2)
    m.start(3, 17)
    g1 = m.gate(15, 1, 16, 34)
    for c, r in ((28, 3), (28, 31)):
        m.spawner(c, r, "Enemy Melee", g1, emergence=1, spawn_time=3, limit=3)
    E(m, "Rifleman", 25, 17)
    E(m, "Melee", 22, 5)
    E(m, "Melee", 22, 29)
    g2 = m.gate(50, 15, 50, 19)
    for c, r in ((76, 3), (76, 31), (64, 17)):
        m.spawner(c, r, "Enemy Brute", g2, emergence=2, spawn_time=5, limit=2)
    E(m, "Rifleman", 60, 4)
    E(m, "Rifleman", 60, 30)
    E(m, "Sniper", 75, 17)
    for c, r in ((5, 5), (5, 30), (40, 17), (53, 5), (53, 30), (12, 17), (28, 17), (66, 17), (70, 5), (70, 30)):
        m.obj("Pickup Ammo", c, r)
    m.obj("Box Ammo", 47, 15)
    m.obj("Pickup HP", 40, 16)
    m.obj("Pickup Turret", 40, 18)
    m.obj("Pickup Mine", 45, 16)
    m.obj("Pickup Mine", 45, 18)
    m.obj("Box Device", 32, 15)
    m.obj("Box HP", 32, 19)
    m.finish(72, 17, kills=18)
    m.write()


def level8():
    """A gauntlet into an arena watched by snipers."""
    m = Map("Level8", 90, 40, floor=6, wall=11)
    m.room(1, 17, 49, 21)
    m.room(52, 1, 88, 38)
    m.carve(50, 18, 51, 20)
    for c in range(8, 48, 8):
        m.room(c, 12, c + 3, 15)
        m.carve(c + 1, 16, c + 2, 16)
        E(m, "Rifleman", c + 1, 13)
        m.room(c + 4, 23, c + 7, 26)
        m.carve(c + 5, 22, c + 6, 22)
        E(m, "Melee", c + 5, 25)
    for c, r in ((60, 8), (76, 8), (60, 28), (76, 28), (68, 18)):
        m.block(c, r, c + 3, r + 3)
    m.start(3, 19)
    for c, r in ((86, 3), (86, 36), (55, 3), (55, 36)):
        E(m, "Sniper", c, r)
    g = m.gate(53, 17, 53, 21)
    for c, r in ((70, 3), (70, 36), (86, 19)):
        m.spawner(c, r, "Enemy Melee", g, emergence=1, spawn_time=3, limit=3)
    m.spawner(84, 19, "Enemy Brute", g, emergence=8, spawn_time=6, limit=2)
    for c in (6, 12, 20, 28, 36, 44):
        m.obj("Pickup Ammo", c, 18)
    for c in (12, 28, 44):
        m.obj("Pickup HP", c, 20)
    for c, r in ((66, 4), (66, 34), (80, 19)):
        m.obj("Pickup Ammo", c, r)
    m.obj("Box Ammo", 48, 21)
    m.obj("Box Device", 57, 19)
    m.obj("Box Ammo", 65, 37)
    m.finish(82, 30, kills=22)
    m.write()


def level9():
    """The big maze: two-wide at the edges, spawn points in its dead ends."""
    cols, rows, cell = 13, 13, 3
    size = cols * (cell + 1) + 1
    m = Map("Level9", size, size, floor=2, wall=12)
    at = maze(m, cols, rows, cell, seed=9)
    m.start(*at(0, rows - 1))
    rnd = random.Random(99)
    spots = [(i, j) for i in range(cols) for j in range(rows) if abs(i) + abs(rows - 1 - j) > 4]
    rnd.shuffle(spots)
    kinds = ["Melee", "Melee", "Rifleman", "Brute", "Melee", "Sniper"]
    for k, (i, j) in enumerate(spots[:24]):
        E(m, kinds[k % len(kinds)], *at(i, j))
    for k, (i, j) in enumerate(spots[24:44]):
        m.obj(["Pickup Ammo", "Pickup HP", "Pickup Ammo", "Pickup Mine"][k % 4], *at(i, j))
    for i, j in spots[44:47]:
        m.spawner(*at(i, j), "Enemy Melee", None, emergence=30, spawn_time=10, limit=2)
    m.finish(*at(cols - 1, 0), kills=24)
    m.write()


def level10():
    """The fortress: an outer yard, a walled keep with four wings, many spawn points."""
    m = Map("Level10", 84, 64, floor=1, wall=9)
    m.room(1, 1, 82, 62, floor=8)               # yard
    m.block(20, 14, 63, 14)                     # keep walls
    m.block(20, 49, 63, 49)
    m.block(20, 14, 20, 49)
    m.block(63, 14, 63, 49)
    m.carve(40, 49, 43, 49, floor=1)            # south gate of the keep
    m.pad(21, 15, 62, 48, 1)
    for c0, r0 in ((21, 15), (50, 15), (21, 38), (50, 38)):
        m.block(c0 + 11, r0, c0 + 11, r0 + 6)   # wing partitions
    m.block(34, 28, 49, 35)                     # central hall block
    m.carve(34, 31, 49, 32, floor=5)
    m.start(41, 58)
    yard = m.gate(36, 50, 47, 51)
    for c, r in ((3, 3), (80, 3), (3, 60), (80, 60)):
        m.spawner(c, r, "Enemy Melee", yard, emergence=2, spawn_time=4, limit=3)
    for c, r in ((10, 30), (74, 30), (40, 5)):
        E(m, "Rifleman", c, r)
        E(m, "Melee", c + 2, r + 2)
    keep = m.gate(40, 47, 43, 48)
    for c, r in ((24, 18), (59, 18), (24, 45), (59, 45)):
        m.spawner(c, r, "Enemy Brute", keep, emergence=3, spawn_time=6, limit=2)
        E(m, "Sniper", c, r + 2 if r < 30 else r - 2)
    hall = m.gate(34, 31, 35, 32)
    m.spawner(48, 31, "Enemy Rifleman", hall, emergence=1, spawn_time=2, limit=4)
    for c, r in ((8, 50), (75, 50), (8, 12), (75, 12), (41, 40), (30, 25), (53, 25), (36, 56), (47, 56),
                 (25, 58), (58, 58), (41, 46)):
        m.obj("Pickup Ammo", c, r)
    for c, r in ((12, 56), (71, 56), (41, 20)):
        m.obj("Pickup HP", c, r)
    m.obj("Box Device", 38, 56)
    m.obj("Box Ammo", 45, 56)
    m.obj("Box HP", 41, 44)
    m.finish(42, 24, kills=32)
    m.write()


if __name__ == "__main__":
    for f in (level1, level2, level3, level4, level5, level6, level7, level8, level9, level10):
        f()
