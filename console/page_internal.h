// SPDX-License-Identifier: GPL-2.0-or-later
// What the console's own files share beyond the public headers: record handling of the page
// table, the unguarded forms of operations that text output calls in the middle of a print,
// and the screen state that initPageTable resets.
#pragma once
#include <cstdint>

#include "console/text_page.h"

int32_t takePageRecord();                                    // a blank record in use; 0 on failure
void releasePageRecord(int32_t index);                       // frees owned memory, index to the free list
void writePageRecord(TextPage* to, const TextPage& from);    // every field, composer's ones atomically
void resetScreenState();                                     // no screen pages; autoFiftyRows armed

// A record as every new page starts: in use, colours 7 on 0, cursor hidden at row 1, column 1
// with scan lines 4 to 4, window top 1, no key colour, glyphs drawn in both colours.
// Size, units, mode, font, window bottom, cells, palette and flags are the caller's.
TextPage freshPageRecord();

// clearPage without the pending-error guard; false after raising error 5 for a bad argument.
bool clearPageNow(TextPage* page, int32_t kind, uint32_t fill, uint32_t passed);

// Glyph size of a page's font, 8 x 16 for a number that is not a built-in font.
int pageGlyphWidth(const TextPage* page);
int pageGlyphHeight(const TextPage* page);

// Text output's steps on a given page, without the pending-error guard (a print checks once,
// at its start, and then runs to its end).
void drawCharacterNow(TextPage* page, uint32_t code);
void lineBreakNow(TextPage* page);
