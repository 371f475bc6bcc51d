"""A small driver of headless Chromium through the DevTools protocol, and a file server on
127.0.0.1, for the browser build's tests. Needs Debian's chromium and python3-websocket."""
import functools
import http.server
import json
import os
import pathlib
import queue
import shutil
import subprocess
import tempfile
import threading
import time
import urllib.request

import websocket


class Server:
    """Serves a folder on 127.0.0.1 at a free port, counting the bytes sent (raw) per file."""

    def __init__(self, folder):
        handler = functools.partial(_Quiet, directory=str(folder))
        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.port = self.httpd.server_address[1]
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)
        self.thread.start()

    def url(self, path=""):
        return f"http://127.0.0.1:{self.port}/{path}"

    def close(self):
        self.httpd.shutdown()
        self.httpd.server_close()


class _Quiet(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, ".wasm": "application/wasm",
                      ".webmanifest": "application/manifest+json", ".js": "text/javascript"}

    def log_message(self, *args):
        pass


class Browser:
    """One headless Chromium with one page. `lines` gets the page's console lines."""

    def __init__(self, profile=None):
        self.profile = profile or tempfile.mkdtemp(prefix="sc-chromium-")
        self.own_profile = profile is None
        exe = shutil.which("chromium") or "/usr/bin/chromium"
        self.proc = subprocess.Popen(
            [exe, "--headless=new", "--no-sandbox", f"--user-data-dir={self.profile}", "--use-angle=swiftshader",
             "--enable-unsafe-swiftshader", "--autoplay-policy=no-user-gesture-required", "--remote-debugging-port=0",
             "--no-first-run", "--disable-background-timer-throttling", "--disable-renderer-backgrounding",
             "--window-size=915,412", "about:blank"],
            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = pathlib.Path(self.profile) / "DevToolsActivePort"
        for _ in range(300):
            if port_file.exists() and len(port_file.read_text().split()) >= 2:
                break
            time.sleep(0.05)
        else:
            raise RuntimeError("chromium did not open its DevTools port")
        port = port_file.read_text().split()[0]
        pages = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list", timeout=10))
        page = next(p for p in pages if p.get("type") == "page")
        self.ws = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=60, suppress_origin=True)
        self.next_id = 0
        self.events = queue.Queue()
        self.lines = []
        self.exceptions = []
        self.call("Runtime.enable")
        self.call("Page.enable")

    def _pump(self, want_id=None, until=None):
        while True:
            if until is not None and time.time() > until:
                return None
            self.ws.settimeout(max(0.05, (until - time.time())) if until else 60)
            try:
                msg = json.loads(self.ws.recv())
            except websocket.WebSocketTimeoutException:
                return None
            if "id" in msg:
                if msg["id"] == want_id:
                    if "error" in msg:
                        raise RuntimeError(f"DevTools: {msg['error']}")
                    return msg.get("result", {})
                continue
            method = msg.get("method")
            if method == "Runtime.consoleAPICalled":
                text = " ".join(str(a.get("value", a.get("description", ""))) for a in msg["params"]["args"])
                self.lines.append(text)
            elif method == "Runtime.exceptionThrown":
                self.exceptions.append(msg["params"]["exceptionDetails"].get("exception", {}).get("description", "?"))
            self.events.put(msg)
            if want_id is None:
                return msg

    def call(self, method, **params):
        self.next_id += 1
        self.ws.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        return self._pump(want_id=self.next_id)

    def pump(self, seconds):
        """Reads what the page says for a while."""
        end = time.time() + seconds
        while self._pump(until=end) is not None:
            pass

    def evaluate(self, expression):
        r = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in r:
            raise RuntimeError(f"page: {r['exceptionDetails']}")
        return r["result"].get("value")

    def wait_for(self, expression, seconds, what):
        end = time.time() + seconds
        while time.time() < end:
            if self.evaluate(expression):
                return
            self.pump(0.2)
        raise AssertionError(f"timed out waiting for {what}")

    def screenshot(self, path):
        data = self.call("Page.captureScreenshot", format="png")["data"]
        import base64
        pathlib.Path(path).write_bytes(base64.b64decode(data))

    def touch(self, kind, points):
        """kind: touchStart, touchMove, touchEnd; points: [(id, x, y)] in CSS pixels."""
        self.call("Input.dispatchTouchEvent", type=kind,
                  touchPoints=[{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1} for i, x, y in points])

    def close(self):
        try:
            self.ws.close()
        finally:
            self.proc.terminate()
            try:
                self.proc.wait(10)
            except subprocess.TimeoutExpired:
                self.proc.kill()
            if self.own_profile:
                shutil.rmtree(self.profile, ignore_errors=True)
