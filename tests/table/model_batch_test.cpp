// SPDX-License-Identifier: GPL-2.0-or-later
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
using FloatField = float RadiationState::*;
using TableField = float (RadiationState::*)[hourSlots];
constexpr FloatField floatFields[] = {
    &RadiationState::latitude, &RadiationState::dayOfMonth, &RadiationState::month,
    &RadiationState::planeAzimuth, &RadiationState::planeSlope, &RadiationState::groundReflectance,
    &RadiationState::clearnessIndex, &RadiationState::dayTotal, &RadiationState::sumDirect,
    &RadiationState::sumDiffuse, &RadiationState::sumReflected, &RadiationState::sumTotal,
    &RadiationState::dailyMJ, &RadiationState::dayNumber,
    &RadiationState::piApprox, &RadiationState::radiansPerDegreeDivisor, &RadiationState::latitudeRad,
    &RadiationState::azimuthRad, &RadiationState::slopeRad, &RadiationState::sinLat, &RadiationState::cosLat,
    &RadiationState::sinAz, &RadiationState::cosAz, &RadiationState::sinSlope, &RadiationState::cosSlope,
    &RadiationState::declination, &RadiationState::sinDecl, &RadiationState::cosDecl, &RadiationState::hour,
    &RadiationState::hourAngle, &RadiationState::sinHour, &RadiationState::cosHour,
    &RadiationState::cosIncidence, &RadiationState::cosZenith, &RadiationState::beamRatio,
    &RadiationState::diffuseFraction, &RadiationState::beamFactor, &RadiationState::skyFactor,
    &RadiationState::groundFactor};
constexpr TableField tableFields[] = {&RadiationState::hourNumber, &RadiationState::directRad,
                                      &RadiationState::diffuseRad, &RadiationState::reflectedRad,
                                      &RadiationState::totalRad};
// A field added to the record and not to these lists would go unchecked: the sizes must add up
// (the record has no padding).
static_assert(std::size(floatFields) * sizeof(float) + std::size(tableFields) * sizeof(float[hourSlots]) ==
                  sizeof(RadiationState),
              "every field of RadiationState is compared");

bool sameBits(const RadiationState& a, const RadiationState& b) {
    for (FloatField f : floatFields)
        if (std::memcmp(&(a.*f), &(b.*f), sizeof(float)) != 0) return false;
    for (TableField f : tableFields)
        if (std::memcmp(a.*f, b.*f, sizeof(a.*f)) != 0) return false;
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
    std::vector<RadiationState> batch;
    for (int i = 0; i < 5000; ++i) {
        RadiationState s{};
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
    std::vector<RadiationState> single = batch;
    for (RadiationState& s : single) computeHourlyRadiation(s);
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
