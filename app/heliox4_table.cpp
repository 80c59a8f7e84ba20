// heliox4-table: the calculator's radiation model for scripts and spreadsheets. Reads the
// options, runs the mode they ask for (one day, the year, a sweep of planes, a file of sites)
// and prints CSV or JSON. No window, no runtime threads.
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "table/day_table.h"
#include "table/table_options.h"
#include "table/table_output.h"

namespace {

constexpr const char* toolName = "heliox4-table";
constexpr int exitOutputFailed = 1;
constexpr int exitUsage = 2;
constexpr int exitNonFinite = 3;

// The exit status once the output is written: a failed write wins over a non-finite number.
int finish() {
    if (!flushOutput()) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", toolName, std::strerror(errno));
        return exitOutputFailed;
    }
    if (outputHadNonFinite()) {
        std::fprintf(stderr, "%s: the output holds numbers that are not finite "
                     "(inf or nan in CSV, null in JSON)\n", toolName);
        return exitNonFinite;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const TableOptions o = parseTableOptions(argc, argv);
    if (o.help) {
        printTableHelp();
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : exitOutputFailed;
    }
    if (!o.error.empty()) {
        std::fprintf(stderr, "%s: %s (try --help)\n", toolName, o.error.c_str());
        return exitUsage;
    }

    // A fresh, all-zero state stands for the calculator's reset at the start of a cycle: the
    // model leaves the hours of the night untouched.
    setExtendedPrecision();
    CalculatorState state{};
    for (size_t i = 0; i < inputCount; ++i) state.*inputFields[i].field = o.values[i];
    computeHourlyRadiation(state);
    if (o.json) {
        writeDayJson(state);
    } else {
        writeDayCsv(state);
    }
    return finish();
}
