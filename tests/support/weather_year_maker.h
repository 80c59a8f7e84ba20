// SPDX-License-Identifier: GPL-2.0-or-later
// A synthetic weather year for the tests and benchmarks: a clear sky by Haurwitz's formula
// (GHI = 1098 cos z exp(-0.057 / cos z)), a tenth of it diffuse, the sun placed by Cooper's
// declination and the hour angle of local mean time (deliberately not the tool's algorithm),
// written in each format the tool reads. Values have two decimals, so every format carries the
// same numbers.
#pragma once
#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

// Site and year every maker uses; missingHours counts in madeHours' UTC order, so each format
// drops the same physical hour whatever its stamps.
struct MadeSite {
    double latitude = 40.45, longitude = -3.55, elevation = 582, timeZone = 1;
    int year = 2019;                 // every hour's stamp year (not a leap year)
    std::set<int> missingHours;      // indexes (0..8759) whose global horizontal is left out
};

// One UTC hour of clear sky in W/m2, each value already rounded to two decimals.
struct MadeHour {
    int month, day, hour;  // UTC, the hour opening at `hour`
    double ghi, dni, dhi;
};

// Builds 8760 hours (365 days × 24) in UTC order, month by month; the day of year only feeds the
// declination.
inline std::vector<MadeHour> madeHours(const MadeSite& s) {
    const int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    const double rad = 3.14159265358979323846 / 180;
    std::vector<MadeHour> hours;
    int dayOfYear = 0;
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= lengths[m - 1]; ++d) {
            ++dayOfYear;
            const double decl = 23.45 * rad * std::sin(2 * 3.14159265358979323846 * (284 + dayOfYear) / 365);
            for (int h = 0; h < 24; ++h) {
                // The hour's midpoint in UTC moved by longitude to local mean time: at longitude
                // -3.55 the shift is -0.2367 h, so hour 12 gives 12.263 and an hour angle of about
                // 3.95 degrees.
                const double solarHour = h + 0.5 + s.longitude / 15;
                const double omega = (solarHour - 12) * 15 * rad;
                const double cz = std::sin(decl) * std::sin(s.latitude * rad) +
                                  std::cos(decl) * std::cos(s.latitude * rad) * std::cos(omega);
                // Below a cosine of 0.01 the sun counts as set, which also keeps the exponent's
                // division away from zero. With the sun overhead (cz = 1) this gives 1098 ×
                // exp(-0.057) = 1037.16.
                double ghi = cz > 0.01 ? 1098 * cz * std::exp(-0.057 / cz) : 0;
                ghi = std::round(ghi * 100) / 100;
                // The diffuse part is a tenth of the already rounded global value: 1037.16 gives
                // 103.72.
                const double dhi = std::round(ghi * 10) / 100;
                // Direct normal makes global = diffuse + direct × cz: (1037.16 - 103.72) / 1 =
                // 933.44.
                const double dni = cz > 0.01 ? std::round((ghi - dhi) / cz * 100) / 100 : 0;
                hours.push_back({m, d, h, ghi, dni, dhi});
            }
        }
    }
    return hours;
}

// A value as two decimals, or the format's mark when the hour is left out; an empty mark leaves
// the field empty.
inline std::string madeValue(double v, bool missing, const char* mark) {
    if (missing) return mark;
    char t[32];
    std::snprintf(t, sizeof t, "%.2f", v);
    return t;
}

// EPW with local standard time stamps (hour N ends at N:00), or PVGIS's EPW: UTC stamps and the
// offset from the stamp in COMMENTS 2.
inline std::string madeEpw(const MadeSite& s, bool pvgis, double pvgisOffset = 0.1761) {
    char line[512];
    std::snprintf(line, sizeof line, "LOCATION,Madrid,-,ESP,synthetic,082210,%.2f,%.2f,%.1f,%.1f\n", s.latitude,
                  s.longitude, s.timeZone, s.elevation);
    std::string out = line;
    out += "DESIGN CONDITIONS,0\nTYPICAL/EXTREME PERIODS,0\nGROUND TEMPERATURES,0\n"
           "HOLIDAYS/DAYLIGHT SAVINGS,No,0,0,0\nCOMMENTS 1,synthetic clear sky\n";
    if (pvgis) {
        // The offset is written one hour lower than asked: the default 0.1761 becomes -0.8239.
        std::snprintf(line, sizeof line, "COMMENTS 2,Irradiance Time Offset (h):%.4f\n", pvgisOffset - 1);
        out += line;
    } else {
        out += "COMMENTS 2,\n";
    }
    out += "DATA PERIODS,1,1,Data,Sunday, 1/ 1,12/31\n";
    const std::vector<MadeHour> hours = madeHours(s);
    // Local standard time: the UTC hours shifted by the zone (whole hours here), wrapping the year.
    const int shift = pvgis ? 0 : static_cast<int>(s.timeZone);
    for (size_t i = 0; i < hours.size(); ++i) {
        // Stamp i takes data from the UTC hour shift hours earlier, wrapping round the year: with
        // zone 1, the first stamp (local 00:00–01:00 on 1 January) takes index 8759, 23:00 UTC on
        // 31 December.
        const size_t from = (i + hours.size() - static_cast<size_t>(shift)) % hours.size();
        const MadeHour& stamp = hours[i];
        const MadeHour& h = hours[from];
        // The gap test uses the source index, not the stamp's, so missingHours keeps naming UTC
        // hours.
        const bool gap = s.missingHours.count(static_cast<int>(from)) > 0;
        // Only the date, hour and three irradiance columns vary; every other column is a constant.
        // The hour opening at h is stamped h + 1, as EPW stamps an hour's end.
        std::snprintf(line, sizeof line,
                      "%d,%d,%d,%d,60,?9?9?9?9E0?9?9?9*9*9?9*9*9?9*9*9?9?9*9*_*9*9*9*9*9,10.0,2.0,60,98000,0,0,300,"
                      "%s,%s,%s,0,0,0,0,180,2.0,0,0,20.0,77777,9,999999999,0,0.1,0,88,0.2,0,0\n",
                      s.year, stamp.month, stamp.day, stamp.hour + 1, madeValue(h.ghi, gap, "9999").c_str(),
                      madeValue(h.dni, false, "").c_str(), madeValue(h.dhi, false, "").c_str());
        out += line;
    }
    return out;
}

// PVGIS CSV: header with the offset as given, one month,year line per month, then the hours in UTC
// with no shift, each stamped by the hour it opens.
inline std::string madePvgisCsv(const MadeSite& s, double offset = 0.1761) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "Latitude (decimal degrees):\t%.3f\nLongitude (decimal degrees):\t%.3f\nElevation (m):\t%.1f\n"
                  "Irradiance Time Offset (h):\t%.4f\nmonth,year\n",
                  s.latitude, s.longitude, s.elevation, offset);
    std::string out = line;
    for (int m = 1; m <= 12; ++m) out += std::to_string(m) + "," + std::to_string(s.year) + "\n";
    out += "time(UTC),T2m,RH,G(h),Gb(n),Gd(h),IR(h),WS10m,WD10m,SP\n";
    const std::vector<MadeHour> hours = madeHours(s);
    for (size_t i = 0; i < hours.size(); ++i) {
        const MadeHour& h = hours[i];
        // A missing global value leaves an empty field between its commas.
        std::snprintf(line, sizeof line, "%04d%02d%02d:%02d00,10.0,60.0,%s,%s,%s,300.0,2.0,180.0,98000.0\n", s.year,
                      h.month, h.day, h.hour, madeValue(h.ghi, s.missingHours.count(static_cast<int>(i)) > 0, "").c_str(),
                      madeValue(h.dni, false, "").c_str(), madeValue(h.dhi, false, "").c_str());
        out += line;
    }
    // Trailing legend lines after a blank line, as the file ends after its data.
    out += "\nT2m: 2-m air temperature (degree Celsius)\nG(h): Global irradiance on the horizontal plane (W/m2)\n";
    return out;
}

// The same hours as a JSON object; a missing global value is written as null.
inline std::string madePvgisJson(const MadeSite& s, double offset = 0.1761) {
    char line[256];
    std::snprintf(line, sizeof line,
                  "{\"inputs\": {\"location\": {\"latitude\": %.3f, \"longitude\": %.3f, \"elevation\": %.1f, "
                  "\"irradiance_time_offset\": %.4f}, \"meteo_data\": {}},\n"
                  " \"outputs\": {\"months_selected\": [], \"tmy_hourly\": [\n",
                  s.latitude, s.longitude, s.elevation, offset);
    std::string out = line;
    const std::vector<MadeHour> hours = madeHours(s);
    for (size_t i = 0; i < hours.size(); ++i) {
        const MadeHour& h = hours[i];
        // Every entry but the last ends with a comma, so the array stays valid JSON.
        std::snprintf(line, sizeof line,
                      "  {\"time(UTC)\": \"%04d%02d%02d:%02d00\", \"T2m\": 10.0, \"G(h)\": %s, \"Gb(n)\": %s, "
                      "\"Gd(h)\": %s}%s\n",
                      s.year, h.month, h.day, h.hour,
                      madeValue(h.ghi, s.missingHours.count(static_cast<int>(i)) > 0, "null").c_str(),
                      madeValue(h.dni, false, "").c_str(), madeValue(h.dhi, false, "").c_str(),
                      i + 1 < hours.size() ? "," : "");
        out += line;
    }
    out += "]}, \"meta\": {}}\n";
    return out;
}

// TMY3 with local standard time stamps (01:00..24:00).
inline std::string madeTmy3(const MadeSite& s) {
    // TMY3: a site line with zone, latitude, longitude and elevation, then the column header.
    char line[512];
    std::snprintf(line, sizeof line, "082210,\"MADRID, SYNTHETIC\",ES,%.1f,%.3f,%.3f,%.0f\n", s.timeZone, s.latitude,
                  s.longitude, s.elevation);
    std::string out = line;
    out += "Date (MM/DD/YYYY),Time (HH:MM),ETR (W/m^2),ETRN (W/m^2),GHI (W/m^2),GHI source,GHI uncert (%),"
           "DNI (W/m^2),DNI source,DNI uncert (%),DHI (W/m^2),DHI source,DHI uncert (%)\n";
    const std::vector<MadeHour> hours = madeHours(s);
    // As in madeEpw, data from shift hours earlier wraps round the year, so stamps run 01:00 to
    // 24:00 local standard time.
    const int shift = static_cast<int>(s.timeZone);
    for (size_t i = 0; i < hours.size(); ++i) {
        const size_t from = (i + hours.size() - static_cast<size_t>(shift)) % hours.size();
        const MadeHour& stamp = hours[i];
        const MadeHour& h = hours[from];
        // A missing global value becomes -9900; the source and uncertainty columns are constants.
        std::snprintf(line, sizeof line, "%02d/%02d/%04d,%02d:00,0,0,%s,1,8,%s,1,15,%s,1,8\n", stamp.month, stamp.day,
                      s.year, stamp.hour + 1,
                      madeValue(h.ghi, s.missingHours.count(static_cast<int>(from)) > 0, "-9900").c_str(),
                      madeValue(h.dni, false, "").c_str(), madeValue(h.dhi, false, "").c_str());
        out += line;
    }
    return out;
}
