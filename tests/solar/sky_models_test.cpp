// SPDX-License-Identifier: GPL-2.0-or-later
// The sky models and the diffuse splits in process, against hours worked by hand from the
// published equations (the working in each case's comment): Perez and Hay-Davies on a clear
// noon, a low sun and an overcast hour, Perez's clearness bins at their edges, Erbs on its three
// pieces, the beam held to the extraterrestrial normal irradiance.
#include <gtest/gtest.h>

#include <cmath>

#include "solar/diffuse_split.h"
#include "solar/sky_models.h"
#include "solar/weather_hours.h"

namespace {

constexpr double rad = 3.14159265358979323846 / 180;

// The sun at zenith z degrees due south (azimuth 0) or due east (-90), as the pipeline holds it.
SunVector sunAtZenith(double z, double azimuthFromSouth, double e0) {
    const double s = std::sin(z * rad), g = azimuthFromSouth * rad;
    return {std::cos(z * rad), -s * std::sin(g), -s * std::cos(g), e0};
}

struct SkyCase {
    const char* name;
    double dhi, dni, e0, zenith, sunAzimuth, slope, planeAzimuth;
    // Perez: epsilon, delta, bin, F1, F2, then the plane's isotropic, circumsolar, band parts.
    double epsilon, delta;
    int bin;
    double f1, f2, perezIsotropic, perezCircumsolar, perezBand;
    // Hay-Davies on the same plane: circumsolar and isotropic parts.
    double hdCircumsolar, hdIsotropic;
};

// Worked from the equations with the 1990 all-sites table; air mass by Kasten & Young. Clear
// noon: z 30, eps = (950/100 + 1.041 (pi/6)^3)/(1 + 1.041 (pi/6)^3) = 8.39495 (bin 8),
// AM 1.15395, delta = 100 AM / 1400 = 0.082428; F1 = 0.678 - 0.327 delta - 0.250 z;
// the plane faces the sun (cos theta 1): circumsolar 100 F1 / cos 30. Hay-Davies: A = 850/1400,
// circumsolar 100 A / cos 30, isotropic 100 (1 - A)(1 + cos 30)/2.
// Low sun: z 80 due east on an east wall (cos theta = sin 80): eps 1.97817 (bin 5), b = cos 80.
// Overcast: no beam, eps 1 (bin 1), F1 0.0715, F2 negative: the band takes light away.
const SkyCase skyCases[] = {
    {"clear noon", 100, 850, 1400, 30, 0, 30, 0, 8.394950200452291, 0.082428016668834, 7, 0.5201463446497167,
     0.17391991372218857, 44.770955549122576, 60.06132642030275, 8.695995686109427, 70.10681840159741,
     36.65407043148005},
    {"low sun", 80, 300, 1350, 80, -90, 90, -90, 1.9781690985950662, 0.3310243484356266, 4, 0.2377911040356765,
     0.07446301442433598, 30.48835583857294, 107.88642921474839, 5.957041153946879, 100.82278790431481,
     31.11111111111111},
    {"overcast", 200, 0, 1367, 50, 0, 30, 0, 1.0, 0.2272723720444652, 0, 0.07153094795032133, -0.06283501098473612,
     173.2546837752357, 20.91425003649863, -6.283501098473612, 0, 186.60254037844388},
};

TEST(SkyModels, PerezAndHayDaviesAgainstHandWorkedHours) {
    for (const SkyCase& c : skyCases) {
        SCOPED_TRACE(c.name);
        const PerezSky p = perezSky(c.dhi, c.dni, c.e0, c.zenith);
        EXPECT_NEAR(p.clearness, c.epsilon, 1e-12);
        EXPECT_NEAR(p.brightness, c.delta, 1e-12);
        EXPECT_EQ(p.bin, c.bin);
        EXPECT_NEAR(p.f1, c.f1, 1e-12);
        EXPECT_NEAR(p.f2, c.f2, 1e-12);

        HourSky h{};
        h.sun = sunAtZenith(c.zenith, c.sunAzimuth, c.e0);
        h.ghi = c.dhi + c.dni * h.sun.up;
        h.diffuse = c.dhi;
        h.beamNormal = c.dni;
        const PlaneView plane = planeViewOf(c.slope, c.planeAzimuth, 0.2);
        shareSky(h, SkyModel::perez);
        const PlaneHour perez = planeHourOf(h, plane);
        EXPECT_NEAR(perez.isotropic, c.perezIsotropic, 1e-9);
        EXPECT_NEAR(perez.circumsolar, c.perezCircumsolar, 1e-9);
        EXPECT_NEAR(perez.horizonBand, c.perezBand, 1e-9);
        EXPECT_NEAR(perez.diffuse, c.perezIsotropic + c.perezCircumsolar + c.perezBand, 1e-9);

        shareSky(h, SkyModel::hayDavies);
        const PlaneHour hd = planeHourOf(h, plane);
        EXPECT_NEAR(hd.circumsolar, c.hdCircumsolar, 1e-9);
        EXPECT_NEAR(hd.isotropic, c.hdIsotropic, 1e-9);
        EXPECT_EQ(hd.horizonBand, 0);

        // The isotropic sky: all of the diffuse through the plane's view factor, and the beam
        // and the ground the same whatever the sky.
        shareSky(h, SkyModel::isotropic);
        const PlaneHour iso = planeHourOf(h, plane);
        EXPECT_DOUBLE_EQ(iso.diffuse, c.dhi * (1 + std::cos(c.slope * rad)) / 2);
        EXPECT_EQ(iso.direct, perez.direct);
        EXPECT_EQ(iso.reflected, hd.reflected);
        EXPECT_NEAR(iso.total, iso.direct + iso.diffuse + iso.reflected, 1e-12);
    }
}

TEST(SkyModels, PerezNeverBelowZeroAndNothingWithoutDiffuse) {
    // A north wall at an overcast low sun: the negative horizon band outweighs the rest.
    HourSky h{};
    h.sun = sunAtZenith(84, 0, 1367);
    h.diffuse = h.ghi = 30;
    h.beamNormal = 0;
    shareSky(h, SkyModel::perez);
    const PerezSky p = perezSky(30, 0, 1367, 84);
    const double band = 30 * p.f2;  // sin 90 = 1
    const double sum = 30 * (1 - p.f1) / 2 + band;  // cos theta < 0: no circumsolar part
    const PlaneHour wall = planeHourOf(h, planeViewOf(90, 180, 0));
    if (sum < 0) {
        EXPECT_EQ(wall.diffuse, 0);
        EXPECT_EQ(wall.horizonBand, 0);
    } else {
        EXPECT_NEAR(wall.diffuse, sum, 1e-9);
    }
    EXPECT_GE(wall.diffuse, 0);
    const PerezSky none = perezSky(0, 500, 1367, 40);
    EXPECT_EQ(none.shares.isotropic, 0);
    EXPECT_EQ(none.shares.circumsolar, 0);
    EXPECT_EQ(none.shares.horizonBand, 0);
}

TEST(SkyModels, PerezBinsAtTheirEdges) {
    // At the zenith eps = (DHI + DNI) / DHI exactly: each edge opens its bin, just below stays
    // in the one before.
    const double edges[] = {1, 1.065, 1.23, 1.5, 1.95, 2.8, 4.5, 6.2};
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(perezClearnessBin(edges[k]), k) << edges[k];
        if (k > 0) {
            EXPECT_EQ(perezClearnessBin(std::nextafter(edges[k], 0.0)), k - 1) << edges[k];
        }
        const PerezSky p = perezSky(100, (edges[k] - 1) * 100, 1367, 0);
        EXPECT_EQ(p.clearness, edges[k]);
        EXPECT_EQ(p.bin, k) << edges[k];
    }
    EXPECT_EQ(perezClearnessBin(1000), 7);
}

TEST(SkyModels, KastenYoungAirMass) {
    EXPECT_NEAR(relativeAirMass(0), 0.9997119918558381, 1e-12);
    EXPECT_NEAR(relativeAirMass(60), 1.9942928525292494, 1e-12);
    EXPECT_NEAR(relativeAirMass(85), 10.305791327930303, 1e-9);
    EXPECT_NEAR(relativeAirMass(90), 37.91960837783621, 1e-9);
}

TEST(DiffuseSplit, ErbsOnItsThreePieces) {
    const struct {
        double kt, fraction;
    } cases[] = {
        {0, 1},       {0.1, 0.991},           {0.22, 0.9802},  // 1 - 0.09 kt
        {0.5, 0.65915},                                         // the quartic
        {0.8, 0.1652696},                                       // its end, near the last piece
        {0.8000001, 0.165}, {0.9, 0.165}, {1, 0.165},
    };
    for (const auto& c : cases) EXPECT_NEAR(erbsDiffuseFraction(c.kt), c.fraction, 1e-12) << c.kt;
}

TEST(DiffuseSplit, TheBeamIsHeldToTheExtraterrestrialNormal) {
    // Zenith 85.8 at the clearness cap: kt 1, fraction 0.177; unbounded the beam normal would be
    // 0.823 ghi / cos z. Held to e0, the rest of the global is diffuse.
    const double cosZ = std::cos(85.8 * rad), e0 = 1400;
    const double ghi = 1.3 * e0 * cosZ;  // kt = ghi / (e0 cos z) = 1.3, held to 1
    const double kt = hourClearness(ghi, e0, cosZ);
    EXPECT_EQ(kt, 1);
    const HorizontalSplit s = splitByFraction(ghi, diffuseFractionOf(kt), cosZ, e0);
    EXPECT_GT(0.823 * ghi / cosZ, e0);
    EXPECT_EQ(s.beamNormal, e0);
    EXPECT_NEAR(s.diffuse + s.beamNormal * cosZ, ghi, 1e-9);
    EXPECT_GT(s.diffuse, 0.177 * ghi);
    // Below the cap the split is the fraction's; past 87 degrees all of it is diffuse.
    const HorizontalSplit mid = splitByFraction(500, 0.4, 0.6, 1367);
    EXPECT_DOUBLE_EQ(mid.diffuse, 200);
    EXPECT_DOUBLE_EQ(mid.beamNormal, 500);
    const HorizontalSplit low = splitByFraction(20, 0.5, std::cos(87.5 * rad), 1367);
    EXPECT_EQ(low.diffuse, 20);
    EXPECT_EQ(low.beamNormal, 0);
}

}  // namespace
