#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Takes the README's picture of the table page: the built site served on 127.0.0.1, a
synthetic EPW year dropped on the page in headless Chromium (tests/web/browser.py), and the page
captured once the table, the charts and the best plane are shown, waiting on the page's state.
usage: scripts/table_page_screenshot.py SITE MAKE_WEATHER_YEAR OUT.png   (scripts/web builds SITE;
MAKE_WEATHER_YEAR is build/tests/table/make_weather_year)"""
import base64
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "tests", "web"))
from browser import Browser, Site, wait_until  # noqa: E402


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    site_folder, make_year, out = sys.argv[1:]
    year = subprocess.run([make_year, "epw"], stdout=subprocess.PIPE, check=True).stdout
    site = Site(site_folder, isolated=False)
    browser = Browser()
    try:
        browser.call("Emulation.setDeviceMetricsOverride", width=1000, height=1400, deviceScaleFactor=1, mobile=False)
        browser.navigate(site.url + "table.html")
        wait_until(60, lambda: browser.evaluate("window.heliox4TablePage && heliox4TablePage.answers >= 1"),
                   "the page's first answer")
        data = json.dumps(base64.b64encode(year).decode())
        browser.evaluate(f"""(() => {{ const bytes = Uint8Array.from(atob({data}), (c) => c.charCodeAt(0));
            const data = new DataTransfer(); data.items.add(new File([bytes], 'madrid_synthetic.epw'));
            document.getElementById('drop').dispatchEvent(new DragEvent('drop',
              {{dataTransfer: data, bubbles: true, cancelable: true}})); }})()""")
        wait_until(60, lambda: browser.evaluate("heliox4TablePage.file === 'madrid_synthetic.epw'"
                                                " && heliox4TablePage.sweepCsv.length > 0"
                                                " && document.querySelector('#map-chart svg') !== null"),
                   "the dropped year's answer and best plane")
        # The whole page, from the form to the best plane's map, at half size.
        height = browser.evaluate("document.documentElement.scrollHeight")
        shot = browser.call("Page.captureScreenshot", format="png", captureBeyondViewport=True,
                            clip={"x": 0, "y": 0, "width": 1000, "height": height, "scale": 0.5})
        with open(out, "wb") as f:
            f.write(base64.b64decode(shot["data"]))
    finally:
        browser.close()
        site.close()


if __name__ == "__main__":
    main()
