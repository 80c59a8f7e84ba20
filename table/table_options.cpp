// SPDX-License-Identifier: GPL-2.0-or-later
#include "table/table_options.h"

#include <string_view>

#include "charts/chart.h"

namespace {

// Keeps only the first message. Later checks still run but cannot replace it, so the user sees the
// earliest problem: first in argument order, then in the order of the checks.
void setError(TableOptions& o, const std::string& message) {
    if (o.error.empty()) o.error = message;
}

// How an option takes its value. No entry of namedOptions uses input, because input fields are
// found through inputFields, and none is handled before the switch.
enum class Valued { none, input, sweep, input_file, plot, threads, weather, diffuse, kt_from, sky, horizon, time_shift, pv };

// --time-shift's bounds in hours: a day either way.
constexpr float mostTimeShift = 24;

struct NamedOption {
    const char* name;
    Valued kind;
    // The member set when the option is seen, and read to catch a repeat. It is null only for
    // threads, whose repeat is tracked by a local in parseTableOptions.
    bool TableOptions::*flag;  // for the options without a value
};

// Looked up by exact name. The five PV options share one kind and are told apart by readPvOption
// from the option text itself.
constexpr NamedOption namedOptions[] = {
    {"year", Valued::none, &TableOptions::year},
    {"best", Valued::none, &TableOptions::best},
    {"json", Valued::none, &TableOptions::json},
    {"no-range-check", Valued::none, &TableOptions::noRangeCheck},
    {"help", Valued::none, &TableOptions::help},
    {"version", Valued::none, &TableOptions::version},
    {"sweep", Valued::sweep, &TableOptions::sweepGiven},
    {"input", Valued::input_file, &TableOptions::inputGiven},
    {"plot", Valued::plot, &TableOptions::plotGiven},
    {"threads", Valued::threads, nullptr},
    {"weather", Valued::weather, &TableOptions::weatherGiven},
    {"hourly", Valued::none, &TableOptions::hourly},
    {"diffuse", Valued::diffuse, &TableOptions::diffuseGiven},
    {"kt-from", Valued::kt_from, &TableOptions::ktFromGiven},
    {"sky", Valued::sky, &TableOptions::skyGiven},
    {"horizon", Valued::horizon, &TableOptions::horizonGiven},
    {"time-shift", Valued::time_shift, &TableOptions::timeShiftGiven},
    {"pv", Valued::pv, &TableOptions::pvGiven},
    {"pv-mount", Valued::pv, &TableOptions::pvMountGiven},
    {"pv-gamma", Valued::pv, &TableOptions::pvGammaGiven},
    {"pv-losses", Valued::pv, &TableOptions::pvLossesGiven},
    {"pv-dc-ac", Valued::pv, &TableOptions::pvDcAcGiven},
};

// Reads --kt's value: one number, or twelve separated by commas (one per month).
void readKt(TableOptions& o, std::string_view text) {
    // readKtList fills monthlyKt and count. twelveKt is set only for exactly twelve values.
    // values[inKt] takes the first value so that a single-KT run reads it from the usual place.
    // Nothing is marked given when the text is refused.
    int count = 0;
    const std::string problem = readKtList(text, o.monthlyKt, count);
    if (!problem.empty()) return setError(o, "option --kt: " + problem);
    o.given[inKt] = true;
    o.twelveKt = count == 12;
    o.values[inKt] = o.monthlyKt[0];
}

void readInput(TableOptions& o, size_t index, std::string_view text) {
    const std::string option = std::string("--") + inputFields[index].name;
    // The repeat check comes before any reading, so a second --latitude is reported even if its
    // value is fine.
    if (o.given[index]) return setError(o, "option " + option + " given more than once");
    if (index == inKt) return readKt(o, text);
    if (const char* problem = readNumber(text, o.values[index])) {
        return setError(o, "option " + option + ": " + problem + ": " + shownValue(text));
    }
    o.given[index] = true;
}

// Range checks, once every option is known (--no-range-check may come last).
void checkRanges(TableOptions& o) {
    // Only given inputs are checked. With twelve KTs, each month's value is checked on its own,
    // for example "0.5,...,1.2" is refused for its 1.2. Any problem after the first is dropped by
    // setError.
    for (size_t i = 0; i < inputCount; ++i) {
        if (!o.given[i]) continue;
        // A weather year's --month is a whole month 1 to 12, which no option lets past.
        if (i == inMonth && (o.weatherGiven || o.ktFromGiven)) continue;
        const int n = i == inKt && o.twelveKt ? 12 : 1;
        for (int k = 0; k < n; ++k) {
            const float v = n == 12 ? o.monthlyKt[k] : o.values[i];
            const std::string problem = rangeProblem(v, inputFields[i].range);
            if (!problem.empty()) {
                setError(o, std::string("option --") + inputFields[i].name + ": " + problem +
                                " (--no-range-check lets it through)");
            }
        }
    }
}

// A weather year gives the site and the sky: the plane (or the sweep) is all that is asked.
void checkWeatherMode(TableOptions& o) {
    // Refuses the option when given is true, with the message assembled from the option's name and
    // why.
    auto refuse = [&](bool given, const std::string& option, const char* why) {
        if (given) setError(o, "option " + option + " " + why);
    };
    // --kt-from prints monthly KTs only, so every other mode, flag and input is refused. It
    // returns before the weather checks so their messages do not mix in.
    if (o.ktFromGiven) {
        refuse(o.weatherGiven, "--weather", "cannot be used with --kt-from");
        refuse(o.inputGiven, "--input", "cannot be used with --kt-from");
        refuse(o.sweepGiven, "--sweep", "cannot be used with --kt-from");
        refuse(o.plotGiven, "--plot", "cannot be used with --kt-from");
        refuse(o.year || o.hourly || o.json || o.diffuseGiven || o.skyGiven || o.horizonGiven || o.timeShiftGiven,
               "--kt-from",
               "stands alone: it prints the twelve monthly KTs");
        for (size_t i = 0; i < inputCount; ++i) {
            refuse(o.given[i], std::string("--") + inputFields[i].name, "cannot be used with --kt-from");
        }
        return;
    }
    refuse(o.inputGiven, "--input", "cannot be used with --weather");
    refuse(o.hourly && o.sweepGiven, "--hourly", "cannot be used with --sweep");
    refuse(o.hourly && o.plotGiven, "--plot", "cannot be used with --hourly");
    for (size_t i = 0; i < inputCount; ++i) {
        const std::string option = std::string("--") + inputFields[i].name;
        // An axis counts as swept only when --sweep named it. Without --sweep the zeroed grid
        // leaves both flags false.
        const bool swept = (i == inSlope && o.grid.slope.given) || (i == inAzimuth && o.grid.azimuth.given);
        if (i == inLatitude) {
            refuse(o.given[i], option, "cannot be used with --weather: the file gives the site");
        } else if (i == inKt) {
            refuse(o.given[i], option, "cannot be used with --weather: the file gives the sky");
        } else if (i == inDay) {
            refuse(o.given[i], option, "cannot be used with --weather: the year has every day");
        } else if (i == inMonth) {
            const float m = o.values[inMonth];
            // The range test runs first so the cast to int only sees values 1 to 12. The equality
            // then refuses fractions, for example 2.5.
            if (o.given[i] && !(m >= 1 && m <= 12 && m == static_cast<float>(static_cast<int>(m)))) {
                setError(o, "option --month: with --weather a whole month 1 to 12, not " + floatText(m));
            }
        } else if (swept) {
            refuse(o.given[i], option, "cannot be used when --sweep gives it");
        } else if (!o.given[i]) {
            setError(o, "missing option " + option);
        }
    }
}

// What each mode needs and refuses.
void checkMode(TableOptions& o, const std::string& sweepText) {
    if (o.sweepGiven) {
        // The grid is read first so the checks below know which axes it gives. A bad grid ends
        // checkMode with that one error.
        const std::string problem = readSweepGrid(sweepText, !o.noRangeCheck, o.grid);
        if (!problem.empty()) return setError(o, "option --sweep: " + problem);
    }
    auto refuse = [&](bool given, const char* option, const char* why) {
        if (given) setError(o, std::string("option ") + option + " " + why);
    };
    // Options that only mean something for a weather year. --sky, --horizon and --time-shift are
    // left to checkWeatherMode under --kt-from, which refuses them there as standing alone.
    refuse(o.hourly && !o.weatherGiven, "--hourly", "needs --weather");
    refuse(o.diffuseGiven && !o.weatherGiven, "--diffuse", "needs --weather");
    if (!o.ktFromGiven) {
        refuse(o.skyGiven && !o.weatherGiven, "--sky", "needs --weather");
        refuse(o.horizonGiven && !o.weatherGiven, "--horizon", "needs --weather");
        refuse(o.timeShiftGiven && !o.weatherGiven, "--time-shift", "needs --weather");
    }
    refuse(o.pvGiven && !o.weatherGiven, "--pv", "needs --weather");
    refuse(o.pvMountGiven && !o.pvGiven, "--pv-mount", "needs --pv");
    refuse(o.pvGammaGiven && !o.pvGiven, "--pv-gamma", "needs --pv");
    refuse(o.pvLossesGiven && !o.pvGiven, "--pv-losses", "needs --pv");
    refuse(o.pvDcAcGiven && !o.pvGiven, "--pv-dc-ac", "needs --pv");
    // The weather and --kt-from modes share the --best, --threads and --plot rules, then leave to
    // checkWeatherMode. The twelve-KT and --input rules below apply only to the model modes.
    // threads stays 0 unless --threads was accepted, since only 1 to 64 are stored.
    if (o.weatherGiven || o.ktFromGiven) {
        refuse(o.best && !o.sweepGiven, "--best", "needs --sweep");
        refuse(o.threads != 0 && !o.sweepGiven, "--threads", "needs --sweep");
        refuse(o.plotGiven && !plotPathKnown(o.plotPath), "--plot",
               "needs a file name ending in .svg, .png or .pdf");
        return checkWeatherMode(o);
    }
    refuse(o.best && !o.sweepGiven, "--best", "needs --sweep");
    refuse(o.threads != 0 && !o.sweepGiven, "--threads", "needs --sweep");
    refuse(o.twelveKt && !o.year, "--kt", "takes twelve values only with --year");
    refuse(o.plotGiven && !plotPathKnown(o.plotPath), "--plot",
           "needs a file name ending in .svg, .png or .pdf");
    // Each row supplies its own inputs, so a sweep, a chart and every input option except --month
    // with --year are refused.
    if (o.inputGiven) {
        refuse(o.sweepGiven, "--sweep", "cannot be used with --input");
        refuse(o.plotGiven, "--plot", "cannot be used with --input");
        for (size_t i = 0; i < inputCount; ++i) {
            if (i == inMonth && o.year) continue;  // restricts every row's year to one month
            refuse(o.given[i], (std::string("--") + inputFields[i].name).c_str(),
                   "cannot be used with --input: the rows give the inputs");
        }
    } else {
        for (size_t i = 0; i < inputCount; ++i) {
            const std::string option = std::string("--") + inputFields[i].name;
            const bool swept = (i == inSlope && o.grid.slope.given) ||
                               (i == inAzimuth && o.grid.azimuth.given);
            // With --year, month is optional and day is refused. Otherwise every unswept input is
            // required.
            const bool optional = o.year && i == inMonth;
            if (swept) {
                refuse(o.given[i], option.c_str(), "cannot be used when --sweep gives it");
            } else if (o.year && i == inDay) {
                refuse(o.given[i], option.c_str(), "cannot be used with --year: the year has every day");
            } else if (!o.given[i] && !optional) {
                setError(o, "missing option " + option);
            }
        }
    }
    if (o.year && o.given[inMonth]) {
        const float m = o.values[inMonth];
        // A fractional month can pass checkRanges, and the year needs a whole month. For example,
        // 2.5 is refused here.
        if (!(m >= 1 && m <= 12 && m == static_cast<float>(static_cast<int>(m)))) {
            setError(o, "option --month: with --year a whole month 1 to 12, not " + floatText(m));
        }
    }
}

}  // namespace

// Reads argv in order and keeps going after an error, so only the first message survives. Range
// and mode checks run once every option is known, because --no-range-check may come last. Help,
// version or an error found while reading returns before those checks, so --help works even on an
// incomplete command line.
TableOptions parseTableOptions(int argc, char** argv) {
    TableOptions o{};
    std::string sweepText;
    bool threadsGiven = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        // Refuses a bare "--", single-dash options and positional words.
        if (arg.size() < 3 || arg.substr(0, 2) != "--") {
            setError(o, "unexpected argument " + shownValue(arg));
            continue;
        }
        const size_t eq = arg.find('=');
        // The name stops at '=', so "--slope=10" gives "slope" and the value "10".
        const std::string_view name = arg.substr(2, eq == std::string_view::npos ? arg.npos : eq - 2);
        const std::string option = "--" + std::string(name);

        const NamedOption* named = nullptr;
        for (const NamedOption& n : namedOptions) {
            if (name == n.name) named = &n;
        }
        size_t input = inputCount;
        for (size_t k = 0; k < inputCount; ++k) {
            if (name == inputFields[k].name) input = k;
        }
        if (named == nullptr && input == inputCount) {
            setError(o, "unknown option " + shownValue(option));
            continue;
        }
        if (named != nullptr && named->kind == Valued::none) {
            if (eq != std::string_view::npos) {
                setError(o, "option " + option + " takes no value");
                continue;  // not taken: --help=x does not print the help
            }
            // Repeating --help or --version is allowed. Other repeated flags are reported but
            // still set.
            if (o.*named->flag && named->flag != &TableOptions::help &&
                       named->flag != &TableOptions::version) {
                setError(o, "option " + option + " given more than once");
            }
            o.*named->flag = true;
            continue;
        }

        std::string_view text;
        // "--opt=" gives an empty text. Named options refuse it below, and for inputs readNumber
        // decides.
        if (eq != std::string_view::npos) {
            text = arg.substr(eq + 1);
        } else if (i + 1 < argc) {
            text = argv[++i];  // taken as the value even when it starts with '-' (latitudes)
        } else {
            setError(o, "option " + option + " needs a value");
            continue;
        }
        if (input != inputCount) {
            readInput(o, input, text);
            continue;
        }
        // The flag is set before the value is judged, so a second occurrence is reported as a
        // repeat even when the first value was refused.
        const bool repeated = named->flag != nullptr ? o.*named->flag : threadsGiven;
        if (repeated) {
            setError(o, "option " + option + " given more than once");
            continue;
        }
        if (named->flag != nullptr) o.*named->flag = true;
        if (text.empty()) {
            setError(o, "option " + option + ": empty value");
            continue;
        }
        switch (named->kind) {
            case Valued::sweep: sweepText = text; break;
            case Valued::input_file: o.inputPath = text; break;
            case Valued::plot: o.plotPath = text; break;
            case Valued::weather: o.weatherPath = text; break;
            case Valued::kt_from: o.ktFromPath = text; break;
            case Valued::diffuse:
                // model and orgill-hollands leave both flags false, which selects the same
                // default.
                if (text == "measured" || text == "model" || text == "orgill-hollands" || text == "erbs") {
                    o.diffuseMeasured = text == "measured";
                    o.diffuseErbs = text == "erbs";
                } else {
                    setError(o, "option --diffuse: orgill-hollands (or model), erbs or measured, not " +
                                    shownValue(text));
                }
                break;
            case Valued::sky:
                if (text == "isotropic") {
                    o.sky = SkyModel::isotropic;
                } else if (text == "haydavies") {
                    o.sky = SkyModel::hayDavies;
                } else if (text == "perez") {
                    o.sky = SkyModel::perez;
                } else {
                    setError(o, "option --sky: isotropic, haydavies or perez, not " + shownValue(text));
                }
                break;
            case Valued::horizon: o.horizon = text; break;
            case Valued::time_shift: {
                float hours = 0;
                // Both ends, -24 and 24, are accepted. A value that readNumber refuses gets the
                // same message as one out of range.
                if (readNumber(text, hours) != nullptr || !(hours >= -mostTimeShift && hours <= mostTimeShift)) {
                    setError(o, "option --time-shift: hours from -24 to 24, not " + shownValue(text));
                } else {
                    o.timeShift = hours;
                }
                break;
            }
            case Valued::threads: {
                threadsGiven = true;
                float n = 0;
                // The range test runs before the int cast, so the cast only sees 1 to 64. A
                // fractional count such as 2.5 is refused.
                if (readNumber(text, n) != nullptr || n < 1 || n > 64 || n != static_cast<int>(n)) {
                    setError(o, "option --threads: a whole number 1 to 64, not " + shownValue(text));
                } else {
                    o.threads = static_cast<int>(n);
                }
                break;
            }
            case Valued::pv: {
                // readPvOption receives the full option name to tell which PV setting it is, and
                // stores the setting in o.pv.
                const std::string problem = readPvOption(option, text, o.pv);
                if (!problem.empty()) setError(o, "option " + option + ": " + problem);
                break;
            }
            // none is handled before the switch, and input fields go to readInput, so these cases
            // never run.
            case Valued::none:
            case Valued::input: break;
        }
    }
    if (o.help || o.version || !o.error.empty()) return o;
    // Range checks come before the mode checks. Both add to the same single error, so a range
    // problem outranks any mode problem.
    if (!o.noRangeCheck) checkRanges(o);
    checkMode(o, sweepText);
    return o;
}
