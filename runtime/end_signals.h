// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that end a program from outside: SIGTERM (the session ends), SIGINT, SIGHUP (the
// terminal that started it goes away), SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1/2 and the other
// signals whose default is to end the process. The first one is taken as a close of the window,
// so the exit sequence runs, unsent printer output still goes out, the front end gives back what
// it took, and the process ends with status 128 + the signal's number, which tells a script it
// was ended from outside. A second one ends the process at once with that status. A signal the
// process was started with ignored (nohup) stays ignored.
#pragma once

// Installs the handler for the ending signals. The handler only makes lock-free atomic stores
// and, for the second signal, calls the restore hook and _exit: nothing that is not
// async-signal-safe.
void installEndSignals();

// What the second signal runs before the process ends at once (a terminal's restore); it must be
// async-signal-safe. Null: nothing.
void setEndSignalRestore(void (*restore)());

// Signals taken so far (for tests).
int endSignalsTaken();

// The exit status of a process ended by signal number n.
constexpr int endSignalStatus(int n) { return 128 + n; }
