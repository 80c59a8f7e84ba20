// SPDX-License-Identifier: GPL-2.0-or-later
#include "weather/weather_fields.h"

#include <charconv>
#include <cmath>

#include "platform/shown_value.h"

// A text ending in a newline gives no empty last line, because at then reaches the end; an empty
// text gives no line and leaves the count unchanged.
bool nextLine(LineCursor& c, std::string_view& line) {
    if (c.at >= c.text.size()) return false;
    const size_t nl = c.text.find('\n', c.at);
    const size_t end = nl == std::string_view::npos ? c.text.size() : nl;
    line = c.text.substr(c.at, end - c.at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    c.at = nl == std::string_view::npos ? c.text.size() : nl + 1;
    ++c.line;
    return true;
}

// Any line, even an empty one, gives at least one field, so 0 only ever signals a quote fault;
// "a," splits into "a" and an empty field.
size_t splitCommas(std::string_view line, std::string_view* fields, size_t capacity) {
    size_t count = 0;
    size_t i = 0;
    while (true) {
        std::string_view field;
        if (i < line.size() && line[i] == '"') {
            size_t close = i + 1;
            while (true) {
                close = line.find('"', close);
                if (close == std::string_view::npos) return 0;
                // The doubled quote is skipped but kept: the view of "a""b" is a""b, not
                // unescaped.
                if (close + 1 < line.size() && line[close + 1] == '"') {
                    close += 2;  // a doubled quote inside the field
                    continue;
                }
                break;
            }
            field = line.substr(i + 1, close - i - 1);
            i = close + 1;
            // Text between a closing quote and the next comma, as in "a"b, refuses the line.
            if (i < line.size() && line[i] != ',') return 0;
        } else {
            // A plain loop: the fields are short, shorter than a call to memchr pays for.
            size_t end = i;
            while (end < line.size() && line[end] != ',') ++end;
            field = line.substr(i, end - i);
            i = end;
        }
        fields[count++] = field;
        // Reaching capacity returns at once, leaving the rest of the line unread.
        if (i >= line.size() || count == capacity) return count;
        ++i;  // the comma
    }
}

std::string_view trimmed(std::string_view text) {
    const size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const size_t last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

ValueRead readValue(std::string_view field, double missingMark, double& value) {
    const std::string_view t = trimmed(field);
    if (t.empty()) return ValueRead::missing;
    // OR-ing with 0x20 lowercases ASCII letters, so "NaN" and "NAN" match.
    if (t.size() == 3 && (t[0] | 0x20) == 'n' && (t[1] | 0x20) == 'a' && (t[2] | 0x20) == 'n') {
        return ValueRead::missing;
    }
    // from_chars would take "inf" and "nan(...)": only digits, a point, a sign and an exponent.
    if (t.find_first_not_of("0123456789.-+eE") != std::string_view::npos || t[0] == '+') {
        return ValueRead::bad;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
    // Overflow such as 1e999 makes from_chars report out of range, which reads as bad.
    if (ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return ValueRead::bad;
    // Compared after parsing, so "9999.0" equals the mark 9999; value is written only on a
    // successful read.
    if (v == missingMark) return ValueRead::missing;
    value = v;
    return ValueRead::value;
}

bool readWhole(std::string_view field, int& value) {
    const std::string_view t = trimmed(field);
    if (t.empty() || t[0] == '+') return false;
    const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), value);
    // A number outside int's range makes from_chars report out of range, so the read fails.
    return ec == std::errc() && end == t.data() + t.size();
}

std::string shownField(std::string_view field) { return shownValue(field); }

size_t columnOf(const std::string_view* fields, size_t count, std::string_view name, size_t absent) {
    size_t at = absent;
    for (size_t i = 0; i < count; ++i) {
        // The loop does not stop at a match, so with duplicate names the later column wins.
        if (trimmed(fields[i]) == name) at = i;
    }
    return at;
}
