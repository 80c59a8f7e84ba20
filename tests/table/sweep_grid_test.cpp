// SPDX-License-Identifier: GPL-2.0-or-later
// Sweep grids read as a function: each axis' count and points as the decimals they stand for
// (a grid in single precision lost its end and its 0), and every malformed grid refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "table/number_reading.h"
#include "table/sweep_grid.h"

namespace {

// Renders each of the axis' count points, index 0 up to count-1, as the text floatText gives, so
// the cases compare printed decimals rather than raw floats.
std::vector<std::string> points(const SweepAxis& axis) {
    std::vector<std::string> out;
    for (int i = 0; i < axis.count; ++i) out.push_back(floatText(axisValue(axis, i)));
    return out;
}

TEST(SweepGrid, PointsAreTheDecimalsOfTheGridWithTheEndIncluded) {
    struct Case {
        const char* text;
        int count;
        const char* first;
        const char* last;
        int zeroAt;  // the index whose point is exactly 0, -1 for none
    };
    // Counts are the grid points that do not pass the end: 0:10:3 gives 0, 3, 6, 9, four points
    // since 12 passes 10; -180:180:3.6 puts 0 at index 50, as 180/3.6 is 50.
    const Case cases[] = {
        {"slope=0:1:0.1", 11, "0", "1", 0},
        {"slope=0:90:0.1", 901, "0", "90", 0},
        {"slope=0:90:5", 19, "0", "90", 0},
        {"slope=0:10:3", 4, "0", "9", 0},           // the end off the grid is not a point
        {"slope=0.1:0.3:0.1", 3, "0.1", "0.3", -1},
        {"slope=0:1.62:0.18", 10, "0", "1.62", 0},
        {"azimuth=-180:180:3.6", 101, "-180", "180", 50},
        {"azimuth=-1:1:0.2", 11, "-1", "1", 5},
        {"azimuth=5:5:1", 1, "5", "5", -1},
        {"slope=0:360:0.0036", 100001, "0", "360", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepGrid grid;
        // An empty string back means the grid was accepted; true turns the range checks on, as the
        // refusal test shows.
        ASSERT_EQ(readSweepGrid(c.text, true, grid), "");
        // A grid naming one axis marks that one given; the axis left out must still hold count 1,
        // checked below.
        const SweepAxis& axis = grid.slope.given ? grid.slope : grid.azimuth;
        EXPECT_EQ(axis.count, c.count);
        // A wrong count stops the point checks, so front and back are never read from a vector of
        // unexpected length.
        if (axis.count != c.count) continue;
        EXPECT_EQ(grid.slope.given ? grid.azimuth.count : grid.slope.count, 1);
        const auto shown = points(axis);
        EXPECT_EQ(shown.front(), c.first);
        EXPECT_EQ(shown.back(), c.last);
        for (size_t i = 0; i < shown.size(); ++i) {
            // Either "0" or "-0" counts as the zero point, and it must appear at zeroAt only, so
            // -1 means no index may print as zero.
            EXPECT_EQ(shown[i] == "0" || shown[i] == "-0", static_cast<int>(i) == c.zeroAt) << i;
            EXPECT_LE(shown[i].size(), 8u) << shown[i];  // no 0.90000004, 179.99998 or -4.7683716e-06
        }
    }
}

// Slope 0:90:5 gives 19 planes and azimuth -90:90:15 gives 13, whichever axis comes first.
TEST(SweepGrid, BothAxesInEitherOrder) {
    SweepGrid a, b;
    ASSERT_EQ(readSweepGrid("slope=0:90:5,azimuth=-90:90:15", true, a), "");
    ASSERT_EQ(readSweepGrid("azimuth=-90:90:15,slope=0:90:5", true, b), "");
    EXPECT_EQ(a.slope.count, 19);
    EXPECT_EQ(a.azimuth.count, 13);
    EXPECT_EQ(b.slope.count, a.slope.count);
    EXPECT_EQ(b.azimuth.count, a.azimuth.count);
}

TEST(SweepGrid, MalformedGridsAreRefusedSayingWhy) {
    struct Case {
        const char* text;
        bool checkRanges;
        const char* says;
    };
    // 1e309 is past the largest double, so it is refused as too large even with ranges off.
    const Case cases[] = {
        {"", true, "empty"},
        {"slope=0:90", true, "START:END:STEP"},
        {"slope=0:90:5,", true, "nothing after"},
        {"tilt=0:90:5", true, "expected slope="},
        {"slope=0:90:5,slope=0:10:1", true, "twice"},
        {"slope=0:90:0", true, "greater than 0"},
        {"slope=0:90:-5", true, "greater than 0"},
        {"slope=90:0:5", true, "must not exceed"},
        {"slope=0:361:1", true, "out of range"},
        {"slope=-360.0001:0:1", true, "out of range"},
        {"slope=0:90: 5", true, "not a plain decimal"},
        {"slope=0:90:inf", true, "not a plain decimal"},
        {"slope=0:1e309:1", false, "too large"},
        {"slope=0:360:0.0001", true, "1,000,000 steps"},
        {"slope=0:90:0.01,azimuth=-180:180:0.1", true, "1,000,000 planes"},
    };
    // Each refusal is matched only by a fragment of its message, so the wording around it may
    // change.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SweepGrid grid;
        const std::string problem = readSweepGrid(c.text, c.checkRanges, grid);
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
    }
    // The grid refused above as out of range passes once checkRanges is false.
    SweepGrid grid;
    EXPECT_EQ(readSweepGrid("slope=0:361:1", false, grid), "");  // ranges off
}

}  // namespace
