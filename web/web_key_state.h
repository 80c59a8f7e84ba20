// SPDX-License-Identifier: GPL-2.0-or-later
// The keyboard's lock toggles as the browser reports them (KeyboardEvent.getModifierState),
// installed as the key events' key-state source in the web build, where the window installs
// the X server's.
#pragma once
#include <cstdint>

// Caps and Num Lock as the page saw them with the last key event (capsLockToggle,
// numLockToggle); Scroll Lock stays ours, flipped by flipBrowserScrollLock.
void setBrowserLockToggles(uint32_t toggles);
void flipBrowserScrollLock();

// Makes the browser's toggles the source that start-up and the lock-key synchronisation read.
void installBrowserKeyState();
