#!/usr/bin/env python3
"""Write the small maps the map loader's tests read: tests/data/tiled/.

One 4 x 3 map per layer encoding (array, base64 plain, zlib, gzip, zstd), per
tileset kind (embedded, .tsj, .tsx, one image per tile) and per tile size
(16, 24, 31, 32, 64 pixels), plus an infinite map of chunks with groups,
offsets, tints and object templates. Every map holds the same cells, so one
expectation serves all: the top row is wall tile 3 (one flipped each way),
the others floor tiles 1 and 2.

Standard library only; zstd frames come from the `zstd` command (Debian's
zstd package), and the map editor (`tiled`) saves a few of the maps again in
its XML format (.tmx). Run: python3 tools/gen_tiled_samples.py
"""
import base64
import gzip
import json
import os
import struct
import subprocess
import sys
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from png_rgba import png_bytes  # noqa: E402

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "data", "tiled")
W, H = 4, 3
FX, FY, FD = 0x80000000, 0x40000000, 0x20000000
# Gids with the tileset at first gid 1: 1 and 2 floor, 3 wall.
CELLS = [3, 3 | FX, 3 | FY, 3 | FD,
         1, 2 | FX | FD, 1, 0,
         2, 1, 2 | FY, 1]
SCAFFOLD = [{"name": "scaffold", "type": "string", "value": "scenes/LevelScaffold.json"}]


def image(w, h, colour):
    row = bytes(colour) * w
    return png_bytes(w, h, [row] * h)


def atlas(size, margin=0, spacing=0):
    """Three tiles in a row, tile 2 (gid 3) a wall."""
    return {"name": "atlas%d" % size, "tilewidth": size, "tileheight": size, "tilecount": 3, "columns": 3,
            "margin": margin, "spacing": spacing, "image": "atlas%d.png" % size,
            "imagewidth": 2 * margin + 3 * size + 2 * spacing, "imageheight": 2 * margin + size,
            "tiles": [{"id": 2, "properties": [{"name": "wall", "type": "bool", "value": True}]}]}


def encode(cells, encoding, compression):
    if encoding == "csv":
        return cells
    raw = b"".join(struct.pack("<I", c) for c in cells)
    if compression == "zlib":
        raw = zlib.compress(raw)
    elif compression == "gzip":
        raw = gzip.compress(raw, mtime=0)
    elif compression == "zstd":
        raw = subprocess.run(["zstd", "-q", "-c", "-"], input=raw, stdout=subprocess.PIPE, check=True).stdout
    return base64.b64encode(raw).decode("ascii")


def tile_layer(name, cells, encoding="csv", compression="", **extra):
    layer = {"name": name, "type": "tilelayer", "width": W, "height": H, "x": 0, "y": 0,
             "opacity": 1, "visible": True, "data": encode(cells, encoding, compression)}
    if encoding != "csv":
        layer["encoding"] = encoding
    if compression:
        layer["compression"] = compression
    layer.update(extra)
    return layer


def a_map(tilesets, layers, size=32, **extra):
    m = {"type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
         "renderorder": "right-down", "width": W, "height": H, "tilewidth": size, "tileheight": size,
         "infinite": False, "nextlayerid": 10, "nextobjectid": 10, "properties": SCAFFOLD,
         "tilesets": tilesets, "layers": layers}
    m.update(extra)
    return m


def write(name, doc):
    path = os.path.join(OUT, name)
    if isinstance(doc, bytes):
        with open(path, "wb") as f:
            f.write(doc)
    else:
        with open(path, "w") as f:
            if isinstance(doc, str):
                f.write(doc)
            else:
                json.dump(doc, f, indent=1, sort_keys=True)
                f.write("\n")


TSX = """<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="atlas32x" tilewidth="32" tileheight="32" spacing="2" margin="1" tilecount="3" columns="3">
 <image source="atlas32m.png" width="100" height="34"/>
 <tile id="2">
  <properties>
   <property name="wall" type="bool" value="true"/>
  </properties>
 </tile>
</tileset>
"""

COLLECTION = """<?xml version="1.0" encoding="UTF-8"?>
<tileset version="1.8" tiledversion="1.8.2" name="pictures" tilewidth="64" tileheight="32" tilecount="3" columns="0">
 <grid orientation="orthogonal" width="1" height="1"/>
 <tile id="0">
  <image width="32" height="32" source="pic_a.png"/>
 </tile>
 <tile id="1">
  <image width="64" height="32" source="pic_b.png"/>
 </tile>
 <tile id="2">
  <properties>
   <property name="wall" type="bool" value="true"/>
  </properties>
  <image width="32" height="64" source="pic_c.png"/>
 </tile>
</tileset>
"""

TEMPLATE_TX = """<?xml version="1.0" encoding="UTF-8"?>
<template>
 <object type="Finish" width="32" height="32">
  <properties>
   <property name="Kills" type="int" value="4"/>
  </properties>
 </object>
</template>
"""

TEMPLATE_TJ = {"type": "template", "object": {"type": "Gate", "width": 32, "height": 32, "name": "",
                                              "rotation": 0, "visible": True}}


def main():
    os.makedirs(OUT, exist_ok=True)
    for size in (16, 24, 31, 32, 64):
        write("atlas%d.png" % size, image(3 * size, size, (90, 90, 90, 255)))
    write("atlas32m.png", image(100, 34, (120, 80, 60, 255)))
    write("pic_a.png", image(32, 32, (200, 0, 0, 255)))
    write("pic_b.png", image(64, 32, (0, 200, 0, 255)))
    write("pic_c.png", image(32, 64, (0, 0, 200, 255)))
    write("atlas32.tsj", dict(atlas(32), type="tileset", version="1.8", tiledversion="1.8.2"))
    write("atlas32x.tsx", TSX)
    write("pictures.tsx", COLLECTION)
    write("finish.tx", TEMPLATE_TX)
    write("gate.tj", TEMPLATE_TJ)
    write("broken.tsx", TSX[:120])

    external = [{"firstgid": 1, "source": "atlas32.tsj"}]
    for name, enc, comp in (("csv", "csv", ""), ("base64", "base64", ""), ("zlib", "base64", "zlib"),
                            ("gzip", "base64", "gzip"), ("zstd", "base64", "zstd")):
        write("encoding_%s.tmj" % name, a_map(external, [tile_layer("tiles", CELLS, enc, comp)]))

    write("tileset_embedded.tmj", a_map([dict(atlas(32), firstgid=1)], [tile_layer("tiles", CELLS)]))
    write("tileset_tsj.tmj", a_map(external, [tile_layer("tiles", CELLS)]))
    write("tileset_tsx.tmj", a_map([{"firstgid": 1, "source": "atlas32x.tsx"}], [tile_layer("tiles", CELLS)]))
    write("tileset_collection.tmj", a_map([{"firstgid": 1, "source": "pictures.tsx"}], [tile_layer("tiles", CELLS)]))
    for size in (16, 24, 31, 32, 64):
        write("size_%d.tmj" % size, a_map([dict(atlas(size), firstgid=1)], [tile_layer("tiles", CELLS)], size))

    # Infinite: two 4 x 3 chunks side by side starting at cell (-4, -3), in a
    # group that moves and tints them, over a hidden layer of walls only.
    left = [1] * (W * H)
    hidden = [0] * (W * H)
    hidden[W * H - 1] = 3
    chunk = lambda x, y, cells: {"x": x, "y": y, "width": W, "height": H, "data": encode(cells, "base64", "zlib")}
    infinite = a_map(external, [
        {"name": "hidden", "type": "tilelayer", "visible": False, "opacity": 1, "encoding": "base64",
         "compression": "zlib", "chunks": [chunk(-4, -3, hidden)], "startx": -4, "starty": -3, "width": W,
         "height": H, "x": 0, "y": 0},
        {"name": "group", "type": "group", "opacity": 0.5, "visible": True, "tintcolor": "#ff8040",
         "offsetx": 16, "offsety": -8, "x": 0, "y": 0, "layers": [
             {"name": "chunks", "type": "tilelayer", "visible": True, "opacity": 0.5, "encoding": "base64",
              "compression": "zlib", "chunks": [chunk(-4, -3, left), chunk(0, -3, CELLS)], "startx": -4,
              "starty": -3, "width": 2 * W, "height": H, "x": 0, "y": 0, "tintcolor": "#80ffffff"},
             {"name": "objects", "type": "objectgroup", "visible": True, "opacity": 1, "x": 0, "y": 0,
              "draworder": "topdown", "objects": [
                  {"id": 1, "template": "finish.tx", "x": -64, "y": -64},
                  {"id": 2, "template": "gate.tj", "x": 32, "y": -96, "name": "Gate A"},
                  {"id": 3, "template": "finish.tx", "x": 0, "y": -32, "name": "Finish B",
                   "properties": [{"name": "Kills", "type": "int", "value": 9}]}]}]}],
        infinite=True)
    write("infinite.tmj", infinite)

    # Seventeen full layers of a 1024 x 1024 map: a few bytes each, far too many cells in all.
    empty = encode([0] * (1024 * 1024), "base64", "zstd")
    layers = [{"name": "layer %d" % i, "type": "tilelayer", "width": 1024, "height": 1024, "x": 0, "y": 0,
               "opacity": 1, "visible": True, "encoding": "base64", "compression": "zstd", "data": empty}
              for i in range(1, 18)]
    write("too_many_cells.tmj", a_map(external, layers, width=1024, height=1024))
    # The same maps as the editor saves them in its XML format.
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    for name in ("encoding_csv", "encoding_zstd", "encoding_gzip", "tileset_tsx", "tileset_collection", "infinite"):
        subprocess.run(["tiled", "--export-map", os.path.join(OUT, name + ".tmj"), os.path.join(OUT, name + ".tmx")],
                       env=env, check=True, stderr=subprocess.DEVNULL)
    print("wrote the sample maps to %s" % os.path.normpath(OUT))
    return 0


if __name__ == "__main__":
    sys.exit(main())
