// SPDX-License-Identifier: GPL-2.0-or-later
// The string operations of the program: creation, assignment with take-over, concatenation,
// comparison, freeing and the release of a statement's temporaries.
#include "runtime/rt_string.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "runtime/checked_memory.h"
#include "runtime/run_errors.h"
#include "runtime/string_store.h"

using namespace string_store;

namespace {

constexpr uint8_t spaceByte = 32;
// Where an empty borrowed string points: never written, never released.
const uint8_t noBytes[1] = {0};

bool storeOpen = false;
RtString* permanentEmpty = nullptr;

// Strings may be asked for before start-up has opened the store (a module's own tests).
inline void ensureOpen() {
    if (!storeOpen) initStringStore();
}

bool insideHeap(const void* bytes) {
    auto at = reinterpret_cast<uintptr_t>(bytes);
    auto start = reinterpret_cast<uintptr_t>(stringHeap.start);
    return at >= start && at < start + stringHeap.size;
}

// A temporary holding a copy of bytes that lie in the heap itself: a borrowed pointer there
// would go stale at the next compaction or growth.
RtString* copiedTemporary(const void* bytes, int32_t length) {
    size_t n = static_cast<size_t>(length);
    if (stringHeap.used + n + spareBytes <= stringHeap.size) {  // no compaction: copy directly
        RtString* s = newString(static_cast<uint32_t>(n), true);
        std::memmove(s->text, bytes, n);
        return s;
    }
    void* saved = mustReallocate(nullptr, n, criticalStringHeap);
    std::memcpy(saved, bytes, n);
    RtString* s = newString(static_cast<uint32_t>(n), true);
    std::memcpy(s->text, saved, n);
    releaseMemory(saved);
    return s;
}

RtString* borrowedTemporary(const void* bytes, int32_t length) {
    ensureOpen();
    bool empty = bytes == nullptr || length <= 0;
    if (!empty && insideHeap(bytes)) return copiedTemporary(bytes, length);
    RtString* s = takeDescriptor();
    s->text = const_cast<uint8_t*>(empty ? noBytes : static_cast<const uint8_t*>(bytes));
    s->length = empty ? 0 : length;
    s->isReadOnly = 1;
    s->isTemporary = 1;
    s->tempSlot = appendTempSlot(s);
    return s;
}

// dst gives up its own bytes and takes the temporary's; the temporary's descriptor goes back
// to the pool. Nothing is copied.
void takeOver(RtString* dst, RtString* src) {
    if (ownsHeapBytes(dst)) vacateHeapSlot(dst);
    dst->isReadOnly = 0;
    dst->areaSlot = src->areaSlot;
    heapList.slots[src->areaSlot] = dst;
    dst->text = src->text;
    dst->length = src->length;
    vacateTempSlot(src);
    if (src->tempSlot == tempList.count - 1) --tempList.count;  // one step only
    releaseDescriptor(src);
}

// Grows dst where it lies when nothing live follows within the new length. The source is
// never a listed neighbour to skip: a temporary in the heap is always taken over instead, and
// a read-only one is not in the heap.
bool growInPlace(RtString* dst, const RtString* src) {
    size_t n = static_cast<size_t>(src->length);
    if (!isTopmost(dst)) {
        const RtString* next = nextLiveHeapString(dst);
        if (next) {
            if (static_cast<size_t>(next->text - dst->text) < n) return false;
            std::memmove(dst->text, src->text, n);
            dst->length = src->length;
            return true;
        }
        trimHeapList();  // only vacated slots lie above: dst becomes the topmost
    }
    size_t offset = static_cast<size_t>(dst->text - stringHeap.start);
    if (offset + n > stringHeap.size) return false;
    std::memmove(dst->text, src->text, n);
    dst->length = src->length;
    stringHeap.used = offset + n;  // the exact end: no slack is added by a growth
    return true;
}

// Moves dst to the end of the used part of the heap and copies the source there.
void relocate(RtString* dst, const RtString* src) {
    size_t n = static_cast<size_t>(src->length);
    if (ownsHeapBytes(dst)) vacateHeapSlot(dst);
    dst->isReadOnly = 0;
    if (stringHeap.used + n > stringHeap.size) compactHeap(static_cast<uint32_t>(n));
    dst->areaSlot = appendHeapSlot(dst);
    dst->text = stringHeap.start + stringHeap.used;
    stringHeap.used += n;
    std::memmove(dst->text, src->text, n);  // src->text read after any compaction moved it
    dst->length = src->length;
}

void copyInto(RtString* dst, const RtString* src) {
    // A borrowed (read-only) destination is never written: it gets heap bytes of its own.
    bool owns = ownsHeapBytes(dst);
    if (owns && src->length <= dst->length) {
        std::memmove(dst->text, src->text, static_cast<size_t>(src->length));
        dst->length = src->length;
    } else if (!owns || !growInPlace(dst, src)) {
        relocate(dst, src);
    }
}

}  // namespace

void initStringStore() {
    if (storeOpen) return;
    storeOpen = true;
    openDescriptorPool();
    openStringHeap();
    openTempList();
    permanentEmpty = newString(0, false);
}

void resetStringStore() {
    if (storeOpen) {
        closeTempList();
        closeStringHeap();
        closeDescriptorPool();
        storeOpen = false;
        permanentEmpty = nullptr;
    }
    setMemorySeam(nullptr);
    initStringStore();
}

RtString* emptyString() {
    ensureOpen();
    return permanentEmpty;
}

RtString* newString(uint32_t length, bool temporary) {
    ensureOpen();
    if (length > static_cast<uint32_t>(maxLength)) raiseCriticalError(criticalStringHeap);
    size_t request = size_t{length} + spareBytes;
    if (stringHeap.used + request > stringHeap.size) compactHeap(static_cast<uint32_t>(request));
    RtString* s = takeDescriptor();
    s->length = static_cast<int32_t>(length);
    s->text = stringHeap.start + stringHeap.used;
    stringHeap.used += request;
    s->areaSlot = appendHeapSlot(s);
    if (temporary) {
        s->tempSlot = appendTempSlot(s);
        s->isTemporary = 1;
    }
    return s;
}

RtString* stringFromLiteral(const void* bytes, int32_t length) { return borrowedTemporary(bytes, length); }

RtString* stringFromTerminated(const char* bytes) {
    size_t length = bytes ? std::strlen(bytes) : 0;
    return borrowedTemporary(bytes, static_cast<int32_t>(std::min(length, size_t{INT32_MAX})));
}

RtString* fixedLengthString(uint8_t* storage, int32_t length) {
    ensureOpen();
    RtString* s = takeDescriptor();
    bool empty = storage == nullptr || length <= 0;
    s->text = empty ? const_cast<uint8_t*>(noBytes) : storage;
    s->length = empty ? 0 : length;
    s->isFixedLength = 1;
    return s;
}

RtString* assignString(RtString* dst, RtString* src) {
    // Assigning a string to itself changes nothing; a temporary must not be taken over by (and
    // returned to the pool under) its own descriptor.
    if (dst == src) return dst;
    if (dst->isFixedLength) {
        int32_t n = std::min(src->length, dst->length);
        std::memmove(dst->text, src->text, static_cast<size_t>(n));
        std::memset(dst->text + n, spaceByte, static_cast<size_t>(dst->length - n));
    } else if (src->isTemporary && ownsHeapBytes(src)) {
        takeOver(dst, src);
        return dst;
    } else {
        copyInto(dst, src);
    }
    if (src->isTemporary) freeString(src);
    return dst;
}

RtString* concatStrings(RtString* a, RtString* b) {
    if (b->length == 0) return a;
    if (a->length == 0) return b;
    size_t total = size_t(a->length) + size_t(b->length);
    if (total > size_t{maxLength}) raiseCriticalError(criticalStringHeap);
    RtString* joined = newString(static_cast<uint32_t>(total), true);
    // Read the texts only now: making the result may have compacted or moved the heap.
    std::memcpy(joined->text, a->text, static_cast<size_t>(a->length));
    std::memcpy(joined->text + a->length, b->text, static_cast<size_t>(b->length));
    if (a->isTemporary) freeString(a);
    if (b->isTemporary && b != a) freeString(b);  // a + a frees the temporary once
    return joined;
}

int32_t stringsEqual(const RtString* a, const RtString* b) {
    if (a->length != b->length) return 0;
    return std::memcmp(a->text, b->text, static_cast<size_t>(a->length)) == 0 ? -1 : 0;
}

RtString* repeatChar(int32_t count, int32_t byte) {
    uint32_t n = count < 0 ? 0 : static_cast<uint32_t>(count);
    RtString* s = newString(n, true);
    std::memset(s->text, byte & 0xFF, n);
    return s;
}

void freeString(RtString* s) {
    // The permanent empty string is what every bare line end prints: it outlives all statements.
    if (s == nullptr || s == permanentEmpty) return;
    if (s->tempSlot != 0) {
        vacateTempSlot(s);
        trimTempList();
    }
    if (ownsHeapBytes(s)) dropHeapString(s);
    releaseDescriptor(s);
}

int32_t releaseTemporaries(uint32_t level, int32_t value) {
    if (level < 1) level = 1;  // slot 0 is the sentinel, not a string
    while (tempList.count > level) {
        --tempList.count;
        RtString* s = tempList.slots[tempList.count];
        if (s != vacatedSlot()) freeString(s);
    }
    return value;
}

uint32_t temporaryLevel() {
    ensureOpen();
    return tempList.count;
}

StringStoreStats stringStoreStats() {
    ensureOpen();
    return StringStoreStats{stringHeap.size,      stringHeap.used,      heapList.count,
                            heapList.capacity,    tempList.count,       tempList.capacity,
                            releasedDescriptorCount(), descriptorBlockCount()};
}

const uint8_t* stringHeapStart() { return stringHeap.start; }

const RtString* heapListSlot(uint32_t index) {
    if (index >= heapList.count || heapList.slots[index] == vacatedSlot()) return nullptr;
    return heapList.slots[index];
}

const RtString* tempListSlot(uint32_t index) {
    if (index == 0 || index >= tempList.count || tempList.slots[index] == vacatedSlot()) return nullptr;
    return tempList.slots[index];
}

