#!/usr/bin/env python3
"""The same recording gives the same game in the page as on the desktop: the
page (opened with ?replay) replays the recording and its state dump must
equal the native build's headless dump of it byte for byte. On a difference,
prints the first differing lines.

Usage: replay-test.py WEB_DIR NATIVE_BINARY RECORDING"""
import difflib
import os
import subprocess
import sys
import tempfile
import time

from browser import BrowserError, chromium, served
from game_page import GamePage, PageError

WIDTH, HEIGHT = 390, 844


def native_dump(binary, recording, folder):
    with open(recording) as f:
        header = next((line[2:].split() for line in f if line.startswith("# --scene ")), None)
    if header is None:
        raise SystemExit(f"replay-test: {recording} has no '# --scene ...' header line")
    path = os.path.join(folder, "state.json")
    subprocess.run([binary, "--headless", *header, "--input", recording, "--data-dir", os.path.join(folder, "data"),
                    "--dump-state", path], check=True, capture_output=True, env={**os.environ, "SDL_AUDIODRIVER": "dummy"})
    with open(path) as f:
        return f.read()


def page_dump(web_dir, recording):
    with open(recording) as f:
        text = f.read()
    with served(web_dir) as address, chromium(WIDTH, HEIGHT) as browser:
        page = GamePage(browser, address)
        page.open("?replay=1")
        page.step = "replaying"
        deadline = time.monotonic() + 90.0
        while not browser.run("return !!(window.Module && Module.calledRun && Module.qelReplay);"):
            if time.monotonic() > deadline:
                raise PageError("the replay page did not start in 90 s")
            time.sleep(0.1)
        dump = browser.run("return Module.qelReplay(arguments[0]);", text)
        page.collect_console()
        return dump, page.errors


def main():
    web_dir, binary, recording = sys.argv[1:4]
    with tempfile.TemporaryDirectory() as folder:
        desktop = native_dump(binary, recording, folder)
    try:
        page, errors = page_dump(web_dir, recording)
    except (PageError, BrowserError) as e:
        print(f"FAIL the page did not replay {recording}: {e}")
        return 1
    if errors:
        print("FAIL console errors while replaying: " + "; ".join(errors[:3]))
        return 1
    if page == desktop:
        print(f"ok   {recording} replays in the page to the desktop's state dump ({len(desktop)} bytes, the same)")
        return 0
    diff = list(difflib.unified_diff(desktop.splitlines(), (page or "").splitlines(), "desktop", "page", n=1, lineterm=""))
    print(f"FAIL {recording}: the page's state dump differs from the desktop's:\n" + "\n".join(diff[:40]))
    return 1


if __name__ == "__main__":
    sys.exit(main())
