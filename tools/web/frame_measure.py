"""How a level draws in the page while shooting, measured in headless
Chromium on a phone-shaped screen: one finger circling in the touch zone and
another holding FIRE, at a CPU slow-down. The page's WebGL calls are counted
by a wrapper installed before the page's own script."""
import math
import statistics
import time

from game_page import GamePage, shared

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
    magazine = shared(state, "PlayerShooting", "curMagazine")
    browser.devtools("Emulation.setCPUThrottlingRate", {"rate": rate})
    fire = page.find(state, "FIRE")
    width, height = page.page_size()
    zone_x, zone_y = width * 0.15, height * 0.85
    page.fingers.down(1, zone_x, zone_y)
    if fire:
        page.fingers.down(2, *page.centre(state, fire))
    began = time.monotonic()
    first = None
    bullets = 0
    while time.monotonic() - began < seconds + 1.0:
        if first is None and time.monotonic() - began >= 1.0:
            first = browser.run(SNAPSHOT)
        turn = (time.monotonic() - began) * 2.0
        page.fingers.move(1, zone_x + 30 * math.cos(turn), zone_y + 30 * math.sin(turn))
        # The state hook costs a slowed page a frame: read only before the measured frames.
        if first is None:
            bullets = max(bullets, page.state()["bullets"])
        time.sleep(0.05)
    last = browser.run(SNAPSHOT)
    intervals = browser.run(f"return window.qelGlCounts.intervals.slice({first['intervals']});")
    end = page.state()
    bullets = max(bullets, end["bullets"])
    if fire:
        page.fingers.up(2)
    page.fingers.up(1)
    browser.devtools("Emulation.setCPUThrottlingRate", {"rate": 1})
    frames = max(1, last["frames"] - first["frames"])
    return {"scene": state["scene"], "median": statistics.median(intervals), "p95": percentile(intervals, 0.95),
            "textures": last["createTexture"] - first["createTexture"],
            "framebuffers": (last["bindFramebuffer"] - first["bindFramebuffer"]) / frames,
            "readPixels": last["readPixels"], "draws": (last["draws"] - first["draws"]) / frames,
            "frames": frames, "bullets": bullets,
            "fired": magazine - shared(end, "PlayerShooting", "curMagazine"), "has_fire": fire is not None, "step_ms": end["step_ms"], "draw_ms": end["draw_ms"]}




def install_counter(browser):
    """Counts the WebGL calls of every page opened after this."""
    browser.devtools("Page.enable")
    browser.devtools("Page.addScriptToEvaluateOnNewDocument", {"source": COUNTER})


def describe(r, rate, seconds):
    return (f"'{r['scene']}' CPU {rate:g}x, FIRE held {seconds:g} s after the first:"
            f" frame interval median {r['median']:.1f} ms, p95 {r['p95']:.1f} ms ({r['frames']} frames);"
            f" {r['textures']} textures created, {r['framebuffers']:.2f} framebuffer binds a frame,"
            f" {r['readPixels']} readPixels in all, {r['draws']:.0f} draw calls a frame,"
            f" up to {r['bullets']} shots in flight; the game's step {r['step_ms']:.2f} ms,"
            f" its draw {r['draw_ms']:.2f} ms")
