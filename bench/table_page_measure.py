#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The table page's figures beside heliox4-table's, in one run on this machine:
  - a synthetic EPW year dropped on the page: from the drop event to the table on the page
    (the page's own clock), median of ROUNDS drops; and the command line's whole process for the
    same year and plane;
  - the best-plane sweep (slope 0..90 by 5, azimuth -90..90 by 15, on one thread) in the page,
    median of ROUNDS; and the command line's whole process for it with --threads 1;
  - the bytes a browser transfers for the table page's own files with gzip (gzip -9 each).
usage: table_page_measure.py SITE HELIOX4_TABLE MAKE_WEATHER_YEAR [ROUNDS]"""
import base64
import gzip
import json
import os
import statistics
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site, wait_until  # noqa: E402

PAGE_FILES = ["table.html", "table_page.js", "heliox4_table.js", "heliox4_table.wasm"]


def process_ms(argv, cwd):
    start = time.monotonic()
    subprocess.run(argv, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return (time.monotonic() - start) * 1000


def main():
    site_folder, table, make_year = (os.path.abspath(a) for a in sys.argv[1:4])
    rounds = int(sys.argv[4]) if len(sys.argv) > 4 else 5
    folder = tempfile.mkdtemp(prefix="heliox4-table-measure-")
    year = os.path.join(folder, "year.epw")
    with open(year, "wb") as out:
        subprocess.run([make_year, "epw"], stdout=out, check=True)
    plane = ["--slope", "30", "--azimuth", "0", "--reflectance", "0.2"]
    sweep = ["--reflectance", "0.2", "--sweep", "slope=0:90:5,azimuth=-90:90:15", "--threads", "1"]

    cli_year = statistics.median(process_ms([table, "--weather", "year.epw"] + plane, folder) for _ in range(rounds))
    cli_sweep = statistics.median(process_ms([table, "--weather", "year.epw"] + sweep, folder) for _ in range(rounds))

    site = Site(site_folder, isolated=False)
    browser = Browser()
    try:
        browser.navigate(site.url + "table.html")
        wait_until(60, lambda: browser.evaluate("window.heliox4TablePage && heliox4TablePage.answers >= 1"),
                   "the page's first answer")
        data = json.dumps(base64.b64encode(open(year, "rb").read()).decode())
        browser.evaluate(f"window.measureBytes = Uint8Array.from(atob({data}), (c) => c.charCodeAt(0))")
        drops, sweeps = [], []
        for i in range(rounds):
            answers = browser.evaluate("heliox4TablePage.answers")
            sweeps_before = browser.evaluate("heliox4TablePage.lastSweepAt")
            browser.evaluate("""(() => { const data = new DataTransfer();
                data.items.add(new File([measureBytes], 'year.epw'));
                document.getElementById('drop').dispatchEvent(new DragEvent('drop',
                  {dataTransfer: data, bubbles: true, cancelable: true})); })()""")
            wait_until(60, lambda: browser.evaluate(f"heliox4TablePage.answers > {answers}"), "the drop's answer")
            drops.append(browser.evaluate("heliox4TablePage.answerAfterDrop"))
            wait_until(60, lambda: browser.evaluate(f"heliox4TablePage.lastSweepAt > {sweeps_before}"), "the sweep")
            sweeps.append(browser.evaluate("heliox4TablePage.sweepMs"))
    finally:
        browser.close()
        site.close()

    sizes = {name: len(gzip.compress(open(os.path.join(site_folder, name), "rb").read(), 9)) for name in PAGE_FILES}
    print(f"EPW year dropped to the table on the page: median {statistics.median(drops):.0f} ms "
          f"(of {', '.join(f'{d:.0f}' for d in drops)}); heliox4-table for it: {cli_year:.0f} ms")
    print(f"best-plane sweep (19 x 13 planes) in the page: median {statistics.median(sweeps):.0f} ms "
          f"(of {', '.join(f'{s:.0f}' for s in sweeps)}); heliox4-table --threads 1: {cli_sweep:.0f} ms")
    print(f"table page's files with gzip -9: {sum(sizes.values()) / 1024:.0f} KB "
          f"({', '.join(f'{n} {s / 1024:.1f} KB' for n, s in sizes.items())})")


if __name__ == "__main__":
    main()
