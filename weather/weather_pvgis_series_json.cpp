// SPDX-License-Identifier: GPL-2.0-or-later
// PVGIS's hourly series (seriescalc) as JSON, asked for on the horizontal with the radiation
// components: inputs.location the site, inputs.mounting_system.fixed.slope.value the slope,
// outputs.hourly an object per hour stamped "time" in UTC at the moment the values stand for.
// A fault names the element of hourly (counted from 1) in place of a line.
#include "weather/weather_file.h"
#include "weather/weather_json.h"
#include "weather/weather_reading.h"

bool readPvgisSeriesJson(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year.format = WeatherFormat::pvgisSeriesJson;
    // The beam on the plane is read into ghi; finishPvgisSeries adds the diffuse to it.
    static constexpr JsonHourNames names{"hourly", "time", "Gb(i)", nullptr, "Gd(i)", "T2m", "WS10m"};
    double slope = 0;
    if (!readJsonHours(text, names, 0, year, problem, &slope)) return false;
    return finishPvgisSeries(year, slope, 0, problem);
}
