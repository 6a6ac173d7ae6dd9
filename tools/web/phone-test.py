#!/usr/bin/env python3
"""The game's page on a phone-shaped screen (390 x 844 points, touch) in
headless Chromium, served from 127.0.0.1:

- the main menu draws as the native build draws it (its headless screenshot
  of the same scene at the same size), up to a small tolerance;
- sound waits for the first touch, as browsers require;
- PLAY, a level and START by taps; in the level one finger steers in the
  touch zone while another holds FIRE: the figure moves and shots fly;
- the rewarded video watched by taps pays money, which the game saved and
  reads back after the page is loaded again;
- a cancelled touch logs nothing; a notch's safe-area inset moves the HUD
  below it;
- a hidden tab pauses the game and is silent, a shown one stays paused under
  "tap to continue" until a tap; a rotation is a new screen size at the
  device's pixel ratio;
- the settings' FULLSCREEN OFF takes the page to full screen by a tap, its
  label then FULLSCREEN ON; a second tap leaves;
- QUIT stops the game and its sound and shows a card whose PLAY AGAIN
  launches the game afresh, with what the quit hooks saved;
- no console error on the way.

Usage: phone-test.py WEB_DIR NATIVE_BINARY. Prints one line per check and
the page's figures (first frame, sizes, memory), then "N passed, N failed"."""
import base64
import json
import os
import subprocess
import sys
import tempfile
import time

from browser import BrowserError, chromium, served
from game_page import Checks, GamePage, PageError, pref, shared, watch_rewarded_video

WIDTH, HEIGHT = 390, 844
SETTLE_SECONDS = 4.0  # the menu's panels have slid in by then
# Screenshots match when the mean channel difference stays small and hardly a
# pixel differs clearly from every pixel around its place in the other
# picture: the browser draws through WebGL, the native screenshot in software,
# and their edges land up to a pixel apart.
MEAN_TOLERANCE = 4.0
CLEAR_DIFFERENCE = 64
SHARE_TOLERANCE = 0.005

# Decodes both pictures in the page and compares them pixel by pixel.
COMPARE = """
const load = (src) => new Promise((ok, fail) => {
  const image = new Image(); image.onload = () => ok(image); image.onerror = () => fail(src.slice(0, 40)); image.src = src;
});
const [a, b] = await Promise.all([load(arguments[0]), load(arguments[1])]);
if (a.width !== b.width || a.height !== b.height) return {size: [a.width, a.height, b.width, b.height]};
const w = a.width, h = a.height;
const pixels = (image) => {
  const c = new OffscreenCanvas(w, h); const g = c.getContext('2d');
  g.drawImage(image, 0, 0); return g.getImageData(0, 0, w, h).data;
};
const p = pixels(a), q = pixels(b);
const apart = (i, j) => Math.max(Math.abs(p[i] - q[j]), Math.abs(p[i + 1] - q[j + 1]), Math.abs(p[i + 2] - q[j + 2]));
let sum = 0, clear = 0;
for (let y = 0; y < h; ++y) {
  for (let x = 0; x < w; ++x) {
    const i = (y * w + x) * 4;
    for (let k = 0; k < 3; ++k) sum += Math.abs(p[i + k] - q[i + k]);
    let nearest = 255;
    for (let dy = -1; dy <= 1; ++dy) for (let dx = -1; dx <= 1; ++dx) {
      const yy = y + dy, xx = x + dx;
      if (yy >= 0 && yy < h && xx >= 0 && xx < w) nearest = Math.min(nearest, apart(i, (yy * w + xx) * 4));
    }
    if (nearest > arguments[2]) ++clear;
  }
}
return {mean: sum / (w * h * 3), share: clear / (w * h)};
"""


def native_menu_screenshot(binary, folder):
    frames = int(SETTLE_SECONDS * 60)
    path = os.path.join(folder, "native-menu.png")
    # The page reports 160 dots per inch at a pixel ratio of 1; the native run is told the same.
    subprocess.run([binary, "--headless", "--dpi", "160", "--scene", "0", "--window", f"{WIDTH}x{HEIGHT}",
                    "--frames", str(frames),
                    "--screenshot", path, "--data-dir", os.path.join(folder, "native-data")],
                   check=True, stdout=subprocess.DEVNULL, env={**os.environ, "SDL_AUDIODRIVER": "dummy"})
    with open(path, "rb") as f:
        return "data:image/png;base64," + base64.b64encode(f.read()).decode()


def menu_matches_native(page, checks, native_png, folder):
    page.step = "the main menu"
    state = page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 0, "the main menu's first frame")
    checks.check(state["screen"] == [WIDTH, HEIGHT], "the canvas fills the page", f"{state['screen']} pixels")
    print(f"     first menu frame {state['first_frame_ms']:.0f} ms after the page opened", flush=True)
    time.sleep(SETTLE_SECONDS)
    shot = page.browser.devtools("Page.captureScreenshot", {"format": "png"})["data"]
    with open(os.path.join(folder, "web-menu.png"), "wb") as f:
        f.write(base64.b64decode(shot))
    result = page.browser.run(COMPARE, "data:image/png;base64," + shot, native_png, CLEAR_DIFFERENCE)
    same = "mean" in result and result["mean"] < MEAN_TOLERANCE and result["share"] < SHARE_TOLERANCE
    checks.check(same, "the main menu draws as the native build's", json.dumps(result))


SOUND = "return Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'no sound';"
CONTINUE_SHOWN = "return !document.getElementById('qel-continue').hidden;"
THANKS_SHOWN = "return !document.getElementById('qel-thanks').hidden;"


def play_a_level(page, checks):
    before = page.browser.run(SOUND)
    page.tap_control("PLAY")
    # The game opens its sound in the frame after the touch.
    deadline = time.monotonic() + 3.0
    while (after := page.browser.run(SOUND)) != "running" and time.monotonic() < deadline:
        time.sleep(0.05)
    checks.check(before == "no sound" and after == "running", "sound opens after the first tap",
                 f"{before} -> {after}")
    page.tap_control("1", path="/L1/Number")
    page.tap_control("START")
    page.step = "the intro or the level"
    state = page.wait(lambda s: s["scene"] == "Level1Tutorial" or page.find(s, "SKIP"), "the intro or the level")
    if state["scene"] != "Level1Tutorial":
        page.tap_control("SKIP")
    page.step = "the first level"
    state, fire = page.control_at_rest("FIRE", seconds=40.0)
    checks.check(state["scene"] == "Level1Tutorial", "PLAY, a level and START lead to the level", state["scene"])
    start = shared(state, "Player", "Player_Pos")
    magazine = shared(state, "PlayerShooting", "curMagazine")

    page.step = "steering while firing"
    width, height = page.page_size()
    zone_x, zone_y = width * 0.15, height * 0.85
    page.fingers.down(1, zone_x, zone_y)
    page.fingers.down(2, *page.centre(state, fire))
    bullets_seen = 0
    for i in range(1, 16):
        page.fingers.move(1, zone_x + min(i, 8) * 5, zone_y - min(i, 8) * 5)
        time.sleep(0.1)
        bullets_seen = max(bullets_seen, page.state()["bullets"])
    state = page.state()
    page.fingers.up(2)
    page.fingers.up(1)
    end = shared(state, "Player", "Player_Pos")
    moved = ((end[0] - start[0]) ** 2 + (end[1] - start[1]) ** 2) ** 0.5
    fired = magazine - shared(state, "PlayerShooting", "curMagazine")
    checks.check(moved > 0.5, "a finger in the touch zone steers the figure", f"moved {moved:.2f} units")
    checks.check(fired > 0 or bullets_seen > 0, "a second finger on FIRE fires at the same time",
                 f"{fired} rounds, up to {bullets_seen} shots in flight")

    page.step = "a cancelled touch"
    page.collect_console()
    before = len(page.errors)
    page.fingers.down(3, zone_x, zone_y)
    page.fingers.cancel()
    time.sleep(0.3)
    page.collect_console()
    checks.check(len(page.errors) == before and page.state()["frames"] > state["frames"],
                 "a cancelled touch logs no error", "; ".join(page.errors[before:before + 2]))
    safe_area_moves_the_hud(page, checks)


def safe_area_moves_the_hud(page, checks):
    """A notch's inset pushes the HUD's top controls below it."""
    page.step = "a notch"
    top_inset = 47
    page.browser.run("const s = document.createElement('style'); s.id = 'notch';"
                     "s.textContent = '#qel-safe-probe { padding: 47px 0 34px 0 !important; }';"
                     "document.head.appendChild(s); window.dispatchEvent(new Event('resize'));")
    try:
        state, pause = page.control_at_rest(path="/PauseBtn")
        k = state["screen"][0] / page.page_size()[0]
        top_edge = state["screen"][1] - (pause["rect"][1] + pause["rect"][3])  # pixels from the screen's top
        checks.check(state["safe_insets"][1] == top_inset * k and top_edge >= top_inset * k,
                     "a notch's safe-area inset moves the HUD below it",
                     f"pause {top_edge / k:.0f} points from the top, inset {state['safe_insets'][1] / k:.0f}")
    finally:
        page.browser.run("document.getElementById('notch').remove(); window.dispatchEvent(new Event('resize'));")


def money_survives_a_reload(page, checks):
    page.open()
    page.step = "the menu before the video"
    before, state = watch_rewarded_video(page)
    paid = shared(state, "MainMenuController", "MONEY")
    checks.check(pref(state, "money") == paid, "the video pays money and the game saves it",
                 f"${before} -> ${paid}")
    page.open()
    page.step = "the menu after a reload"
    state = page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 2, "the main menu again")
    checks.check(shared(state, "MainMenuController", "MONEY") == paid and pref(state, "money") == paid,
                 "the money is still there after the page is loaded again",
                 f"${shared(state, 'MainMenuController', 'MONEY')}")


def hidden_tab_pauses(page, checks):
    page.step = "hiding the tab"
    hide = """
      Object.defineProperty(document, 'hidden', {value: arguments[0], configurable: true});
      Object.defineProperty(document, 'visibilityState', {value: arguments[0] ? 'hidden' : 'visible', configurable: true});
      document.dispatchEvent(new Event('visibilitychange'));"""
    # A touch where the menu has nothing lets the sound start, as the browser wants.
    page.fingers.tap(3, 3)
    sound_before = page.browser.wait_for(f"const s = (() => {{ {SOUND} }})(); return s === 'running' ? s : null;",
                                         "the sound to start", seconds=5.0)
    page.browser.run(hide, True)
    paused = page.wait(lambda s: s["paused"], "the pause of a hidden tab", seconds=5.0)["paused"]
    sound_hidden = page.browser.wait_for(f"const s = (() => {{ {SOUND} }})(); return s !== 'running' ? s : null;",
                                         "the sound of a hidden tab to stop", seconds=5.0)
    checks.check(sound_before == "running" and sound_hidden == "suspended", "a hidden tab is silent",
                 f"{sound_before} -> {sound_hidden}")
    page.browser.run(hide, False)
    page.step = "back to the tab"
    page.browser.wait_for(CONTINUE_SHOWN, "'tap to continue'", seconds=5.0)
    time.sleep(0.5)
    still = page.state()["paused"]
    checks.check(paused and still, "a shown tab stays paused under 'tap to continue'")
    x, y = page.browser.run("const r = document.getElementById('qel-continue').getBoundingClientRect();"
                            "return [r.left + r.width / 2, r.top + r.height / 2];")
    page.fingers.tap(x, y)
    resumed = not page.wait(lambda s: not s["paused"], "the resume after the tap", seconds=5.0)["paused"]
    checks.check(resumed and not page.browser.run(CONTINUE_SHOWN) and page.browser.run(SOUND) == "running",
                 "a tap on it resumes the game and its sound")


def rotation_resizes(page, checks):
    page.step = "turning the phone"
    page.browser.devtools("Emulation.setDeviceMetricsOverride",
                          {"width": HEIGHT, "height": WIDTH, "deviceScaleFactor": 2, "mobile": True})
    want = [HEIGHT * 2, WIDTH * 2]
    state = page.wait(lambda s: s["screen"] == want, f"a {want[0]} x {want[1]} canvas", seconds=10.0)
    state, play = page.control_at_rest("PLAY")
    checks.check(abs(state["pixel_density"] - 2.0) < 0.01 and page.inside(state, play["rect"]),
                 "a rotation is a new screen size at the pixel ratio", f"{state['screen']} pixels")
    page.browser.devtools("Emulation.setDeviceMetricsOverride",
                          {"width": WIDTH, "height": HEIGHT, "deviceScaleFactor": 1, "mobile": True})


FULLSCREEN = "return !!document.fullscreenElement;"


def fullscreen_by_a_tap(page, checks):
    page.step = "FULLSCREEN"
    page.open()
    page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 2, "the main menu")
    page.tap_control("SETTINGS")
    offered = page.browser.run("return !!document.fullscreenEnabled;")
    page.tap_control("FULLSCREEN OFF")
    state = page.wait(lambda s: page.find(s, "FULLSCREEN ON"), "the label FULLSCREEN ON", seconds=10.0)
    checks.check(offered and page.browser.run(FULLSCREEN) and page.find(state, "FULLSCREEN ON"),
                 "a tap on FULLSCREEN OFF takes the page to full screen and the label follows")
    page.tap_control("FULLSCREEN ON")
    state = page.wait(lambda s: page.find(s, "FULLSCREEN OFF"), "the label FULLSCREEN OFF", seconds=10.0)
    checks.check(not page.browser.run(FULLSCREEN) and page.find(state, "FULLSCREEN OFF"),
                 "a second tap leaves full screen and the label follows")


def quit_says_goodbye(page, checks):
    page.step = "QUIT"
    page.open()
    page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 2, "the main menu")
    page.tap_control("QUIT")
    page.browser.wait_for(THANKS_SHOWN, "the card after QUIT", seconds=10.0)
    state = page.state()
    time.sleep(0.5)
    stopped = page.state()["frames"] == state["frames"]
    sound = page.browser.run(SOUND)
    checks.check(stopped and sound in ("closed", "no sound"), "QUIT stops the game and its sound, and thanks the player",
                 f"sound {sound}")
    page.step = "PLAY AGAIN"
    page.browser.run("document.getElementById('qel-again').click();")
    time.sleep(1.0)
    state = page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 2, "the main menu after PLAY AGAIN")
    checks.check(not page.browser.run(THANKS_SHOWN) and pref(state, "MainMenuController") == 1,
                 "PLAY AGAIN launches afresh, with what the quit hook saved",
                 f"menu-return code {pref(state, 'MainMenuController')}")


NO_DATABASE_WARNINGS = ("saves: this browser offers no database", "the browser keeps no saves for this page")


def no_browser_database(page, checks):
    page.step = "a browser that keeps no saves"
    script = page.browser.devtools("Page.addScriptToEvaluateOnNewDocument",
                                   {"source": "Object.defineProperty(window, 'indexedDB', {value: undefined});"})
    try:
        page.open()
        state = page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 2, "the main menu without a database")
        notice = page.find(state, path="/SaveNotice")
        checks.check(notice is not None and "cannot be saved" in notice["text"],
                     "without the browser's database the game plays on and says progress is not saved",
                     repr(notice["text"]) if notice else "no notice")
        # The page's own warnings that it keeps no saves are what this browser should see; any other still counts.
        before = len(page.errors)
        page.collect_console()
        page.errors[before:] = [e for e in page.errors[before:] if not any(w in e for w in NO_DATABASE_WARNINGS)]
    finally:
        page.browser.devtools("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})


def main():
    web_dir, native = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(web_dir, "qelvarin.html")):
        print(f"phone-test: no {web_dir}/qelvarin.html; run make web first")
        return 1
    checks = Checks()
    with tempfile.TemporaryDirectory() as folder:
        native_png = native_menu_screenshot(native, folder)
        with served(web_dir) as address, chromium(WIDTH, HEIGHT) as browser:
            page = GamePage(browser, address)
            try:
                page.open()
                menu_matches_native(page, checks, native_png, folder)
                page.collect_console()
                play_a_level(page, checks)
                page.collect_console()
                money_survives_a_reload(page, checks)
                hidden_tab_pauses(page, checks)
                rotation_resizes(page, checks)
                state = page.state()
                print(f"     memory: {state['memory_bytes'] / 2**20:.0f} MiB of wasm memory", flush=True)
                no_browser_database(page, checks)
                fullscreen_by_a_tap(page, checks)
                quit_says_goodbye(page, checks)
            except (PageError, BrowserError) as e:
                checks.check(False, page.step, str(e))
            page.collect_console()
            checks.check(not page.errors, "no console error", "; ".join(page.errors[:5]))
    print(f"phone-test: {checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
