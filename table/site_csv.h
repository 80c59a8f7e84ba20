// SPDX-License-Identifier: GPL-2.0-or-later
// Many sites from a CSV file: a header naming the inputs, one case a record, read and answered
// in small batches so memory stays flat whatever the file's length. A bad row gets one line on
// standard error with its line number and the run goes on. What is computed is written out
// whenever the input pauses (a script feeding one row at a time gets each answer at once), and
// the run stops at the first failed write.
#pragma once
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

enum class SiteRunEnd {
    done,          // the input was read to its end
    badHeader,     // the header is missing or unusable; nothing was written
    readFailed,    // the input could not be read on; the rows before were written
    tooLong,       // a record longer than the bound; the rows before were written
    outputFailed,  // a write failed; the run stopped there
};

// Reads the CSV from the file descriptor in and writes one result row per good input row.
// error says what ended a run that is not done.
SiteRunEnd runSiteCsv(int in, const SiteRunSettings& settings, SiteRunCounts& counts,
                      std::string& error);
