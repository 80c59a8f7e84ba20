// SPDX-License-Identifier: GPL-2.0-or-later
// Start-up of the process on its first thread (the display thread): the runtime tables, the
// current directory, the clock, the keyboard, the text screen, the printer, the worker threads
// with their service-pass hooks, and last the front end's event loop.
#pragma once

// Runs the whole start-up with program() as the body of the program thread, then the window's
// event loop. Never returns: the process ends through the exit sequence (code 0), a critical
// error (code 0) or a display mode that cannot be had (code 1).
[[noreturn]] void startProgram(int argc, char** argv, void (*program)());

