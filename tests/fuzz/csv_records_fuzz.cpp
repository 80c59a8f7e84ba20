// SPDX-License-Identifier: GPL-2.0-or-later
// CSV records read from random bytes arriving in random pieces. No crash, no sanitizer report,
// the reading ends, a record stays within its bound and its lines go forward; and every record
// written back as RFC 4180 (each field quoted) reads back as the same fields.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "table/csv_records.h"

namespace {

struct Pieces {
    const uint8_t* data;
    size_t size;
    size_t at;
    uint8_t pieceSize;  // 0: as much as asked
};

long readPieces(void* context, char* buf, size_t size) {
    Pieces& p = *static_cast<Pieces*>(context);
    size_t n = p.size - p.at;
    if (n > size) n = size;
    if (p.pieceSize != 0 && n > p.pieceSize) n = p.pieceSize;
    for (size_t i = 0; i < n; ++i) buf[i] = static_cast<char>(p.data[p.at + i]);
    p.at += n;
    return static_cast<long>(n);
}

std::vector<std::string> fieldsOf(const CsvReader& r) {
    std::vector<std::string> fields;
    for (size_t i = 0; i < csvFieldCount(r); ++i) fields.emplace_back(csvField(r, i));
    return fields;
}

std::vector<std::string> readBack(const std::vector<std::string>& fields) {
    std::string text;
    for (size_t i = 0; i < fields.size(); ++i) {
        text += i > 0 ? ",\"" : "\"";
        for (char c : fields[i]) text += c == '"' ? std::string("\"\"") : std::string(1, c);
        text += '"';
    }
    text += "\n";
    Pieces p{reinterpret_cast<const uint8_t*>(text.data()), text.size(), 0, 0};
    CsvReader again;
    again.source = readPieces;
    again.context = &p;
    again.maxRecord = text.size();
    check(readCsvRecord(again) == CsvStatus::record);
    std::vector<std::string> out = fieldsOf(again);
    check(readCsvRecord(again) == CsvStatus::end);
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    Pieces input{data + 2, size - 2, 0, data[0]};
    CsvReader reader;
    reader.source = readPieces;
    reader.context = &input;
    reader.maxRecord = 16 + data[1] * 4u;
    long lastLine = 0;
    for (size_t calls = 0;; ++calls) {
        check(calls <= size);  // every call but the last takes at least one byte
        const CsvStatus status = readCsvRecord(reader);
        if (status == CsvStatus::end || status == CsvStatus::tooLong) break;
        check(status != CsvStatus::readError);
        check(reader.firstLine > lastLine);
        lastLine = reader.firstLine;
        if (status != CsvStatus::record) continue;
        check(csvFieldCount(reader) >= 1);
        check(reader.text.size() <= reader.maxRecord);
        const std::vector<std::string> fields = fieldsOf(reader);
        check(readBack(fields) == fields);
    }
    return 0;
}
