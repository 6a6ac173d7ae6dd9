#!/usr/bin/env python3
"""Two tabs on one browser's saves, in headless Chromium: the first tab plays
and earns money from the rewarded video; a second tab shows on its canvas
that the game is open in another tab and does not start; its "Play here"
makes the first tab stop and say the same, and the second tab starts with
the money the first one saved. No console error on the way.

Usage: tabs-test.py WEB_DIR. Prints one line per check, then
"N passed, N failed"."""
import os
import sys

from browser import BrowserError, chromium, served
from game_page import Checks, GamePage, PageError, pref, shared, watch_rewarded_video

WIDTH, HEIGHT = 390, 844
CARD = "The game is open in another tab."
OWNER = "return window.Module && Module.qelOwner ? Module.qelOwner : null;"


def owner(page):
    return page.browser.run(OWNER)


def wait_owner(page, state, what, seconds=20.0):
    return page.browser.wait_for(f"const o = Module.qelOwner; return o && o.state === '{state}' ? o : null;",
                                 what, seconds)


def earn_money(page):
    """Watches the simulated rewarded video; returns the balance it saved."""
    _, state = watch_rewarded_video(page)
    return pref(state, "money")


def two_tabs(browser, address, checks):
    first = GamePage(browser, address)
    second = GamePage(browser, address)
    first.step = "the first tab"
    first.open()
    first_tab = browser.call("GET", "/window")
    money = earn_money(first)
    checks.check(owner(first)["state"] == "playing", "the first tab owns the saves", f"${money} saved")
    first.collect_console()

    second.step = "a second tab"
    second_tab = browser.call("POST", "/window/new", {"type": "tab"})["handle"]
    browser.call("POST", "/window", {"handle": second_tab})
    second.open()
    told = wait_owner(second, "elsewhere", "the second tab's card")
    started = browser.run("return !!Module.calledRun;")
    checks.check(told["card"] == CARD and told["button"] is not None and not started,
                 "a second tab says on its canvas that the game is open in another tab",
                 f"{told['card']!r}, game started: {started}")

    second.step = "playing in the second tab"
    button = told["button"]
    second.fingers.tap(button["x"] + button["w"] / 2, button["y"] + button["h"] / 2)
    wait_owner(second, "playing", "the second tab taking the saves over", seconds=30.0)
    state = second.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 2, "the second tab's menu")
    checks.check(shared(state, "MainMenuController", "MONEY") == money,
                 "play here takes over with the money the first tab saved",
                 f"${shared(state, 'MainMenuController', 'MONEY')}")
    second.collect_console()

    first.step = "the first tab after the hand-over"
    browser.call("POST", "/window", {"handle": first_tab})
    stopped = wait_owner(first, "elsewhere", "the first tab's card")
    frames = first.state()["frames"]
    still = browser.run("return new Promise(done => setTimeout(() => done(Module.qelState().frames), 500));")
    checks.check(stopped["card"] == CARD and still == frames, "the first tab stops and says the game is open elsewhere",
                 f"{stopped['card']!r}, frames {frames} -> {still}")
    first.collect_console()
    return first.errors + second.errors


def main():
    web_dir = sys.argv[1]
    if not os.path.exists(os.path.join(web_dir, "qelvarin.html")):
        print(f"tabs-test: no {web_dir}/qelvarin.html; run make web first")
        return 1
    checks = Checks()
    errors = []
    with served(web_dir) as address, chromium(WIDTH, HEIGHT) as browser:
        try:
            errors = two_tabs(browser, address, checks)
        except (PageError, BrowserError) as e:
            checks.check(False, "two tabs", str(e))
    checks.check(not errors, "no console error", "; ".join(errors[:5]))
    print(f"tabs-test: {checks.passed} passed, {checks.failed} failed")
    return 0 if checks.failed == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
