// SPDX-License-Identifier: GPL-2.0-or-later
// The radiation model against the published worked example, to the digit and to the bit, and
// the edge cases that change its numbers.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "tests/support/worked_example.h"

namespace {

struct Inputs {
    float latitude, day, month, azimuth, slope, reflectance, kt;
};

constexpr Inputs inputsOf(const RadiationState& s) {
    return {s.latitude,   s.dayOfMonth,        s.month,         s.planeAzimuth,
            s.planeSlope, s.groundReflectance, s.clearnessIndex};
}

constexpr Inputs workedExample = inputsOf(workedExampleInputs());

void setInputs(RadiationState& s, const Inputs& in) {
    s.latitude = in.latitude;
    s.dayOfMonth = in.day;
    s.month = in.month;
    s.planeAzimuth = in.azimuth;
    s.planeSlope = in.slope;
    s.groundReflectance = in.reflectance;
    s.clearnessIndex = in.kt;
}

// One cycle on a fresh state: what the calculator computes after its reset.
RadiationState computeFor(const Inputs& in) {
    setExtendedPrecision();
    RadiationState s{};
    setInputs(s, in);
    computeHourlyRadiation(s);
    return s;
}

uint32_t bits(float v) { return std::bit_cast<uint32_t>(v); }

// The value's exact decimal expansion rounded half-up to the given decimals, as the report
// shows it (printf would round ties to even).
std::string roundedHalfUp(float value, int decimals) {
    char exact[256];
    std::snprintf(exact, sizeof exact, "%.160f", std::fabs(static_cast<double>(value)));
    std::string digits(exact);
    size_t point = digits.find('.');
    std::string kept = digits.substr(0, point) + digits.substr(point + 1, decimals);
    if (digits[point + 1 + decimals] >= '5') {
        int i = static_cast<int>(kept.size()) - 1;
        while (i >= 0 && kept[i] == '9') kept[i--] = '0';
        if (i < 0) kept.insert(kept.begin(), '1'); else ++kept[i];
    }
    std::string result = kept.substr(0, kept.size() - decimals);
    if (decimals > 0) result += "." + kept.substr(kept.size() - decimals);
    return (std::signbit(value) && result.find_first_not_of("0.") != std::string::npos ? "-" : "") + result;
}

TEST(RoundedHalfUpTest, RoundsTheExactDigitsHalfUp) {
    EXPECT_EQ(roundedHalfUp(0.125f, 2), "0.13");  // exact tie: printf would give 0.12
    EXPECT_EQ(roundedHalfUp(9.995f, 2), "9.99");  // 9.99499988...: below the tie
    EXPECT_EQ(roundedHalfUp(99.5f, 0), "100");
    EXPECT_EQ(roundedHalfUp(-2.5f, 0), "-3");
}

TEST(RadiationModelTest, WorkedExampleToTheDigit) {
    RadiationState s = computeFor(workedExample);
    struct Shown { const char* what; float value; int decimals; const char* expected; };
    const Shown cases[] = {
        {"direct at 12", s.directRad[12], 2, "238.84"},
        {"diffuse at 12", s.diffuseRad[12], 2, "385.39"},
        {"reflected at 12", s.reflectedRad[12], 2, "8.69"},
        {"total at 12", s.totalRad[12], 2, "632.92"},
        {"sum direct", s.sumDirect, 2, "1905.87"},
        {"sum diffuse", s.sumDiffuse, 2, "3542.21"},
        {"sum reflected", s.sumReflected, 2, "79.85"},
        {"sum total", s.sumTotal, 2, "5527.93"},
        {"day total", s.dayTotal, 2, "5527.93"},
        {"daily MJ", s.dailyMJ, 2, "19.90"},
        {"daily MJ, report", s.dailyMJ, 3, "19.901"},
        {"declination", s.declination, 7, "0.4091052"},
        {"day number", s.dayNumber, 0, "171"},
    };
    for (const Shown& c : cases) EXPECT_EQ(roundedHalfUp(c.value, c.decimals), c.expected) << c.what;

    EXPECT_EQ(static_cast<double>(s.piApprox), 3.141590118408203125);
    EXPECT_EQ(static_cast<double>(s.radiansPerDegreeDivisor), 57.295825958251953125);
}

// The bits the x87 evaluation with single stores gives. An evaluation in single precision, a
// contracted multiply-add or a constant in the wrong precision changes several of them.
TEST(RadiationModelTest, WorkedExampleToTheBit) {
    struct Row { int hour; float direct, diffuse, reflected, total; };
    const Row morning[] = {
        {5, 0x0p+0f, 0x1.daa914p+4f, 0x1.56652ep-1f, 0x1.e55c3ep+4f},
        {6, 0x1.0f642cp+4f, 0x1.9b374ap+6f, 0x1.28a134p+1f, 0x1.e8555ep+6f},
        {7, 0x1.298e9ap+6f, 0x1.5fe22cp+7f, 0x1.fba922p+1f, 0x1.fc981cp+7f},
        {8, 0x1.ff9cbap+6f, 0x1.e830d4p+7f, 0x1.6027cp+2f, 0x1.798038p+8f},
        {9, 0x1.5bb67ap+7f, 0x1.2e9ec6p+8f, 0x1.b496bap+2f, 0x1.e34c5ep+8f},
        {10, 0x1.a23c3cp+7f, 0x1.5b8724p+8f, 0x1.f5607ep+2f, 0x1.1a3d6p+9f},
        {11, 0x1.ce914ep+7f, 0x1.77c212p+8f, 0x1.0f0d6p+3f, 0x1.33c192p+9f},
        {12, 0x1.ddb042p+7f, 0x1.81630ap+8f, 0x1.15ff7ap+3f, 0x1.3c7594p+9f},
    };
    RadiationState s = computeFor(workedExample);
    for (const Row& r : morning) {
        // The afternoon mirrors the morning: hours 12 - k and 12 + k are equal.
        for (int h : {r.hour, 24 - r.hour}) {
            SCOPED_TRACE("hour " + std::to_string(h));
            EXPECT_EQ(bits(s.directRad[h]), bits(r.direct));
            EXPECT_EQ(bits(s.diffuseRad[h]), bits(r.diffuse));
            EXPECT_EQ(bits(s.reflectedRad[h]), bits(r.reflected));
            EXPECT_EQ(bits(s.totalRad[h]), bits(r.total));
        }
    }
    EXPECT_EQ(bits(s.sumDirect), bits(0x1.dc7796p+10f));
    EXPECT_EQ(bits(s.sumDiffuse), bits(0x1.bac6d8p+11f));
    EXPECT_EQ(bits(s.sumReflected), bits(0x1.3f656p+6f));
    EXPECT_EQ(bits(s.sumTotal), bits(0x1.597ee6p+12f));
    EXPECT_EQ(bits(s.dayTotal), bits(s.sumTotal));
    EXPECT_EQ(bits(s.dailyMJ), bits(0x1.3e68aap+4f));
    EXPECT_EQ(bits(s.declination), bits(0x1.a2ec7ap-2f));
}

// Inputs picked because their day sums change in the last bit under each of these faults: a
// constant of the diffuse fraction or the sine argument in single instead of double, sine or
// cosine evaluated in single, degrees turned to radians by multiplying with pi/180, the
// products of an hourly value or of the MJ conversion regrouped.
TEST(RadiationModelTest, SensitiveInputsToTheBit) {
    struct Case { Inputs in; float direct, diffuse, reflected, total, dailyMJ; };
    const Case cases[] = {
        {{50.7f, 26, 5, -154, 58.6f, 0.73f, 0.66f},
         0x1.fa5658p+10f, 0x1.e644f8p+10f, 0x1.464ac4p+10f, 0x1.49b984p+12f, 0x1.2fdfdp+4f},
        {{-12.4f, 21, 2, 171.8f, 51.6f, 0.23f, 0.28f},
         0x1.d200e4p+6f, 0x1.178552p+11f, 0x1.0266b8p+7f, 0x1.363bc4p+11f, 0x1.1de942p+3f},
        {{-19.3f, 13, 6, -56.6f, 46.3f, 0.21f, 0.25f},
         0x1.ac83d8p+5f, 0x1.5a19c8p+10f, 0x1.c569cap+5f, 0x1.75a938p+10f, 0x1.585db2p+2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("latitude " + std::to_string(c.in.latitude));
        RadiationState s = computeFor(c.in);
        EXPECT_EQ(bits(s.sumDirect), bits(c.direct));
        EXPECT_EQ(bits(s.sumDiffuse), bits(c.diffuse));
        EXPECT_EQ(bits(s.sumReflected), bits(c.reflected));
        EXPECT_EQ(bits(s.sumTotal), bits(c.total));
        EXPECT_EQ(bits(s.dailyMJ), bits(c.dailyMJ));
    }
}

TEST(RadiationModelTest, WorkedExampleSkipsTheNightAndTheSunBehindThePlane) {
    RadiationState s = computeFor(workedExample);
    for (int h = 0; h < hourSlots; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h));
        const bool written = h >= 1 && h <= 24;
        EXPECT_EQ(s.hourNumber[h], written ? static_cast<float>(h) : 0.0f);
        const bool sunUp = h >= 5 && h <= 19;
        EXPECT_EQ(s.totalRad[h] > 0, sunUp);
        if (!sunUp) {
            EXPECT_EQ(bits(s.directRad[h]) | bits(s.diffuseRad[h]) | bits(s.reflectedRad[h]) |
                          bits(s.totalRad[h]), 0u);
        }
    }
    for (int h : {5, 19}) {
        EXPECT_EQ(s.directRad[h], 0.0f) << h;
        EXPECT_GT(s.diffuseRad[h], 0.0f) << h;
        EXPECT_GT(s.reflectedRad[h], 0.0f) << h;
    }
}

TEST(RadiationModelTest, DayNumberCountsThirtyDaysAMonth) {
    struct Case { float month, day, dayNumber; };
    const Case cases[] = {{1, 1, 1}, {1, 31, 31}, {2, 1, 31}, {3, 1, 61}, {6, 21, 171}, {12, 30, 360}};
    for (const Case& c : cases) {
        RadiationState s = computeFor({40, c.day, c.month, 0, 30, 0.2f, 0.5f});
        EXPECT_EQ(s.dayNumber, c.dayNumber) << c.month << "/" << c.day;
    }
}

TEST(RadiationModelTest, HorizontalPlaneHasNoReflectedPartAndIgnoresTheAzimuth) {
    RadiationState south = computeFor({40, 21, 6, 0, 0, 0.2f, 0.5f});
    RadiationState east = computeFor({40, 21, 6, 90, 0, 0.2f, 0.5f});
    for (int h = 1; h <= 24; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h));
        EXPECT_EQ(bits(south.reflectedRad[h]), 0u);
        EXPECT_EQ(bits(south.directRad[h]), bits(east.directRad[h]));
        EXPECT_EQ(bits(south.diffuseRad[h]), bits(east.diffuseRad[h]));
        EXPECT_EQ(bits(south.totalRad[h]), bits(east.totalRad[h]));
    }
    EXPECT_GT(south.sumDirect, 0.0f);
    EXPECT_EQ(south.sumReflected, 0.0f);
    // Working values of the last sunlit hour (19).
    EXPECT_EQ(south.cosSlope, 1.0f);
    EXPECT_EQ(south.skyFactor, south.diffuseFraction);
    EXPECT_NEAR(south.beamRatio, 1.0f, 1e-5f);
}

TEST(RadiationModelTest, SunBehindThePlaneGivesNoDirectPart) {
    // A vertical plane facing north at latitude 40 in June: the sun is behind it around noon,
    // in front of it early and late in the day.
    RadiationState s = computeFor({40, 21, 6, 180, 90, 0.2f, 0.5f});
    for (int h = 9; h <= 15; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h));
        EXPECT_EQ(s.directRad[h], 0.0f);
        EXPECT_GT(s.diffuseRad[h], 0.0f);
        EXPECT_GT(s.reflectedRad[h], 0.0f);
        EXPECT_EQ(bits(s.totalRad[h]),
                  bits(static_cast<float>(s.diffuseRad[h] + s.reflectedRad[h])));
    }
    EXPECT_GT(s.directRad[6], 0.0f);
    EXPECT_GT(s.directRad[18], 0.0f);
}

TEST(RadiationModelTest, ClearnessIndexPicksTheDiffuseFraction) {
    struct Case { float kt; double expected; double tolerance; const char* range; };
    const Case cases[] = {
        {0.76f, 0.177f, 0.0, "above 0.75: exactly the single 0.177"},
        {0.9f, 0.177f, 0.0, "above 0.75"},
        {0.75f, 0.177, 1e-7, "0.75: middle range, 0.177 up to rounding"},
        {0.5f, 1.557 - 1.84 * 0.5, 1e-7, "middle range"},
        {0.35f, 1.557 - 1.84 * 0.35, 1e-7, "0.35 (0.3499999940) is in the middle range"},
        {0.3499f, 1 - 0.249 * 0.3499, 1e-7, "just below 0.35: low range"},
        {0.1f, 1 - 0.249 * 0.1, 1e-7, "low range"},
        {0.0f, 1.0, 0.0, "KT 0: low range, all diffuse"},
    };
    for (const Case& c : cases) {
        RadiationState s = computeFor({40, 21, 6, 0, 30, 0.2f, c.kt});
        EXPECT_NEAR(s.diffuseFraction, c.expected, c.tolerance) << c.range;
    }
}

TEST(RadiationModelTest, PolarNightLeavesEveryHourAtZero) {
    RadiationState s = computeFor({80, 21, 12, 0, 30, 0.2f, 0.5f});
    for (int h = 1; h <= 24; ++h) {
        SCOPED_TRACE("hour " + std::to_string(h));
        EXPECT_EQ(s.hourNumber[h], static_cast<float>(h));
        EXPECT_EQ(bits(s.directRad[h]) | bits(s.diffuseRad[h]) | bits(s.reflectedRad[h]) |
                      bits(s.totalRad[h]), 0u);
    }
    EXPECT_EQ(s.sumTotal, 0.0f);
    EXPECT_EQ(s.dailyMJ, 0.0f);
}

TEST(RadiationModelTest, MidnightSunComputesEveryHourUpToAHalfTurn) {
    RadiationState s = computeFor({80, 21, 6, 0, 30, 0.2f, 0.5f});
    for (int h = 1; h <= 24; ++h) EXPECT_GT(s.totalRad[h], 0.0f) << "hour " << h;
    // The last hour computed is 24, a hair past midnight's half turn: (24 - 12) * 0.2618.
    EXPECT_EQ(bits(s.hourAngle), bits(3.1416f));
    // Hour 1 is 11 hours before noon, hour 24 twelve after: not a mirror pair.
    EXPECT_NE(bits(s.totalRad[1]), bits(s.totalRad[24]));
    EXPECT_GT(s.dailyMJ, 0.0f);
}

}  // namespace
