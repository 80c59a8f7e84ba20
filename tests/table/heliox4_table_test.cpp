// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table run as users run it: the built executable, without an X display, its output
// and exit code checked for the worked example and for every kind of bad command line.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "table_runner.h"

namespace {

using RunResult = TableRun;

const std::vector<std::string> workedExample = {"--latitude", "40", "--day", "21", "--month", "6",
                                                "--azimuth", "0", "--slope", "30",
                                                "--reflectance", "0.2", "--kt", "0.5"};

// The exact bytes the tool must print for workedExample: a header, 24 hour rows, a sum row and
// daily_mj. The rows mirror about noon (5 equals 19, 11 equals 13). Each total is the sum of its
// three parts, e.g. hour 6: 16.961956 + 102.80399 + 2.3174195 = 122.08337. daily_mj is the summed
// total in MJ: 5527.931 Wh/m2 × 0.0036 ≈ 19.90055.
const char* const workedExampleCsv =
    "hour,direct,diffuse,reflected,total\n"
    "1,0,0,0,0\n"
    "2,0,0,0,0\n"
    "3,0,0,0,0\n"
    "4,0,0,0,0\n"
    "5,0,29.666279,0.6687407,30.33502\n"
    "6,16.961956,102.80399,2.3174195,122.08337\n"
    "7,74.38926,175.94174,3.966099,254.29709\n"
    "8,127.90305,244.09537,5.502426,377.50085\n"
    "9,173.8564,302.6202,6.8216996,483.2983\n"
    "10,209.11765,347.5279,7.8340144,564.4795\n"
    "11,231.2838,375.7581,8.470383,615.51227\n"
    "12,238.84425,385.38687,8.687436,632.9186\n"
    "13,231.2838,375.7581,8.470383,615.51227\n"
    "14,209.11765,347.5279,7.8340144,564.4795\n"
    "15,173.8564,302.6202,6.8216996,483.2983\n"
    "16,127.90305,244.09537,5.502426,377.50085\n"
    "17,74.38926,175.94174,3.966099,254.29709\n"
    "18,16.961956,102.80399,2.3174195,122.08337\n"
    "19,0,29.666279,0.6687407,30.33502\n"
    "20,0,0,0,0\n"
    "21,0,0,0,0\n"
    "22,0,0,0,0\n"
    "23,0,0,0,0\n"
    "24,0,0,0,0\n"
    "sum,1905.8685,3542.2139,79.849,5527.931\n"
    "daily_mj,19.900553\n";

// The whole output is compared at once, so a change in number formatting, row order or the final
// newline fails here, and a successful run must leave stderr empty.
TEST(Heliox4TableTest, WorkedExampleAsCsv) {
    RunResult r = runTable(workedExample);
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, workedExampleCsv);
}

TEST(Heliox4TableTest, WorkedExampleAsJson) {
    // The expected JSON is built from the CSV text rather than written out, so both formats are
    // held to the same digits for every hour.
    RunResult r = runTable(with(workedExample, {"--json"}));
    EXPECT_EQ(r.exitCode, 0);
    EXPECT_EQ(r.err, "");
    std::string expected =
        "{\n"
        "  \"inputs\": {\"latitude\": 40, \"day\": 21, \"month\": 6, \"azimuth\": 0, "
        "\"slope\": 30, \"reflectance\": 0.2, \"kt\": 0.5},\n"
        "  \"hours\": [\n";
    // The hour rows carry the same numbers as the CSV rows.
    std::istringstream csv(workedExampleCsv);
    std::string line;
    // Reads and discards the CSV header row, so the loop below starts at hour 1.
    std::getline(csv, line);
    for (int h = 1; h <= 24; ++h) {
        std::getline(csv, line);
        std::string f[5];
        std::istringstream fields(line);
        // Splits a row at commas into hour, direct, diffuse, reflected and total; the fifth
        // getline has no comma left and reads to the end of the line.
        for (std::string& v : f) std::getline(fields, v, ',');
        // Each hour object but the 24th is followed by a comma, which keeps the array valid JSON.
        expected += "    {\"hour\": " + f[0] + ", \"direct\": " + f[1] + ", \"diffuse\": " + f[2] +
                    ", \"reflected\": " + f[3] + ", \"total\": " + f[4] + "}" +
                    (h < 24 ? "," : "") + "\n";
    }
    // The sums and daily_mj are spelled as in the CSV sum and daily_mj rows.
    expected +=
        "  ],\n"
        "  \"sums\": {\"direct\": 1905.8685, \"diffuse\": 3542.2139, \"reflected\": 79.849, "
        "\"total\": 5527.931},\n"
        "  \"daily_mj\": 19.900553\n"
        "}\n";
    EXPECT_EQ(r.out, expected);
}

TEST(Heliox4TableTest, OptionFormsAndOrderDoNotChangeTheTable) {
    // Three other spellings of the worked example: all options in --name=value form in reverse
    // order; exponents, a leading dot and -0; a trailing dot, extra zeros and 0.6e1 for 6. Each
    // must give the CSV byte for byte.
    const std::vector<std::string> forms[] = {
        {"--kt=0.5", "--reflectance=0.2", "--slope=30", "--azimuth=0", "--month=6", "--day=21",
         "--latitude=40"},
        {"--latitude", "4e1", "--day=21.0", "--month", "6", "--azimuth=-0", "--slope", "30",
         "--reflectance", ".2", "--kt", "5E-1"},
        {"--latitude=40.", "--day", "2.1e+1", "--month", "0.6e1", "--azimuth", "0", "--slope",
         "30.000", "--reflectance", "0.2", "--kt", "0.5"},
    };
    for (const auto& args : forms) {
        RunResult r = runTable(args);
        // The stderr text is added to the failure message, so a refused spelling shows why.
        EXPECT_EQ(r.exitCode, 0) << r.err;
        EXPECT_EQ(r.out, workedExampleCsv);
    }
}

TEST(Heliox4TableTest, NegativeValueAfterTheOptionIsItsValue) {
    // "-40" comes right after --latitude, so it must be read as that option's value and not as an
    // unknown option.
    RunResult r = runTable({"--latitude", "-40", "--day", "21", "--month", "12", "--azimuth",
                            "180", "--slope", "30", "--reflectance", "0.2", "--kt", "0.5"});
    EXPECT_EQ(r.exitCode, 0) << r.err;
    // The southern summer mirrors the worked example's northern one, with the plane facing
    // the equator (north) and the declination of day 351.
    EXPECT_NE(r.out.find("\n12,"), std::string::npos);
    // Only the noon row is checked: it must exist and its direct value must not begin with 0, so
    // the plane receives beam at noon; the other numbers are not compared.
    EXPECT_EQ(r.out.find("\n12,0,"), std::string::npos);
}

TEST(Heliox4TableTest, BadCommandLinesGetOneLineNamingTheOptionAndExitTwo) {
    struct Case { std::vector<std::string> args; const char* mentions; };
    // Drops one option and its value; stepping by two works only because workedExample alternates
    // option and value.
    auto without = [](const std::string& option) {
        std::vector<std::string> args;
        for (size_t i = 0; i < workedExample.size(); i += 2) {
            if (workedExample[i] != option) {
                args.push_back(workedExample[i]);
                args.push_back(workedExample[i + 1]);
            }
        }
        return args;
    };
    // Each case gives the arguments and a text the error line must contain; for --best and --year
    // that text is another option's name, --sweep or --day.
    const Case cases[] = {
        {without("--kt"), "--kt"},
        {without("--latitude"), "--latitude"},
        {{}, "--latitude"},
        {with(without("--kt"), {"--kt"}), "--kt"},                 // value missing at the end
        {with(without("--kt"), {"--kt="}), "--kt"},                // empty
        {with(without("--kt"), {"--kt", ""}), "--kt"},             // empty
        {with(without("--kt"), {"--kt", "abc"}), "--kt"},          // not a number
        {with(without("--kt"), {"--kt=0.5x"}), "--kt"},            // trailing garbage
        {with(without("--kt"), {"--kt", "0.5 "}), "--kt"},         // trailing blank
        {with(without("--kt"), {"--kt=inf"}), "--kt"},             // not finite
        {with(without("--kt"), {"--kt", "-nan"}), "--kt"},
        {with(without("--kt"), {"--kt=1e39"}), "--kt"},            // overflows a single
        {with(without("--day"), {"--day", "--month"}), "--day"},   // an option is no number
        {with(workedExample, {"--slope=10"}), "--slope"},          // repeated
        {with(workedExample, {"--json", "--json"}), "--json"},
        {with(workedExample, {"--json=yes"}), "--json"},
        {with(workedExample, {"--altitude", "600"}), "--altitude"},
        {with(workedExample, {"extra"}), "extra"},
        {with(workedExample, {"-j"}), "-j"},
        {with(workedExample, {"--lat=40"}), "--lat"},                // no abbreviations
        {with(workedExample, {"--best"}), "--sweep"},
        {with(workedExample, {"--year"}), "--day"},
        {with(workedExample, {"--no-range-check=1"}), "--no-range-check"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Brackets around each argument make empty values and trailing blanks visible in the
        // failure trace.
        for (const std::string& a : c.args) shown += " [" + a + "]";
        SCOPED_TRACE(shown);
        RunResult r = runTable(c.args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_EQ(r.out, "");
        // Asserted first, so the size()-1 below never wraps on an empty string.
        ASSERT_FALSE(r.err.empty());
        // The only newline must be the last character: one line ending in a newline. Without any
        // newline, find gives npos, which cannot equal size()-1.
        EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;  // exactly one line
        EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
    }
}

TEST(Heliox4TableTest, HelpDescribesEveryInputAndExitsZero) {
    // --help takes effect alone, after a complete command line, and even after a bad value such as
    // --kt=bad that would otherwise end with status 2.
    for (const auto& args : {std::vector<std::string>{"--help"},
                             with(workedExample, {"--help"}),
                             std::vector<std::string>{"--kt=bad", "--help"}}) {
        RunResult r = runTable(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        for (const char* text : {"--latitude", "--day", "--month", "--azimuth", "--slope",
                                 "--reflectance", "--kt", "--json", "degrees", "W/m2", "Wh/m2",
                                 "MJ/m2", "solar noon", "--version"}) {
            EXPECT_NE(r.out.find(text), std::string::npos) << text;
        }
        // Every line fits an 80-column terminal.
        std::istringstream lines(r.out);
        // getline drops the newline, so 80 counts only the visible characters.
        for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 80u) << line;
    }
}

TEST(Heliox4TableTest, VersionNamesTheToolAndItsReleaseAndExitsZero) {
    // The same three command lines as for --help: --version wins over any other argument.
    for (const auto& args : {std::vector<std::string>{"--version"},
                             with(workedExample, {"--version"}),
                             std::vector<std::string>{"--kt=bad", "--version"}}) {
        RunResult r = runTable(args);
        EXPECT_EQ(r.exitCode, 0);
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "heliox4-table 2.1/95 (Linux)\nproject version 2.1.95\n");
    }
    // --version takes no value, so giving it one is a bad command line with status 2.
    RunResult r = runTable({"--version=1"});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(isOneLine(r.err)) << r.err;
}

// Huge inputs make the model overflow: the table is still written (CSV says so, JSON stays
// valid JSON), one line on stderr tells, and the exit status is 3.
TEST(Heliox4TableTest, NonFiniteResultsArePrintedSafelyAndExitThree) {
    // -3e38 and 3e38 fit in a single, so they pass the number reader, and --no-range-check lets
    // them past the ranges; the model's arithmetic then leaves the finite floats.
    const std::vector<std::string> args = {"--latitude", "40", "--day", "21", "--month", "6",
                                           "--azimuth", "0", "--slope", "30", "--reflectance",
                                           "-3e38", "--kt", "3e38", "--no-range-check"};
    RunResult csv = runTable(args);
    EXPECT_EQ(csv.exitCode, 3);
    EXPECT_TRUE(isOneLine(csv.err)) << csv.err;
    EXPECT_NE(csv.err.find("not finite"), std::string::npos) << csv.err;
    // Hour 19's diffuse is inf and reflected -inf, so their total inf + -inf is nan.
    EXPECT_NE(csv.out.find("\n19,0,inf,-inf,nan\n"), std::string::npos) << csv.out;
    EXPECT_NE(csv.out.find("daily_mj,"), std::string::npos);
    // A NaN with its sign bit set is still printed as plain nan.
    EXPECT_EQ(csv.out.find("-nan"), std::string::npos);

    RunResult json = runTable(with(args, {"--json"}));
    EXPECT_EQ(json.exitCode, 3);
    EXPECT_TRUE(isOneLine(json.err)) << json.err;
    // JSON has no literal for inf or nan, so non-finite values are written as null.
    EXPECT_NE(json.out.find("\"diffuse\": null"), std::string::npos) << json.out;
    EXPECT_NE(json.out.find("\"daily_mj\": null"), std::string::npos) << json.out;
    EXPECT_EQ(json.out.find("inf"), std::string::npos);
    EXPECT_EQ(json.out.find("nan"), std::string::npos);

    // The same month of 3e38 the form would take: refused by default, nan rows without the check.
    RunResult checked = runTable({"--latitude", "40", "--day", "21", "--month", "3e38",
                                  "--azimuth", "0", "--slope", "30", "--reflectance", "0.2",
                                  "--kt", "0.5"});
    EXPECT_EQ(checked.exitCode, 2);
    EXPECT_EQ(checked.out, "");
    RunResult unchecked = runTable({"--latitude", "40", "--day", "21", "--month", "3e38",
                                    "--azimuth", "0", "--slope", "30", "--reflectance", "0.2",
                                    "--kt", "0.5", "--no-range-check"});
    EXPECT_EQ(unchecked.exitCode, 3) << unchecked.err;
    EXPECT_NE(unchecked.out.find("daily_mj,"), std::string::npos);
}

// A value is a plain decimal number: every other spelling %f or strtod would take is refused
// with one line naming the option, and a bad value is shown cut short.
TEST(Heliox4TableTest, NumbersAreReadStrictly) {
    // accepted cases expect no message; mentions is a part of the refusal's text.
    struct Case { const char* kt; bool accepted; const char* mentions; };
    // With a comma, --kt is read as a list, so "0,5" is refused by the list rule, whose message
    // must mention twelve, and not by the number syntax.
    const Case cases[] = {
        {"0.5", true, ""}, {"5e-1", true, ""}, {"5E-1", true, ""}, {".5", true, ""},
        {"0.50", true, ""}, {"5.e-1", true, ""}, {"0.5e+0", true, ""}, {"-0", true, ""},
        {" 0.5", false, "not a plain decimal"}, {"0.5 ", false, "not a plain decimal"},
        {"+0.5", false, "not a plain decimal"}, {"0x1p-1", false, "not a plain decimal"},
        {"0x0", false, "not a plain decimal"}, {"5e", false, "exponent"},
        {"5e-", false, "exponent"}, {".", false, "not a plain decimal"},
        {"-", false, "not a plain decimal"}, {"--0.5", false, "not a plain decimal"},
        {"0,5", false, "twelve"}, {"inf", false, "not a plain decimal"},
        {"nan", false, "not a plain decimal"}, {"1e39", false, "too large"},
        {"1e-50", false, "too small"}, {"-1e-50", false, "too small"},
        {"0.5\n", false, "not a plain decimal"}, {"\xC2\xBD", false, "not a plain decimal"},
    };
    // base ends with --kt, so each case appends only the value under test.
    const std::vector<std::string> base = {"--latitude", "40", "--day", "21", "--month", "6",
                                           "--azimuth", "0", "--slope", "30", "--reflectance",
                                           "0.2", "--kt"};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("kt [") + c.kt + "]");
        RunResult r = runTable(with(base, {c.kt}));
        if (c.accepted) {
            EXPECT_EQ(r.exitCode, 0) << r.err;
            EXPECT_EQ(r.err, "");
        } else {
            EXPECT_EQ(r.exitCode, 2);
            EXPECT_EQ(r.out, "");
            EXPECT_TRUE(isOneLine(r.err)) << r.err;
            EXPECT_NE(r.err.find("--kt"), std::string::npos) << r.err;
            EXPECT_NE(r.err.find(c.mentions), std::string::npos) << r.err;
        }
    }
    // 0 written with a long exponent is still 0, not an underflow.
    EXPECT_EQ(runTable(with(base, {"0e-999"})).exitCode, 0);

    // A 100,000-character value is shown cut to about 40 characters with its length.
    const std::string huge(100000, '7');
    // 100,000 sevens plus an x make 100001 characters, the count the message must give.
    RunResult r = runTable(with(base, {huge + "x"}));
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_TRUE(isOneLine(r.err));
    // Under 200 bytes although the value is 100001 characters long, so the value is cut.
    EXPECT_LT(r.err.size(), 200u) << r.err;
    EXPECT_NE(r.err.find("100001 characters"), std::string::npos) << r.err;
}

TEST(Heliox4TableTest, RangesAreCheckedUnlessAskedNotTo) {
    struct Case { const char* option; const char* value; bool inside; };
    // Range ends are inclusive (-90 and 90 pass, 90.001 does not); azimuth and slope accept from
    // -360 to 360.
    const Case cases[] = {
        {"--latitude", "-90", true}, {"--latitude", "90", true}, {"--latitude", "90.001", false},
        {"--latitude", "-95", false}, {"--day", "1", true}, {"--day", "31", true},
        {"--day", "0", false}, {"--day", "32", false}, {"--month", "12", true},
        {"--month", "0", false}, {"--month", "13", false}, {"--azimuth", "-360", true},
        {"--azimuth", "361", false}, {"--slope", "360", true}, {"--slope", "-361", false},
        {"--reflectance", "0", true}, {"--reflectance", "1", true},
        {"--reflectance", "-0.1", false}, {"--kt", "1", true}, {"--kt", "1.01", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.option) + " " + c.value);
        std::vector<std::string> args;
        for (size_t i = 0; i < workedExample.size(); i += 2) {
            args.push_back(workedExample[i]);
            // Copies workedExample, putting the case's value in place of the one option under
            // test.
            args.push_back(workedExample[i] == c.option ? c.value : workedExample[i + 1]);
        }
        RunResult checked = runTable(args);
        EXPECT_EQ(checked.exitCode, c.inside ? 0 : 2) << checked.err;
        if (!c.inside) {
            EXPECT_TRUE(isOneLine(checked.err)) << checked.err;
            EXPECT_NE(checked.err.find(c.option), std::string::npos) << checked.err;
            EXPECT_NE(checked.err.find("out of range"), std::string::npos) << checked.err;
        }
        RunResult unchecked = runTable(with(args, {"--no-range-check"}));
        // With --no-range-check every case, inside its range or not, must run and print the full
        // table.
        EXPECT_EQ(unchecked.exitCode, 0) << unchecked.err;
        EXPECT_NE(unchecked.out.find("daily_mj,"), std::string::npos);
    }
}

TEST(Heliox4TableTest, FailedWriteIsReportedAsFailure) {
    // stdout closed: the table cannot be written, which must not end with status 0.
    std::string command = "env -u DISPLAY " + shellQuoted(HELIOX4_TABLE_PATH);
    for (const std::string& a : workedExample) command += " " + shellQuoted(a);
    command += " >/dev/full 2>/dev/null";
    int status = std::system(command.c_str());
    // Without a normal exit, a signal for instance, WEXITSTATUS would mean nothing.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
}

}  // namespace
