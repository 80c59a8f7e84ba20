// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/end_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "runtime/thread_flags.h"

namespace {

std::atomic<int> signalsTaken{0};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

void onEndSignal(int) {
    if (signalsTaken.fetch_add(1, std::memory_order_relaxed) > 0) _exit(exitCode.load(std::memory_order_relaxed));
    // The window's close button: the service thread sees it within one pass and runs the exit
    // sequence, which sends what the printer page holds before the process ends.
    closeRequests.fetch_or(1, std::memory_order_release);
}

}  // namespace

void installEndSignals() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Blocking the other two while one is handled keeps the count exact.
    sigaddset(&action.sa_mask, SIGTERM);
    sigaddset(&action.sa_mask, SIGINT);
    sigaddset(&action.sa_mask, SIGHUP);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

int endSignalsTaken() { return signalsTaken.load(std::memory_order_relaxed); }
