// SPDX-License-Identifier: GPL-2.0-or-later
// The single-day table: the 24 hours, the day sums and the daily total of one model run, as
// CSV or JSON. The format is the one scripts have read since the tool's first version.
#pragma once
#include "model/radiation_state.h"

void writeDayCsv(const RadiationState& s);
void writeDayJson(const RadiationState& s);
