// SPDX-License-Identifier: GPL-2.0-or-later
#include "charts/svg_chart.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// A second y axis: its title's baseline and the legend's left edge, from the frame's right (as
// cairo_chart places them).

// A coordinate with two decimals, without trailing zeros.
std::string num(double v) {
    char buf[32];
    // Values under 0.005 in size print as 0, so a rounded -0.00 never appears.
    std::snprintf(buf, sizeof buf, "%.2f", std::fabs(v) < 0.005 ? 0.0 : v);
    std::string s = buf;
    while (s.back() == '0') s.pop_back();
    // Zeros are stripped only back to the point, then the point itself: 3.10 becomes 3.1, 5.00
    // becomes 5 and 10.00 stays 10.
    if (s.back() == '.') s.pop_back();
    return s;
}

std::string colour(double r, double g, double b) {
    // Each channel is clamped to 0..1 and rounded to 0..255: 0.5 gives 127.5, rounded to 128,
    // written 80.
    auto channel = [](double v) { return static_cast<int>(std::lround(std::clamp(v, 0.0, 1.0) * 255)); };
    char buf[16];
    std::snprintf(buf, sizeof buf, "#%02x%02x%02x", channel(r), channel(g), channel(b));
    return buf;
}

// Replaces &, <, > and " with their entities, so titles and labels cannot break the markup around
// them.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            // Bytes from 0x80 up pass the unsigned comparison, so UTF-8 text goes through
            // unchanged; only control characters other than tab are dropped.
            default:
                // Control characters have no place in XML 1.0 text.
                if (static_cast<unsigned char>(c) >= 0x20 || c == '\t') out += c;
        }
    }
    return out;
}

// Text anchored as cairo_chart's textAt aligns it: 0 start, 0.5 middle, 1 end of the advance.
void text(std::string& svg, const std::string& t, double x, double y, double alignX, int size,
          bool bold = false, const char* extra = "") {
    // Any alignX other than 0 or 1 is taken as middle, matching the three values the callers pass.
    const char* anchor = alignX == 0 ? "start" : alignX == 1 ? "end" : "middle";
    svg += "<text x=\"" + num(x) + "\" y=\"" + num(y) + "\" font-size=\"" + std::to_string(size) +
           "\" text-anchor=\"" + anchor + "\"" + (bold ? " font-weight=\"bold\"" : "") + extra + ">" +
           escaped(t) + "</text>\n";
}

void line(std::string& svg, double x0, double y0, double x1, double y1, const std::string& stroke,
          double width = 1) {
    svg += "<line x1=\"" + num(x0) + "\" y1=\"" + num(y0) + "\" x2=\"" + num(x1) + "\" y2=\"" + num(y1) +
           "\" stroke=\"" + stroke + "\" stroke-width=\"" + num(width) + "\"/>\n";
}

// Writes the same items at the same positions and sizes as cairo_chart's drawFrame, so the file
// and this text agree.
void frame(std::string& svg, const PlotChart& chart) {
    svg += "<rect width=\"" + std::to_string(plotWidth) + "\" height=\"" + std::to_string(plotHeight) +
           "\" fill=\"#ffffff\"/>\n";
    text(svg, chart.title, plotWidth / 2.0, 28, 0.5, 16, true);
    text(svg, chart.subtitle, plotWidth / 2.0, 50, 0.5, 12);
    const std::string grid = colour(0.88, 0.88, 0.88);
    for (const double v : axisTicks(chart.yMin, chart.yMax, chart.yStep)) {
        // As in drawFrame, rounding plus 0.5 centres each 1-wide grid line on a pixel.
        const double y = std::round(plotY(chart, v)) + 0.5;
        line(svg, plotLeft, y, plotRight, y, grid);
        text(svg, tickText(v, chart.yStep), plotLeft - 6, y + 4, 1, 11);
    }
    for (const double v : axisTicks(chart.xMin, chart.xMax, chart.xStep)) {
        const double x = std::round(plotX(chart, v)) + 0.5;
        line(svg, x, plotTop, x, plotBottom, grid);
        text(svg, tickText(v, chart.xStep), x, plotBottom + 16, 0.5, 11);
    }
    // The second axis' labels at the right of the frame, on its own round values.
    if (chart.y2Step > 0) {
        for (const double v : axisTicks(chart.y2Min, chart.y2Max, chart.y2Step)) {
            const double y = std::round(plotY2(chart, v)) + 0.5;
            line(svg, plotRight, y, plotRight + 4, y, "#000000");
            text(svg, tickText(v, chart.y2Step), plotRight + 7, y + 4, 0, 11);
        }
    }
    svg += "<rect x=\"" + num(plotLeft + 0.5) + "\" y=\"" + num(plotTop + 0.5) + "\" width=\"" +
           num(plotRight - plotLeft) + "\" height=\"" + num(plotBottom - plotTop) +
           "\" fill=\"none\" stroke=\"#000000\" stroke-width=\"1\"/>\n";
    text(svg, chart.xLabel, (plotLeft + plotRight) / 2, plotBottom + 40, 0.5, 13);
    // In the rotate(-90) space a point (x, y) lands at page (y, -x), so x = -255 centres the title
    // at page height 255 and y = 28 is its page x.
    text(svg, chart.yLabel, -(plotTop + plotBottom) / 2, 28, 0.5, 13, false, " transform=\"rotate(-90)\"");
    if (chart.y2Step > 0) {
        text(svg, chart.y2Label, -(plotTop + plotBottom) / 2, plotRight + secondAxisLabel, 0.5, 13, false,
             " transform=\"rotate(-90)\"");
    }
}

void cells(std::string& svg, const PlotChart& chart) {
    const PlotCells& c = chart.cells;
    for (size_t i = 0; i < c.value.size() && i < c.x.size() && i < c.y.size(); ++i) {
        if (!std::isfinite(c.value[i])) continue;
        double r, g, b;
        cellColour(chart.scale, c.value[i], r, g, b);
        const double x0 = plotX(chart, c.x[i] - c.width / 2), x1 = plotX(chart, c.x[i] + c.width / 2);
        // The top edge comes from y + height / 2 because page y runs downward, so y1 - y0 is
        // positive.
        const double y0 = plotY(chart, c.y[i] + c.height / 2), y1 = plotY(chart, c.y[i] - c.height / 2);
        svg += "<rect x=\"" + num(x0) + "\" y=\"" + num(y0) + "\" width=\"" + num(x1 - x0) + "\" height=\"" +
               num(y1 - y0) + "\" fill=\"" + colour(r, g, b) + "\"/>\n";
    }
}

// Picks the axis a series is read against, the second y axis or the first.
double seriesY(const PlotChart& chart, const PlotSeries& s, double y) {
    return s.secondAxis ? plotY2(chart, y) : plotY(chart, y);
}

void series(std::string& svg, const PlotChart& chart, const PlotSeries& s) {
    const std::string fill = colour(s.red, s.green, s.blue);
    // A positive barWidth wins over dot, stepped and dashed.
    if (s.barWidth > 0) {  // bars from 0 (or the axis' foot) up to each value
        const double foot = s.secondAxis ? plotY2(chart, std::max(0.0, chart.y2Min)) : plotY(chart, std::max(0.0, chart.yMin));
        for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
            if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
            const double left = plotX(chart, s.x[i] - s.barWidth / 2), right = plotX(chart, s.x[i] + s.barWidth / 2);
            const double top = seriesY(chart, s, s.y[i]);
            // min and fabs keep width and height positive when a value lies below the foot, so
            // negative values hang down from 0.
            svg += "<rect x=\"" + num(left) + "\" y=\"" + num(std::min(top, foot)) + "\" width=\"" + num(right - left) +
                   "\" height=\"" + num(std::fabs(foot - top)) + "\" fill=\"" + fill + "\"/>\n";
        }
        return;
    }
    // Marks are circles of radius lineWidth; a point with a non-finite coordinate is skipped.
    if (s.dot) {
        for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
            if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
            svg += "<circle cx=\"" + num(plotX(chart, s.x[i])) + "\" cy=\"" + num(seriesY(chart, s, s.y[i])) +
                   "\" r=\"" + num(s.lineWidth) + "\" fill=\"" + fill + "\"/>\n";
        }
        return;
    }
    std::string d;
    bool drawing = false;
    for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        // A non-finite point ends the run, so the next one starts with M and the gap is left open.
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) {
            drawing = false;
            continue;
        }
        const double y = seriesY(chart, s, s.y[i]);
        d += drawing ? 'L' : 'M';
        d.append(num(plotX(chart, s.x[i]))).append(" ").append(num(y));
        drawing = true;
        // A stepped series adds an L to the next x at the same y, a level; the last point gets
        // none.
        if (s.stepped && i + 1 < s.x.size()) d.append("L").append(num(plotX(chart, s.x[i + 1]))).append(" ").append(num(y));
    }
    // A series with no finite point writes no path element.
    if (d.empty()) return;
    svg += "<path d=\"" + d + "\" fill=\"none\" stroke=\"" + fill + "\" stroke-width=\"" + num(s.lineWidth) +
           "\" stroke-linejoin=\"round\"" + (s.dashed ? " stroke-dasharray=\"6 6\"" : "") + "/>\n";
}

// The colour scale: its label, a bar from `from` (top) to `to` (bottom), ticks at round values.
void scale(std::string& svg, const PlotColourScale& sc, double top) {
    const double left = plotRight + 14, width = 16;
    // At most 220 tall and ending 16 above the frame's bottom; below 40 nothing is drawn, as at
    // top 390, where the height would be 34.
    const double height = std::min(220.0, plotBottom - top - 16);
    if (height < 40) return;
    text(svg, sc.label, plotRight + 12, top, 0, 11);
    const double barTop = top + 10;
    constexpr int slices = 64;
    for (int i = 0; i < slices; ++i) {
        double r, g, b;
        scaleColour((i + 0.5) / slices, r, g, b);
        // Each of the 64 slices is 0.5 taller than its share so neighbours overlap without gaps.
        svg += "<rect x=\"" + num(left) + "\" y=\"" + num(barTop + height * i / slices) + "\" width=\"" +
               num(width) + "\" height=\"" + num(height / slices + 0.5) + "\" fill=\"" + colour(r, g, b) + "\"/>\n";
    }
    const double span = sc.to - sc.from;
    if (!(span > 0)) return;
    const double step = scaleStep(sc);
    for (const double v : axisTicks(sc.from, sc.to, step)) {
        // from is at the bar's top and to at its bottom: from 0, to 90, height 220 puts 45 at
        // barTop + 110.
        const double y = barTop + (v - sc.from) / span * height;
        line(svg, left + width, y, left + width + 4, y, "#000000");
        text(svg, tickText(v, step), left + width + 7, y + 4, 0, 11);
    }
}

void legend(std::string& svg, const PlotChart& chart) {
    // Entries start at 80 and step 18; a y past plotBottom (440) stops the list, so at most 21
    // labelled series show, and the scale follows 6 below the next free line.
    double y = plotTop + 10;
    const double left = plotRight + (chart.y2Step > 0 ? secondAxisLegend : 12);  // past the 2nd axis
    for (const PlotSeries& s : chart.series) {
        // Unlabelled series are left out.
        if (s.label.empty()) continue;
        if (y > plotBottom) break;
        const std::string fill = colour(s.red, s.green, s.blue);
        if (s.dot) {
            svg += "<circle cx=\"" + num(left + 10) + "\" cy=\"" + num(y - 4) + "\" r=\"" + num(s.lineWidth) +
                   "\" fill=\"" + fill + "\"/>\n";
        } else if (s.barWidth > 0) {
            svg += "<rect x=\"" + num(left + 4) + "\" y=\"" + num(y - 10) + "\" width=\"12\" height=\"12\" fill=\"" +
                   fill + "\"/>\n";
        } else {
            svg += "<line x1=\"" + num(left) + "\" y1=\"" + num(y - 4) + "\" x2=\"" + num(left + 20) +
                   "\" y2=\"" + num(y - 4) + "\" stroke=\"" + fill + "\" stroke-width=\"3\"" +
                   (s.dashed ? " stroke-dasharray=\"4 3\"" : "") + "/>\n";
        }
        text(svg, s.label, left + 26, y, 0, 11);
        y += 18;
    }
    if (chart.scale.shown) scale(svg, chart.scale, y + 6);
}

}  // namespace

// The output is a whole SVG document; id names its clip path id-frame, so charts placed in one
// page each clip to their own frame.
std::string svgChart(const PlotChart& chart, const std::string& id) {
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"" +
                      std::to_string(plotWidth) + "\" height=\"" + std::to_string(plotHeight) + "\" viewBox=\"0 0 " +
                      std::to_string(plotWidth) + " " + std::to_string(plotHeight) +
                      "\" role=\"img\" font-family=\"sans-serif\">\n<title>" +
                      escaped(chart.title) + "</title>\n";
    frame(svg, chart);
    // Cells and the non-dot series are drawn inside a group clipped to the frame, cells first so
    // lines lie over them.
    svg += "<clipPath id=\"" + escaped(id) + "-frame\"><rect x=\"" + num(plotLeft) + "\" y=\"" + num(plotTop) + "\" width=\"" +
           num(plotRight - plotLeft) + "\" height=\"" + num(plotBottom - plotTop) + "\"/></clipPath>\n<g clip-path=\"url(#" + escaped(id) + "-frame)\">\n";
    cells(svg, chart);
    for (const PlotSeries& s : chart.series) {
        if (!s.dot) series(svg, chart, s);
    }
    svg += "</g>\n";
    // After the group closes, marks are unclipped, so a point on the frame's edge shows as a full
    // circle.
    for (const PlotSeries& s : chart.series) {  // marks on top, whole even at the frame
        if (s.dot) series(svg, chart, s);
    }
    // The legend comes last, outside the clip, right of the frame.
    legend(svg, chart);
    svg += "</svg>\n";
    return svg;
}
