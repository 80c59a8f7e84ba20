// SPDX-License-Identifier: GPL-2.0-or-later
#include "printer/page_sender.h"

#include <atomic>
#include <cmath>
#include <cstdlib>

#include "console/text_page.h"
#include "runtime/run_errors.h"

namespace {

constexpr char documentName[] = "Document";
constexpr double scaleStart = -0.499999;

// Set by the composition root before the program thread starts (and by tests between sends).
std::atomic<const PageSink*> installedSink{nullptr};

// The page a handle names, or nullptr (error 258) when it names none that can be printed.
TextPage* resolvePage(int32_t handle) {
    int32_t index;
    if (handle < 0) {
        index = -handle;
    } else {
        if (handle >= 8) return nullptr;
        index = screenPages[handle];
    }
    TextPage* page = index > 0 ? pageRecord(index) : nullptr;
    if (!page || !page->inUse || !page->cells) return nullptr;
    // Only an 8-bit pixel page has an image to print; reading cells as pixels would print noise.
    if (page->isCellPage || page->unitBits != 8) return nullptr;
    return page;
}

void scaleMap(int32_t sourceSize, int32_t destSize, int32_t* map) {
    double step = destSize > 1 ? ((sourceSize - 1 + 0.499999) - scaleStart) / (destSize - 1) : 0.0;
    double coordinate = scaleStart;
    for (int32_t i = 0; i < destSize; ++i) {
        // nearbyint rounds ties to even in the default rounding mode.
        double nearest = std::nearbyint(coordinate);
        int32_t source = static_cast<int32_t>(nearest);
        if (source < 0) source = 0;
        if (source > sourceSize - 1) source = sourceSize - 1;
        map[i] = source;
        coordinate += step;
    }
}

// One destination row from one source row through the column map. A new image starts black
// (0), so a pixel of the page's transparent colour leaves it black.
void makeRow(const TextPage* page, int32_t sourceRow, const int32_t* columnMap, int32_t width, uint32_t* row) {
    const uint8_t* source = page->cells + static_cast<size_t>(sourceRow) * page->width;
    const uint32_t* palette = page->palette ? page->palette : defaultPalette;
    for (int32_t x = 0; x < width; ++x) {
        uint8_t pixel = source[columnMap[x]];
        row[x] = (page->keyColor != -1 && pixel == page->keyColor) ? 0 : palette[pixel];
    }
}

}  // namespace

void setPageSink(const PageSink* sink) { installedSink.store(sink, std::memory_order_release); }

void copyPageScaledMaps(int32_t sourceWidth, int32_t sourceHeight, int32_t destWidth, int32_t destHeight,
                        int32_t* columnMap, int32_t* rowMap) {
    if (sourceWidth == destWidth && sourceHeight == destHeight) {
        for (int32_t x = 0; x < destWidth; ++x) columnMap[x] = x;
        for (int32_t y = 0; y < destHeight; ++y) rowMap[y] = y;
        return;
    }
    scaleMap(sourceWidth, destWidth, columnMap);
    scaleMap(sourceHeight, destHeight, rowMap);
}

void sendPageToPrinter(int32_t handle) {
    TextPage* page = resolvePage(handle);
    if (!page) {
        raiseError(errorInvalidHandle);
        return;
    }
    const PageSink* sink = installedSink.load(std::memory_order_acquire);
    if (sink == nullptr) return;
    const PageSink& b = *sink;
    PrinterDevice printer{};
    if (!b.open(&printer)) return;
    if (!b.startJob(&printer, documentName)) {
        b.close(&printer);
        return;
    }
    bool sent = b.startPage(&printer, documentName);
    int32_t width = printer.areaWidth, height = printer.areaHeight;
    // Two maps and one device row: a few tens of kilobytes even at 600 dpi, where the whole
    // printer-sized image would take well over a hundred megabytes.
    int32_t* columnMap = nullptr;
    int32_t* rowMap = nullptr;
    uint32_t* row = nullptr;
    if (sent && width > 0 && height > 0) {
        columnMap = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * width));
        rowMap = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * height));
        row = static_cast<uint32_t*>(std::malloc(sizeof(uint32_t) * width));
    }
    sent = sent && columnMap && rowMap && row;
    if (sent) {
        copyPageScaledMaps(page->width, page->height, width, height, columnMap, rowMap);
        int32_t rowSource = -1;
        for (int32_t y = 0; sent && y < height; ++y) {
            // Device rows that come from the same page row are the same: make it once.
            if (rowMap[y] != rowSource) {
                rowSource = rowMap[y];
                makeRow(page, rowSource, columnMap, width, row);
            }
            sent = b.writeRow(&printer, row);
        }
        sent = sent && b.endPage(&printer);
    }
    std::free(columnMap);
    std::free(rowMap);
    std::free(row);
    if (!sent) b.cancelJob(&printer);
    b.close(&printer);
}
