// SPDX-License-Identifier: GPL-2.0-or-later
#include "charts/chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

std::string tickText(double v, double step) {
    // Decimals follow the step: 0.5 gives 1 and 0.01 gives 2, where the 1e-9 keeps a log10 landing
    // a hair above 2 from asking for 3.
    const int decimals = step >= 1 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
    char buf[64];
    // A value within a millionth of a step of 0, as accumulated ticks can produce, prints as 0
    // rather than -0.0.
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(v) < step * 1e-6 ? 0.0 : v);
    return buf;
}

// The 1e-9 keeps a lowest already on a multiple there: lowest 7 with step 5 gives 10, and lowest
// 10 stays 10.
double firstTick(double lowest, double step) { return std::ceil(lowest / step - 1e-9) * step; }

std::string chartFileEnding(const std::string& path) {
    if (path.size() < 4) return {};
    std::string end = path.substr(path.size() - 4);
    for (char& c : end) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    return end;
}

bool plotPathKnown(const std::string& path) {
    const std::string end = chartFileEnding(path);
    return end == ".svg" || end == ".png" || end == ".pdf";
}

std::vector<double> axisTicks(double from, double to, double step) {
    std::vector<double> ticks;
    if (!(step > 0)) return ticks;
    // The millionth of a step past to keeps a last tick that accumulation left just above it: 0 to
    // 24 by 6 gives 0, 6, 12, 18, 24.
    for (double v = firstTick(from, step); v <= to + step * 1e-6; v += step) ticks.push_back(v);
    return ticks;
}

double plotX(const PlotChart& chart, double x) {
    return plotLeft + (x - chart.xMin) / (chart.xMax - chart.xMin) * (plotRight - plotLeft);
}

// Page y grows downward, so yMin lands on plotBottom (440) and yMax on plotTop (70).
double plotY(const PlotChart& chart, double y) {
    return plotBottom - (y - chart.yMin) / (chart.yMax - chart.yMin) * (plotBottom - plotTop);
}

double plotY2(const PlotChart& chart, double y) {
    return plotBottom - (y - chart.y2Min) / (chart.y2Max - chart.y2Min) * (plotBottom - plotTop);
}

void niceAxis(double lowest, double highest, bool fromZero, double& axisMin, double& axisMax,
              double& step) {
    if (!std::isfinite(lowest) || (fromZero && lowest > 0)) lowest = 0;
    if (!std::isfinite(highest)) highest = lowest;
    if (highest <= lowest) highest = lowest + 1;
    const double span = highest - lowest;
    // Worked through: 3 to 47 from zero gives span 47 and magnitude 1; steps 1, 2 and 5 give more
    // than 8 intervals, 10 gives 4.7, so the axis is 0 to 50 by 10.
    const double magnitude = std::pow(10, std::floor(std::log10(span / 5)));
    step = magnitude;
    for (double m : {1.0, 2.0, 5.0, 10.0}) {
        step = m * magnitude;
        if (span / step <= 8) break;
    }
    axisMin = std::floor(lowest / step) * step;
    axisMax = std::ceil(highest / step) * step;
}

double degreeStep(double span) {
    if (!(span >= 5)) {
        double lowest, highest, step;
        niceAxis(0, span, false, lowest, highest, step);
        return step;
    }
    for (double step : {1.0, 2.0, 5.0, 10.0, 15.0, 30.0, 45.0}) {
        if (span / step <= 8 + 1e-9) return step;
    }
    // Past 45, multiples of 90: a span of 1000 gives 90 × ceil(1000 / 720) = 180.
    return 90 * std::ceil(span / 90 / 8);
}

void scaleColour(double t, double& red, double& green, double& blue) {
    // Anchors along a blue-teal-green-orange ramp; the light yellow end of the usual ramps is
    // left out, as it would not show on the white page.
    constexpr double anchors[][3] = {{0.23, 0.11, 0.45}, {0.16, 0.35, 0.65}, {0.10, 0.56, 0.55},
                                     {0.30, 0.69, 0.30}, {0.80, 0.60, 0.05}, {0.85, 0.30, 0.10}};
    constexpr int last = sizeof anchors / sizeof anchors[0] - 1;
    t = std::isfinite(t) ? std::min(1.0, std::max(0.0, t)) : 0;
    // With six anchors last is 5; t = 0.5 falls halfway between anchors 2 and 3, and t = 1 picks
    // segment 4 with f = 1, the last anchor itself.
    const int i = std::min(last - 1, static_cast<int>(t * last));
    const double f = t * last - i;
    red = anchors[i][0] + (anchors[i + 1][0] - anchors[i][0]) * f;
    green = anchors[i][1] + (anchors[i + 1][1] - anchors[i][1]) * f;
    blue = anchors[i][2] + (anchors[i + 1][2] - anchors[i][2]) * f;
}

void cellColour(const PlotColourScale& scale, double v, double& red, double& green, double& blue) {
    const double span = scale.to - scale.from;
    scaleColour(span > 0 ? (v - scale.from) / span : 0, red, green, blue);
}

double scaleStep(const PlotColourScale& scale) {
    return scale.step > 0 ? scale.step : degreeStep(scale.to - scale.from);
}
