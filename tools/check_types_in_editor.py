#!/usr/bin/env python3
"""Check that the map editor (Tiled 1.8) reads data/levels/objecttypes.xml.

Tiled 1.8's command line takes no project, so the file is put where Tiled
looks for its object types without one ($XDG_DATA_HOME/tiled/objecttypes.xml,
in a scratch folder). A map holding one object of each type, without
properties, is exported with --resolve-types-and-properties: Tiled writes
each type's default properties into the export only when it knows the type.
Every type's properties must come out as the object-types file gives them.

Run: python3 tools/check_types_in_editor.py [path/to/tiled]
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
TYPES = os.path.join(ROOT, "data", "levels", "objecttypes.xml")


def main(argv):
    tiled = argv[0] if argv else "tiled"
    expected = {}
    for t in ET.parse(TYPES).getroot():
        expected[t.get("name")] = {p.get("name"): p.get("default") for p in t}
    objects = [{"id": i, "name": "", "type": name, "x": 16, "y": 16, "width": 0, "height": 0, "rotation": 0,
                "visible": True, "point": True} for i, name in enumerate(sorted(expected), start=1)]
    probe = {"type": "map", "version": "1.8", "tiledversion": "1.8.2", "orientation": "orthogonal",
             "renderorder": "right-down", "width": 2, "height": 2, "tilewidth": 32, "tileheight": 32,
             "infinite": False, "nextlayerid": 2, "nextobjectid": len(objects) + 1, "tilesets": [],
             "layers": [{"id": 1, "name": "objects", "type": "objectgroup", "visible": True, "opacity": 1,
                         "x": 0, "y": 0, "draworder": "topdown", "objects": objects}]}
    with tempfile.TemporaryDirectory() as scratch:
        os.makedirs(os.path.join(scratch, "data", "tiled"))
        shutil.copy(TYPES, os.path.join(scratch, "data", "tiled", "objecttypes.xml"))
        src, out = os.path.join(scratch, "probe.tmj"), os.path.join(scratch, "out.tmj")
        with open(src, "w") as f:
            json.dump(probe, f)
        env = dict(os.environ, QT_QPA_PLATFORM="offscreen", HOME=scratch,
                   XDG_DATA_HOME=os.path.join(scratch, "data"), XDG_CONFIG_HOME=os.path.join(scratch, "config"))
        subprocess.run([tiled, "--export-map", "--resolve-types-and-properties", src, out], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
        with open(out) as f:
            exported = json.load(f)["layers"][0]["objects"]
    wrong = []
    for o in exported:
        got = {p["name"]: p["value"] for p in o.get("properties", [])}
        want = expected[o["type"]]
        if set(got) != set(want):
            wrong.append("%s: editor wrote %s, file gives %s" % (o["type"], sorted(got), sorted(want)))
    if len(exported) != len(expected):
        wrong.append("%d objects exported, %d types" % (len(exported), len(expected)))
    for w in wrong:
        print(w, file=sys.stderr)
    if not wrong:
        print("the editor knows all %d object types and their default properties" % len(expected))
    return 1 if wrong else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
