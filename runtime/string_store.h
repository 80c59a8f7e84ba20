// SPDX-License-Identifier: GPL-2.0-or-later
// Inside of the string store: the state and helpers shared by descriptor_pool.cpp,
// string_heap.cpp, temp_list.cpp and rt_string.cpp. Other modules use rt_string.h only.
#pragma once
#include <cstddef>
#include <cstdint>

#include "runtime/rt_string.h"

namespace string_store {

// heapList or tempList: slots of descriptors or vacatedSlot, `capacity` + 1 slots allocated.
struct SlotList {
    RtString** slots;
    uint32_t count;
    uint32_t capacity;
};

// The one buffer that holds the bytes of every heap string.
struct StringHeap {
    uint8_t* start;
    size_t size;
    size_t used;  // heapUsed: offset at which the next new string goes
};

constexpr uint32_t firstSlotCapacity = 65535;  // 65536 slots
constexpr size_t spareBytes = 32;              // left behind a new string for in-place growth
constexpr int32_t maxLength = INT32_MAX;       // lengths are int32

// The -1 of a vacated slot.
inline RtString* vacatedSlot() { return reinterpret_cast<RtString*>(~uintptr_t{0}); }

extern StringHeap stringHeap;
extern SlotList heapList;
extern SlotList tempList;

// Memory comes from runtime/checked_memory.h: a failure is the critical error named beside
// each operation below, through raiseCriticalError.

// descriptor_pool.cpp
void openDescriptorPool();
void closeDescriptorPool();
RtString* takeDescriptor();                // zeroed
void releaseDescriptor(RtString* s);       // critical error 508 when the reuse stack cannot grow
uint32_t releasedDescriptorCount();
uint32_t descriptorBlockCount();

// string_heap.cpp
void openStringHeap();
void closeStringHeap();
bool ownsHeapBytes(const RtString* s);     // listed in heapList (not fixed-length, not borrowed)
uint32_t appendHeapSlot(RtString* s);      // critical error 510 when the list cannot grow
void vacateHeapSlot(const RtString* s);
void dropHeapString(const RtString* s);    // vacate, trim the list, pull heapUsed back
void trimHeapList();                       // drops vacated slots from the top
bool isTopmost(const RtString* s);
RtString* nextLiveHeapString(const RtString* s);  // nullptr when only vacated slots follow

// temp_list.cpp
void openTempList();
void closeTempList();
uint32_t appendTempSlot(RtString* s);      // critical error 511 when the list cannot grow
void vacateTempSlot(const RtString* s);    // the slot becomes -1; the count is left alone
void trimTempList();                       // drops vacated slots from the top, down to the sentinel

}  // namespace string_store
