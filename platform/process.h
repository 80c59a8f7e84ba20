// SPDX-License-Identifier: GPL-2.0-or-later
// Process-level services: the executable's folder, the floating-point unit, the end of the process.
#pragma once
#include <string>

// Folder holding the running executable (from /proc/self/exe, cut at the last '/'); empty if unknown.
std::string executableFolder();

// Sets the x87 precision control to 64-bit significands with every exception masked.
// Per thread: the program thread calls it before it runs the model.
void setExtendedPrecision();

// Ends the process at once with the code, after flushing stdio. No destructors or atexit
// handlers run, so threads still working cannot trip over torn-down globals.
[[noreturn]] void exitProcess(int code);
