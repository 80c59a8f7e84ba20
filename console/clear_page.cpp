// SPDX-License-Identifier: GPL-2.0-or-later
// Clearing a page: blank cells over the print window and the last row (or the rows the kind
// names) on a cell page, the fill colour over all pixels or the window's pixel rows on a pixel page.
#include "console/page_internal.h"
#include "console/text_page.h"
#include "runtime/run_errors.h"

namespace {

// Bits of passed telling which optional arguments the caller gave.
enum : uint32_t { givenKind = 1, givenFill = 2 };
// kindDefault is never accepted from a caller; clearPageNow sets it only when no kind was given.
enum : int32_t { kindEverything = 0, kindViewport = 1, kindWindow = 2, kindDefault = -1 };

// Rows are 1-based and inclusive, clamped to the page, two bytes per cell: rows 3 to 5 of an
// 80-wide page start at unit 160 and fill 240 units.
void blankRows(TextPage* p, int firstRow, int lastRow, uint16_t blank) {
    if (firstRow < 1) firstRow = 1;
    if (lastRow > p->height) lastRow = p->height;
    if (lastRow < firstRow) return;
    fillUnits(p->cells, uint32_t(firstRow - 1) * p->width, uint32_t(lastRow - firstRow + 1) * p->width, 2, blank);
}

// Pixel rows are 0-based with an exclusive end, clamped to the page; each pixel is unitBytes wide.
void fillPixelRows(TextPage* p, int firstPixelRow, int endPixelRow, uint32_t value) {
    if (firstPixelRow < 0) firstPixelRow = 0;
    if (endPixelRow > p->height) endPixelRow = p->height;
    if (endPixelRow <= firstPixelRow) return;
    fillUnits(p->cells, uint32_t(firstPixelRow) * p->width, uint32_t(endPixelRow - firstPixelRow) * p->width,
              p->unitBytes, value);
}

}  // namespace

// Both arguments are checked before anything changes, so a rejected call leaves the page as it
// was; false only for a rejected argument.
bool clearPageNow(TextPage* p, int32_t kind, uint32_t fill, uint32_t passed) {
    const bool thirtyTwoBit = p->unitBits >= 32;
    if (passed & givenFill) {
        // Below 32 bits a fill above valueMask is rejected; a 32-bit page takes any fill.
        if (!thirtyTwoBit && fill > p->valueMask) {
            raiseError(errorIllegalFunctionCall);
            return false;
        }
    } else {
        fill = p->backColor;
    }
    if (passed & givenKind) {
        if (kind != kindEverything && kind != kindViewport && kind != kindWindow) {
            raiseError(errorIllegalFunctionCall);
            return false;
        }
    } else {
        kind = kindDefault;
    }

    // The cursor goes home and the drawing angle and scale reset for every accepted kind, even on
    // a page with no cells.
    pageStore(p->cursorRow, p->windowTop);
    pageStore(p->cursorColumn, 1);
    p->drawAngle = 0.0f;
    p->drawScale = 1.0f;
    // Kind 1 (viewport) writes no cells at all.
    if (!p->cells || kind == kindViewport) return true;

    if (p->isCellPage) {
        // Background bits 0-2 go to bits 4-6, foreground bit 4 to bit 7, and the foreground's low
        // nibble stays: fill 1 with foreground 23 gives 0x10 + 0x80 + 7 = 0x97.
        uint8_t attribute = static_cast<uint8_t>(((fill & 7) << 4) + ((p->foreColor & 16) << 3) + (p->foreColor & 15));
        uint16_t blank = cellValue(32, attribute);
        if (kind == kindEverything) {
            blankRows(p, 1, p->height, blank);
        } else {
            blankRows(p, p->windowTop, p->windowBottom, blank);
            // Only the default kind also blanks the last row when it lies below the window; kind 2
            // leaves it.
            if (kind == kindDefault && p->height > p->windowBottom) blankRows(p, p->height, p->height, blank);
        }
        return true;
    }
    // Below 32 bits only the masked low byte is written.
    uint32_t value = thirtyTwoBit ? fill : (fill & 0xFF & p->valueMask);
    if (kind == kindWindow) {
        int gh = pageGlyphHeight(p);
        // Window rows become pixel rows: rows 2 to 4 with 16-row glyphs fill pixel rows 16 up to
        // 64.
        fillPixelRows(p, (p->windowTop - 1) * gh, p->windowBottom * gh, value);
    } else {
        fillPixelRows(p, 0, p->height, value);
    }
    return true;
}

// Does nothing while an error is pending or when there is no target page.
void clearPage(int32_t kind, uint32_t fill, uint32_t passed) {
    if (errorPending()) return;
    if (TextPage* p = target()) clearPageNow(p, kind, fill, passed);
}

// Works on a page chosen by index instead of the target; an absent or unused record raises an
// illegal function call.
void clearPageRecord(int32_t pageIndex, int32_t kind, uint32_t fill, uint32_t passed) {
    TextPage* p = pageRecord(pageIndex);
    if (!p || !p->inUse) {
        raiseError(errorIllegalFunctionCall);
        return;
    }
    clearPageNow(p, kind, fill, passed);
}
