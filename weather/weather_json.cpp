// SPDX-License-Identifier: GPL-2.0-or-later
#include "weather/weather_json.h"

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

using Json = nlohmann::json;

// The message keeps at most this many characters of the parser's reason, so a long reason cannot
// swell the one-line problem.
constexpr size_t reasonLength = 200;  // the parser's words kept in the message
// More elements than a leap year of 5-minute rows are no year: refused there, not kept.
constexpr size_t mostHours = 366 * 24 * 12;

long lineOfByte(std::string_view text, size_t byte) {
    long line = 1;
    for (size_t i = 0; i < byte && i < text.size(); ++i) line += text[i] == '\n';
    return line;
}

// A member's value as the document gives it.
struct Member {
    // absent and null are kept apart: an irradiance that is null reads as missing but one that is
    // absent is a fault, while a measure reads as missing in both cases.
    enum Kind { absent, null, number, text, other } kind = absent;
    double value = 0;
    // Integers are written back with std::to_string, and floats keep the parser's own text, so
    // measureOf and readOffset can apply the text readers' rules to the same text.
    std::string written;  // a number as written, or a text
};

// Indexes hour[]; the order must match the name list built in memberOf, and hourMembers is the
// count.
enum Hour { hTime, hGhi, hDni, hDhi, hTemperature, hWind, hourMembers };
// Indexes site[] and siteNames in the same order.
enum Site { sLatitude, sLongitude, sElevation, sOffset, siteMembers };
constexpr const char* siteNames[siteMembers] = {"latitude", "longitude", "elevation", "irradiance_time_offset"};

// Where the parser is: the objects and arrays that lead to the site and the hours.
enum class Place { other, root, inputs, location, outputs, hours, hour, mounting, fixed, slope };

// A SAX handler: places mirrors the nesting, pushed on each object or array start and popped at
// its end, so top() names the container of each event. Every event returns true except
// parse_error, so a fault of an hour is recorded while the parse goes on, and a later syntax error
// still wins in readJsonHours.
struct HoursReader final : nlohmann::json_sax<Json> {
    const JsonHourNames& names;
    WeatherYear& year;
    std::vector<Place> places;
    std::string lastKey;  // the last member name read
    bool sawLocation = false, sawHours = false;
    Member site[siteMembers];
    Member hour[hourMembers];
    Member slope;  // inputs.mounting_system.fixed.slope.value
    // The number of elements met so far in the hours array, so it is counted from 1 once the first
    // one starts.
    long element = 0;
    WeatherProblem hourProblem{WeatherFault::none, 0, {}};  // the first hour's fault
    size_t syntaxByte = 0;
    std::string syntaxReason;
    bool outOfRange = false, failed = false;

    HoursReader(const JsonHourNames& n, WeatherYear& y) : names(n), year(y) {}

    // For example "tmy_hourly element 5: ".
    std::string where() const { return std::string(names.array) + " element " + std::to_string(element) + ": "; }
    Place top() const { return places.empty() ? Place::other : places.back(); }

    // The slot that the current scalar fills, chosen by its container and the last key; nullptr
    // means the value is not kept, as for keys elsewhere in the document.
    Member* memberOf() {
        if (top() == Place::slope && lastKey == "value") return &slope;
        if (top() == Place::location) {
            for (int i = 0; i < siteMembers; ++i) {
                if (lastKey == siteNames[i]) return &site[i];
            }
        } else if (top() == Place::hour) {
            // A name that is nullptr never matches, so that member of an hour is never stored.
            const char* hourNames[hourMembers] = {names.time, names.ghi, names.dni, names.dhi, names.temperature, names.wind};
            for (int i = 0; i < hourMembers; ++i) {
                if (hourNames[i] != nullptr && lastKey == hourNames[i]) return &hour[i];
            }
        }
        return nullptr;
    }
    // A scalar placed directly in the hours array is an element that is not an object; otherwise a
    // repeated key overwrites its slot, so the last value wins.
    bool scalar(Member::Kind kind, double value, std::string written) {
        if (top() == Place::hours) return notAnObject();
        if (Member* m = memberOf()) *m = {kind, value, std::move(written)};
        return true;
    }
    // The bad element still counts, so later element numbers stay equal to array positions; only
    // the first fault is kept.
    bool notAnObject() {
        ++element;
        if (hourProblem.fault == WeatherFault::none) malformedAt(hourProblem, 0, where() + "not an object");
        return true;
    }

    bool null() override { return scalar(Member::null, 0, {}); }
    // A boolean or binary value is stored as other, so it is later reported as not a number.
    bool boolean(bool) override { return scalar(Member::other, 0, {}); }
    bool number_integer(number_integer_t v) override {
        return scalar(Member::number, static_cast<double>(v), std::to_string(v));
    }
    bool number_unsigned(number_unsigned_t v) override {
        return scalar(Member::number, static_cast<double>(v), std::to_string(v));
    }
    bool number_float(number_float_t v, const string_t& s) override { return scalar(Member::number, v, s); }
    bool string(string_t& s) override { return scalar(Member::text, 0, s); }
    bool binary(binary_t&) override { return scalar(Member::other, 0, {}); }
    // lastKey stays set until the next key, which is why each start_object and start_array test
    // also checks the place.
    bool key(string_t& k) override {
        lastKey = k;
        return true;
    }
    // The place depends on the parent's place and the key just read; the first object is the root,
    // and any object directly in the hours array is an hour whatever the key.
    bool start_object(std::size_t) override {
        Place next = Place::other;
        if (places.empty()) next = Place::root;
        else if (top() == Place::root && lastKey == "inputs") next = Place::inputs;
        else if (top() == Place::root && lastKey == "outputs") next = Place::outputs;
        else if (top() == Place::inputs && lastKey == "location") next = Place::location;
        else if (top() == Place::hours) next = Place::hour;
        else if (top() == Place::inputs && lastKey == "mounting_system") next = Place::mounting;
        else if (top() == Place::mounting && lastKey == "fixed") next = Place::fixed;
        else if (top() == Place::fixed && lastKey == "slope") next = Place::slope;
        // A member met again replaces the one before, as a document tree would keep the last.
        if (next == Place::location) {
            // Clearing on each location object makes a repeated object replace the earlier one
            // instead of merging with it.
            sawLocation = true;
            for (Member& m : site) m = Member{};
        }
        if (next == Place::hour) {
            // Clearing each hour's members stops a member absent from this hour from being taken
            // from the one before.
            ++element;
            for (Member& m : hour) m = Member{};
        }
        places.push_back(next);
        return true;
    }
    bool end_object() override {
        // Read before the pop, because the pop loses the place. Once a fault is recorded, no later
        // hour is taken.
        const bool ended = top() == Place::hour;
        places.pop_back();
        if (ended && hourProblem.fault == WeatherFault::none) takeHour();
        return true;
    }
    bool start_array(std::size_t) override {
        // An array directly inside the hours array is an element that is not an object.
        if (top() == Place::hours) notAnObject();
        const bool hours = top() == Place::outputs && lastKey == names.array;
        if (hours) {
            sawHours = true;
            // A repeated hours array replaces the earlier one, with its element count starting
            // again.
            year.hours.clear();
            element = 0;
        }
        places.push_back(hours ? Place::hours : Place::other);
        return true;
    }
    bool end_array() override {
        places.pop_back();
        return true;
    }
    bool parse_error(std::size_t byte, const std::string&, const nlohmann::detail::exception& e) override {
        failed = true;
        // Error 406 is reported without a line; every other error gives a byte and a line.
        outOfRange = e.id == 406;  // a number too large for a double
        // Stored one less than the parser's position, and kept at 0 when the position is 0.
        syntaxByte = byte == 0 ? 0 : byte - 1;
        std::string reason = e.what();
        // The reason is what follows the first ": " after "parse error"; when either is not found,
        // find gives npos and the generic wording is used.
        const size_t at = reason.find(": ", reason.find("parse error"));
        syntaxReason = at == std::string::npos ? "a syntax error" : reason.substr(at + 2, reasonLength);
        for (char& ch : syntaxReason) ch = static_cast<unsigned char>(ch) < 0x20 ? '?' : ch;  // one line
        // Returning false stops the parse.
        return false;
    }

    // A number of an hour, or null as missing; an irradiance when checked.
    bool irradianceOf(const Member& m, const char* name, double& value) {
        // A member that is not read, or that is null, is missing rather than a fault.
        if (name == nullptr || m.kind == Member::null) {
            value = missingValue;
            return true;
        }
        if (m.kind == Member::absent) return malformedAt(hourProblem, 0, where() + "no \"" + name + "\"");
        if (m.kind != Member::number) return malformedAt(hourProblem, 0, where() + "\"" + name + "\" is not a number");
        value = m.value;
        // Values from -50 to 2000 W/m2 pass; for example 2100 is refused, while -10 is kept as
        // written.
        if (value < -50 || value > 2000) {
            return malformedAt(hourProblem, 0, where() + "\"" + name + "\" is not an irradiance");
        }
        return true;
    }
    // The air temperature or wind speed: absent or null reads as missing; a number is checked by
    // the text readers' rule (read, which names what the value is not).
    bool measureOf(const Member& m, const char* name, double& value,
                   bool (*read)(std::string_view, const char*, double, double&, long, WeatherProblem&)) {
        // Set first, so every early return of true leaves the value missing.
        value = missingValue;
        if (name == nullptr || m.kind == Member::absent || m.kind == Member::null) return true;
        const std::string what = where() + "\"" + name + "\"";
        if (m.kind != Member::number) return malformedAt(hourProblem, 0, what + " is not a number");
        return read(m.written, what.c_str(), missingValue, value, 0, hourProblem);
    }
    void takeHour() {
        // 366·24·12 = 105408 elements at most; the next one is refused here instead of growing the
        // vector.
        if (year.hours.size() >= mostHours) {
            malformedAt(hourProblem, 0, where() + "more hours than a year of 5-minute rows holds");
            return;
        }
        WeatherHour h{};
        // As WeatherHour documents, JSON hours keep their element number in place of a line.
        h.line = element;
        const Member& stamp = hour[hTime];
        if (stamp.kind != Member::text) {
            malformedAt(hourProblem, 0, where() + "no \"" + names.time + "\" text");
            return;
        }
        if (!readPvgisStamp(stamp.written, names.time, h, 0, hourProblem)) {
            hourProblem.message = where() + hourProblem.message;
            return;
        }
        // The first value that fails stops the hour, and its fault stays in hourProblem.
        if (!irradianceOf(hour[hGhi], names.ghi, h.ghi) || !irradianceOf(hour[hDni], names.dni, h.dni) ||
            !irradianceOf(hour[hDhi], names.dhi, h.dhi) ||
            !measureOf(hour[hTemperature], names.temperature, h.airTemperature, readAirTemperature) ||
            !measureOf(hour[hWind], names.wind, h.windSpeed, readWindSpeed)) {
            return;
        }
        if (element == 1) {
            // Decided from the first element only: a member present there, even as null, marks the
            // whole year as carrying that measure.
            year.hasTemperature = names.temperature != nullptr && hour[hTemperature].kind != Member::absent;
            year.hasWind = names.wind != nullptr && hour[hWind].kind != Member::absent;
        }
        year.hours.push_back(h);
    }
};

// A number of the site: present and a number.
bool siteNumber(const Member& m, const char* name, double& value, WeatherProblem& problem) {
    // Any kind that is not a number, such as text, bool or null, is refused with "not a number".
    if (m.kind == Member::absent) return malformedAt(problem, 0, std::string("no \"") + name + "\"");
    if (m.kind != Member::number) return malformedAt(problem, 0, std::string("\"") + name + "\" is not a number");
    value = m.value;
    return true;
}

}  // namespace

bool readJsonHours(std::string_view text, const JsonHourNames& names, double defaultOffsetHours,
                   WeatherYear& year, WeatherProblem& problem, double* slope) {
    HoursReader reader(names, year);
    // sax_parse sends the whole text through the reader's callbacks and stops at the first syntax
    // error.
    Json::sax_parse(text.begin(), text.end(), &reader);
    // Set before any fault is checked, so a caller gets the slope even when the read fails.
    if (slope != nullptr) *slope = reader.slope.kind == Member::number ? reader.slope.value : missingValue;
    // A syntax error is reported ahead of any fault of the site or of an hour.
    if (reader.failed) {
        if (reader.outOfRange) return malformedAt(problem, 0, "not valid JSON (a number out of range)");
        return malformedAt(problem, lineOfByte(text, reader.syntaxByte),
                           "not valid JSON at byte " + std::to_string(reader.syntaxByte) + ": " + reader.syntaxReason);
    }
    // The parser accepts any JSON value, so a text that is valid JSON but whose first non-blank
    // character is not '{', such as an array, is refused here; the npos test guards the index.
    if (text.find_first_not_of(" \t\r\n") == std::string_view::npos || text[text.find_first_not_of(" \t\r\n")] != '{') {
        return malformedAt(problem, 0, "the document is not a JSON object");
    }
    if (!reader.sawLocation) return malformedAt(problem, 0, "no inputs.location object");
    // Checked in the order latitude, longitude, elevation; the first that fails is reported.
    if (!siteNumber(reader.site[sLatitude], "latitude", year.site.latitude, problem) ||
        !siteNumber(reader.site[sLongitude], "longitude", year.site.longitude, problem) ||
        !siteNumber(reader.site[sElevation], "elevation", year.site.elevation, problem)) {
        return false;
    }
    if (reader.site[sOffset].kind != Member::absent) {
        // siteNumber requires a number, then readOffset reads the same text as written under the
        // text readers' rule for offsets.
        if (!siteNumber(reader.site[sOffset], siteNames[sOffset], year.offsetHours, problem) ||
            !readOffset(reader.site[sOffset].written, year.offsetHours, 0, problem)) {
            return false;
        }
        year.offsetGiven = true;
    }
    if (!checkSite(year.site, 0, problem)) return false;
    if (!reader.sawHours) return malformedAt(problem, 0, std::string("no outputs.") + names.array + " array");
    // A fault of an hour is reported only once the site has passed, even though the hours are read
    // first.
    if (reader.hourProblem.fault != WeatherFault::none) {
        problem = reader.hourProblem;
        return false;
    }
    // Moments are computed only after the parse, because inputs may come after outputs in the
    // document. Example: with the default of 0.5, a stamp of 10:00 stands for 10:30 UTC.
    const int64_t shift = hoursToMicros(year.offsetGiven ? year.offsetHours : defaultOffsetHours);
    for (WeatherHour& h : year.hours) {
        h.moment = stampMicros(h, shift);
    }
    return true;
}
