// SPDX-License-Identifier: GPL-2.0-or-later
// Where the keyboard stands right now, read from the X server: the lock toggles and the
// modifier keys physically held, in the bits of input/key_events.h. The window installs them as
// the key events' key-state source for start-up and the lock-key synchronisation. Uses an Xlib
// connection of its own; with no display, every key reads as up and every toggle as off.
#pragma once
#include <cstdint>

#include "input/key_events.h"

// Caps and Num Lock from the keyboard indicators (capsLockToggle, numLockToggle). X keeps no Scroll Lock toggle, so ours is
// kept here and flipped by flipScrollLockToggle() at each fresh press of the key.
uint32_t lockKeyToggles();
void flipScrollLockToggle();

// Shift, Ctrl, Alt (left and right) and Scroll Lock as the keyboard holds them now (held* bits).
uint32_t heldModifierKeys();

// Closes the connection (it reopens on the next call); for tests that change DISPLAY.
void closeKeyStateConnection();
