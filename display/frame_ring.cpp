// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/frame_ring.h"

FrameSlot frameRing[3] = {{{slotFree}, {0}, nullptr, 0, 0, 0, 0, 0, 0},
                          {{slotFree}, {0}, nullptr, 0, 0, 0, 0, 0, 0},
                          {{slotFree}, {0}, nullptr, 0, 0, 0, 0, 0, 0}};
std::atomic<int64_t> latestStepSerial{0};

namespace {

constexpr int slotCount = 3;

// Moves a slot from the state we saw to another; fails when the other thread moved it first.
bool moveSlot(FrameSlot& slot, int32_t from, int32_t to) {
    return slot.state.compare_exchange_strong(from, to, std::memory_order_acq_rel, std::memory_order_acquire);
}

}  // namespace

FrameSlot* claimFrameSlot(int64_t serial, bool* noSlot) {
    *noSlot = false;
    int oldestReady = -1;
    int64_t oldestSerial = 0;
    for (int i = 0; i < slotCount; ++i) {
        if (frameRing[i].state.load(std::memory_order_acquire) != slotReady) continue;
        int64_t s = frameRing[i].serial.load(std::memory_order_relaxed);
        if (s < serial && (oldestReady < 0 || s < oldestSerial)) {
            oldestReady = i;
            oldestSerial = s;
        }
    }
    for (int i = slotCount - 1; i >= 0; --i) {
        if (moveSlot(frameRing[i], slotFree, slotComposing)) {
            frameRing[i].serial.store(serial, std::memory_order_relaxed);
            return &frameRing[i];
        }
    }
    if (oldestReady < 0) {
        *noSlot = true;
        return nullptr;
    }
    // Reusing the oldest ready frame: the display thread may take or free it at this very
    // moment, in which case the move fails and the next turn tries again.
    if (!moveSlot(frameRing[oldestReady], slotReady, slotComposing)) return nullptr;
    frameRing[oldestReady].serial.store(serial, std::memory_order_relaxed);
    return &frameRing[oldestReady];
}

FrameSlot* newestFinishedFrame() {
    FrameSlot* newest = nullptr;
    int64_t best = 0;
    for (FrameSlot& slot : frameRing) {
        int32_t st = slot.state.load(std::memory_order_acquire);
        if (st != slotReady && st != slotOnDisplay) continue;
        int64_t s = slot.serial.load(std::memory_order_relaxed);
        if (!newest || s > best) {
            newest = &slot;
            best = s;
        }
    }
    return newest;
}

FrameSlot* takeFrameForDisplay() {
    FrameSlot* shown = nullptr;
    // A move lost to the composer (it reused the ready frame we picked) is followed by a fresh look.
    for (int attempt = 0; attempt < 4; ++attempt) {
        shown = nullptr;
        int64_t best = 0;
        for (FrameSlot& slot : frameRing) {
            if (slot.state.load(std::memory_order_acquire) == slotOnDisplay) {
                shown = &slot;
                best = slot.serial.load(std::memory_order_relaxed);
                break;
            }
        }
        FrameSlot* chosen = nullptr;
        int64_t chosenSerial = best;
        for (FrameSlot& slot : frameRing) {
            if (slot.state.load(std::memory_order_acquire) != slotReady) continue;
            int64_t s = slot.serial.load(std::memory_order_relaxed);
            if (s > chosenSerial) {
                chosen = &slot;
                chosenSerial = s;
            }
        }
        if (!chosen) return shown;
        if (!moveSlot(*chosen, slotReady, slotOnDisplay)) continue;
        // The frame that was on display goes back to the free state. An older ready frame is
        // left ready: freeing it could race with the composer reusing that very slot (ready ->
        // composing -> ready again with a newer frame) and throw the newer frame away. It can
        // never be shown again, as its serial is below the one on display, and the composer
        // reuses it when no slot is free.
        if (shown) moveSlot(*shown, slotOnDisplay, slotFree);
        return chosen;
    }
    return shown;
}

bool newerFrameReady() {
    int64_t shown = 0;
    for (FrameSlot& slot : frameRing)
        if (slot.state.load(std::memory_order_acquire) == slotOnDisplay) shown = slot.serial.load(std::memory_order_relaxed);
    for (FrameSlot& slot : frameRing)
        if (slot.state.load(std::memory_order_acquire) == slotReady && slot.serial.load(std::memory_order_relaxed) > shown)
            return true;
    return false;
}

void resetFrameRing() {
    for (FrameSlot& slot : frameRing) {
        slot.state.store(slotFree, std::memory_order_release);
        slot.serial.store(0, std::memory_order_relaxed);
    }
    latestStepSerial.store(0, std::memory_order_release);
}
