#include "table/table_output.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "table/number_reading.h"

namespace {

constexpr size_t flushAt = 1 << 16;

std::string buffer;
bool nonFinite = false;
bool failed = false;
int failure = 0;

void fail() {
    if (!failed) failure = errno != 0 ? errno : EIO;
    failed = true;
}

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

namespace {

// Length of the well-formed UTF-8 sequence at s (no overlong forms, surrogates or code points
// past U+10FFFF), 0 when the bytes there are not one.
size_t utf8SequenceLength(const unsigned char* s, size_t left) {
    const unsigned char b = s[0];
    size_t n;
    unsigned char low = 0x80, high = 0xBF;  // the allowed range of the second byte
    if (b >= 0xC2 && b <= 0xDF) n = 2;
    else if (b >= 0xE0 && b <= 0xEF) {
        n = 3;
        if (b == 0xE0) low = 0xA0;
        if (b == 0xED) high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        n = 4;
        if (b == 0xF0) low = 0x90;
        if (b == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    if (left < n || s[1] < low || s[1] > high) return 0;
    for (size_t i = 2; i < n; ++i)
        if (s[i] < 0x80 || s[i] > 0xBF) return 0;
    return n;
}

void outUnicodeEscape(unsigned code) {
    char esc[8];
    std::snprintf(esc, sizeof esc, "\\u%04x", code);
    buffer += esc;
}

}  // namespace

void outJsonText(std::string_view text) {
    // JSON is UTF-8: well-formed sequences pass as they are; any other byte (a place typed in
    // Latin-1, say) is written as the Latin-1 character it would be, so nothing is lost and the
    // document stays valid.
    buffer += '"';
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const unsigned char u = bytes[i];
        if (u == '"' || u == '\\') {
            buffer += '\\';
            buffer += char(u);
            ++i;
        } else if (u < 0x20 || u == 0x7F) {
            outUnicodeEscape(u);
            ++i;
        } else if (u < 0x80) {
            buffer += char(u);
            ++i;
        } else if (const size_t n = utf8SequenceLength(bytes + i, text.size() - i); n > 0) {
            buffer.append(text.data() + i, n);
            i += n;
        } else {
            outUnicodeEscape(u);
            ++i;
        }
    }
    buffer += '"';
    flushIfFull();
}

bool flushOutput() {
    if (failed) {
        buffer.clear();  // nothing more goes out after a failed write
        return false;
    }
    errno = 0;
    if (!buffer.empty()) {
        if (std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) fail();
        buffer.clear();
    }
    if (!failed && (std::fflush(stdout) != 0 || std::ferror(stdout))) fail();
    return !failed;
}

bool outputFailed() { return failed; }

int outputError() { return failure; }

bool outputHadNonFinite() { return nonFinite; }

void resetOutput() {
    buffer.clear();
    nonFinite = false;
    failed = false;
    failure = 0;
}
