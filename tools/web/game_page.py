"""The game's page as the browser tests see it: its state hook
(Module.qelState()), its controls and touches at them, and the console."""
import time

from browser import BrowserError, Fingers

STATE = "return (window.Module && Module.calledRun && Module.qelState) ? Module.qelState() : null;"


# The browser's own notice that is no fault of the game's: the sound library
# plays through the older audio node, which Chromium notes as deprecated.
BROWSER_NOTICES = ("The ScriptProcessorNode is deprecated",)


class PageError(Exception):
    pass


class GamePage:
    def __init__(self, browser, address):
        self.browser = browser
        self.address = address
        self.fingers = Fingers(browser)
        self.errors = []  # console errors seen so far, with the step they came in
        self.step = "start"

    def open(self, query=""):
        self.step = "opening the page" + (f" with {query}" if query else "")
        self.browser.open(self.address + "/qelvarin.html" + query)

    def state(self):
        return self.browser.run(STATE)

    def wait(self, test, what, seconds=30.0):
        """Polls the state until test(state) holds; returns that state."""
        deadline = time.monotonic() + seconds
        while True:
            state = self.state()
            if state and test(state):
                return state
            if time.monotonic() > deadline:
                scene = state["scene"] if state else "no state yet"
                raise PageError(f"timed out after {seconds:.0f} s waiting for {what} (scene: {scene})")
            time.sleep(0.1)

    def collect_console(self):
        """Console errors and warnings, game log lines of level error or warning
        and sounds the page cannot play, since the last call."""
        for level, text in self.browser.console():
            if any(notice in text for notice in BROWSER_NOTICES):
                continue
            if level in ("SEVERE", "WARNING") or "[error]" in text or "[warn]" in text or "cannot load sound" in text:
                self.errors.append(f"{self.step}: {level} {text}")

    # --- where things are -------------------------------------------------
    def page_size(self):
        return self.browser.run("return [window.innerWidth, window.innerHeight];")

    def to_page(self, state, x, y_from_bottom):
        """Game pixels (lower-left origin) to page points (top-left origin)."""
        width, height = self.page_size()
        k = state["screen"][0] / width
        return x / k, (state["screen"][1] - y_from_bottom) / k

    @staticmethod
    def inside(state, rect):
        x, y, w, h = rect
        return w > 0 and h > 0 and x >= 0 and y >= 0 and x + w <= state["screen"][0] and y + h <= state["screen"][1]

    @staticmethod
    def find(state, text=None, path=None):
        for c in state["controls"]:
            if (text is None or c["text"] == text) and (path is None or c["path"].endswith(path)):
                return c
        return None

    def control_at_rest(self, text=None, path=None, seconds=20.0):
        """A control on screen whose rectangle no longer moves (panels slide in)."""
        what = f"'{text or path}' on screen and at rest"
        last = [None]

        def settled(state):
            c = self.find(state, text, path)
            rect = c["rect"] if c and self.inside(state, c["rect"]) else None
            still = rect is not None and rect == last[0]
            last[0] = rect
            return still

        state = self.wait(settled, what, seconds)
        return state, self.find(state, text, path)

    def centre(self, state, control):
        x, y, w, h = control["rect"]
        return self.to_page(state, x + w / 2, y + h / 2)

    def tap_control(self, text=None, path=None, seconds=20.0):
        self.step = f"tapping '{text or path}'"
        state, control = self.control_at_rest(text, path, seconds)
        self.fingers.tap(*self.centre(state, control))
        return state

    def tap_line(self, text, seconds=20.0):
        """Taps a text line drawn by no control (the ad overlay's close mark)."""
        self.step = f"tapping the line '{text}'"
        state = self.wait(lambda s: any(line["text"] == text for line in s["lines"]), f"the line '{text}'", seconds)
        line = next(line for line in state["lines"] if line["text"] == text)
        width, _ = self.page_size()
        k = state["screen"][0] / width
        self.fingers.tap((line["at"][0] + line["height"] * 0.3) / k, (line["at"][1] + line["height"] / 2) / k)
        return state


class Checks:
    """The checks of one browser test run, printed as they are made."""

    def __init__(self):
        self.passed = 0
        self.failed = 0

    def check(self, ok, what, detail=""):
        print(f"{'ok  ' if ok else 'FAIL'} {what}{': ' + detail if detail else ''}", flush=True)
        if ok:
            self.passed += 1
        else:
            self.failed += 1
        return ok


def shared(state, owner, name):
    return state["dump"]["shared"][owner][name]


def pref(state, key):
    entry = state["dump"]["prefs"][key]
    return entry["value"] if entry["has_key"] else None


def watch_rewarded_video(page):
    """Watches the simulated rewarded video from the main menu; returns the
    menu's balance before it and the state once the reward is saved."""
    state = page.wait(lambda s: s["scene"] == "MainMenu" and s["frames"] > 2, "the main menu")
    before = shared(state, "MainMenuController", "MONEY")
    # The simulated network has a video only after its load delay: a tap
    # before that shows nothing, and the button is tapped again.
    for _ in range(10):
        page.tap_control(path="/WatchAdsToGetMoneyBtn/Label")
        try:
            page.wait(lambda s: any(line["text"].startswith("Rewarded video") for line in s["lines"]),
                      "the rewarded video", seconds=2.0)
            break
        except PageError:
            continue
    page.step = "the rewarded video"
    page.wait(lambda s: any(line["text"].startswith("Reward earned") for line in s["lines"]), "the end of the video",
              seconds=20.0)
    page.tap_line("X")
    page.step = "the reward"
    state = page.wait(lambda s: shared(s, "MainMenuController", "MONEY") > before and not s["saves_pending"],
                      "the reward, saved")
    return before, state


__all__ = ["Checks", "GamePage", "PageError", "BrowserError", "shared", "pref", "watch_rewarded_video"]
