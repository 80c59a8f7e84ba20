// Many sites from a CSV file: a header naming the inputs, one case a row, read and answered
// row by row in small batches so memory stays flat whatever the file's length. A bad row gets
// one line on standard error with its line number and the run goes on.
#pragma once
#include <cstdio>
#include <string>

struct SiteRunSettings {
    bool year;        // each row's year (or month onlyMonth) instead of its day
    int onlyMonth;
    bool json;
    bool checkRanges;
};

struct SiteRunCounts {
    long rows;    // data rows read (blank lines not counted)
    long failed;  // rows refused
};

// Reads the CSV from in and writes one result row per good input row. Returns false when the
// header is unusable (error says why; nothing was written).
bool runSiteCsv(std::FILE* in, const SiteRunSettings& settings, SiteRunCounts& counts,
                std::string& error);
