// SPDX-License-Identifier: GPL-2.0-or-later
// The frame ring: three slots through which the service thread (composition) hands finished
// 640 x 400 pictures to the display thread, with per-slot state words and no lock.
#pragma once
#include <atomic>
#include <cstdint>

// Slot states. The composer moves 1 -> 2, 3 -> 2, 2 -> 3 and 2 -> 1; the display thread moves
// 3 -> 4 and 4 -> 1. Every move is a compare-and-exchange from the expected state, so a
// move that loses a race with the other thread fails and is tried again on a later turn.
enum : int32_t { slotFree = 1, slotComposing = 2, slotReady = 3, slotOnDisplay = 4 };

struct FrameSlot {
    std::atomic<int32_t> state;    // slotFree .. slotOnDisplay
    std::atomic<int64_t> serial;   // composition step that filled it; larger is newer
    uint32_t* pixels;              // width x height pixels 0xAARRGGBB, rows from the top
    int32_t width;
    int32_t height;
    int32_t capacity;              // bytes allocated at pixels (only grows)
    // What changed from the frame it was drawn on a copy of: that frame's serial (0 when drawn
    // in full) and the pixel rows that differ from it, changedTop to changedBottom inclusive.
    int64_t baseSerial;
    int32_t changedTop;
    int32_t changedBottom;
};

extern FrameSlot frameRing[3];
// Serial of the most recent composition step, whether it produced a frame or not.
extern std::atomic<int64_t> latestStepSerial;

// Composer side: claims a slot for a new step (the free slot with the highest index, else the
// oldest ready frame) and gives it the serial. nullptr when none can be had; *noSlot tells
// whether that was because no slot was free or ready (rather than a lost race).
FrameSlot* claimFrameSlot(int64_t serial, bool* noSlot);
// Composer side: the finished frame with the largest serial (ready or on display), or nullptr.
FrameSlot* newestFinishedFrame();

// Display thread: the newest finished frame becomes the frame on display and the one shown
// before is freed. Returns the slot on display, or nullptr when there is none.
FrameSlot* takeFrameForDisplay();

// Display thread: whether takeFrameForDisplay would now take a frame that is not on display (a
// ready frame newer than the one shown). Looks only; moves no slot.
bool newerFrameReady();

// Every slot free with serial 0 (buffers kept); latestStepSerial 0. For a fresh start in tests.
void resetFrameRing();
