// SPDX-License-Identifier: GPL-2.0-or-later
#include "model/radiation_model.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace {

// Every expression is evaluated in x87 extended precision (64-bit significand) and rounded to
// single precision when it is stored: the original compiler did exactly that, and the table's
// last digits depend on it. Each operand is widened before the first operation so no
// intermediate is formed in float or double.
using Extended = long double;

// The constants keep the precision the original program gave them.
constexpr float daysPerMonth = 30.0f;  // every month counts 30 days in the day number
constexpr float piApproxValue = 3.14159f;
constexpr float degreesPerHalfTurn = 180.0f;
constexpr float declinationDayOffset = 284.0f;
constexpr float daysPerYear = 365.0f;
constexpr double declinationAmplitude = 0.4092;  // radians
constexpr float solarNoon = 12.0f;
constexpr double hourAnglePerHour = 0.2618;  // radians
constexpr float highClearness = 0.75f;
constexpr float lowClearness = 0.35f;
constexpr float clearSkyDiffuseFraction = 0.177f;
constexpr double lowClearnessSlope = 0.249;
constexpr double midClearnessIntercept = 1.557;
constexpr double midClearnessSlope = 1.84;
constexpr float solarConstant = 1353.0f;  // W/m2, no earth-sun distance correction
constexpr float secondsPerHour = 3600.0f;
constexpr float joulesPerMegajoule = 1000000.0f;
constexpr float viewFactorDivisor = 2.0f;
constexpr double firstHour = 1.0;
constexpr double lastHour = 24.0;
constexpr double hourStep = 1.0;

Extended wide(float x) { return static_cast<Extended>(x); }
Extended wide(double x) { return static_cast<Extended>(x); }

// Sine and cosine take a single argument, run in double precision and give back a single.
float sineOf(float x) { return static_cast<float>(std::sin(static_cast<double>(x))); }
float cosineOf(float x) { return static_cast<float>(std::cos(static_cast<double>(x))); }

// An array element is addressed by the hour rounded to the nearest integer, ties to even.
int hourSlot(float hour) { return static_cast<int>(std::nearbyint(hour)); }

// The sines and cosines that depend on the plane and the place only.
struct PlaneTrig {
    float piApprox, radiansPerDegreeDivisor, latitudeRad, azimuthRad, slopeRad;
    float sinLat, cosLat, cosAz, sinAz, cosSlope, sinSlope;
};

// Those of the hour angle, which are the same for every day: hours 1 to 24.
struct HourTrig {
    float hourAngle[25], cosHour[25], sinHour[25];
};

PlaneTrig planeTrigOf(float latitude, float azimuth, float slope) {
    PlaneTrig p;
    // Degrees become radians by dividing by the stored single 180 / pi, not by multiplying
    // with pi / 180: the two differ in the last bit for some angles.
    p.piApprox = piApproxValue;
    p.radiansPerDegreeDivisor = static_cast<float>(wide(degreesPerHalfTurn) / p.piApprox);
    p.latitudeRad = static_cast<float>(wide(latitude) / p.radiansPerDegreeDivisor);
    p.azimuthRad = static_cast<float>(wide(azimuth) / p.radiansPerDegreeDivisor);
    p.slopeRad = static_cast<float>(wide(slope) / p.radiansPerDegreeDivisor);

    p.sinLat = sineOf(p.latitudeRad);
    p.cosLat = cosineOf(p.latitudeRad);
    p.cosAz = cosineOf(p.azimuthRad);
    p.sinAz = sineOf(p.azimuthRad);
    p.cosSlope = cosineOf(p.slopeRad);
    p.sinSlope = sineOf(p.slopeRad);
    return p;
}

HourTrig hourTrigOf() {
    HourTrig t{};
    for (int h = 1; h <= 24; ++h) {
        // Solar time: negative before noon.
        t.hourAngle[h] = static_cast<float>((wide(static_cast<float>(h)) - solarNoon) * hourAnglePerHour);
        t.cosHour[h] = cosineOf(t.hourAngle[h]);
        t.sinHour[h] = sineOf(t.hourAngle[h]);
    }
    return t;
}

bool samePlane(const RadiationState& a, const RadiationState& b) {
    return std::bit_cast<uint32_t>(a.latitude) == std::bit_cast<uint32_t>(b.latitude) &&
           std::bit_cast<uint32_t>(a.planeAzimuth) == std::bit_cast<uint32_t>(b.planeAzimuth) &&
           std::bit_cast<uint32_t>(a.planeSlope) == std::bit_cast<uint32_t>(b.planeSlope);
}

// The whole computation for one state, with the sines and cosines of its plane and of the hours.
void computeWith(RadiationState& s, const PlaneTrig& p, const HourTrig& hours) {
    s.dayNumber = static_cast<float>((wide(s.month) - 1) * daysPerMonth + s.dayOfMonth);

    s.piApprox = p.piApprox;
    s.radiansPerDegreeDivisor = p.radiansPerDegreeDivisor;
    s.latitudeRad = p.latitudeRad;
    s.azimuthRad = p.azimuthRad;
    s.slopeRad = p.slopeRad;
    s.sinLat = p.sinLat;
    s.cosLat = p.cosLat;
    s.cosAz = p.cosAz;
    s.sinAz = p.sinAz;
    s.cosSlope = p.cosSlope;
    s.sinSlope = p.sinSlope;

    s.dayTotal = 0;
    s.sumDirect = 0;
    s.sumDiffuse = 0;
    s.sumReflected = 0;
    s.sumTotal = 0;

    // Cooper's declination.
    const float yearAngle = static_cast<float>(
        wide(2.0f) * s.piApprox * (wide(s.dayNumber) + declinationDayOffset) / daysPerYear);
    s.declination = static_cast<float>(wide(declinationAmplitude) * sineOf(yearAngle));
    s.cosDecl = cosineOf(s.declination);
    s.sinDecl = sineOf(s.declination);

    // The counter is a single compared with double bounds, as the original loop did; it takes
    // the values 1 to 24 exactly, so the table of the hours serves it.
    s.hour = static_cast<float>(firstHour);
    while (!(wide(s.hour) > wide(lastHour))) {
        const int h = hourSlot(s.hour);
        s.hourNumber[h] = s.hour;

        s.hourAngle = hours.hourAngle[h];
        s.cosHour = hours.cosHour[h];
        s.sinHour = hours.sinHour[h];

        const Extended t1 = wide(s.sinDecl) * s.sinLat * s.cosSlope;
        const Extended t2 = wide(s.sinDecl) * s.cosLat * s.sinSlope * s.cosAz;
        const Extended t3 = wide(s.cosDecl) * s.cosLat * s.cosSlope * s.cosHour;
        const Extended t4 = wide(s.cosDecl) * s.sinLat * s.sinSlope * s.cosAz * s.cosHour;
        const Extended t5 = wide(s.cosDecl) * s.sinSlope * s.sinAz * s.sinHour;
        s.cosIncidence = static_cast<float>((((t1 - t2) + t3) + t4) + t5);
        s.cosZenith = static_cast<float>(wide(s.sinDecl) * s.sinLat +
                                         wide(s.cosLat) * s.cosDecl * s.cosHour);

        // Below the horizon: nothing is written for this hour. Exactly 0 still counts.
        if (!(s.cosZenith < 0)) {
            // The sun behind the plane gives no direct part. A cosZenith of exactly 0 with
            // the sun in front of the plane divides by zero: exceptions are masked, so the
            // hour gets an infinity or a NaN rather than a trap, as in the original.
            s.beamRatio = s.cosIncidence > 0
                              ? static_cast<float>(wide(s.cosIncidence) / s.cosZenith)
                              : 0.0f;

            const float kt = s.clearnessIndex;
            if (kt > highClearness) {
                s.diffuseFraction = clearSkyDiffuseFraction;
            } else if (kt < lowClearness) {
                s.diffuseFraction = static_cast<float>(1 - wide(lowClearnessSlope) * kt);
            } else {
                s.diffuseFraction = static_cast<float>(wide(midClearnessIntercept) -
                                                       wide(midClearnessSlope) * kt);
            }

            s.beamFactor = static_cast<float>((1 - wide(s.diffuseFraction)) * s.beamRatio);
            s.skyFactor = static_cast<float>((wide(s.cosSlope) + 1) * s.diffuseFraction /
                                             viewFactorDivisor);
            s.groundFactor = static_cast<float>((1 - wide(s.cosSlope)) * s.groundReflectance /
                                                viewFactorDivisor);

            s.directRad[h] = static_cast<float>(wide(s.beamFactor) * kt * solarConstant * s.cosZenith);
            s.diffuseRad[h] = static_cast<float>(wide(s.skyFactor) * kt * solarConstant * s.cosZenith);
            s.reflectedRad[h] =
                static_cast<float>(wide(s.groundFactor) * kt * solarConstant * s.cosZenith);

            // Each addition of the total is rounded to single on its own.
            const float directPlusDiffuse = static_cast<float>(wide(s.directRad[h]) + s.diffuseRad[h]);
            s.totalRad[h] = static_cast<float>(wide(directPlusDiffuse) + s.reflectedRad[h]);

            s.dayTotal = static_cast<float>(wide(s.dayTotal) + s.totalRad[h]);
            s.sumDirect = static_cast<float>(wide(s.sumDirect) + s.directRad[h]);
            s.sumDiffuse = static_cast<float>(wide(s.sumDiffuse) + s.diffuseRad[h]);
            s.sumReflected = static_cast<float>(wide(s.sumReflected) + s.reflectedRad[h]);
            s.sumTotal = static_cast<float>(wide(s.sumTotal) + s.totalRad[h]);
        }

        s.hour = static_cast<float>(wide(s.hour) + wide(hourStep));
    }

    s.dailyMJ = static_cast<float>(wide(s.dayTotal) * secondsPerHour / joulesPerMegajoule);
}

}  // namespace

void computeHourlyRadiation(RadiationState& s) {
    computeWith(s, planeTrigOf(s.latitude, s.planeAzimuth, s.planeSlope), hourTrigOf());
}

void computeHourlyRadiationBatch(RadiationState* states, size_t count) {
    if (count == 0) return;
    const HourTrig hours = hourTrigOf();
    PlaneTrig plane = planeTrigOf(states[0].latitude, states[0].planeAzimuth, states[0].planeSlope);
    for (size_t i = 0; i < count; ++i) {
        RadiationState& s = states[i];
        if (i > 0 && !samePlane(s, states[i - 1])) {
            plane = planeTrigOf(s.latitude, s.planeAzimuth, s.planeSlope);
        }
        computeWith(s, plane, hours);
    }
}
