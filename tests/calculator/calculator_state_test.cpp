// SPDX-License-Identifier: GPL-2.0-or-later
// The calculator's variables and their reset between cycles.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

#include "calculator/calculator_state.h"
#include "model/radiation_model.h"
#include "platform/process.h"
#include "runtime/rt_string.h"
#include "tests/support/worked_example.h"

namespace {

// The worked example's plane and sky on another place and day; the rest of s is left as it is.
void setInputs(RadiationState& s, float latitude, float day, float month) {
    constexpr RadiationState example = workedExampleInputs();
    s.latitude = latitude;
    s.dayOfMonth = day;
    s.month = month;
    s.planeAzimuth = example.planeAzimuth;
    s.planeSlope = example.planeSlope;
    s.groundReflectance = example.groundReflectance;
    s.clearnessIndex = example.clearnessIndex;
}

bool sameTable(const RadiationState& a, const RadiationState& b) {
    return std::memcmp(a.hourNumber, b.hourNumber, sizeof a.hourNumber) == 0 &&
           std::memcmp(a.directRad, b.directRad, sizeof a.directRad) == 0 &&
           std::memcmp(a.diffuseRad, b.diffuseRad, sizeof a.diffuseRad) == 0 &&
           std::memcmp(a.reflectedRad, b.reflectedRad, sizeof a.reflectedRad) == 0 &&
           std::memcmp(a.totalRad, b.totalRad, sizeof a.totalRad) == 0 &&
           std::memcmp(&a.sumTotal, &b.sumTotal, sizeof(float)) == 0 &&
           std::memcmp(&a.dailyMJ, &b.dailyMJ, sizeof(float)) == 0;
}

bool atZeroWithoutStrings(const CalculatorState& s) {
    return s.place == nullptr && s.ruleLine == nullptr && s.shortRule == nullptr && s.keyAnswer == nullptr &&
           s.radiation.latitude == 0.0f && s.radiation.clearnessIndex == 0.0f &&
           s.radiation.totalRad[12] == 0.0f && s.radiation.dailyMJ == 0.0f && s.printedHours == 0.0f &&
           s.radiation.groundFactor == 0.0f;
}

// The global as the process starts it, whatever the cases before this one did to it here: it is
// read in a process of its own (a fresh run of this test program, which runs only this case).
TEST(CalculatorStateTest, StartsAtZeroWithoutStrings) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(atZeroWithoutStrings(calculator) ? 0 : 1), ::testing::ExitedWithCode(0), "");
    // The record the reset starts from is the same.
    EXPECT_TRUE(atZeroWithoutStrings(CalculatorState{}));
}

// Summer then polar night then summer again in one run, as the calculator's cycles do it.
TEST(CalculatorStateTest, CyclesWithTheResetBetweenThemDoNotLeakResults) {
    setExtendedPrecision();
    RadiationState& s = calculator.radiation;

    resetCalculatorState();
    setInputs(s, 40, 21, 6);
    computeHourlyRadiation(s);
    const RadiationState first = s;
    ASSERT_GT(first.totalRad[12], 0.0f);

    resetCalculatorState();
    setInputs(s, 80, 21, 12);
    computeHourlyRadiation(s);
    for (int h = 0; h < hourSlots; ++h) {
        EXPECT_EQ(s.totalRad[h], 0.0f) << "hour " << h;
        EXPECT_EQ(s.directRad[h], 0.0f) << "hour " << h;
    }
    EXPECT_EQ(s.dailyMJ, 0.0f);

    resetCalculatorState();
    setInputs(s, 40, 21, 6);
    computeHourlyRadiation(s);
    EXPECT_TRUE(sameTable(s, first));
    EXPECT_EQ(calculator.printedHours, 0.0f);
}

// The model writes only the sunlit hours; the reset is what clears the others.
TEST(CalculatorStateTest, WithoutTheResetTheNightKeepsTheLastDaytimeValues) {
    setExtendedPrecision();
    CalculatorState s{};
    RadiationState& r = s.radiation;
    setInputs(r, 40, 21, 6);
    computeHourlyRadiation(r);
    const float noon = r.totalRad[12];
    setInputs(r, 80, 21, 12);
    computeHourlyRadiation(r);
    EXPECT_EQ(r.totalRad[12], noon);
    EXPECT_EQ(r.sumTotal, 0.0f);  // the sums, unlike the table, start again every run

    resetCalculatorState(s);
    for (int h = 0; h < hourSlots; ++h) EXPECT_EQ(r.totalRad[h], 0.0f) << "hour " << h;
}

TEST(CalculatorStateTest, ResetEmptiesTheStringsInTheirOwnDescriptors) {
    initStringStore();
    CalculatorState s{};
    s.place = newString(0, false);
    s.place = assignString(s.place, stringFromTerminated("Madrid, Espa\xA4" "a"));
    s.keyAnswer = newString(0, false);
    s.keyAnswer = assignString(s.keyAnswer, stringFromTerminated("S"));
    RtString* const place = s.place;
    s.radiation.latitude = 40;
    s.radiation.totalRad[7] = 1;
    s.radiation.sumTotal = 2;
    s.radiation.cosZenith = 3;

    resetCalculatorState(s);
    EXPECT_EQ(s.place, place);
    EXPECT_EQ(s.place->length, 0);
    EXPECT_EQ(s.keyAnswer->length, 0);
    EXPECT_EQ(s.ruleLine, nullptr);  // never made: stays null
    EXPECT_EQ(s.radiation.latitude, 0.0f);
    EXPECT_EQ(s.radiation.totalRad[7], 0.0f);
    EXPECT_EQ(s.radiation.sumTotal, 0.0f);
    EXPECT_EQ(s.radiation.cosZenith, 0.0f);
    releaseTemporaries(0, 0);
}

}  // namespace
