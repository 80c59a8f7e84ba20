// SPDX-License-Identifier: GPL-2.0-or-later
// The frame the program runs in: the statement check, the reset at the start of every cycle,
// the end of the program, and the worker threads with the exit sequence.
//
// Statement convention: after each statement the program releases its temporaries and, when
// pendingEvent is set, calls checkAfterStatement(line).
#pragma once
#include <cstdint>

// The statement check. Holds the thread while paused, parks it for good when the process is
// going down, and shows the error dialog for a pending error (may not return).
void checkAfterStatement(int32_t line);
// Wakes the program held by a pause: the pause was ended (programPaused cleared), or the process
// is going down (the exit sequence calls it).
void wakePausedProgram();

// The statement epilogue: calls checkAfterStatement(line) only when an event is pending.
inline void afterStatement(int32_t line);

// Marks the program thread stopped and parks it until the process exits. Never returns.
[[noreturn]] void stopProgramThread();

// Empties the return stack and calls the program's own variable reset, if one is installed.
// Screen pages and the printer page (with any unsent output) stay as they are.
void resetProgramState();
void setProgramVariablesReset(void (*reset)());

// The end of the program: no more close handling, the end-of-program prompt (when one is
// installed; it returns once the user has answered it), then endRequested and the thread parks.
// Never returns.
[[noreturn]] void endProgram();
// Installs the prompt endProgram shows ("Press any key to continue", from the composition root);
// nullptr: the program ends without one.
void setEndOfProgramPrompt(void (*prompt)());

// The steps of a service pass that other subsystems provide; a null entry is skipped.
struct ServicePassHooks {
    void (*idlePrinterFlush)();   // every pass
    void (*composeFrame)();       // every second pass, while autoDisplay is not 0
    void (*syncLockKeys)();       // the other passes
    void (*finalPrinterFlush)();  // in the exit sequence, after the workers stopped
    // True for a front end whose turns change nothing while the page does not (the terminal's:
    // the terminal blinks by itself). Then, while the program thread sleeps waiting for a key,
    // so that the page cannot change, the service thread sleeps too after one composition,
    // until the wait ends, an end or close request wakes it, or half a second passes (the
    // printer's idle flush). The window's composer draws blinking, so it keeps every pass.
    bool restWhileProgramWaits;
};
void setServicePassHooks(const ServicePassHooks& hooks);

// The program thread is about to sleep waiting for a key (true), or has woken (false: the
// service thread is woken too).
void setProgramWaitingForKey(bool waiting);
bool programWaitsForKey();
// Wakes a resting service thread: an end or close request was raised. Async-signal-safe (an
// atomic add and one futex system call).
void wakeServiceThread();

// Starts the program thread (which runs program() with extended precision and the SIGFPE
// handler in place), then the timer thread, then the service thread.
void startWorkerThreads(void (*program)());

// Body of the service thread: passes of about 16 ms until the exit sequence ends the process.
[[noreturn]] void serviceThreadMain();
void timerThreadMain();

// --- inline ---
#include "runtime/thread_flags.h"
inline void afterStatement(int32_t line) {
    if (pendingEvent.load(std::memory_order_acquire)) checkAfterStatement(line);
}
