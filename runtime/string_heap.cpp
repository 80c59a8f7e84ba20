// SPDX-License-Identifier: GPL-2.0-or-later
// The string heap: one bump-allocated buffer holding the bytes of every heap string, and
// heapList, its slots in address order. Compaction keeps the order; growth rebases every string.
#include <cstring>

#include "runtime/checked_memory.h"
#include "runtime/run_errors.h"
#include "runtime/string_store.h"

namespace string_store {

StringHeap stringHeap{};
SlotList heapList{};

namespace {

constexpr size_t firstHeapSize = 1048576;

// Packs the live slots down in order (renumbering each moved string) and, when the list is
// still at least half full, doubles its capacity.
void growHeapList() {
    uint32_t kept = 0;
    for (uint32_t i = 0; i < heapList.count; ++i) {
        RtString* s = heapList.slots[i];
        if (s == vacatedSlot()) continue;
        heapList.slots[kept] = s;
        s->areaSlot = kept++;
    }
    heapList.count = kept;
    if (2 * size_t{heapList.count} < heapList.capacity) return;
    size_t capacity = size_t{heapList.capacity} * 2;
    if (capacity >= UINT32_MAX) raiseCriticalError(criticalHeapSlots);
    heapList.slots = static_cast<RtString**>(
        mustReallocate(heapList.slots, (capacity + 1) * sizeof(RtString*), criticalHeapSlots));
    heapList.capacity = static_cast<uint32_t>(capacity);
}

void growHeap(size_t request) {
    size_t size = stringHeap.size * 2 + request;
    uintptr_t oldStart = reinterpret_cast<uintptr_t>(stringHeap.start);
    auto* grown = static_cast<uint8_t*>(mustReallocate(stringHeap.start, size, criticalStringHeap));
    stringHeap.start = grown;
    stringHeap.size = size;
    // The buffer may have moved: every live string follows it.
    for (uint32_t i = 0; i < heapList.count; ++i) {
        RtString* s = heapList.slots[i];
        if (s == vacatedSlot()) continue;
        s->text = grown + (reinterpret_cast<uintptr_t>(s->text) - oldStart);
    }
}

}  // namespace

void openStringHeap() {
    stringHeap.start = static_cast<uint8_t*>(mustReallocate(nullptr, firstHeapSize, criticalStringHeap));
    stringHeap.size = firstHeapSize;
    stringHeap.used = 0;
    heapList.slots = static_cast<RtString**>(
        mustAllocate((size_t{firstSlotCapacity} + 1) * sizeof(RtString*), criticalHeapSlots));
    heapList.capacity = firstSlotCapacity;
    heapList.count = 0;
}

void closeStringHeap() {
    releaseMemory(stringHeap.start);
    releaseMemory(heapList.slots);
    stringHeap = StringHeap{};
    heapList = SlotList{};
}

bool ownsHeapBytes(const RtString* s) { return !s->isFixedLength && !s->isReadOnly; }

uint32_t appendHeapSlot(RtString* s) {
    if (heapList.count > heapList.capacity) growHeapList();
    heapList.slots[heapList.count] = s;
    return heapList.count++;
}

void vacateHeapSlot(const RtString* s) {
    if (s->areaSlot < heapList.count && heapList.slots[s->areaSlot] == s)
        heapList.slots[s->areaSlot] = vacatedSlot();
}

void trimHeapList() {
    while (heapList.count > 0 && heapList.slots[heapList.count - 1] == vacatedSlot()) --heapList.count;
}

void dropHeapString(const RtString* s) {
    vacateHeapSlot(s);
    trimHeapList();
    if (heapList.count == 0) {
        stringHeap.used = 0;
        return;
    }
    const RtString* top = heapList.slots[heapList.count - 1];
    size_t end = static_cast<size_t>(top->text - stringHeap.start) + top->length + spareBytes;
    stringHeap.used = end < stringHeap.size ? end : stringHeap.size;
}

bool isTopmost(const RtString* s) {
    return heapList.count > 0 && s->areaSlot == heapList.count - 1 && heapList.slots[s->areaSlot] == s;
}

RtString* nextLiveHeapString(const RtString* s) {
    for (uint32_t i = s->areaSlot + 1; i < heapList.count; ++i) {
        RtString* next = heapList.slots[i];
        if (next != vacatedSlot()) return next;
    }
    return nullptr;
}

}  // namespace string_store

using namespace string_store;

void compactHeap(uint32_t request) {
    if (!stringHeap.start) initStringStore();
    uint8_t* mark = stringHeap.start;
    for (uint32_t i = 0; i < heapList.count; ++i) {
        RtString* s = heapList.slots[i];
        if (s == vacatedSlot()) continue;
        // Gaps of up to 32 bytes are left alone: they let the string before grow in place.
        if (s->text - mark > static_cast<ptrdiff_t>(spareBytes)) {
            std::memmove(mark, s->text, static_cast<size_t>(s->length));
            s->text = mark;
        }
        mark = s->text + s->length;
    }
    stringHeap.used = static_cast<size_t>(mark - stringHeap.start);
    if (2 * stringHeap.used + request + spareBytes >= stringHeap.size) growHeap(request);
}
