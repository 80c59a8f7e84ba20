// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table's year, sweep and input-file modes run as the built executable: every number
// checked against the single-day table the tool has always printed, the sums against the rows
// they add up, the sweep on two threads against one, bad rows and grids against their messages.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "table_runner.h"

namespace {

// A sanitizer's runtime reserves terabytes of address space for its shadow memory and reads
// files of its own at start: a process limit on address space stops it from starting, and a
// read error injected by count lands in its reads. Those two checks are left to the plain build.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool sanitizedBuild = true;
#else
constexpr bool sanitizedBuild = false;
#endif

std::vector<std::vector<std::string>> csvRows(const std::string& text) {
    std::vector<std::vector<std::string>> rows;
    for (const std::string& line : lines(text)) rows.push_back(fields(line));
    return rows;
}

float number(const std::string& text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    EXPECT_TRUE(ec == std::errc() && end == text.data() + text.size()) << "[" << text << "]";
    return v;
}

// The single-day run's "sum" and "daily_mj" fields: direct, diffuse, reflected, total, MJ.
std::vector<std::string> singleDay(const std::vector<std::string>& plane, int month, int day,
                                   const std::string& kt) {
    TableRun r = runTable(with(plane, {"--month", std::to_string(month), "--day",
                                       std::to_string(day), "--kt", kt}));
    EXPECT_EQ(r.exitCode, 0) << r.err;
    std::vector<std::string> out;
    for (const auto& row : csvRows(r.out)) {
        if (row.size() == 5 && row[0] == "sum") out.assign(row.begin() + 1, row.end());
        if (row.size() == 2 && row[0] == "daily_mj") out.push_back(row[1]);
    }
    EXPECT_EQ(out.size(), 5u);
    return out;
}

const std::vector<std::string> plane = {"--latitude", "40", "--azimuth", "-20", "--slope", "35",
                                        "--reflectance", "0.2"};
const char* const twelveKt = "0.45,0.5,0.52,0.55,0.58,0.62,0.68,0.66,0.6,0.52,0.47,0.44";

TEST(Heliox4TableYear, EveryDayIsTheSingleDayRunAndTheSumsAddItsDays) {
    TableRun r = runTable(with(plane, {"--year", "--kt", twelveKt}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const auto rows = csvRows(r.out);
    ASSERT_EQ(rows.size(), 1u + 365 + 12 + 1);
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "period,month,day,direct,diffuse,reflected,total,mj,mean_daily_mj,kwh");
    const std::vector<std::string> kts = fields(twelveKt);

    // The calendar: real month lengths, in order.
    const int lengths[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    size_t i = 1;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= lengths[m - 1]; ++d, ++i) {
            ASSERT_EQ(rows[i].size(), 10u);
            EXPECT_EQ(rows[i][0], "day");
            EXPECT_EQ(rows[i][1], std::to_string(m));
            EXPECT_EQ(rows[i][2], std::to_string(d));
        }
    }
    // Sampled days, with the edges of the model's 30-day months, against single-day runs.
    const std::pair<int, int> samples[] = {{1, 1}, {1, 31}, {2, 1}, {2, 28}, {3, 1},
                                           {6, 21}, {9, 30}, {12, 31}, {7, 14}, {11, 5}};
    for (auto [m, d] : samples) {
        SCOPED_TRACE(std::to_string(m) + "/" + std::to_string(d));
        size_t row = 1 + static_cast<size_t>(d - 1);
        for (int k = 1; k < m; ++k) row += static_cast<size_t>(lengths[k - 1]);
        const auto expected = singleDay(plane, m, d, kts[static_cast<size_t>(m - 1)]);
        ASSERT_EQ(expected.size(), 5u);
        for (size_t f = 0; f < 5; ++f) EXPECT_EQ(rows[row][3 + f], expected[f]) << f;
    }

    // Month and year rows: double sums of the printed day values, rounded once to single.
    double year[5] = {}, month[5] = {};
    int days = 0;
    for (size_t k = 1; k <= 365; ++k) {
        for (size_t f = 0; f < 5; ++f) {
            month[f] += number(rows[k][3 + f]);
            year[f] += number(rows[k][3 + f]);
        }
        ++days;
        const int m = std::stoi(rows[k][1]);
        if (std::stoi(rows[k][2]) == lengths[m - 1]) {
            const auto& sums = rows[365 + static_cast<size_t>(m)];
            EXPECT_EQ(sums[0], "month");
            EXPECT_EQ(sums[1], std::to_string(m));
            for (size_t f = 0; f < 5; ++f) EXPECT_EQ(number(sums[3 + f]), static_cast<float>(month[f])) << m;
            EXPECT_EQ(number(sums[8]), static_cast<float>(month[4] / days));
            EXPECT_EQ(number(sums[9]), static_cast<float>(month[3] / 1000));
            for (double& v : month) v = 0;
            days = 0;
        }
    }
    const auto& total = rows[378];
    EXPECT_EQ(total[0], "year");
    for (size_t f = 0; f < 5; ++f) EXPECT_EQ(number(total[3 + f]), static_cast<float>(year[f]));
    EXPECT_EQ(number(total[9]), static_cast<float>(year[3] / 1000));
}

TEST(Heliox4TableYear, MonthRestrictsAndJsonCarriesTheSameNumbers) {
    TableRun whole = runTable(with(plane, {"--year", "--kt", "0.5"}));
    TableRun feb = runTable(with(plane, {"--year", "--kt", "0.5", "--month", "2"}));
    ASSERT_EQ(whole.exitCode, 0);
    ASSERT_EQ(feb.exitCode, 0) << feb.err;
    const auto all = csvRows(whole.out), rows = csvRows(feb.out);
    ASSERT_EQ(rows.size(), 1u + 28 + 1);  // no year row
    for (size_t d = 0; d < 28; ++d) EXPECT_EQ(rows[1 + d], all[1 + 31 + d]);
    EXPECT_EQ(rows[29], all[365 + 2]);

    TableRun json = runTable(with(plane, {"--year", "--kt", "0.5", "--json"}));
    ASSERT_EQ(json.exitCode, 0);
    size_t dayObjects = 0;
    for (size_t p = json.out.find("{\"month\": "); p != std::string::npos;
         p = json.out.find("{\"month\": ", p + 1)) {
        ++dayObjects;
    }
    EXPECT_EQ(dayObjects, 365u + 12);
    // 21 June's row as JSON.
    const auto& june21 = all[1 + 31 + 28 + 31 + 30 + 31 + 20];
    const std::string expected = "{\"month\": 6, \"day\": 21, \"direct\": " + june21[3] +
                                 ", \"diffuse\": " + june21[4] + ", \"reflected\": " + june21[5] +
                                 ", \"total\": " + june21[6] + ", \"daily_mj\": " + june21[7] + "}";
    EXPECT_NE(json.out.find(expected), std::string::npos) << expected;
    EXPECT_NE(json.out.find("\"year\": {\"days\": 365"), std::string::npos);

    for (const auto& bad : {std::vector<std::string>{"--year", "--kt", "0.5", "--day", "3"},
                            {"--year", "--kt", "0.5", "--month", "2.5"},
                            {"--year", "--kt", "0.5,0.5"},
                            {"--kt", twelveKt, "--day", "1", "--month", "1"}}) {
        TableRun r = runTable(with(plane, bad));
        EXPECT_EQ(r.exitCode, 2) << r.out;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
    }
}

const std::vector<std::string> site = {"--latitude", "40", "--reflectance", "0.2", "--kt", "0.5"};

TEST(Heliox4TableSweep, GridEqualsSingleRunsOnEveryThreadCount) {
    const auto args = with(site, {"--year", "--sweep", "slope=0:90:15,azimuth=-60:60:30"});
    TableRun one = runTable(with(args, {"--threads", "1"}));
    TableRun two = runTable(with(args, {"--threads", "2"}));
    TableRun many = runTable(with(args, {"--threads", "7"}));
    ASSERT_EQ(one.exitCode, 0) << one.err;
    EXPECT_EQ(two.out, one.out);
    EXPECT_EQ(many.out, one.out);
    const auto rows = csvRows(one.out);
    ASSERT_EQ(rows.size(), 1u + 7 * 5);
    EXPECT_EQ(rows[0], (std::vector<std::string>{"slope", "azimuth", "mj", "kwh"}));
    EXPECT_EQ(rows[1][0], "0");
    EXPECT_EQ(rows[2][1], "-30");  // azimuth inside slope
    EXPECT_EQ(rows[35][0], "90");

    // A point of the grid is the --year run's year row for that plane.
    TableRun year = runTable({"--latitude", "40", "--reflectance", "0.2", "--kt", "0.5", "--year",
                              "--slope", "45", "--azimuth", "30"});
    const auto yearRows = csvRows(year.out);
    ASSERT_EQ(yearRows.size(), 379u);
    EXPECT_EQ(rows[1 + 3 * 5 + 3], (std::vector<std::string>{"45", "30", yearRows[378][7],
                                                               yearRows[378][9]}));

    // The day: a point is the single-day table's daily_mj.
    TableRun day = runTable(with(site, {"--day", "21", "--month", "12", "--sweep", "slope=10:50:20",
                                        "--azimuth", "0"}));
    ASSERT_EQ(day.exitCode, 0) << day.err;
    const auto dayRows = csvRows(day.out);
    ASSERT_EQ(dayRows.size(), 4u);
    const auto single = singleDay({"--latitude", "40", "--reflectance", "0.2", "--slope", "30",
                                   "--azimuth", "0"}, 12, 21, "0.5");
    ASSERT_EQ(single.size(), 5u);
    EXPECT_EQ(dayRows[2][2], single[4]);
}

TEST(Heliox4TableSweep, BestIsTheLargestAndTheFirstOfEqualOnes) {
    const auto args = with(site, {"--year", "--sweep", "slope=0:90:5,azimuth=-90:90:15"});
    TableRun grid = runTable(args);
    TableRun best = runTable(with(args, {"--best"}));
    ASSERT_EQ(best.exitCode, 0) << best.err;
    const auto rows = csvRows(grid.out), bestRows = csvRows(best.out);
    ASSERT_EQ(bestRows.size(), 2u);
    size_t top = 1;
    for (size_t i = 2; i < rows.size(); ++i) {
        if (number(rows[i][2]) > number(rows[top][2])) top = i;
    }
    EXPECT_EQ(bestRows[1], rows[top]);
    EXPECT_EQ(bestRows[1][1], "0");  // due south at latitude 40

    // A horizontal plane gets the same on every azimuth: the first azimuth of the grid wins.
    TableRun flat = runTable(with(site, {"--year", "--slope", "0", "--sweep", "azimuth=-90:90:30", "--best"}));
    ASSERT_EQ(flat.exitCode, 0) << flat.err;
    const auto flatRows = csvRows(flat.out);
    ASSERT_EQ(flatRows.size(), 2u);
    EXPECT_EQ(flatRows[1][1], "-90");

    TableRun json = runTable(with(args, {"--best", "--json"}));
    EXPECT_NE(json.out.find("\"best\": {\"slope\": " + bestRows[1][0] + ", \"azimuth\": " +
                            bestRows[1][1] + ", \"mj\": " + bestRows[1][2]),
              std::string::npos) << json.out;
}

TEST(Heliox4TableSweep, BadGridsAreRefusedWithOneLine) {
    for (const char* grid : {"slope=0:90", "slope=0:90:0", "slope=90:0:5", "slope=0:90:-5",
                             "slope=0:400:5", "tilt=0:90:5", "slope=0:90:5,slope=0:10:5",
                             "slope=0:90:5,", "slope=0:0x10:5", "slope=0:90:1e-5",
                             "slope=0:90:5,azimuth=-180:180:0.0001"}) {
        SCOPED_TRACE(grid);
        TableRun r = runTable(with(site, {"--year", "--azimuth", "0", "--sweep", grid}));
        EXPECT_EQ(r.exitCode, 2) << r.out.substr(0, 200);
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find("--sweep"), std::string::npos) << r.err;
    }
    // The swept input cannot also be given, the other one must be.
    EXPECT_EQ(runTable(with(site, {"--year", "--slope", "30", "--azimuth", "0", "--sweep", "slope=0:90:5"})).exitCode, 2);
    EXPECT_EQ(runTable(with(site, {"--year", "--sweep", "slope=0:90:5"})).exitCode, 2);
    EXPECT_EQ(runTable(with(site, {"--year", "--slope", "3", "--azimuth", "0", "--threads", "2"})).exitCode, 2);
}

TEST(Heliox4TableInput, EachRowIsItsSingleRunAndBadRowsAreNamedByLine) {
    const std::string csv =
        "place,latitude,day,month,azimuth,slope,reflectance,kt,note\r\n"
        "\"Madrid, \"\"ES\"\"\",40,21,6,0,30,0.2,0.5,x\r\n"
        "Lat95,95,1,1,0,0,0.2,0.5\n"
        "\n"
        "Hex,40,0x15,6,0,30,0.2,0.5\n"
        "Short,40,21\n"
        "Quote,\"40\"x,21,6,0,30,0.2,0.5\n"
        "Sydney,-33.9,21,12,180,35,0.2,0.6\n";
    TableRun r = runTable({"--input", "-"}, &csv);
    EXPECT_EQ(r.exitCode, 4);
    const auto rows = csvRows(r.out);
    ASSERT_EQ(rows.size(), 3u) << r.out;
    EXPECT_EQ(r.out.substr(0, r.out.find('\n')),
              "line,place,latitude,day,month,azimuth,slope,reflectance,kt,direct,diffuse,"
              "reflected,total,daily_mj");
    EXPECT_EQ(r.out.substr(r.out.find('\n') + 1, 18), "2,\"Madrid, \"\"ES\"\"\"");
    const auto madrid = singleDay({"--latitude", "40", "--azimuth", "0", "--slope", "30",
                                   "--reflectance", "0.2"}, 6, 21, "0.5");
    const auto sydney = singleDay({"--latitude", "-33.9", "--azimuth", "180", "--slope", "35",
                                   "--reflectance", "0.2"}, 12, 21, "0.6");
    ASSERT_EQ(rows[1].size(), 15u);  // the place's comma splits it in this simple reader
    EXPECT_EQ(std::vector<std::string>(rows[1].begin() + 10, rows[1].end()), madrid);
    ASSERT_EQ(rows[2].size(), 14u);
    EXPECT_EQ(rows[2][0], "8");
    EXPECT_EQ(std::vector<std::string>(rows[2].begin() + 9, rows[2].end()), sydney);
    // One stderr line per bad row with its line number, and a count at the end.
    for (const char* text : {"line 3: latitude", "line 5: day", "line 6: ", "line 7: ", "4 of 6 rows refused"}) {
        EXPECT_NE(r.err.find(text), std::string::npos) << text << "\n" << r.err;
    }
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 5);

    // The year of each row: the --year run's year row.
    const std::string one = "latitude,azimuth,slope,reflectance,kt\n40,-20,35,0.2,0.5\n";
    TableRun year = runTable({"--input", "-", "--year", "--json"}, &one);
    ASSERT_EQ(year.exitCode, 0) << year.err;
    TableRun direct = runTable(with(plane, {"--year", "--kt", "0.5"}));
    const auto directRows = csvRows(direct.out);
    ASSERT_EQ(directRows.size(), 379u);
    EXPECT_NE(year.out.find("\"mj\": " + directRows[378][7] + ", \"mean_daily_mj\": " +
                            directRows[378][8] + ", \"kwh\": " + directRows[378][9] + "}"),
              std::string::npos) << year.out;
}

// A quoted field may span lines (RFC 4180): the row is read whole and named by its first line.
// A record past the bound (a 10 MB line of commas) ends the reading with one line and status 4,
// the rows before it written, without taking the memory such a line would.
TEST(Heliox4TableInput, RecordsSpanLinesAndAreBoundedInLength) {
    const std::string csv =
        "place,latitude,day,month,azimuth,slope,reflectance,kt\n"
        "\"Roof A\nnorth wing\",40,21,6,0,30,0.2,0.5\n"
        "B,40,21,6,0,30,0.2,\"0.5\"\n";
    TableRun r = runTable({"--input", "-"}, &csv);
    EXPECT_EQ(r.exitCode, 0) << r.err;
    EXPECT_NE(r.out.find("\n2,\"Roof A\nnorth wing\",40,21,6,0,30,0.2,0.5,1905.8685,"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\n4,B,40,21,6,0,30,0.2,0.5,1905.8685,"), std::string::npos) << r.out;

    const std::string huge = "latitude,day,month,azimuth,slope,reflectance,kt\n40,21,6,0,30,0.2,0.5\n" +
                             std::string(10 << 20, ',') + "\n40,21,6,0,30,0.2,0.5\n";
    TableRun bounded = runTable({"--input", "-"}, &huge, sanitizedBuild ? "" : "ulimit -v 400000;");
    EXPECT_EQ(bounded.exitCode, 4);
    EXPECT_TRUE(isOneLine(bounded.err)) << bounded.err.substr(0, 300);
    EXPECT_NE(bounded.err.find("line 3: a record longer than 1048576 bytes"), std::string::npos)
        << bounded.err.substr(0, 300);
    EXPECT_EQ(csvRows(bounded.out).size(), 2u) << bounded.out;
}

// Header names are read without the blanks around them; with --year a row's kt may hold the
// twelve months' values in a quoted field (the year equals --year --kt with the same twelve);
// a place a spreadsheet would run as a formula gets a leading "'" in CSV, and JSON rows of
// --month say which month they hold.
TEST(Heliox4TableInput, TwelveKtTrimmedNamesAndFormulaSafePlaces) {
    const std::string csv =
        " Latitude ,\tazimuth,slope , reflectance,kt,place\n"
        "40,-20,35,0.2,\"" + std::string(twelveKt) + "\",=SUM(A1)\n"
        "40,-20,35,0.2,0.5,+1\n"
        "40,-20,35,0.2,0.5,-x\n"
        "40,-20,35,0.2,0.5,@me\n"
        "40,-20,35,0.2,0.5,a=b\n"
        "40,-20,35,0.2,\"0.5,0.5\",bad\n";
    TableRun r = runTable({"--input", "-", "--year"}, &csv);
    EXPECT_EQ(r.exitCode, 4) << r.err;
    EXPECT_NE(r.err.find("line 7: kt: one value or twelve"), std::string::npos) << r.err;
    const auto direct = csvRows(runTable(with(plane, {"--year", "--kt", twelveKt})).out);
    ASSERT_EQ(direct.size(), 379u);
    const std::string yearFields = direct[378][3] + "," + direct[378][4] + "," + direct[378][5] +
                                   "," + direct[378][6] + "," + direct[378][7];
    EXPECT_NE(r.out.find("\n2,'=SUM(A1),40,-20,35,0.2,\"" + std::string(twelveKt) + "\"," + yearFields),
              std::string::npos) << r.out;
    for (const char* place : {"\n3,'+1,", "\n4,'-x,", "\n5,'@me,", "\n6,a=b,"})
        EXPECT_NE(r.out.find(place), std::string::npos) << place << "\n" << r.out;

    TableRun json = runTable({"--input", "-", "--year", "--month", "3", "--json"}, &csv);
    EXPECT_NE(json.out.find("{\"line\": 2, \"place\": \"=SUM(A1)\", \"month\": 3, \"latitude\": 40"),
              std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"kt\": [0.45, 0.5, 0.52,"), std::string::npos) << json.out;

    // Twelve values without --year are refused by row.
    const std::string day = "latitude,day,month,azimuth,slope,reflectance,kt\n40,1,1,0,0,0.2,\"0.5,0.5\"\n";
    TableRun oneDay = runTable({"--input", "-"}, &day);
    EXPECT_EQ(oneDay.exitCode, 4);
    EXPECT_NE(oneDay.err.find("only with --year"), std::string::npos) << oneDay.err;
}

// Places reach the JSON as valid UTF-8 whatever bytes they came in: well-formed UTF-8 stays as
// it is; a byte that is not (Latin-1 text, a cut sequence) becomes its Latin-1 character.
TEST(Heliox4TableInput, JsonPlacesStayValidUtf8) {
    const std::string csv =
        "place,latitude,day,month,azimuth,slope,reflectance,kt\n"
        "C\xC3\xA1" "diz,36.5,21,6,0,30,0.2,0.5\n"
        "C\xE1" "diz,36.5,21,6,0,30,0.2,0.5\n"
        "Cut\xE2\x82,36.5,21,6,0,30,0.2,0.5\n"
        "Tab\there \"q\",36.5,21,6,0,30,0.2,0.5\n";
    TableRun r = runTable({"--input", "-", "--json"}, &csv);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    for (const char* place : {"\"C\xC3\xA1" "diz\"", "\"C\\u00e1diz\"", "\"Cut\\u00e2\\u0082\"",
                              "\"Tab\\u0009here \\\"q\\\"\""})
        EXPECT_NE(r.out.find(place), std::string::npos) << place << "\n" << r.out;
    for (unsigned char c : r.out) EXPECT_TRUE(c < 0x80 || c == 0xC3 || c == 0xA1) << int(c);
}

TEST(Heliox4TableInput, UnusableHeadersAndOptionsExitTwo) {
    const std::string noKt = "latitude,day,month,azimuth,slope,reflectance\n40,1,1,0,0,0.2\n";
    const std::string twice = "latitude,latitude,day,month,azimuth,slope,reflectance,kt\n";
    const std::string empty;
    for (const std::string* text : {&noKt, &twice, &empty}) {
        TableRun r = runTable({"--input", "-"}, text);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
    }
    EXPECT_EQ(runTable({"--input", "/nonexistent/sites.csv"}).exitCode, 2);
    EXPECT_EQ(runTable({"--input", "-", "--latitude", "40"}).exitCode, 2);
    EXPECT_EQ(runTable({"--input", "-", "--sweep", "slope=0:10:5"}).exitCode, 2);
}

// A read that fails is not the end of the input: the rows read before it are written, a row it
// cut is not, one line on stderr says what happened, and the status is 1.
TEST(Heliox4TableInput, ReadErrorsEndWithOneLineAndStatusOne) {
    struct Case {
        std::vector<std::string> args;
        std::string redirect;
        const char* says;
    };
    const Case cases[] = {
        {{"--input", "/tmp"}, "", "Is a directory"},
        {{"--input", "-"}, "<&-", "Bad file descriptor"},
        {{"--input", "-", "--year"}, "<&-", "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1] + " " + c.redirect);
        TableRun r = runTable(c.args, nullptr, "", c.redirect);
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_EQ(r.out, "");
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << r.err;
    }

    // A read failing part way through a long file, injected with strace where it can trace.
    if (sanitizedBuild) GTEST_SKIP() << "read errors are injected by count in the plain build only";
    if (std::system("strace -f -o /dev/null -e inject=read:error=EIO:when=1000 true >/dev/null 2>&1") != 0) {
        GTEST_SKIP() << "strace cannot inject read errors here";
    }
    char path[] = "/tmp/heliox4_table_rows_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        std::ofstream rows(path);
        rows << "latitude,day,month,azimuth,slope,reflectance,kt\n";
        for (int i = 0; i < 200000; ++i) rows << "40," << i % 28 + 1 << ",6,0,30,0.2,0.5\n";
    }
    for (bool year : {false, true}) {
        SCOPED_TRACE(year ? "--year" : "one day");
        std::vector<std::string> args = {"--input", path};
        if (year) args.push_back("--year");
        TableRun r = runTable(args, nullptr, "strace -f -o /dev/null -e inject=read:error=EIO:when=20");
        EXPECT_EQ(r.exitCode, 1);
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_NE(r.err.find("Input/output error"), std::string::npos) << r.err;
        const auto rows = csvRows(r.out);
        EXPECT_GT(rows.size(), 1u);
        EXPECT_LT(rows.size(), 200001u);
        const size_t kt = year ? 6 : 8;
        for (const auto& row : rows) {
            ASSERT_GT(row.size(), kt) << r.out.substr(r.out.size() - 200);
            if (row[0] != "line") {
                EXPECT_EQ(row[kt], "0.5");  // no row from a cut line
            }
        }
    }
    unlink(path);
}

// Rows fed one at a time through a pipe are answered as they come: the answer to the first row
// arrives while the input stays open, before the second row is written.
TEST(Heliox4TableInput, EachRowIsAnsweredWhileTheInputPauses) {
    for (const char* json : {"", "--json"}) {
        SCOPED_TRACE(json);
        int toTool[2], fromTool[2];
        ASSERT_EQ(pipe(toTool), 0);
        ASSERT_EQ(pipe(fromTool), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            dup2(toTool[0], 0);
            dup2(fromTool[1], 1);
            for (int fd : {toTool[0], toTool[1], fromTool[0], fromTool[1]}) close(fd);
            if (*json != '\0') {
                execl(HELIOX4_TABLE_PATH, HELIOX4_TABLE_PATH, "--input", "-", json, nullptr);
            } else {
                execl(HELIOX4_TABLE_PATH, HELIOX4_TABLE_PATH, "--input", "-", nullptr);
            }
            _exit(127);
        }
        close(toTool[0]);
        close(fromTool[1]);
        const std::string first = "latitude,day,month,azimuth,slope,reflectance,kt\n40,21,6,0,30,0.2,0.5\n";
        ASSERT_EQ(write(toTool[1], first.data(), first.size()), static_cast<ssize_t>(first.size()));
        // Wait (generously) for the first row's answer; the input is still open.
        std::string out;
        const std::string answer = *json != '\0' ? "\"daily_mj\": 19.900553}" : ",19.900553\n";
        for (int waited = 0; out.find(answer) == std::string::npos && waited < 120; ++waited) {
            pollfd ready{fromTool[0], POLLIN, 0};
            if (poll(&ready, 1, 1000) <= 0) continue;
            char buf[4096];
            const ssize_t n = read(fromTool[0], buf, sizeof buf);
            if (n <= 0) break;
            out.append(buf, static_cast<size_t>(n));
        }
        EXPECT_NE(out.find(answer), std::string::npos) << out;
        const std::string second = "-33.9,21,12,180,35,0.2,0.6\n";
        EXPECT_EQ(write(toTool[1], second.data(), second.size()), static_cast<ssize_t>(second.size()));
        close(toTool[1]);
        char buf[4096];
        ssize_t n;
        while ((n = read(fromTool[0], buf, sizeof buf)) > 0) out.append(buf, static_cast<size_t>(n));
        close(fromTool[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        EXPECT_NE(out.find("-33.9"), std::string::npos) << out;
    }
}

// A write that fails stops the run at the next batch: fed rows without end, the tool ends only
// because it stops, with status 1 and one line saying why.
TEST(Heliox4TableInput, AFailedWriteStopsTheRunOnEndlessInput) {
    const std::string feed =
        "{ echo latitude,day,month,azimuth,slope,reflectance,kt; yes 40,21,6,0,30,0.2,0.5 2>/dev/null; }";
    struct Case {
        const char* options;
        const char* output;
        const char* says;
    };
    const Case cases[] = {
        {"", ">/dev/full", "No space left"},
        {"--json", ">/dev/full", "No space left"},
        {"--year", ">/dev/full", "No space left"},
        {"", "| head -1 >/dev/null", "Broken pipe"},
    };
    char folder[] = "/tmp/heliox4_table_stop_XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string err = std::string(folder) + "/err", status = std::string(folder) + "/status";
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.options) + " " + c.output);
        // SIGPIPE ignored, so a closed pipe is a failed write as it is for any program that
        // ignores it; a run that did not stop would be ended by timeout (status 124).
        const std::string command = "trap '' PIPE; " + feed + " | timeout 600 env -u DISPLAY " +
                                    shellQuoted(HELIOX4_TABLE_PATH) + " --input - " + c.options +
                                    " 2>" + err + " " + c.output + "; echo ${PIPESTATUS[1]} >" + status;
        ASSERT_EQ(std::system(("bash -c " + shellQuoted(command)).c_str()), 0);
        EXPECT_EQ(readWholeFile(status), "1\n");
        const std::string said = readWholeFile(err);
        EXPECT_TRUE(isOneLine(said)) << said;
        EXPECT_NE(said.find(c.says), std::string::npos) << said;
    }
    std::system(("rm -rf " + shellQuoted(folder)).c_str());
}

TEST(Heliox4TableYear, NonFiniteYearIsWrittenAndExitsThree) {
    TableRun r = runTable(with(plane, {"--year", "--kt", "3e38", "--no-range-check"}));
    EXPECT_EQ(r.exitCode, 3);
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
    EXPECT_EQ(csvRows(r.out).size(), 379u);
}

}  // namespace
