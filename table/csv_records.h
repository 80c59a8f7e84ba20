// SPDX-License-Identifier: GPL-2.0-or-later
// CSV records read from a byte source, as RFC 4180 writes them: commas separate the fields, a
// line break outside quotes ends the record, a quoted field may hold commas, doubled quotes and
// line breaks. A record's length is bounded, so a huge line cannot take the memory, and a read
// error is told apart from the end of the input.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// Fills buf with up to size bytes: the count, 0 at the end of the input, -1 on a read error
// with errno set.
using CsvSource = long (*)(void* context, char* buf, size_t size);

enum class CsvStatus {
    record,     // a record was read
    end,        // no more records
    readError,  // the source failed (errno in CsvReader::error); a record it cut is dropped
    badQuote,   // an unclosed quote or text after a closing quote; the rest of its line is
                // skipped and reading may go on
    tooLong,    // a record longer than maxRecord bytes; reading stops
};

constexpr size_t csvDefaultMaxRecord = size_t{1} << 20;  // 1 MiB

struct CsvReader {
    CsvSource source = nullptr;
    void* context = nullptr;
    size_t maxRecord = csvDefaultMaxRecord;  // bytes a record may span, separators included
    // The record read last: its first line (lines counted from 1), its fields' contents one
    // after another in text, and where each field ends in text.
    long firstLine = 0;
    std::string text;
    std::vector<uint32_t> ends;
    // The source's state.
    int error = 0;   // errno of a read error
    long line = 1;   // the line the next byte is on
    bool ended = false;
    bool stopped = false;  // after a read error or a record too long
    std::vector<char> buffer = std::vector<char>(size_t{1} << 16);
    size_t at = 0, filled = 0;
};

// Reads the next record. Lines holding nothing but blanks and tabs are no records. A '\r'
// before a line break outside quotes is dropped.
CsvStatus readCsvRecord(CsvReader& reader);

size_t csvFieldCount(const CsvReader& reader);
std::string_view csvField(const CsvReader& reader, size_t i);
