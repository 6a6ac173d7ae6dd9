"""A small driver for the browser tests: serves a folder on 127.0.0.1, starts
Debian's chromium headless through chromedriver, and speaks to the page
through WebDriver and, for touches and screen changes, the DevTools protocol
(chromedriver passes its commands on). Standard library only."""
import contextlib
import http.server
import json
import os
import socket
import subprocess
import threading
import time
import urllib.error
import urllib.request

from page_server import QuietPageHandler

# WebGL without a graphics card: chromium's software renderer. A page kept
# in the back-forward cache stops receiving the DevTools protocol's touches
# after a navigation, so that cache is off.
CHROMIUM_ARGS = ["--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader",
                 "--ignore-gpu-blocklist", "--disable-features=BackForwardCache"]
if os.geteuid() == 0:
    CHROMIUM_ARGS.append("--no-sandbox")


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


@contextlib.contextmanager
def served(folder, handler=QuietPageHandler):
    """Yields the address of folder, served on 127.0.0.1 until the block ends."""
    server = http.server.ThreadingHTTPServer(("127.0.0.1", free_port()), lambda *a: handler(*a, directory=folder))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}"
    finally:
        server.shutdown()


class BrowserError(Exception):
    pass


class Browser:
    """One chromium session; every call waits for its answer."""

    def __init__(self, port, session):
        self.port = port
        self.session = session

    def call(self, method, path, body=None):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request(f"http://127.0.0.1:{self.port}/session/{self.session}{path}", data=data,
                                         method=method, headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as answer:
                return json.loads(answer.read())["value"]
        except urllib.error.HTTPError as e:
            raise BrowserError(f"{method} {path}: {e.read().decode(errors='replace')[:400]}") from None

    def open(self, url):
        self.call("POST", "/url", {"url": url})

    def run(self, script, *args):
        """Runs a function body in the page and returns its value."""
        return self.call("POST", "/execute/sync", {"script": script, "args": list(args)})

    def devtools(self, command, params=None):
        return self.call("POST", "/goog/cdp/execute", {"cmd": command, "params": params or {}})

    def console(self):
        """The page's console lines since the last call: (level, text)."""
        return [(e["level"], e["message"]) for e in self.call("POST", "/se/log", {"type": "browser"})]

    def wait_for(self, script, what, seconds=30.0, every=0.1):
        """Runs script until it returns a true value; returns that value."""
        deadline = time.monotonic() + seconds
        while True:
            value = self.run(script)
            if value:
                return value
            if time.monotonic() > deadline:
                raise BrowserError(f"timed out after {seconds:.0f} s waiting for {what}")
            time.sleep(every)


def driver_request(port, method, path, body=None):
    data = json.dumps(body).encode() if body is not None else None
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=120) as answer:
        return json.loads(answer.read())["value"]


@contextlib.contextmanager
def chromium(width, height, pixel_ratio=1.0, touch=True):
    """Yields a Browser whose page is a phone-shaped viewport with touch."""
    port = free_port()
    driver = subprocess.Popen(["chromedriver", f"--port={port}"], stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL)
    try:
        for _ in range(100):
            try:
                driver_request(port, "GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        options = {
            "binary": "/usr/bin/chromium",
            "args": CHROMIUM_ARGS,
            "mobileEmulation": {"deviceMetrics": {"width": width, "height": height, "pixelRatio": pixel_ratio,
                                                  "touch": touch}},
        }
        capabilities = {"goog:chromeOptions": options, "goog:loggingPrefs": {"browser": "ALL"}}
        session = driver_request(port, "POST", "/session",
                                 {"capabilities": {"alwaysMatch": capabilities}})["sessionId"]
        browser = Browser(port, session)
        try:
            yield browser
        finally:
            with contextlib.suppress(OSError, BrowserError):
                browser.call("DELETE", "")
    finally:
        driver.terminate()
        driver.wait()


class Fingers:
    """Touches on the page through the DevTools protocol: every event lists
    all the fingers down, so several can be down at once. Positions in page
    points from the top-left corner."""

    def __init__(self, browser):
        self.browser = browser
        self.down_at = {}

    def _send(self, kind):
        points = [{"x": x, "y": y, "id": finger} for finger, (x, y) in self.down_at.items()]
        self.browser.devtools("Input.dispatchTouchEvent", {"type": kind, "touchPoints": points})

    def down(self, finger, x, y):
        self.down_at[finger] = (x, y)
        self._send("touchStart")

    def move(self, finger, x, y):
        self.down_at[finger] = (x, y)
        self._send("touchMove")

    def up(self, finger):
        del self.down_at[finger]
        self._send("touchEnd")

    def cancel(self):
        """The browser takes every finger away (a system gesture, say)."""
        self.down_at.clear()
        self.browser.devtools("Input.dispatchTouchEvent", {"type": "touchCancel", "touchPoints": []})

    def tap(self, x, y, finger=0):
        self.down(finger, x, y)
        time.sleep(0.1)
        self.up(finger)
