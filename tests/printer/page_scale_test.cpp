// SPDX-License-Identifier: GPL-2.0-or-later
// Nearest-pixel stretching of the printer page onto the printable area.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "console/text_page.h"
#include "printer/page_sender.h"
#include "runtime/run_errors.h"

namespace {

// Runs of equal entries in a map: the number of destination pixels each source pixel covers.
std::vector<int> runLengths(const std::vector<int32_t>& map) {
    std::vector<int> runs;
    for (size_t i = 0; i < map.size(); ++i) {
        if (i == 0 || map[i] != map[i - 1]) runs.push_back(0);
        ++runs.back();
    }
    return runs;
}

TEST(PageScale, EqualSizesCopyPixelForPixel) {
    std::vector<int32_t> columns(640), rows(960);
    copyPageScaledMaps(640, 960, 640, 960, columns.data(), rows.data());
    for (int x = 0; x < 640; ++x) ASSERT_EQ(columns[x], x);
    for (int y = 0; y < 960; ++y) ASSERT_EQ(rows[y], y);
}

// From 640 x 960 onto the printable areas of A4 at 300 and 600 dpi. Every page pixel becomes a
// run of whole device pixels, in order, none skipped; the runs have the two lengths next to the
// ratio of the sizes; the first and last runs follow from the -0.499999 start (a device pixel
// maps to page pixel 0 while its coordinate is below 0.5).
TEST(PageScale, PrintableAreasOfA4) {
    struct Case {
        int32_t source, dest;
        int firstRun, lastRun;
    } cases[] = {
        {640, 2479, 4, 4},   // 300 dpi across: 3.87 device pixels per page pixel
        {960, 3508, 4, 4},   // 300 dpi down: 3.65
        {640, 4960, 8, 8},   // 600 dpi across: 7.75
        {960, 7016, 8, 8},   // 600 dpi down: 7.31
    };
    for (const Case& c : cases) {
        std::vector<int32_t> map(c.dest);
        if (c.source == 640)
            copyPageScaledMaps(640, 960, c.dest, 1000, map.data(), std::vector<int32_t>(1000).data());
        else
            copyPageScaledMaps(640, 960, 1000, c.dest, std::vector<int32_t>(1000).data(), map.data());
        std::vector<int> runs = runLengths(map);
        ASSERT_EQ(runs.size(), static_cast<size_t>(c.source)) << c.source << "->" << c.dest;
        EXPECT_EQ(map.front(), 0);
        EXPECT_EQ(map.back(), c.source - 1);
        for (size_t i = 1; i < map.size(); ++i) ASSERT_GE(map[i], map[i - 1]);
        double ratio = static_cast<double>(c.dest) / c.source;
        for (size_t i = 1; i + 1 < runs.size(); ++i) {
            ASSERT_GE(runs[i], static_cast<int>(std::floor(ratio))) << "run " << i;
            ASSERT_LE(runs[i], static_cast<int>(std::ceil(ratio))) << "run " << i;
        }
        EXPECT_EQ(runs.front(), c.firstRun) << c.source << "->" << c.dest;
        EXPECT_EQ(runs.back(), c.lastRun) << c.source << "->" << c.dest;
    }
}

TEST(PageScale, OneDevicePixelTakesTheFirstPagePixel) {
    int32_t column = -1, row = -1;
    copyPageScaledMaps(640, 960, 1, 1, &column, &row);
    EXPECT_EQ(column, 0);
    EXPECT_EQ(row, 0);
}

// The rows that reach the printer are the page stretched through the maps, pixel for pixel,
// also where consecutive device rows come from the same page row.
struct Capture {
    int32_t width = 1237, height = 1999;   // odd sizes, neither a multiple of the page
    std::vector<uint32_t> image;
} capture;

bool captureOpen(PrinterDevice* p) {
    *p = PrinterDevice{};
    p->areaWidth = p->sheetWidth = capture.width;
    p->areaHeight = p->sheetHeight = capture.height;
    return true;
}
bool captureJob(PrinterDevice*, const char*) { return true; }
bool capturePage(PrinterDevice*, const char*) { return true; }
bool captureRow(PrinterDevice* p, const uint32_t* pixels) {
    capture.image.insert(capture.image.end(), pixels, pixels + p->areaWidth);
    return true;
}
bool captureEnd(PrinterDevice*) { return true; }
void captureCancel(PrinterDevice*) {}
void captureClose(PrinterDevice*) {}
const PageSink captureBackend = {captureOpen, captureJob, capturePage, captureRow,
                                       captureEnd, captureCancel, captureClose};

TEST(PageScale, SentRowsAreThePageThroughTheMaps) {
    initPageTable();
    setTextMode(80, 25, 16);
    int32_t index = newPixelPage(640, 960, 16);
    ASSERT_NE(index, 0);
    TextPage* page = pageRecord(index);
    for (int y = 0; y < 960; ++y)
        for (int x = 0; x < 640; ++x) page->cells[y * 640 + x] = static_cast<uint8_t>((x * 7 + y * 13) % 256);
    setPageSink(&captureBackend);
    sendPageToPrinter(-index);
    setPageSink(nullptr);
    EXPECT_EQ(pendingError.load(), 0u);
    ASSERT_EQ(capture.image.size(), static_cast<size_t>(capture.width) * capture.height);
    std::vector<int32_t> columns(capture.width), rows(capture.height);
    copyPageScaledMaps(640, 960, capture.width, capture.height, columns.data(), rows.data());
    for (int y = 0; y < capture.height; ++y)
        for (int x = 0; x < capture.width; ++x)
            ASSERT_EQ(capture.image[size_t(y) * capture.width + x], defaultPalette[page->cells[rows[y] * 640 + columns[x]]])
                << "device pixel " << x << "," << y;
}

}  // namespace
