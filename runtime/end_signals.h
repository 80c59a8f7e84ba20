// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that end a desktop session's programs: SIGTERM (the session ends), SIGINT (Ctrl+C
// in the terminal that started it) and SIGHUP (that terminal goes away). The first one is taken
// as a close of the window, so the exit sequence runs and unsent printer output still goes out;
// a second one ends the process at once.
#pragma once

// Installs the handler for the three signals. The handler only makes lock-free atomic stores
// and, for the second signal, calls _exit: nothing that is not async-signal-safe.
void installEndSignals();

// Signals taken so far (for tests).
int endSignalsTaken();
