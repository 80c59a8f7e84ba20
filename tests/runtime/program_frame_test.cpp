// The program frame: the statement check's pause, the return stack, the variable arena, the
// runtime clock, the service pass and the exit sequence.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <thread>

#include "runtime/program_frame.h"
#include "runtime/return_stack.h"
#include "runtime/run_errors.h"
#include "runtime/runtime_clock.h"
#include "runtime/thread_flags.h"
#include "runtime/variable_arena.h"

namespace {

using namespace std::chrono_literals;

TEST(StatementCheck, HoldsThePausedProgramUntilTheNextKeyClearsThePause) {
    resetThreadFlags();
    pendingError = 0;
    programPaused = 1;
    pendingEvent = 1;
    std::atomic<bool> passed{false};
    std::thread program([&] {
        checkAfterStatement(12);
        passed = true;
    });
    std::this_thread::sleep_for(50ms);
    EXPECT_FALSE(passed.load());
    programPaused = 0;
    program.join();
    EXPECT_TRUE(passed.load());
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

// The whole frame in a child process: worker threads, service passes and the exit sequence.
std::atomic<int> composes{0}, syncs{0}, idleFlushes{0};

void runFrame(void (*program)()) {
    setServicePassHooks({[] { ++idleFlushes; }, [] { ++composes; }, [] { ++syncs; },
                         [] {
                             std::fprintf(stderr, "final flush after stop=%d passes=%d/%d/%d\n",
                                          threadsStopped.load(), idleFlushes.load(), composes.load(),
                                          syncs.load());
                         }});
    startWorkerThreads(program);
    for (;;) std::this_thread::sleep_for(1s);
}

TEST(ExitSequence, EndRequestEndsTheProcessWithCodeZeroAfterTheWorkersStopped) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(runFrame([] {
                    std::this_thread::sleep_for(200ms);
                    endRequested = 1;
                    stopProgramThread();
                }),
                ::testing::ExitedWithCode(0), "final flush after stop=3 passes=[1-9][0-9]*/[1-9][0-9]*/[1-9][0-9]*");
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
    EXPECT_EXIT(runFrame([] {
                    autoDisplay = 0;
                    std::this_thread::sleep_for(300ms);
                    endRequested = 1;
                    stopProgramThread();
                }),
                ::testing::ExitedWithCode(0), "passes=[1-9][0-9]*/0/[1-9]");
}

}  // namespace
