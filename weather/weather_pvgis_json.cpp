// SPDX-License-Identifier: GPL-2.0-or-later
// PVGIS's typical year as JSON: inputs.location gives the site and the irradiance time offset,
// outputs.tmy_hourly an object per hour stamped at its start in UTC (the middle of the hour
// when no offset is given). A fault names the element of tmy_hourly (counted from 1) in place
// of a line.
#include "weather/weather_file.h"
#include "weather/weather_json.h"

bool readPvgisJson(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year.format = WeatherFormat::pvgisJson;
    static constexpr JsonHourNames names{"tmy_hourly", "time(UTC)", "G(h)", "Gb(n)", "Gd(h)", "T2m", "WS10m"};
    return readJsonHours(text, names, 0.5, year, problem);
}
