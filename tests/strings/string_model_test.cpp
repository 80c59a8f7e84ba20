// SPDX-License-Identifier: GPL-2.0-or-later
// Random statements of string work checked against plain std::string values: after every
// action the contents match, heapList runs in address order without overlap, and after every
// statement's release only the program's own strings are left.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "moving_realloc.h"
#include "runtime/checked_memory.h"
#include "runtime/rt_string.h"

namespace {

// Builds the expected-side string from length and text, so embedded zero bytes are kept rather
// than ending the value.
std::string contents(const RtString* s) { return std::string(reinterpret_cast<const char*>(s->text), s->length); }


// A runtime string paired with the value the model says it holds; checkAll compares the two after
// every statement.
struct Held {
    RtString* s;
    std::string value;
};

// An expression's result, which may be a temporary or a live variable's own descriptor, borrowed
// and not copied.
struct Value {
    RtString* s;
    std::string value;
};

class Program {
public:
    // Literals mix any byte 0..255, zeros included; the first 8 are at most 3 bytes long. The
    // fixed strings get lengths 0, 5 and 10.
    explicit Program(uint32_t seed) : rng(seed) {
        for (int i = 0; i < 48; ++i) {
            std::string t(pick(0, i < 8 ? 3 : 60), '\0');
            for (char& c : t) c = static_cast<char>(pick(0, 255));
            literals.push_back(t);
        }
        for (int i = 0; i < 10; ++i) vars.push_back({newString(0, false), ""});
        fixedBytes.reserve(3);  // the fixed strings point into these: they must not move
        for (int i = 0; i < 3; ++i) {
            fixedBytes.emplace_back(static_cast<size_t>(i * 5), ' ');
            fixed.push_back({fixedLengthString(reinterpret_cast<uint8_t*>(fixedBytes.back().data()), i * 5),
                             std::string(static_cast<size_t>(i * 5), ' ')});
        }
        // Recorded after setup, so each statement's release returns the temporary list to exactly
        // this level.
        level = temporaryLevel();
    }

    void runStatement() {
        switch (pick(0, 9)) {
        case 0:
        case 1:
        case 2: {  // v = expression
            Held& v = vars[pick(0, vars.size() - 1)];
            Value e = expression(3);
            // assignString must return its destination, even when it takes over a temporary's
            // bytes.
            EXPECT_EQ(assignString(v.s, e.s), v.s);
            v.value = e.value;
            break;
        }
        case 3: {  // fixed = expression
            Held& f = fixed[pick(0, fixed.size() - 1)];
            Value e = expression(2);
            assignString(f.s, e.s);
            // Models the fixed-length rule: the value is cut to the string's length or padded with
            // spaces.
            std::string padded = e.value.substr(0, f.value.size());
            padded.resize(f.value.size(), ' ');
            f.value = padded;
            break;
        }
        case 4: {  // IF a = b, its result passed through the release
            Value a = expression(2);
            // One time in three b is the very same string as a, so a string is compared with
            // itself.
            Value b = pick(0, 2) == 0 ? a : expression(2);
            checkHeap();
            // The comparison yields -1 for equal and 0 otherwise; releaseTemporaries must hand
            // that value back unchanged.
            int32_t equal = releaseTemporaries(level, stringsEqual(a.s, b.s));
            EXPECT_EQ(equal, a.value == b.value ? -1 : 0);
            break;
        }
        case 5: {  // printing a literal through a scratch string
            RtString* scratch = newString(0, false);
            Value e = expression(2);
            assignString(scratch, e.s);
            EXPECT_EQ(contents(scratch), e.value);
            freeString(scratch);
            break;
        }
        case 6: {  // a permanent scratch string kept for a while
            Value e = expression(1);
            // A permanent string of the exact size is filled directly through its text, not by
            // assignment.
            RtString* s = newString(static_cast<uint32_t>(e.value.size()), false);
            std::memcpy(s->text, e.value.data(), e.value.size());
            kept.push_back({s, e.value});
            break;
        }
        case 7:  // free a kept string, any of them
            if (!kept.empty()) {
                size_t i = pick(0, kept.size() - 1);
                freeString(kept[i].s);
                kept.erase(kept.begin() + static_cast<long>(i));
            }
            break;
        case 8: {  // v = v + expression, the statement that grows strings in place
            Held& v = vars[pick(0, vars.size() - 1)];
            Value e = expression(1);
            RtString* joined = concatStrings(v.s, e.s);
            // The model is updated before the assignment; v.s itself is only read through joined.
            v.value += e.value;
            assignString(v.s, joined);
            break;
        }
        case 9:
            // One time in four the heap is compacted with a random threshold of 0 to 5000;
            // otherwise a variable is freed and remade empty.
            if (pick(0, 3) == 0) compactHeap(static_cast<uint32_t>(pick(0, 5000)));
            else renew(vars[pick(0, vars.size() - 1)]);
            break;
        }
        // The heap is checked while temporaries still exist; after the release, checkAll requires
        // that none are left.
        checkHeap();
        releaseTemporaries(level, 0);
        checkAll();
    }

private:
    std::mt19937 rng;
    std::vector<std::string> literals;
    std::vector<Held> vars, fixed, kept;
    std::vector<std::string> fixedBytes;
    uint32_t level = 0;

    size_t pick(size_t lo, size_t hi) { return std::uniform_int_distribution<size_t>(lo, hi)(rng); }

    void renew(Held& v) {  // the variable is freed and made again, empty
        freeString(v.s);
        v.value.clear();
        v.s = newString(0, false);
    }

    Value expression(int depth) {
        // Depth 0 allows only literals, repeats and variables; above it, cases 3 to 5 concatenate
        // two subexpressions.
        switch (pick(0, depth > 0 ? 5 : 2)) {
        case 0: {
            const std::string& t = literals[pick(0, literals.size() - 1)];
            return {stringFromLiteral(t.data(), static_cast<int32_t>(t.size())), t};
        }
        case 1: {
            // About one in 151 counts is 100000 to 400000 bytes, large enough to make the heap
            // grow. Otherwise the count is -5 to 75, and a negative count models as empty.
            int32_t count = pick(0, 150) == 0 ? static_cast<int32_t>(pick(100000, 400000))
                                              : static_cast<int32_t>(pick(0, 80)) - 5;
            int32_t byte = static_cast<int32_t>(pick(0, 600));
            // Bytes up to 600 are drawn; the model keeps only the low 8 bits, so 0x141 repeats
            // 0x41.
            return {repeatChar(count, byte), std::string(count < 0 ? 0 : static_cast<size_t>(count), static_cast<char>(byte & 0xFF))};
        }
        case 2: {
            // One time in five the expression is a fixed-length string instead of a variable.
            Held& v = pick(0, 4) == 0 ? fixed[pick(0, fixed.size() - 1)] : vars[pick(0, vars.size() - 1)];
            return {v.s, v.value};
        }
        default: {
            Value a = expression(depth - 1);
            Value b = expression(depth - 1);
            RtString* joined = concatStrings(a.s, b.s);
            return {joined, a.value + b.value};
        }
        }
    }

    // heapList in address order, no overlap, every string inside the used part of the heap.
    void checkHeap() {
        StringStoreStats st = stringStoreStats();
        ASSERT_LE(st.heapUsed, st.heapSize);
        const uint8_t* start = stringHeapStart();
        const uint8_t* end = start;
        for (uint32_t i = 0; i < st.heapListCount; ++i) {
            const RtString* s = heapListSlot(i);
            // Null slots are gaps left by freed strings. Only heap-owned strings may be listed,
            // never read-only or fixed-length ones.
            if (!s) continue;
            ASSERT_EQ(s->areaSlot, i);
            ASSERT_EQ(s->isReadOnly | s->isFixedLength, 0);
            ASSERT_GE(s->text, end) << "slot " << i << " overlaps or is out of order";
            end = s->text + s->length;
            ASSERT_LE(end, start + st.heapUsed);
        }
    }

    void checkAll() {
        ASSERT_EQ(temporaryLevel(), level);
        for (const auto* list : {&vars, &fixed, &kept})
            for (const Held& h : *list) ASSERT_EQ(contents(h.s), h.value);
        for (size_t i = 0; i < fixed.size(); ++i) ASSERT_EQ(fixedBytes[i], fixed[i].value);
        ASSERT_EQ(emptyString()->length, 0);
        uint32_t live = 0;
        for (uint32_t i = 0; i < stringStoreStats().heapListCount; ++i) live += heapListSlot(i) != nullptr;
        // The live count is the permanent empty string plus the variables and kept strings. Fixed
        // strings never enter the heap list.
        ASSERT_EQ(live, 1 + vars.size() + kept.size());  // no temporary left behind
    }
};

TEST(StringModel, RandomStatementsKeepContentsAndHeapOrder) {
    // Each seed starts from a fresh store. The moving reallocation makes every heap growth
    // relocate the block and overwrite the old one.
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        resetStringStore();
        setMemorySeam(movingRealloc);
        Program program(seed);
        // An ASSERT inside a helper only returns from that helper, so the loop stops at the first
        // fatal failure.
        for (int n = 0; n < 4000 && !::testing::Test::HasFatalFailure(); ++n) program.runStatement();
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
    }
}

}  // namespace
