// SPDX-License-Identifier: GPL-2.0-or-later
// One character at the cursor: a cell on a cell page, a glyph of the built-in fonts on a
// pixel page (the printer page).
#include "console/builtin_fonts.h"
#include "console/page_internal.h"
#include "console/text_output.h"
#include "console/text_page.h"
#include "runtime/run_errors.h"

namespace {

enum : uint8_t { paintSet = 1, paintClear = 2 };

void drawGlyph(TextPage* p, uint8_t code) {
    // A page's font number is always a built-in one; font 16 stands in for any other.
    const BuiltinFont* font = builtinFont(p->fontNumber);
    if (!font) font = builtinFont(16);
    const int rows = font->height;
    const uint8_t* glyph = font->table + font->bytesPerGlyph * code + font->firstByte;
    const int repeat = font->doubled ? 2 : 1;
    const int gw = 8 * repeat;
    const int gh = pageGlyphHeight(p);
    const int left = (p->cursorColumn - 1) * gw;
    const int top = (p->cursorRow - 1) * gh;
    const uint8_t mode = p->glyphMode;
    const uint32_t fore = p->foreColor & p->valueMask;
    const uint32_t back = p->backColor & p->valueMask;
    // The cursor rules keep the cell inside the page; the clip only guards against a cursor
    // that another module has put out of range.
    for (int r = 0; r < rows; ++r) {
        const int y = top + r;
        if (y < 0 || y >= p->height) continue;
        for (int c = 0; c < gw; ++c) {
            const int x = left + c;
            if (x < 0 || x >= p->width) continue;
            const bool set = glyph[r * 8 + c / repeat] != 0;
            if (set ? !(mode & paintSet) : !(mode & paintClear)) continue;
            const uint32_t index = uint32_t(y) * p->width + uint32_t(x);
            const uint32_t value = set ? fore : back;
            if (p->unitBytes == 1)
                storePixel(p->cells, index, static_cast<uint8_t>(value));
            else
                fillUnits(p->cells, index, 1, p->unitBytes, value);
        }
    }
}

}  // namespace

void drawCharacterNow(TextPage* p, uint32_t code) {
    if (!p->cells) return;
    if (p->isCellPage) {
        if (p->cursorRow < 1 || p->cursorRow > p->height || p->cursorColumn < 1 || p->cursorColumn > p->width)
            return;
        uint8_t attribute = static_cast<uint8_t>(((p->foreColor & 16) << 3) + (p->backColor << 4) + (p->foreColor & 15));
        storeCell(p->cells, uint32_t(p->cursorRow - 1) * p->width + uint32_t(p->cursorColumn - 1),
                  cellValue(static_cast<uint8_t>(code), attribute));
        return;
    }
    drawGlyph(p, static_cast<uint8_t>(code));
}

void drawCharacter(uint32_t code) {
    if (errorPending()) return;
    if (TextPage* p = target()) drawCharacterNow(p, code);
}
