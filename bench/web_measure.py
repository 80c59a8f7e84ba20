#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page's figures on this machine, in headless Chromium (tests/web/browser.py):
  - first frame after navigation (navigation start to the first frame on the canvas), median of
    ROUNDS navigations with the cache off;
  - bytes a browser transfers for the whole site with gzip (each file at gzip -9);
  - CPU the browser uses (every Chromium process, utime + stime) over SECONDS at the form, and
    over as long on a blank tab in the same run, the floor the page's own cost stands on (goal:
    the form at most 3% of a core);
  - key to canvas: from the DOM key event to the frame that shows its echo on the canvas, median
    of COUNT letters typed into the first field with Input.dispatchKeyEvent.
usage: web_measure.py SITE [ROUNDS] [SECONDS] [COUNT]"""
import gzip
import os
import statistics
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site, wait_until  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")


def tree_cpu_seconds(root_pid):
    """utime + stime of the process and every descendant alive now."""
    children = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                fields = open(f"/proc/{name}/stat").read().rsplit(")", 1)[1].split()
                children.setdefault(int(fields[1]), []).append(int(name))
            except OSError:
                pass
    total, todo = 0, [root_pid]
    while todo:
        pid = todo.pop()
        try:
            fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
        todo += children.get(pid, [])
    return total / TICKS


def main():
    site_folder = sys.argv[1]
    rounds = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    count = int(sys.argv[4]) if len(sys.argv) > 4 else 9

    size = sum(len(gzip.compress(open(os.path.join(site_folder, f), "rb").read(), 9))
               for f in os.listdir(site_folder))
    print(f"site gzip bytes={size} ({size / 1e6:.2f} MB, goal <= 1.5 MB)")

    site = Site(site_folder)
    browser = Browser()
    try:
        # The floor: the same browser on a blank tab, settled, over the same time.
        time.sleep(2)
        before = tree_cpu_seconds(browser.process.pid)
        time.sleep(seconds)
        blank = tree_cpu_seconds(browser.process.pid) - before
        print(f"blank tab cpu_seconds={blank:.3f} cpu_percent={100 * blank / seconds:.2f} over {seconds:.0f} s")

        browser.call("Network.enable")
        browser.call("Network.setCacheDisabled", cacheDisabled=True)
        firsts = []
        for _ in range(rounds):
            browser.navigate("about:blank")
            wait_until(10, lambda: browser.evaluate("location.href") == "about:blank", "a blank page")
            browser.navigate(site.url)
            firsts.append(wait_until(30, lambda: browser.evaluate("window.heliox4Page && heliox4Page.firstFrameAt"),
                                     "the first frame"))
        print(f"first_frame_ms median={statistics.median(firsts):.0f} all=" + " ".join(f"{t:.0f}" for t in firsts))

        # At the form, idle: wait for the first field's prompt, let the start settle, then measure.
        time.sleep(2)
        before = tree_cpu_seconds(browser.process.pid)
        time.sleep(seconds)
        used = tree_cpu_seconds(browser.process.pid) - before
        print(f"idle at the form cpu_seconds={used:.3f} cpu_percent={100 * used / seconds:.2f} over {seconds:.0f} s"
              f" (goal <= 3), {100 * (used - blank) / seconds:.2f} above the blank tab")

        browser.evaluate("heliox4Page.keyToFrame = []")
        for i in range(count):
            drawn = browser.evaluate("heliox4Page.framesDrawn")
            browser.type("abcdefghijklmnopqrstuvwxyz"[i % 26])
            wait_until(10, lambda: browser.evaluate("heliox4Page.framesDrawn") > drawn, "the echo")
            time.sleep(0.1)
        times = browser.evaluate("heliox4Page.keyToFrame")
        print(f"key_to_canvas_ms median={statistics.median(times):.0f} all=" + " ".join(f"{t:.0f}" for t in times))
    finally:
        browser.close()
        site.close()


if __name__ == "__main__":
    main()
