// SPDX-License-Identifier: GPL-2.0-or-later
// The program frame: the statement check's pause, the return stack, the variable arena, the
// runtime clock, the service pass and the exit sequence.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <thread>

#include "runtime/program_frame.h"
#include "runtime/return_stack.h"
#include "runtime/run_errors.h"
#include "runtime/runtime_clock.h"
#include "runtime/thread_flags.h"
#include "runtime/variable_arena.h"
#include "tests/support/thread_waiting.h"

namespace {

using namespace std::chrono_literals;

// Polls done() until it holds or the (generous) time is up.
bool waitFor(bool (*done)(), std::chrono::milliseconds limit = 30s) {
    for (auto end = std::chrono::steady_clock::now() + limit; std::chrono::steady_clock::now() < end;) {
        if (done()) return true;
        std::this_thread::sleep_for(1ms);
    }
    return false;
}

// The program thread enters the check (which clears pendingEvent first) and is seen waiting in
// it while the pause lasts; only the test clears the pause, and only once it has seen that, so
// a check that let the paused program go on is always caught going on with the pause still set.
std::atomic<pid_t> checkingThread{0};
std::atomic<bool> checkPassed{false};
std::atomic<int> pausedWhenPassed{-1};

TEST(StatementCheck, HoldsThePausedProgramUntilTheNextKeyClearsThePause) {
    resetThreadFlags();
    pendingError = 0;
    programPaused = 1;
    pendingEvent = 1;
    checkingThread = 0;
    checkPassed = false;
    std::thread program([] {
        checkingThread = currentThreadId();
        checkAfterStatement(12);
        pausedWhenPassed = programPaused.load();
        checkPassed = true;
    });
    EXPECT_TRUE(waitFor([] {
        return checkPassed.load() ||
               (pendingEvent.load() == 0 && checkingThread.load() != 0 && threadIsWaiting(checkingThread.load()));
    }));
    EXPECT_FALSE(checkPassed.load()) << "the check let the paused program go on";
    programPaused = 0;
    wakePausedProgram();  // as the key that ends a pause does
    program.join();
    EXPECT_TRUE(checkPassed.load());
    EXPECT_EQ(pausedWhenPassed.load(), 0);
}

TEST(ReturnStack, PopsInReverseOrderAndGrowsPastItsFirstCapacity) {
    clearReturnStack();
    for (uint32_t i = 0; i < 40000; ++i) pushReturnPoint(i);
    EXPECT_EQ(returnStackDepth(), 40000u);
    uint32_t point = 0;
    for (uint32_t i = 40000; i-- > 0;) {
        ASSERT_TRUE(popReturnPoint(&point));
        ASSERT_EQ(point, i);
    }
}

TEST(ReturnStack, ReturnWithoutCallIsErrorThree) {
    clearReturnStack();
    pendingError = 0;
    uint32_t point = 77;
    EXPECT_FALSE(popReturnPoint(&point));
    EXPECT_EQ(point, 77u);
    EXPECT_EQ(pendingError.load(), 3u);
    pendingError = 0;
}

TEST(ReturnStack, ProgramStateResetEmptiesItAndResetsTheVariables) {
    static int resets = 0;
    setProgramVariablesReset([] { ++resets; });
    pushReturnPoint(1);
    pushReturnPoint(2);
    resetProgramState();
    EXPECT_EQ(returnStackDepth(), 0u);
    EXPECT_EQ(resets, 1);
    setProgramVariablesReset(nullptr);
}

TEST(VariableArena, GivesZeroedAlignedStorageThatNeverOverlaps) {
    char* a = static_cast<char*>(arenaAllocate(3));
    char* b = static_cast<char*>(arenaAllocate(26 * sizeof(float)));
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 8, 0u);
    EXPECT_EQ(b - a, 8);
    for (int i = 0; i < 104; ++i) EXPECT_EQ(b[i], 0);
    // A request larger than the rest of the block opens a new one; older storage stays valid.
    a[0] = 42;
    char* big = static_cast<char*>(arenaAllocate(3 << 20));
    big[(3 << 20) - 1] = 1;
    EXPECT_EQ(a[0], 42);
    EXPECT_TRUE(big + (3 << 20) <= a || big >= b + 104);
}

int64_t fakeClock = 0;
int64_t readFakeClock() { return fakeClock; }

TEST(RuntimeClock, SecondsOfDayRoundsToTheAccuracyAndWrapsAtMidnight) {
    setProcessClockSource(readFakeClock);
    fakeClock = 1000;
    clockBaseMs = 1000;
    midnightOffsetMs = 86399000;  // 23:59:59
    fakeClock += 499;
    EXPECT_DOUBLE_EQ(secondsOfDay(0.001), 86399.499);
    EXPECT_DOUBLE_EQ(secondsOfDay(1), 86399);
    fakeClock += 1001;  // 00:00:00.500 next day
    EXPECT_DOUBLE_EQ(secondsOfDay(0.001), 0.5);
    pendingError = 0;
    EXPECT_EQ(secondsOfDay(0), 0);
    EXPECT_EQ(pendingError.load(), 5u);
    pendingError = 0;
    setProcessClockSource(nullptr);
}

TEST(RuntimeClock, StartsOnASecondBoundaryOfTheLocalTime) {
    initRuntimeClock();
    EXPECT_GE(midnightOffsetMs, 0);
    EXPECT_LT(midnightOffsetMs, 86400000);
    EXPECT_EQ(midnightOffsetMs % 1000, 0);
}

int64_t fakeWall = 0;
int64_t readFakeWall() { return fakeWall; }

// The base and offset are those a wait for the next wall-clock second would have set, taken
// from one reading: the wall clock here never moves, so a wait would never end.
TEST(RuntimeClock, TakesTheNextSecondBoundaryFromOneReading) {
    const char* oldTz = std::getenv("TZ");
    const std::string savedTz = oldTz ? oldTz : "";
    setenv("TZ", "UTC0", 1);
    tzset();
    constexpr int64_t midnight = 1797465600000;  // 2026-12-17 00:00:00 UTC, in ms
    struct Case {
        int64_t wall;              // ms since the epoch
        int64_t expectedBase;      // with the process clock at 5000
        int64_t expectedOffset;
        double expectedSeconds;    // secondsOfDay(0.001) at that same moment
    } cases[] = {
        {midnight + 12 * 3600000 + 250, 5750, 12 * 3600000 + 1000, 43200.25},
        {midnight + 12 * 3600000 + 999, 5001, 12 * 3600000 + 1000, 43200.999},
        {midnight + 12 * 3600000, 6000, 12 * 3600000 + 1000, 43200.0},  // on a boundary: the next
        {midnight - 250, 5250, 0, 86399.75},                             // wraps past midnight
    };
    setProcessClockSource(readFakeClock);
    setWallClockSource(readFakeWall);
    for (const Case& c : cases) {
        fakeClock = 5000;
        fakeWall = c.wall;
        initRuntimeClock();
        EXPECT_EQ(clockBaseMs, c.expectedBase) << c.wall;
        EXPECT_EQ(midnightOffsetMs, c.expectedOffset) << c.wall;
        EXPECT_DOUBLE_EQ(secondsOfDay(0.001), c.expectedSeconds) << c.wall;
    }
    fakeWall = -1;  // no wall clock: the base is now and the offset 0
    initRuntimeClock();
    EXPECT_EQ(clockBaseMs, 5000);
    EXPECT_EQ(midnightOffsetMs, 0);
    setWallClockSource(nullptr);
    setProcessClockSource(nullptr);
    if (oldTz) setenv("TZ", savedTz.c_str(), 1); else unsetenv("TZ");
    tzset();
}

// The whole frame in a child process: worker threads, service passes and the exit sequence.
std::atomic<int> composes{0}, syncs{0}, idleFlushes{0};

void runFrame(void (*program)()) {
    setServicePassHooks({[] { ++idleFlushes; }, [] { ++composes; }, [] { ++syncs; },
                         [] {
                             std::fprintf(stderr, "final flush after stop=%d passes=%d/%d/%d\n",
                                          threadsStopped.load(), idleFlushes.load(), composes.load(),
                                          syncs.load());
                         },
                         false});
    startWorkerThreads(program);
    for (;;) std::this_thread::sleep_for(1s);
}

TEST(ExitSequence, EndRequestEndsTheProcessWithCodeZeroAfterTheWorkersStopped) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runFrame([] {
                    // Until every kind of pass has run once, however slow the machine.
                    waitFor([] { return idleFlushes > 0 && composes > 0 && syncs > 0; });
                    endRequested = 1;
                    stopProgramThread();
                }),
                ::testing::ExitedWithCode(0), "final flush after stop=3 passes=[1-9][0-9]*/[1-9][0-9]*/[1-9][0-9]*");
}

// The runtime ends the program through the prompt it was given, then asks for the end; the
// prompt's own text and keys belong to the composition root.
TEST(ExitSequence, EndProgramRunsItsPromptThenRequestsTheEndAndParks) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            setEndOfProgramPrompt([] {
                std::fprintf(stderr, "prompt with close handling %d, end requested %d\n",
                             programHandlesClose.load(), int(endRequested.load()));
            });
            programHandlesClose = 1;
            runFrame([] { endProgram(); });
        },
        ::testing::ExitedWithCode(0), "prompt with close handling 0, end requested 0\nfinal flush after stop=3");
}

TEST(ExitSequence, CloseRequestStopsTheProgramAtItsNextStatementCheck) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runFrame([] {
                    closeRequests = 1;
                    for (int line = 1;; ++line) afterStatement(line);  // a busy program
                }),
                ::testing::ExitedWithCode(0), "final flush after stop=3");
}

TEST(ExitSequence, ComposesOnEverySecondPassOnlyWhileAutoDisplayIsOn) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            autoDisplay = 0;  // before the service thread's first pass
            runFrame([] {
                // Four composition turns have come (the counter moves on every turn, composed or not).
                waitFor([] { return frameCounter.load() >= 4; });
                endRequested = 1;
                stopProgramThread();
            });
        },
        ::testing::ExitedWithCode(0), "passes=[1-9][0-9]*/0/[1-9]");
}

}  // namespace
