// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/weather_output.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "solar/pv_year.h"
#include "table/pv_output.h"
#include "table/table_output.h"

namespace {

// A missing weather value is stored as NaN.
bool missing(double v) { return std::isnan(v); }

// Splits microseconds counted from 2000-01-01 00:00 UTC into a civil date and the microseconds of
// that day. Division truncates toward zero, so a negative remainder is moved into the previous
// day: -1 µs gives days -1 and ofDay 86399999999, which is 1999-12-31.
void civilOf(int64_t micros, int& y, int& m, int& d, int64_t& ofDay) {
    constexpr int64_t perDay = 86400LL * 1000000;
    int64_t days = micros / perDay;
    ofDay = micros % perDay;
    if (ofDay < 0) {
        ofDay += perDay;
        --days;
    }
    // Hinnant's civil_from_days, counted from 2000-01-01.
    const int64_t z = days + 10957 + 719468;
    // Floor division by 400-year eras, so days before year 0 still land in the right era.
    const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const unsigned doe = static_cast<unsigned>(z - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // The computed year starts in March, so January and February (m <= 2) belong to the following
    // civil year.
    y = static_cast<int>(static_cast<int64_t>(yoe) + era * 400 + (m <= 2));
}

std::string stampText(const WeatherHour& w) {
    char text[32];
    // The stamp is built from the file's own date fields, while the moment column comes from the
    // sky hour's instant, written in UTC.
    std::snprintf(text, sizeof text, "%04d-%02d-%02d %02d:%02d", w.year, w.month, w.day, w.hour, w.minute);
    return text;
}

// ISO 8601 in UTC, the seconds' fraction written only when there is one.
std::string momentText(int64_t moment) {
    int y, m, d;
    int64_t ofDay;
    civilOf(moment, y, m, d, ofDay);
    const int64_t seconds = ofDay / 1000000, micros = ofDay % 1000000;
    char text[48];
    int n = std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d", y, m, d,
                          static_cast<int>(seconds / 3600), static_cast<int>(seconds / 60 % 60),
                          static_cast<int>(seconds % 60));
    // The fraction is written with six digits and its trailing zeros are stripped, so 500000 µs
    // gives ".5". Because micros is not 0, a nonzero digit stops the loop before the dot is
    // reached.
    if (micros != 0) {
        n += std::snprintf(text + n, sizeof text - static_cast<size_t>(n), ".%06d", static_cast<int>(micros));
        while (text[n - 1] == '0') text[--n] = '\0';
    }
    std::snprintf(text + n, sizeof text - static_cast<size_t>(n), "Z");
    return text;
}

// The Perez sky's parts of the diffuse follow the plane's four values when it is chosen.
constexpr const char* hourlyNames[] = {"zenith",  "azimuth", "ghi",       "diffuse_horizontal", "beam_normal",
                                       "direct",  "diffuse", "reflected", "total",
                                       "circumsolar", "horizon_band", "isotropic"};
constexpr int hourlyValues = 12;
// Zenith and azimuth depend only on the sun, so they are written even for hours without a global
// value.
constexpr int firstLeftOut = 2;  // from ghi on, a missing hour's values are empty (null)

// The Perez model adds the plane's three diffuse parts as columns, 12 in all; every other model
// writes the first 9.
int hourlyCount(const WeatherSky& sky) { return sky.model == SkyModel::perez ? 12 : 9; }

// All 12 values are filled for each hour, even when hourlyCount writes only 9 of them.
void hourValues(const HourSky& h, const PlaneView& plane, double v[hourlyValues]) {
    const PlaneHour p = planeHourOf(h, plane);
    const double all[] = {zenithDegrees(h.sun), azimuthDegrees(h.sun), h.ghi, h.diffuse, h.beamNormal,
                          p.direct, p.diffuse, p.reflected, p.total, p.circumsolar, p.horizonBand, p.isotropic};
    std::copy(all, all + hourlyValues, v);
}

}  // namespace

void writeHourlyCsv(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane, int onlyMonth,
                    const PvSystem* pv) {
    const int count = hourlyCount(sky);
    outText("stamp,moment");
    for (int k = 0; k < count; ++k) {
        outText(",");
        outText(hourlyNames[k]);
    }
    if (pv != nullptr) outPvHourCsvHeader();
    outText("\n");
    double v[hourlyValues];
    for (size_t i = 0; i < year.hours.size(); ++i) {
        const WeatherHour& w = year.hours[i];
        // An onlyMonth of 0 keeps every hour. The filter uses the file's month, while index i also
        // selects sky.hours, so the year's hours and the sky's hours must stay index for index.
        if (onlyMonth != 0 && w.month != onlyMonth) continue;
        outText(stampText(w));
        outText(",");
        outText(momentText(sky.hours[i].moment));
        hourValues(sky.hours[i], plane, v);
        for (int k = 0; k < count; ++k) {
            outText(",");
            // A missing hour leaves these CSV fields empty, which keeps the column count.
            if (k < firstLeftOut || !missing(sky.hours[i].ghi)) outFloat(static_cast<float>(v[k]));
        }
        if (pv != nullptr) {
            const PvHour h = pvHourOfYear(year, sky, i, plane, *pv);
            // A null PV hour tells the PV writer to leave its own columns empty for a missing
            // hour.
            outPvHourCsv(missing(sky.hours[i].ghi) ? nullptr : &h);
        }
        outText("\n");
    }
}

void writeHourlyJson(const WeatherYear& year, const WeatherSky& sky, const PlaneView& plane, int onlyMonth,
                     const PvSystem* pv) {
    const int count = hourlyCount(sky);
    outText("[\n");
    bool first = true;
    double v[hourlyValues];
    for (size_t i = 0; i < year.hours.size(); ++i) {
        const WeatherHour& w = year.hours[i];
        if (onlyMonth != 0 && w.month != onlyMonth) continue;
        // The first row opens without a comma; every later row closes the one before it with
        // ",\n".
        outText(first ? "  {\"stamp\": " : ",\n  {\"stamp\": ");
        first = false;
        outJsonText(stampText(w));
        outText(", \"moment\": ");
        outJsonText(momentText(sky.hours[i].moment));
        hourValues(sky.hours[i], plane, v);
        for (int k = 0; k < count; ++k) {
            outText(", \"");
            outText(hourlyNames[k]);
            outText("\": ");
            if (k < firstLeftOut || !missing(sky.hours[i].ghi)) {
                outJsonFloat(static_cast<float>(v[k]));
            } else {
                outText("null");
            }
        }
        if (pv != nullptr) {
            const PvHour h = pvHourOfYear(year, sky, i, plane, *pv);
            outPvHourJson(missing(sky.hours[i].ghi) ? nullptr : &h);
        }
        outText("}");
    }
    // When the month filter keeps no hours, the output is "[\n]\n", which is still a valid empty
    // array.
    outText(first ? "]\n" : "\n]\n");
}

// Each site member is written with a leading comma after "weather", so the caller opens and closes
// the braces around them.
void writeWeatherSiteJson(const WeatherYear& year) {
    outText("\"weather\": ");
    outJsonText(weatherFormatName(year.format));
    const struct {
        const char* name;
        double value;
    } members[] = {{"latitude", year.site.latitude},
                   {"longitude", year.site.longitude},
                   {"elevation", year.site.elevation},
                   {"time_zone", year.site.timeZone}};
    for (const auto& m : members) {
        outText(", \"");
        outText(m.name);
        outText("\": ");
        outJsonFloat(static_cast<float>(m.value));
    }
}
