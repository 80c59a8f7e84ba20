// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/program_frame.h"
#include "runtime/thread_flags.h"

namespace {
// Null until start-up installs a prompt; endProgram then skips straight to ending.
void (*endOfProgramPrompt)() = nullptr;
}

void setEndOfProgramPrompt(void (*prompt)()) { endOfProgramPrompt = prompt; }

void endProgram() {
    programHandlesClose.store(0, std::memory_order_release);
    if (endOfProgramPrompt) endOfProgramPrompt();
    // Set only after the prompt returns, so the end waits for the user's key.
    endRequested.store(1, std::memory_order_release);
    stopProgramThread();
}
