// SPDX-License-Identifier: GPL-2.0-or-later
// readTmy2 on any bytes: see weather_reader_fuzz.h for what is checked.
#include "weather_reader_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    checkWeatherRead(readTmy2, data, size);
    return 0;
}
