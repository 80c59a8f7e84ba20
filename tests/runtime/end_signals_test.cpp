// SPDX-License-Identifier: GPL-2.0-or-later
// The ending signals inside one process: the first is a close request (bit 0 of closeRequests)
// that records the status 128 + N; the second runs the restore hook and ends the process at once
// by the first signal; the end of the process after the exit sequence dies by the first signal
// when its code is that signal's status; a signal ignored at start stays ignored. The whole road
// through the exit sequence is tested end to end on heliox4.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include "runtime/end_signals.h"
#include "runtime/thread_flags.h"

namespace {

void restoreSaysSo() {
    const char said[] = "restored\n";
    [[maybe_unused]] ssize_t n = write(2, said, sizeof said - 1);
}

TEST(EndSignals, FirstIsACloseRequestSecondEndsAtOnceByTheFirst) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGALRM, SIGUSR1, SIGUSR2}) {
        SCOPED_TRACE(signalNumber);
        // Each case in a child of its own, so every one starts with no signal taken.
        EXPECT_EXIT(
            {
                resetThreadFlags();
                installEndSignals();
                setEndSignalRestore(restoreSaysSo);
                std::raise(signalNumber);
                if (closeRequests.load() != 1 || endRequested.load() != 0 || exitAcknowledged.load() != 0 ||
                    endSignalsTaken() != 1 || exitCode.load() != 128 + signalNumber)
                    std::_Exit(3);
                std::raise(signalNumber == SIGTERM ? SIGHUP : SIGTERM);
                std::_Exit(4);  // not reached: the second signal has ended the process
            },
            ::testing::KilledBySignal(signalNumber), "restored");
    }
}

// After the exit sequence: the code a signal recorded ends the process by that signal (never
// with a core file, even for SIGQUIT); any other code is an ordinary exit, as is every code
// when no signal came.
TEST(EndSignals, TheEndOfTheProcessDiesByTheSignalThatAskedForIt) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGPIPE, SIGUSR2}) {
        SCOPED_TRACE(signalNumber);
        EXPECT_EXIT(
            {
                resetThreadFlags();
                installEndSignals();
                std::raise(signalNumber);
                endProcess(exitCode.load());
            },
            [signalNumber](int status) {
                return WIFSIGNALED(status) && WTERMSIG(status) == signalNumber && !WCOREDUMP(status);
            },
            "");
    }
    EXPECT_EXIT(
        {
            resetThreadFlags();
            installEndSignals();
            std::raise(SIGTERM);
            endProcess(1);  // the display was lost after the signal: its own code
        },
        ::testing::ExitedWithCode(1), "");
    EXPECT_EXIT(
        {
            resetThreadFlags();
            installEndSignals();
            endProcess(128 + SIGTERM);  // no signal came: the code is only a number
        },
        ::testing::ExitedWithCode(128 + SIGTERM), "");
}

TEST(EndSignals, ASignalIgnoredAtStartStaysIgnored) {
    EXPECT_EXIT(
        {
            resetThreadFlags();
            std::signal(SIGHUP, SIG_IGN);
            installEndSignals();
            std::raise(SIGHUP);
            std::_Exit(endSignalsTaken() == 0 && closeRequests.load() == 0 ? 5 : 6);
        },
        ::testing::ExitedWithCode(5), "");
}

}  // namespace

namespace {

int wakes = 0;
void wakeOne() { ++wakes; }
void wakeTwo() { wakes += 10; }

TEST(ExitWakers, EachRegisteredWakerIsCalledOnce) {
    wakes = 0;
    addProgramWaker(wakeOne);
    addProgramWaker(wakeTwo);
    addProgramWaker(wakeOne);  // again: still once
    callProgramWakers();
    EXPECT_EQ(wakes, 11);
}

}  // namespace
