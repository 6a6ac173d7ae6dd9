#!/usr/bin/env python3
"""Every level of the build list through the page's address (?scene=N, as
--scene does natively), in headless Chromium on a phone-shaped screen: each
loads, plays a few seconds of scripted touch (a finger circling in the touch
zone while another holds FIRE), proves the touches arrived (the figure
moved, rounds were fired) and leaves no console error. Prints each level's
frame times as the page measured them, then "N passed, N failed".

Usage: levels-test.py WEB_DIR PROJECT_JSON"""
import json
import math
import os
import sys
import time

from browser import BrowserError, chromium, served
from game_page import GamePage, PageError, shared

WIDTH, HEIGHT = 390, 844
PLAY_SECONDS = 3.0


def play(page, index, name):
    page.open(f"?scene={index}")
    page.step = f"loading level {index}"
    state = page.wait(lambda s: s["scene"] == name and s["frames"] > 10, f"'{name}' running", seconds=60.0)
    first_frames = state["frames"]
    start = shared(state, "Player", "Player_Pos")
    magazine = shared(state, "PlayerShooting", "curMagazine")
    fire = page.find(state, "FIRE")
    page.step = f"playing level {index}"
    width, height = page.page_size()
    zone_x, zone_y = width * 0.15, height * 0.85
    page.fingers.down(1, zone_x, zone_y)
    if fire:
        page.fingers.down(2, *page.centre(state, fire))
    began = time.monotonic()
    bullets = 0
    while time.monotonic() - began < PLAY_SECONDS:
        turn = (time.monotonic() - began) * 2.0
        page.fingers.move(1, zone_x + 30 * math.cos(turn), zone_y + 30 * math.sin(turn))
        bullets = max(bullets, page.state()["bullets"])
        time.sleep(0.05)
    state = page.state()
    if fire:
        page.fingers.up(2)
    page.fingers.up(1)
    end = shared(state, "Player", "Player_Pos")
    played = {"frames": state["frames"] - first_frames,
              "moved": math.hypot(end[0] - start[0], end[1] - start[1]),
              "fired": magazine - shared(state, "PlayerShooting", "curMagazine"), "bullets": bullets,
              "has_fire": fire is not None}
    return state, played


def touches_arrived(played):
    """The touches reached the game: the figure moved, and shots flew where there is a FIRE button."""
    return played["moved"] > 0.5 and (not played["has_fire"] or played["fired"] > 0 or played["bullets"] > 0)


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
                state, played = play(page, index, name)
                page.collect_console()
                new_errors = page.errors[errors_before:]
                arrived = touches_arrived(played)
                ok = not new_errors and played["frames"] > 0 and arrived
                detail = (f"{played['frames']} frames in {PLAY_SECONDS:.0f} s, moved {played['moved']:.1f},"
                          f" {played['fired']} rounds fired, up to {played['bullets']} shots in flight,"
                          f" step {state['step_ms']:.2f} ms,"
                          f" draw {state['draw_ms']:.2f} ms")
                if new_errors:
                    detail = "; ".join(new_errors[:3])
                elif not arrived:
                    detail = "the touches did not reach the game: " + detail
            except (PageError, BrowserError) as e:
                page.collect_console()
                ok, detail = False, str(e)
            print(f"{'ok  ' if ok else 'FAIL'} level {index} '{name}': {detail}", flush=True)
            passed, failed = passed + ok, failed + (not ok)
    print(f"levels-test: {passed} passed, {failed} failed")
    return 0 if failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
