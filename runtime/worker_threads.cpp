// SPDX-License-Identifier: GPL-2.0-or-later
#include <chrono>
#include <climits>
#include <csignal>
#include <thread>

#include "platform/futex_word.h"
#include "platform/process.h"
#include "runtime/end_signals.h"
#include "runtime/program_frame.h"
#include "runtime/run_errors.h"
#include "runtime/thread_end.h"
#include "runtime/thread_flags.h"

namespace {

ServicePassHooks hooks{};

// Which worker this thread is, for endFromThisThread.
enum class ThreadRole { other, program, service };
thread_local ThreadRole threadRole = ThreadRole::other;

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// The service thread's rest while the program waits for a key (restWhileProgramWaits).
constexpr int restMs = 500;
std::atomic<bool> programWaitingForKey{false};
std::atomic<uint32_t> serviceWakes{0};  // the futex word a resting service thread sleeps on

// Sleeps while serviceWakes stays seen, at most restMs.
void restUntilWoken(uint32_t seen) { futexWait(serviceWakes, seen, restMs); }

constexpr int exitPollMs = 16;  // how often the exit sequence looks for the stopped threads

// SIGFPE becomes critical error 11. This is not async-signal-safe work: the box is formatted
// with stdio and, with a display, drawn as an X11 window, and the exit flushes stdio. It is
// accepted because the trap is synchronous (raised by the faulting instruction on the thread
// that runs it, never sent from outside), the process ends right after the box, and with
// floating-point exceptions masked the calculator's arithmetic never raises it. It could only
// hang if the faulting instruction were itself inside stdio or Xlib on that thread.
void onArithmeticTrap(int) { raiseCriticalError(criticalDivisionByZero); }

void programThreadMain(void (*program)()) {
    threadRole = ThreadRole::program;
    setExtendedPrecision();
    std::signal(SIGFPE, onArithmeticTrap);
    program();
    // The program ends in endProgram; should it ever return, it is parked the same way.
    stopProgramThread();
}

[[noreturn]] void exitSequence() {
    exitAcknowledged.store(1, std::memory_order_release);
    exitAcknowledged.notify_all();  // the timer thread waits on it
    wakePausedProgram();               // a pause, until its key or the exit
    callProgramWakers();               // and others on events of their own
    pendingEvent.store(1, std::memory_order_release);
    while (threadsStopped.load(std::memory_order_acquire) != 3) sleepMs(exitPollMs);
    if (hooks.finalPrinterFlush) hooks.finalPrinterFlush();
    endProcess(exitCode.load());  // by the ending signal that asked for it, if one did
}

}  // namespace

void setServicePassHooks(const ServicePassHooks& newHooks) { hooks = newHooks; }

void setProgramWaitingForKey(bool waiting) {
    programWaitingForKey.store(waiting, std::memory_order_release);
    if (!waiting) wakeServiceThread();
}

bool programWaitsForKey() { return programWaitingForKey.load(std::memory_order_acquire); }

void wakeServiceThread() {
    serviceWakes.fetch_add(1, std::memory_order_release);
    futexWakeAll(serviceWakes);
}

void timerThreadMain() {
    // The table of timed events holds nothing the calculator enables, so a scan every 1 ms would
    // find nothing and only cost a thousand wake-ups a second (most of the idle CPU). The thread
    // sleeps until the exit sequence wakes it.
    while (!exitAcknowledged.load(std::memory_order_acquire)) exitAcknowledged.wait(0, std::memory_order_acquire);
    threadsStopped.fetch_or(2, std::memory_order_release);
}

void serviceThreadMain() {
    threadRole = ThreadRole::service;
    int odd = 0;
    int waitingPasses = 0;  // passes in a row that began while the program waited for a key
    uint32_t lastWakes = serviceWakes.load();
    for (;;) {
        if (closeRequests.load(std::memory_order_acquire) != 0 &&
            programHandlesClose.load(std::memory_order_acquire) == 0)
            exitSequence();
        // The wake count moves whenever the program leaves a wait for a key (or an end or close
        // request comes): passes then go on until, two passes into an unbroken wait, one
        // composition has shown the page as the wait left it. Only then may the thread rest.
        const uint32_t wakes = serviceWakes.load(std::memory_order_acquire);
        const bool programRan = wakes != lastWakes;
        lastWakes = wakes;
        waitingPasses = programWaitingForKey.load(std::memory_order_acquire) && !programRan ? waitingPasses + 1 : 0;
        if (hooks.restWhileProgramWaits && waitingPasses > 2 && closeRequests.load() == 0 && endRequested.load() == 0)
            restUntilWoken(wakes);
        sleepMs(16);  // the 15 ms and 1 ms of a pass in one sleep: one wake-up instead of two
        if (endRequested.load(std::memory_order_acquire)) exitSequence();
        odd = 1 - odd;
        if (hooks.idlePrinterFlush) hooks.idlePrinterFlush();
        if (odd == 1) {
            if (autoDisplay.load(std::memory_order_acquire) != 0 && hooks.composeFrame) hooks.composeFrame();
            frameCounter.fetch_add(1, std::memory_order_relaxed);
        } else if (hooks.syncLockKeys) {
            hooks.syncLockKeys();
        }
    }
}

void startWorkerThreads(void (*program)()) {
    std::thread(programThreadMain, program).detach();
    std::thread(timerThreadMain).detach();
    serviceThreadStarted.store(1, std::memory_order_release);
    std::thread(serviceThreadMain).detach();
}

void endFromThisThread(int32_t code) {
    exitCode.store(code, std::memory_order_release);
    endRequested.store(1, std::memory_order_release);
    if (threadRole == ThreadRole::service) exitSequence();
    if (threadRole == ThreadRole::program) stopProgramThread();
    for (;;) sleepMs(1000);
}
