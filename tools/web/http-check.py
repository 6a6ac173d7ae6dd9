#!/usr/bin/env python3
"""Runs build/web/qel_http_check.html in headless Chromium, driven through
chromedriver, against a local server on 127.0.0.1 that serves the page, a
small file, a large one and a slow answer. Prints the page's lines; exits 0
only when the page reports that every case passed and no error escaped."""
import http.server
import json
import os
import socket
import subprocess
import sys
import threading
import time
import urllib.request

BIG_BYTES = 200_000
SLOW_SECONDS = 3.0
PAGE_SECONDS = 30.0


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/small.txt":
            return self.answer(b"small body\n")
        if self.path == "/big.bin":
            return self.answer(b"\0" * BIG_BYTES)
        if self.path == "/slow":
            time.sleep(SLOW_SECONDS)
            return self.answer(b"late")
        return super().do_GET()

    def answer(self, body):
        try:
            self.send_response(200)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        except (BrokenPipeError, ConnectionResetError):
            pass  # the client gave up on it, as it should

    def log_message(self, *args):
        pass


def webdriver(port, method, path, body=None):
    data = json.dumps(body).encode() if body is not None else None
    request = urllib.request.Request(f"http://127.0.0.1:{port}{path}", data=data, method=method,
                                     headers={"Content-Type": "application/json"})
    with urllib.request.urlopen(request, timeout=60) as answer:
        return json.loads(answer.read())["value"]


def main():
    web_dir = sys.argv[1] if len(sys.argv) > 1 else "build/web"
    if not os.path.exists(os.path.join(web_dir, "qel_http_check.html")):
        print(f"http check: no {web_dir}/qel_http_check.html; run make web first")
        return 1
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", free_port()), lambda *a: Handler(*a, directory=web_dir))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    driver_port = free_port()
    driver = subprocess.Popen(["chromedriver", f"--port={driver_port}"],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        for _ in range(50):
            try:
                webdriver(driver_port, "GET", "/status")
                break
            except OSError:
                time.sleep(0.1)
        options = {"binary": "/usr/bin/chromium", "args": ["--headless=new", "--no-sandbox", "--disable-gpu"]}
        session = webdriver(driver_port, "POST", "/session",
                            {"capabilities": {"alwaysMatch": {"goog:chromeOptions": options}}})["sessionId"]
        try:
            page = f"http://127.0.0.1:{server.server_address[1]}/qel_http_check.html"
            webdriver(driver_port, "POST", f"/session/{session}/url", {"url": page})
            script = {"script": "var o = document.getElementById('output'); return o ? o.value : '';", "args": []}
            text = ""
            deadline = time.monotonic() + PAGE_SECONDS
            while "http check: " not in text and time.monotonic() < deadline:
                time.sleep(0.2)
                text = webdriver(driver_port, "POST", f"/session/{session}/execute/sync", script)
            # Requests given up on still get their answers later (the slow one
            # last): the page stays open until then, in case one breaks it.
            time.sleep(SLOW_SECONDS + 1.0)
            text = webdriver(driver_port, "POST", f"/session/{session}/execute/sync", script)
        finally:
            webdriver(driver_port, "DELETE", f"/session/{session}")
    finally:
        driver.terminate()
        driver.wait()
        server.shutdown()
    print(text.strip() or "http check: the page printed nothing")
    return 0 if "http check: passed" in text and "page error:" not in text else 1


if __name__ == "__main__":
    sys.exit(main())
