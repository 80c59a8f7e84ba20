// SPDX-License-Identifier: GPL-2.0-or-later
// CSV records read as a function: every case fed whole and one byte at a time (records cut at
// every possible read boundary), quoted fields across lines, bad quotes skipped to the end of
// their line, the bound on a record's length, and a read error told apart from the end.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <vector>

#include "table/csv_records.h"

namespace {

struct Bytes {
    std::string text;
    size_t at = 0;
    size_t piece;        // most bytes a read gives
    size_t failAt;       // a read starting here fails with EIO (npos: never)
};

long readBytes(void* context, char* buf, size_t size) {
    Bytes& b = *static_cast<Bytes*>(context);
    if (b.at >= b.failAt) {
        errno = EIO;
        return -1;
    }
    size_t n = std::min({size, b.piece, b.text.size() - b.at, b.failAt - b.at});
    b.text.copy(buf, n, b.at);
    b.at += n;
    return static_cast<long>(n);
}

// What reading gives, one entry a call until the end: "line N: f1|f2|..." for a record, else
// the status and its line.
std::vector<std::string> readAll(const std::string& text, size_t piece,
                                 size_t failAt = std::string::npos, size_t maxRecord = 0) {
    Bytes bytes{text, 0, piece, failAt};
    CsvReader reader;
    reader.source = readBytes;
    reader.context = &bytes;
    if (maxRecord != 0) reader.maxRecord = maxRecord;
    std::vector<std::string> out;
    for (int calls = 0; calls < 100; ++calls) {
        const CsvStatus status = readCsvRecord(reader);
        std::string seen = "line " + std::to_string(reader.firstLine) + ": ";
        switch (status) {
            case CsvStatus::record:
                for (size_t i = 0; i < csvFieldCount(reader); ++i)
                    seen += (i > 0 ? "|" : "") + std::string(csvField(reader, i));
                break;
            case CsvStatus::end: return out;
            case CsvStatus::readError:
                out.push_back(seen + "read error " + std::to_string(reader.error));
                return out;
            case CsvStatus::badQuote: seen += "bad quote"; break;
            case CsvStatus::tooLong:
                out.push_back(seen + "too long");
                EXPECT_EQ(readCsvRecord(reader), CsvStatus::tooLong);  // reading stays stopped
                return out;
        }
        out.push_back(seen);
    }
    ADD_FAILURE() << "no end";
    return out;
}

struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> records;
};

TEST(CsvRecords, ReadAsRfc4180WhateverTheReadBoundaries) {
    const Case cases[] = {
        {"empty input", "", {}},
        {"plain lines", "a,b,c\n1,2,3\n", {"line 1: a|b|c", "line 2: 1|2|3"}},
        {"no final line break", "a,b\n1,2", {"line 1: a|b", "line 2: 1|2"}},
        {"CRLF", "a,b\r\n1,2\r\n", {"line 1: a|b", "line 2: 1|2"}},
        {"empty fields", ",a,,\n", {"line 1: |a||"}},
        {"blank lines are no records", "a\n\n  \t\n\r\nb\n", {"line 1: a", "line 5: b"}},
        {"a quoted blank is a record", "\" \"\n", {"line 1:  "}},
        {"quoted comma and quote", "\"x, \"\"y\"\"\",2\n", {"line 1: x, \"y\"|2"}},
        {"quoted field across lines", "p,\"two\nlines\",3\nnext\n",
         {"line 1: p|two\nlines|3", "line 3: next"}},
        {"quoted CRLF kept, CRLF after the quote dropped", "\"a\r\nb\"\r\nc\n",
         {"line 1: a\r\nb", "line 3: c"}},
        {"text after the closing quote", "\"a\"x,b\nc\n", {"line 1: bad quote", "line 2: c"}},
        {"unclosed quote runs to the end", "a\n\"b,c\nd\n", {"line 1: a", "line 2: bad quote"}},
        {"quote inside an unquoted field is kept", "ab\"c,d\n", {"line 1: ab\"c|d"}},
        {"empty quoted field", "\"\",x\n", {"line 1: |x"}},
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t{1}, size_t{3}, size_t{1} << 16}) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(piece));
            EXPECT_EQ(readAll(c.text, piece), c.records);
        }
    }
}

TEST(CsvRecords, ARecordPastTheBoundStopsTheReading) {
    // 10 bytes a record at most: a record of 10 passes, one of 11 (its line break counted)
    // stops the reading, however the bytes arrive.
    for (size_t piece : {size_t{1}, size_t{1} << 16}) {
        EXPECT_EQ(readAll("123456789\nabc\n", piece, std::string::npos, 10),
                  (std::vector<std::string>{"line 1: 123456789", "line 2: abc"}));
        EXPECT_EQ(readAll("a\n1234567890\nb\n", piece, std::string::npos, 10),
                  (std::vector<std::string>{"line 1: a", "line 2: too long"}));
        EXPECT_EQ(readAll("\"1\n2\n3\n4\n5\n6\",\n", piece, std::string::npos, 10),
                  (std::vector<std::string>{"line 1: too long"}));
    }
    // The default bound: a line of commas far past it is refused without holding it.
    const std::string commas(3 << 20, ',');
    EXPECT_EQ(readAll("a\n" + commas + "\n", size_t{1} << 16),
              (std::vector<std::string>{"line 1: a", "line 2: too long"}));
}

TEST(CsvRecords, AReadErrorIsNotTheEndAndACutRecordIsDropped) {
    const std::string text = "a,b\n1,0.5\n2,0.25\n";
    const struct {
        size_t failAt;
        std::vector<std::string> records;
    } cases[] = {
        {0, {"line 1: read error 5"}},
        {4, {"line 1: a|b", "line 2: read error 5"}},
        {13, {"line 1: a|b", "line 2: 1|0.5", "line 3: read error 5"}},  // "2,0." is no row
        {text.size(), {"line 1: a|b", "line 2: 1|0.5", "line 3: 2|0.25", "line 4: read error 5"}},
    };
    for (const auto& c : cases) {
        for (size_t piece : {size_t{1}, size_t{1} << 16}) {
            SCOPED_TRACE("fails at " + std::to_string(c.failAt) + ", reads of " + std::to_string(piece));
            EXPECT_EQ(readAll(text, piece, c.failAt), c.records);
        }
    }
}

}  // namespace
