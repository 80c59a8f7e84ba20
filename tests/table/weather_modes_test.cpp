// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table --weather and --kt-from run as the built executable on whole synthetic years:
// the three PVGIS forms give the same year to the last digit, the sweep agrees with the year,
// every fault of the data ends with its status and one line naming it, and missing hours are
// counted, reported and flagged, never summed.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "table_runner.h"
#include "tests/support/weather_year_maker.h"

namespace {

// The plane options each --weather run needs; the weather file stands in for the latitude, day and
// --kt.
const std::vector<std::string> plane = {"--slope", "30", "--azimuth", "0", "--reflectance", "0.2"};

TEST(Heliox4TableWeather, ThePvgisFormsGiveTheSameYearToTheLastDigit) {
    const MadeSite site;
    TempFile csv(madePvgisCsv(site)), json(madePvgisJson(site)), epw(madeEpw(site, true));
    // Four modes: the year table, JSON, a sweep with its best plane, and one month with measured
    // diffuse irradiance.
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{}, {"--json"}, {"--sweep", "slope=0:60:10", "--best"}, {"--month", "7", "--diffuse", "measured"}}) {
        std::vector<std::string> outs, errs;
        for (const TempFile* f : {&csv, &json, &epw}) {
            std::vector<std::string> args = plane;
            // A sweep that gives slope refuses --slope, so for a sweep the plane's options are
            // rebuilt without it.
            if (mode.size() >= 2 && mode[0] == "--sweep") args = {"--azimuth", "0", "--reflectance", "0.2"};
            args.insert(args.end(), mode.begin(), mode.end());
            args.insert(args.end(), {"--weather", f->path});
            const TableRun r = runTable(args);
            ASSERT_EQ(r.exitCode, 0) << r.err;
            // Nothing on stderr but the timing check's one line: the maker's values stand at the
            // middle of their hours, 0.32 h after the PVGIS offset it writes.
            EXPECT_TRUE(r.err.empty() || (r.err.find("the irradiance looks 0.4 h later") != std::string::npos &&
                                          r.err.find('\n') == r.err.size() - 1))
                << r.err;
            // The timing warning, when there is one, must read the same whichever form of the file
            // gave the year.
            errs.push_back(r.err);
            // JSON's inputs name the form; the rows after them must not differ.
            outs.push_back(r.out.substr(r.out.find("},\n") + 1));
        }
        EXPECT_EQ(errs[0], errs[1]);
        EXPECT_EQ(errs[0], errs[2]);
        // The failure names the mode by its first option, or nothing for the plain year table.
        EXPECT_EQ(outs[0], outs[1]) << (mode.empty() ? "" : mode[0]);
        EXPECT_EQ(outs[0], outs[2]) << (mode.empty() ? "" : mode[0]);
        // For CSV output find() returns npos, and npos + 1 wraps to 0, so the whole output is
        // kept; this check makes sure the three compared outputs are not all empty.
        EXPECT_GT(outs[0].size(), 10u);
    }
}

TEST(Heliox4TableWeather, TheYearAddsItsDaysAndTheSweepAgreesWithIt) {
    TempFile epw(madeEpw(MadeSite{}, false));
    const TableRun year = runTable(std::vector<std::string>{"--weather", epw.path, "--slope", "30", "--azimuth", "0",
                                                            "--reflectance", "0.2"});
    ASSERT_EQ(year.exitCode, 0) << year.err;
    const auto rows = lines(year.out);
    // One header, 365 daily rows, 12 monthly rows and one row for the year: the year made here has
    // no 29 February.
    ASSERT_EQ(rows.size(), 1u + 365 + 12 + 1);
    EXPECT_EQ(rows[0], "period,month,day,direct,diffuse,reflected,total,mj,mean_daily_mj,kwh,missing,incomplete");
    double days = 0;
    // Field 6 is the total column; the daily totals are summed to be checked against the year's.
    for (size_t i = 1; i <= 365; ++i) days += std::strtod(fields(rows[i])[6].c_str(), nullptr);
    const auto whole = fields(rows.back());
    ASSERT_EQ(whole[0], "year");
    const double total = std::strtod(whole[6].c_str(), nullptr);
    // A relative tolerance of 1e-6 allows for the rounding of each printed daily value.
    EXPECT_NEAR(days, total, total * 1e-6);
    // Clear-sky Madrid: some 2000 to 2600 kWh/m2 a year on a 30-degree south roof.
    EXPECT_GT(total, 2.0e6);
    EXPECT_LT(total, 2.6e6);

    // The sweep runs on two threads over 19 slopes and 13 azimuths; its row for slope 30 and
    // azimuth 0 must print the year's own mj and kwh text exactly.
    const TableRun sweep = runTable(std::vector<std::string>{"--weather", epw.path, "--reflectance", "0.2", "--sweep",
                                                             "slope=0:90:5,azimuth=-90:90:15", "--threads", "2"});
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    bool found = false;
    for (const std::string& row : lines(sweep.out)) {
        const auto f = fields(row);
        // The sweep's values are matched as text, so slope 30 and azimuth 0 must be printed as
        // "30" and "0", with no decimals.
        if (f[0] == "30" && f[1] == "0") {
            EXPECT_EQ(f[2], whole[7]);  // mj
            EXPECT_EQ(f[3], whole[9]);  // kwh
            found = true;
        }
    }
    // Without this check, a sweep that never printed the 30-degree south plane would pass.
    EXPECT_TRUE(found);
    const TableRun best = runTable(std::vector<std::string>{"--weather", epw.path, "--reflectance", "0.2", "--sweep",
                                                            "slope=0:90:5,azimuth=-90:90:15", "--best"});
    ASSERT_EQ(best.exitCode, 0) << best.err;
    // With --best the row after the header is the best plane: slope 25 to 45 and azimuth exactly
    // 0.
    const auto b = fields(lines(best.out)[1]);
    const double bestSlope = std::strtod(b[0].c_str(), nullptr);
    EXPECT_GE(bestSlope, 25);
    EXPECT_LE(bestSlope, 45);
    EXPECT_EQ(b[1], "0");
}

// The TMY3 text reaches the tool on standard input: runTable writes it to a file and redirects it,
// and "-" names that stream.
TEST(Heliox4TableWeather, HourlyRowsAddUpAndTheStandardInputIsRead) {
    const std::string text = madeTmy3(MadeSite{});
    const TableRun r = runTable(std::vector<std::string>{"--weather", "-", "--hourly", "--slope", "30", "--azimuth",
                                                         "0", "--reflectance", "0.2", "--month", "6"},
                                &text);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = lines(r.out);
    // June's 30 days of 24 hourly rows, plus the header.
    ASSERT_EQ(rows.size(), 1u + 30 * 24);
    EXPECT_EQ(rows[0], "stamp,moment,zenith,azimuth,ghi,diffuse_horizontal,beam_normal,direct,diffuse,reflected,total");
    // 06/21 13:00 local standard time (+1): the hour 12:00-13:00 UTC+1, its middle 11:30 UTC.
    const auto noon = fields(rows[20 * 24 + 13]);
    // The row index works out as follows: row 20*24+1 is 21 June 01:00, so twelve rows later is 21
    // June 13:00, the stamp expected here.
    EXPECT_EQ(noon[0], "2019-06-21 13:00");
    EXPECT_EQ(noon[1], "2019-06-21T11:30:00Z");
    EXPECT_LT(std::strtod(noon[2].c_str(), nullptr), 20);  // the sun near its highest
    // The three parts, direct, diffuse and reflected, must add up to the total to within 1e-3.
    const double sum = std::strtod(noon[7].c_str(), nullptr) + std::strtod(noon[8].c_str(), nullptr) +
                       std::strtod(noon[9].c_str(), nullptr);
    EXPECT_NEAR(sum, std::strtod(noon[10].c_str(), nullptr), 1e-3);
}

TEST(Heliox4TableWeather, PlotsTheYearAndTheSweep) {
    TempFile epw(madeEpw(MadeSite{}, false));
    // The chart's path is derived from the weather file's path, and the chart is removed at the
    // end of each pass so the second mode cannot pass by reading the first mode's file.
    const std::string chart = epw.path + ".svg";
    for (const std::vector<std::string>& mode :
         {std::vector<std::string>{"--slope", "30", "--azimuth", "0"}, {"--azimuth", "0", "--sweep", "slope=0:90:10"}}) {
        std::vector<std::string> args = {"--weather", epw.path, "--reflectance", "0.2", "--plot", chart};
        args.insert(args.end(), mode.begin(), mode.end());
        const TableRun r = runTable(args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        const std::string svg = readWholeFile(chart);
        // The SVG must begin with its XML declaration; the failure names the mode by its first
        // option.
        EXPECT_EQ(svg.substr(0, 5), "<?xml") << mode[0];
        std::remove(chart.c_str());
    }
}

TEST(Heliox4TableWeather, MissingHoursAreCountedReportedAndFlagged) {
    MadeSite site;
    // One hour in January; March's daylight hours 10:00 to 15:00 UTC of its first eleven days.
    site.missingHours.insert(12);
    for (int d = 0; d < 11; ++d)
        for (int h = 10; h < 16; ++h) site.missingHours.insert((31 + 28 + d) * 24 + h);
    TempFile gaps(madeEpw(site, false)), whole(madeEpw(MadeSite{}, false));
    const TableRun r = runTable(std::vector<std::string>{"--weather", gaps.path, "--slope", "30", "--azimuth", "0",
                                                         "--reflectance", "0.2"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Zone +1: the UTC hour 12 of 1 January is stamped 1 January 14:00, line 8 + 14.
    EXPECT_NE(r.err.find("January: 1 hours without global horizontal irradiance (1 of its"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the first at line 22; left out of the sums\n"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("March: 66 hours without"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("the month is flagged incomplete"), std::string::npos) << r.err;
    const auto rows = lines(r.out);
    // Row 366 is the first monthly row (one header plus 365 days), so March is row 368 and the
    // year is row 378.
    const auto january = fields(rows[366]), march = fields(rows[368]), year = fields(rows[378]);
    // Period, month, missing and incomplete run together: one missing hour shows as "month11" with
    // an empty incomplete field, so January is not flagged; March's 66 hours give
    // "month366incomplete".
    EXPECT_EQ(january[0] + january[1] + january[10] + january[11], "month11");
    EXPECT_EQ(march[0] + march[1] + march[10] + march[11], "month366incomplete");
    // The year's missing count is January's 1 plus March's 66.
    EXPECT_EQ(year[10], "67");
    EXPECT_EQ(fields(rows[59 + 1])[11], "incomplete");  // 1 March: 6 of its daylight hours
    // Left out, not read as 9999: less than the whole year, by less than the hours could hold.
    const TableRun full = runTable(std::vector<std::string>{"--weather", whole.path, "--slope", "30", "--azimuth", "0",
                                                            "--reflectance", "0.2"});
    // Read as 9999, the missing hours would raise the total above the complete year's; left out,
    // they lower it by less than 67 hours at 1100 Wh/m2 each.
    const double withGaps = std::strtod(year[6].c_str(), nullptr);
    const double complete = std::strtod(fields(lines(full.out)[378])[6].c_str(), nullptr);
    EXPECT_LT(withGaps, complete);
    EXPECT_GT(withGaps, complete - 67 * 1100.0);
}

TEST(Heliox4TableWeather, KtFromGivesTwelveMonthlyValuesTheYearTakes) {
    TempFile csv(madePvgisCsv(MadeSite{}));
    const TableRun kt = runTable(std::vector<std::string>{"--kt-from", csv.path});
    ASSERT_EQ(kt.exitCode, 0) << kt.err;
    // The output is one line: twelve comma-separated values and a newline.
    ASSERT_EQ(kt.out.back(), '\n');
    const auto values = fields(kt.out.substr(0, kt.out.size() - 1));
    ASSERT_EQ(values.size(), 12u);
    for (const std::string& v : values) {
        const double k = std::strtod(v.c_str(), nullptr);
        EXPECT_GT(k, 0.6) << v;  // a clear sky
        EXPECT_LT(k, 0.85) << v;
        // At most five characters, such as 0.734, since each value lies between 0.6 and 0.85.
        EXPECT_LE(v.size(), 5u) << v;  // three decimals at most
    }
    // The twelve values, without the newline, go back in as --kt for --year; the year must accept
    // them.
    const TableRun year = runTable(std::vector<std::string>{"--year", "--latitude", "40.45", "--slope", "30", "--azimuth",
                                                            "0", "--reflectance", "0.2", "--kt",
                                                            kt.out.substr(0, kt.out.size() - 1)});
    EXPECT_EQ(year.exitCode, 0) << year.err;
}

TEST(Heliox4TableWeather, EachFaultEndsWithItsStatusAndOneLine) {
    MadeSite site;
    std::string shortYear = madePvgisCsv(site);
    // The line of the last hour, 20191231:2300, is cut out with its newline, leaving 8759 hours.
    shortYear.erase(shortYear.find("20191231:2300"), shortYear.find('\n', shortYear.find("20191231:2300")) + 1 -
                                                          shortYear.find("20191231:2300"));
    std::string badLine = madeTmy3(site);
    // 21 is the length of the matched prefix, so the character right after it becomes 'x'.
    badLine.replace(badLine.find("03/01/2019,13:00,0,0,") + 21, 1, "x");
    // The expected message below shows the file's Irradiance Time Offset written as 30.0000.
    std::string farOffset = madePvgisCsv(site, 30);
    std::string quoted = madeTmy3(site);
    // The first character of that row becomes a quote that is never closed.
    quoted.replace(quoted.find("03/01/2019,13:00,"), 1, "\"");
    std::string bareCr = madeEpw(site, false);
    // at is not moved on, but the LF at at has just become a CR, so the next find() goes to the
    // following LF; every LF becomes a bare CR.
    for (size_t at = bareCr.find('\n'); at != std::string::npos; at = bareCr.find('\n', at)) bareCr[at] = '\r';
    std::string brokenJson = madePvgisJson(site);
    // The first 7 characters of "\"G(h)\": " are replaced by "\"G(h)\" ", so the colon is lost and
    // the JSON does not parse.
    brokenJson.replace(brokenJson.find("\"G(h)\": "), 7, "\"G(h)\" ");
    // Only the TMY3 file's first line, ending in its newline, with no line of column names after
    // it.
    const std::string siteLine = madeTmy3(site).substr(0, madeTmy3(site).find('\n') + 1);
    std::string offYear = madePvgisCsv(site);
    // One stamp moved half an hour off, so the rows no longer come every hour.
    offYear.replace(offYear.find("20190704:1300"), 13, "20190704:1230");
    TempFile unknown("time,ghi\n1,2\n"), shorter(shortYear), bad(badLine), fixture(std::string(HELIOX4_WEATHER_FIXTURES) + "/two_days.epw");
    TempFile offset(farOffset), quote(quoted), cr(bareCr), json(brokenJson), cut(siteLine), step(offYear);
    const std::string fixturePath = std::string(HELIOX4_WEATHER_FIXTURES) + "/two_days.epw";
    // The statuses these cases expect: 2 for a misused option or an unknown form, 4 for a fault in
    // the data, 1 for a file that cannot be opened or read.
    const struct {
        std::vector<std::string> args;
        int status;
        const char* says;
    } cases[] = {
        {{"--weather", unknown.path}, 2, "not a weather file this tool reads: EPW (also PVGIS's), PVGIS CSV or JSON (typical year or hourly series), NSRDB TMY3 or PSM3/PSM4 CSV, or TMY2"},
        {{"--weather", shorter.path}, 4, "the file holds 8759 hours; a year has 8760 (8784 in a leap year)"},
        {{"--weather", fixturePath}, 4, "the file holds 48 hours"},
        {{"--weather", bad.path}, 4, "line 1431: GHI: not a number: 'x"},
        {{"--weather", "/"}, 1, "cannot read the file"},
        {{"--weather", "/no/such/file"}, 1, "cannot open /no/such/file"},
        {{"--kt-from", "/no/such/file"}, 1, "cannot open /no/such/file"},
        {{"--weather", offset.path}, 4, "line 4: Irradiance Time Offset: not within 2 hours of the stamp: '30.0000'"},
        {{"--weather", quote.path}, 4, "line 1431: a quoted field is not closed"},
        {{"--weather", cr.path}, 4, "line 1: a line ends in a carriage return alone; lines end in LF or CR LF"},
        {{"--weather", json.path}, 4, "line 3: not valid JSON at byte "},
        {{"--weather", cut.path}, 4, "line 2: no line of column names"},
        {{"--weather", step.path}, 4, "line 4448: 2019-07-04 12:30 where 2019-07-04 13:00 was expected: the rows come every hour"},
        {{"--weather", shorter.path, "--month", "13"}, 2, "option --month: with --weather a whole month 1 to 12, not 13 (try"},
        {{"--kt-from", bad.path}, 4, "line 1431: GHI"},
        {{"--weather", shorter.path, "--latitude", "40"}, 2, "option --latitude cannot be used with --weather"},
        {{"--weather", shorter.path, "--kt", "0.5"}, 2, "option --kt cannot be used with --weather"},
        {{"--weather", shorter.path, "--month", "13"}, 2, "option --month"},
        {{"--weather", shorter.path, "--diffuse", "guess"}, 2, "option --diffuse: orgill-hollands (or model), erbs or measured"},
        {{"--hourly"}, 2, "option --hourly needs --weather"},
        {{"--kt-from", shorter.path, "--json"}, 2, "option --kt-from stands alone"},
        {{"--weather", shorter.path, "--input", "-"}, 2, "option --input cannot be used with --weather"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        // Only --weather runs get the plane's options; --kt-from takes none, and the cases that
        // add a conflicting option fail before the plane is used.
        if (args[0] == "--weather") args.insert(args.end(), plane.begin(), plane.end());
        const TableRun r = runTable(args);
        EXPECT_EQ(r.exitCode, c.status) << c.says << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << " not in: " << r.err;
        // The only newline is the last character of standard error.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // one line
        // A fault leaves standard output empty: no part of a table is printed.
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace

namespace {

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizedBuild = true;  // a sanitizer's runtime does not start under an address-space limit
#else
constexpr bool sanitizedBuild = false;
#endif

// Inputs no weather year can be are refused by their first bytes or by their size, without
// taking their size in memory: the address-space limit (200 MB, less than the inputs) would end
// a process that read them whole. Time and memory are measured in bench/weather_bounds.sh.
TEST(Heliox4TableWeather, InputsPastTheBoundAreRefusedWithoutReadingThem) {
    // ulimit -v counts 1024-byte units, so the limit is about 200 MB.
    const std::string limit = sanitizedBuild ? "" : "ulimit -v 200000;";
    char sparse[] = "/tmp/heliox4_weather_sparse_XXXXXX";
    const int fd = mkstemp(sparse);
    ASSERT_GE(fd, 0);
    const std::string epwHead = "LOCATION,X,-,-,-,0,45,8,1,250\n";
    ASSERT_EQ(write(fd, epwHead.data(), epwHead.size()), static_cast<ssize_t>(epwHead.size()));
    // 100 << 30 is 107374182400 bytes, the size the expected message names; the file is all holes
    // past its first line, so it takes almost no disk.
    ASSERT_EQ(ftruncate(fd, 100LL << 30), 0);  // 100 GB, holes after the first line
    close(fd);
    const struct {
        std::vector<std::string> args;
        std::string prefix;
        int status;
        const char* says;
    } cases[] = {
        {{"--weather", "/dev/zero"}, limit, 2, "not a weather file this tool reads"},
        {{"--weather", sparse}, limit, 4, "the file holds 107374182400 bytes; no weather year is larger than 64 MiB"},
        {{"--kt-from", sparse}, limit, 4, "no weather year is larger than 64 MiB"},
        // A stream (a pipe, no size to see) of 200 MB that starts as an EPW file.
        {{"--weather", "-"}, limit + "{ printf 'LOCATION,X,-,-,-,0,45,8,1,250\\n'; head -c 200000000 /dev/zero; } |", 4,
         "the input goes on past 64 MiB; no weather year is larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args = c.args;
        if (args[0] == "--weather") args.insert(args.end(), plane.begin(), plane.end());
        // The prefix holds the memory limit and, for the stream case, the shell pipeline that
        // feeds standard input.
        const TableRun r = runTable(args, nullptr, c.prefix);
        EXPECT_EQ(r.exitCode, c.status) << c.args[1] << "\n" << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << " not in: " << r.err;
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
        EXPECT_EQ(r.out, "");
    }
    std::remove(sparse);
}

// A JSON year padded to 60 MB of hours: under 200 MB of address space it is refused by its
// count of hours (read as events, never held as a tree); under 70 MB, where its text alone does
// not fit, the memory runs out: one line and status 1, never an abort.
TEST(Heliox4TableWeather, MemoryRunningOutEndsWithStatusOne) {
    // The sanitizer's runtime cannot start under an address-space limit, so this test runs only in
    // a plain build.
    if (sanitizedBuild) GTEST_SKIP() << "the address-space limit is left to the plain build";
    // hour is the first line of the hourly array, from its leading "  {\"time(UTC)\"" through its
    // newline.
    std::string json = madePvgisJson(MadeSite{});
    const std::string hour = json.substr(json.find("  {\"time(UTC)\""), json.find('\n', json.find("  {\"time(UTC)\"")) -
                                                                             json.find("  {\"time(UTC)\"") + 1);
    // Everything before the first hour: the header and the opening of the hourly array.
    std::string padded = json.substr(0, json.find("  {\"time(UTC)\""));
    while (padded.size() < (60u << 20)) padded += hour;
    // The last hour drops its last two characters, the newline and the one before it, and closes
    // the array and the objects around it.
    padded += hour.substr(0, hour.size() - 2) + "]}}\n";
    TempFile big(padded);
    const struct {
        const char* limit;
        int status;
        const char* says;
    } cases[] = {{"ulimit -v 200000;", 4, "tmy_hourly element 105409: more hours than a year of 5-minute rows holds"},
                 {"ulimit -v 70000;", 1, "out of memory"}};
    for (const auto& c : cases) {
        // Both options read the same file the same way and must fail with the same message.
        for (const char* option : {"--weather", "--kt-from"}) {
            std::vector<std::string> args = {option, big.path};
            if (std::string(option) == "--weather") args.insert(args.end(), plane.begin(), plane.end());
            const TableRun r = runTable(args, nullptr, c.limit);
            EXPECT_EQ(r.exitCode, c.status) << option << ": " << r.err;
            // The whole message is fixed: the program name, the option, the path and the fault, on
            // one line.
            EXPECT_EQ(r.err, std::string("heliox4-table: ") + option + ": " + big.path + ": " + c.says + "\n");
            EXPECT_EQ(r.out, "");
        }
    }
}

}  // namespace
