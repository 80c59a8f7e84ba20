// SPDX-License-Identifier: GPL-2.0-or-later
// Memory the runtime takes from the C heap, through one place. mustAllocate and mustReallocate
// never fail silently: when the memory cannot be had they end the process with the critical
// error the caller names. tryAllocate and tryReallocate return nullptr to callers that report
// the failure themselves. Every block goes back with releaseMemory. One seam lets tests replace
// the reallocation underneath them all.
#pragma once
#include <cstddef>
#include <cstdint>

// Zero-filled block of bytes; ends the process with criticalError when it cannot be had.
[[nodiscard]] void* mustAllocate(size_t bytes, int32_t criticalError);
// Grows or shrinks old (nullptr: a new block), keeping its contents; the bytes beyond the old
// size are not cleared. Ends the process with criticalError when it cannot be had.
[[nodiscard]] void* mustReallocate(void* old, size_t bytes, int32_t criticalError);
// As above, but nullptr when the memory cannot be had (old stays valid then).
[[nodiscard]] void* tryAllocate(size_t bytes);
[[nodiscard]] void* tryReallocate(void* old, size_t bytes);
void releaseMemory(void* block);

// Tests: replaces the reallocation under every call above (nullptr puts std::realloc back).
// It is called as realloc is, with nullptr for a new block; a null result is a failure.
using ReallocFunction = void* (*)(void* old, size_t bytes);
void setMemorySeam(ReallocFunction grow);
