// SPDX-License-Identifier: GPL-2.0-or-later
// Text output: writes strings at the cursor of targetPage, acting on control codes, holding the
// line break after the last column, breaking and scrolling the print window. While
// printerLineState.active, the same code writes into the printer page and follows the printer's rules.
#pragma once
#include <cstdint>

#include "runtime/rt_string.h"

// The printer's line, owned by text output: the printer module starts and ends a print and
// marks the page sent through the operations below, and only reads the fields.
struct PrinterLine {
    int32_t active;     // 1 while one print runs into the printer page
    int32_t column;     // column of the next character on the printer line
    int32_t width;      // characters per printer line (1-255)
    int32_t pageUsed;   // set by every character printed while active; 0 once the page is sent
};
extern PrinterLine printerLineState;
// Start values: no print running, column 1 of 80, nothing on the page.
void resetPrinterLine();
// A print into the printer page starts (active, page used) and ends (not active).
void beginPrinterOutput();
void endPrinterOutput();
// The page has gone to the printer: nothing on it is unsent.
void markPrinterPageSent();

extern int32_t controlCodesOff;   // 1: codes below 32 are drawn as glyphs

// Hands a full printer page (or the page at a form feed) to the printer: pageIndex is the
// record index of targetPage. Installed by the printer module; null drops the page. The page
// is cleared after the call returns, so the sender must have taken what it needs by then.
extern void (*printerPageSender)(int32_t pageIndex);

void printText(const RtString* text, bool endLine);
void breakIfNoRoom(const RtString* text);
void lineBreak();
void drawCharacter(uint32_t code);
void advanceToZone();
