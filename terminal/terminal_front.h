// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end: the same program, runtime, page, key queue, printer and exit
// sequence as the window's, with the shown page drawn in the terminal the program was started
// from and the keys read from it. The terminal goes to raw mode and its alternate screen while
// the program runs and is put back as it was on every way out: the end of the program, a close
// request or end signal, Ctrl+C (Break), a critical error; Ctrl+Z suspends and a resume redraws.
#pragma once
#include "runtime/program_frame.h"

// True when standard input and output are a terminal whose terminfo entry can address the cursor.
bool terminalFrontEndPossible();

// Takes the terminal: saves its settings, raw mode, alternate screen, keypad mode, the signal
// handlers (suspend, resume, resize, restore before a second end signal) and the message-box
// handler that draws boxes over the page. False when the terminal cannot be used.
bool openTerminalFrontEnd();

// One composition turn: the changed cells of the shown page (with a box over it) are sent.
void presentTerminalTurn();

// Puts the terminal back as it was (settings, main screen, cursor); idempotent. After it the
// front end sends nothing more and stops reading keys.
void closeTerminalFrontEnd();

// The display thread's loop in the terminal: reads keys and hands them to the key events (or to
// a box that waits for an answer). Never returns: the process ends through the exit sequence.
[[noreturn]] void runTerminalKeyLoop();
