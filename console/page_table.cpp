// SPDX-License-Identifier: GPL-2.0-or-later
// The page table: TextPage records in blocks of 4096 that never move (the composer may hold a
// record while the table grows), a free list of released indexes reused first, and the page
// copies of line input.
#include <cstring>

#include "console/page_internal.h"
#include "console/text_page.h"
#include "runtime/checked_memory.h"
#include "runtime/run_errors.h"

namespace {

// Index i lives in block i / 4096 at slot i % 4096; index 5000 is block 1, slot 904.
constexpr int32_t recordsPerBlock = 4096;
constexpr int32_t maxBlocks = 4096;  // 16 M records; the index stays well inside i32
constexpr int32_t reservedRecords = 2;  // indexes 0 and 1 are never handed out

// Each slot is stored once, with release, before recordCount grows past it, so a reader that sees
// the larger count also finds the filled slot.
std::atomic<TextPage*> blocks[maxBlocks];
// Grows only in whole blocks, so it stays a multiple of 4096.
std::atomic<int32_t> recordCount{0};
// Reset to reservedRecords by initPageTable; it only grows until the next reset.
int32_t nextUnused = 0;              // lowest index never handed out
// Released indexes, the last one reused first.
int32_t* freeList = nullptr;
int32_t freeCount = 0;
int32_t freeCapacity = 0;

// Capacity starts at one block's worth (4096) and doubles each time it fills.
void pushFreeIndex(int32_t index) {
    if (freeCount == freeCapacity) {
        int32_t capacity = freeCapacity == 0 ? recordsPerBlock : freeCapacity * 2;
        freeList = static_cast<int32_t*>(
            mustReallocate(freeList, size_t(capacity) * sizeof(int32_t), criticalPageFreeList));
        freeCapacity = capacity;
    }
    freeList[freeCount++] = index;
}

// The block pointer is published before the new count, so pageRecord, which loads the count and
// then the block with acquire, never gets a null slot below the count. Returns false once 4096
// blocks exist.
bool growTable() {
    int32_t count = recordCount.load(std::memory_order_relaxed);
    int32_t block = count / recordsPerBlock;
    if (block >= maxBlocks) return false;
    // Zero bytes are a blank record: TextPage is a plain record of numbers and pointers.
    auto* records = static_cast<TextPage*>(mustAllocate(sizeof(TextPage) * recordsPerBlock, criticalPageTable));
    blocks[block].store(records, std::memory_order_release);
    recordCount.store(count + recordsPerBlock, std::memory_order_release);
    return true;
}

// Frees cells and palette only when their ownership flags are set; borrowed memory is just
// dropped. Both pointers are cleared through pageStore, so the composer reads null rather than
// freed memory.
void releaseOwnedMemory(TextPage* p) {
    if (p->pageFlags & pageOwnsCells) releaseMemory(p->cells);
    if (p->pageFlags & pageOwnsPalette) releaseMemory(p->palette);
    pageStore(p->cells, static_cast<uint8_t*>(nullptr));
    pageStore(p->palette, static_cast<uint32_t*>(nullptr));
    p->pageFlags = 0;
}

}  // namespace

// Null for a negative index, one at or past the count, or a slot whose block is not yet filled.
TextPage* pageRecord(int32_t index) {
    if (index < 0 || index >= recordCount.load(std::memory_order_acquire)) return nullptr;
    TextPage* block = blocks[index / recordsPerBlock].load(std::memory_order_acquire);
    return block ? block + index % recordsPerBlock : nullptr;
}

int32_t pageRecordCount() { return recordCount.load(std::memory_order_acquire); }

// Blanks and frees every existing record but keeps their blocks. Only the first call, with no
// blocks, allocates one. The free list is emptied and indexes are handed out again from 2.
void initPageTable() {
    int32_t count = recordCount.load(std::memory_order_relaxed);
    for (int32_t i = 0; i < count; ++i) {
        TextPage* p = pageRecord(i);
        releaseOwnedMemory(p);
        writePageRecord(p, TextPage{});
    }
    if (count == 0 && !growTable()) raiseCriticalError(criticalPageTable);
    freeCount = 0;
    nextUnused = reservedRecords;
    resetScreenState();
}

// Reuses the most recently released index first, then the lowest never-used one. It grows the
// table when nextUnused reaches the count and raises a critical error if it cannot. The record is
// rewritten with only inUse set.
int32_t takePageRecord() {
    int32_t index;
    if (freeCount > 0) {
        index = freeList[--freeCount];
    } else {
        if (nextUnused >= recordCount.load(std::memory_order_relaxed) && !growTable())
            raiseCriticalError(criticalPageTable);
        index = nextUnused++;
    }
    TextPage blank{};
    blank.inUse = 1;
    writePageRecord(pageRecord(index), blank);
    return index;
}

// Ignores indexes out of range, records not in use and the two reserved ones. A second release of
// the same index therefore never puts it twice on the free list.
void releasePageRecord(int32_t index) {
    TextPage* p = pageRecord(index);
    if (!p || !p->inUse || index < reservedRecords) return;
    releaseOwnedMemory(p);
    p->inUse = 0;
    pushFreeIndex(index);
}

// Every field, the composer's ones with relaxed stores: a record is rewritten while the
// composer may still copy the page it held before.
void writePageRecord(TextPage* to, const TextPage& from) {
    to->inUse = from.inUse;
    to->isCellPage = from.isCellPage;
    to->isConsoleMirror = from.isConsoleMirror;
    pageStore(to->width, from.width);
    pageStore(to->height, from.height);
    to->unitBytes = from.unitBytes;
    pageStore(to->unitBits, from.unitBits);
    to->valueMask = from.valueMask;
    pageStore(to->modeNumber, from.modeNumber);
    to->foreColor = from.foreColor;
    to->backColor = from.backColor;
    to->penColor = from.penColor;
    pageStore(to->fontNumber, from.fontNumber);
    to->windowTop = from.windowTop;
    to->windowBottom = from.windowBottom;
    pageStore(to->cursorColumn, from.cursorColumn);
    pageStore(to->cursorRow, from.cursorRow);
    pageStore(to->cursorShown, from.cursorShown);
    pageStore(to->cursorTopLine, from.cursorTopLine);
    pageStore(to->cursorBottomLine, from.cursorBottomLine);
    // Only the pointers are written, not the memory behind them; who frees them follows pageFlags.
    pageStore(to->cells, from.cells);
    to->pageFlags = from.pageFlags;
    pageStore(to->palette, from.palette);
    to->keyColor = from.keyColor;
    to->blendOff = from.blendOff;
    pageStore(to->pendingWrap, from.pendingWrap);
    to->glyphMode = from.glyphMode;
    to->drawAngle = from.drawAngle;
    to->drawScale = from.drawScale;
}

TextPage freshPageRecord() {
    TextPage p{};
    p.inUse = 1;
    p.foreColor = 7;
    p.backColor = 0;
    p.penColor = 7;
    p.windowTop = 1;
    p.cursorColumn = 1;
    p.cursorRow = 1;
    p.cursorShown = 0;
    p.cursorTopLine = 4;
    p.cursorBottomLine = 4;
    p.keyColor = -1;
    p.glyphMode = 3;
    p.drawScale = 1.0f;
    return p;
}

// Allocates one byte per pixel, so 320 x 200 takes 64000 bytes, plus a 256-entry palette filled
// from defaultPalette. If either allocation fails, or no record is available, both are freed and 0
// is returned.
int32_t newPixelPage(int width, int height, uint32_t fontNumber) {
    if (width < 1 || height < 1 || width > 32767 || height > 32767) return 0;
    uint32_t bytes = static_cast<uint32_t>(width) * static_cast<uint32_t>(height);
    auto* pixels = static_cast<uint8_t*>(tryAllocate(bytes));
    auto* palette = static_cast<uint32_t*>(tryAllocate(256 * sizeof(uint32_t)));
    if (!pixels || !palette) {
        releaseMemory(pixels);
        releaseMemory(palette);
        return 0;
    }
    std::memcpy(palette, defaultPalette, sizeof(defaultPalette));
    int32_t index = takePageRecord();
    if (index == 0) {
        releaseMemory(pixels);
        releaseMemory(palette);
        return 0;
    }
    TextPage p = freshPageRecord();
    p.isCellPage = 0;
    p.width = static_cast<uint16_t>(width);
    p.height = static_cast<uint16_t>(height);
    p.unitBytes = 1;
    p.unitBits = 8;
    p.valueMask = 0xFF;
    p.modeNumber = 13;
    // A font number for which fontGlyphHeight returns 0 becomes 16.
    p.fontNumber = fontGlyphHeight(fontNumber) ? fontNumber : 16;
    p.cells = pixels;
    p.pageFlags = pageOwnsCells | pageOwnsPalette;
    p.palette = palette;
    // A page too short for one text row still gets a window bottom of 1.
    p.windowBottom = static_cast<int16_t>(pageRows(&p) > 0 ? pageRows(&p) : 1);
    writePageRecord(pageRecord(index), p);
    return index;
}

// A missing, unused or cell-less source raises error 5. A failed allocation returns 0 without
// raising. The copy keeps every field of the source except cells, flags and, when owned, the
// palette.
int32_t duplicatePage(int32_t pageIndex) {
    TextPage* from = pageRecord(pageIndex);
    if (!from || !from->inUse || !from->cells) {
        raiseError(errorIllegalFunctionCall);
        return 0;
    }
    uint32_t bytes = uint32_t{from->width} * from->height * from->unitBytes;
    auto* cells = static_cast<uint8_t*>(tryAllocate(bytes));
    uint32_t* palette = nullptr;
    // A palette is copied only when the source owns one; otherwise the copy keeps the source's
    // palette pointer without owning it.
    if (from->pageFlags & pageOwnsPalette) palette = static_cast<uint32_t*>(tryAllocate(256 * sizeof(uint32_t)));
    if (!cells || ((from->pageFlags & pageOwnsPalette) && !palette)) {
        releaseMemory(cells);
        releaseMemory(palette);
        return 0;
    }
    int32_t index = takePageRecord();
    if (index == 0) {
        releaseMemory(cells);
        releaseMemory(palette);
        return 0;
    }
    moveUnits(cells, from->cells, uint32_t{from->width} * from->height, from->unitBytes);
    TextPage copy = *from;
    copy.cells = cells;
    // The copy never counts as on screen, so freePage accepts it, and it owns its new cells.
    copy.pageFlags = (from->pageFlags & ~pageOnScreen) | pageOwnsCells;
    if (palette) {
        std::memcpy(palette, from->palette, 256 * sizeof(uint32_t));
        copy.palette = palette;
    }
    writePageRecord(pageRecord(index), copy);
    return index;
}

// Both pages must match in width, height and unit size. For byte pages the destination's valueMask
// must be at least the source's, so copying a 0xFF page into a 0x0F page raises error 5.
void copyPageCells(int32_t fromIndex, int32_t toIndex) {
    TextPage* from = pageRecord(fromIndex);
    TextPage* to = pageRecord(toIndex);
    if (!from || !to || !from->inUse || !to->inUse || !from->cells || !to->cells ||
        from->width != to->width || from->height != to->height || from->unitBytes != to->unitBytes ||
        (from->unitBytes == 1 && to->valueMask < from->valueMask)) {
        raiseError(errorIllegalFunctionCall);
        return;
    }
    if (from == to) return;
    moveUnits(to->cells, from->cells, uint32_t{from->width} * from->height, from->unitBytes);
}

// Refuses pages on screen and indexes below 2. If the freed page was the target or source page,
// that role falls back to screenPages[0].
void freePage(int32_t pageIndex) {
    TextPage* p = pageRecord(pageIndex);
    if (!p || !p->inUse || (p->pageFlags & pageOnScreen) || pageIndex < 2) {
        raiseError(errorIllegalFunctionCall);
        return;
    }
    releasePageRecord(pageIndex);
    if (targetPage == pageIndex) targetPage = screenPages[0];
    if (sourcePage == pageIndex) sourcePage = screenPages[0];
}
