// SPDX-License-Identifier: GPL-2.0-or-later
#include "web/web_front.h"

#include <emscripten.h>
#include <emscripten/threading.h>

#include <atomic>
#include <climits>
#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "console/code_page_437.h"
#include "console/shown_page.h"
#include "display/frame_composer.h"
#include "display/frame_ring.h"
#include "input/character_key.h"
#include "input/key_codes.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "platform/message_box.h"
#include "runtime/thread_flags.h"
#include "web/web_dialog.h"
#include "web/web_key_state.h"

namespace {

constexpr int frameWidth = 640, frameHeight = 400;
uint8_t canvasPixels[frameWidth * frameHeight * 4];  // the frame last handed over, RGBA
const FrameSlot* drawnSlot = nullptr;
int64_t drawnSerial = -1;
int32_t changedRows[2];  // first and last row of the frame handed over last that differ from the one before

// The shown text page as text for the page's screen readers: columns and rows, then the
// characters row by row in UTF-16.
constexpr int maxColumns = 255, maxRows = 255;
struct ScreenText {
    int32_t columns, rows;
    char16_t text[maxColumns * maxRows];
};
ScreenText screenText;
uint8_t screenCells[maxColumns * maxRows * 2];
uint32_t screenPalette[256];

// Counts the frames the composer has made ready; the page sleeps on it (Atomics.waitAsync).
std::atomic<int32_t> framesReady{0};
const FrameSlot* signalledSlot = nullptr;
int64_t signalledSerial = 0;

// Alt+Enter reaches here on the page's main thread, inside the key's own event, where the
// browser allows a page to go full screen.
void toggleFullScreen() { EM_ASM({ Module["hxFullScreen"](); }); }

}  // namespace

void composeWebFrame() {
    composeFrame();
    if (!newerFrameReady()) return;
    // Once a frame: the newest finished one, told apart by its slot and serial.
    const FrameSlot* slot = newestFinishedFrame();
    const int64_t serial = slot ? slot->serial.load(std::memory_order_acquire) : 0;
    if (slot == signalledSlot && serial == signalledSerial) return;
    signalledSlot = slot;
    signalledSerial = serial;
    framesReady.fetch_add(1, std::memory_order_release);
    emscripten_futex_wake(&framesReady, INT_MAX);
}

void prepareWebFrontEnd() {
    installBrowserKeyState();
    setMessageBoxHandler(showWebMessageBox);
    fullScreenCycler = toggleFullScreen;
}

void runWebFrontEnd(int, char**) {
    std::mutex lock;
    std::condition_variable never;
    std::unique_lock<std::mutex> hold(lock);
    for (;;) never.wait(hold);
}

// The functions the page's script calls on the browser's main thread.
extern "C" {

// The newest composed frame as 640 x 400 RGBA bytes when it differs from the one handed over
// last, else null; heliox_frame_rows then tells which rows changed (the others are as handed
// over before). While the program is paused the last frame handed over stays.
EMSCRIPTEN_KEEPALIVE const uint8_t* heliox_frame() {
    const FrameSlot* slot = takeFrameForDisplay();
    if (!slot || slot->width != frameWidth || slot->height != frameHeight) return nullptr;
    const int64_t serial = slot->serial.load(std::memory_order_acquire);
    if (programPaused.load(std::memory_order_acquire) != 0) return nullptr;
    if (slot == drawnSlot && serial == drawnSerial) return nullptr;
    // A frame drawn on a copy of the one handed over last differs from it only in its changed
    // rows; any other is converted whole.
    const bool onLast = drawnSerial > 0 && slot->baseSerial == drawnSerial;
    changedRows[0] = onLast ? slot->changedTop : 0;
    changedRows[1] = onLast ? slot->changedBottom : frameHeight - 1;
    drawnSlot = slot;
    drawnSerial = serial;
    for (int i = changedRows[0] * frameWidth; i < (changedRows[1] + 1) * frameWidth; ++i) {
        const uint32_t p = slot->pixels[i];
        canvasPixels[4 * i] = uint8_t(p >> 16);
        canvasPixels[4 * i + 1] = uint8_t(p >> 8);
        canvasPixels[4 * i + 2] = uint8_t(p);
        canvasPixels[4 * i + 3] = 255;
    }
    return canvasPixels;
}

// The first and last row that the frame heliox_frame handed over changed (last < first: none).
EMSCRIPTEN_KEEPALIVE const int32_t* heliox_frame_rows() { return changedRows; }

// The word the page sleeps on until a new frame is ready: it changes with each one.
EMSCRIPTEN_KEEPALIVE const std::atomic<int32_t>* heliox_frame_signal() { return &framesReady; }

// The characters of the shown text page, code page 437 shown as Unicode (a blank for byte 0),
// read as the composer reads them; null when the shown page is no text page.
EMSCRIPTEN_KEEPALIVE const ScreenText* heliox_screen_text() {
    ShownPageView view{};
    const uint32_t bytes = readShownPage(&view, screenCells, sizeof screenCells, screenPalette);
    if (view.unitBits != 16 || view.width > maxColumns || view.height > maxRows ||
        bytes < uint32_t(view.width) * view.height * 2 || bytes > sizeof screenCells)
        return nullptr;
    screenText.columns = view.width;
    screenText.rows = view.height;
    for (int i = 0; i < view.width * view.height; ++i) screenText.text[i] = codePage437[screenCells[2 * i]];
    return &screenText;
}

// A key without a character (a runtime key code) pressed or let go; modifiers as eventShift,
// eventCtrl and eventAlt.
EMSCRIPTEN_KEEPALIVE void heliox_key(int32_t code, uint32_t modifiers, int press) {
    // The browser keeps no Scroll Lock toggle either: as in the window, ours flips at each fresh
    // press of the key (Ctrl+Scroll Lock toggles nothing).
    if (press && code == keyScrollLock && (modifiers & eventCtrl) == 0 && !isKeyHeld(keyScrollLock))
        flipBrowserScrollLock();
    if (press)
        keyDownWithModifiers(code, modifiers);
    else
        keyUp(code);
}

// The key code a typed character gives, or -1 when code page 437 has none for it.
EMSCRIPTEN_KEEPALIVE int32_t heliox_character_code(uint32_t codePoint, int ctrl, int shift) {
    return characterKeyCode(char32_t(codePoint), ctrl != 0, shift != 0);
}

// Keys the key queue can take now: a paste is typed no faster than the program reads it.
EMSCRIPTEN_KEEPALIVE int heliox_key_room() { return 15 - keyQueueCount(); }

EMSCRIPTEN_KEEPALIVE void heliox_lock_toggles(uint32_t toggles) { setBrowserLockToggles(toggles); }

// The page is going away: the same as the window's close button.
EMSCRIPTEN_KEEPALIVE void heliox_close() { closeRequests.fetch_or(1, std::memory_order_release); }
}
