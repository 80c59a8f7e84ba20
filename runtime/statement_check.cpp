// SPDX-License-Identifier: GPL-2.0-or-later
#include <chrono>
#include <thread>

#include "runtime/program_frame.h"
#include "runtime/return_stack.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

namespace {
void (*programVariablesReset)() = nullptr;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }
}  // namespace

void checkAfterStatement(int32_t line) {
    // Cleared first, so that a request raised while we look is seen by the next check.
    pendingEvent.store(0, std::memory_order_relaxed);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    while (programPaused.load(std::memory_order_acquire) || exitAcknowledged.load(std::memory_order_acquire)) {
        if (exitAcknowledged.load(std::memory_order_acquire)) stopProgramThread();
        sleepMs(10);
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
