# SPDX-License-Identifier: GPL-2.0-or-later
"""The native program in its window on a private Xvfb, typed at with xdotool and read back with
xwd: the frames the web page is compared with."""
import os
import shutil
import subprocess

from browser import scaled, start_owned, wait_until


class NativeWindow:
    def __init__(self, program):
        for tool in ("Xvfb", "xdotool", "xwd", "convert"):
            if not shutil.which(tool):
                raise AssertionError(f"{tool} is not installed (scripts/test installs it)")
        read_end, write_end = os.pipe()
        self.server = start_owned(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1920x1080x24",
                                   "-noreset", "-nolisten", "tcp"], pass_fds=(write_end,),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise AssertionError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number)
        self.env.pop("CUPS_SERVER", None)
        self.program = start_owned([program], env=self.env, stdin=subprocess.DEVNULL,
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.window = wait_until(15, lambda: self._find("Untitled"), "the program's window")
        self.run("xdotool", "windowmove", "--sync", self.window, "0", "0")
        self.run("xdotool", "mousemove", "320", "200")

    def run(self, *argv):
        return subprocess.run(argv, env=self.env, capture_output=True, timeout=scaled(20)).stdout

    def _find(self, name):
        ids = self.run("xdotool", "search", "--name", "^" + name + "$").split()
        return ids[0].decode() if ids else None

    def type(self, text):
        self.run("xdotool", "type", "--delay", "20", text)

    def keys(self, *names):
        self.run("xdotool", "key", "--delay", "30", *names)

    def pixels(self):
        """The window's 640 x 400 pixels as 0xRRGGBB integers, rows from the top; [] on failure."""
        shot = subprocess.run(["sh", "-c", f"xwd -silent -id {self.window} | convert xwd:- -depth 8 rgb:-"],
                              env=self.env, capture_output=True, timeout=scaled(20)).stdout
        if len(shot) < 640 * 400 * 3:
            return []
        width = len(shot) // 3 // 400
        return [(shot[3 * (y * width + x)] << 16) | (shot[3 * (y * width + x) + 1] << 8) | shot[3 * (y * width + x) + 2]
                for y in range(400) for x in range(640)]

    def exit_code(self, seconds):
        try:
            return self.program.wait(timeout=scaled(seconds))
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        for p in (self.program, self.server):
            if p.poll() is None:
                p.kill()
            p.wait()
