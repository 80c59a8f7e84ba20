// SPDX-License-Identifier: GPL-2.0-or-later
// Pages of the text screen and the printer: character cells (code page 437 byte + attribute)
// or 8-bit pixels, with cursor, colours, print window and the held line break.
// The program thread is the only writer. Frame composition reads the shown page from the
// service thread without a lock (see readShownPage) and corrects a torn read on its next turn.
#pragma once
#include <atomic>
#include <bit>
#include <cstdint>

#include "console/builtin_fonts.h"
#include "console/shown_page.h"

struct TextPage {
    uint8_t inUse;
    uint8_t isCellPage;          // 1: character cells; 0: pixels
    uint8_t isConsoleMirror;     // always 0
    uint16_t width;              // columns, or pixels on a pixel page
    uint16_t height;             // rows, or pixels on a pixel page
    uint8_t unitBytes;           // 2 cell page, 1 8-bit pixel page, 4 32-bit
    uint8_t unitBits;            // 16, 8 or 32
    uint32_t valueMask;          // 0xFFFF cell page, 0xFF 8-bit page
    uint16_t modeNumber;         // 0 cell page, 13 8-bit pixel page, 32 32-bit page
    uint32_t foreColor;          // cell page: 0-31, 16-31 blinking
    uint32_t backColor;          // cell page: 0-7
    uint32_t penColor;
    uint32_t fontNumber;         // 8, 14, 16 (or 9, 15, 17 at double width)
    int16_t windowTop;           // print window, 1-based, inclusive
    int16_t windowBottom;
    int16_t cursorColumn;        // 1-based
    int16_t cursorRow;
    uint8_t cursorShown;
    uint8_t cursorTopLine;       // scan lines of the cursor block, 0-31
    uint8_t cursorBottomLine;
    uint8_t* cells;              // width x height units, row by row
    uint32_t pageFlags;          // pageOwnsPalette | pageOnScreen | pageOwnsCells
    uint32_t* palette;           // 256 entries 0xAARRGGBB
    int32_t keyColor;
    uint8_t blendOff;
    uint8_t pendingWrap;         // 0 none; 1 break held after the last column; 2 as 1, cursor drawn on next line
    uint8_t glyphMode;           // pixel pages: 1 set pixels, 2 clear pixels, 3 both
    float drawAngle;             // graphics state reset by clearPage
    float drawScale;
};

enum : uint32_t { pageOwnsPalette = 1, pageOnScreen = 2, pageOwnsCells = 4 };

extern const uint32_t defaultPalette[256];   // the 256-colour VGA default table, 0xFFRRGGBB

// The page table: records addressed by index; freed indexes are reused first.
TextPage* pageRecord(int32_t index);
extern int32_t screenPages[8];               // screen page number -> record index (0 = none)
extern int32_t targetPage;                   // record index written by text operations
extern int32_t sourcePage;                   // record index read back
extern int32_t shownPage;                    // record index that frame composition displays
extern uint8_t autoFiftyRows;                // the one automatic switch to 80 x 50 is available

inline TextPage* target() { return pageRecord(targetPage); }

extern uint8_t screenMemory[65536];          // cells of the first screen pages, one after another
int32_t pageRecordCount();                   // records the table holds (grows by 4096)

// Stores and loads of the fields and units that frame composition reads from another thread
// (width, height, cells, palette, fontNumber, unitBits, modeNumber, cursor, pendingWrap and the
// cell or pixel memory). Writers use pageStore for those fields, storeCell/storePixel for the
// memory; relaxed atomics make the unlocked read race-free without ordering anything, since
// the composer corrects a torn copy on its next turn. The program thread, the only writer,
// may read its own fields plainly.
template <class T, class V>
inline void pageStore(T& field, V value) {
    std::atomic_ref<T>(field).store(static_cast<T>(value), std::memory_order_relaxed);
}
template <class T>
inline T pageLoad(const T& field) {
    return std::atomic_ref<T>(const_cast<T&>(field)).load(std::memory_order_relaxed);
}
// A cell page is an array of 16-bit units (character byte first in memory, then attribute).
inline uint16_t cellValue(uint8_t character, uint8_t attribute) {
    if constexpr (std::endian::native == std::endian::little)
        return static_cast<uint16_t>(character | (attribute << 8));
    else
        return static_cast<uint16_t>((character << 8) | attribute);
}
inline void storeCell(uint8_t* cells, uint32_t cellIndex, uint16_t value) {
    pageStore(reinterpret_cast<uint16_t*>(cells)[cellIndex], value);
}
inline uint16_t loadCell(const uint8_t* cells, uint32_t cellIndex) {
    return pageLoad(reinterpret_cast<const uint16_t*>(cells)[cellIndex]);
}
inline void storePixel(uint8_t* pixels, uint32_t pixelIndex, uint8_t value) {
    pageStore(pixels[pixelIndex], value);
}
// Copies count units of unitBytes (1, 2 or 4) between pages' memory, forwards or backwards as
// the overlap needs, unit by unit with relaxed atomics.
void moveUnits(uint8_t* to, const uint8_t* from, uint32_t count, uint32_t unitBytes);
// Sets count units from unit index first to value.
void fillUnits(uint8_t* memory, uint32_t first, uint32_t count, uint32_t unitBytes, uint32_t value);

// Character rows and columns of a page: cells on a cell page, glyph cells on a pixel page
// (builtin_fonts.cpp, with the font table).
int pageColumns(const TextPage* page);
int pageRows(const TextPage* page);

// Makes the page table (two records left unused so screen pages never get index 0 or 1).
// Called again, it releases every page and starts over as at start-up.
void initPageTable();
// Makes the eight screen pages: 80x25 font 16 at start-up, 80x50 font 8 for the automatic switch
// (also 80x43, 40x25, 40x43, 40x50; font 0 takes the size's own font; other sizes: error 5).
// The first screen after initPageTable sets autoFiftyRows; every later one clears it.
void setTextMode(int columns, int rows, int font);

// Runtime operations on targetPage. Each does nothing while an error is pending and raises
// error 5 (leaving the page unchanged) on a bad argument. passed: bit k = argument k+1 given.
void setColors(uint32_t foreground, uint32_t background, int32_t border, uint32_t passed);
void moveCursor(int32_t row, int32_t column, int32_t visible, int32_t topLine, int32_t bottomLine, uint32_t passed);
void clearPage(int32_t kind, uint32_t fill, uint32_t passed);
// Names the page (the service thread's clear of the printer page); acts even while the program
// thread has an error pending, since the page it clears has just been sent.
void clearPageRecord(int32_t pageIndex, int32_t kind, uint32_t fill, uint32_t passed);
void setPrintWindow(int32_t top, int32_t bottom, bool given);

// Pixel page (8-bit, mode 13) of width x height pixels with its own copy of the default
// palette and a font; pixels 0, colours 7 on 0, window all rows. Returns the record index, or
// 0 when memory cannot be had or the size is not 1-32767 each way.
int32_t newPixelPage(int width, int height, uint32_t fontNumber);
// The three below serve line input's working copies. They are not statements: they act even
// while an error is pending, so that copies made before an error are always released.
int32_t duplicatePage(int32_t pageIndex);                     // a copy with its own cells; 0 when memory fails
void copyPageCells(int32_t fromIndex, int32_t toIndex);       // same-sized pages, else error 5
void freePage(int32_t pageIndex);                             // not a screen page, else error 5
