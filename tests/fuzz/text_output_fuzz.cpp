// SPDX-License-Identifier: GPL-2.0-or-later
// Text output fed with random bytes, control codes included, printed into a page with a random
// text mode, cursor, print window and colours, or into a pixel page under the printer's rules:
// the cursor always stays inside the page and no byte outside the page's cells changes.
// Screen pages share one block of memory, which AddressSanitizer cannot split, so the block is
// compared around the target's cells; pixel pages have their own allocation.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "console/text_output.h"
#include "console/text_page.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"
#include "fuzz_input.h"

namespace {

struct Mode {
    int columns, rows;
};
const Mode modes[] = {{80, 25}, {80, 50}, {40, 25}, {80, 43}, {40, 43}, {40, 50}};

void checkCursor(const TextPage* p) {
    check(p->cursorRow >= 1 && p->cursorRow <= pageRows(p));
    check(p->cursorColumn >= 1 && p->cursorColumn <= pageColumns(p));
    check(p->windowTop >= 1 && p->windowTop <= p->windowBottom && p->windowBottom <= pageRows(p));
}

// Runs a setting-up operation; a refused argument leaves its error, which is cleared here.
template <class F>
void tryOperation(F operation) {
    operation();
    pendingError.store(0);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initStringStore();
    initPageTable();
    autoDisplay.store(0);  // no composer runs: nobody to wait for at a mode switch
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    pendingError.store(0);
    const uint8_t mode = in.byte();
    const Mode& m = modes[(mode & 7) % 6];
    setTextMode(m.columns, m.rows, 0);
    pendingError.store(0);
    const int32_t records = pageRecordCount();
    const bool pixelPage = (mode & 0x18) == 0x18;
    const bool printer = pixelPage && (mode & 0x20);
    int32_t pixelIndex = 0;
    if (pixelPage) {
        // At least one glyph cell each way: a smaller pixel page has no text row at all.
        const uint32_t fonts[] = {8, 14, 16, 16};
        const int width = 8 + in.byte(), height = 16 + in.byte();  // kept small: a clear costs every pixel
        pixelIndex = newPixelPage(width, height, fonts[in.byte() & 3]);
        check(pixelIndex > 0);
        targetPage = pixelIndex;
    }
    const uint8_t fore = in.byte(), back = in.byte();
    tryOperation([&] { setColors(fore, back, 0, 3); });
    const uint8_t top = in.byte(), bottom = in.byte();
    if (in.byte() & 1) tryOperation([&] { setPrintWindow(top % 60, bottom % 60, true); });
    const uint8_t row = in.byte(), column = in.byte();
    // Rows past the window of a fresh 80 x 25 screen would switch it to 50 rows once; allowed.
    tryOperation([&] { moveCursor(row % 60, column % 90, 0, 0, 0, 3); });
    TextPage* p = target();
    checkCursor(p);
    controlCodesOff = in.byte() & 1;
    printerLineState.active = printer ? 1 : 0;
    printerLineState.width = printer ? 1 + in.byte() % 255 : 80;
    printerLineState.column = 1;
    printerPageSender = nullptr;

    std::vector<uint8_t> before(screenMemory, screenMemory + sizeof screenMemory);
    const uint8_t* cellsStart = p->cells;
    const size_t cellBytes = size_t{p->width} * p->height * p->unitBytes;
    std::vector<uint8_t> text;
    while (in.more()) {
        const uint8_t op = in.byte();
        text.clear();
        for (int n = op & 31; n > 0 && in.more(); --n) {
            uint8_t b = in.byte();
            text.push_back(b == 7 ? 'B' : b);  // the bell pauses for 250 ms: left out
        }
        RtString s{};
        s.text = text.data();
        s.length = static_cast<int32_t>(text.size());
        s.isReadOnly = 1;
        switch (op >> 5) {
        case 0: case 1: case 2: printText(&s, (op >> 5) == 1); break;
        case 3: breakIfNoRoom(&s); break;
        case 4: lineBreak(); break;
        case 5: advanceToZone(); break;
        case 6: drawCharacter(text.empty() ? 0 : text[0]); break;
        default: printText(emptyString(), true); break;
        }
        check(!errorPending());
        p = target();
        checkCursor(p);
        check(p->pendingWrap <= 2);
        if (printer) check(printerLineState.column >= 1 && printerLineState.column <= printerLineState.width + 1);
    }
    if (!pixelPage) {
        // Nothing of the shared block outside the target's own cells has changed.
        const uint8_t* block = screenMemory;
        const bool inBlock = cellsStart >= block && cellsStart < block + sizeof screenMemory;
        for (size_t i = 0; i < sizeof screenMemory; ++i) {
            if (inBlock && block + i >= cellsStart && block + i < cellsStart + cellBytes) continue;
            check(block[i] == before[i]);
        }
    }
    printerLineState.active = 0;
    controlCodesOff = 0;
    if (pixelIndex) freePage(pixelIndex);
    pendingError.store(0);
    check(pageRecordCount() == records);
    return 0;
}
