// SPDX-License-Identifier: GPL-2.0-or-later
#include "weather/weather_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "weather/weather_fields.h"

namespace {

constexpr size_t hoursInYear = 8760;
constexpr size_t hoursInLeapYear = 8784;
constexpr int64_t microsPerDay = 86400LL * 1000000;

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// Days from 1970-01-01 to the date (Hinnant's days_from_civil, exact for any Gregorian date).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = static_cast<unsigned>(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

const int64_t daysTo2000 = daysFromCivil(2000, 1, 1);

}  // namespace

int daysInMonthOf(int year, int month) {
    static constexpr int lengths[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) return 0;
    const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    return month == 2 && leap ? 29 : lengths[month - 1];
}

int64_t dayStartMicros(int year, int month, int day) {
    return (daysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) - daysTo2000) *
           microsPerDay;
}

WeatherFormat detectWeatherFormat(std::string_view head) {
    if (startsWith(head, "\xEF\xBB\xBF")) head.remove_prefix(3);
    if (startsWith(head, "LOCATION,")) return WeatherFormat::epw;
    if (startsWith(head, "Latitude (decimal degrees):")) return WeatherFormat::pvgisCsv;
    const size_t first = head.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && head[first] == '{') return WeatherFormat::pvgisJson;
    LineCursor c{head};
    std::string_view line1, line2;
    if (nextLine(c, line1) && nextLine(c, line2)) {
        std::string_view fields[8];
        if (splitCommas(line1, fields, 8) == 7 && startsWith(line2, "Date (MM/DD/YYYY),")) {
            return WeatherFormat::tmy3;
        }
    }
    return WeatherFormat::unknown;
}

const char* weatherFormatName(WeatherFormat format) {
    switch (format) {
        case WeatherFormat::epw: return "EPW";
        case WeatherFormat::pvgisEpw: return "PVGIS EPW";
        case WeatherFormat::pvgisCsv: return "PVGIS CSV";
        case WeatherFormat::pvgisJson: return "PVGIS JSON";
        case WeatherFormat::tmy3: return "NSRDB TMY3";
        case WeatherFormat::unknown: break;
    }
    return "unknown";
}

bool readWeatherText(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year = WeatherYear{};
    problem = WeatherProblem{WeatherFault::none, 0, {}};
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    bool read = false;
    switch (detectWeatherFormat(text.substr(0, 4096))) {
        case WeatherFormat::epw:
        case WeatherFormat::pvgisEpw: read = readEpw(text, year, problem); break;
        case WeatherFormat::pvgisCsv: read = readPvgisCsv(text, year, problem); break;
        case WeatherFormat::pvgisJson: read = readPvgisJson(text, year, problem); break;
        case WeatherFormat::tmy3: read = readTmy3(text, year, problem); break;
        case WeatherFormat::unknown:
            problem = {WeatherFault::unknownFormat, 0,
                       "not a weather file this tool reads: EPW (also PVGIS's), PVGIS CSV or "
                       "JSON, or NSRDB TMY3"};
            return false;
    }
    if (!read) return false;
    const size_t n = year.hours.size();
    if (n != hoursInYear && n != hoursInLeapYear) {
        problem = {WeatherFault::wrongLength, 0,
                   "the file holds " + std::to_string(n) + " hours; a year has 8760 (8784 in a leap year)"};
        return false;
    }
    return true;
}

bool readWeatherStream(std::FILE* in, WeatherYear& year, WeatherProblem& problem) {
    // A regular file is read straight into text sized for it (growing by doubling and copying
    // chunks would touch three times the memory, which costs more than the reading itself in a
    // short process); a pipe, or a file longer than it said, in chunks after that.
    std::string text;
    size_t expected = 1 << 16;
    struct stat st {};
    if (fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
        expected = static_cast<size_t>(st.st_size) + 1;  // one more to see the end in one call
    }
    errno = 0;
    size_t used = 0;
    while (true) {
        text.resize(used + expected);
        const size_t n = std::fread(text.data() + used, 1, expected, in);
        used += n;
        if (n < expected) break;
        expected = 1 << 16;
    }
    text.resize(used);
    if (std::ferror(in)) {
        year = WeatherYear{};
        problem = {WeatherFault::readError, 0,
                   std::string("cannot read the file: ") + (errno != 0 ? std::strerror(errno) : "read error")};
        return false;
    }
    return readWeatherText(text, year, problem);
}
