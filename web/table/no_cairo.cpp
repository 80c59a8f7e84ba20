// SPDX-License-Identifier: GPL-2.0-or-later
// The page draws its charts as SVG text (charts/svg_chart) and never names a chart file, so the
// cairo renderer is left out of this build and no file ending is known for --plot.
#include "charts/cairo_chart.h"

bool plotPathKnown(const std::string&) { return false; }

std::string drawChart(const PlotChart&, const std::string& path) {
    return "cannot write " + path + ": the page has no chart files";
}
