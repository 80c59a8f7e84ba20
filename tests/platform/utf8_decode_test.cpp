// SPDX-License-Identifier: GPL-2.0-or-later
// The strict UTF-8 decoder: every well-formed length at its bounds, and the malformed forms
// (overlong, surrogate, past U+10FFFF, stray or missing continuation) refused; a correct start
// cut short asks for more. Checked against the code points, not against a second decoder.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "platform/utf8_decode.h"

namespace {

struct Case {
    const char* what;
    std::string bytes;
    int length;           // decodeUtf8's answer
    char32_t codePoint;   // when length > 0
};

const Case cases[] = {
    {"ASCII", "A", 1, U'A'},
    {"NUL", std::string(1, '\0'), 1, 0},
    {"DEL", "\x7F", 1, 0x7F},
    {"smallest two-byte", "\xC2\x80", 2, 0x80},
    {"n with tilde", "\xC3\xB1", 2, 0xF1},
    {"largest two-byte", "\xDF\xBF", 2, 0x7FF},
    {"smallest three-byte", "\xE0\xA0\x80", 3, 0x800},
    {"peseta sign", "\xE2\x82\xA7", 3, 0x20A7},
    {"last before the surrogates", "\xED\x9F\xBF", 3, 0xD7FF},
    {"first after the surrogates", "\xEE\x80\x80", 3, 0xE000},
    {"largest three-byte", "\xEF\xBF\xBF", 3, 0xFFFF},
    {"smallest four-byte", "\xF0\x90\x80\x80", 4, 0x10000},
    {"largest code point", "\xF4\x8F\xBF\xBF", 4, 0x10FFFF},
    {"only the first character", "\xC3\xB1\xC3\xB1", 2, 0xF1},

    {"stray continuation", "\x80", 0, 0},
    {"overlong two-byte C0", "\xC0\x80", 0, 0},
    {"overlong two-byte C1", "\xC1\xBF", 0, 0},
    {"overlong three-byte", "\xE0\x9F\xBF", 0, 0},
    {"overlong four-byte", "\xF0\x8F\xBF\xBF", 0, 0},
    {"first surrogate", "\xED\xA0\x80", 0, 0},
    {"last surrogate", "\xED\xBF\xBF", 0, 0},
    {"past U+10FFFF", "\xF4\x90\x80\x80", 0, 0},
    {"lead F5", "\xF5\x80\x80\x80", 0, 0},
    {"lead FF", "\xFF", 0, 0},
    {"ASCII where a continuation belongs", "\xC3" "A", 0, 0},
    {"bad third byte", "\xE2\x82" "A", 0, 0},
    {"bad fourth byte", "\xF0\x90\x80\xC0", 0, 0},

    {"two-byte cut", "\xC3", utf8Incomplete, 0},
    {"three-byte cut after one", "\xE2", utf8Incomplete, 0},
    {"three-byte cut after two", "\xE2\x82", utf8Incomplete, 0},
    {"four-byte cut after three", "\xF0\x90\x80", utf8Incomplete, 0},
    // A wrong byte seen before the end is refused at once, not waited on.
    {"surrogate cut", "\xED\xA0", 0, 0},
};

TEST(Utf8DecodeTest, DecodesWellFormedAndRefusesTheRest) {
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        char32_t codePoint = 0xFFFFFFFF;
        const int length = decodeUtf8(reinterpret_cast<const unsigned char*>(c.bytes.data()),
                                      c.bytes.size(), &codePoint);
        EXPECT_EQ(length, c.length);
        EXPECT_EQ(static_cast<uint32_t>(codePoint), length > 0 ? static_cast<uint32_t>(c.codePoint) : 0u);
    }
}

// Every code point encoded by hand decodes to itself, and only the scalar values do.
TEST(Utf8DecodeTest, EveryCodePointRoundTrips) {
    for (char32_t cp = 0; cp <= 0x10FFFF; ++cp) {
        unsigned char b[4];
        size_t n;
        if (cp < 0x80) {
            b[0] = static_cast<unsigned char>(cp), n = 1;
        } else if (cp < 0x800) {
            b[0] = 0xC0 | (cp >> 6), b[1] = 0x80 | (cp & 0x3F), n = 2;
        } else if (cp < 0x10000) {
            b[0] = 0xE0 | (cp >> 12), b[1] = 0x80 | ((cp >> 6) & 0x3F), b[2] = 0x80 | (cp & 0x3F), n = 3;
        } else {
            b[0] = 0xF0 | (cp >> 18), b[1] = 0x80 | ((cp >> 12) & 0x3F);
            b[2] = 0x80 | ((cp >> 6) & 0x3F), b[3] = 0x80 | (cp & 0x3F), n = 4;
        }
        char32_t decoded = 0;
        const int length = decodeUtf8(b, n, &decoded);
        const bool surrogate = cp >= 0xD800 && cp <= 0xDFFF;
        if (surrogate) {
            ASSERT_EQ(length, 0) << std::hex << static_cast<uint32_t>(cp);
        } else {
            ASSERT_EQ(length, static_cast<int>(n)) << std::hex << static_cast<uint32_t>(cp);
            ASSERT_EQ(static_cast<uint32_t>(decoded), static_cast<uint32_t>(cp));
        }
    }
}

}  // namespace
