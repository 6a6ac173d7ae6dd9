#!/usr/bin/env python3
"""The page's loading card in headless Chromium on an emulated mid phone
(1.6 Mbps down, 150 ms round trip, CPU 4x slower), served from 127.0.0.1
with the files' compressed copies:

- the card with the game's name and its bar shows before the game's first
  frame and is gone after it; the bar has moved by then;
- a download that fails turns the card into a message with RETRY, which
  loads the game once the network is back;
- a level chosen while its files cannot be fetched (they come after the
  menu's first frame) puts up the message with RETRY, which fetches them
  and starts the level;
- a browser without WebGL gets a message saying so, not a black page;
- after one visit every file of the build is kept, and with the network
  off the page loads and plays Level 1.

Prints the figures of a cold and a warm load (card on screen, first menu
frame, bytes fetched before it), then "N passed, N failed".

Usage: loading-test.py WEB_DIR"""
import os
import sys
import time

from browser import BrowserError, chromium, served
from game_page import Checks, GamePage, PageError

WIDTH, HEIGHT = 390, 844
MID_PHONE = {"offline": False, "latency": 150, "downloadThroughput": 1.6e6 / 8, "uploadThroughput": 0.75e6 / 8}
CPU_SLOWDOWN = 4

CARD = """
const card = (id) => { const e = document.getElementById(id); return e && !e.hidden ? e.innerText : null; };
return {loading: card('qel-loading'), failed: card('qel-failed'), bar: document.getElementById('qel-bar-fill').style.width};
"""
# When the loading card was first painted, when the first frame came and what had been fetched by then.
FIGURES = """
const paint = performance.getEntriesByType('paint').find((p) => p.name === 'first-contentful-paint');
const first = window.Module && Module.qelFirstFrameMs;
let bytes = 0;
for (const r of performance.getEntriesByType('resource').concat(performance.getEntriesByType('navigation')))
  if (!first || r.responseEnd <= first) bytes += r.transferSize;
return {card_ms: paint ? paint.startTime : null, first_frame_ms: first || null, bytes: bytes};
"""


def mid_phone(browser):
    browser.devtools("Network.enable")
    browser.devtools("Network.emulateNetworkConditions", MID_PHONE)
    browser.devtools("Emulation.setCPUThrottlingRate", {"rate": CPU_SLOWDOWN})


def full_speed(browser):
    browser.devtools("Network.emulateNetworkConditions",
                     {"offline": False, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    browser.devtools("Emulation.setCPUThrottlingRate", {"rate": 1})


def card_then_menu(page, checks, label):
    page.step = f"the loading card ({label})"
    page.open()
    card = page.browser.wait_for(f"const c = (() => {{ {CARD} }})(); return c.loading !== null ? c : null;",
                                 "the loading card", seconds=10.0)
    checks.check("QELVARIN" in card["loading"], f"the loading card shows the game's name ({label})",
                 repr(card["loading"]))
    page.step = f"the first menu frame ({label})"
    page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 0, "the main menu's first frame", seconds=120.0)
    after = page.browser.run(CARD)
    checks.check(after["loading"] is None and after["failed"] is None and float(after["bar"].rstrip("%") or 0) == 100.0,
                 f"the card is gone at the first frame, its bar full ({label})", f"bar {after['bar']}")
    figures = page.browser.run(FIGURES)
    print(f"     {label}: loading card painted at {figures['card_ms']:.0f} ms, first menu frame at "
          f"{figures['first_frame_ms']:.0f} ms, {figures['bytes'] / 1e6:.2f} MB fetched before it", flush=True)


KEPT_OFFLINE = """
const done = arguments[arguments.length - 1];
navigator.serviceWorker.ready.then(async () => {
  const names = await caches.keys();
  const cache = names.length ? await caches.open(names[0]) : null;
  const files = cache ? (await cache.keys()).map((r) => r.url.split('/').pop()) : [];
  done({caches: names.length, files: files, controlled: !!navigator.serviceWorker.controller});
});
"""


def plays_offline(page, checks):
    page.step = "offline play"
    kept = page.browser.call("POST", "/execute/async", {"script": KEPT_OFFLINE, "args": []})
    wanted = {"qelvarin.html", "qelvarin.js", "qelvarin.wasm", "qelvarin.data", "qelvarin-levels.data"}
    checks.check(kept["caches"] == 1 and wanted <= set(kept["files"]), "one visit keeps every file of the build",
                 f"{len(kept['files'])} files in {kept['caches']} cache(s)")
    page.browser.devtools("Network.emulateNetworkConditions",
                          {"offline": True, "latency": 0, "downloadThroughput": -1, "uploadThroughput": -1})
    try:
        page.open("?scene=1")
        state = page.wait(lambda s: s["scene"] == "Level1Tutorial" and s["frames"] > 10, "Level 1 offline",
                          seconds=60.0)
        checks.check(state["frames"] > 10, "with the network off the page loads and plays Level 1")
    finally:
        full_speed(page.browser)
    page.browser.console()  # the feed and the ads cannot reach their servers offline: expected


def failed_download_retries(page, checks):
    page.step = "a failed download"
    page.browser.devtools("Network.setBlockedURLs", {"urls": ["*qelvarin.data*"]})
    page.open()
    card = page.browser.wait_for(f"const c = (() => {{ {CARD} }})(); return c.failed !== null ? c : null;",
                                 "the failure card", seconds=30.0)
    checks.check("could not be downloaded" in card["failed"] and "RETRY" in card["failed"],
                 "a failed download says so and offers RETRY", repr(card["failed"]))
    page.browser.devtools("Network.setBlockedURLs", {"urls": []})
    page.step = "RETRY"
    page.browser.run("document.getElementById('qel-retry').click();")
    state = page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 0, "the menu after RETRY", seconds=60.0)
    checks.check(state["frames"] > 0 and page.browser.run(CARD)["failed"] is None, "RETRY loads the game")
    page.browser.console()  # the blocked download's own report is expected


def level_waits_for_its_files(page, checks):
    page.step = "a level whose files cannot be fetched"
    page.browser.devtools("Network.setBlockedURLs", {"urls": ["*qelvarin-levels.data*"]})
    counter = page.browser.devtools("Page.addScriptToEvaluateOnNewDocument", {"source": """
        window.qelPackFetches = 0;
        const plainFetch = window.fetch;
        window.fetch = function (input, ...rest) {
          if (String(input && input.url ? input.url : input).includes('qelvarin-levels.data')) ++window.qelPackFetches;
          return plainFetch.call(this, input, ...rest);
        };"""})
    try:
        page.open()
        page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 0, "the menu without the levels' files")
        page.tap_control("PLAY")
        page.tap_control("1", path="/L1/Number")
        page.tap_control("START")
        failed = f"const c = (() => {{ {CARD} }})(); return c.failed;"
        page.step = "the intro or the message"
        page.wait(lambda s: page.browser.run(failed) or page.find(s, "SKIP"), "the intro or the message")
        if not page.browser.run(failed):
            page.tap_control("SKIP")
        card = page.browser.wait_for(f"const c = (() => {{ {CARD} }})(); return c.failed !== null ? c : null;",
                                     "the failure card", seconds=30.0)
        state = page.state()
        checks.check("could not be downloaded" in card["failed"] and "RETRY" in card["failed"]
                     and state["scene"] == "MainMenu",
                     "a level whose files cannot be fetched waits on the message with RETRY",
                     f"{card['failed']!r} over {state['scene']}")
        # Once in the background, once for the level; then only RETRY asks again.
        time.sleep(1.0)
        fetches = page.browser.run("return window.qelPackFetches;")
        checks.check(fetches == 2, "the failed files are not fetched again until RETRY", f"{fetches} fetches")
    finally:
        page.browser.devtools("Network.setBlockedURLs", {"urls": []})
        page.browser.devtools("Page.removeScriptToEvaluateOnNewDocument", {"identifier": counter["identifier"]})
    page.step = "RETRY for the level's files"
    page.browser.run("document.getElementById('qel-retry').click();")
    state = page.wait(lambda s: s["scene"] == "Level1Tutorial" and s["frames"] > 0, "the level after RETRY",
                      seconds=60.0)
    cards = page.browser.run(CARD)
    checks.check(cards["loading"] is None and cards["failed"] is None,
                 "RETRY fetches the level's files and the level starts", repr(cards))
    page.browser.console()  # the blocked download's own report is expected


def no_webgl(page, checks):
    page.step = "a browser without WebGL"
    script = page.browser.devtools("Page.addScriptToEvaluateOnNewDocument", {"source": """
        const plain = HTMLCanvasElement.prototype.getContext;
        HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
          return /webgl/.test(kind) ? null : plain.call(this, kind, ...rest);
        };"""})
    try:
        page.open()
        card = page.browser.wait_for(f"const c = (() => {{ {CARD} }})(); return c.failed !== null ? c : null;",
                                     "the failure card", seconds=30.0)
        checks.check("WebGL" in card["failed"] and "RETRY" in card["failed"],
                     "without WebGL the page says why and offers RETRY", repr(card["failed"]))
    finally:
        page.browser.devtools("Page.removeScriptToEvaluateOnNewDocument", {"identifier": script["identifier"]})
    page.browser.console()  # the game's own report of the missing renderer is expected


def unregister_worker(page):
    """The failure checks need the network's answers, not the kept files."""
    page.browser.call("POST", "/execute/async", {"script": """
        const done = arguments[arguments.length - 1];
        navigator.serviceWorker.getRegistrations()
          .then((all) => Promise.all(all.map((r) => r.unregister())))
          .then(() => caches.keys()).then((names) => Promise.all(names.map((n) => caches.delete(n))))
          .then(() => done(true));""", "args": []})


def main():
    web_dir = sys.argv[1]
    if not os.path.exists(os.path.join(web_dir, "qelvarin.html")):
        print(f"loading-test: no {web_dir}/qelvarin.html; run make web first")
        return 1
    checks = Checks()
    with served(web_dir) as address, chromium(WIDTH, HEIGHT) as browser:
        page = GamePage(browser, address)
        try:
            # A fresh browser's first page of a site waits for its renderer to start:
            # that is the browser's cost, not the page's, so a page of the site comes first.
            browser.open(address + "/")
            time.sleep(1.0)
            browser.console()  # its missing favicon is not the game's
            browser.devtools("Network.enable")
            browser.devtools("Network.clearBrowserCache")
            mid_phone(browser)
            card_then_menu(page, checks, "cold, mid phone")
            page.collect_console()
            card_then_menu(page, checks, "warm, mid phone")
            page.collect_console()
            full_speed(browser)
            plays_offline(page, checks)
            unregister_worker(page)
            failed_download_retries(page, checks)
            level_waits_for_its_files(page, checks)
            no_webgl(page, checks)
        except (PageError, BrowserError) as e:
            checks.check(False, page.step, str(e))
        checks.check(not page.errors, "no console error while loading", "; ".join(page.errors[:5]))
    print(f"loading-test: {checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
