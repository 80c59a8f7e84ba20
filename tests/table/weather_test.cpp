// SPDX-License-Identifier: GPL-2.0-or-later
// The weather year in process: the sun against a published position and against the PSA
// equations written out plainly (angles, not the rotations the tool uses), hours worked by hand
// through the clearness index, the diffuse fraction and the plane, each reader on its small
// fixture, and the faults each reader must name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "table/solar_position.h"
#include "table/weather_file.h"
#include "table/weather_hours.h"
#include "table_runner.h"
#include "weather_year_maker.h"

namespace {

// Directory of the reader fixtures, taken as a string from the macro; fixture() below joins a file
// name onto it with a slash.
const std::string fixtures = HELIOX4_WEATHER_FIXTURES;

// PSA as its paper writes it: right ascension, declination and hour angle as angles, acos and
// atan2 at the end, the parallax added to the zenith angle. Degrees; azimuth from north.
void psaReference(int year, int month, int day, double hoursUt, double lat, double lon, double& zenith,
                  double& azimuth) {
    const double pi = 3.14159265358979323846, rad = pi / 180;
    // a1 is -1 for January and February (for month 1, (1 - 14) / 12 truncates to -1) and 0 for
    // every later month, so the integer day count treats those two months as the tail of the
    // previous year.
    const long a1 = (month - 14) / 12;
    const long a2 = (1461 * (year + 4800 + a1)) / 4 + (367 * (month - 2 - 12 * a1)) / 12 -
                    (3 * ((year + 4900 + a1) / 100)) / 4 + day - 32075;
    // n counts days from the epoch 2451545.0: the integer day number starts at noon, so 0.5 is
    // taken off before the UT hours are added as a fraction of a day.
    const double n = static_cast<double>(a2) - 0.5 + hoursUt / 24 - 2451545.0;
    const double omega = 2.1429 - 0.0010394594 * n;
    const double meanLongitude = 4.8950630 + 0.017202791698 * n;
    const double meanAnomaly = 6.2400600 + 0.0172019699 * n;
    const double lambda = meanLongitude + 0.03341607 * std::sin(meanAnomaly) +
                          0.00034894 * std::sin(2 * meanAnomaly) - 0.0001134 - 0.0000203 * std::sin(omega);
    const double epsilon = 0.4090928 - 6.2140e-9 * n + 0.0000396 * std::cos(omega);
    // atan2 returns (-pi, pi]; the next line moves right ascension into [0, 2 pi) so it matches
    // the range the hour angle is built against.
    double ra = std::atan2(std::cos(epsilon) * std::sin(lambda), std::cos(lambda));
    if (ra < 0) ra += 2 * pi;
    const double decl = std::asin(std::sin(epsilon) * std::sin(lambda));
    // gmst is in hours and is never reduced modulo 24; the sines and cosines that use the hour
    // angle absorb any whole turns.
    const double gmst = 6.6974243242 + 0.0657098283 * n + hoursUt;
    // Hours times 15 give degrees, and east longitude is added before the conversion to radians
    // and the subtraction of right ascension.
    const double hourAngle = (gmst * 15 + lon) * rad - ra;
    const double phi = lat * rad;
    double z = std::acos(std::cos(phi) * std::cos(hourAngle) * std::cos(decl) + std::sin(decl) * std::sin(phi));
    // This azimuth is measured from north and wrapped into [0, 2 pi) on the next line; it is
    // undefined when the sun is at the zenith or nadir, which the test skips.
    double az = std::atan2(-std::sin(hourAngle), std::tan(decl) * std::cos(phi) - std::sin(phi) * std::cos(hourAngle));
    if (az < 0) az += 2 * pi;
    // The correction is zero with the sun overhead and largest, the bare ratio in radians, when z
    // is 90 degrees; it is added after the azimuth, which it does not change.
    z += 6371.01 / 149597890 * std::sin(z);
    zenith = z / rad;
    azimuth = az / rad;
}

// Smallest separation of two angles in degrees: remainder maps the difference into [-180, 180], so
// 359 against 1 gives remainder(358, 360) = -2, a gap of 2.
double angleGap(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

// Five sites cover both hemispheres, the equator and the far north, with 2000 and 2016 as leap
// years, so day and year handling are exercised away from one latitude.
TEST(SolarPosition, MatchesThePsaEquationsOverSitesAndYears) {
    const struct {
        double lat, lon;
        int year;
    } sites[] = {{40.45, -3.55, 2019}, {-33.9, 151.2, 2007}, {64.1, -21.9, 2016}, {0, 0, 2000}, {36.1, -79.95, 1988}};
    for (const auto& s : sites) {
        std::vector<int64_t> moments;
        // Days 1, 8, ... 365 give 53 days of 24 half-past-hour moments, 1272 per site, so each
        // season and each hour angle is sampled.
        for (int day = 1; day <= 365; day += 7) {
            for (int h = 0; h < 24; ++h) {
                moments.push_back(dayStartMicros(s.year, 1, 1) + (day - 1) * 86400000000LL + h * 3600000000LL + 1800000000LL);
            }
        }
        std::vector<SunVector> run(moments.size());
        // The batched path fills run for all moments in one call; each result is compared with
        // both the reference and the single-moment sunAt below.
        sunForMoments(moments.data(), moments.size(), s.lat, s.lon, run.data());
        for (size_t i = 0; i < moments.size(); ++i) {
            // The offset into the year is split back into a whole day index and fractional hours
            // (0.5 to 23.5), which is the form psaReference takes.
            const int64_t ofYear = moments[i] - dayStartMicros(s.year, 1, 1);
            const int dayOfYear = static_cast<int>(ofYear / 86400000000LL);
            const double hours = static_cast<double>(ofYear % 86400000000LL) / 3600e6;
            double zenith, azimuth;
            // Day of the year as 1 January plus days: the reference's Julian day takes it.
            psaReference(s.year, 1, 1 + dayOfYear, hours, s.lat, s.lon, zenith, azimuth);
            const SunVector direct = sunAt(moments[i], s.lat, s.lon);
            // sunAt must match the plain angle equations to 1e-9 degrees, while the batched run is
            // allowed 1e-5, a looser bound for the same inputs.
            ASSERT_NEAR(zenithDegrees(direct), zenith, 1e-9) << s.lat << " " << i;
            ASSERT_NEAR(zenithDegrees(run[i]), zenith, 1e-5) << s.lat << " " << i;
            // Near the zenith or nadir azimuth has no stable value, so it is checked only away
            // from them.
            if (zenith > 0.01 && zenith < 179.99) {
                // The tool's azimuth is reported 180 degrees away from the reference's north-based
                // one, so 180 is added before angleGap compares them on the circle.
                ASSERT_LT(angleGap(azimuthDegrees(direct) + 180, azimuth), 1e-8) << s.lat << " " << i;
                ASSERT_LT(angleGap(azimuthDegrees(run[i]) + 180, azimuth), 1e-5) << s.lat << " " << i;
            }
            // The extraterrestrial irradiance must be the same whether computed in a batch or for
            // a single moment.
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
    // The tool gives no refraction, so the published topocentric zenith is compared after that
    // refraction is added back, within a hundredth of a degree.
    EXPECT_NEAR(zenithDegrees(sun), 50.11162 + 0.01633, 0.01);
    // As above, 180 is taken off the published azimuth to match the tool's reference direction.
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
    // Only the sun's up part, 0.5 = cos 60, and e0 = 1367 enter the split; ghi is 400 and diffuse
    // and beam start at zero to be filled in by hand below.
    HourSky h{{0.5, 0, -sinZ, 1367}, 400, 0, 0};
    const double kt = hourClearness(h.ghi, h.sun.e0, h.sun.up);
    EXPECT_NEAR(kt, 0.5852231163, 1e-9);
    const double fraction = diffuseFractionOf(kt);
    EXPECT_NEAR(fraction, 0.4801894660, 1e-9);
    h.diffuse = fraction * h.ghi;
    // Beam normal is the horizontal beam divided by cos Z: (400 - 192.076) / 0.5 = 415.848.
    h.beamNormal = (h.ghi - h.diffuse) / h.sun.up;
    // Expected values follow the isotropic sky: diffuse 192.076 x (1 + cos 30) / 2 = 179.209,
    // reflected 400 x 0.2 x (1 - cos 30) / 2 = 5.359, and direct 415.848 x 0.86603 = 360.135,
    // which sum to 544.703.
    const PlaneHour p = planeHourOf(h, planeViewOf(30, 0, 0.2));
    EXPECT_NEAR(p.direct, 360.1353021, 1e-6);
    EXPECT_NEAR(p.diffuse, 179.2091484, 1e-6);
    EXPECT_NEAR(p.reflected, 5.3589838, 1e-6);
    EXPECT_NEAR(p.total, 544.7034344, 1e-6);
    // The plane turned to face north sees no beam; east-facing vertical sees it at 90 degrees.
    EXPECT_EQ(planeHourOf(h, planeViewOf(45, 180, 0.2)).direct, 0);
    // Facing east with the sun due south, incidence is 90 degrees and the beam falls to zero only
    // within rounding.
    EXPECT_NEAR(planeHourOf(h, planeViewOf(90, -90, 0)).direct, 0, 1e-9);
}

TEST(WeatherHour, ClearnessAndFractionAtTheirLimits) {
    // Each row gives ghi, e0 and cos Z with the clearness and diffuse fraction the two functions
    // must return exactly.
    const struct {
        double ghi, e0, cosZ, kt, fraction;
    } cases[] = {
        {20, 1367, 0.03, 20 / (1367 * 0.065), 1 - 0.249 * (20 / (1367 * 0.065))},  // low sun: 0.065 floor
        {1000, 1367, 0.7, 1, 0.177},                                               // capped at 1
        {800, 1367, 0.8, 800 / (1367 * 0.8), 1.557 - 1.84 * (800 / (1367 * 0.8))},  // middle piece
        {0, 1400, 0.5, 0, 1},
    };
    // Rows traced: cos Z 0.03 is raised to 0.065, so kt = 20 / 88.855 = 0.2251 on the low piece;
    // 1000 / (1367 x 0.7) = 1.045 is capped at 1, giving 0.177; 800 / 1093.6 = 0.7315 uses 1.557 -
    // 1.84 kt; zero global gives kt 0 and an all-diffuse fraction of 1.
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(hourClearness(c.ghi, c.e0, c.cosZ), c.kt) << c.ghi;
        EXPECT_DOUBLE_EQ(diffuseFractionOf(c.kt), c.fraction) << c.ghi;
    }
}

TEST(WeatherHour, LowSunAndMissingHoursThroughTheYear) {
    // One PVGIS-like year of zeros but for three hours: one near sunrise (zenith past 87: all
    // diffuse), one at noon, one missing.
    WeatherYear year{};
    // The format is set by hand because the year is built here rather than read from a file.
    year.format = WeatherFormat::pvgisCsv;
    year.site = {45, 8, 250, 0};
    for (int d = 0; d < 365; ++d) {
        for (int h = 0; h < 24; ++h) {
            const int64_t moment = dayStartMicros(2018, 1, 1) + d * 86400000000LL + h * 3600000000LL + 1800000000LL;
            year.hours.push_back({2018, 1, 1, h, 0, 1, moment, 0, 0, 0});
        }
    }
    // 1 January; at 45 N 8 E the sun rises near 7:40 UTC.
    year.hours[7].ghi = 5;   // 7:30 UTC: below the horizon or just above it
    year.hours[11].ghi = 300;
    // A missing hour stays NaN in the sky and is counted in its month, and in missingDaylight as
    // well because it falls at noon.
    year.hours[12].ghi = missingValue;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    EXPECT_GT(zenithDegrees(sky.hours[7].sun), 87);
    EXPECT_EQ(sky.hours[7].diffuse, 5);
    EXPECT_EQ(sky.hours[7].beamNormal, 0);
    EXPECT_GT(sky.hours[11].beamNormal, 0);
    EXPECT_TRUE(std::isnan(sky.hours[12].ghi));
    EXPECT_EQ(sky.months[0].missing, 1);
    EXPECT_EQ(sky.months[0].missingDaylight, 1);
    EXPECT_EQ(sky.months[0].firstLine, 1);
    // Horizontal plane with no shading: its total is the sum of the known global values, 5 + 300 =
    // 305, and the NaN hour must contribute zero rather than poisoning the sum.
    const double total = weatherTotalOnPlane(year, sky, planeViewOf(0, 0, 0.2), 0);
    EXPECT_NEAR(total, 305, 1e-9);  // a horizontal plane gets the global back; the gap adds nothing
}

TEST(WeatherHour, MeasuredDiffuseWhereTheFileHasIt) {
    WeatherYear year{};
    year.site = {45, 8, 250, 0};
    const int64_t noon = dayStartMicros(2018, 6, 21) + 11 * 3600000000LL + 1800000000LL;
    // Initializers are year, month, day, hour, a zero, the source line, the moment, then ghi, dni
    // and dhi; only the first hour has both measured components.
    year.hours = {{2018, 6, 21, 11, 0, 10, noon, 800, 700, 150},
                  {2018, 6, 21, 12, 0, 11, noon + 3600000000LL, 800, missingValue, 150},
                  {2018, 6, 21, 13, 0, 12, noon + 7200000000LL, 800, 700, missingValue}};
    WeatherSky sky;
    std::vector<SunVector> scratch;
    // With the measured source, an hour that has both dni and dhi keeps them as given: diffuse
    // 150, beam 700.
    skyOfYear(year, DiffuseSource::measured, sky, scratch);
    EXPECT_EQ(sky.hours[0].diffuse, 150);
    EXPECT_EQ(sky.hours[0].beamNormal, 700);
    // Without both, the hour takes the correlation's split, and is counted.
    WeatherSky model;
    skyOfYear(year, DiffuseSource::model, model, scratch);
    // Hours lacking dni or dhi must match the pure-model sky exactly, so the fallback runs the
    // same correlation rather than mixing in the one measured value.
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
    // A horizontal plane sees the beam times cos Z and the full measured diffuse; with zero tilt,
    // the ground term is zero.
    EXPECT_NEAR(p.direct, 700 * sky.hours[0].sun.up, 1e-9);
    EXPECT_EQ(p.diffuse, 150);
    EXPECT_EQ(p.reflected, 0);
}

// Reads a named fixture as one string; the caller asserts it is not empty before parsing.
std::string fixture(const char* name) { return readWholeFile(fixtures + "/" + name); }

// Each row fixes what one reader must produce from its two-day fixture: site, first stamp, first
// moment, and counts of missing values.
TEST(WeatherReaders, EachFixtureReadAsItsFormat) {
    const struct {
        const char* file;
        WeatherFormat format;
        double latitude, longitude, timeZone;
        int year, month, day, hour;  // the first hour's stamp
        const char* moment;          // of the first hour, checked through its offset from 0h
        // Traced for two rows: an EPW hour 1 with zone 1 centres at 0:30 local, so -0.5 h UTC; a
        // TMY3 hour 1 with zone -5 centres at 5.5 h UTC.
        double firstMomentHours;     // UTC hours from the stamp's day start
        int missingGhi, missingDni;
    } cases[] = {
        {"pvgis_two_days.csv", WeatherFormat::pvgisCsv, 45, 8, 0, 2018, 1, 1, 0, "stamp + offset", 0.1761, 0, 0},
        {"pvgis_two_days.json", WeatherFormat::pvgisJson, 45, 8, 0, 2018, 1, 1, 0, "stamp + offset", 0.1761, 0, 0},
        {"pvgis_two_days.epw", WeatherFormat::pvgisEpw, 45, 8, 0, 2018, 1, 1, 1, "end + offset", 1 - 0.8239, 0, 0},
        {"two_days.epw", WeatherFormat::epw, 45, 8, 1, 1999, 1, 1, 1, "middle, less zone", 0.5 - 1, 1, 0},
        {"two_days.tmy3.csv", WeatherFormat::tmy3, 36.1, -79.95, -5, 1988, 1, 1, 1, "middle, less zone", 0.5 + 5, 1, 1},
    };
    for (const auto& c : cases) {
        const std::string text = fixture(c.file);
        ASSERT_FALSE(text.empty()) << c.file;
        // Detection reports a PVGIS EPW as plain EPW; only readEpw, reached through the default
        // branch, tells the two apart and records pvgisEpw.
        EXPECT_EQ(detectWeatherFormat(text), c.format == WeatherFormat::pvgisEpw ? WeatherFormat::epw : c.format);
        WeatherYear year{};
        WeatherProblem problem{};
        bool read = false;
        switch (c.format) {
            case WeatherFormat::pvgisCsv: read = readPvgisCsv(text, year, problem); break;
            case WeatherFormat::pvgisJson: read = readPvgisJson(text, year, problem); break;
            case WeatherFormat::tmy3: read = readTmy3(text, year, problem); break;
            default: read = readEpw(text, year, problem); break;
        }
        ASSERT_TRUE(read) << c.file << ": " << problem.line << " " << problem.message;
        EXPECT_EQ(year.format, c.format) << c.file;
        EXPECT_DOUBLE_EQ(year.site.latitude, c.latitude) << c.file;
        EXPECT_DOUBLE_EQ(year.site.longitude, c.longitude) << c.file;
        EXPECT_DOUBLE_EQ(year.site.timeZone, c.timeZone) << c.file;
        // Each fixture holds two days, so every reader must yield 48 hours.
        ASSERT_EQ(year.hours.size(), 48u) << c.file;
        const WeatherHour& first = year.hours[0];
        EXPECT_EQ(first.year, c.year) << c.file;
        EXPECT_EQ(first.month, c.month) << c.file;
        EXPECT_EQ(first.day, c.day) << c.file;
        EXPECT_EQ(first.hour, c.hour) << c.file;
        EXPECT_EQ(first.moment - dayStartMicros(c.year, 1, 1), std::llround(c.firstMomentHours * 3600e6))
            << c.file << ": " << c.moment;
        int missingGhi = 0, missingDni = 0;
        for (const WeatherHour& h : year.hours) {
            missingGhi += std::isnan(h.ghi);
            missingDni += std::isnan(h.dni);
            // Missing values must come through as NaN and every present global value must lie in
            // [0, 1000).
            EXPECT_TRUE(std::isnan(h.ghi) || (h.ghi >= 0 && h.ghi < 1000)) << c.file << " line " << h.line;
        }
        EXPECT_EQ(missingGhi, c.missingGhi) << c.file;
        EXPECT_EQ(missingDni, c.missingDni) << c.file;
        // The brightest hour carries the fixtures' 500 cos(pi/24) - 200 = 295.7 W/m2 in every format.
        double brightest = 0;
        for (const WeatherHour& h : year.hours) brightest = std::isnan(h.ghi) ? brightest : std::max(brightest, h.ghi);
        // Compared exactly, so every reader must turn the fixtures' value into the same double.
        EXPECT_EQ(brightest, 295.7) << c.file;
    }
}

TEST(WeatherReaders, FaultsNameTheirLineAndField) {
    const std::string epwHead = "LOCATION,X,-,-,-,0,45,8,1,250\nD\nT\nG\nH\nC1\nC2\nDATA PERIODS\n";
    const std::string epwHour = "2018,1,1,1,60,flags,1,2,3,4,0,0,300,";
    const std::string tmyHead = "1,\"N, A\",NC,-5,36.1,-79.95,273\nDate (MM/DD/YYYY),Time (HH:MM),GHI (W/m^2),DNI (W/m^2),DHI (W/m^2)\n";
    const std::string csvHead = "Latitude (decimal degrees): 45\nLongitude (decimal degrees): 8\nElevation (m): 250\n"
                                "time(UTC),G(h),Gb(n),Gd(h)\n";
    // Each row is text that readWeatherText must reject, the fault it must set, the line it must
    // name (0 where the fault has no single line), and a piece its message must contain.
    const struct {
        std::string text;
        WeatherFault fault;
        long line;
        const char* says;
    } cases[] = {
        {"hello,world\n", WeatherFault::unknownFormat, 0, "EPW"},
        {"", WeatherFault::unknownFormat, 0, "TMY3"},
        {"LOCATION,X,-,-,-,0,north,8,1,250\n", WeatherFault::malformed, 1, "latitude: not a number"},
        {"LOCATION,X,-,-,-,0,95,8,1,250\nD\n", WeatherFault::malformed, 1, "latitude out of range"},
        {"LOCATION,X,-,-,-,0,45,8,1,250\nD\nT\n", WeatherFault::malformed, 4, "header ends early"},
        {epwHead + epwHour + "100,200,50\n", WeatherFault::wrongLength, 0, "holds 1 hours"},
        {epwHead + epwHour + "1O0,200,50\n", WeatherFault::malformed, 9, "global horizontal (field 14): not a number: '1O0'"},
        {epwHead + epwHour + "100,200,50\n" + "2018,1,1,25,60,f,1,2,3,4,0,0,300,1,2,3\n", WeatherFault::malformed, 10, "hour: '25'"},
        {epwHead + "2018,2,29,1,60,f,1,2,3,4,0,0,300,1,2,3\n", WeatherFault::malformed, 9, "day: '29'"},
        {epwHead + "2018,1,1,1,60,f,1,2,3\n", WeatherFault::malformed, 9, "has 9 fields"},
        {epwHead + epwHour + "100,5000,50\n", WeatherFault::malformed, 9, "direct normal (field 15): not an irradiance"},
        {epwHead + epwHour + "inf,200,50\n", WeatherFault::malformed, 9, "not a number: 'inf'"},
        {tmyHead + "01/01/1988,01:00,1,2,3\n01/32/1988,02:00,1,2,3\n", WeatherFault::malformed, 4, "date (day): '32'"},
        {tmyHead + "01/01/1988,1:00,1,2,3\n", WeatherFault::malformed, 3, "time: not HH:MM"},
        {tmyHead + "01/01/1988,01:00,1,2\n", WeatherFault::malformed, 3, "fewer than the header"},
        {csvHead + "20180101:0000,1,2,3\n20180101:2400,1,2,3\n", WeatherFault::malformed, 6, "no such time"},
        {csvHead + "2018-01-01 00:00,1,2,3\n", WeatherFault::malformed, 5, "not a stamp"},
        {"Latitude (decimal degrees): 45\ntime(UTC),G(h),Gb(n),Gd(h)\n", WeatherFault::malformed, 0, "no line Longitude"},
        {"Latitude (decimal degrees): 45\nLongitude (decimal degrees): 8\nElevation (m): 250\ntime(UTC),G(h),Gd(h)\n",
         WeatherFault::malformed, 4, "no column Gb(n)"},
        {"{\"inputs\": {\"location\": {\"latitude\": 45,\n \"longitude\": 8,, }}}", WeatherFault::malformed, 2, "not valid JSON"},
        {"{\"inputs\": {\"location\": {\"latitude\": 45, \"longitude\": 8, \"elevation\": 1}}}", WeatherFault::malformed, 0,
         "no outputs.tmy_hourly"},
        {"{\"inputs\": {\"location\": {\"latitude\": 45, \"longitude\": 8, \"elevation\": 1}}, \"outputs\": {\"tmy_hourly\": "
         "[{\"time(UTC)\": \"20180101:0000\", \"G(h)\": 1, \"Gb(n)\": 2, \"Gd(h)\": 3}, {\"time(UTC)\": \"20180101:0100\", "
         "\"G(h)\": \"1\", \"Gb(n)\": 2, \"Gd(h)\": 3}]}}",
         WeatherFault::malformed, 0, "tmy_hourly element 2: \"G(h)\" is not a number"},
        {"[1, 2]", WeatherFault::unknownFormat, 0, "JSON"},
        {"{\"inputs\": {\"location\": {\"latitude\": 1e999}}}", WeatherFault::malformed, 0, "not valid JSON"},
    };
    // Entry goes through readWeatherText, so format detection and the error it reports are tested
    // together with each reader.
    for (const auto& c : cases) {
        WeatherYear year{};
        WeatherProblem problem{};
        EXPECT_FALSE(readWeatherText(c.text, year, problem)) << c.says;
        EXPECT_EQ(problem.fault, c.fault) << c.says << ": " << problem.message;
        EXPECT_EQ(problem.line, c.line) << c.says << ": " << problem.message;
        EXPECT_NE(problem.message.find(c.says), std::string::npos) << c.says << " not in: " << problem.message;
    }
}

TEST(WeatherReaders, AWholeYearInEveryFormatAndTheLeapYear) {
    MadeSite site;
    WeatherYear year{};
    WeatherProblem problem{};
    // Each generator yields a full 8760-hour year, and each must read back through the single
    // entry point.
    for (const std::string& text : {madeEpw(site, false), madeEpw(site, true), madePvgisCsv(site),
                                    madePvgisJson(site), madeTmy3(site)}) {
        ASSERT_TRUE(readWeatherText(text, year, problem)) << problem.line << " " << problem.message;
        EXPECT_EQ(year.hours.size(), 8760u);
    }
    // A typical year's months from different years go by month and day: February from 2007.
    std::string mixed = madePvgisCsv(site);
    // After each replacement the text at the same position starts with 2007 and no longer matches,
    // so the search moves on to the next February stamp.
    for (size_t at = mixed.find("201902"); at != std::string::npos; at = mixed.find("201902", at)) {
        mixed.replace(at, 4, "2007");
    }
    ASSERT_TRUE(readWeatherText(mixed, year, problem)) << problem.line << " " << problem.message;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    YearResult result;
    // The plane result must still lay out 365 days in calendar order, with a 28-day February,
    // although February's hours carry another year.
    weatherYearOnPlane(year, sky, planeViewOf(30, 0, 0.2), 0, result);
    ASSERT_EQ(result.days.size(), 365u);
    ASSERT_EQ(result.months.size(), 12u);
    EXPECT_EQ(result.months[1].days, 28);
    // Index 31 is the 32nd day, 1 February, encoded as month x 100 + day = 201.
    EXPECT_EQ(result.days[31].month * 100 + result.days[31].day, 201);
    EXPECT_EQ(year.hours[31 * 24].year, 2007);

    // A leap year's 8784 hours are a year; 29 February reads as a day of its own.
    std::string leap = madePvgisCsv(site);
    const size_t feb28 = leap.find("20190228:2300");
    std::string added;
    // Twenty-four hours dated 2016-02-29 are inserted after the last hour of 28 February, so the
    // year grows to 8784 hours.
    for (int h = 0; h < 24; ++h) {
        char line[96];
        std::snprintf(line, sizeof line, "20160229:%02d00,10.0,60.0,0.0,0.0,0.0,300.0,2.0,180.0,98000.0\n", h);
        added += line;
    }
    leap.insert(leap.find('\n', feb28) + 1, added);
    ASSERT_TRUE(readWeatherText(leap, year, problem)) << problem.line << " " << problem.message;
    EXPECT_EQ(year.hours.size(), 8784u);
    // Index 59 x 24 is the first hour after 31 + 28 days, which must now be 29 February.
    EXPECT_EQ(year.hours[59 * 24].month, 2);
    EXPECT_EQ(year.hours[59 * 24].day, 29);
}

}  // namespace

namespace {

TEST(WeatherReaders, StreamsReadWholeOrFailAsReadErrors) {
    // A stream of unknown size (no file descriptor) is read in chunks to its end.
    std::string text = madeTmy3(MadeSite{});
    // fmemopen gives a POSIX stream over the string with no file descriptor behind it, so the
    // reader cannot learn its size up front.
    std::FILE* memory = fmemopen(text.data(), text.size(), "r");
    ASSERT_NE(memory, nullptr);
    WeatherYear year{};
    WeatherProblem problem{};
    EXPECT_TRUE(readWeatherStream(memory, year, problem)) << problem.message;
    std::fclose(memory);
    EXPECT_EQ(year.hours.size(), 8760u);
    // A directory opens but cannot be read: a read error, not an empty file of no format.
    std::FILE* directory = std::fopen("/", "r");
    ASSERT_NE(directory, nullptr);
    EXPECT_FALSE(readWeatherStream(directory, year, problem));
    std::fclose(directory);
    EXPECT_EQ(problem.fault, WeatherFault::readError);
    EXPECT_NE(problem.message.find("Is a directory"), std::string::npos) << problem.message;
}

}  // namespace
