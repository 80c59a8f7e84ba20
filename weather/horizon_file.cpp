// SPDX-License-Identifier: GPL-2.0-or-later
#include "weather/horizon_file.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <numeric>

#include "weather/weather_fields.h"

namespace {

using Json = nlohmann::json;

// PVGIS's horizon tool counts azimuth from south, west positive: north is 180 of it.
constexpr double pvgisNorth = 180;

// %g keeps the message short, for example 12.5 and not 12.500000.
std::string degreesText(double v) {
    char text[32];
    std::snprintf(text, sizeof text, "%g", v);
    return text;
}

// Stores the message and returns false, so a caller can write return fail(...).
bool fail(std::string& problem, const std::string& what) {
    problem = what;
    return false;
}

// A number of the profile: finite, and for an elevation inside -10..90.
bool readNumberField(std::string_view field, const char* what, double& value, std::string& problem) {
    // Any outcome of readValue other than ValueRead::value is a fault, and the trimmed field is
    // quoted in the message.
    if (readValue(field, __builtin_nan(""), value) != ValueRead::value) {
        return fail(problem, std::string(what) + ": not a number: " + shownField(trimmed(field)));
    }
    return true;
}

bool checkElevation(double e, std::string& problem) {
    // Both bounds are inclusive, so an elevation of exactly 90 passes.
    if (e < horizonLowest || e > horizonHighest) {
        return fail(problem, "elevation " + degreesText(e) + " outside -10 to 90 degrees");
    }
    return true;
}

// Brings any azimuth into [0, 360): -90 becomes 270 and 450 becomes 90.
double aroundTheCircle(double azimuth) {
    double a = std::fmod(azimuth, 360.0);
    if (a < 0) a += 360;
    return a == 360 ? 0 : a;  // fmod of a tiny negative value may round up to 360
}

// Sorts the points by azimuth; an azimuth given twice is a fault.
bool finish(std::vector<double>& azimuths, std::vector<double>& elevations, HorizonProfile& profile,
            std::string& problem) {
    // The empty check comes first, so an input without points gets this message and not a sorting
    // result.
    if (azimuths.empty()) return fail(problem, "no horizon elevations");
    if (azimuths.size() > horizonMostPoints) return fail(problem, "more than 3600 horizon points");
    std::vector<size_t> order(azimuths.size());
    std::iota(order.begin(), order.end(), size_t{0});
    // Indices are sorted, not the values, so each elevation stays with its azimuth; after sorting,
    // equal azimuths are neighbours and comparing with the last kept one finds every duplicate.
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) { return azimuths[a] < azimuths[b]; });
    profile.azimuth.clear();
    profile.elevation.clear();
    for (size_t i : order) {
        if (!profile.azimuth.empty() && profile.azimuth.back() == azimuths[i]) {
            // The profile is left holding the points sorted before the duplicate.
            return fail(problem, "azimuth " + degreesText(azimuths[i]) + " given twice");
        }
        profile.azimuth.push_back(azimuths[i]);
        profile.elevation.push_back(elevations[i]);
    }
    return true;
}

bool readPvgisJson(std::string_view text, HorizonProfile& profile, std::string& problem) {
    // Parsing with exceptions off yields a discarded value on bad input, checked next.
    Json doc = Json::parse(text.begin(), text.end(), nullptr, false);
    if (doc.is_discarded()) return fail(problem, "not a JSON document");
    if (!doc.is_object() || !doc.contains("outputs") || !doc["outputs"].is_object() ||
        !doc["outputs"].contains("horizon_profile") || !doc["outputs"]["horizon_profile"].is_array()) {
        return fail(problem, "no outputs.horizon_profile in the JSON document");
    }
    std::vector<double> azimuths, elevations;
    for (const Json& point : doc["outputs"]["horizon_profile"]) {
        // Checked before each element is added, so the 3601st point stops the read without storing
        // it.
        if (azimuths.size() == horizonMostPoints) return fail(problem, "more than 3600 horizon points");
        if (!point.is_object() || !point.contains("A") || !point.contains("H_hor") || !point["A"].is_number() ||
            !point["H_hor"].is_number()) {
            return fail(problem, "horizon_profile element " + std::to_string(azimuths.size() + 1) +
                                     ": \"A\" and \"H_hor\" must be numbers");
        }
        const double a = point["A"].get<double>(), e = point["H_hor"].get<double>();
        if (!std::isfinite(a) || !std::isfinite(e)) return fail(problem, "horizon_profile: a value is not finite");
        if (!checkElevation(e, problem)) return false;
        // Turns PVGIS's south-based azimuth into a north-based one: A = -90 becomes 90.
        azimuths.push_back(aroundTheCircle(a + pvgisNorth));
        elevations.push_back(e);
    }
    return finish(azimuths, elevations, profile, problem);
}

// The fields of a line split at tabs or at commas.
std::vector<std::string_view> fieldsOf(std::string_view line) {
    // A single tab anywhere makes tab the separator for the whole line; otherwise commas split it.
    const char separator = line.find('\t') != std::string_view::npos ? '\t' : ',';
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        const size_t at = line.find(separator, start);
        out.push_back(trimmed(line.substr(start, at == std::string_view::npos ? line.npos : at - start)));
        // At most eight fields; the eighth holds the rest of the line, separators included.
        if (at == std::string_view::npos || out.size() == 8) return out;
        start = at + 1;
    }
}

// A CSV: a header row naming the azimuth and elevation columns, then a point a row until a
// blank line or the end; PVGIS's lines before the header (site) and after a blank line (legend)
// are not read.
bool readCsv(std::string_view text, HorizonProfile& profile, std::string& problem) {
    LineCursor cursor{text};
    std::string_view line;
    bool pvgis = false, header = false;
    // Looks for either header; the PVGIS one also switches on the azimuth shift used below.
    while (nextLine(cursor, line)) {
        const std::vector<std::string_view> f = fieldsOf(line);
        if (f.size() >= 2 && f[0] == "horizon_azimuth" && f[1] == "horizon_elevation") {
            header = true;
            break;
        }
        if (f.size() >= 2 && f[0] == "A" && f[1] == "H_hor") {
            header = pvgis = true;
            break;
        }
        // Stops after the line the cursor counts as 20, so text without a header is refused early.
        if (cursor.line >= 20) break;  // a header stands near the top
    }
    if (!header) {
        return fail(problem, "not a horizon: a list of elevations, a CSV with the header "
                             "horizon_azimuth,horizon_elevation, or PVGIS's horizon file");
    }
    std::vector<double> azimuths, elevations;
    while (nextLine(cursor, line)) {
        // Blank lines before the first point are skipped; the first blank line after a point ends
        // the data.
        if (trimmed(line).empty()) {
            if (azimuths.empty()) continue;
            break;
        }
        if (azimuths.size() == horizonMostPoints) return fail(problem, "more than 3600 horizon points");
        const std::vector<std::string_view> f = fieldsOf(line);
        const std::string where = "line " + std::to_string(cursor.line) + ": ";
        double a = 0, e = 0;
        if (f.size() < 2) return fail(problem, where + "an azimuth and an elevation are needed");
        if (!readNumberField(f[0], "azimuth", a, problem) || !readNumberField(f[1], "elevation", e, problem) ||
            !checkElevation(e, problem)) {
            problem = where + problem;
            return false;
        }
        azimuths.push_back(aroundTheCircle(pvgis ? a + pvgisNorth : a));
        elevations.push_back(e);
    }
    return finish(azimuths, elevations, profile, problem);
}

}  // namespace

// Only digits, signs, dots, commas, exponent letters, spaces and tabs, with no line breaks, so
// only single-line text qualifies; for example "0,5,10".
bool looksLikeHorizonList(std::string_view text) {
    return !text.empty() && text.find_first_not_of("0123456789.,-+eE \t") == std::string_view::npos;
}

bool readHorizonList(std::string_view text, HorizonProfile& profile, std::string& problem) {
    std::vector<double> elevations;
    size_t start = 0;
    while (true) {
        const size_t comma = text.find(',', start);
        // The last field runs to the end of the text, so a trailing comma yields an empty field
        // that must still pass readNumberField.
        const std::string_view field = text.substr(start, comma == std::string_view::npos ? text.npos : comma - start);
        if (elevations.size() == horizonMostPoints) return fail(problem, "more than 3600 horizon points");
        double e = 0;
        if (!readNumberField(field, "elevation", e, problem) || !checkElevation(e, problem)) return false;
        elevations.push_back(e);
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    std::vector<double> azimuths(elevations.size());
    // Spreads the points evenly from north: four elevations get 0, 90, 180 and 270, so finish
    // never finds a duplicate here.
    for (size_t i = 0; i < azimuths.size(); ++i) azimuths[i] = 360.0 * static_cast<double>(i) / static_cast<double>(azimuths.size());
    return finish(azimuths, elevations, profile, problem);
}

bool readHorizonText(std::string_view text, HorizonProfile& profile, std::string& problem) {
    const size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string_view::npos) return fail(problem, "no horizon elevations");
    // A first non-blank '{' means PVGIS's JSON; any other text is read as a CSV, which refuses
    // text without a header.
    if (text[first] == '{') return readPvgisJson(text, profile, problem);
    return readCsv(text, profile, problem);
}
