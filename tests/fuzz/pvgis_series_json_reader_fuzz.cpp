// SPDX-License-Identifier: GPL-2.0-or-later
// readPvgisSeriesJson on any bytes: see weather_reader_fuzz.h for what is checked.
#include "weather_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkWeatherRead(readPvgisSeriesJson, data, size);
    return 0;
}
