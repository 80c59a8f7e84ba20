// SPDX-License-Identifier: GPL-2.0-or-later
// The horizon's geometry and the pipeline's hours at their edges, in process: the profile
// between its points, the hidden share of a plane's sky view against its closed form, the sun
// hidden by a profile, a sunrise hour's moment, an inconsistent measured hour.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "solar/horizon.h"
#include "solar/timing_check.h"
#include "solar/weather_hours.h"
#include "tests/support/weather_year_maker.h"

namespace {

constexpr double rad = 3.14159265358979323846 / 180;

HorizonProfile profileOf(std::vector<double> azimuth, std::vector<double> elevation) {
    return HorizonProfile{std::move(azimuth), std::move(elevation)};
}

TEST(Horizon, LinearBetweenItsPointsRoundTheCircle) {
    const HorizonProfile p = profileOf({0, 90, 180, 270}, {10, 20, 0, 4});
    const struct {
        double azimuth, elevation;
    } cases[] = {{0, 10}, {45, 15}, {90, 20}, {135, 10}, {180, 0}, {270, 4}, {315, 7}, {359.99, 10 - 6 * 0.01 / 90},
                 {360, 10}, {-45, 7}, {405, 15}};
    for (const auto& c : cases) EXPECT_NEAR(horizonElevationAt(p, c.azimuth), c.elevation, 1e-12) << c.azimuth;
    // Points not at north: the step over north joins the last to the first.
    const HorizonProfile q = profileOf({30, 330}, {6, 0});
    EXPECT_NEAR(horizonElevationAt(q, 0), 3, 1e-12);
    EXPECT_NEAR(horizonElevationAt(q, 10), 4, 1e-12);
    EXPECT_NEAR(horizonElevationAt(q, 180), 3, 1e-12);
    EXPECT_EQ(horizonElevationAt(profileOf({0}, {7}), 123), 7);
}

// The hidden share of a profile, through its columns as the pipeline works it once per year.
double hiddenShare(const HorizonProfile& profile, double east, double north, double up) {
    return hiddenSkyShare(horizonColumnsOf(profile), east, north, up);
}

TEST(Horizon, HiddenShareOfAHorizontalPlaneIsTheSquaredSineOfAFlatHorizon) {
    for (double h : {0.0, 1.0, 5.0, 10.0, 30.0, 60.0, 89.0}) {
        const HorizonProfile flat = profileOf({0, 120, 240}, {h, h, h});
        const double s = std::sin(h * rad);
        EXPECT_NEAR(hiddenShare(flat, 0, 0, 1), s * s, 1e-12) << h;
    }
    // Below the horizontal hides nothing; a horizon of 90 hides the whole view of any plane.
    EXPECT_EQ(hiddenShare(profileOf({0}, {-10}), 0, 0, 1), 0);
    const PlaneView wall = planeViewOf(90, 30, 0.2);
    EXPECT_NEAR(hiddenShare(profileOf({0}, {90}), wall.east, wall.north, wall.up), 1, 1e-12);
    // A south wall behind a 20-degree ridge to the north sees all of its sky; one to the south
    // hides more of it than a horizontal plane loses (sin^2 20 = 0.117).
    const PlaneView south = planeViewOf(90, 0, 0.2);
    const HorizonProfile northRidge = profileOf({0, 70, 90, 270, 290}, {20, 20, 0, 0, 20});
    const HorizonProfile southRidge = profileOf({0, 80, 100, 260, 280}, {0, 0, 20, 20, 0});
    EXPECT_EQ(hiddenShare(northRidge, south.east, south.north, south.up), 0);
    EXPECT_GT(hiddenShare(southRidge, south.east, south.north, south.up), 0.2);
}

TEST(Horizon, HiddenShareOfATiltedPlaneAgainstTheDomeSummedCellByCell) {
    // The integral summed plainly over cells of a tenth of a degree in azimuth and elevation,
    // max(cos theta, 0) cos e de dphi, against the closed-form columns.
    const HorizonProfile hills = profileOf({0, 60, 100, 150, 200, 250, 300}, {3, 25, 8, 15, 30, 2, 12});
    for (const auto& tilt : {std::pair{30.0, 0.0}, std::pair{60.0, -70.0}, std::pair{90.0, 135.0}, std::pair{120.0, 10.0}}) {
        const PlaneView v = planeViewOf(tilt.first, tilt.second, 0);
        double hidden = 0;
        const double step = 0.1 * rad;
        for (int i = 0; i < 3600; ++i) {
            const double phi = (i + 0.5) * step;
            const double top = horizonElevationAt(hills, phi / rad) * rad;
            for (double e = step / 2; e < top; e += step) {
                const double cosTheta = std::cos(e) * (v.east * std::sin(phi) + v.north * std::cos(phi)) + v.up * std::sin(e);
                hidden += std::max(cosTheta, 0.0) * std::cos(e) * step * step;
            }
        }
        const double dome = 3.14159265358979323846 * (1 + v.up) / 2;
        EXPECT_NEAR(hiddenShare(hills, v.east, v.north, v.up), hidden / dome, 2e-3) << tilt.first << " " << tilt.second;
    }
}

// A year of one day's hours at the site, every hour clear: 800 W/m2 global, given diffuse and
// beam normal, stamped as PVGIS stamps (the hour's start in UTC, the value at its middle).
WeatherYear dayOfHours(double latitude, double longitude, int month, int day, double dhi, double dni) {
    WeatherYear year{};
    year.format = WeatherFormat::pvgisCsv;
    year.site = {latitude, longitude, 0, 0};
    for (int h = 0; h < 24; ++h) {
        const int64_t moment = dayStartMicros(2019, month, day) + h * 3600000000LL + 1800000000LL;
        year.hours.push_back({2019, month, day, h, 0, 10 + h, moment, 800, dni, dhi, missingValue, missingValue});
    }
    return year;
}

TEST(Horizon, TheSunBehindTheProfileLosesItsBeamAndCircumsolarPart) {
    const WeatherYear year = dayOfHours(40, 0, 6, 21, 100, 700);
    const HorizonProfile east = profileOf({0, 60, 90, 120, 180}, {0, 0, 40, 0, 0});  // a hill in the east
    WeatherSky open, hill;
    std::vector<SunVector> scratch;
    skyOfYear(year, SkyChoice{DiffuseSource::measured, SkyModel::perez, nullptr, 0}, open, scratch);
    skyOfYear(year, SkyChoice{DiffuseSource::measured, SkyModel::perez, &east, 0}, hill, scratch);
    const PlaneView plane = planeViewUnder(hill, 90, -90, 0.2);
    const PlaneView bare = planeViewUnder(open, 90, -90, 0.2);
    EXPECT_LT(plane.isotropicView, bare.isotropicView);
    int blocked = 0;
    for (size_t i = 0; i < year.hours.size(); ++i) {
        const HourSky& h = hill.hours[i];
        const double elevation = std::asin(h.sun.up) / rad;
        const double azimuth = std::atan2(h.sun.east, h.sun.north) / rad;
        EXPECT_EQ(h.blocked, h.sun.up > 0 && elevation < horizonElevationAt(east, azimuth)) << i;
        const PlaneHour a = planeHourOf(open.hours[i], bare), b = planeHourOf(h, plane);
        if (h.blocked) {
            ++blocked;
            EXPECT_EQ(b.direct, 0);
            EXPECT_EQ(b.circumsolar, 0);
            EXPECT_GT(a.direct + a.circumsolar, 0) << i;
        } else {
            EXPECT_EQ(b.direct, a.direct);
            EXPECT_EQ(b.circumsolar, a.circumsolar);
        }
        // The band and the ground are left as they are; the isotropic part loses the hidden share
        // (unless the sum falls below 0, where all of the sky's parts are 0).
        EXPECT_EQ(b.reflected, a.reflected);
        if (b.diffuse > 0) {
            EXPECT_EQ(b.horizonBand, a.horizonBand);
            EXPECT_NEAR(b.isotropic, a.isotropic * plane.isotropicView / bare.isotropicView, 1e-9);
        } else {
            EXPECT_LT(a.isotropic * plane.isotropicView / bare.isotropicView + a.horizonBand, 0);
        }
    }
    EXPECT_GE(blocked, 2);  // the first hours of the morning
}

TEST(SunriseHour, WorkedAtTheMiddleOfItsSunlitPart) {
    // Madrid, 21 June: the sun rises near 4:45 UTC; the hour 4:00-5:00 (value at 4:30) holds it.
    const double lat = 40.4, lon = -3.7;
    const int64_t hourStart = dayStartMicros(2019, 6, 21) + 4 * 3600000000LL;
    WeatherYear year = dayOfHours(lat, lon, 6, 21, 60, 413);  // values at each hour's middle
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, SkyChoice{DiffuseSource::measured, SkyModel::isotropic, nullptr, 0}, sky, scratch);
    // Find the crossing second by second, independently of the tool's bisection.
    int64_t rise = hourStart;
    while (sunAt(rise, lat, lon).up <= 0) rise += 1000000;
    EXPECT_GT(rise, hourStart + 1800000000LL);  // after the hour's middle: it used to be dark
    EXPECT_EQ(sky.hours[4].moment, rise + (hourStart + 3600000000LL - rise) / 2 / 1000000 * 1000000);
    EXPECT_NEAR(sky.hours[4].sunlit, static_cast<double>(hourStart + 3600000000LL - rise) / 3600e6, 1e-9);
    // An hour with the sun up throughout, or down throughout, keeps its middle.
    EXPECT_EQ(sky.hours[9].moment, year.hours[9].moment);
    EXPECT_EQ(sky.hours[9].sunlit, 1);
    EXPECT_EQ(sky.hours[2].moment, year.hours[2].moment);
    EXPECT_EQ(sky.hours[2].sunlit, 0);

    // The sunrise hour's measured beam now reaches an east wall, and the sunset hour's a west
    // wall; the hour is counted as daylight.
    EXPECT_GT(planeHourOf(sky.hours[4], planeViewOf(90, -90, 0)).direct, 300);
    EXPECT_EQ(sky.months[5].daylight, 16);  // 4:00 to 20:00 UTC, both ends' hours included

    // Rows of 30 minutes (values at their middles): the row 4:30-5:00 holds no sunrise and keeps
    // its moment; the row 4:00-4:30 does not hold it either; a sunrise is sought only within a
    // row's own step, never across the neighbouring row's.
    WeatherYear halves{};
    halves.format = WeatherFormat::pvgisCsv;
    halves.site = {lat, lon, 0, 0};
    halves.stepMinutes = 30;
    for (int k = 0; k < 48; ++k) {
        const int64_t at = dayStartMicros(2019, 6, 21) + k * 1800000000LL + 900000000LL;
        halves.hours.push_back({2019, 6, 21, k / 2, k % 2 * 30, 10 + k, at, 800, 413, 60, missingValue, missingValue});
    }
    skyOfYear(halves, SkyChoice{DiffuseSource::measured, SkyModel::isotropic, nullptr, 0}, sky, scratch);
    const int risingRow = static_cast<int>((rise - dayStartMicros(2019, 6, 21)) / 1800000000LL);
    for (int k = risingRow - 1; k <= risingRow + 1; ++k) {
        const int64_t from = dayStartMicros(2019, 6, 21) + k * 1800000000LL, to = from + 1800000000LL;
        EXPECT_GE(sky.hours[k].moment, from) << "row " << k;
        EXPECT_LE(sky.hours[k].moment, to) << "row " << k;
        EXPECT_EQ(sky.hours[k].sunlit > 0 && sky.hours[k].sunlit < 1, k == risingRow) << "row " << k;
    }
}

TEST(MeasuredHour, InconsistentHoursAreCountedAndSplitByTheModel) {
    WeatherYear year = dayOfHours(45, 8, 6, 21, 100, 700);
    // 12:00: diffuse 900 over a global of 800 (past 5% + 5); 13:00: diffuse 845 (within);
    // 14:00: beam normal 1500 above E0n.
    year.hours[12].dhi = 900;
    year.hours[13].dhi = 845;
    year.hours[14].dni = 1500;
    WeatherSky sky, model;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::measured, sky, scratch);
    skyOfYear(year, DiffuseSource::model, model, scratch);
    EXPECT_EQ(sky.months[5].inconsistent, 2);
    EXPECT_EQ(sky.months[5].firstInconsistentLine, 22);
    for (int i : {12, 14}) {
        EXPECT_EQ(sky.hours[i].diffuse, model.hours[i].diffuse) << i;
        EXPECT_EQ(sky.hours[i].beamNormal, model.hours[i].beamNormal) << i;
    }
    EXPECT_EQ(sky.hours[13].diffuse, 845);
    EXPECT_EQ(sky.hours[11].beamNormal, 700);
    EXPECT_EQ(sky.months[5].modelled, 0);
}

TEST(TimingCheck, FindsTheShiftThatBalancesTheClearestDays) {
    // The synthetic year's values stand at the middle of their UTC hours (the sun by local mean
    // time, within the equation of time's quarter of an hour); PVGIS CSV with the offset 0.5
    // puts the moments there. Moving the moments by a whole hour either way moves the estimate
    // back by as much.
    WeatherYear year{};
    WeatherProblem problem{};
    ASSERT_TRUE(readWeatherText(madePvgisCsv(MadeSite{}, 0.5), year, problem)) << problem.message;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    const double right = estimateTimeShift(year, sky);
    EXPECT_LE(std::fabs(right), 0.2);
    for (int hours : {-1, 1}) {
        skyOfYear(year, SkyChoice{DiffuseSource::model, SkyModel::isotropic, nullptr, hours * 3600000000LL}, sky, scratch);
        EXPECT_NEAR(estimateTimeShift(year, sky), right - hours, 0.1 + 1e-9) << hours;
    }
    // Past two hours the estimate stops at the end of its range; a year of darkness has none.
    skyOfYear(year, SkyChoice{DiffuseSource::model, SkyModel::isotropic, nullptr, -3 * 3600000000LL}, sky, scratch);
    EXPECT_EQ(estimateTimeShift(year, sky), 2);
    for (WeatherHour& h : year.hours) h.ghi = 0;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    EXPECT_TRUE(std::isnan(estimateTimeShift(year, sky)));
}

}  // namespace
