// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/key_state.h"

#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

#include <atomic>
#include <mutex>

#include "display/display_loss.h"

namespace {

// The service thread and the display thread (at start-up) both ask; one connection, one lock.
std::mutex connectionLock;
// Opened on first use under connectionLock and shared by every caller.
Display* connection = nullptr;
// After a failed open no further attempt is made until closeKeyStateConnection clears this.
bool openFailed = false;

// 0 or 1, flipped by XOR; read without the lock, so Scroll Lock is reported even with no display.
std::atomic<uint32_t> scrollToggle{0};

Display* openConnection() {
    if (!connection && !openFailed) {
        connection = XOpenDisplay(nullptr);
        if (!connection) openFailed = true;
        guardDisplayConnection(connection);
    }
    return connection;
}

// The keymap holds one bit per keycode, so keycode 50 is bit 2 of byte 6. A keysym with no keycode
// reads as up.
bool keyDownIn(const char keys[32], Display* display, KeySym sym) {
    KeyCode code = XKeysymToKeycode(display, sym);
    if (code == 0) return false;
    return (keys[code / 8] >> (code % 8)) & 1;
}

}  // namespace

uint32_t lockKeyToggles() {
    uint32_t toggles = scrollToggle.load(std::memory_order_relaxed) ? uint32_t{scrollLockToggle} : 0u;
    std::lock_guard<std::mutex> hold(connectionLock);
    Display* display = openConnection();
    if (!display) return toggles;
    unsigned int indicators = 0;
    // A failed indicator query leaves only the Scroll Lock toggle. Indicator bits 1 and 2 are read
    // as Caps Lock and Num Lock.
    if (XkbGetIndicatorState(display, XkbUseCoreKbd, &indicators) != Success) return toggles;
    if (indicators & 1) toggles |= capsLockToggle;
    if (indicators & 2) toggles |= numLockToggle;
    return toggles;
}

void flipScrollLockToggle() { scrollToggle.fetch_xor(1, std::memory_order_relaxed); }

uint32_t heldModifierKeys() {
    std::lock_guard<std::mutex> hold(connectionLock);
    Display* display = openConnection();
    if (!display) return 0;
    char keys[32] = {};
    XQueryKeymap(display, keys);
    struct Pair {
        KeySym sym;
        uint32_t bit;
    };
    static constexpr Pair pairs[] = {
        {XK_Shift_L, heldLeftShift},   {XK_Shift_R, heldRightShift}, {XK_Control_L, heldLeftCtrl},
        {XK_Control_R, heldRightCtrl}, {XK_Alt_L, heldLeftAlt},      {XK_Alt_R, heldRightAlt},
        {XK_Scroll_Lock, heldScrollLock},
    };
    uint32_t held = 0;
    for (const Pair& p : pairs)
        if (keyDownIn(keys, display, p.sym)) held |= p.bit;
    return held;
}

// Clearing openFailed makes the next call try to open a connection again.
void closeKeyStateConnection() {
    std::lock_guard<std::mutex> hold(connectionLock);
    if (connection) XCloseDisplay(connection);
    connection = nullptr;
    openFailed = false;
}
