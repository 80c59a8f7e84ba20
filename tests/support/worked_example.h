// SPDX-License-Identifier: GPL-2.0-or-later
// The worked example the model's tests and benchmarks start from: 40 degrees north, 21 June, a
// plane facing south with a slope of 30 degrees, ground reflectance 0.2 and KT 0.5. Its table
// gives 632.9 W/m2 in total at solar noon and 19.90 MJ/m2 for the day.
#pragma once
#include "model/radiation_state.h"

// A fresh record (all zero, as after the calculator's reset) holding the example's seven inputs.
constexpr RadiationState workedExampleInputs() {
    RadiationState s{};
    s.latitude = 40;
    s.dayOfMonth = 21;
    s.month = 6;
    s.planeAzimuth = 0;
    s.planeSlope = 30;
    s.groundReflectance = 0.2f;
    s.clearnessIndex = 0.5f;
    return s;
}
