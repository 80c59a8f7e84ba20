// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/plot_charts.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "table/number_reading.h"

namespace {

// Indexed by month minus one, since onlyMonth counts from 1.
constexpr const char* monthNames[12] = {"January", "February", "March",     "April",
                                        "May",     "June",     "July",      "August",
                                        "September", "October", "November", "December"};

// Twelve distinct colours, for charts of up to a dozen named lines.
constexpr double palette[][3] = {
    {0.12, 0.47, 0.71}, {1.00, 0.50, 0.05}, {0.17, 0.63, 0.17}, {0.84, 0.15, 0.16},
    {0.58, 0.40, 0.74}, {0.55, 0.34, 0.29}, {0.89, 0.47, 0.76}, {0.50, 0.50, 0.50},
    {0.74, 0.74, 0.13}, {0.09, 0.75, 0.81}, {0.00, 0.00, 0.55}, {0.60, 0.00, 0.20},
};
constexpr size_t paletteSize = sizeof palette / sizeof palette[0];

// Appends the degree sign, as its UTF-8 bytes, to the shortest text of v.
std::string degrees(float v) { return floatText(v) + "\xC2\xB0"; }

// The sweep passes false for whichever angle it varies, because that angle differs from line to
// line and has no single value to name.
std::string planeText(const RadiationState& p, bool slope, bool azimuth) {
    std::string t = "latitude " + degrees(p.latitude);
    if (azimuth) t += ", azimuth " + degrees(p.planeAzimuth);
    if (slope) t += ", slope " + degrees(p.planeSlope);
    return t + ", reflectance " + floatText(p.groundReflectance);
}

std::string ktText(const float kt[12], bool twelve, int onlyMonth) {
    // onlyMonth counts from 1, so month 3 reads kt[2]; otherwise a single KT is kt[0].
    if (onlyMonth != 0) return "KT " + floatText(kt[onlyMonth - 1]);
    return twelve ? "KT by month" : "KT " + floatText(kt[0]);
}

// Skipping non-finite values keeps line gaps and the NaN that ends a stepped series from
// stretching the axis.
void fitY(PlotChart& chart, bool fromZero = true) {
    double lowest = INFINITY, highest = -INFINITY;
    for (const PlotSeries& s : chart.series) {
        for (double v : s.y) {
            if (!std::isfinite(v)) continue;
            lowest = std::min(lowest, v);
            highest = std::max(highest, v);
        }
    }
    niceAxis(lowest, highest, fromZero, chart.yMin, chart.yMax, chart.yStep);
}

PlotSeries line(const char* label, size_t colour, double width) {
    PlotSeries s{};
    s.label = label;
    // The index wraps modulo the palette's twelve entries, so index 13 reuses palette[1]. Every
    // other field starts zeroed, so the series is not stepped, not a dot and not dashed.
    s.red = palette[colour % paletteSize][0];
    s.green = palette[colour % paletteSize][1];
    s.blue = palette[colour % paletteSize][2];
    s.lineWidth = width;
    return s;
}

}  // namespace

PlotChart dayChart(const RadiationState& s) {
    PlotChart chart{};
    chart.title = "Irradiance on the plane, hour by hour";
    chart.subtitle = planeText(s, true, true) + ", KT " + floatText(s.clearnessIndex) + ", day " +
                     floatText(s.dayOfMonth) + " of month " + floatText(s.month);
    chart.xLabel = "hour of solar time (12 = solar noon)";
    chart.yLabel = "irradiance (W/m\xC2\xB2)";
    chart.xMin = 0, chart.xMax = 24, chart.xStep = 2;
    PlotSeries direct = line("direct", 1, 2), diffuse = line("diffuse", 0, 2),
               reflected = line("reflected", 2, 2), total = line("total", 3, 2.5);
    for (int h = 1; h <= 24; ++h) {
        // All four series share the same x, the hour number 1 to 24.
        for (PlotSeries* p : {&direct, &diffuse, &reflected, &total}) p->x.push_back(h);
        direct.y.push_back(s.directRad[h]);
        diffuse.y.push_back(s.diffuseRad[h]);
        reflected.y.push_back(s.reflectedRad[h]);
        total.y.push_back(s.totalRad[h]);
    }
    chart.series = {direct, diffuse, reflected, total};
    // With fromZero left true, positive data get an axis starting at 0.
    fitY(chart);
    return chart;
}

PlotChart yearChart(const YearResult& year, const RadiationState& plane, const float kt[12],
                    bool twelveKt, int onlyMonth) {
    PlotChart chart{};
    chart.title = onlyMonth != 0 ? std::string("Daily totals on the plane in ") + monthNames[onlyMonth - 1]
                                 : "Daily totals on the plane over the year";
    chart.subtitle = planeText(plane, true, true) + ", " + ktText(kt, twelveKt, onlyMonth);
    chart.xLabel = onlyMonth != 0 ? "day of the month" : "day of the year (1 = 1 January)";
    chart.yLabel = "daily total (MJ/m\xC2\xB2)";
    // days counts the daily results held, and it is the last day on the axis when one month is
    // shown.
    const double days = static_cast<double>(year.days.size());
    chart.xMin = onlyMonth != 0 ? 1 : 0;
    chart.xMax = onlyMonth != 0 ? days : 365;
    chart.xStep = onlyMonth != 0 ? 5 : 30;
    PlotSeries daily = line("daily total", 0, 1.5), means = line("monthly mean", 3, 2.5);
    means.stepped = true;
    double dayOfYear = 0;
    size_t first = 0;
    for (const PeriodSums& m : year.months) {
        // The bound on year.days stops the walk if the months claim more days than were computed.
        for (int d = 0; d < m.days && first + d < year.days.size(); ++d) {
            // Over the year each day sits in the middle of its unit interval: with a 31-day first
            // month, day 1 of the second month is at 31.5.
            const double x = onlyMonth != 0 ? d + 1 : dayOfYear + d + 0.5;
            daily.x.push_back(x);
            daily.y.push_back(year.days[first + d].dailyMJ);
        }
        // Each month's mean level starts where its first day starts (day 1 when one month is
        // shown), and the stepped series holds it until the next x.
        means.x.push_back(onlyMonth != 0 ? 1 : dayOfYear);
        means.y.push_back(m.meanDailyMJ);
        first += m.days;
        dayOfYear += m.days;
    }
    means.x.push_back(onlyMonth != 0 ? days : dayOfYear);  // where the last level ends
    // The closing point gives the last level its end, and its NaN y breaks the line there, so
    // nothing is drawn past it.
    means.y.push_back(NAN);
    chart.series = {daily, means};
    fitY(chart);
    return chart;
}

PlotChart sweepChart(const std::vector<SweepPoint>& points, const SweepRequest& r) {
    PlotChart chart{};
    // With a slope grid the x axis is slope and there is one line per azimuth; otherwise x is
    // azimuth and a single line is drawn.
    const bool alongSlope = r.grid.slope.given;
    const char* period = periodName(r);
    chart.title = std::string(r.pv != nullptr ? "AC energy of the " : "Total of the ") + period + " on the plane by " +
                  (alongSlope ? "slope" : "azimuth");
    chart.subtitle = planeText(r.inputs, !alongSlope, !r.grid.azimuth.given) + ", " +
                     (r.year ? ktText(r.kt, false, r.onlyMonth)
                             : "KT " + floatText(r.inputs.clearnessIndex) + ", day " +
                                   floatText(r.inputs.dayOfMonth) + " of month " +
                                   floatText(r.inputs.month));
    if (r.year && r.onlyMonth == 0) {
        bool same = true;
        // ktText called with twelve set to false names kt[0]; when the months' KT differ, the
        // subtitle is rebuilt to say KT by month instead.
        for (int m = 1; m < 12; ++m) same = same && r.kt[m] == r.kt[0];
        if (!same) chart.subtitle = planeText(r.inputs, !alongSlope, !r.grid.azimuth.given) + ", KT by month";
    }
    chart.xLabel = alongSlope ? "slope (\xC2\xB0 from the horizontal)"
                              : "azimuth (\xC2\xB0, 0 = facing south)";
    chart.yLabel = r.pv != nullptr ? std::string("AC energy of the ") + period + " (kWh)"
                                   : std::string("total of the ") + period + " (MJ/m\xC2\xB2)";

    // The x axis spans the grid exactly, with ticks at round numbers of degrees.
    const SweepAxis& axis = alongSlope ? r.grid.slope : r.grid.azimuth;
    const double xFirst = axisValue(axis, 0), xLast = axisValue(axis, axis.count - 1);
    // A single-value grid, or one whose last value is not above its first, gets a span of 2 around
    // the first value, so the axis never has zero width.
    chart.xMin = xLast > xFirst ? xFirst : xFirst - 1;
    chart.xMax = xLast > xFirst ? xLast : xFirst + 1;
    chart.xStep = degreeStep(chart.xMax - chart.xMin);

    // A line per azimuth: named in the legend up to a dozen, each in its own colour; past that
    // coloured along a scale of azimuth. A line lying on an earlier one (east and west of south
    // give about the same totals) is dashed over it, so both show.
    const int lines = alongSlope ? r.grid.azimuth.count : 1;
    const int perLine = alongSlope ? r.grid.slope.count : r.grid.azimuth.count;
    const bool named = lines <= static_cast<int>(paletteSize);
    const double azimuthFirst = points.empty() ? 0 : points.front().azimuth;
    // The first lines points hold each azimuth once at the first slope, so the last of them gives
    // the scale's upper end.
    const double azimuthLast = points.empty() ? 0 : points[static_cast<size_t>(lines - 1)].azimuth;
    if (!named) chart.scale = {true, "azimuth (\xC2\xB0)", azimuthFirst, azimuthLast, 0};
    for (int k = 0; k < lines && !points.empty(); ++k) {
        const float azimuth = points[static_cast<size_t>(k)].azimuth;
        PlotSeries s = line("", static_cast<size_t>(k), 2);
        if (alongSlope && named) s.label = "azimuth " + degrees(azimuth);
        if (!named) {
            // Example: azimuths from -90 to 90 put azimuth 0 at t 0.5, the middle of the scale.
            scaleColour((azimuth - azimuthFirst) / (azimuthLast - azimuthFirst), s.red, s.green, s.blue);
            s.lineWidth = 1.5;
        }
        for (int i = 0; i < perLine; ++i) {
            // Points run slope by slope with azimuth varying fastest: with 3 azimuths, slope index
            // 2 at azimuth index 1 is points[7].
            const SweepPoint& p = points[static_cast<size_t>(alongSlope ? i * lines + k : i)];
            s.x.push_back(alongSlope ? p.slope : p.azimuth);
            s.y.push_back(r.pv != nullptr ? p.acKwh : p.mj);
        }
        chart.series.push_back(s);
    }
    if (!points.empty()) {
        // The best plane is a black mark of width 5, added after the lines as the last series.
        const SweepPoint& b = points[bestPoint(points, r.pv != nullptr)];
        PlotSeries best = line("", 3, 5);
        best.red = best.green = best.blue = 0;
        best.dot = true;
        best.label = "best plane";
        chart.subtitle += "; best: slope " + degrees(b.slope) + ", azimuth " + degrees(b.azimuth);
        best.x = {alongSlope ? b.slope : b.azimuth};
        best.y = {r.pv != nullptr ? b.acKwh : b.mj};
        chart.series.push_back(best);
    }
    // The y axis is not forced to 0, so the differences between planes fill the frame.
    fitY(chart, false);
    // Room above the largest total, so the best plane's mark is inside the frame, not on it.
    double highest = -INFINITY;
    for (const PlotSeries& s : chart.series)
        for (double v : s.y)
            if (std::isfinite(v)) highest = std::max(highest, v);
    // Example: an axis from 0 to 100 in steps of 10 with a highest value of 98 leaves a gap of 2,
    // which is under 4, so the axis grows to 110.
    if (std::isfinite(highest) && chart.yMax - highest < 0.04 * (chart.yMax - chart.yMin)) {
        chart.yMax += chart.yStep;
    }
    // Lines within a pixel and a half of an earlier one all along are dashed.
    const double near = 1.5 * (chart.yMax - chart.yMin) / (plotBottom - plotTop);
    for (size_t k = 0; k < chart.series.size(); ++k) {
        PlotSeries& s = chart.series[k];
        // Dots are never dashed, and the search stops at the first earlier line that matches.
        for (size_t j = 0; j < k && !s.dot && !s.dashed; ++j) {
            const PlotSeries& earlier = chart.series[j];
            bool onIt = !earlier.dot && earlier.y.size() == s.y.size();
            for (size_t i = 0; onIt && i < s.y.size(); ++i) {
                // Points where both lines are non-finite count as coinciding; lines of different
                // lengths never do.
                onIt = std::fabs(s.y[i] - earlier.y[i]) <= near ||
                       (!std::isfinite(s.y[i]) && !std::isfinite(earlier.y[i]));
            }
            s.dashed = onIt;
        }
    }
    return chart;
}

namespace {

// The grid's distinct values along one axis, in increasing order, and the step between them
// (1 when there is one value).
std::vector<double> axisValues(const std::vector<SweepPoint>& points, float SweepPoint::*field, double& step) {
    // Duplicates are removed by exact equality after sorting. The step is the smallest gap, e.g.
    // -90, -45, 0, 45, 90 gives 45.
    std::vector<double> values;
    for (const SweepPoint& p : points) values.push_back(p.*field);
    std::sort(values.begin(), values.end());
    values.erase(std::unique(values.begin(), values.end()), values.end());
    step = 1;
    for (size_t i = 1; i < values.size(); ++i) step = i == 1 ? values[1] - values[0] : std::min(step, values[i] - values[i - 1]);
    return values;
}

}  // namespace

PlotChart sweepMapChart(const std::vector<SweepPoint>& points, const std::string& period,
                        const std::string& subtitle, bool byAcEnergy) {
    PlotChart chart{};
    chart.title = (byAcEnergy ? "AC energy of the " : "Total of the ") + period + " by slope and azimuth";
    chart.subtitle = subtitle;
    chart.xLabel = "azimuth (\xC2\xB0, 0 = facing south)";
    chart.yLabel = "slope (\xC2\xB0 from the horizontal)";
    double azimuthStep, slopeStep;
    const std::vector<double> azimuths = axisValues(points, &SweepPoint::azimuth, azimuthStep);
    const std::vector<double> slopes = axisValues(points, &SweepPoint::slope, slopeStep);
    // Each cell is centred on its grid value, so the axis reaches half a step past both ends: -90
    // to 90 by 45 spans -112.5 to 112.5. With no points the axis runs from -1 to 1.
    chart.xMin = azimuths.empty() ? -1 : azimuths.front() - azimuthStep / 2;
    chart.xMax = azimuths.empty() ? 1 : azimuths.back() + azimuthStep / 2;
    chart.xStep = degreeStep(chart.xMax - chart.xMin);
    chart.yMin = slopes.empty() ? -1 : slopes.front() - slopeStep / 2;
    chart.yMax = slopes.empty() ? 1 : slopes.back() + slopeStep / 2;
    chart.yStep = degreeStep(chart.yMax - chart.yMin);
    // Cells are as wide and as high as the smallest gap between grid values.
    chart.cells.width = azimuthStep;
    chart.cells.height = slopeStep;
    double lowest = INFINITY, highest = -INFINITY;
    const auto valueOf = [byAcEnergy](const SweepPoint& p) { return byAcEnergy ? p.acKwh : p.mj; };
    for (const SweepPoint& p : points) {
        chart.cells.x.push_back(p.azimuth);
        chart.cells.y.push_back(p.slope);
        chart.cells.value.push_back(valueOf(p));
        // Only finite values shape the scale, but every cell is still recorded with its value.
        if (std::isfinite(valueOf(p))) {
            lowest = std::min<double>(lowest, valueOf(p));
            highest = std::max<double>(highest, valueOf(p));
        }
    }
    double scaleMin, scaleMax, scaleTick;
    niceAxis(lowest, highest, false, scaleMin, scaleMax, scaleTick);
    // The scale runs from the lowest to the highest finite value. When all values are equal, e.g.
    // all 5, or none is finite, it runs to one above its start, 5 to 6 or 0 to 1, so its span is
    // never zero.
    chart.scale = {true, byAcEnergy ? "kWh (AC)" : "MJ/m\xC2\xB2", std::isfinite(lowest) ? lowest : 0,
                   std::isfinite(highest) && highest > lowest ? highest : (std::isfinite(lowest) ? lowest : 0) + 1,
                   scaleTick};
    if (!points.empty()) {
        const SweepPoint& b = points[bestPoint(points, byAcEnergy)];
        PlotSeries best = line("best plane", 3, 5);
        best.red = best.green = best.blue = 0;
        best.dot = true;
        best.x = {b.azimuth};
        best.y = {b.slope};
        chart.series.push_back(best);
        // The subtitle also gives the best plane's angles and its value in the unit chosen.
        chart.subtitle += "; best: slope " + degrees(b.slope) + ", azimuth " + degrees(b.azimuth) + ", " +
                          (byAcEnergy ? floatText(b.acKwh) + " kWh" : floatText(b.mj) + " MJ/m\xC2\xB2");
    }
    return chart;
}

PlotChart pvChart(const YearResult& year, const PvYearResult& pv, int onlyMonth, double kwp) {
    PlotChart chart{};
    // When a month is shown there is one bar per day, otherwise one per month.
    const bool byDay = onlyMonth != 0;
    chart.title = "AC energy of " + floatText(static_cast<float>(kwp)) + " kWp on the plane " +
                  (byDay ? std::string("by day in ") + monthNames[onlyMonth - 1] : std::string("by month"));
    chart.xLabel = byDay ? "day of the month" : "month";
    chart.yLabel = "AC energy (kWh)";
    chart.y2Label = "irradiation on the plane (kWh/m\xC2\xB2)";
    PlotSeries energy = line("AC energy", 0, 1), plane = line("on the plane", 1, 2.5);
    energy.barWidth = 0.7;
    plane.secondAxis = true;
    const std::vector<PvSums>& rows = byDay ? pv.days : pv.months;
    for (size_t i = 0; i < rows.size(); ++i) {
        // A monthly row takes its month number from year.months when there is an entry at that
        // index, otherwise its position counted from 1.
        const double x = byDay ? static_cast<double>(i + 1)
                               : i < year.months.size() ? year.months[i].month : static_cast<double>(i + 1);
        energy.x.push_back(x);
        // Wh become kWh, so 2500 Wh is drawn as 2.5.
        energy.y.push_back(rows[i].acWh / 1000);
        plane.x.push_back(x);
        plane.y.push_back(rows[i].planeWh / 1000);
    }
    // Half a unit on each side centres the bars on whole numbers: 31 days span 0.5 to 31.5.
    chart.xMin = 0.5;
    chart.xMax = byDay ? static_cast<double>(rows.size()) + 0.5 : 12.5;
    chart.xStep = byDay ? 5 : 1;
    chart.series = {energy};
    // fitY runs while energy is the only series, so the left axis fits the energy alone; the
    // irradiation line is added afterwards and scaled on the second axis from 0.
    fitY(chart);
    double highest = -INFINITY;
    for (double v : plane.y)
        if (std::isfinite(v)) highest = std::max(highest, v);
    niceAxis(0, highest, true, chart.y2Min, chart.y2Max, chart.y2Step);
    chart.series.push_back(plane);
    return chart;
}
