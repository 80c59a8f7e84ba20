// SPDX-License-Identifier: GPL-2.0-or-later
#include "solar/diffuse_split.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double radiansPerDegree = std::numbers::pi / 180;
// Flooring cos zenith at 0.065 keeps the clearness index finite near the horizon.
constexpr double lowestCosZenith = 0.065;  // kt's denominator near the horizon
constexpr double beamZenithLimit = 87;     // degrees: past it all of the global is diffuse
const double beamCosZenithLimit = std::cos(beamZenithLimit * radiansPerDegree);

// The day model's three-piece diffuse fraction (Orgill & Hollands).
constexpr double highClearness = 0.75, lowClearness = 0.35;
constexpr double clearSkyDiffuseFraction = 0.177;
constexpr double lowClearnessSlope = 0.249;
constexpr double midClearnessIntercept = 1.557, midClearnessSlope = 1.84;

// Erbs, Klein & Duffie (1982): the pieces' ends and coefficients.
constexpr double erbsLowClearness = 0.22, erbsHighClearness = 0.80;
constexpr double erbsLowSlope = 0.09;
constexpr double erbsQuartic[] = {0.9511, -0.1604, 4.388, -16.638, 12.336};  // kt^0 .. kt^4
constexpr double erbsClearSkyFraction = 0.165;

}  // namespace

// With ghi 600, e0 1361 and cos zenith 0.5, kt = 600 / 680.5 ≈ 0.882.
double hourClearness(double ghi, double e0, double cosZenith) {
    return std::min(ghi / (e0 * std::max(cosZenith, lowestCosZenith)), 1.0);
}

// The three pieces meet at their ends: at kt 0.35 both lower pieces give 0.913, and at kt 0.75 the
// middle one gives 0.177.
double diffuseFractionOf(double kt) {
    if (kt > highClearness) return clearSkyDiffuseFraction;
    if (kt < lowClearness) return 1 - lowClearnessSlope * kt;
    return midClearnessIntercept - midClearnessSlope * kt;
}

// The quartic is evaluated by Horner's rule; at kt 0.22 it agrees with the linear piece at about
// 0.980.
double erbsDiffuseFraction(double kt) {
    if (kt <= erbsLowClearness) return 1 - erbsLowSlope * kt;
    if (kt > erbsHighClearness) return erbsClearSkyFraction;
    const double* c = erbsQuartic;
    return c[0] + kt * (c[1] + kt * (c[2] + kt * (c[3] + kt * c[4])));
}

// With ghi 600, fraction 0.3 and cos zenith 0.5, diffuse is 180 and beam normal 840. With ghi 900,
// fraction 0.1 and e0 1361, the beam of 1620 is cut to 1361, and diffuse becomes 219.5.
HorizontalSplit splitByFraction(double ghi, double fraction, double cosZenith, double e0) {
    HorizontalSplit s{fraction * ghi, 0};
    s.beamNormal = cosZenith > beamCosZenithLimit ? (ghi - s.diffuse) / cosZenith : 0;
    // The negated test also sends a NaN beam to the all-diffuse split.
    if (!(s.beamNormal > 0)) return {ghi, 0};
    if (s.beamNormal > e0) {
        s.beamNormal = e0;
        s.diffuse = ghi - e0 * cosZenith;
    }
    return s;
}
