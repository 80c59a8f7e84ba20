// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/thread_flags.h"

std::atomic<int32_t> pendingEvent{0};
std::atomic<uint8_t> programPaused{0};
std::atomic<uint8_t> endRequested{0};
std::atomic<int32_t> closeRequests{0};
std::atomic<int32_t> programHandlesClose{0};
std::atomic<uint8_t> exitAcknowledged{0};
std::atomic<int32_t> threadsStopped{0};
std::atomic<int32_t> serviceThreadStarted{0};
std::atomic<int32_t> autoDisplay{1};
std::atomic<int32_t> exitCode{0};
std::atomic<int32_t> frameCounter{0};

namespace {
// Eight slots, filled in order by the first caller to claim an empty one; nothing here ever clears
// a slot.
std::atomic<void (*)()> exitWakers[8];
}

void addProgramWaker(void (*waker)()) {
    for (auto& slot : exitWakers) {
        void (*empty)() = nullptr;
        // Returns as soon as the waker is already in a slot or takes an empty one. With all eight
        // slots held by other wakers, the call changes nothing.
        if (slot.load() == waker || slot.compare_exchange_strong(empty, waker)) return;
    }
}

// Each non-null slot's waker is called in slot order, so no registered one is skipped.
void callProgramWakers() {
    for (auto& slot : exitWakers)
        if (void (*waker)() = slot.load()) waker();
}

void resetThreadFlags() {
    pendingEvent = 0;
    programPaused = 0;
    endRequested = 0;
    closeRequests = 0;
    programHandlesClose = 0;
    exitAcknowledged = 0;
    threadsStopped = 0;
    serviceThreadStarted = 0;
    // autoDisplay is the only flag that starts at 1. The wakers are not reset.
    autoDisplay = 1;
    exitCode = 0;
    frameCounter = 0;
}
