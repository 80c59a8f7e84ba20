// SPDX-License-Identifier: GPL-2.0-or-later
// Numbers read as functions: the plain decimal syntax, rounding to single and to double, the
// values too large or too small, KT lists, and the ranges.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "table/number_reading.h"

namespace {

// readNumber reads into a float and readDecimal into a double; each returns nullptr when the text
// is taken, or else a message, and the cases check both readers on the same text.
TEST(NumberReading, PlainDecimalsOnlyInSingleAndDoublePrecision) {
    struct Case {
        const char* text;
        const char* problem;  // nullptr when taken; else a part of the message
        float single;
        double twice;
    };
    const Case cases[] = {
        {"0.5", nullptr, 0.5f, 0.5},
        {"-12.5", nullptr, -12.5f, -12.5},
        {".2", nullptr, 0.2f, 0.2},
        {"40.", nullptr, 40, 40},
        {"5e-1", nullptr, 0.5f, 0.5},
        {"5E+1", nullptr, 50, 50},
        {"0.1", nullptr, 0.1f, 0.1},
        {"-0", nullptr, -0.0f, -0.0},
        {"0e-999", nullptr, 0, 0},
        {"1e-40", nullptr, 1e-40f, 1e-40},       // subnormal in single, still not 0
        {"1e39", "too large", 0, 1e39},           // beyond single, fine in double
        {"1e-50", "too small", 0, 1e-50},
        {"", "empty", 0, 0},
        {" 1", "not a plain decimal", 0, 0},
        {"1 ", "not a plain decimal", 0, 0},
        {"+1", "not a plain decimal", 0, 0},
        {"0x10", "not a plain decimal", 0, 0},
        {"inf", "not a plain decimal", 0, 0},
        {"nan", "not a plain decimal", 0, 0},
        {".", "not a plain decimal", 0, 0},
        {"-", "not a plain decimal", 0, 0},
        {"1e", "exponent", 0, 0},
        {"1e+", "exponent", 0, 0},
        {"1.2.3", "not a plain decimal", 0, 0},
        {"1,5", "not a plain decimal", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("[") + c.text + "]");
        // 123 is a sentinel: a refused text must leave the output as it was.
        float f = 123;
        const char* problem = readNumber(c.text, f);
        if (c.problem == nullptr) {
            EXPECT_EQ(problem, nullptr) << problem;
            EXPECT_EQ(f, c.single);
            // EXPECT_EQ treats -0 and 0 as equal, so the sign is checked apart for "-0".
            EXPECT_EQ(std::signbit(f), std::signbit(c.single));
        } else {
            ASSERT_NE(problem, nullptr);
            EXPECT_NE(std::strstr(problem, c.problem), nullptr) << problem;
            EXPECT_EQ(f, 123);  // untouched
        }
        double d = 123;
        const char* doubleProblem = readDecimal(c.text, d);
        // 1e39 and 1e-50 are refused only in single precision; a double holds them.
        const bool singleOnly = std::strcmp(c.text, "1e39") == 0 || std::strcmp(c.text, "1e-50") == 0;
        if (c.problem == nullptr || singleOnly) {
            EXPECT_EQ(doubleProblem, nullptr) << doubleProblem;
            EXPECT_EQ(d, c.twice);
        } else {
            EXPECT_NE(doubleProblem, nullptr);
        }
    }
    double d = 0;
    // Beyond a double: 1e309 is above its largest value, about 1.8e308, and 1e-400 is below its
    // smallest subnormal, about 4.9e-324.
    EXPECT_NE(readDecimal("1e309", d), nullptr);
    EXPECT_NE(readDecimal("1e-400", d), nullptr);
}

TEST(NumberReading, KtIsOneValueOrTwelve) {
    struct Case {
        const char* text;
        int count;            // 0: refused
        const char* problem;  // a part of the message when refused
    };
    const Case cases[] = {
        {"0.5", 1, ""},
        {"0.45,0.5,0.52,0.55,0.58,0.62,0.68,0.66,0.6,0.52,0.47,0.44", 12, ""},
        {"0.5,0.5", 0, "not 2"},
        {"1,1,1,1,1,1,1,1,1,1,1,1,1", 0, "not more"},
        {"1,1,1,x,1,1,1,1,1,1,1,1", 0, "value 4"},
        {"1,1,1,1,1,1,1,1,1,1,1,", 0, "value 12"},
        {"x", 0, "not a plain decimal"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float kt[12] = {};
        int count = -1;
        // readKtList returns an empty string on success and sets count to 1 or 12; on refusal only
        // the message is checked.
        const std::string problem = readKtList(c.text, kt, count);
        if (c.count > 0) {
            EXPECT_EQ(problem, "");
            EXPECT_EQ(count, c.count);
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
    float kt[12];
    int count = 0;
    ASSERT_EQ(readKtList("0.45,0.5,0.52,0.55,0.58,0.62,0.68,0.66,0.6,0.52,0.47,0.44", kt, count), "");
    // The list is stored in order: the first value in kt[0] and the twelfth in kt[11].
    EXPECT_EQ(kt[0], 0.45f);
    EXPECT_EQ(kt[11], 0.44f);
}

TEST(NumberReading, RangesShownValuesAndShortestText) {
    // Both ends of a range are inside, NaN is out, and a range whose low end exceeds its high end
    // means no check. shownValue quotes its text, turns a newline into ?, and cuts beyond 40
    // characters, adding the length; floatText prints 0.1f as 0.1 and NaN without a sign.
    EXPECT_EQ(rangeProblem(90, {-90, 90}), "");
    EXPECT_EQ(rangeProblem(-90, {-90, 90}), "");
    EXPECT_EQ(rangeProblem(95, {-90, 90}), "95 is out of range -90 to 90");
    EXPECT_NE(rangeProblem(NAN, {0, 1}), "");
    EXPECT_EQ(rangeProblem(1e30f, {1, 0}), "");  // no range
    EXPECT_EQ(shownValue("abc"), "'abc'");
    EXPECT_EQ(shownValue("a\nb"), "'a?b'");
    EXPECT_EQ(shownValue(std::string(100, '7')), "'" + std::string(40, '7') + "...' (100 characters)");
    EXPECT_EQ(floatText(0.1f), "0.1");
    EXPECT_EQ(floatText(-NAN), "nan");
    EXPECT_EQ(floatText(-INFINITY), "-inf");
    EXPECT_EQ(floatText(19.900553f), "19.900553");
}

}  // namespace
