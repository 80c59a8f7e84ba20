// SPDX-License-Identifier: GPL-2.0-or-later
// The ending signals inside one process: the first of SIGTERM, SIGINT or SIGHUP is a close
// request (bit 0 of closeRequests) and nothing else; the second ends the process at once with
// code 0. The whole road through the exit sequence is tested end to end on heliox4.
#include <gtest/gtest.h>

#include <csignal>

#include "runtime/end_signals.h"
#include "runtime/thread_flags.h"

namespace {

TEST(EndSignals, FirstIsACloseRequestSecondEndsAtOnceWithCodeZero) {
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signalNumber);
        // Each case in a child of its own, so every one starts with no signal taken.
        EXPECT_EXIT(
            {
                resetThreadFlags();
                installEndSignals();
                std::raise(signalNumber);
                if (closeRequests.load() != 1 || endRequested.load() != 0 || exitAcknowledged.load() != 0 ||
                    endSignalsTaken() != 1)
                    std::_Exit(3);
                std::raise(SIGTERM);
                std::_Exit(4);  // not reached: the second signal has ended the process
            },
            ::testing::ExitedWithCode(0), "");
    }
}

}  // namespace
