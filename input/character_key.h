// SPDX-License-Identifier: GPL-2.0-or-later
// The key code of a typed character, shared by every front end that receives characters as
// code points (the window's input method, the browser's key events).
#pragma once
#include <cstdint>

// The key code of a typed character (a code point; freeglut's Latin-1 bytes are their own code
// points), given the Ctrl and Shift keys held: Ctrl's control codes go back to their letters
// (10 and 13 are Ctrl+Return), 127 becomes Delete, the rest goes through codePageByte. -1:
// nothing to deliver (a character code page 437 lacks).
int32_t characterKeyCode(char32_t c, bool ctrlHeld, bool shiftHeld);
