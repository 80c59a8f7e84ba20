// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table --weather with --sky, --diffuse erbs, --horizon and --time-shift, run as the
// built executable on the synthetic clear year: each option through the year, --hourly,
// --sweep, --best, --json and --plot; the horizon's forms agree; the timing check speaks when
// the file's values stand an hour off; every bad value ends with status 2 and one line.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "table_runner.h"
#include "tests/support/weather_year_maker.h"

namespace {

// A function-local static builds the synthetic EPW year once, on the first call, and every test
// then reuses that one file.
const TempFile& epwYear() {
    static const TempFile file(madeEpw(MadeSite{}, false));
    return file;
}

// Puts the weather file and a reflectance of 0.2 in front of the caller's options, so each call
// lists only what it tests; args is taken by value, so the caller's vector is left as it was.
TableRun runWeather(std::vector<std::string> args) {
    args.insert(args.begin(), {"--weather", epwYear().path, "--reflectance", "0.2"});
    return runTable(args);
}

// The year's total on the plane (Wh/m2) of a run's last row.
double yearTotal(const TableRun& r) { return std::strtod(fields(lines(r.out).back())[6].c_str(), nullptr); }

TEST(Heliox4TableSky, TheModelsThroughTheYearTheSweepAndTheBest) {
    const std::vector<std::string> plane = {"--slope", "30", "--azimuth", "0"};
    // Indexed like skies: isotropic, haydavies, perez.
    double totals[3] = {};
    const char* skies[] = {"isotropic", "haydavies", "perez"};
    for (int k = 0; k < 3; ++k) {
        std::vector<std::string> args = plane;
        args.insert(args.end(), {"--sky", skies[k], "--diffuse", "erbs"});
        const TableRun year = runWeather(args);
        ASSERT_EQ(year.exitCode, 0) << year.err;
        EXPECT_EQ(year.err, "");
        totals[k] = yearTotal(year);
        // The sweep's point on the same plane is the year's total, to the digit.
        const TableRun sweep = runWeather({"--azimuth", "0", "--sweep", "slope=0:60:10", "--sky", skies[k], "--diffuse",
                                           "erbs", "--threads", "2"});
        ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
        bool found = false;
        for (const std::string& row : lines(sweep.out)) {
            const auto f = fields(row);
            // Of the slope=0:60:10 points, only the slope-30 row is the same plane as the year
            // run; its fourth field must match field 9 of the year's last row as text, which means
            // the same digits.
            if (f[0] != "30") continue;
            EXPECT_EQ(f[3], fields(lines(year.out).back())[9]) << skies[k];
            found = true;
        }
        // Keeps the loop from passing without checking anything if no row had slope 30.
        EXPECT_TRUE(found);
        const TableRun best = runWeather({"--azimuth", "0", "--sweep", "slope=0:90:5", "--best", "--json", "--sky",
                                          skies[k]});
        ASSERT_EQ(best.exitCode, 0) << best.err;
        EXPECT_NE(best.out.find("\"best\": {\"slope\": "), std::string::npos) << best.out;
        // With isotropic (k == 0) the JSON has no "sky" key at all; for the other models, the
        // first "sky" key found must be the one that names the model.
        EXPECT_EQ(best.out.find("\"sky\""), k == 0 ? std::string::npos : best.out.find("\"sky\": \"" + std::string(skies[k])));
    }
    // On a clear year a tilted plane sees more of the bright circumsolar sky than the isotropic
    // dome gives it.
    EXPECT_GT(totals[1], totals[0]);
    EXPECT_GT(totals[2], totals[0]);
    // The default is the isotropic sky and the day model's split, to the digit, in the year's
    // CSV and JSON and in the sweep's JSON alike.
    const std::vector<std::string> sweepJson = {"--azimuth", "0", "--sweep", "slope=0:60:30", "--json"};
    std::vector<std::string> yearJson = plane;
    yearJson.push_back("--json");
    // There are three modes: the year as CSV, the year as JSON, and the sweep as JSON. In each
    // one, naming the defaults outright must give byte-identical output.
    for (const auto& mode : {plane, yearJson, sweepJson}) {
        const TableRun plain = runWeather(mode);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        std::vector<std::string> named = mode;
        named.insert(named.end(), {"--sky", "isotropic", "--diffuse", "orgill-hollands"});
        EXPECT_EQ(runWeather(named).out, plain.out) << mode.back();
    }
}

TEST(Heliox4TableSky, EachOptionWithTheSweepTheBestJsonAndPlot) {
    const std::vector<std::vector<std::string>> options = {
        {"--sky", "haydavies"}, {"--sky", "perez"}, {"--diffuse", "erbs"}, {"--horizon", "10,5,20,5"},
        {"--time-shift", "0.3"}};
    // The chart is named after the weather file so it sits next to that temporary file.
    const std::string chart = epwYear().path + ".png";
    const std::vector<std::vector<std::string>> modes = {
        {"--azimuth", "0", "--sweep", "slope=0:90:30"},
        {"--sweep", "slope=0:90:30,azimuth=-90:90:90", "--best"},
        {"--sweep", "slope=0:90:45,azimuth=0:90:90", "--json"},
        {"--slope", "30", "--azimuth", "0", "--json", "--month", "2"},
        {"--slope", "30", "--azimuth", "0", "--plot", chart},
        {"--azimuth", "0", "--sweep", "slope=0:90:30", "--plot", chart}};
    // Every option is tried alone in every mode, against the same mode's plain run.
    for (const auto& mode : modes) {
        const TableRun plain = runWeather(mode);
        ASSERT_EQ(plain.exitCode, 0) << plain.err;
        for (const auto& option : options) {
            std::vector<std::string> args = mode;
            args.insert(args.end(), option.begin(), option.end());
            const TableRun r = runWeather(args);
            ASSERT_EQ(r.exitCode, 0) << option[0] << " " << mode[0] << ": " << r.err;
            EXPECT_EQ(r.err, "") << option[0];
            // In plotting modes the chart path is the last argument. A PNG holds "PNG" at bytes 1
            // to 3. The file is removed so the next check cannot pass by reading the chart an
            // earlier run left behind.
            if (mode.back() == chart) {
                EXPECT_EQ(readWholeFile(chart).substr(1, 3), "PNG") << option[0] << " " << mode[0];
                std::remove(chart.c_str());
            } else {
                // In the other modes each option must change stdout, which shows the option
                // actually reaches that output.
                EXPECT_NE(r.out, plain.out) << option[0] << " " << option[1] << " " << mode[0];
            }
        }
    }
}

TEST(Heliox4TableSky, HourlyPerezPartsAndTheSunriseMoment) {
    // This is an east-facing wall (slope 90, azimuth -90) through March, with Perez's parts
    // written per hour.
    const TableRun r = runWeather({"--slope", "90", "--azimuth", "-90", "--sky", "perez", "--hourly", "--month", "3"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = lines(r.out);
    EXPECT_EQ(rows[0], "stamp,moment,zenith,azimuth,ghi,diffuse_horizontal,beam_normal,direct,diffuse,reflected,total,"
                       "circumsolar,horizon_band,isotropic");
    int sunrises = 0;
    for (size_t i = 1; i < rows.size(); ++i) {
        const auto f = fields(rows[i]);
        // Fourteen fields, one for each header column.
        ASSERT_EQ(f.size(), 14u) << rows[i];
        // The circumsolar, horizon-band and isotropic columns (11 to 13) must add up to the
        // diffuse column (8) within 1e-3.
        const double parts = std::strtod(f[11].c_str(), nullptr) + std::strtod(f[12].c_str(), nullptr) +
                             std::strtod(f[13].c_str(), nullptr);
        EXPECT_NEAR(parts, std::strtod(f[8].c_str(), nullptr), 1e-3) << rows[i];
        // Hours worked at their middle stand at :30; a sunrise or sunset hour in its sunlit part,
        // with the sun up.
        if (f[1].substr(14, 5) != "30:00") {
            ++sunrises;
            EXPECT_LT(std::strtod(f[2].c_str(), nullptr), 90) << rows[i];
        }
    }
    // One sunrise hour and one sunset hour on each of March's 31 days gives 62 such rows.
    EXPECT_EQ(sunrises, 2 * 31);
    // The isotropic sky's hourly rows keep their columns.
    const TableRun iso = runWeather({"--slope", "90", "--azimuth", "-90", "--hourly", "--month", "3", "--json"});
    EXPECT_EQ(iso.out.find("circumsolar"), std::string::npos);
}

TEST(Heliox4TableSky, TheHorizonInEachFormAndItsEffect) {
    // 8 points every 45 degrees from north; the same profile as our CSV and as PVGIS writes it.
    const std::string list = "0,0,20,10,5,10,0,0";
    TempFile csv("horizon_azimuth,horizon_elevation\n0,0\n45,0\n90,20\n135,10\n180,5\n225,10\n270,0\n315,0\n");
    // PVGIS counts azimuth from south with east negative, so its -180 is north and its -90 is
    // east; this puts the same elevations on the same bearings as the CSV.
    TempFile pvgis("Latitude (decimal degrees):\t40.450\nLongitude (decimal degrees):\t-3.550\n\n"
                   "A\tH_hor\tA_sun(w)\tH_sun(w)\tA_sun(s)\tH_sun(s)\n"
                   "-180.0\t0.0\n-135.0\t0.0\n-90.0\t20.0\n-45.0\t10.0\n0.0\t5.0\n45.0\t10.0\n90.0\t0.0\n135.0\t0.0\n\n"
                   "A: Azimuth (0 = S, 90 = W, -90 = E) (degree)\n");
    TempFile json("{\"outputs\": {\"horizon_profile\": [{\"A\": -180, \"H_hor\": 0}, {\"A\": -135, \"H_hor\": 0}, "
                  "{\"A\": -90, \"H_hor\": 20}, {\"A\": -45, \"H_hor\": 10}, {\"A\": 0, \"H_hor\": 5}, "
                  "{\"A\": 45, \"H_hor\": 10}, {\"A\": 90, \"H_hor\": 0}, {\"A\": 135, \"H_hor\": 0}]}}");
    const std::vector<std::string> plane = {"--slope", "90", "--azimuth", "-90", "--sky", "perez"};
    std::vector<std::string> outs;
    // The list, our CSV, the PVGIS text and the PVGIS JSON go through the same Perez east-wall
    // run.
    for (const std::string& h : {list, csv.path, pvgis.path, json.path}) {
        std::vector<std::string> args = plane;
        args.insert(args.end(), {"--horizon", h});
        const TableRun r = runWeather(args);
        ASSERT_EQ(r.exitCode, 0) << h << ": " << r.err;
        outs.push_back(r.out);
    }
    // All four forms must give byte-identical output to the list form.
    for (size_t i = 1; i < outs.size(); ++i) EXPECT_EQ(outs[i], outs[0]) << i;
    // A flat horizon at 0 changes nothing; the hill in the east costs an east wall its mornings.
    std::vector<std::string> flat = plane;
    flat.insert(flat.end(), {"--horizon", "0"});
    const TableRun open = runWeather(plane);
    // An all-zero horizon must reproduce the run with no horizon exactly.
    EXPECT_EQ(runWeather(flat).out, open.out);
    // Field 3 of the last row must lose more than 10% to the eastern hill, compared with the open
    // run.
    EXPECT_LT(std::strtod(fields(lines(outs[0]).back())[3].c_str(), nullptr),
              0.9 * std::strtod(fields(lines(open.out).back())[3].c_str(), nullptr));
    // With the sweep, --best, --json and --plot.
    const std::string chart = csv.path + ".svg";
    const TableRun sweep = runWeather({"--sweep", "slope=0:90:15,azimuth=-90:90:45", "--sky", "perez", "--horizon", list,
                                       "--json", "--plot", chart});
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    // The sweep's JSON records both the sky model and that a horizon was in use.
    EXPECT_NE(sweep.out.find("\"sky\": \"perez\", \"horizon\": true"), std::string::npos) << sweep.out.substr(0, 300);
    EXPECT_EQ(readWholeFile(chart).substr(0, 5), "<?xml");
    std::remove(chart.c_str());
    const TableRun best = runWeather({"--sweep", "slope=0:90:15,azimuth=-90:90:45", "--horizon", list, "--best"});
    ASSERT_EQ(best.exitCode, 0) << best.err;
    // With --best the output shrinks to exactly two lines.
    EXPECT_EQ(lines(best.out).size(), 2u);
    const TableRun year = runWeather({"--slope", "30", "--azimuth", "0", "--horizon", list, "--json", "--time-shift",
                                      "0.1", "--sky", "haydavies"});
    ASSERT_EQ(year.exitCode, 0) << year.err;
    // The year's JSON echoes the sky, the horizon flag and the time shift in that order.
    EXPECT_NE(year.out.find("\"sky\": \"haydavies\", \"horizon\": true, \"time_shift\": 0.1"), std::string::npos);
}

TEST(Heliox4TableSky, TheTimingCheckAndTheShift) {
    // PVGIS CSV years whose values stand at the middle of their hours: with the offset a half
    // hour (right) the check is silent; an offset of -0.5 puts every moment an hour early.
    TempFile right(madePvgisCsv(MadeSite{}, 0.5)), early(madePvgisCsv(MadeSite{}, -0.5));
    const std::vector<std::string> plane = {"--slope", "30", "--azimuth", "0", "--reflectance", "0.2"};
    // The weather file changes from run to run, so runWeather's fixed EPW is not used; the
    // reflectance comes in through plane instead.
    auto run = [&](const TempFile& f, std::vector<std::string> more) {
        more.insert(more.end(), {"--weather", f.path});
        more.insert(more.end(), plane.begin(), plane.end());
        return runTable(more);
    };
    const TableRun ok = run(right, {});
    ASSERT_EQ(ok.exitCode, 0) << ok.err;
    EXPECT_EQ(ok.err, "");
    const TableRun off = run(early, {});
    ASSERT_EQ(off.exitCode, 0) << off.err;
    // The warning states an offset beginning "1." hours, and the next check holds it to one line.
    EXPECT_NE(off.err.find("the irradiance looks 1."), std::string::npos) << off.err;
    EXPECT_NE(off.err.find("h later than the moments it is worked at"), std::string::npos) << off.err;
    // The first newline is the last character, so stderr is exactly one line.
    EXPECT_EQ(off.err.find('\n'), off.err.size() - 1) << off.err;
    EXPECT_NE(off.out, ok.out);
    // Shifted by the hour, the year is the right one's (the same moments) and the check is quiet.
    const TableRun shifted = run(early, {"--time-shift", "1"});
    EXPECT_EQ(shifted.err, "");
    EXPECT_EQ(shifted.out, ok.out);
    // The sweep with --best must also run silently once the shift is applied.
    const TableRun sweep = runTable(std::vector<std::string>{"--weather", early.path, "--reflectance", "0.2",
                                                             "--time-shift", "1", "--azimuth", "0", "--sweep", "slope=0:90:10",
                                                             "--best"});
    EXPECT_EQ(sweep.exitCode, 0) << sweep.err;
    EXPECT_EQ(sweep.err, "");
}

TEST(Heliox4TableSky, AnInconsistentMeasuredHourIsCountedAndSplitByTheModel) {
    std::string text = madePvgisCsv(MadeSite{}, 0.5);
    const size_t row = text.find("20190615:1100,");
    // The row's 1-based line number is the count of newlines before it plus one, the number the
    // warning must report.
    const long line = 1 + static_cast<long>(std::count(text.begin(), text.begin() + static_cast<long>(row), '\n'));
    // time,T2m,RH,G(h),Gb(n),Gd(h): the diffuse (the sixth field) made 1500, over the global.
    size_t at = row;
    // Each step moves past the next comma; after five, at points to the start of the sixth field,
    // the diffuse.
    for (int k = 0; k < 5; ++k) at = text.find(',', at) + 1;
    // Overwrites that field up to its closing comma, so the diffuse now exceeds the hour's global.
    text.replace(at, text.find(',', at) - at, "1500.00");
    TempFile file(text);
    const TableRun r = runTable(std::vector<std::string>{"--weather", file.path, "--slope", "30", "--azimuth", "0",
                                                         "--reflectance", "0.2", "--diffuse", "measured"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The whole of stderr is this one line, naming the month, the count, the first offending line
    // and the fallback to the correlation.
    EXPECT_EQ(r.err, "heliox4-table: --weather: June: 1 hours whose diffuse exceeds the global (by more than 5% + "
                     "5 W/m2) or whose beam normal exceeds the extraterrestrial, the first at line " +
                         std::to_string(line) + ", take the correlation's\n");
    // The year stays near the consistent file's: the hour took a split of its own global.
    TempFile clean(madePvgisCsv(MadeSite{}, 0.5));
    const TableRun c = runTable(std::vector<std::string>{"--weather", clean.path, "--slope", "30", "--azimuth", "0",
                                                         "--reflectance", "0.2", "--diffuse", "measured"});
    // The year total must stay within 1000 Wh/m2 of the untouched file's, since only that hour's
    // split changed.
    EXPECT_NEAR(yearTotal(r), yearTotal(c), 1000);
}

TEST(Heliox4TableSky, EveryBadValueEndsWithStatusTwoAndOneLine) {
    TempFile badFile("horizon_azimuth,horizon_elevation\n0,5\n90,95\n"), notHorizon("hello\n");
    const std::string year = epwYear().path;
    const std::vector<std::string> plane = {"--slope", "30", "--azimuth", "0", "--reflectance", "0.2"};
    const struct {
        std::vector<std::string> args;
        // True adds the EPW year and the plane. False builds a one-day run from latitude, day,
        // month and kt instead, to show each option needs --weather.
        bool weather;
        const char* says;
    } cases[] = {
        {{"--sky", "sunny"}, true, "option --sky: isotropic, haydavies or perez, not 'sunny'"},
        {{"--sky", ""}, true, "option --sky: empty value"},
        {{"--sky", "perez", "--sky", "perez"}, true, "option --sky given more than once"},
        {{"--diffuse", "Erbs"}, true, "option --diffuse: orgill-hollands (or model), erbs or measured"},
        {{"--horizon", "95"}, true, "--horizon: elevation 95 outside -10 to 90 degrees"},
        {{"--horizon", "5,-11"}, true, "--horizon: elevation -11 outside"},
        {{"--horizon", "5,,6"}, true, "--horizon: elevation: not a number"},
        {{"--horizon", ""}, true, "option --horizon: empty value"},
        {{"--horizon", "/no/such/horizon"}, true, "--horizon: cannot open /no/such/horizon"},
        {{"--horizon", badFile.path}, true, "line 3: elevation 95 outside"},
        {{"--horizon", notHorizon.path}, true, "not a horizon"},
        {{"--time-shift", "x"}, true, "option --time-shift: hours from -24 to 24, not 'x'"},
        {{"--time-shift", "25"}, true, "option --time-shift: hours from -24 to 24"},
        {{"--time-shift", "nan"}, true, "option --time-shift"},
        {{"--sky", "perez"}, false, "option --sky needs --weather"},
        {{"--horizon", "5"}, false, "option --horizon needs --weather"},
        {{"--time-shift", "1"}, false, "option --time-shift needs --weather"},
        {{"--diffuse", "erbs"}, false, "option --diffuse needs --weather"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (c.weather) {
            args.insert(args.end(), {"--weather", year});
            args.insert(args.end(), plane.begin(), plane.end());
        } else {
            args.insert(args.end(), {"--latitude", "40", "--day", "1", "--month", "6", "--kt", "0.5"});
            args.insert(args.end(), plane.begin(), plane.end());
        }
        // Every case must exit with status 2, contain its message, write exactly one line to
        // stderr and nothing to stdout.
        const TableRun r = runTable(args);
        EXPECT_EQ(r.exitCode, 2) << c.says << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << " not in: " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // --kt-from stands alone.
    const TableRun kt = runTable(std::vector<std::string>{"--kt-from", year, "--sky", "perez"});
    EXPECT_EQ(kt.exitCode, 2);
    EXPECT_NE(kt.err.find("option --kt-from stands alone"), std::string::npos) << kt.err;
}

}  // namespace
