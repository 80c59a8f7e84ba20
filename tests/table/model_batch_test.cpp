// The model's batch, which the year, the sweep and the input file use, against single runs of
// the model: every field of every state to the bit, for planes shared and changing between
// neighbours, and for the values where the model's branches turn (KT thresholds, night, NaN).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>
#include <random>
#include <vector>

#include "model/radiation_model.h"
#include "platform/process.h"

namespace {

// Every field of the record, compared to the bit (NaNs and signed zeros included) field by
// field, so that padding bytes, which no run writes, never take part.
using FloatField = float CalculatorState::*;
using TableField = float (CalculatorState::*)[hourSlots];
using StringField = RtString* CalculatorState::*;
constexpr FloatField floatFields[] = {
    &CalculatorState::latitude, &CalculatorState::dayOfMonth, &CalculatorState::month,
    &CalculatorState::planeAzimuth, &CalculatorState::planeSlope, &CalculatorState::groundReflectance,
    &CalculatorState::clearnessIndex, &CalculatorState::dayTotal, &CalculatorState::sumDirect,
    &CalculatorState::sumDiffuse, &CalculatorState::sumReflected, &CalculatorState::sumTotal,
    &CalculatorState::dailyMJ, &CalculatorState::printedHours, &CalculatorState::dayNumber,
    &CalculatorState::piApprox, &CalculatorState::radiansPerDegreeDivisor, &CalculatorState::latitudeRad,
    &CalculatorState::azimuthRad, &CalculatorState::slopeRad, &CalculatorState::sinLat, &CalculatorState::cosLat,
    &CalculatorState::sinAz, &CalculatorState::cosAz, &CalculatorState::sinSlope, &CalculatorState::cosSlope,
    &CalculatorState::declination, &CalculatorState::sinDecl, &CalculatorState::cosDecl, &CalculatorState::hour,
    &CalculatorState::hourAngle, &CalculatorState::sinHour, &CalculatorState::cosHour,
    &CalculatorState::cosIncidence, &CalculatorState::cosZenith, &CalculatorState::beamRatio,
    &CalculatorState::diffuseFraction, &CalculatorState::beamFactor, &CalculatorState::skyFactor,
    &CalculatorState::groundFactor};
constexpr TableField tableFields[] = {&CalculatorState::hourNumber, &CalculatorState::directRad,
                                      &CalculatorState::diffuseRad, &CalculatorState::reflectedRad,
                                      &CalculatorState::totalRad};
constexpr StringField stringFields[] = {&CalculatorState::place, &CalculatorState::ruleLine,
                                        &CalculatorState::shortRule, &CalculatorState::keyAnswer};
// A field added to the record and not to these lists would go unchecked: the sizes must add up
// (the record has no padding).
static_assert(std::size(floatFields) * sizeof(float) + std::size(tableFields) * sizeof(float[hourSlots]) +
                      std::size(stringFields) * sizeof(RtString*) ==
                  sizeof(CalculatorState),
              "every field of CalculatorState is compared");

bool sameBits(const CalculatorState& a, const CalculatorState& b) {
    for (FloatField f : floatFields)
        if (std::memcmp(&(a.*f), &(b.*f), sizeof(float)) != 0) return false;
    for (TableField f : tableFields)
        if (std::memcmp(a.*f, b.*f, sizeof(a.*f)) != 0) return false;
    for (StringField f : stringFields)
        if (a.*f != b.*f) return false;
    return true;
}

TEST(Heliox4TableBatch, EveryStateEqualsItsSingleRunToTheBit) {
    setExtendedPrecision();
    std::mt19937 rng(17);
    const float specials[] = {0, -0.0f, 1, 90, -90, 360, 0.35f, 0.75f, 0.76f, 1e-30f,
                              3e38f, -3e38f, INFINITY, NAN, 12};
    auto pick = [&](float lo, float hi) {
        if (rng() % 8 == 0) return specials[rng() % std::size(specials)];
        return std::uniform_real_distribution<float>(lo, hi)(rng);
    };
    std::vector<CalculatorState> batch;
    for (int i = 0; i < 5000; ++i) {
        CalculatorState s{};
        s.latitude = pick(-90, 90);
        s.planeAzimuth = pick(-360, 360);
        s.planeSlope = pick(-360, 360);
        if (i % 4 != 0 && !batch.empty()) {  // runs of days on one plane, as a year has
            s.latitude = batch.back().latitude;
            s.planeAzimuth = batch.back().planeAzimuth;
            s.planeSlope = batch.back().planeSlope;
        }
        s.dayOfMonth = pick(1, 31);
        s.month = pick(1, 12);
        s.groundReflectance = pick(0, 1);
        s.clearnessIndex = pick(0, 1);
        batch.push_back(s);
    }
    std::vector<CalculatorState> single = batch;
    for (CalculatorState& s : single) computeHourlyRadiation(s);
    computeHourlyRadiationBatch(batch.data(), batch.size());
    int different = 0;
    for (size_t i = 0; i < batch.size(); ++i) {
        if (!sameBits(batch[i], single[i])) {
            if (++different <= 5) ADD_FAILURE() << "state " << i << " differs";
        }
    }
    EXPECT_EQ(different, 0);
}

}  // namespace
