// SPDX-License-Identifier: GPL-2.0-or-later
// String values of the program: pooled descriptors whose bytes live in one growable,
// bump-allocated string heap. Temporaries (results of string expressions) are listed in the
// temp list and released after every statement; assigning a temporary to a variable takes its
// bytes over instead of copying them. Bytes are code page 437, with an explicit length and no
// terminating zero. Program thread only. A string's text may move at any operation that makes
// or grows a string (compaction, heap growth, relocation): never keep it across one.
#pragma once
#include <cstddef>
#include <cstdint>

struct RtString {
    uint8_t* text;                 // first byte of the value
    int32_t length;                // number of bytes
    uint8_t inLowMemory;           // always 0 here: every string lives in stringHeap
    void* lowMemoryDescriptor;     // unused (no low-memory area)
    int32_t lowMemoryDescriptorOffset;
    uint32_t areaSlot;             // index in heapList
    uint8_t isTemporary;
    uint32_t tempSlot;             // index in tempList, 0 = not listed
    uint8_t isFixedLength;         // length never changes; bytes never released
    uint8_t isReadOnly;            // text is borrowed (a literal): never written or released
    void* fieldLink;               // record-buffer binding; always null here
};

// Creates the descriptor pool, the slot lists, the 1 MB heap and the permanent empty string.
// A second call does nothing: strings made before it stay valid.
void initStringStore();

RtString* newString(uint32_t length, bool temporary);        // bytes uninitialised
// Temporary, read-only, no copy: the bytes must outlive the statement. Bytes that lie in the
// string heap itself are copied into a heap temporary instead, since they may move.
// A negative length or null bytes give the empty string.
RtString* stringFromLiteral(const void* bytes, int32_t length);
RtString* stringFromTerminated(const char* bytes);              // temporary, read-only; null gives ""
RtString* assignString(RtString* dst, RtString* src);           // frees src when it is a temporary
RtString* concatStrings(RtString* a, RtString* b);              // frees temporary arguments
int32_t stringsEqual(const RtString* a, const RtString* b);     // -1 equal, 0 different
RtString* repeatChar(int32_t count, int32_t byte);              // temporary; count < 0 counts as 0
void freeString(RtString* s);
int32_t releaseTemporaries(uint32_t level, int32_t value);      // frees temporaries above level
uint32_t temporaryLevel();                                      // the count of tempList

// The permanent empty string that a bare line end prints. Freeing it is ignored.
RtString* emptyString();

// A permanent fixed-length string over storage the caller owns (a variable's bytes): its length
// never changes, its bytes never move and are never released. A negative length counts as 0.
RtString* fixedLengthString(uint8_t* storage, int32_t length);

// Closes the gaps of more than 32 bytes between heap strings (order kept) and grows the heap to
// twice its size plus request when it is left at least half full. Run when a request does not fit.
void compactHeap(uint32_t request);

// Inspection, for tests and diagnostics.
struct StringStoreStats {
    size_t heapSize;               // bytes in the string heap
    size_t heapUsed;               // offset at which the next new string goes
    uint32_t heapListCount;
    uint32_t heapListCapacity;     // slots allocated less one
    uint32_t tempListCount;        // the temp level (the sentinel counts)
    uint32_t tempListCapacity;
    uint32_t releasedDescriptors;  // depth of the reuse stack
    uint32_t descriptorBlocks;     // blocks of 65536 descriptors taken so far
};
StringStoreStats stringStoreStats();
const uint8_t* stringHeapStart();
const RtString* heapListSlot(uint32_t index);  // nullptr when vacated or beyond the count
const RtString* tempListSlot(uint32_t index);  // nullptr when vacated, the sentinel or beyond

// Tests: throws every string away and builds the store afresh; all descriptors become invalid.
void resetStringStore();
// Tests replace the memory under the store with setMemorySeam (runtime/checked_memory.h);
// resetStringStore puts std::realloc back.
