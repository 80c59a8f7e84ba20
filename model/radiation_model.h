// SPDX-License-Identifier: GPL-2.0-or-later
// The solar radiation model: Liu & Jordan isotropic sky on an inclined plane, with a
// three-piece clearness-index correlation for the diffuse fraction. For one place and day it
// fills the hourly table and the day sums of a RadiationState.
#pragma once
#include <cstddef>

#include "model/radiation_state.h"

// Reads the seven numeric inputs of state and writes its working values, the hourly table
// (elements 1 to 24) and the day sums. Hours with the sun below the horizon are skipped and
// keep what the table held before, which is zero in a fresh record.
// Exact to the bit only with the x87 precision control at 64 bits (setExtendedPrecision).
void computeHourlyRadiation(RadiationState& state);

// computeHourlyRadiation on each of count states, to the same bits; neighbours on the same plane
// (latitude, azimuth, slope) share its sines and cosines, and all share those of the hours, so a
// year of one plane costs a fraction of 365 single calls.
void computeHourlyRadiationBatch(RadiationState* states, size_t count);
