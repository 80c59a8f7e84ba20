// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/frame_composer.h"

#include <cstdlib>
#include <cstring>
#include <thread>
#include <vector>

#include "console/builtin_fonts.h"
#include "console/shown_page.h"
#include "display/frame_ring.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

namespace {

// Attribute bit 7 blinks and bits 4-6 are the background; never changed in this system.
constexpr int blinkAttribute = 1;
// Frames larger than this are not composed (a torn read of the page size cannot ask for more).
constexpr size_t maxFrameBytes = size_t(64) << 20;

int64_t nextSerial = 1;
std::vector<uint8_t> previousCells(1);  // the cells as of the last composition
std::vector<uint8_t> pageCells;         // this turn's copy of the shown page's cells
uint32_t pagePalette[256];              // this turn's copy of its palette
uint32_t paletteCopy[256];              // the palette frames are drawn with
int previousCursorX = -1;
int previousCursorY = -1;
int previousBlinkPhase = 0;
int previousCursorPhase = 0;

// The turn's view of the cursor and blink state.
struct TurnState {
    int cx, cy;
    int blinkPhase, cursorPhase;
    int cursorShown;
    CursorRows cursorRows;
};

// Draws one cell into the frame. True when a pixel of the frame changed: a cell drawn again for
// its blink or cursor phase, or with another character that looks the same, may leave it as it was.
bool drawCell(uint32_t* frame, int frameWidth, const BuiltinFont& g, int x, int y, uint8_t ch, uint8_t a,
              const TurnState& t) {
    uint32_t foreIndex = a & 15u;
    uint32_t backIndex;
    int blink;
    if (blinkAttribute == 1) {
        backIndex = (a >> 4) & 7u;
        blink = a >> 7;
    } else {
        backIndex = a >> 4;
        blink = 0;
    }
    if (blink == 1 && t.blinkPhase == 1) foreIndex = backIndex;
    const uint32_t fore = paletteCopy[foreIndex];
    const uint32_t back = paletteCopy[backIndex];

    // The cell is drawn aside (glyphs are at most 16 x 16), then compared with the frame and
    // copied into it row by row.
    uint32_t cell[16 * 16];
    const uint8_t* src = g.table + size_t(ch) * g.bytesPerGlyph + g.firstByte;
    for (int r = 0; r < g.height; ++r) {
        uint32_t* row = cell + r * g.width;
        if (g.doubled) {
            for (int k = 0; k < g.width; k += 2, ++src) row[k] = row[k + 1] = *src ? fore : back;
        } else {
            for (int k = 0; k < g.width; ++k, ++src) row[k] = *src ? fore : back;
        }
    }
    if (t.cursorShown == 1 && t.cursorPhase == 1 && x == t.cx && y == t.cy) {
        const uint32_t colour = paletteCopy[a & 15u];
        for (int r = t.cursorRows.first; r <= t.cursorRows.last; ++r)
            for (int k = 0; k < g.width; ++k) cell[r * g.width + k] = colour;
    }
    bool differs = false;
    uint32_t* top = frame + size_t(y) * g.height * frameWidth + size_t(x) * g.width;
    const size_t rowBytes = size_t(g.width) * sizeof(uint32_t);
    for (int r = 0; r < g.height; ++r) {
        uint32_t* row = top + size_t(r) * frameWidth;
        if (std::memcmp(row, cell + r * g.width, rowBytes) == 0) continue;
        std::memcpy(row, cell + r * g.width, rowBytes);
        differs = true;
    }
    return differs;
}

// Reads the shown page into pageCells and pagePalette; the number of cell bytes, 0 for none.
uint32_t copyShownPage(ShownPageView* view) {
    for (int attempt = 0; attempt < 3; ++attempt) {
        uint32_t n = readShownPage(view, pageCells.data(), uint32_t(pageCells.size()), pagePalette);
        if (n <= pageCells.size()) return n;
        if (n > maxFrameBytes) return 0;  // no page of ours is that large: not composed
        pageCells.resize(n);              // the page grew: make room and read again
    }
    return 0;
}

// Composes a cell page into the target slot. True when a frame was drawn that differs from the
// previous one; a turn whose redrawn cells came out pixel for pixel as they were makes no frame
// (the previous frame stays the newest, and the copies still move on to this turn's cells).
bool composeCellPage(FrameSlot* target, int* valid) {
    ShownPageView view{};
    uint32_t have = copyShownPage(&view);
    // A font that is not built in (loaded fonts belong to facilities this system does not have)
    // is not composed.
    const BuiltinFont* font = builtinFont(view.fontNumber);
    if (have == 0 || view.unitBits != 16 || !font) return false;
    const BuiltinFont& g = *font;
    const int width = view.width, height = view.height;
    const size_t n = size_t(width) * height * 2;
    if (n == 0 || have < n) return false;  // torn read of the page size: the next turn sees it whole
    const int fw = width * g.width, fh = height * g.height;
    const size_t need = size_t(fw) * fh * 4;
    if (need > maxFrameBytes) return false;

    if (n != previousCells.size()) {
        previousCells.assign(n, 0);
        *valid = 0;
    }
    if (*valid == 0) {
        std::memcpy(paletteCopy, pagePalette, sizeof paletteCopy);
    } else if (std::memcmp(paletteCopy, pagePalette, sizeof paletteCopy) != 0) {
        std::memcpy(paletteCopy, pagePalette, sizeof paletteCopy);
        *valid = 0;
    }
    bool changed = *valid == 1 && std::memcmp(pageCells.data(), previousCells.data(), n) != 0;

    TurnState t;
    t.blinkPhase = t.cursorPhase = (frameCounter.load(std::memory_order_relaxed) & 8) != 0;
    t.cx = view.cursorColumn - 1;
    t.cy = view.cursorRow - 1;
    if (view.pendingWrap == 2 && t.cy < height - 1) {
        t.cy += 1;
        t.cx = 0;
    }
    t.cursorShown = view.cursorShown;
    t.cursorRows = cursorRowsFor(view.cursorTopLine, view.cursorBottomLine, g.height);

    if (*valid == 1 && (t.blinkPhase != previousBlinkPhase || t.cursorPhase != previousCursorPhase ||
                        t.cx != previousCursorX || t.cy != previousCursorY))
        changed = true;
    if (*valid == 0) changed = true;
    if (!changed) return false;

    if (size_t(target->capacity) < need) {
        std::free(target->pixels);
        target->pixels = static_cast<uint32_t*>(std::malloc(need));
        target->capacity = target->pixels ? int32_t(need) : 0;
        if (!target->pixels) {
            *valid = 0;
            return false;
        }
    }
    target->width = fw;
    target->height = fh;

    target->baseSerial = 0;
    if (*valid == 1) {
        FrameSlot* previous = newestFinishedFrame();
        if (!previous) {
            alertText("Text Screen Update: Failed to locate previous frame's data for comparison");
            *valid = 0;
        } else if (previous->width != fw || previous->height != fh) {
            *valid = 0;  // a frame of another size cannot be the base: draw every cell
        } else {
            std::memcpy(target->pixels, previous->pixels, need);
            target->baseSerial = previous->serial.load(std::memory_order_relaxed);
        }
    }

    // A frame drawn in full is new whatever it shows; an incremental one only if a cell changed.
    bool differs = *valid == 0;
    int changedTop = *valid == 0 ? 0 : fh, changedBottom = fh - 1;
    const uint8_t* cells = pageCells.data();
    uint8_t* old = previousCells.data();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            size_t i = (size_t(y) * width + x) * 2;
            uint8_t ch = cells[i], a = cells[i + 1];
            if (*valid == 1 && ch == old[i] && a == old[i + 1] &&
                (!(a & 0x80) || t.blinkPhase == previousBlinkPhase) &&
                (x != t.cx || y != t.cy || t.cursorPhase == previousCursorPhase) &&
                (x != previousCursorX || y != previousCursorY ||
                 (t.cx == previousCursorX && t.cy == previousCursorY)))
                continue;
            old[i] = ch;
            old[i + 1] = a;
            if (drawCell(target->pixels, fw, g, x, y, ch, a, t)) {
                differs = true;
                if (changedTop > y * g.height) changedTop = y * g.height;
                changedBottom = (y + 1) * g.height - 1;
            }
        }
    }
    previousBlinkPhase = t.blinkPhase;
    previousCursorPhase = t.cursorPhase;
    previousCursorX = t.cx;
    previousCursorY = t.cy;
    *valid = 1;
    target->changedTop = changedTop;
    target->changedBottom = changedBottom;
    return differs;
}

// A text-mode change waits for the composer to stand still: answer the request.
void answerModeSwitch() {
    int32_t asked = 1;
    if (modeSwitchState.compare_exchange_strong(asked, 2, std::memory_order_acq_rel)) std::this_thread::yield();
}

}  // namespace

CursorRows cursorRowsFor(int s, int e, int gh) {
    const int last = gh - 1;
    const int b = last == 15 ? 14 : last;  // "k rows at the bottom" end at row 14 of a 16-row glyph
    auto bottom = [b](int k) { return CursorRows{b - k + 1, b}; };
    CursorRows rows{1, 0};
    if (e == 0) rows = s == 0 ? CursorRows{0, 0} : CursorRows{1, 0};
    else if (e < s) rows = {e, last};
    else if (s == e) rows = s <= 3 ? CursorRows{s, s} : bottom(1);
    else if (s <= 1) rows = e <= 3 ? CursorRows{s, e} : CursorRows{s, last};
    else if (s == 2) rows = e == 3 ? CursorRows{2, 3} : e == 4 ? bottom(3) : CursorRows{2, last};
    else if (e == s + 1) rows = bottom(2);
    else if (e == s + 2) rows = bottom(3);
    else rows = {gh - gh / 2, last};
    // Rows outside the glyph are not painted (a shape taller than the font).
    if (rows.first < 0) rows.first = 0;
    if (rows.last > last) rows.last = last;
    return rows;
}

void composeFrame() {
    answerModeSwitch();
    if (modeSwitchState.load(std::memory_order_acquire) == 0) {
        bool noSlot = false;
        FrameSlot* target = claimFrameSlot(nextSerial, &noSlot);
        if (!target) {
            // A race lost to the display thread is simply tried again on the next turn.
            if (noSlot) alertText("Software frame buffer: Failed to find available frame");
            return;
        }
        const int64_t serial = nextSerial++;
        const int32_t seen = previousValid.load(std::memory_order_acquire);
        int valid = seen;
        if (composeCellPage(target, &valid)) {
            target->state.store(slotReady, std::memory_order_release);
        } else {
            target->state.store(slotFree, std::memory_order_release);
        }
        latestStepSerial.store(serial, std::memory_order_release);
        // A clear made by a text-mode change in the meantime is kept (the exchange then fails).
        int32_t expected = seen;
        previousValid.compare_exchange_strong(expected, valid, std::memory_order_acq_rel);
    }
    answerModeSwitch();
    int32_t once = -1;
    autoDisplay.compare_exchange_strong(once, 0, std::memory_order_acq_rel);
}

void resetFrameComposition() {
    nextSerial = 1;
    previousCells.assign(1, 0);
    previousCursorX = previousCursorY = -1;
    previousBlinkPhase = previousCursorPhase = 0;
    previousValid.store(0, std::memory_order_release);
    resetFrameRing();
}
