#include "runtime/variable_arena.h"

#include <cstdlib>

#include "runtime/run_errors.h"

namespace {
constexpr size_t firstBlockBytes = 1048576;
char* block = nullptr;
size_t blockSize = 0;
size_t used = 0;
}  // namespace

void* arenaAllocate(size_t bytes) {
    size_t request = (bytes + 7) & ~size_t{7};
    if (!block) {
        block = static_cast<char*>(std::calloc(firstBlockBytes, 1));
        if (!block) raiseError(504);
        blockSize = firstBlockBytes;
    }
    if (used + request >= blockSize) {
        size_t size = blockSize * 2 + request;
        if (size < request) raiseError(504);
        char* fresh = static_cast<char*>(std::calloc(size, 1));
        if (!fresh) raiseError(504);
        block = fresh;  // the old block is kept: its variables stay where they are
        blockSize = size;
        used = 0;
    }
    void* place = block + used;
    used += request;
    return place;
}
