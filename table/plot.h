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
    bool dot;                  // a single marked point (the best plane)
};

struct PlotChart {
    std::string title;
    std::string subtitle;  // the inputs
    std::string xLabel, yLabel;
    double xMin, xMax, xStep;
    double yMin, yMax, yStep;
    std::vector<PlotSeries> series;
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

// True if path ends in .svg, .png or .pdf (any case).
bool plotPathKnown(const std::string& path);

// Draws the chart into path, the kind chosen by its ending. Returns what went wrong, or empty.
std::string drawChart(const PlotChart& chart, const std::string& path);
