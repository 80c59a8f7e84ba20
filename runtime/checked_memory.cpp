// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/checked_memory.h"

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "runtime/run_errors.h"

namespace {
std::atomic<ReallocFunction> seam{nullptr};

void* reallocate(void* old, size_t bytes) {
    if (bytes == 0) bytes = 1;  // a zero-byte request still gets a block of its own
    ReallocFunction grow = seam.load(std::memory_order_acquire);
    return grow ? grow(old, bytes) : std::realloc(old, bytes);
}
}  // namespace

void* tryAllocate(size_t bytes) {
    // calloc takes large blocks as fresh zero pages from the system, touched only when used:
    // the string store and page table's megabytes cost nothing at start-up this way.
    if (seam.load(std::memory_order_acquire) == nullptr) return std::calloc(1, bytes == 0 ? 1 : bytes);
    void* block = reallocate(nullptr, bytes);
    if (block) std::memset(block, 0, bytes);
    return block;
}

void* tryReallocate(void* old, size_t bytes) { return reallocate(old, bytes); }

void* mustAllocate(size_t bytes, int32_t criticalError) {
    void* block = tryAllocate(bytes);
    if (!block) raiseCriticalError(criticalError);
    return block;
}

void* mustReallocate(void* old, size_t bytes, int32_t criticalError) {
    void* block = reallocate(old, bytes);
    if (!block) raiseCriticalError(criticalError);
    return block;
}

void releaseMemory(void* block) { std::free(block); }

void setMemorySeam(ReallocFunction grow) { seam.store(grow, std::memory_order_release); }
