// SPDX-License-Identifier: GPL-2.0-or-later
// String descriptors: carved from blocks of 65536 zeroed descriptors, never returned; released
// descriptors wait on a stack and are reused first.
#include <vector>

#include "runtime/checked_memory.h"
#include "runtime/run_errors.h"
#include "runtime/string_store.h"

namespace string_store {

namespace {

constexpr uint32_t descriptorsPerBlock = 65536;
constexpr uint32_t firstStackCapacity = 65536;

std::vector<RtString*> blocks;  // every block taken, so that a test reset can give them back
uint32_t blockUsed = 0;         // descriptors carved from the newest block
RtString** releasedStack = nullptr;
uint32_t releasedCount = 0;
uint32_t releasedCapacity = 0;

void takeBlock() {
    // The design leaves a failed block allocation unreported; it is memory exhaustion like the
    // reuse stack's, so it ends the process the same way.
    auto* block = static_cast<RtString*>(mustAllocate(descriptorsPerBlock * sizeof(RtString), criticalDescriptorStack));
    blocks.push_back(block);
    blockUsed = 0;
}

}  // namespace

void openDescriptorPool() {
    takeBlock();
    releasedStack = static_cast<RtString**>(mustAllocate(firstStackCapacity * sizeof(RtString*), criticalDescriptorStack));
    releasedCapacity = firstStackCapacity;
    releasedCount = 0;
}

void closeDescriptorPool() {
    for (RtString* block : blocks) releaseMemory(block);
    blocks.clear();
    blockUsed = 0;
    releaseMemory(releasedStack);
    releasedStack = nullptr;
    releasedCount = releasedCapacity = 0;
}

RtString* takeDescriptor() {
    if (releasedCount > 0) {
        RtString* s = releasedStack[--releasedCount];
        *s = RtString{};
        return s;
    }
    if (blockUsed == descriptorsPerBlock) takeBlock();
    return &blocks.back()[blockUsed++];
}

void releaseDescriptor(RtString* s) {
    if (releasedCount == releasedCapacity) {
        size_t capacity = size_t{releasedCapacity} * 2;
        if (capacity > UINT32_MAX) raiseCriticalError(criticalDescriptorStack);
        releasedStack = static_cast<RtString**>(
            mustReallocate(releasedStack, capacity * sizeof(RtString*), criticalDescriptorStack));
        releasedCapacity = static_cast<uint32_t>(capacity);
    }
    releasedStack[releasedCount++] = s;
}

uint32_t releasedDescriptorCount() { return releasedCount; }
uint32_t descriptorBlockCount() { return static_cast<uint32_t>(blocks.size()); }

}  // namespace string_store
