// SPDX-License-Identifier: GPL-2.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "compose_fixture.h"

namespace {

// Frames written straight into claimed slots: the first pixel holds the frame's serial, so a
// frame that is changed while on display, or shown out of order, is seen at once.
TEST(FrameRing, FastReaderAndWriterNeverShareASlot) {
    resetFrameRing();
    static uint32_t buffers[3][64];
    for (int i = 0; i < 3; ++i) {
        frameRing[i].pixels = buffers[i];
        frameRing[i].width = 8;
        frameRing[i].height = 8;
        frameRing[i].capacity = sizeof buffers[i];
    }
    constexpr int64_t frames = 200000;
    // The writer runs free within blocks of this many frames, and at each block's end waits
    // until the reader has taken a frame since the last one: on a busy machine the writer could
    // otherwise be done before the reader first runs, and the two would never meet.
    constexpr int64_t block = 1000;
    std::atomic<bool> done{false};
    std::atomic<int64_t> failures{0};
    std::atomic<int64_t> takenSoFar{0};

    std::thread writer([&] {
        int64_t takenAtBlock = 0, waitedAt = 0;
        for (int64_t serial = 1; serial <= frames;) {
            if (serial % block == 0 && waitedAt != serial) {  // once a block: a failed claim retries
                waitedAt = serial;
                // A newer frame than the reader's last is ready, so it takes one: no deadlock.
                while (takenSoFar.load() <= takenAtBlock) std::this_thread::yield();
                takenAtBlock = takenSoFar.load();
            }
            bool noSlot = false;
            FrameSlot* s = claimFrameSlot(serial, &noSlot);
            if (!s) {
                if (noSlot) failures++;  // with three slots one is always free or ready
                std::this_thread::yield();
                continue;
            }
            for (uint32_t& p : buffers[s - frameRing]) p = uint32_t(serial);
            s->state.store(slotReady, std::memory_order_release);
            latestStepSerial.store(serial, std::memory_order_release);
            ++serial;
        }
        done = true;
    });

    int64_t lastShown = 0, taken = 0;
    while (!done.load() || taken == 0) {
        FrameSlot* s = takeFrameForDisplay();
        if (!s) continue;
        takenSoFar.store(++taken);
        const int64_t serial = s->serial.load();
        int onDisplay = 0;
        for (FrameSlot& f : frameRing) onDisplay += f.state.load() == slotOnDisplay;
        if (s->state.load() != slotOnDisplay || onDisplay != 1 || serial < lastShown) failures++;
        // Read the whole picture as a presentation would: it must not change under us.
        for (int spin = 0; spin < 3; ++spin)
            for (uint32_t p : buffers[s - frameRing])
                if (p != uint32_t(serial)) failures++;
        lastShown = serial;
    }
    writer.join();
    FrameSlot* last = takeFrameForDisplay();
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(last->serial.load(), frames) << "the newest frame is the one finally shown";
    EXPECT_EQ(failures.load(), 0);
    EXPECT_GE(taken, frames / block);
    for (FrameSlot& f : frameRing) f.pixels = nullptr, f.capacity = 0;
    resetFrameRing();
}

// The real composer on the service side, a program thread writing the page and the display
// thread taking frames: after the writer stops, the next composition shows its last page whole.
TEST_F(ComposeTest, ComposerAgainstProgramAndDisplayThreads) {
    std::atomic<bool> stop{false};
    std::thread program([&] {
        for (uint8_t round = 0; !stop.load(); ++round)
            for (int row = 1; row <= 25; ++row) putCell(1 + round % 80, row, 'A' + round % 26, 0x1F);
    });
    std::thread service([&] {
        for (int turn = 0; turn < 400; ++turn) {
            composeFrame();
            frameCounter.fetch_add(1);
        }
        stop = true;
    });
    int64_t lastShown = 0;
    bool ordered = true;
    while (!stop.load()) {
        if (FrameSlot* s = takeFrameForDisplay()) {
            ordered = ordered && s->serial.load() >= lastShown && s->width == 640 && s->height == 400;
            lastShown = s->serial.load();
        }
    }
    service.join();
    program.join();
    EXPECT_TRUE(ordered);

    TextPage* p = page();
    composeFrame();
    FrameSlot* s = takeFrameForDisplay();
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->state.load(), slotOnDisplay);
    for (int row = 1; row <= 25; ++row)
        for (int column = 1; column <= 80; ++column) {
            uint16_t cell = loadCell(p->cells, uint32_t((row - 1) * 80 + column - 1));
            uint8_t ch = uint8_t(cell & 0xFF), a = uint8_t(cell >> 8);
            ASSERT_TRUE(cellShows(s, column, row, ch, colour(a & 15), colour((a >> 4) & 7)))
                << "row " << row << " column " << column;
        }
}

// What the window's timer asks before it requests a redraw: a ready frame newer than the one
// shown is exactly what takeFrameForDisplay would take; looking moves no slot.
TEST(FrameRing, NewerFrameReadyIsWhatTheDisplayWouldTake) {
    struct Slot {
        int32_t state;
        int64_t serial;
    };
    struct Case {
        const char* name;
        Slot slots[3];
        bool newer;
    } cases[] = {
        {"all free", {{slotFree, 0}, {slotFree, 0}, {slotFree, 0}}, false},
        {"a first frame ready", {{slotFree, 0}, {slotFree, 0}, {slotReady, 1}}, true},
        {"only the shown frame", {{slotOnDisplay, 4}, {slotFree, 0}, {slotFree, 0}}, false},
        {"a newer frame ready", {{slotOnDisplay, 4}, {slotReady, 5}, {slotFree, 0}}, true},
        {"an older frame left ready", {{slotReady, 3}, {slotOnDisplay, 4}, {slotFree, 0}}, false},
        {"a newer frame still being composed", {{slotOnDisplay, 4}, {slotFree, 0}, {slotComposing, 5}}, false},
    };
    for (const Case& c : cases) {
        resetFrameRing();
        for (int i = 0; i < 3; ++i) {
            frameRing[i].state = c.slots[i].state;
            frameRing[i].serial = c.slots[i].serial;
        }
        EXPECT_EQ(newerFrameReady(), c.newer) << c.name;
        for (int i = 0; i < 3; ++i) EXPECT_EQ(frameRing[i].state.load(), c.slots[i].state) << c.name << ", slot " << i;
        const FrameSlot* shown = nullptr;
        for (FrameSlot& slot : frameRing)
            if (slot.state.load() == slotOnDisplay) shown = &slot;
        EXPECT_EQ(takeFrameForDisplay() != shown, c.newer) << c.name;
    }
    resetFrameRing();
}

}  // namespace
