#!/usr/bin/env python3
"""Finishes the linked page in WEB_DIR: writes the sizes of the game's files
into the loading card's progress bar, adds the app's manifest, icons (from
DATA_DIR's art) and offline worker (from WORKER_TEMPLATE), and lays a brotli
(.br) and a gzip (.gz) copy beside every file a browser fetches, so a
server can send the smaller one.

Usage: finish-page.py WEB_DIR DATA_DIR WORKER_TEMPLATE"""
import gzip
import json
import os
import re
import shutil
import subprocess
import sys

from page_app import write_app_files

PAGE = "qelvarin.html"
# The files whose bytes the loading bar counts: the start's, and the levels'
# pack the bar counts when a level waits for it.
COUNTED = ["qelvarin.wasm", "qelvarin.data", "qelvarin-levels.data"]
SIZES_LINE = re.compile(r"var fileBytes = \{[^}]*\};  // QEL_FILE_BYTES")
# The page's files; the test programs beside them are left as they are.
COMPRESSED_PREFIXES = ("qelvarin.", "qelvarin-")
COMPRESSED_ENDINGS = (".html", ".js", ".wasm", ".data", ".json", ".webmanifest", ".svg")


def write_sizes(web_dir):
    path = os.path.join(web_dir, PAGE)
    with open(path, encoding="utf-8") as f:
        page = f.read()
    sizes = {name: os.path.getsize(os.path.join(web_dir, name)) for name in COUNTED}
    line = f"var fileBytes = {json.dumps(sizes)};  // QEL_FILE_BYTES"
    page, found = SIZES_LINE.subn(line, page)
    if found != 1:
        sys.exit(f"finish-page: {path} has no file-size line for the loading bar")
    with open(path, "w", encoding="utf-8") as f:
        f.write(page)


def compress(path, brotli):
    with open(path, "rb") as f:
        raw = f.read()
    with open(path + ".gz", "wb") as f:
        f.write(gzip.compress(raw, compresslevel=9, mtime=0))
    if brotli:
        subprocess.run([brotli, "--best", "--force", "--output=" + path + ".br", path], check=True)


def main():
    web_dir, data_dir, worker_template = sys.argv[1:4]
    write_sizes(web_dir)
    write_app_files(web_dir, data_dir, worker_template)
    brotli = shutil.which("brotli")
    if not brotli:
        print("finish-page: no brotli program (Debian's brotli package): only .gz copies are written")
    for name in sorted(os.listdir(web_dir)):
        path = os.path.join(web_dir, name)
        if os.path.isfile(path) and name.startswith(COMPRESSED_PREFIXES) and name.endswith(COMPRESSED_ENDINGS):
            compress(path, brotli)
    return 0


if __name__ == "__main__":
    sys.exit(main())
