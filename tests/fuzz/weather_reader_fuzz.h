// SPDX-License-Identifier: GPL-2.0-or-later
// What every weather reader's fuzz target checks: the reader ends on any bytes, a refusal says
// why in one line, and a year it accepts holds only real dates and irradiances that the hour
// pipeline then works without a fault (AddressSanitizer and UBSan watching).
#pragma once
#include <cmath>
#include <string_view>
#include <vector>

#include "fuzz_input.h"
#include "weather/weather_file.h"
#include "solar/weather_hours.h"

inline void checkWeatherRead(bool (*reader)(std::string_view, WeatherYear&, WeatherProblem&), const uint8_t* data,
                             size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    WeatherYear year{};
    WeatherProblem problem{};
    if (!reader(text, year, problem)) {
        check(problem.fault != WeatherFault::none && !problem.message.empty());
        check(problem.message.find('\n') == std::string::npos);
        return;
    }
    check(std::fabs(year.site.latitude) <= 90 && std::fabs(year.site.longitude) <= 180);
    for (const WeatherHour& h : year.hours) {
        check(h.month >= 1 && h.month <= 12 && h.day >= 1 && h.day <= daysInMonthOf(h.year, h.month));
        for (double v : {h.ghi, h.dni, h.dhi}) check(std::isnan(v) || (v >= -50 && v <= 2000));
    }
    WeatherSky sky;
    std::vector<SunVector> scratch;
    skyOfYear(year, DiffuseSource::measured, sky, scratch);
    YearResult result;
    weatherYearOnPlane(year, sky, planeViewOf(30, 10, 0.2), 0, result);
    for (const HourSky& h : sky.hours) check(std::isnan(h.ghi) || (h.diffuse >= 0 && h.beamNormal >= 0));
    check(std::isfinite(result.whole.total) && result.whole.total >= 0);
    // The whole-text entry detects the format and checks the length on the same bytes.
    WeatherYear again{};
    readWeatherText(text, again, problem);
}
