// SPDX-License-Identifier: GPL-2.0-or-later
// Picture formatting of single-precision values: one example of each rule, the pictures of the
// calculator's screens and report, rounding on exact digits, and the errors.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "console/picture_format.h"
#include "picture_test_support.h"

namespace {

struct PictureCase {
    const char* picture;
    float value;
    const char* expected;
};

void expectCases(const PictureCase* cases, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        const PictureCase& c = cases[i];
        Formatted f = formatValues(c.picture, {c.value});
        EXPECT_EQ(f.error, 0) << "[" << c.picture << "] " << c.value;
        EXPECT_EQ(f.text, c.expected) << "[" << c.picture << "] " << c.value;
    }
}

// The examples that define the formatting, one per rule.
const PictureCase ruleCases[] = {
    {"####.#", 123.45f, " 123.4"},  // the single lies just below 123.45
    {"####.#", 12.25f, "  12.3"},   // an exact tie rounds up
    {"####.#", -12.25f, " -12.3"},
    {"####.#", 0.0f, "   0.0"},
    {" ##", 7.0f, "  7"},
    {"   #.##", 0.35f, "   0.35"},
    {": #####.##  ", 25.3f, ":    25.30  "},
    {"#.##", 0.006f, "0.01"},
    {"#.##", -0.5f, "-.50"},
    {"##.##", -0.5f, "-0.50"},
    {".##", -0.5f, "%-.50"},
    {".##", 0.0f, ".00"},
    {"##", 99.5f, "%100"},
    {" ###", -180.5f, " %-181"},
    {"#,###", 1234567.0f, "%1,234,567"},
    {"#,###.##", 1234.0f, "1,234.00"},
    {"+###.##", 1.5f, "+  1.50"},
    {"###.##-", -1.5f, "  1.50-"},
    {"**##.##", 12.5f, "**12.50"},
    {"$$##", 5.0f, "  $5"},
    {"**$#.##", -1.5f, "*-$1.50"},
    {"##.##^^^^", 123.456f, " 1.23E+02"},
    {"#.##^^^^", 1.5f, "0.15E+01"},
    {"#.##^^^^", -1.5f, "-.15E+01"},
    {"##.##^^^^^", 1.5f, " 1.50E+000"},
    {"_###", 5.0f, "# 5"},
    {"#.##", 0.125f, "0.13"},       // half up, where printf's ties to even give 0.12
    {"#.##", 2.675f, "2.67"},       // the single lies just below 2.675
    {"#.#", 9.96f, "%10.0"},        // rounds into a new integer digit
    {"#.##", -0.001f, "-.00"},      // the sign follows the value, not the rounded result
    {"#.##", -0.0f, "-.00"},
};

TEST(PictureFormat, OneExampleOfEachRule) { expectCases(ruleCases, std::size(ruleCases)); }

// Rounding works on the exact expansion of the single, half up, and rewrites the field.
const PictureCase roundingCases[] = {
    {"#", 2.5f, "3"},
    {"#", 3.5f, "4"},
    {"#.##", 0.375f, "0.38"},
    {"#.##", 0.005f, "0.00"},       // 0.004999999888...
    {"#.##", 0.015f, "0.01"},       // 0.014999999664...
    {"#.##", 0.025f, "0.03"},       // 0.025000000372...
    {"#.#", 0.096f, "0.1"},         // rounds from the zeros after the point
    {"#.##", 0.0096f, "0.01"},
    {"#.##", 0.00049f, "0.00"},     // the digit after the field is a zero before the first digit
    {"###.#", 999.95f, "%1000.0"},  // 999.95 lies above the tie: the carry runs through every digit
    {"###.#", -999.96f, "%-1000.0"},
    {"#,###", 9999.5f, "%10,000"},
    {"#.#^^^^", 9.96f, "0.1E+02"},  // the exponent follows the new digit
    {"##.##^^^^", 99.999f, " 1.00E+02"},
    {"+#.#", 0.95f, "+0.9"},        // 0.949999988: the digit after the field is a 4
};

TEST(PictureFormat, RoundsHalfUpOnExactDigits) { expectCases(roundingCases, std::size(roundingCases)); }

// Sign places, fill, currency, commas, literals and exponent shapes beyond the examples.
const PictureCase shapeCases[] = {
    {"###.##+", 1.5f, "  1.50+"},
    {"###.##+", -1.5f, "  1.50-"},
    {"##.#-", 1.25f, " 1.3 "},
    {"+##.#", -1.25f, "- 1.3"},
    {"+.##", 0.5f, "+.50"},
    {"**.##", 0.5f, "*0.50"},
    {"**$##.##", 12.5f, "**$12.50"},
    {"$$#.##", -1.5f, "-$1.50"},
    {"##,###", 12.0f, "    12"},
    {"##,###", -1234.0f, "-1,234"},
    {"##,###.#", 123456.0f, "%123,456.0"},
    {"###.", 12.0f, " 12."},
    {"##_", 5.0f, " 5_"},
    {"__##", 5.0f, "_ 5"},
    {"\\##", 5.0f, "\\ 5"},         // a backslash without its partner is a literal
    {"x-##", 5.0f, "x- 5"},         // a sign before any place is a literal
    {"##.##^^^^^^", 1.5f, " 1.50E+000^"},
    {"+#.##^^^^", 1.5f, "+1.50E+00"},
    {"#.##^^^^-", -1.5f, "1.50E+00-"},
    {"$$.##^^^^", 2.5f, "$0.25E+01"},
    {".##^^^^", 5.0f, "0.5E+01"},   // the sign place takes a fraction place; '0' stands in it
    {".##^^^^", -5.0f, "-.5E+01"},
    {".#^^^^", 5.0f, " 5E+00"},     // no fraction place left: the point is dropped
    {"#^^^^", 5.0f, "5E+00"},       // a positive value gives the sign place back
    {"#^^^^", -5.0f, "%-5E+00"},
    {"#.##^^^^", 0.0f, "0.00E+00"},
    {"##.##^^^^", 1e-30f, " 1.00E-30"},
    {"##.##^^^^", -3.4028235e38f, "-3.40E+38"},
    {"#.##", 1.4e-45f, "0.00"},
    {"##.##", 3.4028235e38f, "%340282346638528859811704183484516925440.00"},
    // A negative value in a field without integer places leaves -1 of them after the sign:
    // below 0.1 it fits; 0.1 and more overflow, and so does zero, which keeps its integer digit.
    {".##", -0.05f, "-.05"},
    {".##", -0.001f, "-.00"},
    {".##", -0.0f, "%-0.00"},
    {".##", -0.5f, "%-.50"},
    {".##", -0.096f, "%-.10"},      // rounds up to 0.1, which no longer fits
    {".#", -0.05f, "%-.1"},
    {".##", -1.5f, "%-1.50"},
    // With commas the field holds intPositions - intPositions / 4 digits.
    {"#,###", 12345.0f, "%12,345"},
    {"#,###", 1234.0f, "1,234"},
};

TEST(PictureFormat, FieldShapes) { expectCases(shapeCases, std::size(shapeCases)); }

TEST(PictureFormat, ThreeDigitExponentOverflowsTwoDigitField) {
    // 101 integer places put the exponent at -100, which needs three digits.
    std::string picture = std::string(102, '#') + "^^^^";
    std::string expected = "% 1" + std::string(100, '0') + "E-100";
    EXPECT_EQ(formatOne(picture, 1.0f), expected);
}

// The pictures of the calculator's result screen and printed report, with the worked example.
const PictureCase calculatorCases[] = {
    {" ##", 12.0f, " 12"},
    {" ##", 1.0f, "  1"},
    {" ##", 24.0f, " 24"},
    {" ##", 0.0f, "  0"},
    {" ####.#", 238.84f, "  238.8"},
    {" ####.#", 0.0f, "    0.0"},
    {"####.#", 385.39f, " 385.4"},
    {"####.#", 8.69f, "   8.7"},
    {"####.#", 632.92f, " 632.9"},
    {"####.#", 1905.87f, "1905.9"},
    {"####.#", 3542.21f, "3542.2"},
    {"####.#", 79.85f, "  79.8"},        // 79.8499985: one decimal rounds down...
    {": #####.##  ", 79.85f, ":    79.85  "},  // ...two decimals show 79.85
    {"####.#", 5527.93f, "5527.9"},
    {"####.#", 12345.6f, "%12345.6"},    // a day sum too wide for its picture widens the field
    {"####.##", 19.9f, "  19.90"},
    {"####.##", 0.0f, "   0.00"},
    {"####.###", 19.9f, "  19.900"},
    {"####.###", 0.0f, "   0.000"},
    {" ###.##", 40.0f, "  40.00"},
    {" ###.##", -33.5f, " -33.50"},
    {" ###.##", 0.0f, "   0.00"},
    {" ###.##", 30.0f, "  30.00"},
    {" ###", 21.0f, "  21"},
    {" ###", 6.0f, "   6"},
    {"   #.##", 0.2f, "   0.20"},
    {"   #.##", 0.5f, "   0.50"},
    {": #####.##  ", 0.0f, ":     0.00  "},
};

TEST(PictureFormat, CalculatorPictures) { expectCases(calculatorCases, std::size(calculatorCases)); }

struct LineCase {
    const char* picture;
    std::vector<float> values;
    const char* expected;
};

// Several values with one picture: each takes the next field; the picture starts over when it
// runs out, and literals after the last used field are not written.
const LineCase lineCases[] = {
    {": #####.##  ", {12.0f, 238.84f, 385.39f, 8.69f, 632.92f},
     ":    12.00  :   238.84  :   385.39  :     8.69  :   632.92  "},
    {": #####.##  ", {15.0f, 1905.87f, 3542.21f, 79.85f, 5527.93f},
     ":    15.00  :  1905.87  :  3542.21  :    79.85  :  5527.93  "},
    {": #####.##  ", {0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     ":     0.00  :     0.00  :     0.00  :     0.00  :     0.00  "},
    {"## ##", {1.0f, 2.0f, 3.0f}, " 1  2 3 "},
    {"A ## B", {1.0f, 2.0f}, "A  1 BA  2 B"},
    {"(##)", {1.0f, 22.0f}, "( 1)(22)"},
};

TEST(PictureFormat, SeveralValuesReuseThePicture) {
    for (const LineCase& c : lineCases) {
        Formatted f = formatValues(c.picture, c.values);
        EXPECT_EQ(f.error, 0) << c.picture;
        EXPECT_EQ(f.text, c.expected) << c.picture;
    }
}

// The hour-12 row of the worked example on the result screen, laid out at the cells' columns.
TEST(PictureFormat, ResultScreenRowFallsUnderItsHeadings) {
    const uint8_t bar = 0xB3;  // the frame's vertical line
    std::string row(80, ' ');
    for (int column : {2, 7, 39, 40, 45, 77}) row[column - 1] = static_cast<char>(bar);
    struct Cell {
        int column;
        const char* picture;
        float value;
    };
    const Cell cells[] = {
        {3, " ##", 12.0f},     {9, " ####.#", 238.84f}, {18, "####.#", 385.39f},
        {26, "####.#", 8.69f}, {33, "####.#", 632.92f}, {41, " ##", 24.0f},
        {48, "####.#", 0.0f},  {56, "####.#", 0.0f},    {64, "####.#", 0.0f},
        {71, "####.#", 0.0f},
    };
    for (const Cell& c : cells) {
        std::string text = formatOne(c.picture, c.value);
        row.replace(static_cast<size_t>(c.column - 1), text.size(), text);
    }
    std::string expected = "\xB3 12 \xB3   238.8   385.4     8.7  632.9\xB3\xB3 24 \xB3     0.0     0.0     0.0    0.0\xB3";
    EXPECT_EQ(row.substr(1, 76), expected);
}

TEST(PictureFormat, ReturnsTheStartOfTheNextField) {
    const std::string picture = "## ##";
    const auto* p = reinterpret_cast<const uint8_t*>(picture.data());
    uint8_t bytes[256];
    PictureBuffer out{bytes, 0, sizeof bytes};
    PictureStep step = pictureFormatSingle(p, 5, 1.0f, 0, &out);
    EXPECT_EQ(step.error, 0);
    EXPECT_EQ(step.position, 3);  // the blank between the fields is already written
    EXPECT_EQ(std::string(bytes, bytes + out.length), " 1 ");
    step = pictureFormatSingle(p, 5, 2.0f, step.position, &out);
    EXPECT_EQ(step.position, 0);  // the picture was used up
    EXPECT_EQ(std::string(bytes, bytes + out.length), " 1  2");
}

struct ErrorCase {
    const char* picture;
    float value;
    int32_t error;
    const char* kept;  // what stays in the output
};

const ErrorCase errorCases[] = {
    {"abc", 1.0f, 5, "abc"},          // no field: the literals copied stay
    {"", 1.0f, 5, ""},
    {"+.", 1.0f, 5, "+."},            // neither a sign nor a point makes a field alone
    {"x& ##", 1.0f, 13, "x"},         // a string field met by a number
    {"!##", 1.0f, 13, ""},
    {"ab\\  \\##", 1.0f, 13, "ab"},
    {"##", std::numeric_limits<float>::infinity(), 5, ""},
    {"ab##", -std::numeric_limits<float>::infinity(), 5, ""},  // out unchanged
    {"ab##", std::numeric_limits<float>::quiet_NaN(), 5, ""},
};

TEST(PictureFormat, Errors) {
    for (const ErrorCase& c : errorCases) {
        Formatted f = formatValues(c.picture, {c.value});
        EXPECT_EQ(f.error, c.error) << "[" << c.picture << "]";
        EXPECT_EQ(f.text, c.kept) << "[" << c.picture << "]";
        EXPECT_EQ(f.position, 0) << "[" << c.picture << "]";
    }
}

TEST(PictureFormat, PositionOutsideAFieldlessPictureEndsInAnErrorNotALoop) {
    const uint8_t picture[] = {'a', 'b', 'c'};
    for (int32_t position : {1, 3, 7, -2}) {
        uint8_t bytes[256];
        PictureBuffer out{bytes, 0, sizeof bytes};
        PictureStep step = pictureFormatSingle(picture, 3, 1.0f, position, &out);
        EXPECT_EQ(step.error, 5) << position;
        EXPECT_LE(out.length, 6) << position;
    }
}

TEST(PictureFormat, StartingInsideThePictureWrapsToItsStart) {
    // From position 3 the rest is literal; the value takes the field at the start.
    const std::string picture = "## ab";
    uint8_t bytes[256];
    PictureBuffer out{bytes, 0, sizeof bytes};
    PictureStep step = pictureFormatSingle(reinterpret_cast<const uint8_t*>(picture.data()), 5, 7.0f, 3, &out);
    EXPECT_EQ(step.error, 0);
    EXPECT_EQ(step.position, 0);
    EXPECT_EQ(std::string(bytes, bytes + out.length), "ab 7 ab");
}

TEST(PictureFormat, TooSmallABufferIsRefusedUntouched) {
    const uint8_t picture[] = {'#', '#'};
    uint8_t bytes[8];
    std::memset(bytes, 'z', sizeof bytes);
    PictureBuffer out{bytes, 0, sizeof bytes};
    PictureStep step = pictureFormatSingle(picture, 2, 5.0f, 0, &out);
    EXPECT_EQ(step.error, pictureNoRoom);
    EXPECT_EQ(out.length, 0);
    EXPECT_EQ(bytes[0], 'z');
}

struct StringCase {
    const char* picture;
    const char* text;
    const char* expected;
    int32_t position;
};

// String values take string fields: '&' the whole text, '!' one character, '\ \' its width.
const StringCase stringCases[] = {
    {"&", "hello", "hello", 0},
    {"!", "hello", "h", 0},
    {"\\  \\", "ab", "ab  ", 0},
    {"\\\\", "xyz", "xy", 0},
    {"[!]", "", "[ ]", 0},
    {"& & x", "a", "a ", 2},   // stops at the next field
};

TEST(PictureFormat, StringValues) {
    for (const StringCase& c : stringCases) {
        uint8_t bytes[256];
        PictureBuffer out{bytes, 0, sizeof bytes};
        PictureStep step = applyPicture(reinterpret_cast<const uint8_t*>(c.picture),
                                        static_cast<int32_t>(std::strlen(c.picture)), 0, &out, nullptr,
                                        reinterpret_cast<const uint8_t*>(c.text),
                                        static_cast<int32_t>(std::strlen(c.text)), 'E');
        EXPECT_EQ(step.error, 0) << c.picture;
        EXPECT_EQ(step.position, c.position) << c.picture;
        EXPECT_EQ(std::string(bytes, bytes + out.length), c.expected) << c.picture;
    }
    uint8_t bytes[256];
    PictureBuffer out{bytes, 0, sizeof bytes};
    const uint8_t picture[] = {'x', '#', '#'};
    PictureStep step = applyPicture(picture, 3, 0, &out, nullptr, picture, 1, 'E');
    EXPECT_EQ(step.error, 13);  // a string value met by a numeric field
    EXPECT_EQ(std::string(bytes, bytes + out.length), "x");
}

// Any picture, position and value: a known error or none, a position inside the picture, and
// never a byte written past the stated bound.
TEST(PictureFormat, RandomPicturesStayInsideTheBound) {
    const char alphabet[] = "#####..,,++--^^^^**$$_&!\\ x";
    std::mt19937 rng(1995);
    for (int i = 0; i < 20000; ++i) {
        std::string picture;
        for (int n = static_cast<int>(rng() % 14); n > 0; --n) picture += alphabet[rng() % (sizeof alphabet - 1)];
        const auto length = static_cast<int32_t>(picture.size());
        int32_t position = static_cast<int32_t>(rng() % (picture.size() + 4)) - 2;
        float value;
        uint32_t bits = static_cast<uint32_t>(rng());
        std::memcpy(&value, &bits, sizeof value);
        const bool asText = rng() % 5 == 0;
        const std::string text(rng() % 6, 'q');
        DecimalForm form;
        const bool finite = decimalFromSingle(value, &form);
        const int64_t bound = asText ? pictureAppendBound(length, nullptr, static_cast<int32_t>(text.size()))
                                     : pictureSingleBound(length);
        std::vector<uint8_t> bytes(static_cast<size_t>(bound) + 16, 0xEE);
        PictureBuffer out{bytes.data(), 0, static_cast<int32_t>(bound)};
        const auto* p = reinterpret_cast<const uint8_t*>(picture.data());
        PictureStep step = asText ? applyPicture(p, length, position, &out, nullptr,
                                                 reinterpret_cast<const uint8_t*>(text.data()),
                                                 static_cast<int32_t>(text.size()), 'E')
                                  : pictureFormatSingle(p, length, value, position, &out);
        SCOPED_TRACE("[" + picture + "] at " + std::to_string(position));
        EXPECT_TRUE(step.error == 0 || step.error == 5 || step.error == 13) << step.error;
        if (!asText && !finite) {
            EXPECT_EQ(step.error, 5);
        }
        EXPECT_GE(step.position, 0);
        EXPECT_LE(step.position, length > 0 ? length - 1 : 0);
        EXPECT_LE(out.length, bound);
        for (size_t k = static_cast<size_t>(bound); k < bytes.size(); ++k) ASSERT_EQ(bytes[k], 0xEE);
    }
}

TEST(DecimalForm, HoldsTheExactExpansion) {
    DecimalForm form;
    ASSERT_TRUE(decimalFromSingle(0.1f, &form));
    EXPECT_EQ(form.negative, 0);
    EXPECT_EQ(form.count, 256);
    EXPECT_EQ(form.count + form.scale, 0);  // 0.1000000014901161193847656250
    EXPECT_EQ(std::string(form.digits, form.digits + 28), "1000000014901161193847656250");
    EXPECT_EQ(std::string(form.digits + 28, form.digits + 256), std::string(228, '0'));

    ASSERT_TRUE(decimalFromSingle(-0.0f, &form));
    EXPECT_EQ(form.negative, 1);
    EXPECT_EQ(form.scale, -255);
    EXPECT_EQ(std::string(form.digits, form.digits + 256), std::string(256, '0'));

    EXPECT_FALSE(decimalFromSingle(std::numeric_limits<float>::infinity(), &form));
    EXPECT_FALSE(decimalFromSingle(-std::numeric_limits<float>::quiet_NaN(), &form));
}

}  // namespace
