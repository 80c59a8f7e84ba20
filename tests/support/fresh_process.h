// SPDX-License-Identifier: GPL-2.0-or-later
// The state of a process that has just started, for tests that run the program thread's code
// more than once in one process: thread flags at their start values, no pending error, and the
// start-up's runtime tables, keyboard and 80 x 25 text screen, in start-up's order.
// Needs the input, console and runtime libraries.
#pragma once
#include "console/text_page.h"
#include "input/key_events.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

inline void startAsFreshProcess() {
    resetThreadFlags();
    pendingError.store(0);
    initPageTable();
    initStringStore();
    resetKeyboard();
    setTextMode(80, 25, 16);
}
