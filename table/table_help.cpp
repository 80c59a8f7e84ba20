// The usage text of heliox4-table.
#include <cstdio>
#include <string>

#include "table/table_options.h"

namespace {

// The first part of the usage text. It ends with "Inputs:" because printTableHelp writes one line
// for each input field straight after it.
constexpr const char* modes =
    "Usage: heliox4-table --latitude DEG --day N --month N --azimuth DEG\n"
    "                     --slope DEG --reflectance R --kt KT [--json] [--plot FILE]\n"
    "       heliox4-table --year [--month N] --latitude DEG --azimuth DEG\n"
    "                     --slope DEG --reflectance R --kt KT[,KT...x12]\n"
    "                     [--json] [--plot FILE]\n"
    "       heliox4-table [--year] --sweep slope=A:B:STEP[,azimuth=C:D:STEP]\n"
    "                     [--best] [--threads N] (other inputs as above)\n"
    "                     [--json] [--plot FILE]\n"
    "       heliox4-table --input FILE|- [--year [--month N]] [--json]\n"
    "       heliox4-table --help | --version\n"
    "\n"
    "Hourly solar irradiance on an inclined plane (Liu & Jordan isotropic sky),\n"
    "computed exactly as the HELIOX4 calculator computes it: for one day, the\n"
    "year, a grid of planes or a file of sites.\n"
    "\n"
    "Inputs:\n";

// The rest of the help, printed after the input lines. It sets out the option rules, the output
// layouts and the exit codes that the rest of the program follows, so a change to parsing or
// output has to be matched here.
constexpr const char* options =
    "\n"
    "Modes and other options:\n"
    "  --year             every day of the calendar year (365 days, real month\n"
    "                     lengths), then the twelve months and the year; --kt may\n"
    "                     give twelve values, one per month, comma-separated;\n"
    "                     --month N keeps only month N; no --day\n"
    "  --sweep GRID       the total of the day (with --year of the year or the\n"
    "                     month) on every plane of the grid: slope=A:B:STEP and/or\n"
    "                     azimuth=C:D:STEP, comma-separated; the points are A,\n"
    "                     A+STEP, ... up to B (included when within a millionth of\n"
    "                     a step); a swept input is not given as an option\n"
    "  --best             with --sweep: only the plane with the largest total (the\n"
    "                     first in grid order when several are equal)\n"
    "  --threads N        with --sweep: threads to use, 1 to 64 (default one per\n"
    "                     core); the numbers are the same on any count\n"
    "  --input FILE       sites from a CSV file (- for standard input): a header\n"
    "                     naming the columns latitude, day, month, azimuth, slope,\n"
    "                     reflectance, kt and an optional place (other columns are\n"
    "                     ignored; day and month not needed with --year), one site\n"
    "                     a record (a quoted field may span lines; a record holds\n"
    "                     at most 1 MiB); with --year, kt may hold twelve values in\n"
    "                     a quoted field; rows are answered as they arrive\n"
    "  --plot FILE        also draw a chart into FILE (.svg, .png or .pdf, 800 x\n"
    "                     500): the day's hourly curves, the year's daily totals\n"
    "                     with monthly means, or the sweep's total against slope\n"
    "  --json             print JSON instead of CSV\n"
    "  --no-range-check   run the model on values outside the ranges below, as\n"
    "                     the calculator's form does\n"
    "  --help             print this help and exit\n"
    "  --version          print the version and exit\n"
    "\n"
    "Each option takes its value as --opt VALUE or --opt=VALUE, names in full.\n"
    "A value is a plain decimal number: an optional '-', digits with an optional\n"
    "point, an optional exponent (e or E, optional sign, digits); no blanks, '+',\n"
    "hex, inf or nan. It is rounded to single precision; a nonzero value too\n"
    "small to be told from 0 is refused. Ranges (ends included): latitude -90 to\n"
    "90, day 1 to 31, month 1 to 12, azimuth and slope -360 to 360, reflectance\n"
    "0 to 1, kt 0 to 1.\n"
    "\n"
    "Output of one day: hours 1 to 24 of solar time (12 = solar noon); direct,\n"
    "diffuse, ground-reflected and total irradiance on the plane in W/m2 (0\n"
    "while the sun is below the horizon); the sums of the day in Wh/m2;\n"
    "daily_mj, the day's total on the plane in MJ/m2.\n"
    "CSV: header hour,direct,diffuse,reflected,total, 24 hour rows, a sum row,\n"
    "  a daily_mj row. JSON: {\"inputs\":{...},\"hours\":[{\"hour\":1,...},...],\n"
    "  \"sums\":{...},\"daily_mj\":...}.\n"
    "--year CSV: period,month,day,direct,diffuse,reflected,total,mj,\n"
    "  mean_daily_mj,kwh with a 'day' row per day (Wh/m2 sums, daily MJ/m2), a\n"
    "  'month' row per month and a 'year' row (sums of the days in Wh/m2, MJ/m2\n"
    "  and kWh/m2, mean daily MJ/m2). JSON: days, months, year. Each day is the\n"
    "  one-day run of its month and day; the model counts every month as 30\n"
    "  days, so 31 January and 1 February give the same numbers.\n"
    "--sweep CSV: slope,azimuth,mj,kwh, slope by slope and azimuth by azimuth\n"
    "  within it. JSON: {\"inputs\",\"period\",\"points\":[...]} or with --best\n"
    "  {...,\"best\":{...}}.\n"
    "--input CSV: line,place, the inputs used, then the day's sums and\n"
    "  daily_mj, or the year's (month's) direct..total, mj, mean_daily_mj, kwh.\n"
    "  JSON: an array, one object a row (with \"month\" when --month is given).\n"
    "  A place beginning with =, +, - or @ is written in CSV after a \"'\", as\n"
    "  spreadsheets write such text, so it is not run as a formula.\n"
    "A value that is not finite is null in JSON and inf or nan in CSV. Every\n"
    "number is the shortest decimal that reads back to the same single-precision\n"
    "value.\n"
    "\n"
    "Exit codes: 0 success; 1 the input could not be read, or the output or the\n"
    "chart written (one line on stderr says why; the work stops at the first\n"
    "failed write); 2 bad command line or unusable --input header; 3 the output\n"
    "holds a number that is not finite (it is still written, and one line on\n"
    "stderr says so); 4 some --input rows were refused (each named on stderr by\n"
    "its line number; the other rows are written), or a record was longer than\n"
    "1 MiB (the rows before it are written).\n";

}  // namespace

// Writes the help to standard output in three pieces: the fixed usage and modes, one generated
// line per entry of inputFields in table order, then the fixed option text. The input lines
// therefore always follow the names, metavars and help strings of the field table.
void printTableHelp() {
    // fputs adds no newline, so each piece relies on the string's own trailing newline.
    std::fputs(modes, stdout);
    for (const InputField& f : inputFields) {
        // Builds the left column, for example "--latitude DEG", from the field's name and metavar.
        std::string left = std::string("--") + f.name + " " + f.metavar;
        // Two spaces plus an 18-wide left-justified column plus a space puts the help at column
        // 21. This is the same column as the option descriptions in the fixed text, such as "
        // --year" followed by 13 blanks. A longer left column pushes its help to the right instead
        // of being cut.
        std::printf("  %-18s %s\n", left.c_str(), f.help);
    }
    std::fputs(options, stdout);
}
