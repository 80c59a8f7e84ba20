// The window side of the keyboard: freeglut's keyboard and special-key callbacks turned into
// runtime key codes, and a second X connection (the key watcher) for the keys freeglut never
// delivers: Pause, Break, Caps/Num/Scroll Lock and the press of Shift+Tab.
// The display module registers the callbacks when it opens the window.
#pragma once
#include <cstdint>

// The key code of a character byte from the keyboard callback, given the Ctrl and Shift keys
// held: Ctrl's control codes go back to their letters (but 10 and 13 are Ctrl+Return), 127 becomes
// Delete, Latin-1 characters become code page 437. -1: nothing to deliver (a character code
// page 437 lacks).
int32_t characterKeyCode(unsigned char c, bool ctrlHeld, bool shiftHeld);

// The key code of a freeglut special key, or -1 for one that has none (Num Lock among them).
int32_t specialKeyCode(int key);

// freeglut callbacks (display thread).
void onGlutKeyboard(unsigned char c, int x, int y);
void onGlutKeyboardUp(unsigned char c, int x, int y);
void onGlutSpecial(int key, int x, int y);
void onGlutSpecialUp(int key, int x, int y);

// Held keys repeat as presses alone, not as release-press pairs. Display thread, after
// glutCreateWindow (uses freeglut's own connection).
void enableDetectableAutoRepeat();

// Starts the key watcher on the program window (glXGetCurrentDrawable() right after the window
// is created): its own Xlib connection in a thread of its own. False when it cannot connect.
bool startKeyWatcher(unsigned long window);
// Stops the watcher and closes its connection (tests; the program lets the process exit end it).
void stopKeyWatcher();
