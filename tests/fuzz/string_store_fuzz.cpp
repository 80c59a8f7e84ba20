// SPDX-License-Identifier: GPL-2.0-or-later
// The string store driven by random sequences of new, assign, concat, free, release and
// compaction, against a shadow model of every value. After every operation the heap list is
// in address order with no overlap and every descriptor names its own slot; every temporary is
// listed where it says; every value equals its shadow. After the run, freeing everything gives
// the heap, the heap list and the temp list back their starting state.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "runtime/rt_string.h"
#include "fuzz_input.h"

namespace {

struct Value {
    RtString* s;
    std::string shadow;
};

constexpr int variableCount = 6;

std::string bytesOf(const RtString* s) { return std::string(reinterpret_cast<const char*>(s->text), size_t(s->length)); }

// Lengths: mostly short, sometimes long enough to compact and grow the 1 MB heap.
uint32_t lengthFrom(Reader& in) {
    uint8_t b = in.byte();
    if (b < 200) return b % 64;
    if (b < 250) return 64u * (b - 199u);
    return 65536u * (b - 249u);
}

void checkStore(const std::vector<Value>& variables, const std::vector<Value>& temps) {
    StringStoreStats stats = stringStoreStats();
    const uint8_t* start = stringHeapStart();
    check(stats.heapUsed <= stats.heapSize);
    const uint8_t* lastEnd = start;
    for (uint32_t i = 0; i < stats.heapListCount; ++i) {
        const RtString* s = heapListSlot(i);
        if (!s) continue;
        check(s->areaSlot == i);
        check(s->length >= 0 && s->text >= lastEnd);
        lastEnd = s->text + s->length;
        check(lastEnd <= start + stats.heapUsed);
    }
    for (const Value& v : variables) {
        check(!v.s->isTemporary && v.s->tempSlot == 0);
        check(bytesOf(v.s) == v.shadow);
        if (!v.s->isReadOnly && v.s->length > 0) check(heapListSlot(v.s->areaSlot) == v.s);
    }
    for (const Value& t : temps) {
        check(t.s->isTemporary && tempListSlot(t.s->tempSlot) == t.s);
        check(bytesOf(t.s) == t.shadow);
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    resetStringStore();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Reader in{data, size};
    const StringStoreStats startStats = stringStoreStats();
    const uint32_t level = temporaryLevel();
    std::vector<Value> variables;
    for (int i = 0; i < variableCount; ++i) variables.push_back({newString(0, false), ""});
    std::vector<Value> temps;
    std::vector<uint8_t> literal(data, data + size);  // borrowed bytes that outlive the run

    auto takeTemp = [&](uint8_t pick) {
        Value t = temps[pick % temps.size()];
        temps.erase(temps.begin() + pick % temps.size());
        return t;
    };
    // An operand: a temporary (consumed by the operation) or a variable (left alone).
    auto operand = [&](uint8_t pick, bool* consumed) {
        *consumed = (pick & 0x80) && !temps.empty();
        return *consumed ? takeTemp(pick) : variables[pick % variableCount];
    };

    int operations = 0;
    while (in.more() && ++operations < 200) {
        const uint8_t op = in.byte();
        switch (op % 9) {
        case 0: {  // a fresh temporary, filled
            uint32_t n = lengthFrom(in);
            uint8_t fill = in.byte();
            RtString* s = newString(n, true);
            std::memset(s->text, fill, n);
            temps.push_back({s, std::string(n, static_cast<char>(fill))});
            break;
        }
        case 1: {  // a temporary over borrowed bytes
            uint32_t from = in.byte() % (literal.size() + 1);
            uint32_t n = in.byte() % (literal.size() - from + 1);
            RtString* s = stringFromLiteral(literal.data() + from, static_cast<int32_t>(n));
            temps.push_back({s, std::string(reinterpret_cast<const char*>(literal.data()) + from, n)});
            break;
        }
        case 2: {  // a temporary repeating one byte
            int32_t n = static_cast<int32_t>(lengthFrom(in)) - 8;
            uint8_t fill = in.byte();
            temps.push_back({repeatChar(n, fill), std::string(n < 0 ? 0 : size_t(n), static_cast<char>(fill))});
            break;
        }
        case 3: case 4: {  // assignment to a variable from a temporary or a variable
            Value& dst = variables[in.byte() % variableCount];
            bool consumed;
            Value src = operand(in.byte(), &consumed);
            assignString(dst.s, src.s);
            dst.shadow = src.shadow;
            break;
        }
        case 5: {  // concatenation into a new temporary
            bool consumedA, consumedB;
            uint8_t pa = in.byte(), pb = in.byte();
            Value a = operand(pa, &consumedA);
            Value b = operand(pb, &consumedB);
            RtString* joined = concatStrings(a.s, b.s);
            // An empty side gives the other back as it is; a variable stays a variable.
            Value result{joined, a.shadow + b.shadow};
            bool isVariable = false;
            for (const Value& v : variables) isVariable |= v.s == joined;
            if (!isVariable) temps.push_back(result);
            break;
        }
        case 6: {  // a variable freed and made again, or a temporary freed
            uint8_t pick = in.byte();
            if ((pick & 0x80) && !temps.empty()) {
                freeString(takeTemp(pick).s);
            } else {
                Value& v = variables[pick % variableCount];
                freeString(v.s);
                v = {newString(0, false), ""};
            }
            break;
        }
        case 7:  // the end of a statement
            releaseTemporaries(level, 0);
            temps.clear();
            break;
        default:
            compactHeap(lengthFrom(in));
            break;
        }
        checkStore(variables, temps);
    }
    releaseTemporaries(level, 0);
    for (Value& v : variables) freeString(v.s);
    const StringStoreStats endStats = stringStoreStats();
    check(endStats.heapUsed == startStats.heapUsed);
    check(endStats.heapListCount == startStats.heapListCount);
    check(endStats.tempListCount == startStats.tempListCount);
    return 0;
}
