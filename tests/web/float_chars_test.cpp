// SPDX-License-Identifier: GPL-2.0-or-later
// The table page's stand-ins for to_chars and from_chars (Emscripten's library lacks them)
// against this machine's library, which the command line uses: the same text for every float
// written and the same value for every text read, over random bit patterns, powers of two (where
// the shortest decimal is hardest), the limits and the specials.
#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "web/table/float_chars.h"

namespace {

// Writes v with this machine's std::to_chars, whose shortest round-trip form is the reference
// text; 64 bytes holds any float or double written that way.
template <class T>
std::string native(T v) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, r.ptr);
}

// Writes v through the shim under test and also fails the test if the shim reports an error, so a
// refusal is caught and not just shown as empty text.
template <class T>
std::string shim(T v) {
    char buf[64];
    const auto r = heliox_chars::toChars(buf, buf + sizeof buf, v);
    EXPECT_EQ(r.ec, std::errc());
    return std::string(buf, r.ptr);
}

// Builds the values both writers must agree on: fixed edge cases, each power of two across the
// type's range with its two neighbours, then randomCount random bit patterns.
template <class T, class Bits>
std::vector<T> cases(int randomCount) {
    std::vector<T> values = {T(0), -T(0), T(1), T(0.1), T(1e-5), T(1e-4), T(123456789), T(1e21),
                             std::numeric_limits<T>::max(), std::numeric_limits<T>::min(),
                             std::numeric_limits<T>::denorm_min(), std::numeric_limits<T>::lowest(),
                             std::numeric_limits<T>::infinity(), -std::numeric_limits<T>::infinity(),
                             T(14.520083), T(2363588.5), T(7420.47)};
    // For float, e runs from -149 to 128, so p goes from 2^-150, below the smallest subnormal, up
    // to 2^127, the largest finite power of two.
    for (int e = std::numeric_limits<T>::min_exponent - std::numeric_limits<T>::digits;
         e <= std::numeric_limits<T>::max_exponent; ++e) {
        const T p = std::ldexp(T(1), e - 1);
        values.push_back(p);
        // Just below a power of two the spacing of values halves, so the shortest decimal on
        // either side is where a writer most often picks a wrong digit.
        values.push_back(std::nextafter(p, T(0)));
        values.push_back(std::nextafter(p, std::numeric_limits<T>::infinity()));
    }
    // A fixed seed gives the same cases on every run, so a failure can be repeated.
    std::mt19937_64 random(20261217);
    while (randomCount-- > 0) {
        const T v = std::bit_cast<T>(static_cast<Bits>(random()));
        // NaNs are left out; any other pattern, subnormals and infinities included, is kept.
        if (!std::isnan(v)) values.push_back(v);
    }
    return values;
}

TEST(FloatChars, FloatsAreWrittenAsTheLibraryWritesThem) {
    int differ = 0;
    for (float v : cases<float, uint32_t>(60000)) {
        // Only the first ten differences are printed, but differ counts them all for the check
        // below.
        if (native(v) != shim(v) && ++differ <= 10) ADD_FAILURE() << native(v) << " written as " << shim(v);
    }
    EXPECT_EQ(differ, 0);
}

TEST(FloatChars, DoublesAreWrittenAsTheLibraryWritesThem) {
    int differ = 0;
    for (double v : cases<double, uint64_t>(20000)) {
        if (native(v) != shim(v) && ++differ <= 10) ADD_FAILURE() << native(v) << " written as " << shim(v);
    }
    EXPECT_EQ(differ, 0);
}

TEST(FloatChars, TextsAreReadAsTheLibraryReadsThem) {
    std::vector<std::string> texts = {"0", "1", "0.1", "1e-50", "3.4028236e38", "1e39", "1e-46", "7e-46",
                                      "123456789012345678901234567890", "0.30000000000000004", "5e-324", "1e309",
                                      "2.4703282292062327e-324", "-0", "1.5", "x", ".5", "5."};
    std::mt19937_64 random(35);
    for (int i = 0; i < 5000; ++i) {
        // Text written by the native library, so the shortest forms are read back; a float pattern
        // can write as "inf" or "nan", which the loop below skips.
        texts.push_back(native(std::bit_cast<float>(static_cast<uint32_t>(random()))));
        // A random mantissa with an exponent from -40 to 39, most of them needing rounding to
        // reach a float.
        texts.push_back(std::to_string(random() % 100000) + "." + std::to_string(random() % 1000000000) + "e" +
                        std::to_string(static_cast<int>(random() % 80) - 40));
    }
    for (const std::string& t : texts) {
        if (t.find("nan") != std::string::npos || t.find("inf") != std::string::npos) continue;
        const char* first = t.data();
        const char* last = t.data() + t.size();
        float nf = -1, sf = -1;
        const auto n1 = std::from_chars(first, last, nf);
        const auto s1 = heliox_chars::fromChars(first, last, sf);
        EXPECT_EQ(n1.ec, s1.ec) << t;
        // The end pointer is compared for float only; for double only the error and the value are.
        EXPECT_EQ(n1.ptr, s1.ptr) << t;
        if (n1.ec == std::errc()) {
            // Bits are compared, so 0 and -0 count as different.
            EXPECT_EQ(std::bit_cast<uint32_t>(nf), std::bit_cast<uint32_t>(sf)) << t;
        }
        double nd = -1, sd = -1;
        const auto n2 = std::from_chars(first, last, nd);
        const auto s2 = heliox_chars::fromChars(first, last, sd);
        EXPECT_EQ(n2.ec, s2.ec) << t;
        if (n2.ec == std::errc()) {
            EXPECT_EQ(std::bit_cast<uint64_t>(nd), std::bit_cast<uint64_t>(sd)) << t;
        }
    }
}

}  // namespace
