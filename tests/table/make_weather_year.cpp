// SPDX-License-Identifier: GPL-2.0-or-later
// Writes the synthetic clear-sky year of weather_year_maker.h on standard output, in the format
// named by the argument: epw, pvgis-epw, pvgis-csv, pvgis-json or tmy3 (bench/weather_measure.sh).
#include <cstdio>
#include <cstring>

#include "tests/support/weather_year_maker.h"

int main(int argc, char** argv) {
    const MadeSite site;
    const char* f = argc > 1 ? argv[1] : "";
    std::string text;
    if (std::strcmp(f, "epw") == 0) text = madeEpw(site, false);
    else if (std::strcmp(f, "pvgis-epw") == 0) text = madeEpw(site, true);
    else if (std::strcmp(f, "pvgis-csv") == 0) text = madePvgisCsv(site);
    else if (std::strcmp(f, "pvgis-json") == 0) text = madePvgisJson(site);
    else if (std::strcmp(f, "tmy3") == 0) text = madeTmy3(site);
    else {
        std::fputs("usage: make_weather_year epw|pvgis-epw|pvgis-csv|pvgis-json|tmy3\n", stderr);
        return 2;
    }
    return std::fwrite(text.data(), 1, text.size(), stdout) == text.size() && std::fflush(stdout) == 0 ? 0 : 1;
}
