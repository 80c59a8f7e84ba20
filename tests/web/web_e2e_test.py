# SPDX-License-Identifier: GPL-2.0-or-later
"""heliox4 in headless Chromium, driven through the DevTools protocol as a user would: the
canvas read back cell by cell and pixel by pixel beside the native window, keys typed with
Input.dispatchKeyEvent, a paste, the downloaded report, the dialog and the restart.

usage: web_e2e_test.py SITE_FOLDER NATIVE_HELIOX4 [unittest arguments]"""
import glob
import json
import os
import re
import subprocess
import sys
import unittest

from browser import Browser, Site, scaled, wait_until
from native_window import NativeWindow
from screen_text import row_text, screen_rows

SITE = NATIVE = None
WORKED_EXAMPLE = ["Madrid", "40", "21", "6", "0", "30", "0.2", "0.5"]
FORM = b"Localidad y pais :  ?"
CONFIRM = b"correctos (S/N)"
PRINT_QUESTION = b"Desea imprimir"
ANOTHER = b"otros c\xa0lculos"
PRESS_ANY_KEY = b"Press any key"
SCREEN_WAIT = 10  # seconds on an idle machine, scaled


def row_of(pixels, r):
    return row_text(lambda x, y: pixels[y * 640 + x], r) if pixels else b"?" * 80


class WebPage(unittest.TestCase):
    def setUp(self):
        self.site = Site(SITE)
        self.addCleanup(self.site.close)
        self.browser = Browser()
        self.addCleanup(self.browser.close)
        self.browser.navigate(self.site.url)
        self.wait_for_canvas(11, FORM, 30)

    def page(self, field):
        return self.browser.evaluate(f"window.heliox4Page && window.heliox4Page.{field}")

    def wait_for_canvas(self, r, text, seconds=SCREEN_WAIT):
        seen = []

        def check():
            seen[:] = [row_of(self.browser.canvas_pixels(), r)]
            return text in seen[0]
        try:
            wait_until(seconds, check, f"{text!r} on row {r} of the canvas")
        except AssertionError:
            self.fail(f"row {r} of the canvas is {seen[0] if seen else b''!r}, waited for {text!r}")

    def enter_values(self, values):
        for i, value in enumerate(values):
            self.browser.type(value + "\n")
            self.wait_for_canvas(22, CONFIRM) if i == len(values) - 1 else self.wait_for_canvas(12 + i, b"? ")

    def paste(self, text):
        self.browser.evaluate("""(() => { const data = new DataTransfer(); data.setData('text/plain', %s);
            document.dispatchEvent(new ClipboardEvent('paste', {clipboardData: data, bubbles: true,
            cancelable: true})); })()""" % json.dumps(text))


class ScreensLikeTheWindow(WebPage):
    """The worked example typed in the page and in the native window, key for key: the four
    screens (the form, the typed values with the question, the hourly table, the end) are the
    same pixels. Both cursors blink, so the canvas must equal a window frame taken in the same
    turn of a wait."""

    def setUp(self):
        super().setUp()
        self.window = NativeWindow(NATIVE)
        self.addCleanup(self.window.close)

    def wait_for_window(self, r, text):
        wait_until(SCREEN_WAIT, lambda: text in row_of(self.window.pixels(), r), f"{text!r} on row {r} of the window")

    def assert_same_screen(self, name):
        last = {}

        def same():
            window, canvas = self.window.pixels(), self.browser.canvas_pixels()
            last.update(window=window, canvas=canvas)
            return window and window == canvas
        try:
            wait_until(SCREEN_WAIT, same, f"the {name} screen to be the same in both")
        except AssertionError:
            differ = [i for i, (a, b) in enumerate(zip(last["window"], last["canvas"])) if a != b]
            rows = sorted({i // 640 // 16 + 1 for i in differ})
            self.fail(f"{name}: {len(differ)} pixels differ, text rows {rows}; window rows: "
                      + repr([screen_rows(last["window"])[r - 1] for r in rows[:3]])
                      + " canvas rows: " + repr([screen_rows(last["canvas"])[r - 1] for r in rows[:3]]))

    def both(self, keys_web, keys_window, r, text):
        keys_web()
        keys_window()
        self.wait_for_canvas(r, text)
        self.wait_for_window(r, text)

    def test_the_four_screens_of_the_worked_example(self):
        self.wait_for_window(11, FORM)
        self.assert_same_screen("form")
        for i, value in enumerate(WORKED_EXAMPLE):
            last = i == len(WORKED_EXAMPLE) - 1
            r, text = (22, CONFIRM) if last else (12 + i, b"? ")
            self.both(lambda: self.browser.type(value + "\n"),
                      lambda: (self.window.type(value), self.window.keys("Return")), r, text)
        self.assert_same_screen("confirmation")
        self.both(lambda: self.browser.type("s"), lambda: self.window.keys("s"), 22, PRINT_QUESTION)
        self.assert_same_screen("hourly table")
        self.both(lambda: self.browser.type("n"), lambda: self.window.keys("n"), 22, ANOTHER)
        self.both(lambda: self.browser.type("n"), lambda: self.window.keys("n"), 25, PRESS_ANY_KEY)
        self.assert_same_screen("end")
        self.browser.type("x")
        self.window.keys("x")
        self.assertEqual(self.window.exit_code(10), 0)
        self.assertEqual(wait_until(10, lambda: self.page("exitCode") is not None and [self.page("exitCode")],
                                    "the page's program to end"), [0])


class Typing(WebPage):
    def test_a_dead_key_accent_types_the_composed_letter(self):
        b = self.browser
        b.type("M")
        # The acute dead key types nothing; the next key brings the composed letter.
        b.key("Dead", "BracketLeft", key_code=219)
        b.key("\u00e1", "KeyA", "\u00e1", key_code=65)
        b.type("laga\n")
        self.wait_for_canvas(12, b"Latitud :  ? ")
        self.assertIn(b"Localidad y pais :  ? M\xa0laga", row_of(b.canvas_pixels(), 11))

    def test_text_without_key_events_is_typed(self):
        # What an input method, an on-screen keyboard or dictation gives: text, no key.
        self.browser.call("Input.insertText", text="Málaga")
        self.browser.type("\n")
        self.wait_for_canvas(12, b"Latitud :  ? ")
        self.assertIn(b"Localidad y pais :  ? M\xa0laga ", row_of(self.browser.canvas_pixels(), 11))

    def test_a_tap_on_the_screen_reaches_an_editable_element(self):
        # A touch screen opens its keyboard for the editable element a tap lands on.
        hit = self.browser.evaluate("""(() => {
            const r = document.getElementById('screen').getBoundingClientRect();
            const e = document.elementFromPoint(r.left + r.width / 2, r.top + r.height / 2);
            return [e.tagName, e === document.activeElement, e.readOnly, e.disabled]; })()""")
        self.assertEqual(hit, ["TEXTAREA", True, False, False])

    def test_a_paste_of_the_whole_worked_example_types_every_key(self):
        self.paste("\n".join(WORKED_EXAMPLE) + "\n")
        self.wait_for_canvas(22, CONFIRM)
        pixels = self.browser.canvas_pixels()
        for r, value in enumerate(WORKED_EXAMPLE, start=11):
            self.assertIn(b"? " + value.encode() + b" ", row_of(pixels, r))


class Keys(WebPage):
    """The browser's own shortcuts stay the browser's; a key held when the page loses the focus is
    let go; keys pressed during a long paste come after it."""

    def prevented(self, key, code, ctrl=False, shift=False, alt=False):
        """Whether the page took a key press (the event's defaultPrevented), with its release."""
        return self.browser.evaluate("""(() => {
            const init = {key: %s, code: %s, ctrlKey: %s, shiftKey: %s, altKey: %s, bubbles: true, cancelable: true};
            const down = new KeyboardEvent('keydown', init);
            document.activeElement.dispatchEvent(down);
            document.activeElement.dispatchEvent(new KeyboardEvent('keyup', init));
            return down.defaultPrevented; })()""" % (json.dumps(key), json.dumps(code), json.dumps(ctrl),
                                                     json.dumps(shift), json.dumps(alt)))

    def test_the_browser_shortcuts_are_not_taken(self):
        shortcuts = [  # key, code, ctrl, shift, alt
            ("w", "KeyW", True, False, False), ("t", "KeyT", True, False, False), ("n", "KeyN", True, False, False),
            ("Tab", "Tab", True, False, False), ("PageDown", "PageDown", True, False, False),
            ("1", "Digit1", True, False, False), ("r", "KeyR", True, False, False), ("F5", "F5", False, False, False),
            ("l", "KeyL", True, False, False), ("d", "KeyD", False, False, True), ("F11", "F11", False, False, False),
            ("=", "Equal", True, False, False), ("+", "Equal", True, True, False), ("-", "Minus", True, False, False),
            ("0", "Digit0", True, False, False), ("F12", "F12", False, False, False),
            ("I", "KeyI", True, True, False), ("ArrowLeft", "ArrowLeft", False, False, True),
            ("ArrowRight", "ArrowRight", False, False, True),
        ]
        for key, code, ctrl, shift, alt in shortcuts:
            self.assertFalse(self.prevented(key, code, ctrl, shift, alt), f"{key} ctrl={ctrl} shift={shift} alt={alt}")
        # The shortcuts typed nothing; the program's own keys are still its own (Ctrl+A types its
        # symbol, which Backspace takes back).
        self.browser.type("M")
        self.wait_for_canvas(11, b"Localidad y pais :  ? M ")
        for key, code, ctrl, alt in [("a", "KeyA", True, False), ("F1", "F1", False, False), ("s", "KeyS", False, True)]:
            self.assertTrue(self.prevented(key, code, ctrl, False, alt), key)
        self.wait_for_canvas(11, b"Localidad y pais :  ? M\x01 ")

    def test_a_key_held_when_the_focus_goes_is_let_go(self):
        for name, code, modifier in [("Control", "ControlLeft", 2), ("Alt", "AltLeft", 1)]:
            with self.subTest(name):
                self.browser.call("Input.dispatchKeyEvent", type="rawKeyDown", key=name, code=code,
                                  modifiers=modifier, windowsVirtualKeyCode=17 if modifier == 2 else 18)
                # The release goes to whatever took the focus: the page sees only its blur.
                self.browser.evaluate("window.dispatchEvent(new FocusEvent('blur'))")
                self.browser.type("x")
                self.browser.key("Backspace", "Backspace", key_code=8)
        self.browser.type("ab")
        self.wait_for_canvas(11, b"Localidad y pais :  ? ab ")

    def test_enter_pressed_during_a_long_paste_comes_after_it(self):
        self.paste("\n".join(WORKED_EXAMPLE))
        self.browser.key("Enter", "Enter", "\r", key_code=13)
        self.wait_for_canvas(22, CONFIRM)
        pixels = self.browser.canvas_pixels()
        for r, value in enumerate(WORKED_EXAMPLE, start=11):
            self.assertIn(b"? " + value.encode() + b" ", row_of(pixels, r))


class Break(WebPage):
    def test_ctrl_break_ends_the_program_as_in_the_window(self):
        self.browser.type("Mad")
        self.wait_for_canvas(11, b"? Mad")
        self.browser.key("Pause", "Pause", modifiers=2, key_code=19)  # Ctrl+Pause is Break
        self.assertEqual(wait_until(10, lambda: self.page("exitCode") is not None and [self.page("exitCode")],
                                    "the program's end"), [0])
        self.assertFalse(self.browser.evaluate("document.getElementById('ended').hidden"))


class Presentation(WebPage):
    """The frame fills the page, drawn without smoothing, by a whole step of device pixels when
    one comes within 85% of the room."""

    def css_size(self):
        return self.browser.evaluate("[document.getElementById('screen').style.width,"
                                     " document.getElementById('screen').style.height]")

    def test_the_canvas_is_scaled_by_whole_steps(self):
        cases = [  # page width, height, device pixel ratio, CSS size of the canvas
            (800, 600, 1, ["800px", "500px"]),
            (1300, 820, 1, ["1280px", "800px"]),
            (1280, 800, 1, ["1280px", "800px"]),
            (1300, 799, 1, ["1278px", "799px"]),
            (1366, 768, 1, ["1228px", "768px"]),
            (2000, 1300, 1, ["1920px", "1200px"]),
            (700, 450, 2, ["640px", "400px"]),
            # The browser's zoom at 125% on a 1300 x 820 window: less room in CSS pixels at a
            # larger ratio, the same 1280 x 800 device pixels.
            (1040, 656, 1.25, ["1024px", "640px"]),
            (800, 500, 1.5, ["800px", "500px"]),
            (810, 500, 1.5, ["800px", "500px"]),
            (500, 320, 2, ["500px", "312.5px"]),
            (400, 300, 1, ["400px", "250px"]),
        ]
        for width, height, ratio, expected in cases:
            self.browser.call("Emulation.setDeviceMetricsOverride", width=width, height=height,
                              deviceScaleFactor=ratio, mobile=False)
            try:
                wait_until(5, lambda: self.css_size() == expected, f"the canvas at {width}x{height}@{ratio}")
            except AssertionError:
                self.fail(f"{width}x{height}@{ratio}: {self.css_size()}, expected {expected}")
        self.assertEqual(self.browser.evaluate("getComputedStyle(document.getElementById('screen')).imageRendering"),
                         "pixelated")


    def test_a_phone_shows_the_whole_screen(self):
        self.browser.call("Emulation.setDeviceMetricsOverride", width=390, height=844, deviceScaleFactor=3, mobile=True)
        box = "(() => { const r = document.getElementById('screen').getBoundingClientRect();" \
              " return [r.left, r.right, r.top, r.bottom, innerWidth, document.documentElement.scrollWidth]; })()"
        wait_until(5, lambda: self.browser.evaluate(box)[4] == 390, "the phone's viewport")
        left, right, top, bottom, width, scroll_width = wait_until(
            5, lambda: (lambda b: b[1] - b[0] > 380 and b)(self.browser.evaluate(box)), "the screen to fit")
        self.assertGreaterEqual(left, 0)
        self.assertLessEqual(right, 390)
        self.assertGreaterEqual(top, 0)
        self.assertLessEqual(scroll_width, 390)
        self.assertAlmostEqual((bottom - top) / (right - left), 400 / 640, places=2)

    def test_a_browser_without_atomics_wait_async_still_draws(self):
        self.browser.call("Page.addScriptToEvaluateOnNewDocument", source="delete Atomics.waitAsync")
        self.browser.call("Page.reload")
        wait_until(30, lambda: self.browser.evaluate("typeof Atomics.waitAsync") == "undefined"
                   and self.page("framesDrawn"), "the reloaded page's first frame")
        self.wait_for_canvas(11, FORM, 30)
        self.browser.type("Sevilla")
        self.wait_for_canvas(11, b"? Sevilla")

    def test_alt_enter_toggles_full_screen_and_types_nothing(self):
        full = "document.fullscreenElement ? document.fullscreenElement.id : ''"
        self.browser.key("Enter", "Enter", "\r", modifiers=1, key_code=13)  # Alt+Enter
        wait_until(5, lambda: self.browser.evaluate(full) == "screen", "the canvas in full screen")
        self.browser.key("Enter", "Enter", "\r", modifiers=1, key_code=13)
        wait_until(5, lambda: self.browser.evaluate(full) == "", "the page back from full screen")
        self.browser.type("M")
        self.wait_for_canvas(11, b"Localidad y pais :  ? M ")
        self.assertIn(b"Latitud :    ", row_of(self.browser.canvas_pixels(), 12))


class TheEnd(WebPage):
    def test_the_report_downloads_at_the_end_and_the_program_starts_again(self):
        self.paste("\n".join(WORKED_EXAMPLE) + "\n")
        self.wait_for_canvas(22, CONFIRM)
        self.browser.type("s")
        self.wait_for_canvas(22, PRINT_QUESTION)
        self.browser.type("s")
        self.wait_for_canvas(22, ANOTHER)
        self.browser.type("n")
        self.wait_for_canvas(25, PRESS_ANY_KEY)
        self.assertEqual(self.page("downloads.length"), 0, "the report went out before the page was idle")
        self.browser.type("x")
        self.assertEqual(wait_until(10, lambda: self.page("exitCode") is not None and [self.page("exitCode")],
                                    "the program's end"), [0])
        # The end: the last frame stays under the line, with the button, in the browser's
        # language; nothing was left uncaught on the way.
        self.assertFalse(self.browser.evaluate("document.getElementById('ended').hidden"))
        lang, line = self.browser.evaluate("[document.documentElement.lang, document.getElementById('ended').innerText]")
        self.assertEqual(line, {"en": "The program has ended. Start again",
                                "es": "El programa ha terminado. Empezar de nuevo"}[lang])
        self.assertEqual([e["params"]["exceptionDetails"] for e in self.browser.events
                          if e["method"] == "Runtime.exceptionThrown"], [])
        self.assertIn(PRESS_ANY_KEY, row_of(self.browser.canvas_pixels(), 25))

        folder = self.browser.downloads
        pdf = wait_until(30, lambda: [p for p in glob.glob(folder + "/heliox4-informe-*.pdf")], "the report's file")[0]
        self.assertRegex(os.path.basename(pdf), r"^heliox4-informe-\d{8}-\d{6}\.pdf$")
        wait_until(10, lambda: not glob.glob(folder + "/*.crdownload"), "the download to finish")
        self.assertEqual(report_rows(pdf)[:len(EXPECTED_REPORT_TOP)], EXPECTED_REPORT_TOP)
        rows = report_rows(pdf)
        self.assertEqual(rows[24], b":    12.00  :   238.84  :   385.39  :     8.69  :   632.92")
        self.assertEqual(rows[33:35], [b":    15.00  :  1905.87  :  3542.21  :    79.85  :  5527.93",
                                       b"    RADIACION GLOBAL DIARIA =   19.901 MJ/m2.dia"])
        self.assertEqual(report_text(pdf), unicode_rows(rows))

        self.browser.evaluate("document.getElementById('restart').click()")
        self.wait_for_canvas(11, FORM, 30)
        self.assertTrue(self.browser.evaluate("document.getElementById('ended').hidden"))
        self.assertEqual(self.page("starts"), 2)
        self.browser.type("Sevilla\n")
        self.wait_for_canvas(12, b"Latitud :  ? ")


class BackForward(WebPage):
    def test_a_page_restored_from_the_cache_starts_the_program_afresh(self):
        self.browser.type("Mad")
        self.wait_for_canvas(11, b"? Mad")
        self.browser.evaluate("window.dispatchEvent(new PageTransitionEvent('pagehide', {persisted: true}));"
                              "window.dispatchEvent(new PageTransitionEvent('pageshow', {persisted: true}))")
        wait_until(30, lambda: self.page("starts") == 2 and self.page("running"), "the program to start again")
        self.wait_for_canvas(11, FORM)
        self.browser.type("Sevilla\n")
        self.wait_for_canvas(12, b"Latitud :  ? ")
        self.assertIn(b"? Sevilla ", row_of(self.browser.canvas_pixels(), 11))


class Report(WebPage):
    """A printed page waits ten idle seconds before it goes out; meanwhile a line under the screen
    says so. Leaving or hiding the page sends it at once, and so does the line's button."""

    def print_the_worked_example(self):
        self.paste("\n".join(WORKED_EXAMPLE) + "\n")
        self.wait_for_canvas(22, CONFIRM)
        self.browser.type("s")
        self.wait_for_canvas(22, PRINT_QUESTION)
        self.browser.type("s")
        self.wait_for_canvas(22, ANOTHER)

    def pending_line(self):
        return self.browser.evaluate("!document.getElementById('report').hidden"
                                     " && document.getElementById('report-text').textContent")

    def downloaded_report(self):
        folder = self.browser.downloads
        pdf = wait_until(30, lambda: glob.glob(folder + "/heliox4-informe-*.pdf"), "the report's file")[0]
        wait_until(10, lambda: not glob.glob(folder + "/*.crdownload"), "the download to finish")
        return pdf

    def test_a_reload_right_after_printing_still_downloads_the_report(self):
        self.print_the_worked_example()
        line = wait_until(5, self.pending_line, "the line of the pending report")
        self.assertRegex(line, r"\b([1-9]|10) s\b")
        self.assertEqual(self.page("downloads.length"), 0)
        self.browser.call("Page.reload")
        pdf = self.downloaded_report()
        rows = report_rows(pdf)
        self.assertEqual(rows[:len(EXPECTED_REPORT_TOP)], EXPECTED_REPORT_TOP)
        self.assertEqual(report_text(pdf), unicode_rows(rows))
        # The new page starts the program afresh, with nothing pending.
        self.wait_for_canvas(11, FORM, 30)
        self.assertFalse(self.pending_line())

    def test_the_line_button_sends_the_page_now_and_the_program_goes_on(self):
        self.print_the_worked_example()
        wait_until(5, self.pending_line, "the line of the pending report")
        self.browser.evaluate("document.getElementById('send-report').click()")
        pdf = self.downloaded_report()
        self.assertIn("Versión 04/06/95", report_text(pdf)[0])
        wait_until(5, lambda: not self.pending_line(), "the line to go")
        self.assertEqual(self.page("downloads.length"), 1)
        self.browser.type("s")
        self.wait_for_canvas(11, FORM)


class Dialog(WebPage):
    """A negative clearness index far out of range makes hours that are not a number: the
    program's error box opens as the page's dialog, with the window's title, text and buttons,
    and is answered with the window's keys: Y goes on, Tab then Enter answers No and ends."""

    def box(self):
        return self.browser.evaluate("""document.getElementById('box').open && [
            document.getElementById('box-title').textContent, document.getElementById('box-text').textContent,
            [...document.querySelectorAll('#box-buttons button')].map(b => b.textContent),
            document.activeElement.textContent]""")

    def boxes_shown(self):
        return sum(1 for line in self.page("log") if line.startswith("Unhandled Error #5"))

    def test_an_error_box_is_answered_with_the_keys(self):
        self.paste("\n".join(WORKED_EXAMPLE[:-1] + ["-1e38"]) + "\n")
        self.wait_for_canvas(22, CONFIRM)
        self.browser.type("s")
        box = wait_until(SCREEN_WAIT, self.box, "the error box")
        self.assertEqual(box, ["Unhandled Error #5", "Line: 101 (in main module)\nIllegal function call\nContinue?",
                               ["Yes", "No"], "Yes"])
        self.browser.key("y", "KeyY", "y", key_code=89)
        # Yes goes on: the next hour that is not a number asks again.
        wait_until(SCREEN_WAIT, lambda: self.boxes_shown() >= 2 and self.box(), "the next error box")
        self.assertIsNone(self.page("exitCode"))
        self.browser.key("Tab", "Tab", key_code=9)
        self.assertEqual(self.box()[3], "No")
        self.browser.key("Enter", "Enter", "\r", key_code=13)
        self.assertEqual(wait_until(10, lambda: self.page("exitCode") is not None and [self.page("exitCode")],
                                    "the program's end"), [0])
        self.assertFalse(self.box())


RULE = b"=" * 60
EXPECTED_REPORT_TOP = [
    b"", b"", b"----- Programa HELIOX4 --------------- Versi\xa2n 04/06/95 -----", b"",
    b"                 LOCALIDAD Y PAIS : Madrid",
    b"                          LATITUD :  40.00",
    b"           DIA DEL MES A CALCULAR :  21",
    b"                   MES A CALCULAR :   6",
    b"                           ACIMUT :   0.00",
    b"                        PENDIENTE :  30.00",
    b"           REFLECTANCIA DEL SUELO :   0.20",
    b"                        COEF. KT  :   0.50",
    b"", RULE, b"                  IRRADIACION  EN  W / M\xfd",
    b"     HORA   :  DIRECTA  :   DIFUSA  : REFLEJADA :   TOTAL", RULE,
]


def report_rows(pdf):
    """The report's 60 rows, trailing blanks cut, read from the page raster the PDF holds (taken
    out with pdfimages as a PBM, 1 for black), once pdfinfo has found one A4 page at 100 dpi."""
    info = subprocess.run(["pdfinfo", pdf], capture_output=True, text=True, timeout=scaled(20)).stdout
    assert "595.44 x 841.68 pts (A4)" in info and re.search(r"Pages: +1\n", info), info
    images = subprocess.run(["pdfimages", "-list", pdf], capture_output=True, text=True, timeout=scaled(20)).stdout
    assert "640   960  gray    1   1" in images and " 100   100 " in images, images
    prefix = pdf[:-4]
    subprocess.run(["pdfimages", pdf, prefix], check=True, timeout=scaled(20))
    with open(prefix + "-000.pbm", "rb") as f:
        data = f.read()
    bits = data[-80 * 960:]
    dark = lambda x, y: bits[y * 80 + x // 8] & (0x80 >> (x % 8)) != 0
    return [row_text(dark, r).rstrip() for r in range(1, 61)]


def unicode_rows(rows):
    """Report rows (code page 437 bytes) as text, blank rows at the top and bottom left out."""
    text = [r.decode("cp437") for r in rows]
    while text and not text[0]:
        text.pop(0)
    while text and not text[-1]:
        text.pop()
    return text


def report_text(pdf):
    """The PDF's text as pdftotext lays it out in fixed pitch (one character a cell, 8 pixels at
    100 dpi), the sheet's left margin taken off, blank lines at the top and bottom left out."""
    out = subprocess.run(["pdftotext", "-fixed", "5.76", pdf, "-"], capture_output=True, timeout=scaled(20),
                         check=True).stdout.decode("utf-8")
    lines = [line.rstrip() for line in out.replace("\f", "").split("\n")]
    margin = min((len(line) - len(line.lstrip(" ")) for line in lines if line), default=0)
    return unicode_rows([line[margin:].encode("cp437") for line in lines])


class Isolation(unittest.TestCase):
    """Without cross-origin isolation the page says what is missing, in the browser's language,
    alone on the page; opened as a file it says that."""

    def message(self, url, language):
        browser = Browser()
        self.addCleanup(browser.close)
        agent = browser.call("Browser.getVersion")["userAgent"]
        browser.call("Emulation.setUserAgentOverride", userAgent=agent, acceptLanguage=language)
        browser.navigate(url)
        text = wait_until(20, lambda: browser.evaluate(
            "document.readyState === 'complete' && !document.getElementById('isolation').hidden"
            " && document.getElementById('isolation').innerText"), "the page's message")
        self.assertIn("Cross-Origin-Opener-Policy: same-origin", text)
        self.assertIn("Cross-Origin-Embedder-Policy: require-corp", text)
        # Nothing else takes room on the page: the screen is gone, not merely invisible.
        self.assertEqual(browser.evaluate("document.getElementById('screen').getBoundingClientRect().height"), 0)
        return text, browser.evaluate("document.documentElement.lang")

    def test_without_the_headers_the_page_names_them(self):
        site = Site(SITE, isolated=False)
        self.addCleanup(site.close)
        cases = [  # the browser's languages, the page's language, words of its message
            ("es-ES,es", "es", ["aislada", "cabeceras", "scripts/web --serve"]),
            ("en-GB,en", "en", ["cross-origin isolated", "headers", "scripts/web --serve"]),
            ("fr-FR,es", "es", ["aislada"]),
        ]
        for languages, expected, words in cases:
            with self.subTest(languages):
                text, lang = self.message(site.url, languages)
                self.assertEqual(lang, expected)
                for word in words:
                    self.assertIn(word, text)

    def test_opened_as_a_file_the_page_says_so(self):
        text, lang = self.message("file://" + os.path.abspath(SITE) + "/index.html", "en-US")
        self.assertIn("opened as a file (file://)", text)
        self.assertNotIn("server did not", text)


class ScreenReaders(WebPage):
    def names(self):
        tree = self.browser.call("Accessibility.getFullAXTree")["nodes"]
        return [n.get("name", {}).get("value", "") for n in tree if not n.get("ignored")]

    def test_the_screen_text_is_in_the_accessibility_tree(self):
        self.browser.call("Accessibility.enable")
        lines = wait_until(SCREEN_WAIT, lambda: [n for n in self.names() if "Localidad y pais" in n],
                           "the form's text in the accessibility tree")
        self.assertRegex(lines[0], r"^\s*\u2502\s+Localidad y pais :  \?")
        self.browser.call("Input.insertText", text="Málaga")
        self.browser.type("\n")
        wait_until(SCREEN_WAIT, lambda: any("Localidad y pais :  ? Málaga" in n for n in self.names())
                   and any("Latitud :  ?" in n for n in self.names()), "the typed place read back")


class Favicon(WebPage):
    def test_the_page_has_its_icon(self):
        self.assertTrue(self.browser.evaluate("""(async () => {
            const link = document.querySelector('link[rel=icon]');
            return !!link && (await fetch(link.href)).ok; })()"""))


if __name__ == "__main__":
    SITE, NATIVE = sys.argv[1], sys.argv[2]
    if not os.path.exists(os.path.join(SITE, "heliox4.wasm")):
        sys.exit(f"{SITE} holds no built site (scripts/web builds it)")
    unittest.main(argv=[sys.argv[0]] + sys.argv[3:], verbosity=2)
