// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/key_queue.h"

#include "runtime/program_frame.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

KeyQueue keyQueue{{keyQueueFirstOffset}, {keyQueueFirstOffset}, {}};
void (*keyEntryTaken)() = nullptr;

namespace {
// Counts appends and wake-ups: a waiter sleeps while it stays what it read.
std::atomic<uint32_t> keyArrivals{0};
}

namespace {

uint8_t nextOffset(uint8_t offset) {
    return offset >= keyQueueLastOffset ? uint8_t{keyQueueFirstOffset} : static_cast<uint8_t>(offset + 2);
}

}  // namespace

bool appendKeyEntry(uint8_t character, uint8_t scan) {
    uint8_t tail = keyQueue.tail.load(std::memory_order_relaxed);
    uint8_t next = nextOffset(tail);
    // The acquire pairs with the consumer's release of head: the slot it has just read is free.
    if (next == keyQueue.head.load(std::memory_order_acquire)) return false;
    keyQueue.slots[tail - keyQueueFirstOffset] = character;
    keyQueue.slots[tail - keyQueueFirstOffset + 1] = scan;
    keyQueue.tail.store(next, std::memory_order_release);
    keyArrivals.fetch_add(1, std::memory_order_release);
    keyArrivals.notify_all();
    return true;
}

bool takeKeyEntry(uint8_t entry[2]) {
    uint8_t head = keyQueue.head.load(std::memory_order_relaxed);
    if (head == keyQueue.tail.load(std::memory_order_acquire)) return false;
    entry[0] = keyQueue.slots[head - keyQueueFirstOffset];
    entry[1] = keyQueue.slots[head - keyQueueFirstOffset + 1];
    keyQueue.head.store(nextOffset(head), std::memory_order_release);
    if (keyEntryTaken) keyEntryTaken();
    return true;
}

void waitForKeyEntry() {
    // The count is read before the conditions: a key or a wake-up after it changes the count, and
    // the wait then returns at once, so neither is lost.
    uint32_t seen = keyArrivals.load(std::memory_order_acquire);
    if (keyQueue.head.load(std::memory_order_acquire) != keyQueue.tail.load(std::memory_order_acquire)) return;
    if (exitAcknowledged.load(std::memory_order_acquire) || errorPending()) return;
    setProgramWaitingForKey(true);
    keyArrivals.wait(seen, std::memory_order_acquire);
    setProgramWaitingForKey(false);
}

void wakeKeyWaiters() {
    keyArrivals.fetch_add(1, std::memory_order_release);
    keyArrivals.notify_all();
}

void emptyKeyQueue() {
    keyQueue.head.store(keyQueueFirstOffset, std::memory_order_release);
    keyQueue.tail.store(keyQueueFirstOffset, std::memory_order_release);
}

int keyQueueCount() {
    int head = keyQueue.head.load(std::memory_order_acquire);
    int tail = keyQueue.tail.load(std::memory_order_acquire);
    return ((tail - head + 32) % 32) / 2;
}
