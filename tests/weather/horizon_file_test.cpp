// SPDX-License-Identifier: GPL-2.0-or-later
// The horizon profile's reader as a function of its text: the list, the CSV with our header,
// PVGIS's horizon CSV and JSON (azimuth from south, west positive) giving the same profile, and
// every refusal in one line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "weather/horizon_file.h"

namespace {

// One text that must be read, with the profile expected from it: azimuths in degrees from north,
// clockwise, each paired with the elevation at the same index; list picks the reader and is also
// what looksLikeHorizonList must answer.
struct GoodCase {
    const char* name;
    std::string text;
    bool list;
    std::vector<double> azimuth, elevation;
};

// PVGIS's horizon tool writes its site, a blank line, the header A H_hor and the sun's columns,
// then a legend after a blank line; here four points of it.
const std::string pvgisCsv =
    "Latitude (decimal degrees):\t45.000\nLongitude (decimal degrees):\t8.000\n\n\n"
    "A\tH_hor\tA_sun(w)\tH_sun(w)\tA_sun(s)\tH_sun(s)\n"
    "-180.0\t5.0\t-180.0\t0.0\t-180.0\t0.0\n-90.0\t10.0\t\t\t\t\n0.0\t2.0\t\t\t\t\n90.0\t0.0\t\t\t\t\n"
    "\nA: Azimuth (0 = S, 90 = W, -90 = E) (degree)\nH_hor: Horizon height (degree)\n";
// The same four points as pvgisCsv inside the tool's JSON answer; the location and the empty
// solstice arrays around outputs.horizon_profile must not change the profile.
const std::string pvgisJson =
    "{\"inputs\": {\"location\": {\"latitude\": 45.0, \"longitude\": 8.0, \"elevation\": 250.0}, "
    "\"horizon_db\": \"DEM-calculated\"}, \"outputs\": {\"horizon_profile\": [{\"A\": -180.0, \"H_hor\": 5.0}, "
    "{\"A\": -90.0, \"H_hor\": 10.0}, {\"A\": 0.0, \"H_hor\": 2.0}, {\"A\": 90.0, \"H_hor\": 0.0}], "
    "\"winter_solstice\": [], \"summer_solstice\": []}, \"meta\": {}}\n";

// A list of n elevations is spread 360/n degrees apart from north: four give 0, 90, 180, 270,
// three give 0, 120, 240, and one gives 0 alone. PVGIS's azimuth A becomes A + 180, so -180 with 5
// lands at north and 90 with 0 at 270. Our CSV keeps north-based azimuths, wraps -180 to 180 and
// 360 to 0, and sorts the rows.
const GoodCase goodCases[] = {
    {"list of four", "5,10,2,0", true, {0, 90, 180, 270}, {5, 10, 2, 0}},
    {"list of one", "4.5", true, {0}, {4.5}},
    {"list with blanks and negatives", " -2 , 0.5e1,-10", true, {0, 120, 240}, {-2, 5, -10}},
    {"our CSV, unsorted, CRLF, wrapped", "horizon_azimuth,horizon_elevation\r\n270,0\r\n90,10\r\n-180,2\r\n360,5\r\n",
     false, {0, 90, 180, 270}, {5, 10, 2, 0}},
    {"PVGIS CSV", pvgisCsv, false, {0, 90, 180, 270}, {5, 10, 2, 0}},
    {"PVGIS JSON", pvgisJson, false, {0, 90, 180, 270}, {5, 10, 2, 0}},
};

TEST(HorizonFile, EveryFormGivesTheProfileFromNorthClockwise) {
    for (const GoodCase& c : goodCases) {
        HorizonProfile p;
        std::string problem;
        EXPECT_EQ(looksLikeHorizonList(c.text), c.list) << c.name;
        // The reader follows the case's own flag, not the detector's answer, so a wrong detection
        // fails on its own line while the reading is still checked.
        const bool read = c.list ? readHorizonList(c.text, p, problem) : readHorizonText(c.text, p, problem);
        ASSERT_TRUE(read) << c.name << ": " << problem;
        // Vectors of doubles compare exactly, so each azimuth must come out as exactly the whole
        // degree listed.
        EXPECT_EQ(p.azimuth, c.azimuth) << c.name;
        EXPECT_EQ(p.elevation, c.elevation) << c.name;
    }
    // A file name is not taken for a list of numbers, and empty text is not one either.
    EXPECT_FALSE(looksLikeHorizonList("horizon.csv"));
    EXPECT_FALSE(looksLikeHorizonList(""));
}

TEST(HorizonFile, ABadProfileIsRefusedInOneLine) {
    const struct {
        const char* text;
        bool list;
        // A fragment the problem must contain, not its whole text.
        const char* says;
    } cases[] = {
        {"95", true, "elevation 95 outside -10 to 90 degrees"},
        {"5,-10.5", true, "elevation -10.5 outside"},
        {"5,,6", true, "elevation: not a number: ''"},
        {"5,1e999", true, "not a number"},
        {"5,6,", true, "not a number"},
        {"", false, "no horizon elevations"},
        {"just some text\nno header here\n", false, "not a horizon"},
        {"horizon_azimuth,horizon_elevation\n", false, "no horizon elevations"},
        {"horizon_azimuth,horizon_elevation\n0,5\n10,x\n", false, "line 3: elevation: not a number: 'x'"},
        {"horizon_azimuth,horizon_elevation\n0,5\nnan,3\n", false, "line 3: azimuth: not a number"},
        {"horizon_azimuth,horizon_elevation\n0,5\n10\n", false, "line 3: an azimuth and an elevation are needed"},
        {"horizon_azimuth,horizon_elevation\n0,5\n360,3\n", false, "azimuth 0 given twice"},
        {"horizon_azimuth,horizon_elevation\n0,91\n", false, "line 2: elevation 91 outside"},
        {"{\"outputs\": {}}", false, "no outputs.horizon_profile"},
        {"{\"outputs\": {\"horizon_profile\": [{\"A\": 0, \"H_hor\": \"5\"}]}}", false,
         "horizon_profile element 1: \"A\" and \"H_hor\" must be numbers"},
        {"{\"outputs\": {\"horizon_profile\": [{\"A\": 0, \"H_hor\": -20}]}}", false, "elevation -20 outside"},
        {"{\"outputs\": {\"horizon_profile\": []}}", false, "no horizon elevations"},
        {"{\"outputs\": ", false, "not a JSON document"},
    };
    for (const auto& c : cases) {
        HorizonProfile p;
        std::string problem;
        const bool read = c.list ? readHorizonList(c.text, p, problem) : readHorizonText(c.text, p, problem);
        EXPECT_FALSE(read) << c.text;
        EXPECT_NE(problem.find(c.says), std::string::npos) << c.says << " not in: " << problem;
        EXPECT_EQ(problem.find('\n'), std::string::npos) << problem;
    }
    // More points than a survey every tenth of a degree.
    std::string many = "0";
    for (int i = 0; i < 3600; ++i) many += ",1";
    HorizonProfile p;
    std::string problem;
    EXPECT_FALSE(readHorizonList(many, p, problem));
    EXPECT_EQ(problem, "more than 3600 horizon points");
}

}  // namespace
