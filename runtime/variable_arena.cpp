// SPDX-License-Identifier: GPL-2.0-or-later
#include "runtime/variable_arena.h"

#include "runtime/checked_memory.h"
#include "runtime/run_errors.h"

namespace {
constexpr size_t firstBlockBytes = 1048576;
char* block = nullptr;
size_t blockSize = 0;
size_t used = 0;
// Every block taken, so the arena itself holds the older ones: their variables stay reachable
// (and leak checkers see them as held, not lost). Sizes at least double, so 64 are never used up.
char* volatile blocks[64];  // volatile: stores the program never reads back must stay
int blockCount = 0;

void keep(char* b) {
    if (blockCount < 64) blocks[blockCount++] = b;
}
}  // namespace

void* arenaAllocate(size_t bytes) {
    size_t request = (bytes + 7) & ~size_t{7};
    if (!block) {
        block = static_cast<char*>(mustAllocate(firstBlockBytes, criticalVariableArena));
        blockSize = firstBlockBytes;
        keep(block);
    }
    if (used + request >= blockSize) {
        size_t size = blockSize * 2 + request;
        if (size < request) raiseCriticalError(criticalVariableArena);
        char* fresh = static_cast<char*>(mustAllocate(size, criticalVariableArena));
        block = fresh;  // the old block is kept: its variables stay where they are
        keep(block);
        blockSize = size;
        used = 0;
    }
    void* place = block + used;
    used += request;
    return place;
}
