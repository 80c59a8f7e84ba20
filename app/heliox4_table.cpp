// heliox4-table: the calculator's hourly radiation table for scripts and spreadsheets.
// Takes the seven numeric inputs as options, runs the same model as the calculator and prints
// the 24 hours, the day sums and the daily total as CSV or JSON. No window, no runtime threads.
#include <array>
#include <charconv>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "model/radiation_model.h"
#include "platform/process.h"

namespace {

constexpr const char* toolName = "heliox4-table";
constexpr int exitUsage = 2;
constexpr int exitOutputFailed = 1;

struct InputOption {
    const char* name;      // without the leading "--"
    const char* metavar;
    const char* help;
    float CalculatorState::*field;
};

constexpr std::array<InputOption, 7> inputOptions{{
    {"latitude", "DEG", "latitude in degrees, negative in the southern hemisphere",
     &CalculatorState::latitude},
    {"day", "N", "day of the month", &CalculatorState::dayOfMonth},
    {"month", "N", "month number, 1 = January (every month counts 30 days)",
     &CalculatorState::month},
    {"azimuth", "DEG", "azimuth of the plane in degrees: 0 = facing south, 180 = facing north",
     &CalculatorState::planeAzimuth},
    {"slope", "DEG", "slope of the plane in degrees from the horizontal",
     &CalculatorState::planeSlope},
    {"reflectance", "R", "ground reflectance (albedo), 0.2 is usual", &CalculatorState::groundReflectance},
    {"kt", "KT", "hourly atmospheric clearness index KT (global / extraterrestrial horizontal)",
     &CalculatorState::clearnessIndex},
}};

constexpr const char* helpTrailer =
    "  --json             print JSON instead of CSV\n"
    "  --help             print this help and exit\n"
    "\n"
    "Each option takes its value as --opt VALUE or --opt=VALUE; all seven inputs are required.\n"
    "Numbers are read as single precision like C's \"%f\". The values are not range-checked: the\n"
    "model runs on whatever is given, as the calculator does.\n"
    "\n"
    "Output: hours 1 to 24 of solar time (12 = solar noon); direct, diffuse, ground-reflected\n"
    "and total irradiance on the plane in W/m2 (0 while the sun is below the horizon); the\n"
    "sums of the day in Wh/m2; daily_mj, the day's total on the plane in MJ/m2.\n"
    "CSV: header hour,direct,diffuse,reflected,total, 24 hour rows, a sum row, a daily_mj row.\n"
    "JSON: {\"inputs\":{...},\"hours\":[{\"hour\":1,...},...],\"sums\":{...},\"daily_mj\":...};\n"
    "a value that is not finite is null in JSON and inf or nan in CSV.\n"
    "Every number is the shortest decimal that reads back to the same single-precision value.\n"
    "\n"
    "Exit codes: 0 success, 1 output could not be written, 2 bad command line.\n";

void printHelp() {
    std::printf("Usage: %s", toolName);
    for (const InputOption& o : inputOptions) std::printf(" --%s %s", o.name, o.metavar);
    std::printf(" [--json]\n\n");
    std::printf("Hourly solar irradiance on an inclined plane for one place and one day "
                "(Liu & Jordan\nisotropic sky), computed exactly as the HELIOX4 calculator "
                "computes it.\n\nOptions:\n");
    for (const InputOption& o : inputOptions) {
        std::string left = std::string("--") + o.name + " " + o.metavar;
        std::printf("  %-18s %s\n", left.c_str(), o.help);
    }
    std::fputs(helpTrailer, stdout);
}

// The shortest decimal text that reads back to the same float.
std::string floatText(float v) {
    char buf[64];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    if (ec != std::errc() || std::isnan(v)) return "nan";  // no "-nan"
    return std::string(buf, end);
}

// JSON has no infinities or NaN.
std::string jsonNumber(float v) { return std::isfinite(v) ? floatText(v) : "null"; }

// Reads text as "%f" does, but the whole text must be the number and it must be finite.
// Returns null on success, else what is wrong with it.
const char* parseSingle(const std::string& text, float& value) {
    if (text.empty()) return "empty value";
    int consumed = -1;
    float v = 0;
    if (std::sscanf(text.c_str(), "%f%n", &v, &consumed) != 1 || consumed < 0) {
        return "not a number";
    }
    if (static_cast<size_t>(consumed) != text.size()) return "not a number (trailing characters)";
    if (!std::isfinite(v)) return "not a finite single-precision number";
    value = v;
    return nullptr;
}

struct CommandLine {
    float values[inputOptions.size()];
    bool given[inputOptions.size()];
    bool json;
    bool jsonGiven;
    bool help;
    std::string error;  // first error found, empty when none
};

void setError(CommandLine& cl, const std::string& message) {
    if (cl.error.empty()) cl.error = message;
}

const InputOption* findInput(std::string_view name, size_t& index) {
    for (size_t i = 0; i < inputOptions.size(); ++i) {
        if (name == inputOptions[i].name) {
            index = i;
            return &inputOptions[i];
        }
    }
    return nullptr;
}

// Reads every argument; --help wins over any error, the first error wins over the rest.
CommandLine parseCommandLine(int argc, char** argv) {
    CommandLine cl{};
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg.size() < 3 || arg.compare(0, 2, "--") != 0) {
            setError(cl, "unexpected argument '" + arg + "'");
            continue;
        }
        size_t eq = arg.find('=');
        std::string name = arg.substr(2, eq == std::string::npos ? std::string::npos : eq - 2);
        std::string option = "--" + name;
        if (name == "help" || name == "json") {
            if (eq != std::string::npos) {
                setError(cl, "option " + option + " takes no value");
            } else if (name == "help") {
                cl.help = true;
            } else if (cl.jsonGiven) {
                setError(cl, "option --json given more than once");
            } else {
                cl.json = cl.jsonGiven = true;
            }
            continue;
        }
        size_t index = 0;
        if (findInput(name, index) == nullptr) {
            setError(cl, "unknown option " + option);
            continue;
        }
        std::string text;
        if (eq != std::string::npos) {
            text = arg.substr(eq + 1);
        } else if (i + 1 < argc) {
            text = argv[++i];  // taken as the value even when it starts with '-' (latitudes)
        } else {
            setError(cl, "option " + option + " needs a value");
            continue;
        }
        if (cl.given[index]) {
            setError(cl, "option " + option + " given more than once");
            continue;
        }
        if (const char* problem = parseSingle(text, cl.values[index])) {
            setError(cl, "option " + option + ": " + problem + ": '" + text + "'");
            continue;
        }
        cl.given[index] = true;
    }
    for (size_t i = 0; i < inputOptions.size(); ++i) {
        if (!cl.given[i]) setError(cl, std::string("missing option --") + inputOptions[i].name);
    }
    return cl;
}

void printCsv(const CalculatorState& s) {
    std::printf("hour,direct,diffuse,reflected,total\n");
    for (int h = 1; h <= 24; ++h) {
        std::printf("%s,%s,%s,%s,%s\n", floatText(s.hourNumber[h]).c_str(),
                    floatText(s.directRad[h]).c_str(), floatText(s.diffuseRad[h]).c_str(),
                    floatText(s.reflectedRad[h]).c_str(), floatText(s.totalRad[h]).c_str());
    }
    std::printf("sum,%s,%s,%s,%s\n", floatText(s.sumDirect).c_str(),
                floatText(s.sumDiffuse).c_str(), floatText(s.sumReflected).c_str(),
                floatText(s.sumTotal).c_str());
    std::printf("daily_mj,%s\n", floatText(s.dailyMJ).c_str());
}

void printJson(const CalculatorState& s) {
    std::printf("{\n  \"inputs\": {");
    for (size_t i = 0; i < inputOptions.size(); ++i) {
        std::printf("%s\"%s\": %s", i == 0 ? "" : ", ", inputOptions[i].name,
                    jsonNumber(s.*inputOptions[i].field).c_str());
    }
    std::printf("},\n  \"hours\": [\n");
    for (int h = 1; h <= 24; ++h) {
        std::printf("    {\"hour\": %s, \"direct\": %s, \"diffuse\": %s, \"reflected\": %s, "
                    "\"total\": %s}%s\n",
                    jsonNumber(s.hourNumber[h]).c_str(), jsonNumber(s.directRad[h]).c_str(),
                    jsonNumber(s.diffuseRad[h]).c_str(), jsonNumber(s.reflectedRad[h]).c_str(),
                    jsonNumber(s.totalRad[h]).c_str(), h < 24 ? "," : "");
    }
    std::printf("  ],\n  \"sums\": {\"direct\": %s, \"diffuse\": %s, \"reflected\": %s, "
                "\"total\": %s},\n",
                jsonNumber(s.sumDirect).c_str(), jsonNumber(s.sumDiffuse).c_str(),
                jsonNumber(s.sumReflected).c_str(), jsonNumber(s.sumTotal).c_str());
    std::printf("  \"daily_mj\": %s\n}\n", jsonNumber(s.dailyMJ).c_str());
}

}  // namespace

int main(int argc, char** argv) {
    CommandLine cl = parseCommandLine(argc, argv);
    if (cl.help) {
        printHelp();
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : exitOutputFailed;
    }
    if (!cl.error.empty()) {
        std::fprintf(stderr, "%s: %s (try --help)\n", toolName, cl.error.c_str());
        return exitUsage;
    }

    // A fresh, all-zero state stands for the calculator's reset at the start of a cycle: the
    // model leaves the hours of the night untouched.
    setExtendedPrecision();
    CalculatorState state{};
    for (size_t i = 0; i < inputOptions.size(); ++i) state.*inputOptions[i].field = cl.values[i];
    computeHourlyRadiation(state);

    if (cl.json) {
        printJson(state);
    } else {
        printCsv(state);
    }
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fprintf(stderr, "%s: cannot write the output: %s\n", toolName, std::strerror(errno));
        return exitOutputFailed;
    }
    return 0;
}
