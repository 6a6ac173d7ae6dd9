#!/usr/bin/env python3
"""Every level of the build list through the page's address (?scene=N, as
--scene does natively), in headless Chromium on a phone-shaped screen: each
loads, plays a few seconds of scripted touch (a finger circling in the touch
zone while another holds FIRE) and leaves no console error. Prints each
level's frame times as the page measured them, then "N passed, N failed".

Usage: levels-test.py WEB_DIR PROJECT_JSON"""
import json
import math
import os
import sys
import time

from browser import BrowserError, chromium, served
from game_page import GamePage, PageError

WIDTH, HEIGHT = 390, 844
PLAY_SECONDS = 3.0


def play(page, index, name):
    page.open(f"?scene={index}")
    page.step = f"loading level {index}"
    state = page.wait(lambda s: s["scene"] == name and s["frames"] > 10, f"'{name}' running", seconds=60.0)
    first_frames = state["frames"]
    fire = page.find(state, "FIRE")
    page.step = f"playing level {index}"
    width, height = page.page_size()
    zone_x, zone_y = width * 0.15, height * 0.85
    page.fingers.down(1, zone_x, zone_y)
    if fire:
        page.fingers.down(2, *page.centre(state, fire))
    start = time.monotonic()
    while time.monotonic() - start < PLAY_SECONDS:
        turn = (time.monotonic() - start) * 2.0
        page.fingers.move(1, zone_x + 30 * math.cos(turn), zone_y + 30 * math.sin(turn))
        time.sleep(0.05)
    if fire:
        page.fingers.up(2)
    page.fingers.up(1)
    state = page.state()
    return state, state["frames"] - first_frames


def main():
    web_dir, project_file = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(web_dir, "qelvarin.html")):
        print(f"levels-test: no {web_dir}/qelvarin.html; run make web first")
        return 1
    with open(project_file) as f:
        scenes = [entry["name"] for entry in json.load(f)["build"]]
    passed = failed = 0
    with served(web_dir) as address, chromium(WIDTH, HEIGHT) as browser:
        page = GamePage(browser, address)
        for index, name in enumerate(scenes):
            if index == 0:
                continue
            errors_before = len(page.errors)
            try:
                state, frames = play(page, index, name)
                page.collect_console()
                new_errors = page.errors[errors_before:]
                ok = not new_errors and frames > 0
                detail = (f"{frames} frames in {PLAY_SECONDS:.0f} s, step {state['step_ms']:.2f} ms,"
                          f" draw {state['draw_ms']:.2f} ms") if ok else "; ".join(new_errors[:3]) or "no frames"
            except (PageError, BrowserError) as e:
                page.collect_console()
                ok, detail = False, str(e)
            print(f"{'ok  ' if ok else 'FAIL'} level {index} '{name}': {detail}", flush=True)
            passed, failed = passed + ok, failed + (not ok)
    print(f"levels-test: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
