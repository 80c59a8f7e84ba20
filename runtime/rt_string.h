// String values of the program: pooled descriptors whose bytes live in one growable,
// bump-allocated string heap. Temporaries (results of string expressions) are listed in the
// temp list and released after every statement; assigning a temporary to a variable takes its
// bytes over instead of copying them. Bytes are code page 437, with an explicit length and no
// terminating zero. Program thread only.
#pragma once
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
void initStringStore();

RtString* newString(uint32_t length, bool temporary);        // bytes uninitialised
RtString* stringFromLiteral(const void* bytes, int32_t length);  // temporary, read-only, no copy
RtString* stringFromTerminated(const char* bytes);              // temporary, read-only; null gives ""
RtString* assignString(RtString* dst, RtString* src);           // frees src when it is a temporary
RtString* concatStrings(RtString* a, RtString* b);              // frees temporary arguments
int32_t stringsEqual(const RtString* a, const RtString* b);     // -1 equal, 0 different
RtString* repeatChar(int32_t count, int32_t byte);              // temporary; count < 0 counts as 0
void freeString(RtString* s);
int32_t releaseTemporaries(uint32_t level, int32_t value);      // frees temporaries above level
uint32_t temporaryLevel();                                      // the count of tempList

// The permanent empty string that a bare line end prints.
RtString* emptyString();
