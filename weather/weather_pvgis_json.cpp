// SPDX-License-Identifier: GPL-2.0-or-later
// PVGIS's typical year as JSON: inputs.location gives the site and the irradiance time offset,
// outputs.tmy_hourly an object per hour stamped at its start in UTC. Read with nlohmann::json;
// a fault names the element of tmy_hourly (counted from 1) in place of a line.
#include <nlohmann/json.hpp>

#include "weather/weather_file.h"
#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

using Json = nlohmann::json;

long lineOfByte(std::string_view text, size_t byte) {
    long line = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// A number of the document, or (when allowMissing) null as missing, an irradiance.
bool numberOf(const Json& object, const char* key, bool allowMissing, double& value, long element,
              WeatherProblem& problem) {
    const auto it = object.find(key);
    const std::string where = element > 0 ? "tmy_hourly element " + std::to_string(element) + ": " : "";
    if (it == object.end()) return malformedAt(problem, 0, where + "no \"" + key + "\"");
    if (allowMissing && it->is_null()) {
        value = missingValue;
        return true;
    }
    if (!it->is_number()) return malformedAt(problem, 0, where + "\"" + key + "\" is not a number");
    value = it->get<double>();
    if (allowMissing && (value < -50 || value > 2000)) {
        return malformedAt(problem, 0, where + "\"" + key + "\" is not an irradiance");
    }
    return true;
}

// The hour's air temperature or wind speed: absent or null reads as missing; a number is checked
// by the text readers' rule (read, which names what the value is not).
bool measureOf(const Json& object, const char* key, long element, double& value,
               bool (*read)(std::string_view, const char*, double, double&, long, WeatherProblem&),
               WeatherProblem& problem) {
    const auto it = object.find(key);
    value = missingValue;
    if (it == object.end() || it->is_null()) return true;
    const std::string where = "tmy_hourly element " + std::to_string(element) + ": \"" + key + "\"";
    if (!it->is_number()) return malformedAt(problem, 0, where + " is not a number");
    const std::string text = it->dump();
    if (!read(text, where.c_str(), missingValue, value, 0, problem)) return false;
    return true;
}

}  // namespace

bool readPvgisJson(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year.format = WeatherFormat::pvgisJson;
    Json doc;
    try {
        doc = Json::parse(text.begin(), text.end());
    } catch (const Json::parse_error& e) {
        return malformedAt(problem, lineOfByte(text, e.byte == 0 ? 0 : e.byte - 1), "not valid JSON");
    } catch (const Json::exception&) {
        // A number too large for a double, the one other way the parser refuses a text.
        return malformedAt(problem, 0, "not valid JSON (a number out of range)");
    }
    if (!doc.is_object()) return malformedAt(problem, 0, "the document is not a JSON object");
    const Json* location = nullptr;
    if (const auto in = doc.find("inputs"); in != doc.end() && in->is_object()) {
        if (const auto l = in->find("location"); l != in->end() && l->is_object()) location = &*l;
    }
    if (location == nullptr) return malformedAt(problem, 0, "no inputs.location object");
    if (!numberOf(*location, "latitude", false, year.site.latitude, 0, problem) ||
        !numberOf(*location, "longitude", false, year.site.longitude, 0, problem) ||
        !numberOf(*location, "elevation", false, year.site.elevation, 0, problem)) {
        return false;
    }
    if (location->contains("irradiance_time_offset")) {
        if (!numberOf(*location, "irradiance_time_offset", false, year.offsetHours, 0, problem)) return false;
        year.offsetGiven = true;
    }
    if (!checkSite(year.site, 0, problem)) return false;

    const Json* hours = nullptr;
    if (const auto out = doc.find("outputs"); out != doc.end() && out->is_object()) {
        if (const auto t = out->find("tmy_hourly"); t != out->end() && t->is_array()) hours = &*t;
    }
    if (hours == nullptr) return malformedAt(problem, 0, "no outputs.tmy_hourly array");
    const int64_t shift = hoursToMicros(year.offsetGiven ? year.offsetHours : 0.5);
    year.hours.reserve(hours->size());
    long element = 0;
    for (const Json& e : *hours) {
        ++element;
        const std::string where = "tmy_hourly element " + std::to_string(element);
        if (!e.is_object()) return malformedAt(problem, 0, where + ": not an object");
        const auto stamp = e.find("time(UTC)");
        if (stamp == e.end() || !stamp->is_string()) {
            return malformedAt(problem, 0, where + ": no \"time(UTC)\" text");
        }
        WeatherHour h{};
        h.line = element;
        if (!readPvgisStamp(stamp->get_ref<const std::string&>(), h, 0, problem)) {
            problem.message = where + ": " + problem.message;
            return false;
        }
        if (!numberOf(e, "G(h)", true, h.ghi, element, problem) ||
            !numberOf(e, "Gb(n)", true, h.dni, element, problem) ||
            !numberOf(e, "Gd(h)", true, h.dhi, element, problem) ||
            !measureOf(e, "T2m", element, h.airTemperature, readAirTemperature, problem) ||
            !measureOf(e, "WS10m", element, h.windSpeed, readWindSpeed, problem)) {
            return false;
        }
        if (element == 1) {
            year.hasTemperature = e.contains("T2m");
            year.hasWind = e.contains("WS10m");
        }
        h.moment = dayStartMicros(h.year, h.month, h.day) + hoursToMicros(h.hour) +
                   static_cast<int64_t>(h.minute) * 60000000 + shift;
        year.hours.push_back(h);
    }
    return true;
}
