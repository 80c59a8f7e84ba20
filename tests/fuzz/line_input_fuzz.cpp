// SPDX-License-Identifier: GPL-2.0-or-later
// Line input fed with random key streams through the key queue, as the display thread would
// type them: into a single-precision field (the calculator's numbers) or a string field. No
// crash, no sanitizer report, the cursor stays on the page, and the stored value is always what
// the accepted line on the screen means: "%f" of the field for a number (a radix literal by its
// digits; a lone "0" or "-0" is 0 without a scan), the field itself for a string.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/text_output.h"
#include "console/text_page.h"
#include "input/key_codes.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "input/line_input.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"

namespace {

uint32_t noKeys() { return 0; }

void check(bool ok) {
    if (!ok) std::abort();
}

// The extended keys line input must pass over.
const int32_t extendedKeys[] = {keyLeft, keyRight, keyHome, keyEnd, keyDelete, keyInsert, keyUpArrow, keyPageDown};

struct Stroke {
    int32_t code;
    bool alt;
};

// Bytes 0xF8-0xFF are extended keys, 0xF7 holds Alt for the next key, every other byte is that
// character. The bell is left out (it pauses 250 ms) and Enter ends the stream.
std::vector<Stroke> strokesFrom(const uint8_t* data, size_t size) {
    std::vector<Stroke> out;
    bool alt = false;
    for (size_t i = 0; i < size && out.size() < 400; ++i) {
        uint8_t b = data[i];
        if (b == 13) break;
        if (b == 7) continue;
        if (b == 0xF7) {
            alt = true;
            continue;
        }
        int32_t code = b >= 0xF8 ? extendedKeys[b - 0xF8] : (b == 0 ? int32_t{keyCharacterZero} : int32_t{b});
        out.push_back({code, alt});
        alt = false;
    }
    out.push_back({13, false});
    return out;
}

// What the accepted line of one field means for a single-precision variable.
float expectedSingle(const std::string& field) {
    if (!field.empty() && field[0] == '&') {
        int radix = 0;
        if (field.size() >= 2) radix = std::strchr("Hh", field[1]) ? 16 : std::strchr("Oo", field[1]) ? 8 : 2;
        uint64_t v = 0;
        for (size_t i = 2; i < field.size(); ++i) {
            char c = field[i];
            int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
            v = v * static_cast<uint64_t>(radix) + static_cast<uint64_t>(d);
        }
        return static_cast<float>(v);
    }
    float v = 0.0f;
    if (std::sscanf(field.c_str(), "%f", &v) != 1) v = 0.0f;
    return v;
}

// The field typed after "? " on row 1: the accepted line less its quotes.
std::string fieldOf(const std::string& line) {
    if (line.empty() || line[0] != '"') return line;
    std::string inner = line.substr(1);
    size_t close = inner.find('"');
    return close == std::string::npos ? inner : inner.substr(0, close);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    initStringStore();
    initPageTable();
    setKeyStateSource(noKeys, noKeys);
    setLineInputKeyWait(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t mode = data[0];
    const bool stringField = mode & 1;
    resetThreadFlags();
    pendingError.store(0);
    setTextMode(80, 25, 16);
    resetKeyboard();
    // A string field is checked against the screen only when control codes are drawn as glyphs.
    controlCodesOff = stringField && (mode & 2) ? 1 : 0;
    const uint32_t level = temporaryLevel();
    const int32_t pagesBefore = pageRecordCount();

    float number = -99.0f;
    RtString* text = newString(0, false);
    inputTypes[1] = stringField ? stringTypeWord : singleTypeWord;
    inputTargets[1] = stringField ? static_cast<void*>(text) : static_cast<void*>(&number);

    const std::string prompt = "? ";
    RtString* p = stringFromLiteral(prompt.data(), 2);
    printText(p, false);
    releaseTemporaries(level, 0);

    std::vector<Stroke> keys = strokesFrom(data + 1, size - 1);
    std::thread feeder([&keys] {
        for (const Stroke& k : keys) {
            while (keyQueueCount() >= 14) std::this_thread::yield();
            if (k.alt) keyDown(keyLeftAlt);
            keyDown(k.code);
            keyUp(k.code);
            if (k.alt) keyUp(keyLeftAlt);
        }
    });
    lineInput(1, false);
    feeder.join();
    releaseTemporaries(level, 0);

    const TextPage* page = target();
    check(page->cursorRow >= 1 && page->cursorRow <= page->height);
    check(page->cursorColumn >= 1 && page->cursorColumn <= page->width);
    check(pageRecordCount() == pagesBefore);
    check(errorPending() == false);

    // The accepted line is on the screen from row 1, column 3, up to the cursor (a line of at
    // most 255 characters never reaches the last row, so nothing scrolls).
    if (!stringField || controlCodesOff) {
        int32_t end = (page->cursorRow - 1) * page->width + page->cursorColumn - 1;
        if (page->pendingWrap) end += 1;
        std::string line;
        for (int32_t i = 2; i < end; ++i) line += static_cast<char>(page->cells[i * 2]);
        check(line.size() <= maxLineLength);
        const std::string field = fieldOf(line);
        if (stringField) {
            check(text->length == static_cast<int32_t>(field.size()));
            check(std::memcmp(text->text, field.data(), field.size()) == 0);
        } else {
            const float expected = expectedSingle(field);
            // A typed "-0" is the value 0 itself (no scan); "-0.0" is scanned: either zero is right.
            const bool same = expected == 0.0f ? number == 0.0f : std::memcmp(&expected, &number, sizeof number) == 0;
            if (!same) {
                std::fprintf(stderr, "line \"%s\": stored %.9g, %%f gives %.9g\n", line.c_str(), number, expected);
                std::abort();
            }
        }
    }
    check(text->length <= maxLineLength);
    freeString(text);
    controlCodesOff = 0;
    return 0;
}
