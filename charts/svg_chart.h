// SPDX-License-Identifier: GPL-2.0-or-later
// Charts drawn as SVG text, for a page that shows them inline and offers them for download: the
// same record and layout as the cairo renderer (every position from charts/chart.h), written
// without any library.
#pragma once
#include <string>

#include "charts/chart.h"

// The chart as a whole SVG document of plotWidth x plotHeight, texts escaped for XML, its title
// as the document's <title>. id names the frame's clip path ("id-frame"), so several charts can
// stand in one page.
std::string svgChart(const PlotChart& chart, const std::string& id = "chart");
