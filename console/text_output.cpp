// SPDX-License-Identifier: GPL-2.0-or-later
// Text output at the cursor of the target page: control codes, the held line break after the
// last column, wrapping, scrolling of the print window, and the printer's column and page rules.
#include <algorithm>
#include <chrono>
#include <thread>

#include "console/page_internal.h"
#include "console/text_output.h"
#include "console/text_page.h"
#include "runtime/run_errors.h"

PrinterLine printerLineState{0, 1, 80, 0};
int32_t controlCodesOff = 0;

void resetPrinterLine() { printerLineState = PrinterLine{0, 1, 80, 0}; }
void beginPrinterOutput() {
    printerLineState.active = 1;
    printerLineState.pageUsed = 1;
}
void endPrinterOutput() { printerLineState.active = 0; }
void markPrinterPageSent() { printerLineState.pageUsed = 0; }
void (*printerPageSender)(int32_t pageIndex) = nullptr;

namespace {

enum : uint8_t {
    codeBell = 7, codeTab = 9, codeLineFeed = 10, codeHome = 11, codeFormFeed = 12, codeReturn = 13,
    codeRight = 28, codeLeft = 29, codeUp = 30, codeDown = 31,
};
constexpr auto bellPause = std::chrono::milliseconds(250);
constexpr int tabWidth = 8;
constexpr int zoneWidth = 14;
constexpr uint32_t whitePaper = 15;
enum : uint32_t { givenFill = 2 };

void sendPrinterPage() {
    if (printerPageSender) printerPageSender(targetPage);
}

void setColumn(TextPage* p, int column) { pageStore(p->cursorColumn, column); }
void setRow(TextPage* p, int row) { pageStore(p->cursorRow, row); }

void scrollWindow(TextPage* p) {
    const int top = p->windowTop;
    const int bottom = p->windowBottom;
    if (p->isCellPage) {
        const uint32_t width = p->width;
        if (bottom > top)
            moveUnits(p->cells + uint32_t(top - 1) * width * 2, p->cells + uint32_t(top) * width * 2,
                      uint32_t(bottom - top) * width, 2);
        uint8_t attribute =
            static_cast<uint8_t>(((p->foreColor & 16) << 3) + ((p->backColor & 7) << 4) + (p->foreColor & 15));
        fillUnits(p->cells, uint32_t(bottom - 1) * width, width, 2, cellValue(32, attribute));
        return;
    }
    const uint32_t rowUnits = uint32_t(pageGlyphHeight(p)) * p->width;  // one text row of pixels
    const uint32_t unit = p->unitBytes;
    if (bottom > top)
        moveUnits(p->cells + (top - 1) * rowUnits * unit, p->cells + top * rowUnits * unit,
                  uint32_t(bottom - top) * rowUnits, unit);
    // A page lower than one glyph still has a one-row window: blank only the pixels it has.
    const uint32_t pageUnits = uint32_t(p->width) * p->height;
    const uint32_t first = uint32_t(bottom - 1) * rowUnits;
    if (first < pageUnits)
        fillUnits(p->cells, first, std::min(rowUnits, pageUnits - first), unit, p->backColor & p->valueMask);
}

// The column the next character lands in lies beyond the page's last one.
bool pastRightEdge(const TextPage* p) {
    if (p->isCellPage) return p->cursorColumn > p->width;
    const int gw = pageGlyphWidth(p);
    return (p->cursorColumn - 1) * gw > p->width - gw;
}

void cursorRight(TextPage* p) {
    if (printerLineState.active && printerLineState.column < printerLineState.width) ++printerLineState.column;
    const int last = pageColumns(p);
    if (p->cursorRow >= p->windowBottom && p->cursorColumn >= last) return;
    if (p->cursorColumn + 1 > last) {
        setColumn(p, 1);
        setRow(p, p->cursorRow + 1);
    } else {
        setColumn(p, p->cursorColumn + 1);
    }
}

void cursorLeft(TextPage* p) {
    if (printerLineState.active && printerLineState.column > 1) --printerLineState.column;
    // Rows above a raised window count as its top row: stepping back from column 1 there would
    // leave the page.
    if (p->cursorColumn == 1 && (p->cursorRow <= p->windowTop || p->cursorRow > p->windowBottom)) return;
    if (p->cursorColumn - 1 == 0) {
        setRow(p, p->cursorRow - 1);
        setColumn(p, pageColumns(p));
    } else {
        setColumn(p, p->cursorColumn - 1);
    }
}

// Draws one printable character and advances; true when that ended in a line break.
bool printCharacter(TextPage* p, uint8_t code, bool lastByte, bool endLine) {
    drawCharacterNow(p, code);
    if (printerLineState.active) {
        if (++printerLineState.column > printerLineState.width) {
            lineBreakNow(p);
            printerLineState.column = 1;
            return true;
        }
    }
    setColumn(p, p->cursorColumn + 1);
    if (!pastRightEdge(p)) return false;
    if (!endLine && lastByte) {
        setColumn(p, pageColumns(p));
        pageStore(p->pendingWrap, 1);
        return false;
    }
    lineBreakNow(p);
    return true;
}

void printTextNow(TextPage* p, const RtString* text, bool endLine) {
    const int32_t length = text ? text->length : 0;
    if (p->pendingWrap != 0) {
        if (length > 0) {
            pageStore(p->pendingWrap, 0);
            lineBreakNow(p);
        } else if (endLine) {
            pageStore(p->pendingWrap, 0);
        }
    }
    bool lastWasBreak = false;
    for (int32_t i = 0; i < length; ++i) {
        lastWasBreak = false;
        const uint8_t code = text->text[i];
        const bool lastByte = i == length - 1;
        if (printerLineState.active) printerLineState.pageUsed = 1;
        if (!controlCodesOff && code < 32) {
            switch (code) {
            case codeRight: cursorRight(p); continue;
            case codeLeft: cursorLeft(p); continue;
            case codeUp:
                if (p->windowTop < p->cursorRow && p->cursorRow <= p->windowBottom) setRow(p, p->cursorRow - 1);
                continue;
            case codeDown:
                if (p->windowTop <= p->cursorRow && p->cursorRow < p->windowBottom) setRow(p, p->cursorRow + 1);
                continue;
            case codeFormFeed:
                if (printerLineState.active) {
                    sendPrinterPage();
                    printerLineState.pageUsed = 0;
                }
                clearPageNow(p, 0, 0, 0);
                if (printerLineState.active) printerLineState.column = 1;
                continue;
            case codeHome:
                setColumn(p, 1);
                setRow(p, p->windowTop);
                if (printerLineState.active) printerLineState.column = 1;
                continue;
            case codeTab: {
                // Spaces up to the next column 8k + 1; each goes through the printable path.
                // A line of fewer than 8 columns has no such column: there the tab ends with
                // the line instead of spinning for ever.
                const bool noTabStop =
                    pageColumns(p) < tabWidth || (printerLineState.active && printerLineState.width < tabWidth);
                int before;
                do {
                    before = p->cursorColumn;
                    lastWasBreak = printCharacter(p, ' ', lastByte, endLine);
                } while (before % tabWidth != 0 && p->pendingWrap == 0 && !(noTabStop && lastWasBreak));
                continue;
            }
            case codeBell: std::this_thread::sleep_for(bellPause); continue;
            case codeLineFeed:
            case codeReturn:
                // A break made by a control code is not the last character's break: a text
                // ending in one and printed with the line end breaks twice.
                lineBreakNow(p);
                if (printerLineState.active) printerLineState.column = 1;
                continue;
            default: break;  // every other code, 8 included, is drawn
            }
        }
        lastWasBreak = printCharacter(p, code, lastByte, endLine);
    }
    if (endLine && !lastWasBreak) lineBreakNow(p);
    if (endLine && printerLineState.active) printerLineState.column = 1;
}

const uint8_t spaceByte = ' ';
const RtString oneSpace = [] {
    RtString s{};
    s.text = const_cast<uint8_t*>(&spaceByte);
    s.length = 1;
    s.isReadOnly = 1;
    return s;
}();

}  // namespace

void lineBreakNow(TextPage* p) {
    setRow(p, p->cursorRow + 1);
    setColumn(p, 1);
    if (p->cursorRow <= p->windowBottom) return;
    if (printerLineState.active) {
        // The printer page never scrolls: a full page goes out and a white one follows.
        sendPrinterPage();
        clearPageNow(p, 0, whitePaper, givenFill);
        printerLineState.pageUsed = 0;
        return;
    }
    if (p->cells) scrollWindow(p);
    setRow(p, p->windowBottom);
}

void printText(const RtString* text, bool endLine) {
    if (errorPending()) return;
    if (TextPage* p = target()) printTextNow(p, text, endLine);
}

void breakIfNoRoom(const RtString* text) {
    if (errorPending()) return;
    TextPage* p = target();
    if (!p || !text || p->pendingWrap != 0 || p->cursorColumn == 1) return;
    if (p->isCellPage) {
        if (int64_t(p->cursorColumn) + text->length - 1 > p->width) lineBreakNow(p);
        return;
    }
    const int gw = pageGlyphWidth(p);
    if (int64_t(p->cursorColumn - 1) * gw + int64_t(text->length) * gw > p->width) lineBreakNow(p);
}

void lineBreak() {
    if (errorPending()) return;
    if (TextPage* p = target()) lineBreakNow(p);
}

void advanceToZone() {
    if (errorPending()) return;
    TextPage* p = target();
    if (!p) return;
    if (p->pendingWrap != 0) {
        lineBreakNow(p);
        pageStore(p->pendingWrap, 0);
        return;
    }
    const int columns = pageColumns(p);
    for (int steps = 0; steps <= columns; ++steps) {
        printTextNow(p, &oneSpace, false);
        const int c = p->cursorColumn;
        if (c == 1 || ((c - 1) % zoneWidth == 0 && c < columns - 12) || c == columns) return;
    }
}
