// SPDX-License-Identifier: GPL-2.0-or-later
// The one allocation path: blocks come zero-filled or keep their contents, a failure is either
// nullptr (try) or the critical error the caller named (must), and the seam reaches them all.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "runtime/checked_memory.h"
#include "runtime/run_errors.h"

namespace {

// Every request through this seam fails, so tryAllocate and tryReallocate return nullptr below,
// and the must calls end with their critical error.
void* failingRealloc(void*, size_t) { return nullptr; }

TEST(CheckedMemory, NewBlocksAreZeroAndGrowthKeepsTheContents) {
    auto* bytes = static_cast<uint8_t*>(mustAllocate(64, criticalVariableArena));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0) << i;
    std::memset(bytes, 0xA5, 64);
    // Growing from 64 bytes to 1 MiB must keep the 0xA5 bytes written just above.
    bytes = static_cast<uint8_t*>(mustReallocate(bytes, 1 << 20, criticalVariableArena));
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0xA5) << i;
    releaseMemory(bytes);
}

TEST(CheckedMemory, TryFailsWithNullAndKeepsTheOldBlock) {
    auto* kept = static_cast<uint8_t*>(tryAllocate(16));
    ASSERT_NE(kept, nullptr);
    kept[0] = 7;
    setMemorySeam(failingRealloc);
    EXPECT_EQ(tryAllocate(16), nullptr);
    // A failed tryReallocate leaves the old block in place, so kept still holds 7 and is released
    // normally.
    EXPECT_EQ(tryReallocate(kept, 4096), nullptr);
    // The seam is global, so it is cleared before any more memory is used, or later allocations in
    // this process would fail too.
    setMemorySeam(nullptr);
    EXPECT_EQ(kept[0], 7);
    releaseMemory(kept);
}

TEST(CheckedMemoryDeath, MustEndsWithTheCriticalErrorTheCallerNamed) {
    struct Case {
        int32_t critical;
        bool grow;
        const char* line;
    } cases[] = {
        {criticalVariableArena, false, "Critical Error #4: Out of memory"},
        {criticalPageTable, false, "Critical Error #2: Out of memory"},
        {criticalOutOfStackSpace, true, "Critical Error: Out of stack space"},
        {criticalLineInputRedraw, true, "Critical Error #17: Out of memory"},
    };
    // Each case runs in a death-test child that exits with code 0 and prints the named line; grow
    // cases reallocate from nullptr.
    for (const Case& c : cases)
        EXPECT_EXIT(
            {
                setMemorySeam(failingRealloc);
                if (c.grow) (void)mustReallocate(nullptr, 32, c.critical);
                else (void)mustAllocate(32, c.critical);
            },
            ::testing::ExitedWithCode(0), c.line)
            << c.critical;
}

}  // namespace
