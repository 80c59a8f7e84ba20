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
    "       heliox4-table --weather FILE|- [--month N] [--hourly] [--diffuse model|measured]\n"
    "                     (--slope, --azimuth, --reflectance or --sweep) [--json] [--plot FILE]\n"
    "       heliox4-table --kt-from FILE|-\n"
    "\n"
    "Hourly solar irradiance on an inclined plane (Liu & Jordan isotropic sky), computed\n"
    "exactly as the HELIOX4 calculator computes it: for one day, the year, a grid of planes\n"
    "or a file of sites. From a real weather year it works the plane hour by hour instead.\n"
    "\nInputs:\n";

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
    "  --weather FILE     a weather year of a site (- for standard input), the format known\n"
    "                     from the content: EPW (also PVGIS's, with UTC stamps), PVGIS CSV or\n"
    "                     JSON, NSRDB TMY3; 8760 hours (8784 in a leap year). The file gives\n"
    "                     the site and the sky (no --latitude, --kt or --day); each hour is\n"
    "                     worked in double precision at the moment its value stands for (the\n"
    "                     file's irradiance time offset, else the middle of the hour), the sun\n"
    "                     by the PSA algorithm (Blanco-Muriel et al. 2001, within 0.01 deg).\n"
    "                     Output as --year; --month N keeps month N; --sweep works on it\n"
    "  --hourly           with --weather: a row per hour instead of the days\n"
    "  --diffuse SOURCE   with --weather: model (default) splits the global horizontal by the\n"
    "                     hour's clearness index as the day model does; measured takes the\n"
    "                     file's diffuse horizontal and beam normal where it has both\n"
    "  --kt-from FILE     print the weather year's twelve monthly KTs (global over\n"
    "                     extraterrestrial horizontal, as the day model means KT) as a comma\n"
    "                     list for --kt or the calculator's form\n"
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
    "--weather CSV: the --year columns and two more: missing (daylight hours without data) and\n"
    "  incomplete (set past 10% of the period's daylight hours). Sums are formed in double\n"
    "  and rounded once; each day is the hours of its stamp's date. A missing value (9999 in\n"
    "  EPW, -9900 in TMY3, empty, NaN, null) is left out of every sum and counted per month on\n"
    "  stderr with its first line. JSON: inputs (the site from the file), days, months, year.\n"
    "--hourly CSV: stamp,moment,zenith,azimuth,ghi,diffuse_horizontal,beam_normal,direct,\n"
    "  diffuse,reflected,total: the file's stamp, the UTC moment used, the sun in degrees\n"
    "  (azimuth as the plane's), the horizontal's W/m2 used and the plane's; a missing hour's\n"
    "  values are empty (null in JSON). JSON: an array, an object a row.\n"
    "A value that is not finite is null in JSON and inf or nan in CSV. Every number is the\n"
    "shortest decimal that reads back to the same single-precision value.\n"
    "\n"
    "Exit codes: 0 success; 1 the output or the chart could not be written; 2 bad command\n"
    "line, unusable --input header, a file that cannot be opened or a weather file of a format\n"
    "not read; 3 the output holds a number that is not finite (it is still written, and one\n"
    "line on stderr says so); 4 some --input rows were refused (each named on stderr by its\n"
    "line number; the other rows are written), or a weather file's data were refused (a\n"
    "malformed line, named with its field, or not a year's hours; nothing is written).\n"
    "A weather file that cannot be read to its end gives status 1.\n";

}  // namespace

void printTableHelp() {
    std::fputs(modes, stdout);
    for (const InputField& f : inputFields) {
        std::string left = std::string("--") + f.name + " " + f.metavar;
        std::printf("  %-18s %s\n", left.c_str(), f.help);
    }
    std::fputs(options, stdout);
}
