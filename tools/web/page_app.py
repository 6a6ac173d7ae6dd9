"""What makes the page an app a phone keeps: the web app manifest, icons
drawn from the game's own menu art, and the service worker that keeps every
file of one build for offline play. Used by finish-page.py."""
import hashlib
import json
import os
import struct
import sys
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from png_rgba import png_bytes  # noqa: E402

NAME = "Qelvarin"
THEME = "#10141c"
ICON_BACK = "#f0c040"  # the game's gold, under its dark art
ICON_ART = "textures/menu_gun_6.png"
ICON_SIZES = (192, 512)
MANIFEST = "qelvarin.webmanifest"
WORKER = "qelvarin-sw.js"
# The files of one build that the worker keeps, besides the icons.
KEPT = ["qelvarin.html", "qelvarin.js", "qelvarin.wasm", "qelvarin.data", "qelvarin-levels.data", MANIFEST]


def read_png_rgba(path):
    """8-bit RGBA, not interlaced: what the art generators write."""
    with open(path, "rb") as f:
        data = f.read()
    width, height, depth, kind, _, _, interlace = struct.unpack(">IIBBBBB", data[16:29])
    if (depth, kind, interlace) != (8, 6, 0):
        raise ValueError(f"{path}: only 8-bit RGBA pictures without interlacing make icons")
    at, packed = 8, b""
    while at < len(data):
        length, tag = struct.unpack(">I4s", data[at:at + 8])
        if tag == b"IDAT":
            packed += data[at + 8:at + 8 + length]
        at += 12 + length
    raw = zlib.decompress(packed)
    stride = width * 4
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            left = line[x - 4] if x >= 4 else 0
            up = previous[x]
            corner = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + left) & 0xFF
            elif kind == 2:
                line[x] = (line[x] + up) & 0xFF
            elif kind == 3:
                line[x] = (line[x] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[x] = (line[x] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 0xFF
        rows.append(bytes(line))
        previous = line
    return width, height, rows


def icon(art, size):
    """The art centred on the icon's colour, scaled to fit four fifths of the square."""
    width, height, rows = art
    scale = size * 0.8 / max(width, height)
    left, top = (size - width * scale) / 2, (size - height * scale) / 2
    back = bytes(int(ICON_BACK[i:i + 2], 16) for i in (1, 3, 5))
    out = []
    for y in range(size):
        line = bytearray()
        sy = int((y - top) / scale)
        for x in range(size):
            sx = int((x - left) / scale)
            r, g, b = back
            if 0 <= sx < width and 0 <= sy < height and y >= top and x >= left:
                pr, pg, pb, pa = rows[sy][sx * 4:sx * 4 + 4]
                r, g, b = ((p * pa + q * (255 - pa)) // 255 for p, q in ((pr, r), (pg, g), (pb, b)))
            line += bytes((r, g, b, 255))
        out.append(bytes(line))
    return png_bytes(size, size, out)


def write_icons(web_dir, data_dir):
    art = read_png_rgba(os.path.join(data_dir, ICON_ART))
    names = []
    for size in ICON_SIZES:
        name = f"qelvarin-icon-{size}.png"
        with open(os.path.join(web_dir, name), "wb") as f:
            f.write(icon(art, size))
        names.append((name, size))
    return names


def write_manifest(web_dir, icons):
    manifest = {
        "name": NAME, "short_name": NAME, "start_url": "qelvarin.html", "scope": "./",
        "display": "fullscreen", "orientation": "any", "background_color": THEME, "theme_color": THEME,
        "icons": [{"src": name, "sizes": f"{size}x{size}", "type": "image/png", "purpose": "any"}
                  for name, size in icons],
    }
    with open(os.path.join(web_dir, MANIFEST), "w", encoding="utf-8") as f:
        json.dump(manifest, f, indent=1)


def write_worker(web_dir, template, icons):
    """The worker names its cache after a digest of every file it keeps, so a
    new build is a new cache, filled whole before it replaces the old one."""
    files = KEPT + [name for name, _ in icons]
    digest = hashlib.sha256()
    for name in files:
        with open(os.path.join(web_dir, name), "rb") as f:
            digest.update(name.encode() + b"\0" + f.read())
    with open(template, encoding="utf-8") as f:
        worker = f.read()
    worker = worker.replace("'QEL_BUILD'", json.dumps(digest.hexdigest()[:16]))
    worker = worker.replace("['QEL_FILES']", json.dumps(files))
    with open(os.path.join(web_dir, WORKER), "w", encoding="utf-8") as f:
        f.write(worker)


def write_app_files(web_dir, data_dir, worker_template):
    icons = write_icons(web_dir, data_dir)
    write_manifest(web_dir, icons)
    write_worker(web_dir, worker_template, icons)
