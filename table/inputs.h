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
    {"latitude", "DEG", "latitude in degrees, negative in the southern hemisphere", {-90, 90},
     &RadiationState::latitude},
    {"day", "N", "day of the month", {1, 31}, &RadiationState::dayOfMonth},
    {"month", "N", "month number, 1 = January (every month counts 30 days)", {1, 12},
     &RadiationState::month},
    {"azimuth", "DEG", "azimuth of the plane in degrees: 0 = facing south, 180 = facing north",
     {-360, 360}, &RadiationState::planeAzimuth},
    {"slope", "DEG", "slope of the plane in degrees from the horizontal", {-360, 360},
     &RadiationState::planeSlope},
    {"reflectance", "R", "ground reflectance (albedo), 0.2 is usual", {0, 1},
     &RadiationState::groundReflectance},
    {"kt", "KT", "hourly atmospheric clearness index KT (global / extraterrestrial horizontal)",
     {0, 1}, &RadiationState::clearnessIndex},
}};
