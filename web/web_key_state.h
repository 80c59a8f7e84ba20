// The keyboard's lock toggles as the browser reports them (KeyboardEvent.getModifierState),
// standing in for the X server's indicators behind platform/key_state.h in the web build.
#pragma once
#include <cstdint>

// Caps and Num Lock as the page saw them with the last key event (capsLockToggle,
// numLockToggle); Scroll Lock stays ours, flipped by flipScrollLockToggle.
void setBrowserLockToggles(uint32_t toggles);
