// SPDX-License-Identifier: GPL-2.0-or-later
// A reallocation for the memory seam (runtime/checked_memory.h) that always moves the block
// and spoils the old one, so that a string not rebased after a heap growth shows wrong bytes.
#pragma once
#include <malloc.h>

#include <cstdlib>
#include <cstring>

inline void* movingRealloc(void* old, size_t bytes) {
    void* fresh = std::malloc(bytes);
    if (!fresh) return nullptr;
    size_t oldBytes = old ? malloc_usable_size(old) : 0;
    if (old) {
        std::memcpy(fresh, old, oldBytes < bytes ? oldBytes : bytes);
        std::memset(old, 0xDD, oldBytes);
    }
    std::free(old);
    return fresh;
}
