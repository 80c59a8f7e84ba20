// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/return_stack.h"

#include <limits>

#include "runtime/checked_memory.h"
#include "runtime/run_errors.h"

namespace {
constexpr uint32_t initialCapacity = 16384;
uint32_t* entries = nullptr;
uint32_t capacity = 0;
uint32_t top = 0;
}  // namespace

void pushReturnPoint(uint32_t point) {
    if (top == capacity) {
        // Starts at 16384 entries and doubles from then on, so capacities go 16384, 32768, 65536.
        uint32_t wanted = capacity == 0 ? initialCapacity : capacity * 2;
        // The first test catches a doubling that wrapped around uint32_t; the second keeps the
        // byte count wanted * 4 within uint32_t. Either one ends the process with critical error
        // 256.
        if (wanted <= capacity || wanted > std::numeric_limits<uint32_t>::max() / sizeof(uint32_t))
            raiseCriticalError(criticalOutOfStackSpace);
        entries = static_cast<uint32_t*>(mustReallocate(entries, wanted * sizeof(uint32_t), criticalOutOfStackSpace));
        capacity = wanted;
    }
    entries[top++] = point;
}

bool popReturnPoint(uint32_t* point) {
    // An empty pop leaves *point untouched, and raiseError only records error 3, so callers must
    // act on the false.
    if (top == 0) {
        raiseError(errorReturnWithoutGosub);
        return false;
    }
    *point = entries[--top];
    return true;
}

uint32_t returnStackDepth() { return top; }

// Only the depth returns to zero; the buffer and its capacity are kept for reuse.
void clearReturnStack() { top = 0; }
