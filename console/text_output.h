// Text output: writes strings at the cursor of targetPage, acting on control codes, holding the
// line break after the last column, breaking and scrolling the print window. While
// printerActive, the same code writes into the printer page and follows the printer's rules.
#pragma once
#include <cstdint>

#include "runtime/rt_string.h"

extern int32_t printerActive;     // 1 while one print runs into the printer page
extern int32_t printerColumn;     // column of the next character on the printer line
extern int32_t printerWidth;      // characters per printer line (1-255)
extern int32_t printerPageUsed;   // set by every character printed while printerActive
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
