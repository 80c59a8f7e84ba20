// SPDX-License-Identifier: GPL-2.0-or-later
// The weather readers in process: each reader on its small fixture, whole years in every format
// (the synthetic year) and the leap year, streams, and the faults each reader must name.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <string>

#include "solar/pv_year.h"
#include "solar/weather_hours.h"  // the mixed year through to its day rows
#include "weather/weather_file.h"
#include "tests/support/weather_year_maker.h"

namespace {

const std::string fixtures = HELIOX4_WEATHER_FIXTURES;

std::string fixture(const char* name) {
    std::ifstream in(fixtures + "/" + name, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(WeatherReaders, EachFixtureReadAsItsFormat) {
    const struct {
        const char* file;
        WeatherFormat format;
        double latitude, longitude, timeZone;
        int year, month, day, hour;  // the first hour's stamp
        const char* moment;          // of the first hour, checked through its offset from 0h
        double firstMomentHours;     // UTC hours from the stamp's day start
        int missingGhi, missingDni;
        double temperature, wind;  // of the first hour; NaN where the file has no such column
    } cases[] = {
        {"pvgis_two_days.csv", WeatherFormat::pvgisCsv, 45, 8, 0, 2018, 1, 1, 0, "stamp + offset", 0.1761, 0, 0, 2.04, 0.75},
        {"pvgis_two_days.json", WeatherFormat::pvgisJson, 45, 8, 0, 2018, 1, 1, 0, "stamp + offset", 0.1761, 0, 0, 2.04, NAN},
        {"pvgis_two_days.epw", WeatherFormat::pvgisEpw, 45, 8, 0, 2018, 1, 1, 1, "end + offset", 1 - 0.8239, 0, 0, 2.04, 0.75},
        {"two_days.epw", WeatherFormat::epw, 45, 8, 1, 1999, 1, 1, 1, "middle, less zone", 0.5 - 1, 1, 0, 2.04, 0.75},
        {"two_days.tmy3.csv", WeatherFormat::tmy3, 36.1, -79.95, -5, 1988, 1, 1, 1, "middle, less zone", 0.5 + 5, 1, 1, NAN, NAN},
    };
    for (const auto& c : cases) {
        const std::string text = fixture(c.file);
        ASSERT_FALSE(text.empty()) << c.file;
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
        ASSERT_EQ(year.hours.size(), 48u) << c.file;
        const WeatherHour& first = year.hours[0];
        EXPECT_EQ(first.year, c.year) << c.file;
        EXPECT_EQ(first.month, c.month) << c.file;
        EXPECT_EQ(first.day, c.day) << c.file;
        EXPECT_EQ(first.hour, c.hour) << c.file;
        // The air temperature and the wind where the file has them, NaN (and said) where not.
        EXPECT_EQ(year.hasTemperature, !std::isnan(c.temperature)) << c.file;
        EXPECT_EQ(year.hasWind, !std::isnan(c.wind)) << c.file;
        EXPECT_TRUE(std::isnan(c.temperature) ? std::isnan(first.airTemperature) : first.airTemperature == c.temperature)
            << c.file << ": " << first.airTemperature;
        EXPECT_TRUE(std::isnan(c.wind) ? std::isnan(first.windSpeed) : first.windSpeed == c.wind)
            << c.file << ": " << first.windSpeed;
        EXPECT_EQ(first.moment - dayStartMicros(c.year, 1, 1), std::llround(c.firstMomentHours * 3600e6))
            << c.file << ": " << c.moment;
        int missingGhi = 0, missingDni = 0;
        for (const WeatherHour& h : year.hours) {
            missingGhi += std::isnan(h.ghi);
            missingDni += std::isnan(h.dni);
            EXPECT_TRUE(std::isnan(h.ghi) || (h.ghi >= 0 && h.ghi < 1000)) << c.file << " line " << h.line;
        }
        EXPECT_EQ(missingGhi, c.missingGhi) << c.file;
        EXPECT_EQ(missingDni, c.missingDni) << c.file;
        // The brightest hour carries the fixtures' 500 cos(pi/24) - 200 = 295.7 W/m2 in every format.
        double brightest = 0;
        for (const WeatherHour& h : year.hours) brightest = std::isnan(h.ghi) ? brightest : std::max(brightest, h.ghi);
        EXPECT_EQ(brightest, 295.7) << c.file;
    }
}

TEST(WeatherReaders, FaultsNameTheirLineAndField) {
    const std::string epwHead = "LOCATION,X,-,-,-,0,45,8,1,250\nD\nT\nG\nH\nC1\nC2\nDATA PERIODS\n";
    const std::string epwHour = "2018,1,1,1,60,flags,1,2,3,4,0,0,300,";
    const std::string tmyHead = "1,\"N, A\",NC,-5,36.1,-79.95,273\nDate (MM/DD/YYYY),Time (HH:MM),GHI (W/m^2),DNI (W/m^2),DHI (W/m^2)\n";
    const std::string csvHead = "Latitude (decimal degrees): 45\nLongitude (decimal degrees): 8\nElevation (m): 250\n"
                                "time(UTC),G(h),Gb(n),Gd(h)\n";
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
        {epwHead + "2018,1,1,1,60,flags,150,2,3,4,0,0,300,100,200,50\n", WeatherFault::malformed, 9,
         "dry bulb temperature (field 7): not an air temperature: '150'"},
        {epwHead + epwHour + "100,200,50,0,0,0,0,0,-3\n", WeatherFault::malformed, 9, "wind speed (field 22): not a wind speed: '-3'"},
        {"Latitude (decimal degrees): 45\nLongitude (decimal degrees): 8\nElevation (m): 250\n"
         "time(UTC),T2m,G(h),Gb(n),Gd(h),WS10m\n20180101:0000,warm,1,2,3,1\n",
         WeatherFault::malformed, 5, "T2m: not a number: 'warm'"},
        {"{\"inputs\": {\"location\": {\"latitude\": 45, \"longitude\": 8, \"elevation\": 1}}, \"outputs\": {\"tmy_hourly\": "
         "[{\"time(UTC)\": \"20180101:0000\", \"G(h)\": 1, \"Gb(n)\": 2, \"Gd(h)\": 3, \"WS10m\": 400}]}}",
         WeatherFault::malformed, 0, "tmy_hourly element 1: \"WS10m\": not a wind speed: '400'"},
        {"[1, 2]", WeatherFault::unknownFormat, 0, "JSON"},
        {"{\"inputs\": {\"location\": {\"latitude\": 1e999}}}", WeatherFault::malformed, 0, "not valid JSON"},
    };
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
    for (const std::string& text : {madeEpw(site, false), madeEpw(site, true), madePvgisCsv(site),
                                    madePvgisJson(site), madeTmy3(site)}) {
        ASSERT_TRUE(readWeatherText(text, year, problem)) << problem.line << " " << problem.message;
        EXPECT_EQ(year.hours.size(), 8760u);
    }
    // A typical year's months from different years go by month and day: February from 2007.
    std::string mixed = madePvgisCsv(site);
    for (size_t at = mixed.find("201902"); at != std::string::npos; at = mixed.find("201902", at)) {
        mixed.replace(at, 4, "2007");
    }
    ASSERT_TRUE(readWeatherText(mixed, year, problem)) << problem.line << " " << problem.message;
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::model, sky, scratch);
    YearResult result;
    weatherYearOnPlane(year, sky, planeViewOf(30, 0, 0.2), 0, result);
    ASSERT_EQ(result.days.size(), 365u);
    ASSERT_EQ(result.months.size(), 12u);
    EXPECT_EQ(result.months[1].days, 28);
    EXPECT_EQ(result.days[31].month * 100 + result.days[31].day, 201);
    EXPECT_EQ(year.hours[31 * 24].year, 2007);

    // A leap year's 8784 hours are a year; 29 February reads as a day of its own.
    MadeSite leapSite;
    leapSite.year = 2016;
    std::string leap = madePvgisCsv(leapSite);
    const size_t feb28 = leap.find("20160228:2300");
    std::string added;
    for (int h = 0; h < 24; ++h) {
        char line[96];
        std::snprintf(line, sizeof line, "20160229:%02d00,10.0,60.0,0.0,0.0,0.0,300.0,2.0,180.0,98000.0\n", h);
        added += line;
    }
    leap.insert(leap.find('\n', feb28) + 1, added);
    ASSERT_TRUE(readWeatherText(leap, year, problem)) << problem.line << " " << problem.message;
    EXPECT_EQ(year.hours.size(), 8784u);
    EXPECT_EQ(year.hours[59 * 24].month, 2);
    EXPECT_EQ(year.hours[59 * 24].day, 29);
}

}  // namespace

namespace {

TEST(WeatherReaders, StreamsReadWholeOrFailAsReadErrors) {
    // A stream of unknown size (no file descriptor) is read in chunks to its end.
    std::string text = madeTmy3(MadeSite{});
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

namespace {

// The readers of the formats downloaded today, each on its own two-day fixture: the site, the
// step, the zone of the stamps and the moment of the first row, the columns found by name.
TEST(WeatherReaders, NewerFormatsEachOnTheirFixture) {
    const struct {
        const char* file;
        WeatherFormat format;
        bool (*reader)(std::string_view, WeatherYear&, WeatherProblem&);
        double latitude, longitude, timeZone;
        size_t rows;
        int month, day, hour, minute;  // the first row's stamp
        double firstMomentHours;       // UTC hours from the first row's day start
        int missingGhi;
        double temperature, wind;      // of the first row; NaN where the file has no such column
        double brightest = 295.7;      // the fixtures' 500 cos(pi/24) - 200 (whole Wh/m2 in TMY2)
    } cases[] = {
        // PSM3, hourly, local standard time (-7), the value's moment the stamp itself (xx:30).
        {"psm3_two_days.csv", WeatherFormat::psm3, readPsm, 39.73, -105.18, -7, 48, 1, 1, 0, 30, 0.5 + 7, 1, -3.5, 2.5},
        // PSM4, 30-minute rows in UTC (Time Zone 0, the local zone +2 only said), CR LF line ends.
        {"psm4_two_days_30min.csv", WeatherFormat::psm4, readPsm, -33.93, 18.42, 0, 96, 12, 30, 0, 0, 0, 0, 21.5, 4.0},
        // A vendor's TMY3: station 0, Latin-1 name, "DNI (W/m^2))", empty columns, the degree
        // sign in Latin-1 in the temperature's name, CR LF line ends.
        {"tmy3_vendor_two_days.csv", WeatherFormat::tmy3, readTmy3, -23.2, -45.9, -3, 48, 1, 1, 1, 0, 0.5 + 3, 1, 24.0, NAN},
        // PVGIS hourly series on the horizontal, UTC, the values' moment the stamp (hh:10), over
        // 28 and 29 February of a leap year; the global is the beam plus the diffuse.
        {"pvgis_series_two_days.csv", WeatherFormat::pvgisSeriesCsv, readPvgisSeriesCsv, 38.72, -9.14, 0, 48, 2, 28, 0, 10,
         10 / 60.0, 0, 3.2, 1.5},
        {"pvgis_series_two_days.json", WeatherFormat::pvgisSeriesJson, readPvgisSeriesJson, 38.72, -9.14, 0, 48, 2, 28, 0,
         10, 10 / 60.0, 0, 3.2, 1.5},
        // TMY2: fixed columns, degrees and minutes, hour 1 ending at 1:00 local standard time (-6),
        // the global marked missing by its source flag, the dry bulb and the wind in tenths.
        {"two_days.tmy2", WeatherFormat::tmy2, readTmy2, 41 + 47 / 60.0, -(87 + 45 / 60.0), -6, 48, 1, 1, 1, 0, 0.5 + 6, 1,
         -4.9, 4.1, 296},
    };
    for (const auto& c : cases) {
        const std::string text = fixture(c.file);
        ASSERT_FALSE(text.empty()) << c.file;
        const WeatherFormat detected = detectWeatherFormat(text);
        EXPECT_EQ(detected, c.format == WeatherFormat::psm4 ? WeatherFormat::psm3 : c.format) << c.file;
        WeatherYear year{};
        WeatherProblem problem{};
        ASSERT_TRUE(c.reader(text, year, problem)) << c.file << ": " << problem.line << " " << problem.message;
        EXPECT_EQ(year.format, c.format) << c.file;
        EXPECT_DOUBLE_EQ(year.site.latitude, c.latitude) << c.file;
        EXPECT_DOUBLE_EQ(year.site.longitude, c.longitude) << c.file;
        EXPECT_DOUBLE_EQ(year.site.timeZone, c.timeZone) << c.file;
        ASSERT_EQ(year.hours.size(), c.rows) << c.file;
        const WeatherHour& first = year.hours[0];
        EXPECT_EQ(first.month * 100 + first.day, c.month * 100 + c.day) << c.file;
        EXPECT_EQ(first.hour * 100 + first.minute, c.hour * 100 + c.minute) << c.file;
        EXPECT_EQ(first.moment - dayStartMicros(first.year, first.month, first.day),
                  std::llround(c.firstMomentHours * 3600e6)) << c.file;
        EXPECT_TRUE(std::isnan(c.temperature) ? std::isnan(first.airTemperature) : first.airTemperature == c.temperature)
            << c.file << ": " << first.airTemperature;
        EXPECT_TRUE(std::isnan(c.wind) ? std::isnan(first.windSpeed) : first.windSpeed == c.wind) << c.file;
        int missingGhi = 0;
        double brightest = 0;
        for (const WeatherHour& h : year.hours) {
            missingGhi += std::isnan(h.ghi);
            if (!std::isnan(h.ghi)) brightest = std::max(brightest, h.ghi);
        }
        EXPECT_EQ(missingGhi, c.missingGhi) << c.file;
        EXPECT_NEAR(brightest, c.brightest, 1e-9) << c.file;
        // Through the whole-text entry the two days are no year (the end, or January missing).
        WeatherYear whole{};
        EXPECT_FALSE(readWeatherText(text, whole, problem)) << c.file;
        EXPECT_TRUE(problem.fault == WeatherFault::wrongLength || problem.fault == WeatherFault::notAYear)
            << c.file << ": " << problem.message;
    }
}

// A series of several years, or on a tilted plane, is refused in one line naming what it holds.
TEST(WeatherReaders, PvgisSeriesOfOneYearOnTheHorizontal) {
    const std::string csv = fixture("pvgis_series_two_days.csv"), json = fixture("pvgis_series_two_days.json");
    std::string years = csv;
    years.insert(years.find("\n\nGb(i)") + 1, "20210101:0010,0.0,0.0,0.0,0.00,3.20,1.50,0.0\n");
    std::string tilted = csv;
    tilted.replace(tilted.find("Slope: 0 deg."), 13, "Slope: 38 deg.");
    std::string tiltedJson = json;
    tiltedJson.replace(tiltedJson.find("\"value\": 0"), 10, "\"value\": 35");
    std::string noComponents = csv;
    noComponents.replace(noComponents.find("time,Gb(i),Gd(i)"), 16, "time,G(i),Gr(i)");
    // A bad stamp names the series' own column, "time".
    std::string badStamp = csv;
    badStamp.replace(badStamp.find("20200228:0110"), 13, "2020-02-28T01");
    const struct {
        std::string text;
        long line;
        const char* says;
    } cases[] = {
        {years, 0, "the series holds the years 2020 to 2021; one calendar year is read"},
        {tilted, 7, "the series is on a plane of slope 38 degrees; the horizontal's (slope 0) is read"},
        {tiltedJson, 0, "the series is on a plane of slope 35 degrees"},
        {noComponents, 9, "no columns Gb(i) and Gd(i): ask PVGIS for the radiation components"},
        {badStamp, 11, "time: not a stamp YYYYMMDD:HHMM: '2020-02-28T01'"},
    };
    for (const auto& c : cases) {
        WeatherYear year{};
        WeatherProblem problem{};
        EXPECT_FALSE(readWeatherText(c.text, year, problem)) << c.says;
        EXPECT_EQ(problem.fault, WeatherFault::malformed) << c.says << ": " << problem.message;
        EXPECT_EQ(problem.line, c.line) << c.says << ": " << problem.message;
        EXPECT_NE(problem.message.find(c.says), std::string::npos) << c.says << " not in: " << problem.message;
    }
}

// A year of 30-minute PSM rows (each hour's value twice) is worked at its own step: each row
// over its half hour, so its year on a plane is the hourly year's within what the moments move.
TEST(WeatherReaders, ThirtyMinuteRowsAreAYearAtTheirOwnStep) {
    const MadeSite site;
    std::string hourly = "Source,Latitude,Longitude,Time Zone,Elevation,Version\nNSRDB,40.45,-3.55,0,582,3.2.2\n"
                         "Year,Month,Day,Hour,Minute,GHI,DNI,DHI\n";
    std::string halves = hourly;
    char line[128];
    for (const MadeHour& h : madeHours(site)) {
        std::snprintf(line, sizeof line, "2019,%d,%d,%d,30,%.2f,%.2f,%.2f\n", h.month, h.day, h.hour, h.ghi, h.dni, h.dhi);
        hourly += line;
        for (int m : {15, 45}) {
            std::snprintf(line, sizeof line, "2019,%d,%d,%d,%d,%.2f,%.2f,%.2f\n", h.month, h.day, h.hour, m, h.ghi, h.dni, h.dhi);
            halves += line;
        }
    }
    WeatherYear a{}, b{};
    WeatherProblem problem{};
    ASSERT_TRUE(readWeatherText(hourly, a, problem)) << problem.line << " " << problem.message;
    ASSERT_TRUE(readWeatherText(halves, b, problem)) << problem.line << " " << problem.message;
    EXPECT_EQ(a.stepMinutes, 60);
    EXPECT_EQ(b.stepMinutes, 30);
    ASSERT_EQ(b.hours.size(), 17520u);
    YearResult ya, yb;
    WeatherSky sa, sb;
    std::vector<SunVector> scratch;
    skyOfYear(a, DiffuseSource::measured, sa, scratch);
    skyOfYear(b, DiffuseSource::measured, sb, scratch);
    weatherYearOnPlane(a, sa, planeViewOf(30, 0, 0.2), 0, ya);
    weatherYearOnPlane(b, sb, planeViewOf(30, 0, 0.2), 0, yb);
    ASSERT_EQ(yb.days.size(), 365u);
    EXPECT_NEAR(yb.whole.total, ya.whole.total, ya.whole.total * 0.01);
    EXPECT_NEAR(weatherTotalOnPlane(b, sb, planeViewOf(30, 0, 0.2), 0), yb.whole.total, yb.whole.total * 1e-6);
    // A PV system's energy and the plane's sum under it count each row over its step too.
    const PvSystem system = pvSystemOf(4, -0.37, 14, 1.2, PvMount::openRack);
    const PvSums pa = pvTotalOnPlane(a, sa, planeViewOf(30, 0, 0.2), system, 0);
    const PvSums pb = pvTotalOnPlane(b, sb, planeViewOf(30, 0, 0.2), system, 0);
    EXPECT_NEAR(pb.planeWh, yb.whole.total, yb.whole.total * 1e-6);
    EXPECT_NEAR(pb.acWh, pa.acWh, pa.acWh * 0.01);
}

}  // namespace

namespace {

// A whole synthetic year in TMY2's columns and as a PVGIS series reads through the calendar
// check: every hour once, in order, the global as written.
TEST(WeatherReaders, WholeYearsOfTheNewerFormats) {
    const MadeSite site;
    const std::vector<MadeHour> hours = madeHours(site);
    std::string tmy2 = " 08221 MADRID                 ES   1 N 40 27 W   3 33   582\n";
    std::string series = "Latitude (decimal degrees):\t40.450\nLongitude (decimal degrees):\t-3.550\nElevation (m):\t582\n"
                         "Slope: 0 deg. \ntime,Gb(i),Gd(i),Gr(i),H_sun,T2m,WS10m,Int\n";
    char line[256];
    for (const MadeHour& h : hours) {
        // TMY2 stamps the hour's end; the values here are whole Wh/m2 as TMY2 writes them.
        std::snprintf(line, sizeof line, " 19%02d%02d%02d   0   0%4dA7%4dA7%4dA7", h.month, h.day, h.hour + 1,
                      static_cast<int>(h.ghi), static_cast<int>(h.dni), static_cast<int>(h.dhi));
        tmy2 += std::string(line) + "\n";
        std::snprintf(line, sizeof line, "2019%02d%02d:%02d10,%.2f,%.2f,0.0,10.0,8.5,2.0,0.0\n", h.month, h.day, h.hour,
                      h.ghi - h.dhi, h.dhi);
        series += line;
    }
    series += "\nGb(i): Beam (direct) irradiance on the inclined plane (plane of the array) (W/m2)\n";
    for (const bool isSeries : {false, true}) {
        WeatherYear year{};
        WeatherProblem problem{};
        ASSERT_TRUE(readWeatherText(isSeries ? series : tmy2, year, problem)) << problem.line << " " << problem.message;
        EXPECT_EQ(year.hours.size(), 8760u);
        EXPECT_EQ(year.stepMinutes, 60);
        double most = 0;
        for (const WeatherHour& h : year.hours) most = std::max(most, h.ghi);
        EXPECT_GT(most, 800);
        // Every hour's global as written: TMY2's whole Wh/m2; the series' beam and diffuse on the
        // horizontal (two decimals each) added up.
        ASSERT_EQ(year.hours.size(), hours.size());
        for (size_t i = 0; i < hours.size(); ++i) {
            const double written = isSeries ? hours[i].ghi : static_cast<int>(hours[i].ghi);
            ASSERT_NEAR(year.hours[i].ghi, written, isSeries ? 0.011 : 1e-9) << (isSeries ? "series" : "TMY2") << " " << i;
        }
    }
}

}  // namespace
