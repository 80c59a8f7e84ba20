// SPDX-License-Identifier: GPL-2.0-or-later
// Colours, cursor position and shape, and the print window of the target page; the one
// automatic switch of the screen to 80 x 50.
#include <cstring>

#include "console/page_internal.h"
#include "console/text_page.h"
#include "runtime/run_errors.h"

namespace {

constexpr int fiftyRows = 50;
// 80 x 25 cells of two bytes each: the part of the screen kept across the switch.
constexpr uint32_t oldScreenBytes = 80 * 25 * 2;

enum : uint32_t { givenRow = 1, givenColumn = 2, givenVisible = 4, givenTopLine = 8, givenBottomLine = 16 };
enum : uint32_t { givenFore = 1, givenBack = 2, givenBorder = 4 };

// Makes the screen 80 x 50 keeping the first 25 rows of page 0 and the target's colours.
void switchToFiftyRows() {
    // The first 25 rows are copied before setTextMode replaces the screen and moved back
    // afterwards as 2000 two-byte units; the colours are read first too, 7 on 0 when there is no
    // target.
    static uint8_t savedCells[oldScreenBytes];
    std::memcpy(savedCells, screenMemory, oldScreenBytes);
    const TextPage* before = target();
    uint32_t fore = before ? before->foreColor : 7;
    uint32_t back = before ? before->backColor : 0;
    setTextMode(80, fiftyRows, 8);
    moveUnits(screenMemory, savedCells, oldScreenBytes / 2, 2);
    if (TextPage* after = target()) {
        after->foreColor = fore;
        after->backColor = back;
    }
}

// A line is checked only when given, and must be 0 to 31.
bool lineOutOfRange(uint32_t passed, uint32_t bit, int32_t line) {
    return (passed & bit) && (line < 0 || line > 31);
}

}  // namespace

// Does nothing with an error pending, no target or no argument given; cell pages take foreground
// 0-31 and background 0-15, pixel pages 0-255 each with no border.
void setColors(uint32_t foreground, uint32_t background, int32_t /*border*/, uint32_t passed) {
    if (errorPending()) return;
    TextPage* p = target();
    if (!p || (passed & (givenFore | givenBack | givenBorder)) == 0) return;
    if (p->isCellPage) {
        if (((passed & givenFore) && foreground > 31) || ((passed & givenBack) && background > 15)) {
            raiseError(errorIllegalFunctionCall);
            return;
        }
        if (passed & givenFore) p->foreColor = foreground;
        // Only the low three bits are kept: background 9 is stored as 1.
        if (passed & givenBack) p->backColor = background & 7;
        return;  // the border of a text screen is accepted and ignored
    }
    if ((passed & givenBorder) || ((passed & givenFore) && foreground > 255) ||
        ((passed & givenBack) && background > 255)) {
        raiseError(errorIllegalFunctionCall);
        return;
    }
    if (passed & givenFore) p->foreColor = foreground;
    if (passed & givenBack) p->backColor = background;
}

void moveCursor(int32_t row, int32_t column, int32_t visible, int32_t topLine, int32_t bottomLine,
                uint32_t passed) {
    if (errorPending()) return;
    TextPage* p = target();
    if (!p) return;

    if (passed & givenRow) {
        if (row < p->windowTop) {
            raiseError(errorIllegalFunctionCall);
            return;
        }
        // A row past the window bottom is allowed as the page's last row; any other needs the
        // one-time switch to 50 rows.
        if (row != pageRows(p) && row > p->windowBottom) {
            // The automatic switch serves the screen only: on a printer or working page it
            // would replace the target under the print that uses it.
            if (!autoFiftyRows || !(p->pageFlags & pageOnScreen)) {
                raiseError(errorIllegalFunctionCall);
                return;
            }
            // The flag is cleared before the range checks, so the switch is offered once even when
            // this call then fails.
            autoFiftyRows = 0;
            if (row > fiftyRows || ((passed & givenColumn) && (column <= 0 || column > 80))) {
                raiseError(errorIllegalFunctionCall);
                return;
            }
            // The target is read again after the mode change, and the column check below uses its
            // 80 columns.
            switchToFiftyRows();
            p = target();
            if (!p) return;
        }
    }
    if ((passed & givenColumn) && (column < 1 || column > pageColumns(p))) {
        raiseError(errorIllegalFunctionCall);
        return;
    }
    if (((passed & givenVisible) && visible != 0 && visible != 1) ||
        lineOutOfRange(passed, givenTopLine, topLine) || lineOutOfRange(passed, givenBottomLine, bottomLine)) {
        raiseError(errorIllegalFunctionCall);
        return;
    }

    // Giving a row or a column clears a pending wrap.
    if (passed & givenRow) {
        pageStore(p->cursorRow, row);
        pageStore(p->pendingWrap, 0);
    }
    if (passed & givenColumn) {
        pageStore(p->cursorColumn, column);
        pageStore(p->pendingWrap, 0);
    }
    // A call giving neither turns a pending wrap into state 2.
    if (!(passed & (givenRow | givenColumn)) && p->pendingWrap != 0) pageStore(p->pendingWrap, 2);

    const bool onScreen = (p->pageFlags & pageOnScreen) != 0;
    if (passed & givenVisible) {
        uint8_t shown = visible != 0 ? 1 : 0;
        pageStore(p->cursorShown, shown);
        // On the screen, visibility is copied to every screen page except index 0.
        if (onScreen)
            for (int32_t index : screenPages)
                if (TextPage* s = pageRecord(index); s && index) pageStore(s->cursorShown, shown);
    }
    if (passed & (givenTopLine | givenBottomLine)) {
        if (passed & givenTopLine) pageStore(p->cursorTopLine, topLine);
        if (passed & givenBottomLine) pageStore(p->cursorBottomLine, bottomLine);
        // Each screen page gets both of p's lines, so one given line travels with the other's
        // current value.
        if (onScreen)
            for (int32_t index : screenPages)
                if (TextPage* s = pageRecord(index); s && index) {
                    pageStore(s->cursorTopLine, p->cursorTopLine);
                    pageStore(s->cursorBottomLine, p->cursorBottomLine);
                }
    }
}

// The cursor always ends at column 1 of the window's top row, with no pending wrap.
void setPrintWindow(int32_t top, int32_t bottom, bool given) {
    if (errorPending()) return;
    TextPage* p = target();
    if (!p) return;
    const int rows = pageRows(p);
    if (given) {
        // On a 25-row page, 5 to 20 is accepted; a top of 0, a bottom of 26 or a bottom above the
        // top is an error.
        if (top <= 0 || top > rows || bottom < top || bottom > rows) {
            raiseError(errorIllegalFunctionCall);
            return;
        }
        p->windowTop = static_cast<int16_t>(top);
        p->windowBottom = static_cast<int16_t>(bottom);
        pageStore(p->cursorRow, top);
    } else {
        // Without arguments the window is the whole page.
        p->windowTop = 1;
        p->windowBottom = static_cast<int16_t>(rows);
        pageStore(p->cursorRow, 1);
    }
    pageStore(p->cursorColumn, 1);
    pageStore(p->pendingWrap, 0);
}
