// SPDX-License-Identifier: GPL-2.0-or-later
// The ending signals inside one process: the first is a close request (bit 0 of closeRequests)
// that records the status 128 + N; the second runs the restore hook and ends the process at once
// with that status; a signal ignored at start stays ignored. The whole road through the exit
// sequence is tested end to end on heliox4.
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>

#include "runtime/end_signals.h"
#include "runtime/thread_flags.h"

namespace {

void restoreSaysSo() {
    const char said[] = "restored\n";
    [[maybe_unused]] ssize_t n = write(2, said, sizeof said - 1);
}

TEST(EndSignals, FirstIsACloseRequestSecondEndsAtOnceWithTheFirstsStatus) {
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
                std::raise(SIGTERM);
                std::_Exit(4);  // not reached: the second signal has ended the process
            },
            ::testing::ExitedWithCode(128 + signalNumber), "restored");
    }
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
