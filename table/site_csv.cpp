#include "table/site_csv.h"

#include <sys/types.h>

#include <cstdlib>
#include <string_view>
#include <vector>

#include "model/radiation_model.h"
#include "table/inputs.h"
#include "table/table_output.h"
#include "table/year_run.h"

namespace {

constexpr size_t batchRows = 256;
constexpr size_t noColumn = static_cast<size_t>(-1);

// Splits one line into fields: commas separate, a field may be quoted with "" for a quote.
// Returns false for an unclosed quote or text after a closing quote.
bool splitFields(std::string_view line, std::vector<std::string>& fields, size_t& count) {
    count = 0;
    size_t i = 0;
    while (true) {
        if (fields.size() <= count) fields.emplace_back();
        std::string& f = fields[count++];
        f.clear();
        if (i < line.size() && line[i] == '"') {
            ++i;
            while (true) {
                if (i >= line.size()) return false;
                if (line[i] == '"') {
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        f += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f += line[i++];
            }
            if (i < line.size() && line[i] != ',') return false;
        } else {
            const size_t comma = line.find(',', i);
            f.assign(line.substr(i, comma == std::string_view::npos ? line.npos : comma - i));
            i = comma == std::string_view::npos ? line.size() : comma;
        }
        if (i >= line.size()) return true;
        ++i;  // the comma
    }
}

struct Columns {
    size_t input[inputCount];
    size_t place;
};

struct Row {
    long line;
    std::string place;
};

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

// One result row: the line, the place, the inputs the mode uses, then the results.
void writeRow(const SiteRunSettings& s, const Row& row, const RadiationState& in,
              const float* results, const char* const* names, int resultCount, bool& firstRow) {
    bool first = true;
    if (s.json) {
        outText(firstRow ? "{\"line\": " : ",\n{\"line\": ");
        outInt(row.line);
        outText(", \"place\": ");
        outJsonText(row.place);
        first = false;
    } else {
        outInt(row.line);
        outText(",");
        outCsvText(row.place);
    }
    firstRow = false;
    for (size_t i = 0; i < inputCount; ++i) {
        if (s.year && (i == inDay || i == inMonth)) continue;
        outValue(s.json, inputFields[i].name, in.*inputFields[i].field, first);
    }
    for (int k = 0; k < resultCount; ++k) outValue(s.json, names[k], results[k], first);
    outText(s.json ? "}" : "\n");
}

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
        if (!settings.year) computeHourlyRadiationBatch(states.data(), used);
        for (size_t i = 0; i < used; ++i) {
            const RadiationState& s = states[i];
            if (settings.year) {
                float kt[12];
                for (float& k : kt) k = s.clearnessIndex;
                runYear(s, kt, settings.onlyMonth, year, scratch);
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
        used = 0;
    }
};

bool readHeader(std::string_view line, const SiteRunSettings& s, Columns& c, std::string& error) {
    if (line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);  // a spreadsheet's BOM
    std::vector<std::string> fields;
    size_t count = 0;
    if (!splitFields(line, fields, count)) {
        error = "the header line is not valid CSV";
        return false;
    }
    for (size_t& i : c.input) i = noColumn;
    c.place = noColumn;
    for (size_t k = 0; k < count; ++k) {
        std::string name;
        for (char ch : fields[k]) name += static_cast<char>(ch >= 'A' && ch <= 'Z' ? ch - 'A' + 'a' : ch);
        size_t* slot = name == "place" ? &c.place : nullptr;
        for (size_t i = 0; i < inputCount; ++i) {
            if (name == inputFields[i].name) slot = &c.input[i];
        }
        if (slot == nullptr) continue;  // other columns are the user's own
        if (*slot != noColumn) {
            error = "the header names column '" + name + "' twice";
            return false;
        }
        *slot = k;
    }
    for (size_t i = 0; i < inputCount; ++i) {
        if (s.year && (i == inDay || i == inMonth)) continue;
        if (c.input[i] == noColumn) {
            error = std::string("the header has no column '") + inputFields[i].name + "'";
            return false;
        }
    }
    return true;
}

void refuseRow(long line, const std::string& why, SiteRunCounts& counts) {
    ++counts.failed;
    std::fprintf(stderr, "heliox4-table: line %ld: %s (row skipped)\n", line, why.c_str());
}

}  // namespace

bool runSiteCsv(std::FILE* in, const SiteRunSettings& settings, SiteRunCounts& counts,
                std::string& error) {
    counts = {};
    char* buffer = nullptr;
    size_t capacity = 0;
    long lineNumber = 0;
    auto nextLine = [&](std::string_view& line) {
        const ssize_t n = getline(&buffer, &capacity, in);
        if (n < 0) return false;
        ++lineNumber;
        line = std::string_view(buffer, static_cast<size_t>(n));
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r')) line.remove_suffix(1);
        return true;
    };

    std::string_view line;
    Columns columns{};
    if (!nextLine(line)) {
        error = "the input is empty: a header line naming the columns is needed";
        std::free(buffer);
        return false;
    }
    if (!readHeader(line, settings, columns, error)) {
        std::free(buffer);
        return false;
    }
    writeHeader(settings);

    SiteRun run{settings, std::vector<RadiationState>(batchRows), std::vector<Row>(batchRows),
                0, true, {}, {}};
    std::vector<std::string> fields;
    size_t count = 0;
    while (nextLine(line)) {
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        ++counts.rows;
        if (!splitFields(line, fields, count)) {
            refuseRow(lineNumber, "not valid CSV (a quote is not closed where it should be)", counts);
            continue;
        }
        RadiationState& s = run.states[run.used];
        s = RadiationState{};
        std::string problem;
        for (size_t i = 0; i < inputCount && problem.empty(); ++i) {
            const size_t col = columns.input[i];
            if (col == noColumn || (settings.year && (i == inDay || i == inMonth))) continue;
            const char* name = inputFields[i].name;
            if (col >= count) {
                problem = std::string(name) + ": missing (the row has " + std::to_string(count) +
                          " fields)";
            } else if (const char* bad = readNumber(fields[col], s.*inputFields[i].field)) {
                problem = std::string(name) + ": " + bad + ": " + shownValue(fields[col]);
            } else if (settings.checkRanges) {
                const std::string range = rangeProblem(s.*inputFields[i].field, inputFields[i].range);
                if (!range.empty()) problem = std::string(name) + ": " + range;
            }
        }
        if (!problem.empty()) {
            refuseRow(lineNumber, problem, counts);
            continue;
        }
        Row& row = run.rows[run.used];
        row.line = lineNumber;
        row.place.clear();
        if (columns.place != noColumn && columns.place < count) row.place = fields[columns.place];
        if (++run.used == batchRows) run.flushBatch();
    }
    run.flushBatch();
    if (settings.json) outText(run.firstRow ? "]\n" : "\n]\n");
    std::free(buffer);
    return true;
}
