// SPDX-License-Identifier: GPL-2.0-or-later
// The signals that end a program from outside: SIGTERM (the session ends), SIGINT, SIGHUP (the
// terminal that started it goes away), SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1/2 and the other
// signals whose default is to end the process. The first one is taken as a close of the window,
// so the exit sequence runs, unsent printer output still goes out, the front end gives back what
// it took, and then the process ends by the first signal itself, with its default action, so
// that a parent sees it die by that signal (a shell's $? is 128 + its number, and bash stops a
// script whose command died by SIGINT). A second one ends the process at once the same way. A
// signal the process was started with ignored (nohup) stays ignored.
#pragma once

// Installs the handler for the ending signals. The handler only makes lock-free atomic stores
// and, for the second signal, calls the restore hook and raises the first signal again with its
// default action: nothing that is not async-signal-safe.
void installEndSignals();

// What the second signal runs before the process ends at once (a terminal's restore); it must be
// async-signal-safe. Null: nothing.
void setEndSignalRestore(void (*restore)());

// Signals taken so far (for tests).
int endSignalsTaken();

// The end of the process with the exit code: when the code is the status of the first ending
// signal taken, the process ends by that signal (its default action, without a core file), else
// it exits with the code. stdio is flushed first; no destructors run.
[[noreturn]] void endProcess(int code);

// The exit status of a process ended by signal number n.
constexpr int endSignalStatus(int n) { return 128 + n; }
