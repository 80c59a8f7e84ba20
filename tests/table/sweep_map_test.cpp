// SPDX-License-Identifier: GPL-2.0-or-later
// The sweep as a map: a cell per plane of the grid centred on its azimuth and slope, the frame
// spanning the cells exactly, the colour scale from the lowest total to the largest, and the
// best plane (the first of the largest) marked and named.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "table/plot_charts.h"

namespace {

TEST(SweepMap, CellsFrameScaleAndTheBestPlane) {
    // Slope 0, 5, 10 by azimuth -15, 0, 15, in grid order; two planes share the largest total.
    std::vector<SweepPoint> points;
    const float totals[3][3] = {{10, 11, 10}, {12, 14, 13}, {11, 14, NAN}};
    for (int s = 0; s < 3; ++s)
        for (int a = 0; a < 3; ++a) points.push_back({5.0f * s, -15.0f + 15 * a, totals[s][a], totals[s][a] / 3.6f, 0, 0, 0});
    const PlotChart chart = sweepMapChart(points, "year", "EPW weather year");
    ASSERT_EQ(chart.cells.value.size(), 9u);
    EXPECT_DOUBLE_EQ(chart.cells.width, 15);
    EXPECT_DOUBLE_EQ(chart.cells.height, 5);
    EXPECT_DOUBLE_EQ(chart.xMin, -22.5);
    EXPECT_DOUBLE_EQ(chart.xMax, 22.5);
    EXPECT_DOUBLE_EQ(chart.yMin, -2.5);
    EXPECT_DOUBLE_EQ(chart.yMax, 12.5);
    EXPECT_TRUE(std::isnan(chart.cells.value[8]));  // left blank, not a colour
    EXPECT_TRUE(chart.scale.shown);
    EXPECT_DOUBLE_EQ(chart.scale.from, 10);
    EXPECT_DOUBLE_EQ(chart.scale.to, 14);
    EXPECT_GT(chart.scale.step, 0);
    ASSERT_EQ(chart.series.size(), 1u);
    EXPECT_TRUE(chart.series[0].dot);
    EXPECT_EQ(chart.series[0].x, std::vector<double>{0});  // slope 5, azimuth 0 comes first
    EXPECT_EQ(chart.series[0].y, std::vector<double>{5});
    EXPECT_EQ(chart.title, "Total of the year by slope and azimuth");
    EXPECT_EQ(chart.subtitle, "EPW weather year; best: slope 5\xC2\xB0, azimuth 0\xC2\xB0, 14 MJ/m\xC2\xB2");
}

TEST(SweepMap, WithAPvSystemTheMapIsOfItsAcEnergyAndItsBestPlane) {
    // The plane with the most irradiation is not the one with the most AC energy.
    const std::vector<SweepPoint> points = {{0, 0, 10, 2.8f, 5, 1, 0.8f}, {30, 0, 12, 3.3f, 4, 0.8f, 0.7f}};
    const PlotChart chart = sweepMapChart(points, "year", "x", true);
    EXPECT_EQ(chart.cells.value, (std::vector<double>{5, 4}));
    EXPECT_EQ(chart.series.at(0).y, std::vector<double>{0});  // slope 0 wins by AC energy
    EXPECT_EQ(chart.title, "AC energy of the year by slope and azimuth");
    EXPECT_EQ(chart.scale.label, "kWh (AC)");
}

TEST(SweepMap, OnePlaneAndNoPlanesStillMakeAChart) {
    const PlotChart one = sweepMapChart({{30, 0, 100, 27.7f, 0, 0, 0}}, "month", "x");
    EXPECT_LT(one.xMin, 0);
    EXPECT_GT(one.xMax, 0);
    EXPECT_LT(one.scale.from, one.scale.to);
    const PlotChart none = sweepMapChart({}, "year", "x");
    EXPECT_TRUE(none.cells.value.empty());
    EXPECT_TRUE(none.series.empty());
    EXPECT_LT(none.xMin, none.xMax);
}

}  // namespace
