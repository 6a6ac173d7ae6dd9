#!/usr/bin/env python3
"""Lays out the data the page packs, smaller than data/ itself:

- only the scenes a build-list scene reaches (through a file path or a scene
  name anywhere in its data, step by step), and those named with --keep-scene;
  the project file lists only those;
- the sounds as Ogg Vorbis (Debian's oggenc) instead of WAV: the runtime
  finds a clip by its name whatever its ending;
- the font reduced to the characters the game's texts use (printable ASCII,
  for the numbers and words the code writes, and every character of every
  text in the data), through fontTools' subsetter;
- none of the level editor's files;
- with --later PACK, only what the first scene of the build list (the menu)
  needs in OUT_DIR: the project, templates, font and pictures, its scene file
  and the sounds it names. Every other file (the levels' maps, tiles, scaffold
  and sounds) goes into PACK, fetched by the page after the menu shows: a
  little-endian 32-bit length, a JSON index of [path, size] pairs in the
  order of the bytes, then the files' bytes.

Usage: stage-data.py DATA_DIR FONT OUT_DIR [--keep-scene NAME]... [--later PACK]
       stage-data.py --check-font FONT DATA_DIR
The second form fails when a character of a text in DATA_DIR has no glyph in FONT."""
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile

EDITOR_ONLY = (".md", ".tiled-project")
EDITOR_FILES = {"objecttypes.xml"}
SCENE_DATA = (".json", ".tmj", ".tsj")
FONT_PATH = "fonts/DejaVuSans.ttf"
ASCII = set(chr(c) for c in range(0x20, 0x7F))
# fontTools lives in Debian's own Python.
DEBIAN_PYTHON = "/usr/bin/python3"
OGG_QUALITY = "3"


def strings_in(value):
    if isinstance(value, str):
        yield value
    elif isinstance(value, dict):
        for k, v in value.items():
            yield k
            yield from strings_in(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_in(v)


def load(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


def data_files(data_dir):
    for folder, _, names in os.walk(data_dir):
        for name in names:
            yield os.path.relpath(os.path.join(folder, name), data_dir).replace(os.sep, "/")


def reached_scenes(data_dir, project, keep):
    """The scene files to pack: the build list's, what they reach, and those kept by name."""
    named = {entry["name"]: entry["file"] for entry in project.get("scenes", [])}
    todo = [entry["file"] for entry in project["build"]] + [named[name] for name in keep]
    seen = set()
    while todo:
        file = todo.pop()
        if file in seen or not os.path.isfile(os.path.join(data_dir, file)):
            continue
        seen.add(file)
        if not file.endswith(SCENE_DATA):
            continue
        for text in strings_in(load(os.path.join(data_dir, file))):
            if text in named:
                todo.append(named[text])
            elif text.endswith(SCENE_DATA):
                todo.append(os.path.normpath(os.path.join(os.path.dirname(file), text)).replace(os.sep, "/"))
                todo.append(text)
    return seen


def texts_in_data(data_dir):
    """Every character of every text in the data's scene, template and project files."""
    chars = set()
    for file in data_files(data_dir):
        if file.endswith(SCENE_DATA):
            for text in strings_in(load(os.path.join(data_dir, file))):
                chars.update(text)
    return {c for c in chars if c.isprintable()}


def subset_font(font, out, chars):
    unicodes = ",".join(f"U+{ord(c):04X}" for c in sorted(chars))
    subprocess.run([DEBIAN_PYTHON, "-m", "fontTools.subset", font, f"--unicodes={unicodes}",
                    f"--output-file={out}", "--layout-features=*", "--name-IDs=*", "--notdef-outline"], check=True)


def missing_glyphs(font, chars):
    script = ("import sys; from fontTools.ttLib import TTFont; cmap = TTFont(sys.argv[1]).getBestCmap();"
              "print(''.join(c for c in sys.stdin.read() if ord(c) not in cmap))")
    answer = subprocess.run([DEBIAN_PYTHON, "-c", script, font], input="".join(sorted(chars)), text=True,
                            capture_output=True, check=True)
    return answer.stdout.strip("\n")


MENU_FOLDERS = ("templates/", "fonts/", "textures/")


def menu_needs(data_dir, project):
    """Whether a staged file is one the first scene of the build list needs to show."""
    menu_file = project["build"][0]["file"]
    named = set(strings_in(load(os.path.join(data_dir, menu_file))))

    def needed(file):
        if file == "project.json" or file == menu_file or file.startswith(MENU_FOLDERS):
            return True
        return file.startswith("sounds/") and os.path.splitext(os.path.basename(file))[0] in named
    return needed


def write_pack(staged_dir, files, pack):
    index = [[file, os.path.getsize(os.path.join(staged_dir, file))] for file in files]
    head = json.dumps(index).encode()
    with open(pack, "wb") as out:
        out.write(struct.pack("<I", len(head)))
        out.write(head)
        for file in files:
            with open(os.path.join(staged_dir, file), "rb") as f:
                out.write(f.read())


def move_later(out_dir, needed, pack):
    """Moves what the menu does not need out of OUT_DIR into the pack."""
    later = sorted(f for f in data_files(out_dir) if not needed(f))
    with tempfile.TemporaryDirectory() as held:
        for file in later:
            os.makedirs(os.path.dirname(os.path.join(held, file)), exist_ok=True)
            shutil.move(os.path.join(out_dir, file), os.path.join(held, file))
        write_pack(held, later, pack)
    for folder, _, _ in sorted(os.walk(out_dir), reverse=True):
        if folder != out_dir and not os.listdir(folder):
            os.rmdir(folder)
    return later


def stage(data_dir, font, out_dir, keep, pack):
    project = load(os.path.join(data_dir, "project.json"))
    scenes = reached_scenes(data_dir, project, keep)
    all_scenes = {entry["file"] for entry in project.get("scenes", [])}
    if os.path.isdir(out_dir):
        shutil.rmtree(out_dir)
    left_out = []
    for file in data_files(data_dir):
        name = os.path.basename(file)
        if name.endswith(EDITOR_ONLY) or name in EDITOR_FILES:
            continue
        if (file in all_scenes or file.startswith("scenes/")) and file not in scenes:
            left_out.append(file)
            continue
        source, target = os.path.join(data_dir, file), os.path.join(out_dir, file)
        os.makedirs(os.path.dirname(target), exist_ok=True)
        if file.startswith("sounds/") and name.endswith(".wav"):
            subprocess.run(["oggenc", "--quiet", "-q", OGG_QUALITY, "-o", target[:-4] + ".ogg", source], check=True)
        elif file == "project.json":
            kept = dict(project, scenes=[e for e in project.get("scenes", []) if e["file"] in scenes])
            with open(target, "w", encoding="utf-8") as f:
                json.dump(kept, f, indent=1)
        else:
            shutil.copyfile(source, target)
    os.makedirs(os.path.join(out_dir, "fonts"), exist_ok=True)
    subset_font(font, os.path.join(out_dir, FONT_PATH), ASCII | texts_in_data(data_dir))
    print(f"stage-data: {len(scenes)} scene files packed, left out: {', '.join(sorted(left_out)) or 'none'}")
    if pack:
        later = move_later(out_dir, menu_needs(data_dir, project), pack)
        print(f"stage-data: {len(later)} files fetched after the menu shows, in {pack}")


def main(args):
    if args[:1] == ["--check-font"]:
        font, data_dir = args[1], args[2]
        missing = missing_glyphs(font, texts_in_data(data_dir))
        if missing:
            print(f"font check: {font} has no glyph for {missing!r}, used by texts in {data_dir}")
            return 1
        print(f"font check: every character of the texts in {data_dir} has a glyph in {font}")
        return 0
    options = ("--keep-scene", "--later")
    keep = [args[i + 1] for i, a in enumerate(args) if a == "--keep-scene"]
    packs = [args[i + 1] for i, a in enumerate(args) if a == "--later"]
    positional = [a for i, a in enumerate(args) if a not in options and (i == 0 or args[i - 1] not in options)]
    data_dir, font, out_dir = positional
    stage(data_dir, font, out_dir, keep, packs[-1] if packs else None)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
