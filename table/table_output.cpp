#include "table/table_output.h"

#include <cmath>
#include <cstdio>
#include <string>

#include "table/number_reading.h"

namespace {

constexpr size_t flushAt = 1 << 16;

std::string buffer;
bool nonFinite = false;
bool failed = false;

void flushIfFull() {
    if (buffer.size() >= flushAt) flushOutput();
}

}  // namespace

void outText(std::string_view text) {
    buffer.append(text);
    flushIfFull();
}

void outFloat(float v) {
    if (!std::isfinite(v)) nonFinite = true;
    char chars[32];
    buffer.append(chars, static_cast<size_t>(floatChars(v, chars)));
    flushIfFull();
}

void outJsonFloat(float v) {
    if (std::isfinite(v)) {
        outFloat(v);
    } else {
        nonFinite = true;
        outText("null");
    }
}

void outInt(long v) { outText(std::to_string(v)); }

void outCsvText(std::string_view text) {
    if (text.find_first_of(",\"\r\n") == std::string_view::npos) {
        outText(text);
        return;
    }
    buffer += '"';
    for (char c : text) {
        if (c == '"') buffer += '"';
        buffer += c;
    }
    buffer += '"';
    flushIfFull();
}

void outJsonText(std::string_view text) {
    buffer += '"';
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            buffer += '\\';
            buffer += c;
        } else if (u < 0x20) {
            char esc[8];
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
            buffer += esc;
        } else {
            buffer += c;
        }
    }
    buffer += '"';
    flushIfFull();
}

bool flushOutput() {
    if (!buffer.empty()) {
        if (std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) failed = true;
        buffer.clear();
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) failed = true;
    return !failed;
}

bool outputHadNonFinite() { return nonFinite; }

void resetOutput() {
    buffer.clear();
    nonFinite = false;
    failed = false;
}
