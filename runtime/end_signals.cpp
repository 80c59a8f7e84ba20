// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/end_signals.h"

#include <unistd.h>

#include <atomic>
#include <csignal>

#include "runtime/program_frame.h"
#include "runtime/thread_flags.h"

namespace {

std::atomic<int> signalsTaken{0};
std::atomic<void (*)()> restoreHook{nullptr};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free &&
                  std::atomic<void (*)()>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

// Every signal whose default action ends the process and that may come from outside. The
// faults (SEGV, BUS, ILL, FPE, ABRT, TRAP, SYS) are the program's own: they are not requests.
constexpr int endSignalNumbers[] = {SIGTERM, SIGINT,    SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                                    SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR};

void onEndSignal(int number) {
    int32_t none = 0;
    exitCode.compare_exchange_strong(none, endSignalStatus(number), std::memory_order_relaxed);
    if (signalsTaken.fetch_add(1, std::memory_order_relaxed) > 0) {
        if (void (*restore)() = restoreHook.load(std::memory_order_acquire)) restore();
        _exit(exitCode.load(std::memory_order_relaxed));
    }
    // The window's close button: the service thread sees it within one pass and runs the exit
    // sequence, which sends what the printer page holds before the process ends.
    closeRequests.fetch_or(1, std::memory_order_release);
    wakeServiceThread();
}

}  // namespace

void installEndSignals() {
    struct sigaction action {};
    action.sa_handler = onEndSignal;
    sigemptyset(&action.sa_mask);
    // Blocking the others while one is handled keeps the count and the status exact.
    for (int number : endSignalNumbers) sigaddset(&action.sa_mask, number);
    action.sa_flags = SA_RESTART;
    for (int number : endSignalNumbers) {
        struct sigaction previous {};
        if (sigaction(number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) continue;
        sigaction(number, &action, nullptr);
    }
}

void setEndSignalRestore(void (*restore)()) { restoreHook.store(restore, std::memory_order_release); }

int endSignalsTaken() { return signalsTaken.load(std::memory_order_relaxed); }
