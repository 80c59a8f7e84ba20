// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/csv_records.h"

#include <cerrno>
#include <cstring>

namespace {

enum class State {
    fieldStart,  // nothing of the field read yet
    unquoted,
    quoted,
    quoteSeen,   // a quote inside a quoted field: its end, or the first of a doubled quote
    afterQuote,  // after the closing quote and a '\r': only a comma or a line break may follow
    skipLine,    // a quoting fault: the rest of the line is dropped
};

// The next byte of the source; false at its end or on a read error (reader.stopped then).
bool nextByte(CsvReader& r, char& c) {
    // Refills the buffer only once every buffered byte is taken. A negative count from source
    // stops the reader, keeping errno, or EIO when errno is 0. A zero count marks the end, and
    // every later call returns false.
    if (r.at == r.filled) {
        if (r.ended || r.stopped) return false;
        const long n = r.source(r.context, r.buffer.data(), r.buffer.size());
        if (n < 0) {
            r.error = errno != 0 ? errno : EIO;
            r.stopped = true;
            return false;
        }
        if (n == 0) {
            r.ended = true;
            return false;
        }
        r.at = 0;
        r.filled = static_cast<size_t>(n);
    }
    c = r.buffer[r.at++];
    return true;
}

// True for text of spaces and tabs only, and for empty text.
bool isBlank(std::string_view text) {
    return text.find_first_not_of(" \t") == std::string_view::npos;
}

}  // namespace

// Reads one record into r.text and r.ends and counts r.line over every line break it passes,
// quoted ones too. length counts each raw byte of the record, quotes and separators included,
// against r.maxRecord. Once the reader is stopped, each later call gives readError when an errno
// was kept, and tooLong otherwise.
CsvStatus readCsvRecord(CsvReader& r) {
    if (r.stopped) return r.error != 0 ? CsvStatus::readError : CsvStatus::tooLong;
    while (true) {
        r.text.clear();
        r.ends.clear();
        r.firstLine = r.line;
        State state = State::fieldStart;
        bool anyQuoted = false;
        size_t fieldStart = 0, length = 0;
        // Fields are stored without separators, so each field's bounds live only in r.ends, as the
        // text's size when the field closes.
        auto endField = [&] {
            r.ends.push_back(static_cast<uint32_t>(r.text.size()));
            fieldStart = r.text.size();
            state = State::fieldStart;
        };
        bool complete = false;
        while (!complete) {
            // Inside a field, the run of bytes up to the next one that matters is taken at once.
            if ((state == State::unquoted || state == State::quoted) && r.at < r.filled) {
                const char* begin = r.buffer.data() + r.at;
                const char* end = r.buffer.data() + r.filled;
                const char* p = begin;
                long lines = 0;
                if (state == State::unquoted) {
                    while (p < end && *p != ',' && *p != '\n') ++p;
                } else {
                    const void* quote = std::memchr(begin, '"', static_cast<size_t>(end - begin));
                    p = quote != nullptr ? static_cast<const char*>(quote) : end;
                    for (const char* q = begin; q < p; ++q) lines += *q == '\n';
                }
                const size_t n = static_cast<size_t>(p - begin);
                if (n > 0) {
                    // The limit is checked before the run is appended, so a run that would pass it
                    // stops the reader with none of it kept.
                    if (length + n > r.maxRecord) {
                        r.stopped = true;
                        return CsvStatus::tooLong;
                    }
                    length += n;
                    r.line += lines;
                    r.text.append(begin, n);
                    r.at += n;
                    continue;
                }
            }
            char c;
            if (!nextByte(r, c)) {
                // The tooLong paths have already returned, so a stopped reader here means a read
                // error.
                if (r.stopped) return CsvStatus::readError;
                if (length == 0) return CsvStatus::end;
                // A quote still open, or a faulty line, at the end of the source is a quoting
                // fault.
                if (state == State::quoted || state == State::skipLine) return CsvStatus::badQuote;
                endField();  // the last line lacks its line break
                break;
            }
            if (++length > r.maxRecord) {
                r.stopped = true;
                return CsvStatus::tooLong;
            }
            if (c == '\n') ++r.line;
            switch (state) {
                case State::fieldStart:
                    if (c == '"') {
                        state = State::quoted;
                        anyQuoted = true;
                        break;
                    }
                    state = State::unquoted;
                    [[fallthrough]];
                case State::unquoted:
                    if (c == ',') {
                        endField();
                    } else if (c == '\n') {
                        // Drops the '\r' of a CRLF ending, but only from this field's own bytes:
                        // "a,b\r\n" gives a and b, and an empty last field takes nothing from the
                        // field before it.
                        if (r.text.size() > fieldStart && r.text.back() == '\r') r.text.pop_back();
                        endField();
                        complete = true;
                    } else {
                        r.text += c;
                    }
                    break;
                case State::quoted:
                    if (c == '"') {
                        state = State::quoteSeen;
                    } else {
                        r.text += c;
                    }
                    break;
                // After a closing quote, a second quote is a literal one ("a""b" gives a"b). A
                // comma or a line break ends the field, a '\r' waits for the break, and anything
                // else drops the line.
                case State::quoteSeen:
                    if (c == '"') {
                        r.text += '"';
                        state = State::quoted;
                        break;
                    }
                    [[fallthrough]];
                case State::afterQuote:
                    if (c == ',') {
                        endField();
                    } else if (c == '\n') {
                        endField();
                        complete = true;
                    } else if (c == '\r') {
                        state = State::afterQuote;
                    } else {
                        state = State::skipLine;
                    }
                    break;
                case State::skipLine:
                    // The faulty line is consumed up to its break, so the next call starts on the
                    // following line.
                    if (c == '\n') return CsvStatus::badQuote;
                    break;
            }
        }
        // A line holding one unquoted field of only spaces and tabs, an empty line included, is
        // not a record; the loop reads the next line, and firstLine moves with it.
        if (r.ends.size() == 1 && !anyQuoted && isBlank(r.text)) continue;
        return CsvStatus::record;
    }
}

size_t csvFieldCount(const CsvReader& r) { return r.ends.size(); }

// r.ends holds cumulative end offsets: "a,bc" gives text "abc" and ends {1, 3}, so field 1 is bc.
// i must be below csvFieldCount.
std::string_view csvField(const CsvReader& r, size_t i) {
    const size_t begin = i == 0 ? 0 : r.ends[i - 1];
    return std::string_view(r.text).substr(begin, r.ends[i] - begin);
}
