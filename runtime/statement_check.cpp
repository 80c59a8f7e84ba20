// SPDX-License-Identifier: GPL-2.0-or-later
#include <chrono>
#include <thread>

#include "platform/futex_word.h"
#include "runtime/program_frame.h"
#include "runtime/return_stack.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

namespace {
void (*programVariablesReset)() = nullptr;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The paused program sleeps on this word until the key that ends the pause, or the exit, wakes
// it: whatever clears programPaused calls wakePausedProgram.
std::atomic<uint32_t> pauseWakes{0};
constexpr int withoutLimit = -1;
}  // namespace

void wakePausedProgram() {
    pauseWakes.fetch_add(1, std::memory_order_release);
    futexWakeAll(pauseWakes);
}

void checkAfterStatement(int32_t line) {
    // Cleared first, so that a request raised while we look is seen by the next check.
    pendingEvent.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    for (;;) {
        // The wake count is read before the flags: a wake-up after it changes the count, and
        // the sleep then returns at once, so none is lost.
        const uint32_t seen = pauseWakes.load(std::memory_order_acquire);
        if (exitAcknowledged.load(std::memory_order_acquire)) stopProgramThread();
        if (!programPaused.load(std::memory_order_acquire)) break;
        // A pause is a wait for a key: the service thread may rest as it does at the form.
        setProgramWaitingForKey(true);
        futexWait(pauseWakes, seen, withoutLimit);
        setProgramWaitingForKey(false);
    }
    if (pendingError.load(std::memory_order_relaxed) != 0) {
        errorLine = line;
        errorIncludeLine = 0;
        errorIncludeFile = nullptr;
        showErrorDialog();
    }
    // Event handlers of the program would be dispatched here; the calculator declares none.
}

void stopProgramThread() {
    threadsStopped.fetch_or(1, std::memory_order_release);
    while (!exitAcknowledged.load(std::memory_order_acquire)) sleepMs(16);
    for (;;) sleepMs(16);  // the process exit ends the thread
}

void setProgramVariablesReset(void (*reset)()) { programVariablesReset = reset; }

void resetProgramState() {
    if (programVariablesReset) programVariablesReset();
    clearReturnStack();
}
