// SPDX-License-Identifier: GPL-2.0-or-later
// The string store: take-over, growth in place and relocation, compaction, heap growth,
// fixed-length strings, temporaries, the string operations and their critical errors.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "moving_realloc.h"
#include "runtime/checked_memory.h"
#include "runtime/rt_string.h"

namespace {

std::string contents(const RtString* s) { return std::string(reinterpret_cast<const char*>(s->text), s->length); }

size_t offsetOf(const RtString* s) { return static_cast<size_t>(s->text - stringHeapStart()); }

RtString* literal(const char* text) { return stringFromTerminated(text); }

// A permanent heap string holding text, made the way the program makes its variables.
RtString* variable(const char* text) {
    RtString* v = newString(0, false);
    return assignString(v, literal(text));
}

// Lets every growth of an existing buffer fail; new blocks (a fresh block of descriptors) are
// still had, so that each case below fails in the one buffer it brought to growing.
void* failingRealloc(void* old, size_t bytes) { return old ? nullptr : std::realloc(nullptr, bytes); }

class StringStore : public ::testing::Test {
protected:
    void SetUp() override { resetStringStore(); }
};

TEST_F(StringStore, StartsWithThePermanentEmptyStringAlone) {
    StringStoreStats st = stringStoreStats();
    EXPECT_EQ(st.heapSize, 1048576u);
    EXPECT_EQ(st.heapUsed, 32u);
    EXPECT_EQ(st.heapListCount, 1u);
    EXPECT_EQ(st.heapListCapacity, 65535u);
    EXPECT_EQ(st.tempListCount, 1u);
    EXPECT_EQ(st.tempListCapacity, 65535u);
    EXPECT_EQ(heapListSlot(0), emptyString());
    EXPECT_EQ(emptyString()->length, 0);

    freeString(emptyString());  // ignored: a bare line end prints it for the whole run
    EXPECT_EQ(heapListSlot(0), emptyString());
    EXPECT_EQ(stringStoreStats().releasedDescriptors, 0u);
}

TEST_F(StringStore, SecondInitKeepsEveryString) {
    RtString* v = variable("keep me");
    RtString* empty = emptyString();
    StringStoreStats before = stringStoreStats();
    initStringStore();
    EXPECT_EQ(emptyString(), empty);
    EXPECT_EQ(contents(v), "keep me");
    EXPECT_EQ(stringStoreStats().heapUsed, before.heapUsed);
    EXPECT_EQ(stringStoreStats().heapListCount, before.heapListCount);
}

TEST_F(StringStore, AssigningATemporaryTakesItsBytesOver) {
    RtString* v = variable("old");
    uint32_t oldSlot = v->areaSlot;
    uint32_t level = temporaryLevel();
    RtString* t = repeatChar(5, 'x');
    uint8_t* bytes = t->text;
    uint32_t slot = t->areaSlot;
    uint32_t released = stringStoreStats().releasedDescriptors;

    EXPECT_EQ(assignString(v, t), v);
    EXPECT_EQ(v->text, bytes);
    EXPECT_EQ(contents(v), "xxxxx");
    EXPECT_EQ(v->areaSlot, slot);
    EXPECT_EQ(heapListSlot(slot), v);
    EXPECT_EQ(heapListSlot(oldSlot), nullptr);  // the old bytes became a gap
    EXPECT_EQ(v->isTemporary, 0);
    EXPECT_EQ(temporaryLevel(), level);
    EXPECT_EQ(stringStoreStats().releasedDescriptors, released + 1);

    // The temporary's descriptor is the next one handed out, zeroed again.
    RtString* next = literal("n");
    EXPECT_EQ(next, t);
    EXPECT_EQ(next->areaSlot, 0u);
    EXPECT_EQ(next->isReadOnly, 1);
}

TEST_F(StringStore, AssigningAStringToItselfKeepsIt) {
    RtString* t = repeatChar(3, 'a');
    uint32_t released = stringStoreStats().releasedDescriptors;
    EXPECT_EQ(assignString(t, t), t);
    EXPECT_EQ(contents(t), "aaa");
    EXPECT_EQ(heapListSlot(t->areaSlot), t);
    EXPECT_EQ(tempListSlot(t->tempSlot), t);
    EXPECT_EQ(stringStoreStats().releasedDescriptors, released);
}

// A variable of 3 bytes receives a 10-byte literal (copied, since literals are borrowed).
TEST_F(StringStore, GrowthInPlaceOrRelocation) {
    enum Setup { mostRecent, followerBeyond, followerWithin, followerFreed, vacatedAbove };
    struct Case {
        const char* name;
        Setup setup;
        bool inPlace;
    } cases[] = {
        {"most recent string grows in place", mostRecent, true},
        {"next string 32 bytes behind leaves room", followerBeyond, true},
        {"next string right behind forces a move", followerWithin, false},
        {"a freed follower is no obstacle", followerFreed, true},
        {"only vacated slots above: it becomes the topmost", vacatedAbove, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        resetStringStore();
        RtString* v = nullptr;
        switch (c.setup) {
        case mostRecent: v = variable("abc"); break;
        case followerBeyond:
            v = newString(3, false);
            std::memcpy(v->text, "abc", 3);
            newString(0, false);  // placed 32 bytes behind v's end
            break;
        case followerWithin:
            v = variable("abc");  // grew in place: heapUsed is its exact end
            newString(0, false);  // placed right behind it
            break;
        case followerFreed: {
            v = variable("abc");
            RtString* w = newString(0, false);  // right behind v, but freed
            newString(0, false);                // 32 bytes behind w
            freeString(w);
            break;
        }
        case vacatedAbove: {
            RtString* t = repeatChar(3, 'a');
            v = newString(0, false);
            assignString(v, t);  // v takes the lower slot; its own, the top one, stays vacated
            break;
        }
        }
        uint8_t* before = v->text;
        uint32_t slotBefore = v->areaSlot;
        StringStoreStats st = stringStoreStats();
        assignString(v, literal("0123456789"));
        EXPECT_EQ(contents(v), "0123456789");
        if (c.inPlace) {
            EXPECT_EQ(v->text, before);
            EXPECT_EQ(v->areaSlot, slotBefore);
            if (c.setup == mostRecent || c.setup == vacatedAbove) {
                EXPECT_EQ(stringStoreStats().heapUsed, offsetOf(v) + 10);
                EXPECT_EQ(stringStoreStats().heapListCount, v->areaSlot + 1);
            }
        } else {
            EXPECT_EQ(offsetOf(v), st.heapUsed);
            EXPECT_EQ(stringStoreStats().heapUsed, st.heapUsed + 10);  // no slack behind a move
            EXPECT_EQ(heapListSlot(slotBefore), nullptr);
            EXPECT_EQ(v->areaSlot, st.heapListCount);
        }
        EXPECT_EQ(temporaryLevel(), 1u);
    }
}

TEST_F(StringStore, ShorterCopyStaysWhereItIs) {
    RtString* v = variable("a longer value");
    RtString* w = variable("w");
    uint8_t* before = v->text;
    assignString(v, w);  // a permanent source is copied and kept
    EXPECT_EQ(v->text, before);
    EXPECT_EQ(contents(v), "w");
    EXPECT_EQ(contents(w), "w");
}

TEST_F(StringStore, CompactionClosesOnlyGapsOverThirtyTwoBytes) {
    // Every new string leaves 32 spare bytes: a heap with nothing freed moves nothing.
    std::vector<RtString*> s;
    const char* texts[] = {"alpha", "be", "gamma-gamma", "d", "epsilon", "zeta"};
    for (const char* t : texts) {
        RtString* v = newString(static_cast<uint32_t>(std::strlen(t)), false);
        std::memcpy(v->text, t, std::strlen(t));
        s.push_back(v);
    }
    std::vector<size_t> offsets;
    for (RtString* v : s) offsets.push_back(offsetOf(v));
    compactHeap(0);
    for (size_t i = 0; i < s.size(); ++i) EXPECT_EQ(offsetOf(s[i]), offsets[i]);
    EXPECT_EQ(stringStoreStats().heapUsed, offsetOf(s.back()) + 4);  // exact end of the last

    // Freeing "be" and "d" opens gaps of 2 + 32 + 32 bytes: what follows moves down, in order.
    freeString(s[1]);
    freeString(s[3]);
    compactHeap(0);
    const RtString* kept[] = {s[0], s[2], s[4], s[5]};
    const char* keptText[] = {"alpha", "gamma-gamma", "epsilon", "zeta"};
    size_t mark = offsetOf(s[0]);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(contents(kept[i]), keptText[i]);
        if (i > 0) {
            EXPECT_LE(offsetOf(kept[i]) - mark, 32u) << keptText[i];
        }
        mark = offsetOf(kept[i]) + kept[i]->length;
    }
    EXPECT_EQ(offsetOf(s[2]), offsetOf(s[0]) + 5);  // was 5 + 32 + 2 + 32 past alpha's end
    EXPECT_EQ(stringStoreStats().heapUsed, mark);
    // List order is still address order.
    const RtString* prev = nullptr;
    for (uint32_t i = 0; i < stringStoreStats().heapListCount; ++i) {
        const RtString* v = heapListSlot(i);
        if (!v) continue;
        if (prev) {
            EXPECT_LE(prev->text + prev->length, v->text);
        }
        prev = v;
    }
}

TEST_F(StringStore, HeapGrowthRebasesEveryString) {
    setMemorySeam(movingRealloc);
    RtString* a = variable("first");
    RtString* b = newString(300000, false);
    std::memset(b->text, 'B', 300000);
    RtString* c = variable("third");
    RtString* t = repeatChar(7, 'T');
    const uint8_t* oldStart = stringHeapStart();

    RtString* big = newString(800000, false);  // does not fit in 1 MB, which is then half full
    EXPECT_NE(stringHeapStart(), oldStart);
    EXPECT_EQ(stringStoreStats().heapSize, 2u * 1048576u + 800000u + 32u);
    EXPECT_EQ(contents(a), "first");
    EXPECT_EQ(contents(b), std::string(300000, 'B'));
    EXPECT_EQ(contents(c), "third");
    EXPECT_EQ(contents(t), "TTTTTTT");
    EXPECT_EQ(contents(emptyString()), "");
    EXPECT_GE(offsetOf(big), offsetOf(t) + 7);
    EXPECT_LE(offsetOf(big) + 800000 + 32, stringStoreStats().heapSize);
}

TEST_F(StringStore, ConcatenationReadsItsArgumentsAfterTheHeapMoved) {
    setMemorySeam(movingRealloc);
    RtString* a = newString(600000, false);
    std::memset(a->text, 'a', 600000);
    RtString* b = repeatChar(300000, 'b');
    RtString* joined = concatStrings(a, b);  // 900000 more bytes: the heap grows and moves
    ASSERT_EQ(joined->length, 900000);
    EXPECT_EQ(contents(joined), std::string(600000, 'a') + std::string(300000, 'b'));
    EXPECT_EQ(contents(a), std::string(600000, 'a'));
}

TEST_F(StringStore, FixedLengthDestinationIsPaddedOrCut) {
    struct Case {
        const char* source;
        bool heapTemporary;
        const char* expected;
    } cases[] = {
        {"ab", false, "ab  "},   {"abcdef", false, "abcd"}, {"", false, "    "},
        {"wxyz", false, "wxyz"}, {"ab", true, "ab  "},      {"abcdef", true, "abcd"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.source) + (c.heapTemporary ? " (heap temporary)" : ""));
        uint8_t storage[6] = {'#', '#', '#', '#', '!', '!'};
        RtString* f = fixedLengthString(storage, 4);
        StringStoreStats st = stringStoreStats();
        RtString* src = nullptr;
        if (c.heapTemporary) {  // a heap temporary is copied too, never taken over
            src = newString(static_cast<uint32_t>(std::strlen(c.source)), true);
            std::memcpy(src->text, c.source, std::strlen(c.source));
        } else {
            src = literal(c.source);
        }
        assignString(f, src);
        EXPECT_EQ(f->length, 4);
        EXPECT_EQ(f->text, storage);
        EXPECT_EQ(std::string(reinterpret_cast<char*>(storage), 6), std::string(c.expected) + "!!");
        EXPECT_EQ(temporaryLevel(), st.tempListCount);  // the temporary source was freed
        EXPECT_EQ(stringStoreStats().heapUsed, st.heapUsed);
        freeString(f);
        EXPECT_EQ(storage[0], static_cast<uint8_t>(c.expected[0]));  // never released
    }
}

TEST_F(StringStore, LiteralsNeverTouchTheHeap) {
    static const char text[] = "Programa HELIOX4";
    StringStoreStats st = stringStoreStats();
    RtString* s = stringFromLiteral(text, 8);
    RtString* z = stringFromTerminated(text);
    RtString* n = stringFromTerminated(nullptr);
    RtString* neg = stringFromLiteral(text, -3);
    EXPECT_EQ(reinterpret_cast<const char*>(s->text), text);
    EXPECT_EQ(contents(s), "Programa");
    EXPECT_EQ(z->length, 16);
    EXPECT_EQ(n->length, 0);
    EXPECT_EQ(neg->length, 0);
    for (RtString* r : {s, z, n, neg}) {
        EXPECT_EQ(r->isReadOnly, 1);
        EXPECT_EQ(r->isTemporary, 1);
    }
    EXPECT_EQ(stringStoreStats().heapUsed, st.heapUsed);
    EXPECT_EQ(stringStoreStats().heapListCount, st.heapListCount);
    EXPECT_EQ(temporaryLevel(), st.tempListCount + 4);

    // A variable assigned from a literal gets its own copy; the literal's bytes are untouched.
    RtString* v = newString(0, false);
    assignString(v, stringFromLiteral(text, 8));
    EXPECT_NE(reinterpret_cast<const char*>(v->text), text);
    releaseTemporaries(st.tempListCount, 0);
    EXPECT_EQ(contents(v), "Programa");
    EXPECT_STREQ(text, "Programa HELIOX4");
}

TEST_F(StringStore, HeapBytesGivenAsALiteralAreCopied) {
    // A small copy fits as it is; a large one makes the heap grow (and move) while it is made.
    for (int32_t viewLength : {3, 400000}) {
        resetStringStore();
        setMemorySeam(movingRealloc);
        RtString* v = newString(900000, false);
        for (int32_t i = 0; i < v->length; ++i) v->text[i] = static_cast<uint8_t>(i * 7);
        std::string expected = contents(v).substr(1, static_cast<size_t>(viewLength));
        RtString* view = stringFromLiteral(v->text + 1, viewLength);
        EXPECT_EQ(view->isReadOnly, 0);
        newString(2000000, false);  // the heap moves
        EXPECT_EQ(contents(view), expected) << viewLength;
    }
}

TEST_F(StringStore, ReadOnlyDestinationGetsBytesOfItsOwn) {
    static const char text[] = "xyz";
    RtString* d = stringFromLiteral(text, 3);
    assignString(d, repeatChar(5, 'q'));  // take-over
    EXPECT_EQ(contents(d), "qqqqq");
    EXPECT_EQ(d->isReadOnly, 0);
    EXPECT_EQ(heapListSlot(0), emptyString());  // slot 0 is someone else's
    EXPECT_EQ(heapListSlot(d->areaSlot), d);

    RtString* e = stringFromLiteral(text, 3);
    RtString* w = variable("ww");
    assignString(e, w);  // copy: shorter, but the borrowed bytes are not written
    EXPECT_EQ(contents(e), "ww");
    EXPECT_EQ(heapListSlot(e->areaSlot), e);
    EXPECT_STREQ(text, "xyz");
    releaseTemporaries(1, 0);
    EXPECT_EQ(temporaryLevel(), 1u);
    EXPECT_EQ(contents(w), "ww");
}

TEST_F(StringStore, TemporariesAreReleasedToTheRecordedLevel) {
    RtString* callers = literal("caller");  // listed before the routine started
    RtString* v = newString(0, false);
    uint32_t level = temporaryLevel();
    size_t usedAtEntry = stringStoreStats().heapUsed;

    RtString* rule = repeatChar(40, 0xC4);
    RtString* text = concatStrings(literal("["), concatStrings(rule, literal("]")));
    RtString* scratch = repeatChar(3, 'z');
    EXPECT_EQ(stringsEqual(text, scratch), 0);
    EXPECT_EQ(releaseTemporaries(level, 7), 7);
    EXPECT_EQ(temporaryLevel(), level);
    EXPECT_EQ(tempListSlot(callers->tempSlot), callers);
    EXPECT_EQ(stringStoreStats().heapUsed, usedAtEntry);
    EXPECT_EQ(contents(callers), "caller");

    // An assignment in the statement keeps its value after the release.
    assignString(v, concatStrings(literal("S"), repeatChar(2, 'i')));
    releaseTemporaries(level, 0);
    EXPECT_EQ(contents(v), "Sii");
    EXPECT_EQ(temporaryLevel(), level);

    // A level of 0 stops at the sentinel.
    releaseTemporaries(0, 0);
    EXPECT_EQ(temporaryLevel(), 1u);
    EXPECT_EQ(contents(v), "Sii");
}

TEST_F(StringStore, ConcatenationOfAnEmptyStringReturnsTheOther) {
    RtString* v = variable("abc");
    RtString* e = literal("");
    EXPECT_EQ(concatStrings(e, v), v);
    EXPECT_EQ(tempListSlot(e->tempSlot), e);  // stays listed until the statement's release
    EXPECT_EQ(concatStrings(v, e), v);
    RtString* t = repeatChar(2, 'k');
    EXPECT_EQ(concatStrings(literal(""), t), t);
    EXPECT_EQ(contents(t), "kk");
    releaseTemporaries(1, 0);
    EXPECT_EQ(temporaryLevel(), 1u);
    EXPECT_EQ(contents(v), "abc");
}

TEST_F(StringStore, ConcatenationFreesItsTemporariesOnce) {
    RtString* v = variable("v");
    RtString* t = repeatChar(2, 'x');
    uint32_t released = stringStoreStats().releasedDescriptors;
    RtString* tt = concatStrings(t, t);
    EXPECT_EQ(contents(tt), "xxxx");
    EXPECT_EQ(stringStoreStats().releasedDescriptors, released + 1);  // t went back once
    uint32_t ttSlot = tt->tempSlot;
    RtString* vv = concatStrings(v, tt);
    EXPECT_EQ(vv, t);  // the result reuses t's descriptor
    EXPECT_EQ(contents(vv), "vxxxx");
    EXPECT_EQ(contents(v), "v");  // a permanent argument is kept
    EXPECT_EQ(tempListSlot(ttSlot), nullptr);
    EXPECT_EQ(tempListSlot(vv->tempSlot), vv);
    EXPECT_EQ(stringStoreStats().releasedDescriptors, released + 1);  // tt
    releaseTemporaries(1, 0);
    EXPECT_EQ(temporaryLevel(), 1u);
    EXPECT_EQ(stringStoreStats().heapListCount, 2u);  // the empty string and v
}

TEST_F(StringStore, StringsEqual) {
    struct Case {
        std::string a, b;
        int32_t expected;
    } cases[] = {
        {"S", "s", 0},     {"", "", -1},
        {"abc", "abc", -1}, {"abc", "abd", 0},
        {"ab", "abc", 0},  {std::string("a\0b", 3), std::string("a\0c", 3), 0},
        {std::string("a\0b", 3), std::string("a\0b", 3), -1},
    };
    for (const Case& c : cases) {
        RtString* a = stringFromLiteral(c.a.data(), static_cast<int32_t>(c.a.size()));
        RtString* b = newString(0, false);
        assignString(b, stringFromLiteral(c.b.data(), static_cast<int32_t>(c.b.size())));
        uint32_t level = temporaryLevel();
        EXPECT_EQ(stringsEqual(a, b), c.expected) << c.a << " / " << c.b;
        EXPECT_EQ(temporaryLevel(), level);  // nothing freed
        EXPECT_EQ(releaseTemporaries(1, stringsEqual(a, b)), c.expected);
    }
}

TEST_F(StringStore, RepeatChar) {
    struct Case {
        int32_t count, byte;
        std::string expected;
    } cases[] = {
        {-5, 65, ""}, {0, 66, ""}, {3, 65, "AAA"}, {2, 0x141, "AA"}, {4, 0xC4, "\xC4\xC4\xC4\xC4"},
    };
    for (const Case& c : cases) {
        RtString* r = repeatChar(c.count, c.byte);
        EXPECT_EQ(contents(r), c.expected) << c.count << "," << c.byte;
        EXPECT_EQ(r->isTemporary, 1);
    }
}

TEST_F(StringStore, FreeingTheMostRecentStringPullsHeapUsedBack) {
    RtString* a = newString(5, false);
    RtString* b = newString(7, false);
    RtString* c = newString(9, false);
    freeString(c);
    EXPECT_EQ(stringStoreStats().heapUsed, offsetOf(b) + 7 + 32);
    freeString(a);  // not the most recent: a gap, heapUsed still behind b
    EXPECT_EQ(stringStoreStats().heapUsed, offsetOf(b) + 7 + 32);
    freeString(b);  // vacated slots below go too: the permanent empty string is the top
    EXPECT_EQ(stringStoreStats().heapListCount, 1u);
    EXPECT_EQ(stringStoreStats().heapUsed, 32u);
}

TEST_F(StringStore, HeapListPacksBeforeItGrows) {
    std::vector<RtString*> strings;
    for (int i = 0; i < 65535; ++i) strings.push_back(newString(0, false));
    ASSERT_EQ(stringStoreStats().heapListCount, 65536u);
    uint32_t kept = 0;
    for (size_t i = 0; i < strings.size(); ++i) {
        if (i % 3 == 0 || i + 1 == strings.size()) ++kept;  // the top stays, gaps below it
        else freeString(strings[i]);
    }
    RtString* more = newString(1, false);
    *more->text = 'm';
    StringStoreStats st = stringStoreStats();
    EXPECT_EQ(st.heapListCapacity, 65535u);  // packed, not grown
    EXPECT_EQ(st.heapListCount, 1u + kept + 1u);
    for (uint32_t i = 0; i < st.heapListCount; ++i) {
        const RtString* s = heapListSlot(i);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->areaSlot, i);
    }
    EXPECT_EQ(*more->text, 'm');

    // A list that is still full after packing doubles.
    uint32_t added = 65536u - st.heapListCount + 10u;
    for (uint32_t i = 0; i < added; ++i) newString(0, false);
    EXPECT_EQ(stringStoreStats().heapListCapacity, 131070u);
    EXPECT_EQ(stringStoreStats().heapListCount, st.heapListCount + added);
}

TEST_F(StringStore, TempListAndReuseStackGrow) {
    std::vector<RtString*> temps;
    for (int i = 0; i < 70000; ++i) temps.push_back(literal("t"));
    StringStoreStats st = stringStoreStats();
    EXPECT_EQ(st.tempListCapacity, 131070u);
    EXPECT_EQ(st.tempListCount, 70001u);
    EXPECT_EQ(st.descriptorBlocks, 2u);
    for (uint32_t i = 0; i < temps.size(); ++i) EXPECT_EQ(temps[i]->tempSlot, i + 1);
    releaseTemporaries(1, 0);
    EXPECT_EQ(stringStoreStats().releasedDescriptors, 70000u);
    EXPECT_EQ(temporaryLevel(), 1u);
    // Released descriptors are reused first: no new block.
    for (int i = 0; i < 70000; ++i) literal("u");
    EXPECT_EQ(stringStoreStats().descriptorBlocks, 2u);
    EXPECT_EQ(stringStoreStats().releasedDescriptors, 0u);
}

// Exhausted memory ends the process with a critical error; each case brings one buffer to the
// point of growing and then lets the growth fail.
TEST(StringStoreDeath, AllocationFailuresAreCriticalErrors) {
    struct Case {
        const char* expected;
        void (*run)();
    } cases[] = {
        {"Critical Error #12: Out of memory",
         [] {
             setMemorySeam(failingRealloc);
             newString(2000000, false);
         }},
        {"Critical Error #11: Out of memory",
         [] {
             for (int i = 0; i < 65535; ++i) literal("t");
             setMemorySeam(failingRealloc);
             literal("one too many");
         }},
        {"Critical Error #10: Out of memory",
         [] {
             for (int i = 0; i < 65535; ++i) newString(0, false);
             StringStoreStats st = stringStoreStats();
             if (st.heapUsed + 32 > st.heapSize) std::abort();  // the heap must not be the one to grow
             setMemorySeam(failingRealloc);
             newString(0, false);
         }},
        {"Critical Error #8: Out of memory",
         [] {
             for (int i = 0; i < 65537; ++i) literal("t");
             setMemorySeam(failingRealloc);
             releaseTemporaries(1, 0);
         }},
        {"Critical Error #12: Out of memory",
         [] {  // a result longer than a length can tell; no byte is read before the check
             static uint8_t bytes[1];
             concatStrings(fixedLengthString(bytes, 0x7FFFFFF0), fixedLengthString(bytes, 0x20));
         }},
    };
    for (const Case& c : cases) {
        EXPECT_EXIT(
            {
                resetStringStore();
                c.run();
                std::exit(3);
            },
            ::testing::ExitedWithCode(0), c.expected);
    }
}

}  // namespace
