// SPDX-License-Identifier: GPL-2.0-or-later
// Charts drawn with cairo into an SVG, PNG or PDF file: a frame with axes, ticks, a title that
// names the inputs, and one line per series. cairo is loaded when the first chart is drawn, so
// the table's other modes never load it (nor the X libraries Debian's cairo links).
#pragma once
#include <string>
#include <vector>

struct PlotSeries {
    std::string label;
    double red, green, blue;
    double lineWidth;
    std::vector<double> x, y;  // non-finite points break the line
    bool stepped;              // drawn as a level from each x to the next (monthly means)
    bool dot;                  // a single marked point (the best plane), drawn unclipped
    bool dashed;               // dashed, so a line lying on an earlier one shows both colours
};

// A colour scale beside the frame, for charts with too many lines to name one by one: each
// line's colour is scaleColour() of where its value lies between from and to.
struct PlotColourScale {
    bool shown;
    std::string label;
    double from, to;
};

struct PlotChart {
    std::string title;
    std::string subtitle;  // the inputs
    std::string xLabel, yLabel;
    double xMin, xMax, xStep;  // ticks and grid lines at the multiples of the step
    double yMin, yMax, yStep;
    std::vector<PlotSeries> series;
    PlotColourScale scale;
};

// The page: 800 x 500 (pixels in PNG, points in SVG and PDF) and the frame of the data.
constexpr int plotWidth = 800;
constexpr int plotHeight = 500;
constexpr double plotLeft = 80, plotTop = 70, plotRight = 620, plotBottom = 440;

// Where a data value lands on the page.
double plotX(const PlotChart& chart, double x);
double plotY(const PlotChart& chart, double y);

// An axis from a round value at or below the data's lowest (0 when fromZero and the data are
// positive) to one at or above its largest, with a round step giving at most 8 intervals.
void niceAxis(double lowest, double highest, bool fromZero, double& axisMin, double& axisMax,
              double& step);

// A step for an axis in degrees spanning span: 1, 2, 5, 10, 15, 30, 45 or 90, the smallest
// giving at most 8 intervals (niceAxis' step for spans under 5).
double degreeStep(double span);

// The colour at t (0 to 1) of the colour scale: dark blue through teal and green to orange,
// every colour distinct and readable on white.
void scaleColour(double t, double& red, double& green, double& blue);

// True if path ends in .svg, .png or .pdf (any case).
bool plotPathKnown(const std::string& path);

// Draws the chart into path, the kind chosen by its ending, beside it under a temporary name
// and renamed once whole (written directly when path is a device or a pipe). Returns what went
// wrong, or empty.
std::string drawChart(const PlotChart& chart, const std::string& path);
