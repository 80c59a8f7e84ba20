// SPDX-License-Identifier: GPL-2.0-or-later
// The layout every chart renderer shares: round axes around the data, degree steps, tick labels
// and where the first tick falls, checked on tables of cases worked by hand.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "charts/chart.h"

namespace {

TEST(ChartLayout, AxesAreRoundAndHoldTheData) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double lowest, highest;
        bool fromZero;
        double min, max, step;
    } cases[] = {
        {0, 7.3, true, 0, 8, 1},         // the span in at most 8 steps of 1
        {0, 730, true, 0, 800, 100},     // of 100: 2, 5 and 10 times the magnitude come next
        {12, 37, true, 0, 40, 5},        // from zero when the data are positive
        {12, 37, false, 10, 40, 5},      // else from a round value below the lowest
        {-3.2, 4.1, false, -4, 5, 1},
        {5, 5, false, 5, 6, 0.2},        // no span: one unit above
        {nan, 3, true, 0, 3, 0.5},       // a non-finite lowest reads as 0
        {0, nan, true, 0, 1, 0.2},       // a non-finite highest as the lowest
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.lowest << " .. " << c.highest);
        double min, max, step;
        niceAxis(c.lowest, c.highest, c.fromZero, min, max, step);
        EXPECT_NEAR(min, c.min, 1e-12);
        EXPECT_NEAR(max, c.max, 1e-12);
        EXPECT_NEAR(step, c.step, 1e-12);
        EXPECT_LE(min, std::isfinite(c.lowest) ? c.lowest : 0);
        EXPECT_GE(max, std::isfinite(c.highest) ? c.highest : min);
    }
}

TEST(ChartLayout, DegreeStepsAreTheRoundAnglesOfAtMostEightIntervals) {
    const struct {
        double span, step;
    } cases[] = {{90, 15}, {180, 30}, {360, 45}, {40, 5}, {16, 2}, {8, 1}, {720, 90}, {1, 0.2}, {0.5, 0.1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.span);
        EXPECT_DOUBLE_EQ(degreeStep(c.span), c.step);
    }
}

TEST(ChartLayout, TickLabelsAndTheFirstTick) {
    EXPECT_EQ(tickText(15, 5), "15");
    EXPECT_EQ(tickText(0.30000000000000004, 0.1), "0.3");
    EXPECT_EQ(tickText(1e-18, 0.1), "0.0");      // a rounding residue is 0 at the step's decimals
    EXPECT_EQ(tickText(-1e-18, 0.05), "0.00");  // never "-0.00"
    EXPECT_EQ(tickText(-90, 15), "-90");
    EXPECT_DOUBLE_EQ(firstTick(-87.5, 15), -75);
    EXPECT_DOUBLE_EQ(firstTick(30, 15), 30);     // a tick on the lowest value itself
    EXPECT_NEAR(firstTick(0.30000000000000004, 0.1), 0.3, 1e-12);  // not the next one for a residue
}

TEST(ChartLayout, DataMapOntoTheFrame) {
    PlotChart chart{};
    chart.xMin = 0, chart.xMax = 24, chart.yMin = 0, chart.yMax = 1000;
    EXPECT_DOUBLE_EQ(plotX(chart, 0), plotLeft);
    EXPECT_DOUBLE_EQ(plotX(chart, 24), plotRight);
    EXPECT_DOUBLE_EQ(plotY(chart, 0), plotBottom);
    EXPECT_DOUBLE_EQ(plotY(chart, 1000), plotTop);
    double r, g, b;
    scaleColour(nan(""), r, g, b);  // a value that is no value takes the scale's start
    double r0, g0, b0;
    scaleColour(0, r0, g0, b0);
    EXPECT_EQ(r, r0);
    EXPECT_EQ(g, g0);
    EXPECT_EQ(b, b0);
}

}  // namespace

namespace {

// A second y axis spans the same frame on its own scale: each axis' ends land on the frame's
// bottom and top, and a value lands as far up on the second as its share of that axis.
TEST(ChartLayout, TheSecondAxisSpansTheFrameOnItsOwnScale) {
    PlotChart chart{};
    chart.yMin = 0, chart.yMax = 1000;
    chart.y2Min = 0, chart.y2Max = 300;
    EXPECT_DOUBLE_EQ(plotY2(chart, 0), plotBottom);
    EXPECT_DOUBLE_EQ(plotY2(chart, 300), plotTop);
    EXPECT_DOUBLE_EQ(plotY2(chart, 75), plotY(chart, 250));
    chart.y2Min = -50;
    EXPECT_DOUBLE_EQ(plotY2(chart, 125), (plotTop + plotBottom) / 2);
}

}  // namespace
