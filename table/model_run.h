// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table's modes on the day model: one day, the year (or a month of it) and the sweep of
// planes over either, written through table_output, with the chart --plot draws of each.
#pragma once
#include "charts/chart.h"
#include "table/table_options.h"

// Runs the mode the options ask for and fills chart. False when the sweep's output failed
// before the work: nothing was run and no chart follows.
bool runModelMode(const TableOptions& options, PlotChart& chart);
