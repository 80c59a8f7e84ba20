// The usage text of heliox4-table.
#include <cstdio>
#include <string>

#include "table/table_options.h"

namespace {

constexpr const char* modes =
    "Usage: heliox4-table --latitude DEG --day N --month N --azimuth DEG --slope DEG\n"
    "                     --reflectance R --kt KT [--json] [--plot FILE]\n"
    "       heliox4-table --year [--month N] --latitude DEG --azimuth DEG --slope DEG\n"
    "                     --reflectance R --kt KT[,KT...x12] [--json] [--plot FILE]\n"
    "       heliox4-table [--year] --sweep slope=A:B:STEP[,azimuth=C:D:STEP] [--best]\n"
    "                     [--threads N] (other inputs as above) [--json] [--plot FILE]\n"
    "       heliox4-table --input FILE|- [--year [--month N]] [--json]\n"
    "\n"
    "Hourly solar irradiance on an inclined plane (Liu & Jordan isotropic sky), computed\n"
    "exactly as the HELIOX4 calculator computes it: for one day, the year, a grid of planes\n"
    "or a file of sites.\n\nInputs:\n";

constexpr const char* options =
    "\nModes and other options:\n"
    "  --year             every day of the calendar year (365 days, real month lengths), then\n"
    "                     the twelve months and the year; --kt may give twelve values, one per\n"
    "                     month, comma-separated; --month N keeps only month N; no --day\n"
    "  --sweep GRID       the total of the day (or with --year of the year, or the month) on\n"
    "                     every plane of the grid: slope=A:B:STEP and/or azimuth=C:D:STEP,\n"
    "                     comma-separated; a swept input is not given as an option\n"
    "  --best             with --sweep: only the plane with the largest total (the first in\n"
    "                     grid order when several are equal)\n"
    "  --threads N        with --sweep: threads to use, 1 to 64 (default one per core); the\n"
    "                     numbers are the same on any count\n"
    "  --input FILE       sites from a CSV file (- for standard input): a header naming the\n"
    "                     columns latitude, day, month, azimuth, slope, reflectance, kt and an\n"
    "                     optional place (other columns are ignored; day and month not needed\n"
    "                     with --year), one site a row, one result row per good input row\n"
    "  --plot FILE        also draw a chart into FILE (.svg, .png or .pdf, 800 x 500): the\n"
    "                     day's hourly curves, the year's daily totals with monthly means, or\n"
    "                     the sweep's total against slope with a line per azimuth\n"
    "  --json             print JSON instead of CSV\n"
    "  --no-range-check   run the model on values outside the ranges below, as the\n"
    "                     calculator's form does\n"
    "  --help             print this help and exit\n"
    "\n"
    "Each option takes its value as --opt VALUE or --opt=VALUE, names written in full.\n"
    "A value is a plain decimal number: an optional '-', digits with an optional point, an\n"
    "optional exponent (e or E, optional sign, digits); no blanks, '+', hex, inf or nan. It is\n"
    "rounded to single precision; a nonzero value too small to be told from 0 is refused.\n"
    "Ranges (ends included): latitude -90 to 90, day 1 to 31, month 1 to 12, azimuth and slope\n"
    "-360 to 360, reflectance 0 to 1, kt 0 to 1.\n"
    "\n"
    "Output of one day: hours 1 to 24 of solar time (12 = solar noon); direct, diffuse,\n"
    "ground-reflected and total irradiance on the plane in W/m2 (0 while the sun is below the\n"
    "horizon); the sums of the day in Wh/m2; daily_mj, the day's total on the plane in MJ/m2.\n"
    "CSV: header hour,direct,diffuse,reflected,total, 24 hour rows, a sum row, a daily_mj row.\n"
    "JSON: {\"inputs\":{...},\"hours\":[{\"hour\":1,...},...],\"sums\":{...},\"daily_mj\":...}.\n"
    "--year CSV: period,month,day,direct,diffuse,reflected,total,mj,mean_daily_mj,kwh with a\n"
    "  'day' row per day (Wh/m2 sums, daily MJ/m2), a 'month' row per month and a 'year' row\n"
    "  (sums of the days in Wh/m2, MJ/m2 and kWh/m2, mean daily MJ/m2). JSON: days, months,\n"
    "  year. Each day is the one-day run of its month and day; the model counts every month\n"
    "  as 30 days, so 31 January and 1 February give the same numbers.\n"
    "--sweep CSV: slope,azimuth,mj,kwh, slope by slope and azimuth by azimuth within it.\n"
    "  JSON: {\"inputs\",\"period\",\"points\":[...]} or with --best {...,\"best\":{...}}.\n"
    "--input CSV: line,place, the inputs used, then the day's sums and daily_mj, or the year's\n"
    "  (month's) direct..total, mj, mean_daily_mj, kwh. JSON: an array, one object a row.\n"
    "A value that is not finite is null in JSON and inf or nan in CSV. Every number is the\n"
    "shortest decimal that reads back to the same single-precision value.\n"
    "\n"
    "Exit codes: 0 success; 1 the output or the chart could not be written; 2 bad command\n"
    "line or unusable --input header; 3 the output holds a number that is not finite (it is\n"
    "still written, and one line on stderr says so); 4 some --input rows were refused (each\n"
    "named on stderr by its line number; the other rows are written).\n";

}  // namespace

void printTableHelp() {
    std::fputs(modes, stdout);
    for (const InputField& f : inputFields) {
        std::string left = std::string("--") + f.name + " " + f.metavar;
        std::printf("  %-18s %s\n", left.c_str(), f.help);
    }
    std::fputs(options, stdout);
}
