// SPDX-License-Identifier: GPL-2.0-or-later
// tempList: the temporaries of the running statements. Slot 0 is a sentinel that is never
// vacated, so the count (the temp level) never drops below 1.
#include "runtime/checked_memory.h"
#include "runtime/run_errors.h"
#include "runtime/string_store.h"

namespace string_store {

SlotList tempList{};

void openTempList() {
    // Zero-filled: slot 0 holds the sentinel 0.
    tempList.slots = static_cast<RtString**>(
        mustAllocate((size_t{firstSlotCapacity} + 1) * sizeof(RtString*), criticalTempSlots));
    tempList.capacity = firstSlotCapacity;
    tempList.count = 1;
}

void closeTempList() {
    releaseMemory(tempList.slots);
    tempList = SlotList{};
}

uint32_t appendTempSlot(RtString* s) {
    // Slots are not packed: a live temporary's tempSlot must stay what it is.
    if (tempList.count > tempList.capacity) {
        size_t capacity = size_t{tempList.capacity} * 2;
        if (capacity >= UINT32_MAX) raiseCriticalError(criticalTempSlots);
        tempList.slots = static_cast<RtString**>(
            mustReallocate(tempList.slots, (capacity + 1) * sizeof(RtString*), criticalTempSlots));
        tempList.capacity = static_cast<uint32_t>(capacity);
    }
    tempList.slots[tempList.count] = s;
    return tempList.count++;
}

void vacateTempSlot(const RtString* s) {
    if (s->tempSlot != 0 && s->tempSlot <= tempList.capacity && tempList.slots[s->tempSlot] == s)
        tempList.slots[s->tempSlot] = vacatedSlot();
}

void trimTempList() {
    while (tempList.count > 1 && tempList.slots[tempList.count - 1] == vacatedSlot()) --tempList.count;
}

}  // namespace string_store
