// SPDX-License-Identifier: GPL-2.0-or-later
// The window side of the keyboard. The key watcher, a second Xlib connection in a thread of its
// own that selects the program window's key events, is the keyboard while it runs: every key
// event comes through it, in the server's order, with the modifiers the event itself reports,
// and characters come through the X input method, so dead keys and Compose sequences give the
// composed letter. freeglut's keyboard callbacks, which see only Latin-1 bytes (dead keys
// dropped, Ctrl+M and Ctrl+Return both 13) and no Pause, Break or lock keys, deliver only while
// no watcher runs. Either way each key arrives once.
#pragma once
#include <cstdint>

#include "input/character_key.h"


// The key code of a freeglut special key, or -1 for one that has none (Num Lock among them).
// Keypad Delete (111) is Delete: X gives it no character, so without it the key would be lost.
int32_t specialKeyCode(int key);

// The key code of an X keysym that gives no character: function, cursor and modifier keys,
// keypad navigation (Num Lock off; keypad Delete is Delete), Pause. -1 for any other.
int32_t keysymKeyCode(unsigned long keysym);

// freeglut callbacks (display thread); they do nothing while the key watcher runs.
void onGlutKeyboard(unsigned char c, int x, int y);
void onGlutKeyboardUp(unsigned char c, int x, int y);
void onGlutSpecial(int key, int x, int y);
void onGlutSpecialUp(int key, int x, int y);

// Held keys repeat as presses alone, not as release-press pairs. Display thread, after
// glutCreateWindow (uses freeglut's own connection).
void enableDetectableAutoRepeat();

// Starts the key watcher on the program window (glXGetCurrentDrawable() right after the window
// is created), with the X input method of the locale's LC_CTYPE when one opens. False when it
// cannot connect.
bool startKeyWatcher(unsigned long window);
bool keyWatcherRunning();
// Stops the watcher and closes its connection (tests; the program lets the process exit end it).
void stopKeyWatcher();
