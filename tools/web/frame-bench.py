#!/usr/bin/env python3
"""How a level draws in the page while shooting (tools/web/frame_measure.py):
textures created after the level's first second, framebuffer switches,
readPixels and draw calls a frame; and the frame interval's median and 95th
percentile. A measurement, not a test: it prints figures and always passes.

Usage: frame-bench.py WEB_DIR [SCENE_INDEX] [CPU_RATES, e.g. 1,4] [SECONDS]"""
import os
import sys

from browser import chromium, served
from frame_measure import HEIGHT, WIDTH, describe, install_counter, measure


def main():
    web_dir = sys.argv[1]
    scene = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    rates = [float(r) for r in (sys.argv[3] if len(sys.argv) > 3 else "1,4").split(",")]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 6.0
    if not os.path.exists(os.path.join(web_dir, "qelvarin.html")):
        print(f"frame-bench: no {web_dir}/qelvarin.html; run make web first")
        return 1
    with served(web_dir) as address, chromium(WIDTH, HEIGHT) as browser:
        install_counter(browser)
        for rate in rates:
            print(f"scene {scene} " + describe(measure(browser, address, scene, rate, seconds), rate, seconds), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
