#!/usr/bin/env python3
"""How a level draws in the page while shooting: headless Chromium on a
phone-shaped screen, one finger circling in the touch zone and another
holding FIRE, at each CPU slow-down asked for. Counts the page's WebGL calls
from a wrapper installed before the page's own script: textures created
after the level's first second, framebuffer switches, readPixels and draw
calls a frame; and the frame interval's median and 95th percentile.
A measurement, not a test: it prints figures and always passes.

Usage: frame-bench.py WEB_DIR [SCENE_INDEX] [CPU_RATES, e.g. 1,4] [SECONDS]"""
import math
import os
import statistics
import sys
import time

from browser import chromium, served
from game_page import GamePage

WIDTH, HEIGHT = 390, 844

COUNTER = """
(() => {
  const counts = {createTexture: 0, bindFramebuffer: 0, readPixels: 0, draws: 0, frames: 0, intervals: []};
  window.qelGlCounts = counts;
  for (const proto of [WebGLRenderingContext.prototype, WebGL2RenderingContext.prototype]) {
    for (const name of ['createTexture', 'bindFramebuffer', 'readPixels']) {
      const original = proto[name];
      proto[name] = function (...args) { counts[name]++; return original.apply(this, args); };
    }
    for (const name of ['drawArrays', 'drawElements']) {
      const original = proto[name];
      proto[name] = function (...args) { counts.draws++; return original.apply(this, args); };
    }
  }
  let last = 0;
  const tick = (now) => {
    if (last) counts.intervals.push(now - last);
    last = now;
    counts.frames++;
    requestAnimationFrame(tick);
  };
  requestAnimationFrame(tick);
})();
"""

SNAPSHOT = ("const c = window.qelGlCounts; const s = {createTexture: c.createTexture, "
            "bindFramebuffer: c.bindFramebuffer, readPixels: c.readPixels, draws: c.draws, frames: c.frames, "
            "intervals: c.intervals.length}; return s;")


def percentile(values, p):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(math.ceil(p * len(ordered))) - 1)]


def measure(browser, address, scene, rate, seconds):
    page = GamePage(browser, address)
    browser.devtools("Emulation.setCPUThrottlingRate", {"rate": 1})
    page.open(f"?scene={scene}")
    state = page.wait(lambda s: s["frames"] > 10 and s["scene"] != "MainMenu", "the level running", seconds=90.0)
    browser.devtools("Emulation.setCPUThrottlingRate", {"rate": rate})
    fire = page.find(state, "FIRE")
    width, height = page.page_size()
    zone_x, zone_y = width * 0.15, height * 0.85
    page.fingers.down(1, zone_x, zone_y)
    if fire:
        page.fingers.down(2, *page.centre(state, fire))
    began = time.monotonic()
    first = None
    while time.monotonic() - began < seconds + 1.0:
        if first is None and time.monotonic() - began >= 1.0:
            first = browser.run(SNAPSHOT)
        turn = (time.monotonic() - began) * 2.0
        page.fingers.move(1, zone_x + 30 * math.cos(turn), zone_y + 30 * math.sin(turn))
        time.sleep(0.05)
    last = browser.run(SNAPSHOT)
    intervals = browser.run(f"return window.qelGlCounts.intervals.slice({first['intervals']});")
    end = page.state()
    if fire:
        page.fingers.up(2)
    page.fingers.up(1)
    browser.devtools("Emulation.setCPUThrottlingRate", {"rate": 1})
    frames = max(1, last["frames"] - first["frames"])
    return {"scene": state["scene"], "median": statistics.median(intervals), "p95": percentile(intervals, 0.95),
            "textures": last["createTexture"] - first["createTexture"],
            "framebuffers": (last["bindFramebuffer"] - first["bindFramebuffer"]) / frames,
            "readPixels": last["readPixels"], "draws": (last["draws"] - first["draws"]) / frames,
            "frames": frames, "bullets": end["bullets"], "step_ms": end["step_ms"], "draw_ms": end["draw_ms"]}


def main():
    web_dir = sys.argv[1]
    scene = int(sys.argv[2]) if len(sys.argv) > 2 else 10
    rates = [float(r) for r in (sys.argv[3] if len(sys.argv) > 3 else "1,4").split(",")]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 6.0
    if not os.path.exists(os.path.join(web_dir, "qelvarin.html")):
        print(f"frame-bench: no {web_dir}/qelvarin.html; run make web first")
        return 1
    with served(web_dir) as address, chromium(WIDTH, HEIGHT) as browser:
        browser.devtools("Page.enable")
        browser.devtools("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTER})
        for rate in rates:
            r = measure(browser, address, scene, rate, seconds)
            print(f"scene {scene} '{r['scene']}' CPU {rate:g}x, FIRE held {seconds:g} s after the first:"
                  f" frame interval median {r['median']:.1f} ms, p95 {r['p95']:.1f} ms ({r['frames']} frames);"
                  f" {r['textures']} textures created, {r['framebuffers']:.2f} framebuffer binds a frame,"
                  f" {r['readPixels']} readPixels in all, {r['draws']:.0f} draw calls a frame,"
                  f" {r['bullets']} shots in flight; the game's step {r['step_ms']:.2f} ms,"
                  f" its draw {r['draw_ms']:.2f} ms", flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
