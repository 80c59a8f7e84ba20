// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/screen_writer.h"

#include "terminal/code_page_unicode.h"

namespace {

// The PC's colour numbers (blue 1, red 4) in the ANSI order terminals use (red 1, blue 4).
constexpr int ansiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void moveTo(ScreenShadow* s, const TerminalCaps& caps, int x, int y, std::string* out) {
    if (s->cursorX == x && s->cursorY == y) return;
    appendCap(*out, caps.cursorAddress, y, x);
    s->cursorX = x;
    s->cursorY = y;
}

}  // namespace

void invalidateShadow(ScreenShadow* shadow) {
    shadow->valid = false;
    shadow->cursorX = shadow->cursorY = -1;
    shadow->attribute = -1;
    shadow->cursorVisible = -1;
}

void appendAttribute(std::string& out, const TerminalCaps& caps, uint8_t attribute) {
    const int fore = attribute & 15, back = (attribute >> 4) & 7;
    const bool blink = (attribute & 0x80) != 0;
    appendCap(out, caps.exitAttributes);
    if (blink) appendCap(out, caps.enterBlink);
    if (caps.colours >= 16) {
        appendCap(out, caps.setForeground, ansiOfPc[fore & 7] + (fore & 8));
    } else {
        if (fore & 8) appendCap(out, caps.enterBold);
        if (caps.colours >= 8) appendCap(out, caps.setForeground, ansiOfPc[fore & 7]);
    }
    if (caps.colours >= 8) appendCap(out, caps.setBackground, ansiOfPc[back]);
}

void writeScreenChanges(ScreenShadow* s, const TerminalCaps& caps, bool utf8, const ScreenPicture& p,
                        std::string* out) {
    const size_t count = size_t(p.width) * p.height;
    if (!s->valid || s->width != p.width || s->height != p.height || s->cells.size() != count) {
        s->width = p.width;
        s->height = p.height;
        // The terminal's own blank is drawn in its default colours: clear, then draw every cell.
        appendCap(*out, caps.exitAttributes);
        appendCap(*out, caps.clearScreen);
        invalidateShadow(s);
        s->cells.assign(count, unsentCell);
        s->valid = true;
    }
    // A terminal that wraps at once on its last column would scroll after its bottom right
    // cell: that one cell is left alone there.
    const bool skipCorner = caps.autoRightMargin && !caps.eatNewlineGlitch;
    for (int y = 0; y < p.height && y < p.terminalRows; ++y) {
        for (int x = 0; x < p.width && x < p.terminalColumns; ++x) {
            const size_t i = size_t(y) * p.width + x;
            const uint8_t ch = p.cells[2 * i], attribute = p.cells[2 * i + 1];
            const uint32_t cell = uint32_t(ch) | uint32_t(attribute) << 8;
            if (s->cells[i] == cell) continue;
            if (skipCorner && x == p.terminalColumns - 1 && y == p.terminalRows - 1) continue;
            moveTo(s, caps, x, y, out);
            if (s->attribute != attribute) {
                appendAttribute(*out, caps, attribute);
                s->attribute = attribute;
            }
            appendCellCharacter(*out, ch, utf8);
            s->cells[i] = cell;
            // After the last column the terminal's cursor waits for a wrap: its place is unknown.
            s->cursorX = x + 1 < p.terminalColumns ? x + 1 : -1;
            if (s->cursorX < 0) s->cursorY = -1;
        }
    }
    const bool show = p.cursorShown && p.cursorX >= 0 && p.cursorX < p.width && p.cursorY >= 0 &&
                      p.cursorY < p.height && p.cursorX < p.terminalColumns && p.cursorY < p.terminalRows;
    if (show) {
        moveTo(s, caps, p.cursorX, p.cursorY, out);
        if (s->cursorVisible != 1) appendCap(*out, caps.cursorNormal);
        s->cursorVisible = 1;
    } else if (s->cursorVisible != 0) {
        appendCap(*out, caps.cursorInvisible);
        s->cursorVisible = 0;
    }
}
