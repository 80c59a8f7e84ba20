// The usage text of heliox4-table.
#include <cstdio>
#include <string>

#include "table/table_options.h"

namespace {

constexpr const char* helpTrailer =
    "  --json             print JSON instead of CSV\n"
    "  --no-range-check   run the model on values outside the ranges below, as the\n"
    "                     calculator's form does\n"
    "  --help             print this help and exit\n"
    "\n"
    "Each option takes its value as --opt VALUE or --opt=VALUE; all seven inputs are required.\n"
    "A value is a plain decimal number: an optional '-', digits with an optional point, an\n"
    "optional exponent (e or E, optional sign, digits); no blanks, '+', hex, inf or nan. It is\n"
    "rounded to single precision; a nonzero value too small to be told from 0 is refused.\n"
    "Ranges (ends included): latitude -90 to 90, day 1 to 31, month 1 to 12, azimuth and slope\n"
    "-360 to 360, reflectance 0 to 1, kt 0 to 1.\n"
    "\n"
    "Output: hours 1 to 24 of solar time (12 = solar noon); direct, diffuse, ground-reflected\n"
    "and total irradiance on the plane in W/m2 (0 while the sun is below the horizon); the\n"
    "sums of the day in Wh/m2; daily_mj, the day's total on the plane in MJ/m2.\n"
    "CSV: header hour,direct,diffuse,reflected,total, 24 hour rows, a sum row, a daily_mj row.\n"
    "JSON: {\"inputs\":{...},\"hours\":[{\"hour\":1,...},...],\"sums\":{...},\"daily_mj\":...};\n"
    "a value that is not finite is null in JSON and inf or nan in CSV.\n"
    "Every number is the shortest decimal that reads back to the same single-precision value.\n"
    "\n"
    "Exit codes: 0 success; 1 output could not be written; 2 bad command line; 3 the output\n"
    "holds a number that is not finite (it is still written, and one line on stderr says so).\n";

}  // namespace

void printTableHelp() {
    std::printf("Usage: heliox4-table");
    for (const InputField& f : inputFields) std::printf(" --%s %s", f.name, f.metavar);
    std::printf(" [--json]\n\n");
    std::printf("Hourly solar irradiance on an inclined plane for one place and one day "
                "(Liu & Jordan\nisotropic sky), computed exactly as the HELIOX4 calculator "
                "computes it.\n\nOptions:\n");
    for (const InputField& f : inputFields) {
        std::string left = std::string("--") + f.name + " " + f.metavar;
        std::printf("  %-18s %s\n", left.c_str(), f.help);
    }
    std::fputs(helpTrailer, stdout);
}
