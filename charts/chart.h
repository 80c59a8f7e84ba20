// SPDX-License-Identifier: GPL-2.0-or-later
// What a chart shows, apart from how it is drawn: a frame with axes, ticks, a title that names
// the inputs, one line per series, marked points and a colour scale, on a page of fixed size.
// A renderer (cairo_chart for files, svg_chart for SVG text) draws the record; the layout below is shared by every
// renderer, so two renderers of one chart agree on every position and label.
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
    double barWidth;           // > 0: a bar from 0 to each y, this wide in x, instead of a line
    bool secondAxis;           // read against the second y axis, at the right of the frame
};

// A colour scale beside the frame, for charts with too many lines to name one by one: each
// line's colour is scaleColour() of where its value lies between from and to.
struct PlotColourScale {
    bool shown;
    std::string label;
    double from, to;
    double step;  // between the ticks; 0 for degreeStep() of the span
};

// A map: a rectangle of width x height (in data units) centred on each (x, y), filled with the
// colour scale's colour of its value; cells whose value is not finite are left blank.
struct PlotCells {
    std::vector<double> x, y, value;
    double width, height;
};

struct PlotChart {
    std::string title;
    std::string subtitle;  // the inputs
    std::string xLabel, yLabel;
    double xMin, xMax, xStep;  // ticks and grid lines at the multiples of the step
    double yMin, yMax, yStep;
    std::vector<PlotSeries> series;
    PlotColourScale scale;
    std::string y2Label;          // a second y axis at the right of the frame, when y2Step > 0
    double y2Min, y2Max, y2Step;
    PlotCells cells;  // drawn under the series
};

// The page: 800 x 500 (pixels in PNG, points in SVG and PDF) and the frame of the data.
constexpr int plotWidth = 800;
constexpr int plotHeight = 500;
constexpr double plotLeft = 80, plotTop = 70, plotRight = 620, plotBottom = 440;
// With a second axis: its label and the legend stand this far right of the frame.
constexpr double secondAxisLabel = 54, secondAxisLegend = 62;

// Where a data value lands on the page.
double plotX(const PlotChart& chart, double x);
double plotY(const PlotChart& chart, double y);
// Where a value of the second y axis lands.
double plotY2(const PlotChart& chart, double y);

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

// The last four characters of path in lower case (".svg", ".png", ".pdf" name a chart's kind).
std::string chartFileEnding(const std::string& path);
// True if path ends in .svg, .png or .pdf (any case): a file a chart can be drawn into.
bool plotPathKnown(const std::string& path);

// A tick's label: the value with as many decimals as the step needs (none from 1 up), and 0
// for a value within a millionth of a step of it.
std::string tickText(double v, double step);

// The first multiple of step at or after lowest: where an axis' ticks begin.
double firstTick(double lowest, double step);

// The values an axis from `from` to `to` is ticked at, each renderer's one list: from the first
// tick, step by step (accumulated), up to `to` and a millionth of a step past it. None for a
// step that is not positive.
std::vector<double> axisTicks(double from, double to, double step);

// The colour of a cell of value v on the scale: scaleColour() of where v lies from `from` to `to`.
void cellColour(const PlotColourScale& scale, double v, double& red, double& green, double& blue);

// The colour scale's step between ticks: its own, else degreeStep() of its span.
double scaleStep(const PlotColourScale& scale);
