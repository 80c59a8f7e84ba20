// SPDX-License-Identifier: GPL-2.0-or-later
// The PV chain in process, each step against hours worked by hand: the cover's loss at normal,
// 60 and 85 degrees (the references in the angle-difference form of Fresnel's equations, not the
// cosine form the code uses), the cell temperature of a hot calm hour and a cold windy one, the
// DC with the losses, the inverter's curve, its clipping and the night; then a year whose sums
// are its hours' sums, and hours without temperature or wind taking the defaults.
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <vector>

#include "solar/pv_system.h"
#include "solar/pv_year.h"
#include "solar/weather_hours.h"
#include "tests/support/weather_year_maker.h"
#include "weather/weather_file.h"

namespace {

constexpr double pi = 3.14159265358979323846;

double cosDegrees(double d) { return std::cos(d * pi / 180); }

// A plane's hour: the beam, the sky's and the ground's light, their total and the beam's cosine.
PlaneHour planeHour(double direct, double diffuse, double reflected, double total, double cosIncidence) {
    PlaneHour p{};
    p.direct = direct;
    p.diffuse = diffuse;
    p.reflected = reflected;
    p.total = total;
    p.cosIncidence = cosIncidence;
    return p;
}

TEST(PvSystem, CoverLossAgainstHandWorkedAngles) {
    const struct {
        double degrees, iam;
    } cases[] = {
        {0, 1.0},
        {30, 0.9978868630200606},
        {60, 0.9460029142226124},
        {85, 0.40087915031774435},
        {89.9, 0.010448711210736792},
        {90, 0},
        {120, 0},  // the sun behind the plane
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(iamPhysical(cosDegrees(c.degrees)), c.iam, 1e-12) << c.degrees;
    }
    EXPECT_EQ(iamPhysical(1.0000000000000002), iamPhysical(1));  // a rounding past 1 is normal
    EXPECT_EQ(iamPhysical(NAN), 0);
}

TEST(PvSystem, CellTemperatureOfEachMountAndWeather) {
    const struct {
        PvMount mount;
        double irradiance, air, wind, cell;
        const char* what;
    } cases[] = {
        {PvMount::openRack, 1000, 35, 0, 66.4388247141845, "hot calm hour"},
        {PvMount::openRack, 600, -5, 10, 4.86012975654718, "cold windy hour"},
        {PvMount::closeRoof, 1000, 35, 0, 86.79283386489851, "hot calm, close to the roof"},
        {PvMount::insulatedBack, 800, 30, 2, 73.97457947103408, "insulated back"},
        {PvMount::openRackGlass, 0, 12.5, 3, 12.5, "night: the air's temperature"},
    };
    for (const auto& c : cases) {
        EXPECT_NEAR(sapmCellTemperature(c.irradiance, c.air, c.wind, sapmCoefficientsOf(c.mount)), c.cell, 1e-9)
            << c.what;
    }
    // The table holds the published rows, named as the command line takes them.
    ASSERT_EQ(std::size(pvMounts), 4u);
    EXPECT_STREQ(pvMounts[0].name, "open-rack");
    EXPECT_EQ(sapmCoefficientsOf(PvMount::openRackGlass).b, -0.0594);
}

TEST(PvSystem, DcLossesAndInverter) {
    EXPECT_NEAR(pvwattsDefaultLossShare(), 0.14075660688264469, 1e-15);
    EXPECT_EQ(std::round(pvwattsDefaultLossShare() * 10000) / 100, 14.08);
    EXPECT_DOUBLE_EQ(pvwattsDc(1000, 25, 5000, -0.0037), 5000);
    EXPECT_DOUBLE_EQ(pvwattsDc(500, 45, 5000, -0.0037), 2500 * (1 - 0.074));
    // The inverter's curve: 5 kWp at DC/AC 1.2, an AC rating of 4166.7 W and a DC input rating
    // of 4340.3 W.
    const double rating = 5000 / 1.2;
    const struct {
        double dc, ac;
    } cases[] = {
        {4296.2169655867765, 4124.813152672935},  // zeta 0.98985, efficiency 0.96010
        {100, 72.65501178651725},         // a dim hour, far down the curve
        {10, 0},                          // the fitted curve below zero: nothing, never a draw
        {0, 0},
        {-50, 0},
        {9000, rating},                   // clipped at the rating
    };
    for (const auto& c : cases) EXPECT_NEAR(pvwattsInverter(c.dc, rating), c.ac, 1e-4) << c.dc;
}

TEST(PvSystem, WholeHoursWorkedByHand) {
    const PvSystem fiveKw = pvSystemOf(5, -0.37, pvwattsDefaultLossShare() * 100, 1.2, PvMount::openRack);
    const PvSystem oversized = pvSystemOf(5, -0.37, pvwattsDefaultLossShare() * 100, 1.3, PvMount::openRack);
    const struct {
        const char* what;
        PlaneHour plane;
        double air, wind;
        const PvSystem* system;
        double effective, cell, dc, ac;
    } cases[] = {
        {"normal incidence", planeHour(800, 150, 20, 970, 1), 25, 1, &fiveKw, 970, 53.502416355801415, 3727.8482018821182,
         3583.623513275549},
        {"60 degrees", planeHour(400, 150, 20, 570, cosDegrees(60)), 15, 3, &fiveKw, 548.401165689045, 29.654051782736857,
         2315.47922403088, 2228.3917044940968},
        {"85 degrees", planeHour(60, 80, 10, 150, cosDegrees(85)), 10, 2, &fiveKw, 114.05274901906466, 14.1216284907479,
         509.7176559050358, 474.0751183586363},
        {"above the inverter's rating", planeHour(900, 200, 30, 1130, 1), 5, 6, &oversized, 1130, 28.880736617585217,
         4785.017505075608, 5000 / 1.3},
        {"night", planeHour(0, 0, 0, 0, -0.4), 8, 4, &fiveKw, 0, 8, 0, 0},
    };
    for (const auto& c : cases) {
        const PvHour h = pvHourOf(c.plane, c.air, c.wind, *c.system);
        EXPECT_NEAR(h.effective, c.effective, 1e-9) << c.what;
        EXPECT_NEAR(h.cellTemperature, c.cell, 1e-9) << c.what;
        EXPECT_NEAR(h.dc, c.dc, 1e-8) << c.what;
        EXPECT_NEAR(h.ac, c.ac, 1e-8) << c.what;
    }
    // A gamma of -2 %/C past 75 C: no negative DC.
    const PvSystem steep = pvSystemOf(5, -2, 0, 1.2, PvMount::insulatedBack);
    EXPECT_EQ(pvHourOf(planeHour(900, 100, 0, 1000, 1), 60, 0, steep).dc, 0);
}

WeatherYear madeYear(const MadeSite& site) {
    WeatherYear year{};
    WeatherProblem problem{};
    EXPECT_TRUE(readWeatherText(madeEpw(site, false), year, problem)) << problem.message;
    return year;
}

TEST(PvYear, TheSumsAreTheHoursSums) {
    MadeSite site;
    site.missingHours = {12, 4000, 4001};
    const WeatherYear year = madeYear(site);
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    const PlaneView plane = planeViewOf(30, 10, 0.2);
    const PvSystem system = pvSystemOf(4, -0.37, 14, 1.2, PvMount::openRack);

    PvYearResult result;
    pvYearOnPlane(year, sky, plane, system, 0, result);
    ASSERT_EQ(result.days.size(), 365u);
    ASSERT_EQ(result.months.size(), 12u);
    double ac = 0, planeWh = 0;
    for (size_t i = 0; i < year.hours.size(); ++i) {
        if (std::isnan(sky.hours[i].ghi)) continue;  // left out, as from the plane's sums
        const PvHour h = pvHourOfYear(year, sky, i, plane, system);
        ac += h.ac;
        planeWh += planeHourOf(sky.hours[i], plane).total;
        EXPECT_GE(h.ac, 0);
        EXPECT_LE(h.ac, system.acRating);
    }
    EXPECT_NEAR(result.whole.acWh, ac, ac * 1e-12);
    EXPECT_NEAR(result.whole.planeWh, planeWh, planeWh * 1e-12);
    double days = 0, months = 0;
    for (const PvSums& d : result.days) days += d.acWh;
    for (const PvSums& m : result.months) months += m.acWh;
    EXPECT_NEAR(days, ac, ac * 1e-12);
    EXPECT_NEAR(months, ac, ac * 1e-12);
    // The plane's sum is the one the plane's rows give; the sweep's measure the same year.
    YearResult rows;
    weatherYearOnPlane(year, sky, plane, 0, rows);
    EXPECT_EQ(static_cast<float>(result.whole.planeWh), rows.whole.total);
    const PvSums total = pvTotalOnPlane(year, sky, plane, system, 0);
    EXPECT_NEAR(total.acWh, ac, ac * 1e-12);
    EXPECT_EQ(total.planeWh, weatherTotalOnPlane(year, sky, plane, 0));
    // A clear-sky year at 40 N: some 1400 to 1900 kWh/kWp and a performance ratio near 0.8.
    EXPECT_GT(specificYield(result.whole, system), 1400);
    EXPECT_LT(specificYield(result.whole, system), 1900);
    EXPECT_GT(performanceRatio(result.whole, system), 0.7);
    EXPECT_LT(performanceRatio(result.whole, system), 0.85);

    PvYearResult july;
    pvYearOnPlane(year, sky, plane, system, 7, july);
    EXPECT_EQ(july.days.size(), 31u);
    ASSERT_EQ(july.months.size(), 1u);
    EXPECT_EQ(july.whole.acWh, july.months[0].acWh);
    EXPECT_EQ(july.months[0].acWh, result.months[6].acWh);
    EXPECT_TRUE(std::isnan(performanceRatio({0, 0}, system)));
}

TEST(PvYear, ARowOfAShorterStepCountsForItsShareOfAnHour) {
    WeatherYear year = madeYear(MadeSite{});
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    const PlaneView plane = planeViewOf(30, 0, 0.2);
    const PvSystem system = pvSystemOf(5, -0.37, 14, 1.2, PvMount::openRack);
    PvYearResult hourly, halves;
    pvYearOnPlane(year, sky, plane, system, 0, hourly);
    // The same rows read as 30-minute steps: each is half the energy, as in the plane's own sums.
    year.stepMinutes = 30;
    pvYearOnPlane(year, sky, plane, system, 0, halves);
    EXPECT_EQ(halves.whole.acWh, hourly.whole.acWh / 2);
    EXPECT_EQ(halves.whole.planeWh, hourly.whole.planeWh / 2);
    YearResult rows;
    weatherYearOnPlane(year, sky, plane, 0, rows);
    EXPECT_EQ(static_cast<float>(halves.whole.planeWh), rows.whole.total);
    EXPECT_EQ(pvTotalOnPlane(year, sky, plane, system, 0).planeWh, weatherTotalOnPlane(year, sky, plane, 0));
    EXPECT_EQ(performanceRatio(halves.whole, system), performanceRatio(hourly.whole, system));
}

TEST(PvYear, HoursWithoutTemperatureOrWindTakeTheDefaults) {
    WeatherYear year = madeYear(MadeSite{});
    ASSERT_TRUE(year.hasTemperature && year.hasWind);
    // Noon-ish hours of 2 January and 3 July lack the temperature, one of them the wind too.
    const size_t noon = 24 + 12, summer = (31 + 28 + 31 + 30 + 31 + 30 + 2) * 24 + 12;
    year.hours[noon].airTemperature = NAN;
    year.hours[summer].airTemperature = NAN;
    year.hours[summer].windSpeed = NAN;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    const PlaneView plane = planeViewOf(35, 0, 0.2);
    const PvSystem system = pvSystemOf(10, -0.4, 10, 1.1, PvMount::closeRoof);
    for (size_t i : {noon, summer}) {
        const PlaneHour p = planeHourOf(sky.hours[i], plane);
        ASSERT_GT(p.total, 100);
        const PvHour h = pvHourOfYear(year, sky, i, plane, system);
        const PvHour expected = pvHourOf(p, 20, i == summer ? 1 : year.hours[i].windSpeed, system);
        EXPECT_EQ(h.cellTemperature, expected.cellTemperature);
        EXPECT_EQ(h.ac, expected.ac);
    }
    PvWeatherGaps gaps[12];
    pvWeatherGapsOf(year, gaps);
    EXPECT_EQ(gaps[0].temperature, 1);
    EXPECT_EQ(gaps[0].firstTemperatureLine, year.hours[noon].line);
    EXPECT_EQ(gaps[0].wind, 0);
    EXPECT_EQ(gaps[6].temperature, 1);
    EXPECT_EQ(gaps[6].wind, 1);
    EXPECT_EQ(gaps[6].firstWindLine, year.hours[summer].line);
    // A format without the fields at all is not counted hour by hour.
    year.hasTemperature = year.hasWind = false;
    pvWeatherGapsOf(year, gaps);
    EXPECT_EQ(gaps[0].temperature + gaps[6].temperature + gaps[6].wind, 0);
}

}  // namespace
