// SPDX-License-Identifier: GPL-2.0-or-later
// The seven numeric inputs of the model as heliox4-table names them: option and CSV column
// name, help text, the range checked by default and the RadiationState field each fills.
#pragma once
#include <array>
#include <cstddef>

#include "model/radiation_state.h"
#include "table/number_reading.h"

struct InputField {
    const char* name;  // option without "--", and CSV column
    const char* metavar;
    const char* help;
    InputRange range;
    float RadiationState::*field;
};

enum InputIndex : size_t { inLatitude, inDay, inMonth, inAzimuth, inSlope, inReflectance, inKt };
constexpr size_t inputCount = 7;

inline constexpr std::array<InputField, inputCount> inputFields{{
    {"latitude", "DEG", "latitude in degrees, negative in the south", {-90, 90},
     &RadiationState::latitude},
    {"day", "N", "day of the month", {1, 31}, &RadiationState::dayOfMonth},
    {"month", "N", "month, 1 = January (the model counts 30 days a month)", {1, 12},
     &RadiationState::month},
    {"azimuth", "DEG", "plane's azimuth in degrees: 0 south, 90 west, 180 north",
     {-360, 360}, &RadiationState::planeAzimuth},
    {"slope", "DEG", "plane's slope in degrees from the horizontal", {-360, 360},
     &RadiationState::planeSlope},
    {"reflectance", "R", "ground reflectance (albedo), 0.2 is usual", {0, 1},
     &RadiationState::groundReflectance},
    {"kt", "KT", "clearness index KT: global / extraterrestrial horizontal",
     {0, 1}, &RadiationState::clearnessIndex},
}};
