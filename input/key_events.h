// SPDX-License-Identifier: GPL-2.0-or-later
// Key events: the set of keys held down, the combinations that act on the program itself
// (end, pause, full screen), and the translation of every other press into a key-queue entry
// by the Shift, Ctrl and Alt keys held. Called on the display thread (window callbacks and the
// key watcher) and on the service thread (lock keys); one lock serialises them.
#pragma once
#include <cstdint>

#include "input/key_codes.h"

// An entry of the held-key set. The tag is 300 + the code's last digit for entries that
// start-up and the lock-key synchronisation make, 0 otherwise; only other facilities read it.
struct HeldKey {
    int32_t code;
    int32_t tag;
};

// The display module's full-screen cycle for Alt+Enter, called on the thread that delivers the
// key (the key watcher's, or the display thread without one): it must only post the request.
// Null: Alt+Enter does nothing.
extern void (*fullScreenCycler)();

// One key event with a runtime key code (0 is taken as the character 0).
void keyDown(int32_t code, int32_t tag = 0);
void keyUp(int32_t code);

// keyDown for a key whose event reports modifiers of its own: they count as held even when the
// window callbacks have not put them into the held-key set yet (the key watcher's connection
// can run ahead of freeglut's).
enum : uint32_t { eventShift = 1, eventCtrl = 2, eventAlt = 4 };
void keyDownWithModifiers(int32_t code, uint32_t eventModifiers, int32_t tag = 0);

bool isKeyHeld(int32_t code);
// The tag of a held code, or -1 when it is not held.
int32_t heldKeyTag(int32_t code);
int heldKeyCount();

// Every second pass of the service thread: realigns Scroll, Caps and Num Lock with the system.
// This is the one way Caps Lock and Num Lock reach keyDown (a toggle turned on) and keyUp (turned
// off), so Ctrl held while Num Lock turns on pauses the program and turning it off only releases.
void syncLockKeys();
// The same at once, when the key watcher sees a lock key pressed; the event's modifiers count as
// held (Ctrl with Num Lock).
void syncLockKeysNow(uint32_t eventModifiers);

// Start-up: the held-key set from the keyboard as it is now (held modifiers, lock toggles),
// then an empty key queue.
void resetKeyboard();

// The keyboard's own state, read at start-up (resetKeyboard) and by the lock-key
// synchronisation: the lock toggles and the modifier keys physically held.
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

// Sets where that state is read: the window installs the X server's (display/key_state.h), a
// test its own. Null for either: no toggle on, no key held (the state of a keyboard that reports
// neither, such as a terminal's).
void setKeyStateSource(uint32_t (*toggles)(), uint32_t (*heldModifiers)());
