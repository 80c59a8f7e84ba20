// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/site_csv.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string_view>
#include <vector>

#include "model/radiation_model.h"
#include "table/csv_records.h"
#include "table/inputs.h"
#include "table/table_output.h"
#include "table/year_run.h"

namespace {

// The size of one batch: the states and rows vectors are made this long once, and each slot is
// reused batch after batch.
constexpr size_t batchRows = 256;
// Marks an input the header does not name; no real field index reaches the largest size_t.
constexpr size_t noColumn = static_cast<size_t>(-1);

// The header's field index for each input (indexed as inputFields) and for the place, or noColumn.
struct Columns {
    size_t input[inputCount];
    size_t place;
};

struct Row {
    // The record's first line in the file, written with its result so a row can be matched to its
    // answer.
    long line;
    std::string place;
    float kt[12];  // with --year: KT of each month
    // True when the row gave twelve KTs; writeRow then writes the list instead of the single
    // clearnessIndex.
    bool twelveKt;
};

// In JSON only the opening bracket is written here; runSiteCsv closes it after the last batch.
void writeHeader(const SiteRunSettings& s) {
    if (s.json) {
        outText("[\n");
    } else if (s.year) {
        outText("line,place,latitude,azimuth,slope,reflectance,kt,direct,diffuse,reflected,total,"
                "mj,mean_daily_mj,kwh\n");
    } else {
        outText("line,place,latitude,day,month,azimuth,slope,reflectance,kt,direct,diffuse,"
                "reflected,total,daily_mj\n");
    }
}

// first tells JSON whether to open the object or add a member; CSV puts a comma before every
// value, because the line and place always come first.
void outValue(bool json, const char* name, float v, bool& first) {
    if (json) {
        outText(first ? "{\"" : ", \"");
        outText(name);
        outText("\": ");
        outJsonFloat(v);
    } else {
        outText(",");
        outFloat(v);
    }
    first = false;
}

// A place as a CSV field. One that begins with '=', '+', '-' or '@' gets a leading "'", as
// spreadsheet programs write such text, so that opening the file does not run it as a formula.
void outCsvPlace(const std::string& place) {
    // For example, a place of -3 is written as '-3 and one of =SUM(A1) as '=SUM(A1).
    if (!place.empty() && std::string_view("=+-@").find(place[0]) != std::string_view::npos) {
        outCsvText("'" + place);
    } else {
        outCsvText(place);
    }
}

// The twelve KTs of a row: a quoted comma-separated field in CSV, an array in JSON.
void outTwelveKt(bool json, const float kt[12]) {
    std::string list;
    for (int m = 0; m < 12; ++m) {
        if (m > 0) list += ',';
        list += floatText(kt[m]);
    }
    if (json) {
        outText(", \"kt\": [");
        for (int m = 0; m < 12; ++m) {
            if (m > 0) outText(", ");
            outJsonFloat(kt[m]);
        }
        outText("]");
    } else {
        outText(",");
        // The list holds commas, so it is passed to outCsvText as one field.
        outCsvText(list);
    }
}

// One result row: the line, the place, the inputs the mode uses, then the results.
void writeRow(const SiteRunSettings& s, const Row& row, const RadiationState& in,
              const float* results, const char* const* names, int resultCount, bool& firstRow) {
    bool first = true;
    if (s.json) {
        outText(firstRow ? "{\"line\": " : ",\n{\"line\": ");
        outInt(row.line);
        outText(", \"place\": ");
        outJsonText(row.place);
        // With --year the month is named only when a single month is run.
        if (s.year && s.onlyMonth != 0) {
            outText(", \"month\": ");
            outInt(s.onlyMonth);
        }
        first = false;
    } else {
        outInt(row.line);
        outText(",");
        outCsvPlace(row.place);
    }
    // Every later row then starts with ",\n", so the array has no trailing comma.
    firstRow = false;
    for (size_t i = 0; i < inputCount; ++i) {
        // With --year the day and month are not inputs, because the run covers the whole year or
        // month.
        if (s.year && (i == inDay || i == inMonth)) continue;
        if (i == inKt && row.twelveKt) {
            outTwelveKt(s.json, row.kt);
            continue;
        }
        outValue(s.json, inputFields[i].name, in.*inputFields[i].field, first);
    }
    for (int k = 0; k < resultCount; ++k) outValue(s.json, names[k], results[k], first);
    outText(s.json ? "}" : "\n");
}

// states and rows are parallel: slot i of each holds the same input row, and used counts the
// filled slots. year and scratch are reused by runYear for every row.
struct SiteRun {
    const SiteRunSettings& settings;
    std::vector<RadiationState> states;
    std::vector<Row> rows;
    size_t used = 0;
    bool firstRow = true;
    YearResult year;
    std::vector<RadiationState> scratch;

    void flushBatch() {
        static const char* const dayNames[] = {"direct", "diffuse", "reflected", "total", "daily_mj"};
        static const char* const yearNames[] = {"direct", "diffuse",       "reflected", "total",
                                                "mj",     "mean_daily_mj", "kwh"};
        // Day mode computes the whole batch in one call; year mode instead runs each row through
        // runYear in the loop.
        if (!settings.year) computeHourlyRadiationBatch(states.data(), used);
        for (size_t i = 0; i < used; ++i) {
            const RadiationState& s = states[i];
            if (settings.year) {
                runYear(s, rows[i].kt, settings.onlyMonth, year, scratch);
                const PeriodSums& p = year.whole;
                const float results[] = {p.direct, p.diffuse, p.reflected, p.total,
                                         p.mj,     p.meanDailyMJ, p.kwh};
                writeRow(settings, rows[i], s, results, yearNames, 7, firstRow);
            } else {
                const float results[] = {s.sumDirect, s.sumDiffuse, s.sumReflected, s.sumTotal,
                                         s.dailyMJ};
                writeRow(settings, rows[i], s, results, dayNames, 5, firstRow);
            }
        }
        // Emptying the batch makes flushBatch on an empty batch write nothing, so calling it when
        // the input pauses and again at the end adds no rows twice.
        used = 0;
    }
};

bool readHeader(const CsvReader& reader, const SiteRunSettings& s, Columns& c,
                std::string& error) {
    // Every slot starts as noColumn so that a name given twice and an input never given can both
    // be found.
    for (size_t& i : c.input) i = noColumn;
    c.place = noColumn;
    for (size_t k = 0; k < csvFieldCount(reader); ++k) {
        std::string_view field = csvField(reader, k);
        if (k == 0 && field.substr(0, 3) == "\xEF\xBB\xBF") field.remove_prefix(3);  // a spreadsheet's BOM
        while (!field.empty() && (field.front() == ' ' || field.front() == '\t')) field.remove_prefix(1);
        while (!field.empty() && (field.back() == ' ' || field.back() == '\t')) field.remove_suffix(1);
        std::string name;
        // Only ASCII letters are lowered, so " Latitude " matches latitude once trimmed.
        for (char ch : field) name += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        size_t* slot = name == "place" ? &c.place : nullptr;
        for (size_t i = 0; i < inputCount; ++i) {
            if (name == inputFields[i].name) slot = &c.input[i];
        }
        // A name that is neither place nor an input is skipped and never read.
        if (slot == nullptr) continue;  // other columns are the user's own
        if (*slot != noColumn) {
            error = "the header names column '" + name + "' twice";
            return false;
        }
        *slot = k;
    }
    for (size_t i = 0; i < inputCount; ++i) {
        // With --year the day and month columns may be absent; every other input must be named.
        if (s.year && (i == inDay || i == inMonth)) continue;
        if (c.input[i] == noColumn) {
            error = std::string("the header has no column '") + inputFields[i].name + "'";
            return false;
        }
    }
    return true;
}

// A row's KT with --year: one value for every month, or twelve in a quoted field.
std::string readRowKt(std::string_view field, bool checkRanges, Row& row) {
    int count = 0;
    // count tells how many values the field held.
    std::string problem = readKtList(field, row.kt, count);
    if (!problem.empty()) return "kt: " + problem;
    // Unless twelve were given, the first value fills every month: "0.5" gives 0.5 for all twelve.
    for (int m = 1; m < 12; ++m) row.kt[m] = count == 12 ? row.kt[m] : row.kt[0];
    row.twelveKt = count == 12;
    // Only the values actually given are range-checked; the copies are the same number.
    for (int m = 0; m < count && checkRanges; ++m) {
        problem = rangeProblem(row.kt[m], inputFields[inKt].range);
        if (!problem.empty()) return "kt: " + problem;
    }
    return {};
}

// The refused row is counted, and its message names the record's first line; the run goes on.
void refuseRow(long line, const std::string& why, SiteRunCounts& counts) {
    ++counts.failed;
    std::fprintf(stderr, "heliox4-table: line %ld: %s (row skipped)\n", line, why.c_str());
}

// The input file descriptor as the CSV reader's source. Before a read that would wait (a pipe
// or a terminal with nothing in it yet) the rows computed so far are written out, so whoever
// feeds the rows sees each answer without waiting for the next row.
struct FdInput {
    int fd;
    SiteRun* run;
};

long readInput(void* context, char* buf, size_t size) {
    // Before the header is read, run is null and nothing is flushed.
    FdInput& in = *static_cast<FdInput*>(context);
    pollfd ready{in.fd, POLLIN, 0};
    // A poll with a zero timeout returns 0 when no data is waiting. Only then are pending rows
    // written, so a file that reads without pause is still written in full batches.
    if (in.run != nullptr && poll(&ready, 1, 0) == 0) {
        in.run->flushBatch();
        flushOutput();
    }
    while (true) {
        const ssize_t n = read(in.fd, buf, size);
        // A read cut short by a signal is retried; end of input (0) and other errors go back to
        // the reader.
        if (n >= 0 || errno != EINTR) return n;
    }
}

std::string readProblem(const CsvReader& reader) {
    // firstLine is the record that failed, so the line before it is the last one read.
    return "cannot read on after line " + std::to_string(reader.firstLine - 1) + ": " +
           std::strerror(reader.error);
}

}  // namespace

SiteRunEnd runSiteCsv(int fd, const SiteRunSettings& settings, SiteRunCounts& counts,
                      std::string& error) {
    // counts start from zero whatever the caller passed in.
    counts = {};
    FdInput input{fd, nullptr};
    CsvReader reader;
    reader.source = readInput;
    reader.context = &input;
    Columns columns{};
    switch (readCsvRecord(reader)) {
        case CsvStatus::record: break;
        case CsvStatus::end:
            error = "the input is empty: a header line naming the columns is needed";
            return SiteRunEnd::badHeader;
        case CsvStatus::readError:
            error = std::string("cannot read: ") + std::strerror(reader.error);
            return SiteRunEnd::readFailed;
        case CsvStatus::badQuote:
            error = "the header line is not valid CSV";
            return SiteRunEnd::badHeader;
        case CsvStatus::tooLong:
            error = "the header is longer than " + std::to_string(reader.maxRecord) + " bytes";
            return SiteRunEnd::badHeader;
    }
    // The header is written only after it has been checked, so a badHeader end writes nothing.
    if (!readHeader(reader, settings, columns, error)) return SiteRunEnd::badHeader;
    writeHeader(settings);

    SiteRun run{settings, std::vector<RadiationState>(batchRows), std::vector<Row>(batchRows),
                0, true, {}, {}};
    // From here a pause in the input flushes the rows computed so far.
    input.run = &run;
    SiteRunEnd end = SiteRunEnd::done;
    while (end == SiteRunEnd::done) {
        const CsvStatus status = readCsvRecord(reader);
        if (status == CsvStatus::end) break;
        if (status == CsvStatus::readError) {
            error = readProblem(reader);
            end = SiteRunEnd::readFailed;
            break;
        }
        // Every record read counts as a row, including the ones refused below.
        ++counts.rows;
        if (status == CsvStatus::tooLong) {
            ++counts.failed;
            error = "line " + std::to_string(reader.firstLine) + ": a record longer than " +
                    std::to_string(reader.maxRecord) + " bytes; the input is not read on";
            // The run stops here; the rows before are still written by the final flush.
            end = SiteRunEnd::tooLong;
            break;
        }
        if (status == CsvStatus::badQuote) {
            refuseRow(reader.firstLine, "not valid CSV (a quote is not closed where it should be)",
                      counts);
            continue;
        }
        const size_t count = csvFieldCount(reader);
        // Takes the next free slot. The state is reset and twelveKt cleared so values from the
        // slot's earlier row cannot linger.
        RadiationState& s = run.states[run.used];
        Row& row = run.rows[run.used];
        s = RadiationState{};
        row.twelveKt = false;
        std::string problem;
        for (size_t i = 0; i < inputCount && problem.empty(); ++i) {
            const size_t col = columns.input[i];
            // Only the day and month can lack a column, as readHeader demanded every other input.
            if (col == noColumn || (settings.year && (i == inDay || i == inMonth))) continue;
            const char* name = inputFields[i].name;
            // A short row gives an empty view so the field is never read past the record's end.
            const std::string_view field = col < count ? csvField(reader, col) : std::string_view();
            if (col >= count) {
                problem = std::string(name) + ": missing (the row has " + std::to_string(count) +
                          " fields)";
            } else if (i == inKt && !settings.year && field.find(',') != std::string_view::npos) {
                problem = "kt: twelve values (one per month) only with --year";
            } else if (i == inKt && settings.year) {
                problem = readRowKt(field, settings.checkRanges, row);
                // The state keeps the first month's KT, which is also what writeRow shows for a
                // single value.
                s.clearnessIndex = row.kt[0];
            } else if (const char* bad = readNumber(field, s.*inputFields[i].field)) {
                problem = std::string(name) + ": " + bad + ": " + shownValue(field);
            } else if (settings.checkRanges) {
                const std::string range = rangeProblem(s.*inputFields[i].field, inputFields[i].range);
                if (!range.empty()) problem = std::string(name) + ": " + range;
            }
        }
        if (!problem.empty()) {
            refuseRow(reader.firstLine, problem, counts);
            continue;
        }
        row.line = reader.firstLine;
        row.place.clear();
        // A row too short to reach the place column gets an empty place, not a refusal.
        if (columns.place != noColumn && columns.place < count) row.place = csvField(reader, columns.place);
        if (++run.used == batchRows) run.flushBatch();
        // Checked after every row because a failed write can happen at a full batch or at a pause
        // in readInput.
        if (outputFailed()) end = SiteRunEnd::outputFailed;  // written at a batch or a pause
    }
    // After a failed write neither the last batch nor the closing bracket is written.
    if (end == SiteRunEnd::outputFailed) return end;
    run.flushBatch();
    // An empty run closes the array as "]\n", and a run with rows ends its last object's line
    // first.
    if (settings.json) outText(run.firstRow ? "]\n" : "\n]\n");
    return end;
}
