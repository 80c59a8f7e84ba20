// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/end_signals.h"

#include <pthread.h>
#include <unistd.h>
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/prctl.h>
#endif

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>

#include "platform/process.h"
#include "runtime/program_frame.h"
#include "runtime/thread_flags.h"

namespace {

std::atomic<int> signalsTaken{0};
std::atomic<int> firstSignal{0};  // the number of the first ending signal taken, 0 before one
std::atomic<void (*)()> restoreHook{nullptr};

static_assert(std::atomic<int>::is_always_lock_free && std::atomic<int32_t>::is_always_lock_free &&
                  std::atomic<void (*)()>::is_always_lock_free,
              "the signal handler needs lock-free atomics");

// Every signal whose default action ends the process and that may come from outside. The
// faults (SEGV, BUS, ILL, FPE, ABRT, TRAP, SYS) are the program's own: they are not requests.
constexpr int endSignalNumbers[] = {SIGTERM, SIGINT,    SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1,
                                    SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ, SIGPOLL, SIGPWR};

// Ends the process by the signal, with its default action; async-signal-safe. A default action
// that would write a core file (SIGQUIT) writes none: the program ended as asked, it did not
// fail. Should the signal not end it, the process exits with its status.
[[noreturn]] void dieBySignal(int number) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#endif
    struct sigaction fallback {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    sigaction(number, &fallback, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, number);
    raise(number);  // pending while blocked (inside the handler): it lands once unblocked
    pthread_sigmask(SIG_UNBLOCK, &one, nullptr);
    _exit(endSignalStatus(number));
}

void onEndSignal(int number) {
    int32_t none = 0;
    exitCode.compare_exchange_strong(none, endSignalStatus(number), std::memory_order_relaxed);
    int noSignal = 0;
    firstSignal.compare_exchange_strong(noSignal, number, std::memory_order_relaxed);
    if (signalsTaken.fetch_add(1, std::memory_order_relaxed) > 0) {
        if (void (*restore)() = restoreHook.load(std::memory_order_acquire)) restore();
        const int first = firstSignal.load(std::memory_order_relaxed);
        if (exitCode.load(std::memory_order_relaxed) == endSignalStatus(first)) dieBySignal(first);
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

void endProcess(int code) {
    const int first = firstSignal.load(std::memory_order_relaxed);
    if (first != 0 && code == endSignalStatus(first)) {
        std::fflush(stdout);
        std::fflush(stderr);
        dieBySignal(first);
    }
    exitProcess(code);
}
