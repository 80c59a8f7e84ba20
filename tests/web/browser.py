# SPDX-License-Identifier: GPL-2.0-or-later
"""Headless Chromium driven through the DevTools protocol (python3-websocket), and the site
served with cross-origin isolation: what the web tests and the web figures share.

Every process started here is this process's child and ends with it (the parent-death signal);
its files live in one temporary folder removed at the end. Deadlines are written as what an idle
machine needs with some margin, multiplied by HELIOX_TEST_TIMEOUT_SCALE (default 3)."""
import base64
import ctypes
import json
import os
import shutil
import signal
import subprocess
import tempfile
import time
import urllib.request

import websocket

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))


def timeout_scale():
    try:
        scale = float(os.environ.get("HELIOX_TEST_TIMEOUT_SCALE", "3"))
        return scale if scale > 0 else 3.0
    except ValueError:
        return 3.0


def scaled(seconds):
    return seconds * timeout_scale()


def _die_with_parent():
    ctypes.CDLL("libc.so.6", use_errno=True).prctl(1, signal.SIGKILL)  # PR_SET_PDEATHSIG


def start_owned(argv, **kwargs):
    return subprocess.Popen(argv, preexec_fn=_die_with_parent, **kwargs)


def wait_until(seconds, check, what):
    """Polls check() until it gives a true value (returned) or the scaled deadline passes."""
    deadline = time.monotonic() + scaled(seconds)
    while True:
        value = check()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"timed out waiting for {what}")
        time.sleep(0.02)


def chromium_path():
    for name in ("chromium", "chromium-browser"):
        path = shutil.which(name)
        if path:
            return path
    raise AssertionError("Debian's chromium is not installed (scripts/test installs it)")


class Site:
    """build-web/site served on a free port of 127.0.0.1, isolated or not."""

    def __init__(self, folder, isolated=True):
        script = os.path.join(ROOT, "scripts", "serve_isolated.py")
        if isolated:
            argv = ["python3", script, folder, "0"]
        else:
            argv = ["python3", "-c", "import functools,http.server,sys;"
                    "h=functools.partial(http.server.SimpleHTTPRequestHandler,directory=sys.argv[1]);"
                    "s=http.server.ThreadingHTTPServer(('127.0.0.1',0),h);"
                    "print(f'http://127.0.0.1:{s.server_address[1]}/',flush=True);s.serve_forever()", folder]
        self.process = start_owned(argv, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        self.url = self.process.stdout.readline().strip()
        if not self.url.startswith("http://"):
            raise AssertionError("the site could not be served")

    def close(self):
        self.process.kill()
        self.process.wait()


class Browser:
    """One headless Chromium with a fresh profile and one page, driven over its DevTools socket."""

    def __init__(self, downloads=None):
        self.folder = tempfile.mkdtemp(prefix="heliox4-web-")
        self.downloads = downloads or os.path.join(self.folder, "downloads")
        os.makedirs(self.downloads, exist_ok=True)
        argv = [chromium_path(), "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                "--no-first-run", "--disable-background-networking", "--disable-component-update",
                "--disable-sync", "--disable-extensions", "--mute-audio",
                "--user-data-dir=" + os.path.join(self.folder, "profile"),
                "--remote-debugging-port=0", "--window-size=1280,900", "about:blank"]
        self.process = start_owned(argv, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        port_file = os.path.join(self.folder, "profile", "DevToolsActivePort")
        wait_until(30, lambda: os.path.exists(port_file) and open(port_file).read().count("\n") >= 1,
                   "Chromium's DevTools port")
        port = open(port_file).read().split("\n")[0]
        targets = json.load(urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list"))
        page = next(t for t in targets if t["type"] == "page")
        self.socket = websocket.create_connection(page["webSocketDebuggerUrl"], timeout=scaled(20),
                                                  suppress_origin=True)
        self.next_id = 0
        self.events = []
        self.call("Page.enable")
        self.call("Runtime.enable")
        self.call("Browser.setDownloadBehavior", behavior="allow", downloadPath=self.downloads)

    def call(self, method, **params):
        self.next_id += 1
        ident = self.next_id
        self.socket.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self.socket.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise AssertionError(f"{method}: {message['error']}")
                return message.get("result", {})
            if "method" in message:
                self.events.append(message)

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise AssertionError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def navigate(self, url):
        self.call("Page.navigate", url=url)

    def key(self, key, code, text=None, modifiers=0, key_code=0):
        """A press and release as the keyboard sends them: text for a key that types."""
        down = {"type": "keyDown" if text else "rawKeyDown", "key": key, "code": code, "modifiers": modifiers,
                "windowsVirtualKeyCode": key_code}
        if text:
            down["text"] = text
            down["unmodifiedText"] = text
        self.call("Input.dispatchKeyEvent", **down)
        self.call("Input.dispatchKeyEvent", type="keyUp", key=key, code=code, modifiers=modifiers,
                  windowsVirtualKeyCode=key_code)

    def type(self, text):
        for c in text:
            if c == "\n":
                self.key("Enter", "Enter", "\r", key_code=13)
            elif c.isalpha() and c.isascii():
                self.key(c, "Key" + c.upper(), c, key_code=ord(c.upper()))
            elif c.isdigit():
                self.key(c, "Digit" + c, c, key_code=ord(c))
            elif c == ".":
                self.key(".", "Period", ".", key_code=190)
            elif c == "-":
                self.key("-", "Minus", "-", key_code=189)
            else:
                self.key(c, "", c)

    def canvas_pixels(self):
        """The canvas's 640 x 400 pixels as 0xRRGGBB integers, rows from the top; [] before the page
        has one."""
        data = self.evaluate("""(() => {
            const c = document.getElementById('screen');
            if (!c) return '';
            const d = c.getContext('2d').getImageData(0, 0, 640, 400).data;
            let s = ''; for (let i = 0; i < d.length; i += 8192)
              s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));
            return btoa(s); })()""")
        raw = base64.b64decode(data or "")
        return [(raw[i] << 16) | (raw[i + 1] << 8) | raw[i + 2] for i in range(0, len(raw), 4)]

    def close(self):
        try:
            self.socket.close()
        except Exception:
            pass
        self.process.kill()
        self.process.wait()
        shutil.rmtree(self.folder, ignore_errors=True)
