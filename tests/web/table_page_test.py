# SPDX-License-Identifier: GPL-2.0-or-later
"""The table page in headless Chromium, served without the cross-origin isolation headers, used
as a user would: a weather year of each format dropped on the page (and one chosen with the file
field), values typed into the fields, downloads clicked. What it shows and what it downloads is
compared with what this build's heliox4-table prints for the same arguments.

usage: table_page_test.py SITE_FOLDER HELIOX4_TABLE MAKE_WEATHER_YEAR FIXTURES [unittest arguments]"""
import atexit
import base64
import csv
import io
import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

from browser import Browser, Site, wait_until

SITE = TABLE = MAKE_YEAR = FIXTURES = None
FORMATS = {"epw": "year.epw", "pvgis-epw": "pvgis_year.epw", "pvgis-csv": "tmy_year.csv",
           "pvgis-json": "tmy_year.json", "tmy3": "year_tmy3.csv"}
YEARS = None  # format -> path of the synthetic year, made once
FOLDER = None
ANSWER_WAIT = 30  # seconds on an idle machine, scaled


def make_years(folder):
    years = {}
    for kind, name in FORMATS.items():
        path = os.path.join(folder, name)
        with open(path, "wb") as out:
            subprocess.run([MAKE_YEAR, kind], stdout=out, check=True)
        years[kind] = path
    return years


def cli(args, cwd):
    """heliox4-table run on args: (exit status, stdout, stderr)."""
    done = subprocess.run([TABLE] + args, cwd=cwd, capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


class TablePage(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The years are made once, in a folder of this process removed at its end.
        global YEARS, FOLDER
        if YEARS is None:
            FOLDER = tempfile.mkdtemp(prefix="heliox4-table-page-")
            atexit.register(shutil.rmtree, FOLDER, True)
            YEARS = make_years(FOLDER)
        cls.folder = FOLDER

    def setUp(self):
        self.site = Site(SITE, isolated=False)
        self.addCleanup(self.site.close)
        self.browser = Browser(downloads=tempfile.mkdtemp(prefix="downloads-", dir=self.folder))
        self.addCleanup(self.browser.close)
        self.browser.navigate(self.site.url + "table.html")
        self.wait_for("window.heliox4TablePage && heliox4TablePage.answers >= 1", "the first answer")

    def state(self, field):
        return self.browser.evaluate(f"window.heliox4TablePage && heliox4TablePage.{field}")

    def wait_for(self, expression, what, seconds=ANSWER_WAIT):
        return wait_until(seconds, lambda: self.browser.evaluate(expression), what)

    def drop(self, path, name=None):
        """Drops the file on the page as a file dragged from the desktop arrives."""
        data = base64.b64encode(open(path, "rb").read()).decode()
        self.browser.evaluate("""(() => {
            const bytes = Uint8Array.from(atob(%s), (c) => c.charCodeAt(0));
            const data = new DataTransfer();
            data.items.add(new File([bytes], %s));
            document.getElementById('drop').dispatchEvent(new DragEvent('drop',
                {dataTransfer: data, bubbles: true, cancelable: true}));
        })()""" % (json.dumps(data), json.dumps(name or os.path.basename(path))))

    def choose(self, path):
        """Picks the file with the page's file field."""
        root = self.browser.call("DOM.getDocument")["root"]["nodeId"]
        node = self.browser.call("DOM.querySelector", nodeId=root, selector="#f-weather")["nodeId"]
        self.browser.call("DOM.setFileInputFiles", files=[path], nodeId=node)

    def answers(self):
        return self.state("answers") or 0

    def sweeps(self):
        return self.browser.evaluate("heliox4TablePage.lastSweepAt") or 0

    def type_into(self, option, text):
        """Focuses the field, selects what it holds and types text over it, key by key."""
        self.browser.evaluate(f"(() => {{ const f = document.getElementById('f-{option}'); f.focus(); f.select(); }})()")
        self.browser.key("Backspace", "Backspace", key_code=8)
        self.browser.type(text)

    def type_refused(self, option, value):
        """Types value into the option's field and waits for the page to refuse it; gives the
        command line's exit status for the page's arguments and its message as the page words it
        (without the tool's name and the hint to --help)."""
        refused = self.state("refusals")
        self.type_into(option, value)
        self.wait_for(f"heliox4TablePage.refusals > {refused}", f"the refusal of {value!r}")
        status, _, err = cli(self.state("lastArgs"), self.folder)
        return status, err.strip().replace("heliox4-table: ", "", 1).replace(" (try --help)", "")

    def page_command(self, element="command"):
        """The command line the page shows, as arguments after the program's name."""
        words = shlex.split(self.browser.evaluate(f"document.getElementById('{element}').textContent"))
        self.assertEqual(words[0], "heliox4-table")
        return words[1:]

    def table_rows(self):
        return self.browser.evaluate("""[...document.querySelectorAll('#months tbody tr')].map(
            (r) => [...r.cells].map((c) => c.textContent))""")

    def assert_table_is(self, output):
        rows = [r for r in csv.reader(io.StringIO(output)) if r and r[0] in ("month", "year")]
        shown = self.table_rows()
        self.assertEqual(len(shown), 13)
        for cli_row, page_row in zip(rows, shown):
            self.assertEqual(page_row[1:], cli_row[3:], f"{page_row[0]}")

    def click_download(self, container, text):
        before = set(os.listdir(self.browser.downloads))
        self.browser.evaluate(f"""[...document.querySelectorAll('#{container} a')].find(
            (a) => a.textContent === {json.dumps(text)}).click()""")
        done = wait_until(ANSWER_WAIT, lambda: [n for n in set(os.listdir(self.browser.downloads)) - before
                                                if not n.endswith(".crdownload")], f"the download {text!r}")
        return open(os.path.join(self.browser.downloads, done[0]), encoding="utf-8").read()


class FormatsDropped(TablePage):
    """A year of each format dropped on the page: its table, its CSV and JSON downloads and its
    best plane are heliox4-table's for the command line the page shows."""

    def test_each_format_dropped_answers_as_the_command_line(self):
        for kind, path in YEARS.items():
            with self.subTest(kind):
                seen = self.answers()
                self.drop(path)
                self.wait_for(f"heliox4TablePage.answers > {seen} && heliox4TablePage.file === "
                              f"{json.dumps(os.path.basename(path))}", f"the answer to {kind}")
                args = self.page_command()
                self.assertEqual(args[:2], ["--weather", os.path.basename(path)])
                status, out, err = cli(args, self.folder)
                self.assertEqual(status, 0, err)
                self.assertEqual(self.state("csv"), out)
                self.assert_table_is(out)
                notes = self.browser.evaluate("[...document.querySelectorAll('#notes li')].map((l) => l.textContent)")
                expected = [line.replace("heliox4-table: ", "", 1) for line in err.splitlines()]
                self.assertEqual(notes, expected or ["The reader noted nothing: no hours missing."])
                self.assertIn("<svg", self.browser.evaluate("document.querySelector('#year-chart svg').outerHTML"))

    def test_a_chosen_file_and_its_downloads_and_best_plane(self):
        path = YEARS["epw"]
        self.choose(path)
        self.wait_for("heliox4TablePage.file === 'year.epw' && heliox4TablePage.json.length > 0"
                      " && heliox4TablePage.sweepCsv.length > 0 && document.getElementById('best').textContent",
                      "the chosen file's answer, JSON and sweep")
        swept = self.sweeps()
        self.type_into("slope", "35")
        self.wait_for("document.getElementById('command').textContent.includes('--slope 35')", "the new slope's answer")
        self.wait_for("heliox4TablePage.json.includes('\"slope\": 35')", "the JSON of the new slope")
        # The grid reads neither the plane's slope nor its azimuth: their edit leaves the sweep be.
        self.assertEqual(self.sweeps(), swept)
        args = self.page_command()
        status, out, _ = cli(args, self.folder)
        self.assertEqual(status, 0)
        self.assertEqual(self.click_download("downloads", "Download the CSV"), out)
        status, out_json, _ = cli(args + ["--json"], self.folder)
        self.assertEqual(self.click_download("downloads", "Download the JSON"), out_json)
        # The sweep: every plane as the command line gives it, and the best the first of the largest.
        self.wait_for("document.getElementById('sweep-command').textContent.length > 0", "the sweep")
        sweep_args = self.page_command("sweep-command")
        status, sweep_out, _ = cli(sweep_args + ["--threads", "1"], self.folder)
        self.assertEqual(status, 0)
        self.assertEqual(self.state("sweepCsv"), sweep_out)
        status, best_out, _ = cli(sweep_args + ["--best"], self.folder)
        slope, azimuth, mj, kwh = best_out.splitlines()[1].split(",")
        self.assertIn(f"slope {slope}°, azimuth {azimuth}°, with {mj} MJ/m² ({kwh} kWh/m²)",
                      self.browser.evaluate("document.getElementById('best').textContent"))
        svg = self.click_download("map-chart", "Download this chart (SVG)")
        self.assertTrue(svg.startswith("<?xml") and "best plane" in svg)
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('#map-chart svg rect[fill]').length") > 247, True)
        # Any input the grid reads runs it again.
        swept = self.sweeps()
        self.type_into("reflectance", "0.3")
        self.wait_for(f"heliox4TablePage.lastSweepAt > {swept}", "the sweep of the new reflectance")
        sweep_args = self.page_command("sweep-command")
        self.assertEqual(sweep_args[sweep_args.index("--reflectance") + 1], "0.3")


class Options(TablePage):
    """The sky, the split, a horizon (typed, then chosen as a file) and a time shift: the page's
    table, notes and best plane are the command line's for the arguments it shows."""

    def select(self, option, value):
        self.browser.evaluate(f"""(() => {{ const f = document.getElementById('f-{option}');
            f.focus(); f.value = {json.dumps(value)}; f.dispatchEvent(new Event('change')); }})()""")

    def assert_like_the_command_line(self):
        args = self.page_command()
        status, out, err = cli(args, self.folder)
        self.assertEqual(status, 0, err)
        self.assertEqual(self.state("csv"), out)
        self.assert_table_is(out)
        notes = self.browser.evaluate("[...document.querySelectorAll('#notes li')].map((l) => l.textContent)")
        self.assertEqual(notes, [line.replace("heliox4-table: ", "", 1) for line in err.splitlines()]
                         or ["The reader noted nothing: no hours missing."])
        return args

    def test_sky_split_horizon_and_time_shift(self):
        self.drop(YEARS["epw"])
        self.wait_for("heliox4TablePage.file === 'year.epw'", "the year")
        self.select("sky", "perez")
        self.select("diffuse", "erbs")
        self.type_into("horizon", "0,5,10,15,10,5,0,0")
        self.type_into("time-shift", "0.5")
        self.wait_for("document.getElementById('command').textContent.includes('--time-shift 0.5')"
                      " && heliox4TablePage.json.includes('perez')", "the answer with every option")
        args = self.assert_like_the_command_line()
        for option in ("--sky", "--diffuse", "--horizon", "--time-shift"):
            self.assertIn(option, args)
        # The horizon from a file chosen beside the field.
        horizon = os.path.join(self.folder, "horizon.csv")
        with open(horizon, "w") as f:
            f.write("horizon_azimuth,horizon_elevation\n0,10\n90,20\n180,5\n270,20\n")
        root = self.browser.call("DOM.getDocument")["root"]["nodeId"]
        node = self.browser.call("DOM.querySelector", nodeId=root, selector="#f-horizon-file")["nodeId"]
        self.browser.call("DOM.setFileInputFiles", files=[horizon], nodeId=node)
        self.wait_for("document.getElementById('command').textContent.includes('--horizon horizon.csv')",
                      "the answer with the horizon file")
        self.assert_like_the_command_line()
        # A bad shift is named next to its field in the command line's words.
        _, expected = self.type_refused("time-shift", "30")
        self.assertEqual(self.browser.evaluate("document.getElementById('m-time-shift').textContent"), expected)


    def test_a_pv_system(self):
        self.drop(YEARS["pvgis-json"])
        self.wait_for("heliox4TablePage.file === 'tmy_year.json'", "the year")
        self.assertFalse(self.browser.evaluate("document.getElementById('f-pv-mount').closest('.field').hidden"))
        self.type_into("pv", "4.5")
        self.select("pv-mount", "close-roof")
        self.type_into("pv-losses", "10")
        self.wait_for("document.getElementById('command').textContent.includes('--pv-losses 10')"
                      " && document.getElementById('sweep-command').textContent.includes('--pv 4.5')"
                      " && document.querySelector('#map-chart svg title').textContent.startsWith('AC energy')",
                      "the answer with a PV system and its best plane")
        args = self.assert_like_the_command_line()
        self.assertEqual(args[args.index("--pv-mount") + 1], "close-roof")
        self.assertIn("AC energy (kWh)", self.browser.evaluate("document.querySelector('#months thead').textContent"))
        status, best, _ = cli(self.page_command("sweep-command") + ["--best"], self.folder)
        header, row = best.splitlines()[0].split(","), best.splitlines()[1].split(",")
        self.assertEqual(header[4], "ac_kwh")
        self.assertIn(f"slope {row[0]}°, azimuth {row[1]}°", self.browser.evaluate("document.getElementById('best').textContent"))
        self.assertIn(f"ac_kwh {row[4]}", self.browser.evaluate("document.getElementById('best').textContent"))
        # A bad size is named next to its field; blank again, the PV options are not given.
        _, expected = self.type_refused("pv", "0")
        self.assertEqual(self.browser.evaluate("document.getElementById('m-pv').textContent"), expected)
        self.type_into("pv", "")
        self.wait_for("!document.getElementById('command').textContent.includes('--pv')", "the answer without PV")


class Refusals(TablePage):
    """A bad value or a bad file is named next to its field in the command line's words, and the
    last good answer stays on the page."""

    def test_a_bad_value_is_named_next_to_its_field(self):
        good = self.state("csv")
        rows = self.table_rows()
        cases = [("slope", "3O"), ("reflectance", "1.5"), ("kt", "0.5,0.5"), ("latitude", "")]
        for option, value in cases:
            with self.subTest(option=option, value=value):
                status, expected = self.type_refused(option, value)
                self.assertEqual(status, 2)
                self.assertEqual(self.browser.evaluate(f"document.getElementById('m-{option}').textContent"), expected)
                self.assertEqual(self.browser.evaluate(f"document.getElementById('f-{option}').getAttribute('aria-invalid')"), "true")
                self.assertEqual(self.state("csv"), good)
                self.assertEqual(self.table_rows(), rows)
                # Put right, the message goes and the answer comes back.
                answered = self.answers()
                self.type_into(option, {"slope": "30", "reflectance": "0.2", "latitude": "40.4",
                                        "kt": "0.45,0.5,0.52,0.55,0.58,0.62,0.68,0.66,0.6,0.52,0.47,0.44"}[option])
                self.wait_for(f"heliox4TablePage.answers > {answered}", "the answer once put right")
                self.assertEqual(self.browser.evaluate(f"document.getElementById('m-{option}').textContent"), "")

    def test_a_bad_file_is_named_next_to_the_file_field(self):
        self.drop(YEARS["tmy3"])
        self.wait_for("heliox4TablePage.file === 'year_tmy3.csv'", "the good year")
        good = self.state("csv")
        for name in sorted(os.listdir(FIXTURES)):
            with self.subTest(name):
                shutil.copy(os.path.join(FIXTURES, name), os.path.join(self.folder, name))
                refused = self.state("refusals")
                self.drop(os.path.join(self.folder, name))
                self.wait_for(f"heliox4TablePage.refusals > {refused}", f"the refusal of {name}")
                args = self.state("lastArgs")
                self.assertEqual(args[:2], ["--weather", name])
                status, _, err = cli(args, self.folder)
                self.assertNotEqual(status, 0)
                self.assertEqual(self.browser.evaluate("document.getElementById('m-weather').textContent"),
                                 " ".join(l.replace("heliox4-table: ", "", 1) for l in err.splitlines()))
                self.assertEqual(self.state("csv"), good)
                self.assertEqual(self.state("file"), "year_tmy3.csv")


class Page(TablePage):
    def test_without_isolation_the_year_of_the_day_model_is_the_command_lines(self):
        self.assertFalse(self.browser.evaluate("window.crossOriginIsolated"))
        args = self.page_command()
        self.assertEqual(args[0], "--year")
        status, out, _ = cli(args, self.folder)
        self.assertEqual(status, 0)
        self.assertEqual(self.state("csv"), out)
        self.assert_table_is(out)

    def test_labels_keyboard_and_a_narrow_screen(self):
        unlabelled = self.browser.evaluate("""[...document.querySelectorAll('input, select')]
            .filter((f) => f.labels.length === 0 || !f.labels[0].textContent.trim()).map((f) => f.id)""")
        self.assertEqual(unlabelled, [])
        self.assertTrue(self.browser.evaluate("document.querySelectorAll('#months thead th[scope=col]').length >= 8"))
        self.assertEqual(self.browser.evaluate("document.querySelectorAll('#months tbody th[scope=row]').length"), 13)
        self.assertIn("stays on this machine", self.browser.evaluate("document.getElementById('private').textContent"))
        # Tab moves through the fields in order, and a value typed there is answered.
        self.browser.evaluate("document.getElementById('f-weather').focus()")
        order = []
        for _ in range(6):
            self.browser.key("Tab", "Tab", "\t", key_code=9)
            order.append(self.browser.evaluate("document.activeElement.id"))
        self.assertEqual(order, ["f-latitude", "f-kt", "f-slope", "f-azimuth", "f-reflectance", "f-month"])
        self.browser.evaluate("document.getElementById('f-azimuth').focus()")
        self.browser.evaluate("document.getElementById('f-azimuth').select()")
        self.browser.type("-45")
        self.wait_for("document.getElementById('command').textContent.includes('--azimuth -45')", "the typed azimuth")
        # At 390 px nothing but the table's own scroller is wider than the screen.
        self.browser.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=1, mobile=True)
        wait_until(10, lambda: self.browser.evaluate("window.innerWidth") == 390, "the narrow screen")
        self.assertLessEqual(self.browser.evaluate("document.documentElement.scrollWidth"), 390)
        # And so with a weather year, its sky and PV fields, the charts and the map.
        self.drop(YEARS["epw"])
        self.wait_for("heliox4TablePage.file === 'year.epw' && heliox4TablePage.sweepCsv.length > 0", "the year")
        self.assertLessEqual(self.browser.evaluate("document.documentElement.scrollWidth"), 390)

    def test_the_two_pages_link_to_each_other(self):
        self.assertTrue(self.browser.evaluate("!!document.querySelector('a[href=\"index.html\"]')"))
        index = open(os.path.join(SITE, "index.html"), encoding="utf-8").read()
        self.assertIn('href="table.html"', index)


if __name__ == "__main__":
    SITE, TABLE, MAKE_YEAR, FIXTURES = sys.argv[1:5]
    if not os.path.exists(os.path.join(SITE, "heliox4_table.wasm")):
        sys.exit(f"{SITE} holds no built table page (scripts/web builds it)")
    unittest.main(argv=[sys.argv[0]] + sys.argv[5:], verbosity=2)
