// SPDX-License-Identifier: GPL-2.0-or-later
// readPsm (NSRDB PSM3 and PSM4 CSV) on any bytes: see weather_reader_fuzz.h for what is checked.
#include "weather_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkWeatherRead(readPsm, data, size);
    return 0;
}
