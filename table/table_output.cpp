// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/table_output.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <string>

#include "platform/utf8_decode.h"
#include "table/number_reading.h"

namespace {

// The buffer is written out once it holds 65536 bytes; the check runs after each append, so one
// write can be larger by the last piece appended.
constexpr size_t flushAt = 1 << 16;

// This state is at file scope and shared by every function here, so the process has one output
// stream, one failure record and one non-finite note.
std::string buffer;
std::string* target = nullptr;  // where the output goes instead of stdout, or null
bool nonFinite = false;
bool failed = false;
int failure = 0;

// Keeps the errno of the first failure only. When a failed write left errno at 0, EIO is kept
// instead, so outputError() is never 0 once outputFailed() is true.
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
    // Setting the note here means a CSV inf or nan also leads to exit status 3, not only the JSON
    // nulls.
    if (!std::isfinite(v)) nonFinite = true;
    char chars[32];
    buffer.append(chars, static_cast<size_t>(floatChars(v, chars)));
    flushIfFull();
}

void outJsonFloats(const float* values, int count) {
    outText("[");
    for (int i = 0; i < count; ++i) {
        if (i > 0) outText(", ");
        outJsonFloat(values[i]);
    }
    outText("]");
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

// A field with no comma, quote, CR or LF goes out as it is. Any other field is quoted with its
// inner quotes doubled: a"b,c becomes "a""b,c".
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
        } else {
            char32_t c;
            const int n = decodeUtf8(bytes + i, text.size() - i, &c);
            if (n > 0) {
                buffer.append(text.data() + i, static_cast<size_t>(n));
                i += static_cast<size_t>(n);
            } else {
                outUnicodeEscape(u);
                ++i;
            }
        }
    }
    buffer += '"';
    flushIfFull();
}

// With a string target nothing can fail, so the buffer is only moved over. errno is cleared first
// so fail() records only what this write sets.
bool flushOutput() {
    if (failed) {
        buffer.clear();  // nothing more goes out after a failed write
        return false;
    }
    if (target != nullptr) {
        target->append(buffer);
        buffer.clear();
        return true;
    }
    errno = 0;
    if (!buffer.empty()) {
        if (std::fwrite(buffer.data(), 1, buffer.size(), stdout) != buffer.size()) fail();
        buffer.clear();
    }
    // fflush and ferror are checked even when nothing was buffered, so an error left on stdout by
    // an earlier write is still reported.
    if (!failed && (std::fflush(stdout) != 0 || std::ferror(stdout))) fail();
    return !failed;
}

// Flushes first, so text written before the switch goes to the old destination and not the new
// one.
void outputToString(std::string* text) {
    flushOutput();
    target = text;
}

bool outputFailed() { return failed; }

int outputError() { return failure; }

bool outputHadNonFinite() { return nonFinite; }

// The target string is left as it is; only the buffer and the notes are cleared.
void resetOutput() {
    buffer.clear();
    nonFinite = false;
    failed = false;
    failure = 0;
}
