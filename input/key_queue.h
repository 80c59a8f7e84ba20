// SPDX-License-Identifier: GPL-2.0-or-later
// The key queue between key events (display thread) and the single-key read (program thread):
// a ring of 16 two-byte entries (character byte, scan byte) modelled on the PC keyboard buffer,
// addressed by byte offsets 30, 32, ..., 60. It holds at most 15 keys; a key that finds it
// full is dropped.
#pragma once
#include <atomic>
#include <cstdint>

#include "runtime/rt_string.h"

// Entry meaning: character != 0: that character; 0, 0: the character 0; 0, scan: extended key.
struct KeyQueue {
    std::atomic<uint8_t> head;  // offset of the next entry to read
    std::atomic<uint8_t> tail;  // offset of the next slot to write
    uint8_t slots[32];          // the entry at offset o is slots[o - 30], slots[o - 29]
};

enum : uint8_t { keyQueueFirstOffset = 30, keyQueueLastOffset = 60 };
enum : int { keyQueueCapacity = 15 };  // keys the ring holds at most

extern KeyQueue keyQueue;

// Producer side (key events; callers serialise themselves with the key-event lock).
// Writes both bytes before the new tail is published. False when the queue was full.
bool appendKeyEntry(uint8_t character, uint8_t scan);

// Consumer side (program thread). Reads both bytes before the new head is published.
// False when the queue is empty.
bool takeKeyEntry(uint8_t entry[2]);

// Called on the consumer's thread after each entry taken, so that a producer holding keys that
// did not fit (the terminal's) can hand over the next one; it must only post a wake-up.
// Null: nothing.
extern void (*keyEntryTaken)();

// Sleeps until the queue holds a key, a run-time error is pending or the process goes down
// (exitAcknowledged); raiseError and the exit sequence call wakeKeyWaiters, which start-up
// registers as a program waker. Returns at once when one of them is so already. It may also
// return early; callers look again. Consumer side.
void waitForKeyEntry();
void wakeKeyWaiters();

// Head and tail back to 30: the queue is empty. Only while no key is being read or written.
void emptyKeyQueue();

// Number of keys waiting (a snapshot).
int keyQueueCount();

// The single-key read: a temporary string of one byte (a character), two bytes (0 and the scan
// byte of an extended key), or none (the queue is empty, or a run-time error is pending, in
// which case the queue is left alone). Never blocks.
RtString* pollKey();
