// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table's command line from random arguments (the input split at zero bytes, a few
// option names made likely). No crash, no sanitizer report; an error is one line; a command
// line taken has a mode's inputs in their ranges and a grid of at most 1,000,000 planes.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "table/table_options.h"

namespace {

// Bytes 0x01-0x10 at the start of an argument stand for a known option name.
const char* const names[] = {"--latitude", "--day",   "--month", "--azimuth", "--slope",
                             "--reflectance", "--kt", "--year",  "--sweep",   "--best",
                             "--threads", "--input",  "--plot",  "--json",    "--no-range-check",
                             "--help"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<std::string> args = {"heliox4-table"};
    std::string current;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            if (!current.empty() && static_cast<uint8_t>(current[0]) >= 1 &&
                static_cast<uint8_t>(current[0]) <= 16) {
                current = names[static_cast<uint8_t>(current[0]) - 1] + current.substr(1);
            }
            args.push_back(current);
            current.clear();
            continue;
        }
        current += static_cast<char>(data[i]);
    }
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const TableOptions o = parseTableOptions(static_cast<int>(args.size()), argv.data());
    check(o.error.find('\n') == std::string::npos);
    if (o.help || o.version || !o.error.empty()) return 0;
    if (o.sweepGiven) {
        check(o.grid.slope.count >= 1 && o.grid.azimuth.count >= 1);
        check(static_cast<double>(o.grid.slope.count) * o.grid.azimuth.count <= 1000000);
    }
    if (!o.noRangeCheck) {
        for (size_t i = 0; i < inputCount; ++i) {
            if (!o.given[i]) continue;
            check(o.values[i] >= inputFields[i].range.lowest && o.values[i] <= inputFields[i].range.highest);
        }
    }
    if (!o.inputGiven) {
        for (size_t i = 0; i < inputCount; ++i) {
            const bool swept = (i == inSlope && o.grid.slope.given) || (i == inAzimuth && o.grid.azimuth.given);
            const bool optional = o.year && (i == inMonth || i == inDay);
            check(o.given[i] || swept || optional);
        }
    }
    return 0;
}
