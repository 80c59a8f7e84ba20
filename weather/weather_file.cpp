// SPDX-License-Identifier: GPL-2.0-or-later
#include "weather/weather_file.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

#include "weather/weather_calendar.h"
#include "weather/weather_fields.h"
#include "weather/weather_reading.h"

namespace {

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

constexpr size_t weatherChunkBytes = size_t{1} << 16;  // a pipe's read

constexpr const char* unknownFormatText =
    "not a weather file this tool reads: EPW (also PVGIS's), PVGIS CSV or JSON (typical year or "
    "hourly series), NSRDB TMY3 or PSM3/PSM4 CSV, or TMY2";

bool isJson(WeatherFormat format) {
    return format == WeatherFormat::pvgisJson || format == WeatherFormat::pvgisSeriesJson;
}

// Lines end in LF or CR LF; a CR alone would hide the lines after it inside one line (a file of
// bare CRs reads as a single line), so the first such CR is a fault of its line.
bool lineEndsRead(std::string_view text, WeatherProblem& problem) {
    for (size_t at = text.find('\r'); at != std::string_view::npos; at = text.find('\r', at + 1)) {
        if (at + 1 < text.size() && text[at + 1] == '\n') continue;
        if (at + 1 == text.size()) break;
        long line = 1;
        for (size_t i = 0; i < at; ++i) line += text[i] == '\n';
        problem = {WeatherFault::malformed, line,
                   "a line ends in a carriage return alone; lines end in LF or CR LF"};
        return false;
    }
    return true;
}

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
    if (startsWith(head, "Latitude (decimal degrees):")) {
        // A typical year's header is time(UTC),...; an hourly series' time,...
        LineCursor c{head};
        std::string_view line;
        while (nextLine(c, line)) {
            if (startsWith(line, "time,")) return WeatherFormat::pvgisSeriesCsv;
            if (startsWith(line, "time(UTC)")) break;
        }
        return WeatherFormat::pvgisCsv;
    }
    const size_t first = head.find_first_not_of(" \t\r\n");
    if (first != std::string_view::npos && head[first] == '{') {
        const bool series = head.find("\"hourly\"") != std::string_view::npos &&
                            head.find("\"tmy_hourly\"") == std::string_view::npos;
        return series ? WeatherFormat::pvgisSeriesJson : WeatherFormat::pvgisJson;
    }
    LineCursor c{head};
    std::string_view line1, line2, line3;
    // NSRDB PSM3/PSM4: the site's field names (Source first), their values, the data's columns.
    if (startsWith(head, "Source,") && nextLine(c, line1) && nextLine(c, line2) && nextLine(c, line3) &&
        startsWith(line3, "Year,Month,Day,Hour,")) {
        return WeatherFormat::psm3;
    }
    c = LineCursor{head};
    if (nextLine(c, line1) && nextLine(c, line2) && looksLikeTmy2(line1, line2)) return WeatherFormat::tmy2;
    c = LineCursor{head};
    if (nextLine(c, line1)) {
        // TMY3: the site line of seven fields (time zone, latitude, longitude and elevation
        // numbers), then the column names; a file cut after the site line is TMY3 all the same.
        // Other vendors' TMY3 files may end the site line with empty fields.
        std::string_view f[16];
        double number = 0;
        size_t fields = splitCommas(line1, f, 16);
        while (fields > 7 && trimmed(f[fields - 1]).empty()) --fields;
        const bool seven = fields == 7;
        if (seven && nextLine(c, line2)) {
            if (startsWith(line2, "Date (MM/DD/YYYY),")) return WeatherFormat::tmy3;
        } else if (seven && c.at == head.size()) {
            bool site = true;
            for (int i = 3; site && i < 7; ++i) site = readValue(f[i], missingValue, number) == ValueRead::value;
            if (site) return WeatherFormat::tmy3;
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
        case WeatherFormat::psm3: return "NSRDB PSM3";
        case WeatherFormat::psm4: return "NSRDB PSM4";
        case WeatherFormat::tmy2: return "TMY2";
        case WeatherFormat::pvgisSeriesCsv: return "PVGIS hourly CSV";
        case WeatherFormat::pvgisSeriesJson: return "PVGIS hourly JSON";
        case WeatherFormat::unknown: break;
    }
    return "unknown";
}

bool readWeatherText(std::string_view text, WeatherYear& year, WeatherProblem& problem) {
    year = WeatherYear{};
    problem = WeatherProblem{WeatherFault::none, 0, {}};
    if (startsWith(text, "\xEF\xBB\xBF")) text.remove_prefix(3);
    bool read = false;
    const WeatherFormat format = detectWeatherFormat(text.substr(0, weatherHeadBytes));
    if (format != WeatherFormat::unknown && !isJson(format) && !lineEndsRead(text, problem)) return false;
    switch (format) {
        case WeatherFormat::epw:
        case WeatherFormat::pvgisEpw: read = readEpw(text, year, problem); break;
        case WeatherFormat::pvgisCsv: read = readPvgisCsv(text, year, problem); break;
        case WeatherFormat::pvgisJson: read = readPvgisJson(text, year, problem); break;
        case WeatherFormat::tmy3: read = readTmy3(text, year, problem); break;
        case WeatherFormat::psm3:
        case WeatherFormat::psm4: read = readPsm(text, year, problem); break;
        case WeatherFormat::pvgisSeriesCsv: read = readPvgisSeriesCsv(text, year, problem); break;
        case WeatherFormat::pvgisSeriesJson: read = readPvgisSeriesJson(text, year, problem); break;
        case WeatherFormat::tmy2: read = readTmy2(text, year, problem); break;
        case WeatherFormat::unknown:
            problem = {WeatherFault::unknownFormat, 0, unknownFormatText};
            return false;
    }
    if (!read) return false;
    return checkWeatherCalendar(year, calendarRuleOf(year.format), problem);
}

namespace {

bool readFault(WeatherProblem& problem) {
    problem = {WeatherFault::readError, 0,
               std::string("cannot read the file: ") + (errno != 0 ? std::strerror(errno) : "read error")};
    return false;
}

bool tooLarge(WeatherProblem& problem, const std::string& what) {
    problem = {WeatherFault::tooLarge, 0, what + "; no weather year is larger than 64 MiB"};
    return false;
}

// Reads up to want bytes more onto text; false on a read error.
bool readMore(std::FILE* in, std::string& text, size_t want, size_t& got) {
    const size_t used = text.size();
    text.resize(used + want);
    got = std::fread(text.data() + used, 1, want, in);
    text.resize(used + got);
    return !std::ferror(in);
}

bool readBounded(std::FILE* in, std::string& text, WeatherYear& year, WeatherProblem& problem) {
    struct stat st {};
    const bool regular = fstat(fileno(in), &st) == 0 && S_ISREG(st.st_mode);
    if (regular && static_cast<uint64_t>(st.st_size) > weatherInputLimit) {
        return tooLarge(problem, "the file holds " + std::to_string(st.st_size) + " bytes");
    }
    errno = 0;
    size_t got = 0;
    // The head first: a format not read is refused before the rest is looked at.
    if (!readMore(in, text, weatherHeadBytes, got)) return readFault(problem);
    if (detectWeatherFormat(text) == WeatherFormat::unknown) {  // a byte-order mark is skipped there
        problem = {WeatherFault::unknownFormat, 0, unknownFormatText};
        return false;
    }
    // Then the rest: a regular file straight into text sized for it (one byte more to see the
    // end in one call); a pipe in chunks into room reserved once for the limit, which only
    // becomes memory as it is written (growing by doubling would hold the old copies too).
    if (got == weatherHeadBytes) {
        const bool sized = regular && static_cast<size_t>(st.st_size) >= text.size();
        size_t want = sized ? static_cast<size_t>(st.st_size) - text.size() + 1 : weatherChunkBytes;
        text.reserve(sized ? text.size() + want : weatherInputLimit + weatherChunkBytes);
        while (true) {
            if (text.capacity() < text.size() + want) text.reserve(weatherInputLimit + weatherChunkBytes);
            if (!readMore(in, text, want, got)) return readFault(problem);
            if (text.size() > weatherInputLimit) return tooLarge(problem, "the input goes on past 64 MiB");
            if (got < want) break;
            want = weatherChunkBytes;
        }
    }
    return readWeatherText(text, year, problem);
}

}  // namespace

bool readWeatherStream(std::FILE* in, WeatherYear& year, WeatherProblem& problem) {
    year = WeatherYear{};
    try {
        std::string text;
        return readBounded(in, text, year, problem);
    } catch (const std::bad_alloc&) {
        // The text and whatever the reader built are freed on the way here; the year's hours too.
        year.hours = std::vector<WeatherHour>();
        problem.fault = WeatherFault::outOfMemory;
        problem.line = 0;
        problem.message = "out of memory";
        return false;
    }
}
