// SPDX-License-Identifier: GPL-2.0-or-later
// Charts drawn with cairo into an SVG, PNG or PDF file. cairo is loaded when the first chart is
// drawn, so the table's other modes never load it (nor the X libraries Debian's cairo links).
#pragma once
#include <string>

#include "charts/chart.h"

// Draws the chart into path, the kind chosen by its ending, beside it under a temporary name
// and renamed once whole (written directly when path is a device or a pipe). Returns what went
// wrong, or empty.
std::string drawChart(const PlotChart& chart, const std::string& path);
