// Where the keyboard stands right now, read from the X server: the lock toggles and the
// modifier keys physically held. It stands in for the Windows key-state call at start-up and
// in the lock-key synchronisation. Uses an Xlib connection of its own; with no display,
// every key reads as up and every toggle as off.
#pragma once
#include <cstdint>

// Bits of lockKeyToggles().
enum : uint32_t { capsLockToggle = 1, numLockToggle = 2, scrollLockToggle = 4 };

// Bits of heldModifierKeys().
enum : uint32_t {
    heldLeftShift = 1,
    heldRightShift = 2,
    heldLeftCtrl = 4,
    heldRightCtrl = 8,
    heldLeftAlt = 16,
    heldRightAlt = 32,
    heldScrollLock = 64,
};

// Caps and Num Lock from the keyboard indicators. X keeps no Scroll Lock toggle, so ours is
// kept here and flipped by flipScrollLockToggle() at each fresh press of the key.
uint32_t lockKeyToggles();
void flipScrollLockToggle();

// Shift, Ctrl, Alt (left and right) and Scroll Lock as the keyboard holds them now.
uint32_t heldModifierKeys();

// Closes the connection (it reopens on the next call); for tests that change DISPLAY.
void closeKeyStateConnection();
