// SPDX-License-Identifier: GPL-2.0-or-later
// The text screen: its eight pages, the block that holds their cells, the selected pages and
// the handshake that keeps frame composition away while the pages are remade.
#include <algorithm>
#include <cstring>
#include <thread>

#include "console/page_internal.h"
#include "console/text_page.h"
#include "runtime/checked_memory.h"
#include "runtime/program_frame.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

alignas(64) uint8_t screenMemory[65536];
int32_t screenPages[8];
int32_t targetPage = 0;
int32_t sourcePage = 0;
int32_t shownPage = 0;
uint8_t autoFiftyRows = 0;
std::atomic<int32_t> modeSwitchState{0};
std::atomic<int32_t> previousValid{0};

namespace {

struct TextModeSize {
    int columns, rows, font;
};
constexpr TextModeSize textModeSizes[] = {
    {80, 25, 16}, {80, 43, 14}, {80, 50, 8}, {40, 25, 17}, {40, 43, 15}, {40, 50, 9},
};

constexpr uint8_t blankCharacter = 32;
constexpr uint8_t startAttribute = 7;
constexpr int screenPageCount = 8;

// The palette that every screen page points to (not owned by any page).
uint32_t screenPalette[256];
bool screenMade = false;  // a screen has been made since initPageTable

// Asks the composer to stand still and waits until it does. The composer answers only while
// it composes; when the process is going down it never will, so the wait ends the way every
// other wait of the program thread does.
void stopComposer() {
    modeSwitchState.store(1, std::memory_order_seq_cst);
    while (modeSwitchState.load(std::memory_order_acquire) != 2) {
        if (autoDisplay.load(std::memory_order_acquire) == 0) return;  // composer reads nothing now
        if (exitAcknowledged.load(std::memory_order_acquire)) stopProgramThread();
        std::this_thread::yield();
    }
}

uint32_t screenPageBytes(int columns, int rows) {
    if (columns == 80 && rows == 25) return 4096;
    if (columns == 40 && rows == 25) return 2048;
    return static_cast<uint32_t>(columns * rows * 2);
}

}  // namespace

void resetScreenState() {
    for (int32_t& page : screenPages) page = 0;
    targetPage = sourcePage = 0;
    pageStore(shownPage, 0);
    screenMade = false;
    autoFiftyRows = 0;
}

void setTextMode(int columns, int rows, int font) {
    const TextModeSize* size = nullptr;
    for (const TextModeSize& s : textModeSizes)
        if (s.columns == columns && s.rows == rows) size = &s;
    if (!size || (font != 0 && font != size->font && fontGlyphHeight(font) == 0)) {
        raiseError(errorIllegalFunctionCall);
        return;
    }
    if (font == 0) font = size->font;
    if (pageRecordCount() == 0) initPageTable();

    bool handshake = serviceThreadStarted.load(std::memory_order_acquire) != 0 &&
                     autoDisplay.load(std::memory_order_acquire) != 0;
    if (handshake) stopComposer();
    previousValid.store(0, std::memory_order_release);

    for (int32_t& page : screenPages) {
        if (page) releasePageRecord(page);
        page = 0;
    }
    for (int i = 0; i < 256; ++i) pageStore(screenPalette[i], defaultPalette[i]);

    const uint32_t pageBytes = screenPageBytes(columns, rows);
    const uint32_t cellsInBlock = std::min<uint32_t>(screenPageCount, sizeof(screenMemory) / pageBytes);
    const uint32_t cellCount = static_cast<uint32_t>(columns * rows);
    const uint16_t blank = cellValue(blankCharacter, startAttribute);
    fillUnits(screenMemory, 0, sizeof(screenMemory) / 2, 2, blank);

    for (int n = 0; n < screenPageCount; ++n) {
        TextPage p = freshPageRecord();
        p.isCellPage = 1;
        p.width = static_cast<uint16_t>(columns);
        p.height = static_cast<uint16_t>(rows);
        p.unitBytes = 2;
        p.unitBits = 16;
        p.valueMask = 0xFFFF;
        p.modeNumber = 0;
        p.fontNumber = static_cast<uint32_t>(font);
        p.windowBottom = static_cast<int16_t>(rows - 1 > 1 ? rows - 1 : 1);
        p.pageFlags = pageOnScreen;
        p.palette = screenPalette;
        if (static_cast<uint32_t>(n) < cellsInBlock) {
            p.cells = screenMemory + n * pageBytes;
        } else {
            p.cells = static_cast<uint8_t*>(mustAllocate(cellCount * 2, criticalPageTable));
            p.pageFlags |= pageOwnsCells;
            fillUnits(p.cells, 0, cellCount, 2, blank);
        }
        int32_t index = takePageRecord();
        if (index == 0) {
            if (p.pageFlags & pageOwnsCells) releaseMemory(p.cells);
            break;
        }
        writePageRecord(pageRecord(index), p);
        screenPages[n] = index;
    }

    targetPage = screenPages[0];
    sourcePage = screenPages[0];
    pageStore(shownPage, screenPages[0]);
    autoFiftyRows = screenMade ? 0 : 1;
    screenMade = true;
    if (handshake) modeSwitchState.store(0, std::memory_order_release);
}
