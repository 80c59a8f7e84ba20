// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal front end: the same program, runtime, page, key queue, printer and exit
// sequence as the window's, with the shown page drawn in the terminal the program was started
// from and the keys read from it. The terminal goes to raw mode and its alternate screen while
// the program runs and is put back as it was on every way out: the end of the program, a close
// request or end signal, Ctrl+C (Break), a critical error, a fault; Ctrl+Z suspends and a resume
// in the foreground redraws.
#pragma once
#include <string>

#include "runtime/program_frame.h"

// True when standard input and output are a terminal whose terminfo entry can address the cursor.
bool terminalFrontEndPossible();
// Why not, as one line for the user (what to install or set); empty when it is possible.
std::string terminalFrontEndProblem();
// The reason terminalFrontEndProblem gives when standard input or output is not a terminal.
inline constexpr char terminalNotATerminal[] = "standard input and output are not a terminal";

// Start-up, on the first thread before any other thread exists: the stop, continue and
// size-change signals are blocked, so that every thread started later has them blocked too and
// only the key loop takes them (through a signalfd).
void prepareTerminalSignals();

// Takes the terminal: saves its settings, raw mode, alternate screen (or a cleared screen),
// keypad mode, bracketed paste, the restore on a second end signal and on a fault, and the
// message-box handler that draws boxes over the page. False when the terminal cannot be used.
bool openTerminalFrontEnd();

// One composition turn: the changed cells of the shown page (with a box over it) are sent.
void presentTerminalTurn();

// Puts the terminal back as it was (settings, main screen, cursor); idempotent. After it the
// front end sends nothing more and stops reading keys.
void closeTerminalFrontEnd();

// The display thread's loop in the terminal: reads keys and hands them to the key events (or to
// a box that waits for an answer). Keys that find the key queue full (a paste) wait here, in
// order, and go in as the program takes keys; so do keys typed while the terminal is too small.
// It also takes the stop (Ctrl+Z), continue and size-change signals, and Ctrl+L, which draws
// the whole screen again. While the process group is in the background (after bg, or started
// with &) it neither reads nor sets the terminal and looks for fg five times a second. Never
// returns: the process ends through the exit sequence.
[[noreturn]] void runTerminalKeyLoop();
