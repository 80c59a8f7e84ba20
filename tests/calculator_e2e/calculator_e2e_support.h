// SPDX-License-Identifier: GPL-2.0-or-later
// The steps the calculator's end-to-end tests share: heliox4 started at its form on a private
// Xvfb (started here, owned by the test process), typed at with xdotool, its rows read back from
// screenshots; and the printed report waited for in the private PDF queue and read back row by row.
#pragma once
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "e2e_harness.h"
#include "page_reader.h"
#include "pdf_queue.h"
#include "cups/cups_sink.h"

// Deadlines on an idle machine; the harness scales them.
constexpr int startTimeoutMs = 15000;
constexpr int screenTimeoutMs = 5000;
constexpr int printTimeoutMs = 60000;

// The worked example: Madrid, latitude 40, 21 June, plane facing south at 30 degrees.
inline const std::vector<std::string> workedExample = {"Madrid", "40", "21", "6", "0", "30", "0.2", "0.5"};

// A running calculator: its X server, the program and its window.
struct Calculator {
    XServer server;
    RunningProgram program;
    unsigned long window = 0;
};

// The screen as 80 x 25 cells; empty when it could not be read.
inline std::vector<ScreenCell> screen(const Calculator& c) {
    Image image;
    if (!screenshot(c.server, c.window, &image) || image.width < 640 || image.height < 400) return {};
    return readCells(image, 0, 0, 80, 25);
}
// Row r (1-based), always 80 characters ('?' where the screen could not be read).
inline std::string row(const std::vector<ScreenCell>& cells, int r) { return cellText(cells, 80, r - 1); }
inline std::string row(const Calculator& c, int r) { return row(screen(c), r); }
// Waits until row r holds text (anywhere in the row).
inline bool waitForText(const Calculator& c, int r, const std::string& text) {
    return waitUntil(screenTimeoutMs, [&] { return row(c, r).find(text) != std::string::npos; });
}

inline void type(const Calculator& c, const std::string& text) {
    runOnDisplay(c.server, "xdotool type --delay 20 '" + text + "'");
}
// xdotool key names, such as "Return" or "shift+c dead_acute a".
inline void keys(const Calculator& c, const std::string& names) {
    runOnDisplay(c.server, "xdotool key --delay 30 " + names);
}

// Starts heliox4 (and the X server first, when none runs) and waits for its form, the window
// moved to the screen's corner. Xvfb missing is a failure: the display is part of what is tested.
inline void startAtTheForm(Calculator* c) {
    if (c->server.pid <= 0) {
        ASSERT_TRUE(xServerAvailable()) << "Xvfb is not installed (scripts/test installs it)";
        ASSERT_TRUE(startXServer(&c->server));
    }
    c->program = launchProgram(c->server, HELIOX4_PROGRAM, {});
    c->window = waitForWindow(c->server, "Untitled", startTimeoutMs);
    ASSERT_NE(c->window, 0u) << readFile(c->program.stderrPath);
    runOnDisplay(c->server, "xdotool windowmove --sync " + std::to_string(c->window) + " 0 0");
    runOnDisplay(c->server, "xdotool mousemove 320 200");
    ASSERT_TRUE(waitForText(*c, 11, "Localidad y pais :  ?")) << row(*c, 11);
}
inline void stopCalculator(Calculator* c) {
    killProgram(&c->program);
    stopXServer(&c->server);
}

// Presses keys and waits until row r holds text.
inline void press(const Calculator& c, const std::string& names, int r, const std::string& text) {
    keys(c, names);
    ASSERT_TRUE(waitForText(c, r, text)) << "after " << names << ", row " << r << ": " << row(c, r);
}

// Types values into the fields from the one on row firstRow on, each ended with Return, waiting
// for the next field's prompt, and after the last field (row 18) for the confirmation.
inline void enterValues(const Calculator& c, const std::vector<std::string>& values, int firstRow = 11) {
    for (size_t i = 0; i < values.size(); ++i) {
        type(c, values[i]);
        keys(c, "Return");
        const int next = firstRow + 1 + int(i);
        ASSERT_TRUE(waitForText(c, next > 18 ? 22 : next, next > 18 ? "correctos (S/N)" : "? ")) << "after field " << i;
    }
}
// At the confirmation: confirms, prints the report and leaves the program at the question for
// another calculation.
inline void confirmAndPrint(const Calculator& c) {
    ASSERT_NO_FATAL_FAILURE(press(c, "s", 22, "Desea imprimir"));
    ASSERT_NO_FATAL_FAILURE(press(c, "s", 22, "otros c\xA0lculos"));
}
// At the question for another calculation: no, then the key the end asks for; the program ends
// with code 0.
inline void endWithCodeZero(Calculator* c) {
    ASSERT_NO_FATAL_FAILURE(press(*c, "n", 25, "Press any key"));
    keys(*c, "space");
    int code = -1;
    ASSERT_TRUE(waitForExit(&c->program, 10000, &code));
    EXPECT_EQ(code, 0);
}

// The jobs the queue has completed.
inline int completedJobs(PdfQueue& queue) {
    const std::string done = queue.lpstat("-W completed -o " + queue.queue);
    int jobs = 0;
    for (size_t at = done.find(queue.queue + "-"); at != std::string::npos; at = done.find(queue.queue + "-", at + 1))
        ++jobs;
    return jobs;
}
// Waits until the queue has completed a job and written its PDF; the PDF's path, empty when none
// came in time.
inline std::string waitForPrintedPdf(PdfQueue& queue) {
    std::string pdf;
    waitUntil(printTimeoutMs, [&] {
        pdf = findPdf(queue.pdfDir);
        return !pdf.empty() && completedJobs(queue) >= 1;
    });
    return completedJobs(queue) >= 1 ? pdf : std::string();
}

// The default printer's page geometry, read through the program's own printer code.
inline bool printerGeometry(PrinterDevice* geometry) {
    if (!openDefaultPrinter(geometry)) return false;
    closePrinter(geometry);
    return true;
}

// A printed page rendered back at the printer's resolution, read in the program's page pixels.
struct PrintedPage {
    PrinterDevice geometry{};
    GrayImage image;
};
// Waits for the queue's PDF and renders it into the queue's folder at the printer's resolution.
inline void readPrintedPage(PdfQueue& queue, const PrinterDevice& geometry, PrintedPage* page) {
    const std::string pdf = waitForPrintedPdf(queue);
    ASSERT_NE(pdf, "") << queue.lpstat("-l -W all -o");
    page->geometry = geometry;
    const std::string prefix = queue.dir + "/report";
    int status = -1;
    const std::string out =
        run("pdftoppm -gray -singlefile -r " + std::to_string(geometry.dpiX) + " '" + pdf + "' '" + prefix + "' 2>&1",
            &status);
    ASSERT_EQ(status, 0) << out;
    ASSERT_TRUE(readPgm(prefix + ".pgm", &page->image));
}
// The text of 1-based row r of the page, trailing blanks cut. Page pixel (x, y) is read at the
// middle of the device pixels it was stretched over.
inline std::string printedRow(const PrintedPage& page, int r) {
    const PrinterDevice& g = page.geometry;
    const GrayImage& image = page.image;
    if (image.width <= 0 || image.height <= 0 || g.sheetWidth <= 0 || g.sheetHeight <= 0) return "?";
    const double sx = double(image.width) / g.sheetWidth, sy = double(image.height) / g.sheetHeight;
    return readRow(
        [&](int x, int y) {
            const int dx = int((g.areaLeft + (x + 0.5) * g.areaWidth / 640.0) * sx);
            const int dy = int((g.areaTop + (y + 0.5) * g.areaHeight / 960.0) * sy);
            return image.dark(std::clamp(dx, 0, image.width - 1), std::clamp(dy, 0, image.height - 1));
        },
        r);
}
