#!/usr/bin/env python3
"""Every level in the page while shooting: one finger steering and one
holding FIRE on the emulated mid phone (CPU 4x) and unthrottled. Each level
must create no texture after its first second and never read pixels back,
and its shots must have flown, so the figures are of a level being played.
Prints every level's frame intervals and names those past the budget (median
16.8 ms, 95th percentile 20 ms); timings are reported, not asserted, since a
busy machine moves them.

Usage: frames-test.py WEB_DIR PROJECT_JSON [SECONDS]"""
import json
import os
import sys

from browser import BrowserError, chromium, served
from frame_measure import HEIGHT, WIDTH, describe, install_counter, measure
from game_page import Checks, PageError

MEDIAN_MS = 16.8
P95_MS = 20.0
RATES = (4.0, 1.0)


def over_budget(r):
    found = []
    if r["median"] > MEDIAN_MS:
        found.append(f"median {r['median']:.1f} ms over {MEDIAN_MS} ms")
    if r["p95"] > P95_MS:
        found.append(f"p95 {r['p95']:.1f} ms over {P95_MS} ms")
    return found


def problems(r):
    found = []
    if r["textures"]:
        found.append(f"{r['textures']} textures made while playing")
    if r["readPixels"]:
        found.append(f"{r['readPixels']} readPixels")
    if r["has_fire"] and r["fired"] <= 0 and r["bullets"] <= 0:
        found.append("no shot fired: the touches did not reach the game")
    return found


def main():
    web_dir, project_file = sys.argv[1], sys.argv[2]
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 5.0
    if not os.path.exists(os.path.join(web_dir, "qelvarin.html")):
        print(f"frames-test: no {web_dir}/qelvarin.html; run make web first")
        return 1
    with open(project_file) as f:
        scenes = [entry["name"] for entry in json.load(f)["build"]]
    checks = Checks()
    slow = []
    with served(web_dir) as address, chromium(WIDTH, HEIGHT) as browser:
        install_counter(browser)
        for rate in RATES:
            for index, name in enumerate(scenes):
                if index == 0:
                    continue
                try:
                    r = measure(browser, address, index, rate, seconds)
                    found = problems(r)
                    checks.check(not found and r["scene"] == name, f"level {index} " + describe(r, rate, seconds),
                                 "; ".join(found))
                    if over_budget(r):
                        slow.append(f"level {index} CPU {rate:g}x: " + "; ".join(over_budget(r)))
                except (PageError, BrowserError) as e:
                    checks.check(False, f"level {index} '{name}' CPU {rate:g}x", str(e))
    for line in slow:
        print(f"frames-test: over the frame budget: {line}")
    print(f"frames-test: {checks.passed} passed, {checks.failed} failed, {len(slow)} over the frame budget")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
