// SPDX-License-Identifier: GPL-2.0-or-later
// The command line read as a function: the record each form of it fills, and the one error it
// names, first problem first; --help and --version win over errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/table_options.h"

namespace {

// Builds a real argc/argv from args: the program's name goes first, each entry points into the
// strings of this local copy, and a null entry ends the array, so every pointer stays valid for
// the whole call.
TableOptions parse(std::vector<std::string> args) {
    args.insert(args.begin(), "heliox4-table");
    std::vector<char*> argv;
    // data() gives a writable char* since C++17; args is not changed after this loop, so no string
    // moves and the pointers stay good.
    for (std::string& a : args) argv.push_back(a.data());
    // argv[argc] is null as in main; argc counts args only, so the null is not counted.
    argv.push_back(nullptr);
    return parseTableOptions(static_cast<int>(args.size()), argv.data());
}

// A complete one-day request with each option given once as a separate value; the cases below
// extend it with with(), so any error they get comes from what they add.
const std::vector<std::string> day = {"--latitude", "40",  "--day",   "21", "--month",
                                      "6",          "--azimuth", "0", "--slope", "30",
                                      "--reflectance", "0.2", "--kt", "0.5"};

// args is taken by value, so appending never changes the vector passed in, such as day.
std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

TEST(TableOptions, EachModeFillsItsRecord) {
    const TableOptions one = parse(day);
    ASSERT_EQ(one.error, "");
    EXPECT_EQ(one.values[inLatitude], 40);
    // The exact comparison holds only if "0.2" is converted to the same float the compiler makes
    // from 0.2f.
    EXPECT_EQ(one.values[inReflectance], 0.2f);
    EXPECT_FALSE(one.year || one.sweepGiven || one.inputGiven || one.json);

    // Every other way of writing a value: after '=', a negative value after '=' and as its own
    // argument ("-90" must be read as the value, not as an option), a leading dot, and an
    // exponent.
    const TableOptions forms = parse({"--latitude=-40", "--day=21", "--month", "6", "--azimuth",
                                      "-90", "--slope=30", "--reflectance=.2", "--kt=5e-1", "--json"});
    ASSERT_EQ(forms.error, "");
    EXPECT_EQ(forms.values[inLatitude], -40);
    EXPECT_EQ(forms.values[inAzimuth], -90);
    EXPECT_TRUE(forms.json);

    // A year request takes no --day but still takes --month, and --kt here holds twelve
    // comma-separated values.
    const TableOptions year = parse({"--year", "--month", "3", "--latitude", "40", "--azimuth", "0",
                                     "--slope", "30", "--reflectance", "0.2", "--kt",
                                     "0.45,0.5,0.52,0.55,0.58,0.62,0.68,0.66,0.6,0.52,0.47,0.44"});
    ASSERT_EQ(year.error, "");
    EXPECT_TRUE(year.year && year.twelveKt);
    EXPECT_EQ(year.monthlyKt[11], 0.44f);
    EXPECT_EQ(year.values[inMonth], 3);

    // No --slope or --azimuth, as the sweep gives both: slope 0:90:5 has 90/5+1 = 19 values and
    // azimuth -90:90:15 has 180/15+1 = 13; the upper-case .PNG ending is still accepted.
    const TableOptions sweep = parse({"--latitude", "40", "--day", "21", "--month", "6",
                                      "--reflectance", "0.2", "--kt", "0.5", "--sweep",
                                      "slope=0:90:5,azimuth=-90:90:15", "--best", "--threads", "4",
                                      "--plot", "x.PNG"});
    ASSERT_EQ(sweep.error, "");
    EXPECT_TRUE(sweep.sweepGiven && sweep.best && sweep.plotGiven);
    EXPECT_EQ(sweep.grid.slope.count, 19);
    EXPECT_EQ(sweep.grid.azimuth.count, 13);
    EXPECT_EQ(sweep.threads, 4);
    EXPECT_EQ(sweep.plotPath, "x.PNG");

    const TableOptions input = parse({"--input", "-", "--year", "--month", "2", "--json"});
    ASSERT_EQ(input.error, "");
    EXPECT_EQ(input.inputPath, "-");

    const TableOptions unchecked = parse(with(day, {"--kt", "", "--no-range-check"}));
    EXPECT_NE(unchecked.error, "");  // --kt repeated
    // With --no-range-check a latitude of 95 passes, where the same request without it fails with
    // the range error in the table below.
    EXPECT_EQ(parse({"--latitude", "95", "--day", "21", "--month", "6", "--azimuth", "0", "--slope",
                     "30", "--reflectance", "0.2", "--kt", "0.5", "--no-range-check"}).error, "");
}

TEST(TableOptions, TheFirstProblemIsNamed) {
    struct Case {
        std::vector<std::string> args;
        const char* error;  // a part of the message
    };
    // Several cases hold more than one problem, such as {"--latitude", "4O"}, which also lacks
    // every other option; the message expected is the first problem met, so the order of the
    // checks matters.
    const Case cases[] = {
        {{}, "missing option --latitude"},
        {with(day, {"--kt", "0.5"}), "--kt given more than once"},
        {with(day, {"--json", "--json"}), "--json given more than once"},
        {with(day, {"--json=1"}), "--json takes no value"},
        {with(day, {"--help=1"}), "--help takes no value"},
        {with(day, {"--lat=4"}), "unknown option '--lat'"},
        {with(day, {"x"}), "unexpected argument 'x'"},
        {with(day, {"-h"}), "unexpected argument '-h'"},
        {{"--latitude"}, "--latitude needs a value"},
        {{"--latitude", "4O"}, "--latitude: not a plain decimal number: '4O'"},
        {{"--latitude", "95", "--day", "21", "--month", "6", "--azimuth", "0", "--slope", "30",
          "--reflectance", "0.2", "--kt", "0.5"}, "--latitude: 95 is out of range -90 to 90"},
        {with(day, {"--best"}), "--best needs --sweep"},
        {with(day, {"--threads", "2"}), "--threads needs --sweep"},
        {with(day, {"--year"}), "--day cannot be used with --year"},
        {with(day, {"--plot", "x.gif"}), "--plot needs a file name ending in"},
        {with(day, {"--sweep", "slope=0:90:5"}), "--slope cannot be used when --sweep gives it"},
        {with(day, {"--sweep", "slope=0:90"}), "--sweep: slope needs START:END:STEP"},
        {{"--input", "-", "--latitude", "4"}, "--latitude cannot be used with --input"},
        {{"--input", "-", "--plot", "x.png"}, "--plot cannot be used with --input"},
        {{"--input", ""}, "--input: empty value"},
        {{"--year", "--month", "2.5", "--latitude", "40", "--azimuth", "0", "--slope", "3",
          "--reflectance", "0.2", "--kt", "0.5"}, "whole month 1 to 12"},
        {{"--latitude", "40", "--day", "21", "--month", "6", "--azimuth", "0", "--slope", "30",
          "--reflectance", "0.2", "--kt", "0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5,0.5"},
         "--kt takes twelve values only with --year"},
        {with(day, {"--sweep", "slope=0:9:1", "--threads", "0"}), "--threads: a whole number 1 to 64"},
    };
    for (const Case& c : cases) {
        std::string shown;
        // Each argument is shown in brackets so an empty argument can be seen in the failure
        // trace.
        for (const std::string& a : c.args) shown += " [" + a + "]";
        SCOPED_TRACE(shown);
        const TableOptions o = parse(c.args);
        EXPECT_NE(o.error.find(c.error), std::string::npos) << o.error;
        // An error must never be reported as a request for help or version.
        EXPECT_FALSE(o.help || o.version);
    }
}

TEST(TableOptions, HelpAndVersionWinOverErrors) {
    EXPECT_TRUE(parse({"--kt=bad", "--help"}).help);
    EXPECT_TRUE(parse({"--version", "--bogus"}).version);
    // --help still wins when given twice, although any other repeated option is an error.
    EXPECT_TRUE(parse(with(day, {"--help", "--help"})).help);
}

}  // namespace
