// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table's weather modes, --weather and --kt-from: the file read (a fault reported on
// standard error in one line), the hours each month lacks reported, then the year, the hours or
// the sweep written through table_output, and the chart prepared for --plot.
#pragma once
#include "charts/chart.h"
#include "table/table_options.h"

// Runs the mode. Returns 0 with the output buffered (the caller flushes it and draws chart when
// drawn is set), or the exit status of a file that could not be used: 2 it is of no format read,
// 4 its data were refused (or it is larger than any weather year), 1 it cannot be opened or read
// to its end, or the memory ran out.
int runWeatherMode(const TableOptions& options, PlotChart& chart, bool& drawn);
