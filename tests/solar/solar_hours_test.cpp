// SPDX-License-Identifier: GPL-2.0-or-later
// The sun and a weather year's hours in process: the sun against a published position and
// against the PSA equations written out plainly (angles, not the rotations the tool uses), hours
// worked by hand through the clearness index, the diffuse fraction and the plane.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "solar/solar_position.h"
#include "solar/weather_hours.h"
#include "weather/weather_file.h"

namespace {

// PSA as its paper writes it: right ascension, declination and hour angle as angles, acos and
// atan2 at the end, the parallax added to the zenith angle. Degrees; azimuth from north.
void psaReference(int year, int month, int day, double hoursUt, double lat, double lon, double& zenith,
                  double& azimuth) {
    const double pi = 3.14159265358979323846, rad = pi / 180;
    const long a1 = (month - 14) / 12;
    const long a2 = (1461 * (year + 4800 + a1)) / 4 + (367 * (month - 2 - 12 * a1)) / 12 -
                    (3 * ((year + 4900 + a1) / 100)) / 4 + day - 32075;
    const double n = static_cast<double>(a2) - 0.5 + hoursUt / 24 - 2451545.0;
    const double omega = 2.1429 - 0.0010394594 * n;
    const double meanLongitude = 4.8950630 + 0.017202791698 * n;
    const double meanAnomaly = 6.2400600 + 0.0172019699 * n;
    const double lambda = meanLongitude + 0.03341607 * std::sin(meanAnomaly) +
                          0.00034894 * std::sin(2 * meanAnomaly) - 0.0001134 - 0.0000203 * std::sin(omega);
    const double epsilon = 0.4090928 - 6.2140e-9 * n + 0.0000396 * std::cos(omega);
    double ra = std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda));
    if (ra < 0) ra += 2 * pi;
    const double decl = std::asin(std::sin(epsilon) * std::sin(lambda));
    const double gmst = 6.6974243242 + 0.0657098283 * n + hoursUt;
    const double hourAngle = (gmst * 15 + lon) * rad - ra;
    const double phi = lat * rad;
    double z = std::acos(std::cos(phi) * std::cos(hourAngle) * std::cos(decl) + std::sin(decl) * std::sin(phi));
    double az = std::atan2(-std::sin(hourAngle), std::tan(decl) * std::cos(phi) - std::sin(phi) * std::cos(hourAngle));
    if (az < 0) az += 2 * pi;
    z += 6371.01 / 149597890 * std::sin(z);
    zenith = z / rad;
    azimuth = az / rad;
}

double angleGap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

TEST(SolarPosition, MatchesThePsaEquationsOverSitesAndYears) {
    const struct {
        double lat, lon;
        int year;
    } sites[] = {{40.45, -3.55, 2019}, {-33.9, 151.2, 2007}, {64.1, -21.9, 2016}, {0, 0, 2000}, {36.1, -79.95, 1988}};
    for (const auto& s : sites) {
        std::vector<int64_t> moments;
        for (int day = 1; day <= 365; day += 7) {
            for (int h = 0; h < 24; ++h) {
                moments.push_back(dayStartMicros(s.year, 1, 1) + (day - 1) * 86400000000LL + h * 3600000000LL + 1800000000LL);
            }
        }
        std::vector<SunVector> run(moments.size());
        sunForMoments(moments.data(), moments.size(), s.lat, s.lon, run.data());
        for (size_t i = 0; i < moments.size(); ++i) {
            const int64_t ofYear = moments[i] - dayStartMicros(s.year, 1, 1);
            const int dayOfYear = static_cast<int>(ofYear / 86400000000LL);
            const double hours = static_cast<double>(ofYear % 86400000000LL) / 3600e6;
            double zenith, azimuth;
            // Day of the year as 1 January plus days: the reference's Julian day takes it.
            psaReference(s.year, 1, 1 + dayOfYear, hours, s.lat, s.lon, zenith, azimuth);
            const SunVector direct = sunAt(moments[i], s.lat, s.lon);
            ASSERT_NEAR(zenithDegrees(direct), zenith, 1e-9) << s.lat << " " << i;
            ASSERT_NEAR(zenithDegrees(run[i]), zenith, 1e-5) << s.lat << " " << i;
            if (zenith > 0.01 && zenith < 179.99) {
                ASSERT_LT(angleGap(azimuthDegrees(direct) + 180, azimuth), 1e-8) << s.lat << " " << i;
                ASSERT_LT(angleGap(azimuthDegrees(run[i]) + 180, azimuth), 1e-5) << s.lat << " " << i;
            }
            ASSERT_NEAR(run[i].e0, direct.e0, 1e-9);
        }
    }
}

TEST(SolarPosition, WithinAHundredthOfADegreeOfNrelSpasWorkedExample) {
    // NREL SPA's example (Reda and Andreas 2004): 2003-10-17 12:30:30 at zone -7 (19:30:30 UT),
    // 39.742476 N 105.1786 W: topocentric zenith 50.11162 with 0.01633 of refraction for 820 hPa
    // and 11 C (PSA gives none), azimuth 194.34024 from north.
    const int64_t moment = dayStartMicros(2003, 10, 17) + (19 * 3600 + 30 * 60 + 30) * 1000000LL;
    const SunVector sun = sunAt(moment, 39.742476, -105.1786);
    EXPECT_NEAR(zenithDegrees(sun), 50.11162 + 0.01633, 0.01);
    EXPECT_NEAR(azimuthDegrees(sun), 194.34024 - 180, 0.01);
    // October: the Earth a little nearer than its mean distance.
    EXPECT_GT(sun.e0, 1367 * 1.003);
    EXPECT_LT(sun.e0, 1367 * 1.015);
}

TEST(WeatherHour, WorkedByHand) {
    // 400 W/m2 with the sun 60 degrees from the zenith due south, E0 1367: kt 400 / 683.5 =
    // 0.58522, fraction 1.557 - 1.84 kt = 0.48019, diffuse 192.076, beam (400 - 192.076) / 0.5 =
    // 415.848; on a 30-degree south plane cos(incidence) = cos 30 = 0.86603.
    const double sinZ = std::sqrt(0.75);
    HourSky h{{0.5, 0, -sinZ, 1367}, 400, 0, 0, 0, 0, 0, 0, 0, false};
    const double kt = hourClearness(h.ghi, h.sun.e0, h.sun.up);
    EXPECT_NEAR(kt, 0.5852231163, 1e-9);
    const double fraction = diffuseFractionOf(kt);
    EXPECT_NEAR(fraction, 0.4801894660, 1e-9);
    h.diffuse = fraction * h.ghi;
    h.beamNormal = (h.ghi - h.diffuse) / h.sun.up;
    const PlaneHour p = planeHourOf(h, planeViewOf(30, 0, 0.2));
    EXPECT_NEAR(p.direct, 360.1353021, 1e-6);
    EXPECT_NEAR(p.diffuse, 179.2091484, 1e-6);
    EXPECT_NEAR(p.reflected, 5.3589838, 1e-6);
    EXPECT_NEAR(p.total, 544.7034344, 1e-6);
    // The plane turned to face north sees no beam; east-facing vertical sees it at 90 degrees.
    EXPECT_EQ(planeHourOf(h, planeViewOf(45, 180, 0.2)).direct, 0);
    EXPECT_NEAR(planeHourOf(h, planeViewOf(90, -90, 0)).direct, 0, 1e-9);
}

TEST(WeatherHour, ClearnessAndFractionAtTheirLimits) {
    const struct {
        double ghi, e0, cosZ, kt, fraction;
    } cases[] = {
        {20, 1367, 0.03, 20 / (1367 * 0.065), 1 - 0.249 * (20 / (1367 * 0.065))},  // low sun: 0.065 floor
        {1000, 1367, 0.7, 1, 0.177},                                               // capped at 1
        {800, 1367, 0.8, 800 / (1367 * 0.8), 1.557 - 1.84 * (800 / (1367 * 0.8))},  // middle piece
        {0, 1400, 0.5, 0, 1},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(hourClearness(c.ghi, c.e0, c.cosZ), c.kt) << c.ghi;
        EXPECT_DOUBLE_EQ(diffuseFractionOf(c.kt), c.fraction) << c.ghi;
    }
}

TEST(WeatherHour, LowSunAndMissingHoursThroughTheYear) {
    // One PVGIS-like year of zeros but for three hours: the one that holds the sunrise (worked
    // in the part of it with the sun up), one at noon, one missing.
    WeatherYear year{};
    year.format = WeatherFormat::pvgisCsv;
    year.site = {45, 8, 250, 0};
    for (int d = 0; d < 365; ++d) {
        for (int h = 0; h < 24; ++h) {
            const int64_t moment = dayStartMicros(2018, 1, 1) + d * 86400000000LL + h * 3600000000LL + 1800000000LL;
            year.hours.push_back({2018, 1, 1, h, 0, 1, moment, 0, 0, 0, missingValue, missingValue});
        }
    }
    // 1 January; at 45 N 8 E the sun rises near 7:40 UTC.
    year.hours[7].ghi = 5;   // 7:30 UTC: below the horizon or just above it
    year.hours[11].ghi = 300;
    year.hours[12].ghi = missingValue;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    EXPECT_GT(sky.hours[7].moment, year.hours[7].moment);
    EXPECT_LT(sky.hours[7].moment, year.hours[7].moment + 1800000000LL);
    EXPECT_GT(sky.hours[7].sun.up, 0);
    EXPECT_GT(sky.hours[7].sunlit, 0);
    EXPECT_LT(sky.hours[7].sunlit, 1);
    EXPECT_NEAR(sky.hours[7].diffuse + sky.hours[7].beamNormal * sky.hours[7].sun.up, 5, 1e-12);
    EXPECT_GT(sky.hours[11].beamNormal, 0);
    EXPECT_TRUE(std::isnan(sky.hours[12].ghi));
    EXPECT_EQ(sky.months[0].missing, 1);
    EXPECT_EQ(sky.months[0].missingDaylight, 1);
    EXPECT_EQ(sky.months[0].firstLine, 1);
    const double total = weatherTotalOnPlane(year, sky, planeViewOf(0, 0, 0.2), 0);
    EXPECT_NEAR(total, 305, 1e-9);  // a horizontal plane gets the global back; the gap adds nothing
}

TEST(WeatherHour, MeasuredDiffuseWhereTheFileHasIt) {
    WeatherYear year{};
    year.site = {45, 8, 250, 0};
    const int64_t noon = dayStartMicros(2018, 6, 21) + 11 * 3600000000LL + 1800000000LL;
    const double none = missingValue;  // no temperature or wind
    year.hours = {{2018, 6, 21, 11, 0, 10, noon, 800, 700, 150, none, none},
                  {2018, 6, 21, 12, 0, 11, noon + 3600000000LL, 800, missingValue, 150, none, none},
                  {2018, 6, 21, 13, 0, 12, noon + 7200000000LL, 800, 700, missingValue, none, none}};
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::measured, sky, scratch);
    EXPECT_EQ(sky.hours[0].diffuse, 150);
    EXPECT_EQ(sky.hours[0].beamNormal, 700);
    // Without both, the hour takes the correlation's split, and is counted.
    WeatherSky model;
    skyOfYear(year, DiffuseSource::model, model, scratch);
    for (size_t i : {size_t{1}, size_t{2}}) {
        EXPECT_EQ(sky.hours[i].diffuse, model.hours[i].diffuse);
        EXPECT_EQ(sky.hours[i].beamNormal, model.hours[i].beamNormal);
        EXPECT_NE(sky.hours[i].diffuse, 150);
    }
    EXPECT_EQ(sky.months[5].modelled, 2);
    EXPECT_EQ(sky.months[5].firstModelledLine, 11);
    EXPECT_EQ(model.months[5].modelled, 0);
    // On a horizontal plane the measured hour's beam and diffuse come back as they were given.
    const PlaneHour p = planeHourOf(sky.hours[0], planeViewOf(0, 0, 0.2));
    EXPECT_NEAR(p.direct, 700 * sky.hours[0].sun.up, 1e-9);
    EXPECT_EQ(p.diffuse, 150);
    EXPECT_EQ(p.reflected, 0);
}

}  // namespace
