// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4-table --pv run as the built executable on whole synthetic years: the PV columns come
// after the plane's, which stay as they were; the year's energy is its months' and its hours';
// the sweep ranks planes by AC energy and agrees with the year; JSON carries the same numbers;
// the chart's bars and line lie where the numbers put them; every bad value ends with status 2
// and one line; hours without temperature or wind take 20 C and 1 m/s and are reported; under
// the Perez sky and a horizon each hour's AC is the chain of that hour's plane values, worked
// here apart from the tool from the hour's printed sun and irradiance.
#include <cairo.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "charts/chart.h"
#include "table_runner.h"
#include "tests/support/weather_year_maker.h"

namespace {

const std::vector<std::string> plane = {"--slope", "30", "--azimuth", "0", "--reflectance", "0.2"};

double number(const std::string& text) { return std::strtod(text.c_str(), nullptr); }

// The row whose first fields are these (e.g. {"month", "7"}).
std::vector<std::string> rowOf(const std::string& csv, const std::vector<std::string>& key) {
    for (const std::string& line : lines(csv)) {
        const auto f = fields(line);
        bool match = f.size() >= key.size();
        for (size_t k = 0; match && k < key.size(); ++k) match = f[k] == key[k];
        if (match) return f;
    }
    ADD_FAILURE() << "no row " << key[0];
    return std::vector<std::string>(20);
}

TableRun runPv(const std::string& path, std::vector<std::string> more) {
    std::vector<std::string> args = {"--weather", path};
    args.insert(args.end(), more.begin(), more.end());
    return runTable(args);
}

TEST(Heliox4TablePv, TheYearGainsItsColumnsAndTheHoursAddUpToIt) {
    TempFile epw(madeEpw(MadeSite{}, false));
    const TableRun bare = runPv(epw.path, plane);
    const TableRun pv = runPv(epw.path, with(plane, {"--pv", "5"}));
    ASSERT_EQ(pv.exitCode, 0) << pv.err;
    EXPECT_EQ(pv.err, "");  // the EPW year has every temperature and wind
    const auto rows = lines(pv.out), bareRows = lines(bare.out);
    ASSERT_EQ(rows.size(), bareRows.size());
    EXPECT_EQ(rows[0], bareRows[0] + ",ac_kwh,specific_yield,performance_ratio");
    // The plane's columns are as without --pv, to the byte.
    for (size_t i = 0; i < rows.size(); ++i) {
        std::string front = rows[i];
        for (int k = 0; k < 3; ++k) front.erase(front.rfind(','));
        ASSERT_EQ(front, bareRows[i]) << i;
    }
    double months = 0;
    for (int m = 1; m <= 12; ++m) months += number(rowOf(pv.out, {"month", std::to_string(m)})[12]);
    const auto year = rowOf(pv.out, {"year"});
    const double ac = number(year[12]);
    EXPECT_NEAR(months, ac, ac * 1e-6);
    EXPECT_NEAR(number(year[13]), ac / 5, ac / 5 * 1e-6);                          // kWh/kWp
    EXPECT_NEAR(number(year[14]), ac / 5 / number(year[9]), 1e-6);               // over kWh/m2
    // A clear-sky year at 40 N: some 1500 to 2000 kWh/kWp at a ratio near 0.8.
    EXPECT_GT(ac / 5, 1500);
    EXPECT_LT(ac / 5, 2000);
    EXPECT_GT(number(year[14]), 0.7);
    EXPECT_LT(number(year[14]), 0.85);

    // June hour by hour: the hours' AC adds up to the month's, night hours give nothing and their
    // cells sit at the air's 10 C.
    const TableRun hours = runPv(epw.path, with(plane, {"--pv", "5", "--hourly", "--month", "6"}));
    ASSERT_EQ(hours.exitCode, 0) << hours.err;
    const auto hourRows = lines(hours.out);
    ASSERT_EQ(hourRows.size(), 1u + 30 * 24);
    EXPECT_EQ(hourRows[0], "stamp,moment,zenith,azimuth,ghi,diffuse_horizontal,beam_normal,direct,diffuse,"
                           "reflected,total,cell_temp,dc_w,ac_w");
    double acWh = 0;
    for (size_t i = 1; i < hourRows.size(); ++i) {
        const auto f = fields(hourRows[i]);
        acWh += number(f[13]);
        EXPECT_LE(number(f[13]), 5000 / 1.2) << hourRows[i];
        if (number(f[10]) == 0) {
            EXPECT_EQ(f[11] + "," + f[12] + "," + f[13], "10,0,0") << hourRows[i];
        }
    }
    const double june = number(rowOf(pv.out, {"month", "6"})[12]);
    EXPECT_NEAR(acWh / 1000, june, june * 1e-5);

    // --month keeps the month's rows, with the year's numbers.
    const TableRun july = runPv(epw.path, with(plane, {"--pv", "5", "--month", "7"}));
    ASSERT_EQ(july.exitCode, 0) << july.err;
    EXPECT_EQ(lines(july.out).size(), 1u + 31 + 1);
    EXPECT_EQ(rowOf(july.out, {"month", "7"}), rowOf(pv.out, {"month", "7"}));
}

TEST(Heliox4TablePv, SettingsMoveTheEnergyTheWayTheyShould) {
    TempFile epw(madeEpw(MadeSite{}, false));
    auto yearAc = [&](const std::vector<std::string>& settings) {
        const TableRun r = runPv(epw.path, with(with(plane, {"--pv", "5"}), settings));
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return number(rowOf(r.out, {"year"})[12]);
    };
    const double base = yearAc({});
    // The defaults spelled out give the same year.
    EXPECT_EQ(yearAc({"--pv-mount", "open-rack", "--pv-gamma", "-0.37", "--pv-losses", "14.075660688264469",
                      "--pv-dc-ac", "1.2"}),
              base);
    EXPECT_LT(yearAc({"--pv-mount", "insulated-back"}), yearAc({"--pv-mount", "close-roof"}));
    EXPECT_LT(yearAc({"--pv-mount", "close-roof"}), base);          // hotter cells
    EXPECT_GT(yearAc({"--pv-gamma", "0"}), base);                   // no temperature loss
    // Losses scale the DC; with an inverter too large to clip, the AC within its efficiency's change.
    const double unclipped = yearAc({"--pv-dc-ac", "0.5"});
    EXPECT_NEAR(yearAc({"--pv-dc-ac", "0.5", "--pv-losses", "0"}) * (1 - 0.14075660688264469), unclipped,
                unclipped * 0.01);
    EXPECT_GT(yearAc({"--pv-losses", "0"}) * (1 - 0.14075660688264469), base * 0.95);
    EXPECT_LT(yearAc({"--pv-dc-ac", "2"}), base);                   // clipped at a smaller inverter
}

TEST(Heliox4TablePv, TheSweepRanksPlanesByAcEnergyAndAgreesWithTheYear) {
    TempFile epw(madeEpw(MadeSite{}, false));
    // A small inverter clips the summer noons: the ranking is the AC's, not the irradiation's.
    const std::vector<std::string> system = {"--pv", "5", "--pv-dc-ac", "2.5", "--reflectance", "0.2"};
    const std::vector<std::string> grid = {"--sweep", "slope=0:90:10,azimuth=-90:90:30"};
    const TableRun sweep = runPv(epw.path, with(system, grid));
    ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
    const auto rows = lines(sweep.out);
    ASSERT_EQ(rows[0], "slope,azimuth,mj,kwh,ac_kwh,specific_yield,performance_ratio");
    ASSERT_EQ(rows.size(), 1u + 10 * 7);
    size_t bestAc = 1;
    for (size_t i = 1; i < rows.size(); ++i) {
        if (number(fields(rows[i])[4]) > number(fields(rows[bestAc])[4])) bestAc = i;
    }
    const TableRun best = runPv(epw.path, with(with(system, grid), {"--best"}));
    ASSERT_EQ(best.exitCode, 0) << best.err;
    EXPECT_EQ(lines(best.out)[1], rows[bestAc]);

    const TableRun year = runPv(epw.path, with(system, {"--slope", "30", "--azimuth", "0"}));
    ASSERT_EQ(year.exitCode, 0) << year.err;
    const auto y = rowOf(year.out, {"year"});
    const auto point = rowOf(sweep.out, {"30", "0"});
    EXPECT_EQ(point[2], y[7]);                                   // mj
    EXPECT_EQ(point[4], y[12]);                                  // ac_kwh
    EXPECT_NEAR(number(point[5]), number(y[13]), number(y[13]) * 1e-6);  // specific yield

    // --month with the sweep: the month's energy.
    const TableRun month = runPv(epw.path, with(with(system, grid), {"--month", "7", "--best", "--json"}));
    ASSERT_EQ(month.exitCode, 0) << month.err;
    EXPECT_NE(month.out.find("\"period\": \"month\""), std::string::npos);
    EXPECT_NE(month.out.find("\"ac_kwh\": "), std::string::npos);
    EXPECT_NE(month.out.find("\"pv\": {\"kwp\": 5, \"mount\": \"open-rack\", \"gamma\": -0.37, "
                             "\"losses\": 14.075661, \"dc_ac\": 2.5}"),
              std::string::npos)
        << month.out;
}

TEST(Heliox4TablePv, JsonCarriesTheSameNumbers) {
    TempFile epw(madeEpw(MadeSite{}, false));
    const TableRun csv = runPv(epw.path, with(plane, {"--pv", "7.5", "--pv-mount", "close-roof"}));
    const TableRun json = runPv(epw.path, with(plane, {"--pv", "7.5", "--pv-mount", "close-roof", "--json"}));
    ASSERT_EQ(json.exitCode, 0) << json.err;
    const auto year = rowOf(csv.out, {"year"});
    const std::string yearJson = json.out.substr(json.out.find("\"year\": "));
    EXPECT_NE(yearJson.find("\"ac_kwh\": " + year[12] + ", \"specific_yield\": " + year[13] +
                            ", \"performance_ratio\": " + year[14] + "}"),
              std::string::npos)
        << yearJson;
    EXPECT_NE(json.out.find("\"mount\": \"close-roof\""), std::string::npos);

    const TableRun hourly = runPv(epw.path, with(plane, {"--pv", "7.5", "--hourly", "--json", "--month", "1"}));
    ASSERT_EQ(hourly.exitCode, 0) << hourly.err;
    EXPECT_NE(hourly.out.find("\"total\": 0, \"cell_temp\": 10, \"dc_w\": 0, \"ac_w\": 0}"), std::string::npos);
}

// A pixel's colour as 0..255 red, green, blue.
void pixelAt(cairo_surface_t* s, int x, int y, int rgb[3]) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * cairo_image_surface_get_stride(s) + x * 4);
    rgb[0] = static_cast<int>((p >> 16) & 0xFF);
    rgb[1] = static_cast<int>((p >> 8) & 0xFF);
    rgb[2] = static_cast<int>(p & 0xFF);
}

bool near(const int rgb[3], int r, int g, int b) {
    return std::abs(rgb[0] - r) < 40 && std::abs(rgb[1] - g) < 40 && std::abs(rgb[2] - b) < 40;
}

TEST(Heliox4TablePv, TheChartHasAMonthsBarsAndThePlanesLine) {
    TempFile epw(madeEpw(MadeSite{}, false));
    const std::string png = epw.path + ".png";
    const TableRun r = runPv(epw.path, with(plane, {"--pv", "5", "--plot", png}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    std::remove(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    ASSERT_EQ(cairo_image_surface_get_width(image), plotWidth);

    // The axes as the chart lays them out: the months 0.5 to 12.5, each axis from 0 to a round
    // value above its largest.
    PlotChart chart{};
    chart.xMin = 0.5, chart.xMax = 12.5;
    double highestAc = 0, highestPlane = 0, step = 0;
    for (int m = 1; m <= 12; ++m) {
        const auto row = rowOf(r.out, {"month", std::to_string(m)});
        highestAc = std::max(highestAc, number(row[12]));
        highestPlane = std::max(highestPlane, number(row[9]));
    }
    niceAxis(0, highestAc, true, chart.yMin, chart.yMax, step);
    niceAxis(0, highestPlane, true, chart.y2Min, chart.y2Max, step);
    for (int m = 1; m <= 12; ++m) {
        const auto row = rowOf(r.out, {"month", std::to_string(m)});
        const double x = plotX(chart, m), top = plotY(chart, number(row[12]));
        int rgb[3];
        // Inside the bar: its blue; above it (clear of the line) and between bars: white.
        pixelAt(image, static_cast<int>(x) - 8, static_cast<int>(top) + 4, rgb);
        EXPECT_TRUE(near(rgb, 31, 120, 181)) << "month " << m << " bar";
        pixelAt(image, static_cast<int>(plotX(chart, m + 0.5)), static_cast<int>(plotBottom) - 3, rgb);
        EXPECT_FALSE(near(rgb, 31, 120, 181)) << "month " << m << " between bars";
        // The plane's kWh/m2 on the second axis, in orange, at the month's middle.
        const double lineY = plotY2(chart, number(row[9]));
        bool found = false;
        for (int dy = -3; dy <= 3 && !found; ++dy) {
            for (int dx = -2; dx <= 2 && !found; ++dx) {
                pixelAt(image, static_cast<int>(std::lround(x)) + dx, static_cast<int>(std::lround(lineY)) + dy, rgb);
                found = near(rgb, 255, 128, 13);
            }
        }
        EXPECT_TRUE(found) << "month " << m << " line";
    }
    cairo_surface_destroy(image);

    // The sweep's chart with --pv, and a month's days: drawn whole.
    for (const std::vector<std::string>& mode : {std::vector<std::string>{"--azimuth", "0", "--sweep", "slope=0:90:10"},
                                                 {"--slope", "30", "--azimuth", "0", "--month", "2"}}) {
        const std::string svg = epw.path + ".svg";
        const TableRun s = runPv(epw.path, with(mode, {"--reflectance", "0.2", "--pv", "5", "--plot", svg}));
        EXPECT_EQ(s.exitCode, 0) << s.err;
        EXPECT_EQ(readWholeFile(svg).substr(0, 5), "<?xml") << mode[2];
        std::remove(svg.c_str());
    }
}

TEST(Heliox4TablePv, EachBadValueEndsWithStatusTwoAndOneLine) {
    TempFile epw(madeEpw(MadeSite{}, false));
    const struct {
        std::vector<std::string> args;
        const char* says;
    } cases[] = {
        {{"--pv", "0"}, "option --pv: the system's kWp, above 0 and up to 1000000, not '0'"},
        {{"--pv", "-3"}, "option --pv: the system's kWp"},
        {{"--pv", "1000000.5"}, "option --pv: the system's kWp"},
        {{"--pv", "5kW"}, "option --pv: not a plain decimal number: '5kW'"},
        {{"--pv", ""}, "option --pv: empty value"},
        {{"--pv", "5", "--pv", "6"}, "option --pv given more than once"},
        {{"--pv", "5", "--pv-gamma", "0.1"}, "option --pv-gamma: a temperature coefficient in %/C, -2 to 0"},
        {{"--pv", "5", "--pv-gamma", "-2.01"}, "option --pv-gamma"},
        {{"--pv", "5", "--pv-losses", "99.1"}, "option --pv-losses: the system losses in %, 0 to 99"},
        {{"--pv", "5", "--pv-losses", "-0.5"}, "option --pv-losses"},
        {{"--pv", "5", "--pv-dc-ac", "0.49"}, "option --pv-dc-ac: a DC/AC ratio, 0.5 to 3"},
        {{"--pv", "5", "--pv-dc-ac", "3.5"}, "option --pv-dc-ac"},
        {{"--pv", "5", "--pv-mount", "roof"}, "option --pv-mount: open-rack, open-rack-glass, close-roof or "
                                               "insulated-back, not 'roof'"},
        {{"--pv-gamma", "-0.4"}, "option --pv-gamma needs --pv"},
        {{"--pv-mount", "close-roof"}, "option --pv-mount needs --pv"},
        {{"--pv-losses", "10"}, "option --pv-losses needs --pv"},
        {{"--pv-dc-ac", "1.1"}, "option --pv-dc-ac needs --pv"},
    };
    for (const auto& c : cases) {
        const TableRun r = runPv(epw.path, with(plane, c.args));
        EXPECT_EQ(r.exitCode, 2) << c.says;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.says << " not in: " << r.err;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
        EXPECT_EQ(r.out, "");
    }
    // Without --weather there is no year to run the system through.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--pv", "5", "--latitude", "40", "--day", "1", "--month", "1", "--azimuth", "0",
                                   "--slope", "30", "--reflectance", "0.2", "--kt", "0.5"},
          {"--pv", "5", "--kt-from", epw.path}}) {
        const TableRun r = runTable(args);
        EXPECT_EQ(r.exitCode, 2);
        EXPECT_NE(r.err.find("option --pv needs --weather"), std::string::npos) << r.err;
        EXPECT_TRUE(isOneLine(r.err)) << r.err;
    }
}

// The EPW year with the dry bulb (field 7) or the wind speed (field 22) marked missing on the
// data lines given (the first data line is line 9).
std::string epwWithout(const std::vector<long>& noTemperature, const std::vector<long>& noWind) {
    std::vector<std::string> rows = lines(madeEpw(MadeSite{}, false));
    for (long line : noTemperature) {
        std::string& row = rows[static_cast<size_t>(line - 1)];
        row.replace(row.find(",10.0,2.0,60,"), 13, ",99.9,2.0,60,");
    }
    for (long line : noWind) {
        std::string& row = rows[static_cast<size_t>(line - 1)];
        row.replace(row.find(",180,2.0,"), 9, ",180,999,");
    }
    std::string text;
    for (const std::string& row : rows) text += row + "\n";
    return text;
}

TEST(Heliox4TablePv, HoursWithoutTemperatureOrWindTakeTheDefaultsAndAreReported) {
    // 1 January 01:00 (night) and five March noons lack the temperature; 1 July 13:00 the wind.
    const long julyNoon = 8 + (31 + 28 + 31 + 30 + 31 + 30) * 24 + 13;
    std::vector<long> march;
    for (int d = 0; d < 5; ++d) march.push_back(8 + (31 + 28 + d) * 24 + 13);
    std::vector<long> noTemperature = {9};
    noTemperature.insert(noTemperature.end(), march.begin(), march.end());
    TempFile gaps(epwWithout(noTemperature, {julyNoon})), whole(madeEpw(MadeSite{}, false));

    const TableRun r = runPv(gaps.path, with(plane, {"--pv", "5"}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.err,
              "heliox4-table: --weather: January: 1 hours without air temperature, the first at line 9; --pv takes "
              "20 degrees C\n"
              "heliox4-table: --weather: March: 5 hours without air temperature, the first at line " +
                  std::to_string(march[0]) +
                  "; --pv takes 20 degrees C\n"
                  "heliox4-table: --weather: July: 1 hours without wind speed, the first at line " +
                  std::to_string(julyNoon) + "; --pv takes 1 m/s\n");
    // The plane's numbers do not change; March's noons at 20 C instead of 10 C make less.
    const TableRun full = runPv(whole.path, with(plane, {"--pv", "5"}));
    EXPECT_EQ(rowOf(r.out, {"month", "3"})[6], rowOf(full.out, {"month", "3"})[6]);
    EXPECT_LT(number(rowOf(r.out, {"month", "3"})[12]), number(rowOf(full.out, {"month", "3"})[12]));
    EXPECT_EQ(rowOf(r.out, {"month", "2"}), rowOf(full.out, {"month", "2"}));
    // Without --pv nothing is said about temperatures.
    EXPECT_EQ(runPv(gaps.path, plane).err, "");

    // Hour by hour: the night hour's cells at 20 C; July's noon in a calmer 1 m/s runs hotter.
    const TableRun hours = runPv(gaps.path, with(plane, {"--pv", "5", "--hourly"}));
    const TableRun wholeHours = runPv(whole.path, with(plane, {"--pv", "5", "--hourly"}));
    const auto night = fields(lines(hours.out)[1]);
    EXPECT_EQ(night[11] + "," + night[13], "20,0");
    const auto calm = fields(lines(hours.out)[static_cast<size_t>(julyNoon - 8)]);
    const auto windy = fields(lines(wholeHours.out)[static_cast<size_t>(julyNoon - 8)]);
    EXPECT_EQ(calm[0], windy[0]);
    EXPECT_GT(number(calm[11]), number(windy[11]) + 1);

    // A format without temperature or wind at all: one note, every hour at 20 C and 1 m/s.
    TempFile tmy3(madeTmy3(MadeSite{}));
    const TableRun bare = runPv(tmy3.path, with(plane, {"--pv", "5", "--hourly", "--month", "1"}));
    ASSERT_EQ(bare.exitCode, 0) << bare.err;
    EXPECT_EQ(bare.err, "heliox4-table: --weather: the file carries no air temperature or wind speed; --pv takes "
                        "20 degrees C and 1 m/s for every hour\n");
    EXPECT_EQ(fields(lines(bare.out)[1])[11], "20");
    // PVGIS JSON has the temperature and not the wind.
    TempFile json(madePvgisJson(MadeSite{}));
    const TableRun noWind = runPv(json.path, with(plane, {"--pv", "5"}));
    const std::string note = "heliox4-table: --weather: the file carries no wind speed; --pv takes 1 m/s for every hour\n";
    EXPECT_EQ(noWind.err.substr(0, note.size()), note) << noWind.err;  // then perhaps the timing check's line
}

// The chain worked apart from the tool for a 30-degree south plane's hour printed by --hourly:
// the incidence from the printed zenith and azimuth, the cover's loss in the angle-difference
// form of Fresnel's equations, the open rack's cell at the file's 10 C and 2 m/s, 5 kWp at
// DC/AC 1.2 with the default losses. Returns the hour's AC in W.
double acOfHour(const std::vector<std::string>& f) {
    const double pi = 3.14159265358979323846, rad = pi / 180;
    const double zenith = number(f[2]) * rad, azimuth = number(f[3]) * rad, slope = 30 * rad;
    const double direct = number(f[7]), diffuse = number(f[8]), reflected = number(f[9]), total = number(f[10]);
    const double cosTheta = std::cos(zenith) * std::cos(slope) + std::sin(zenith) * std::sin(slope) * std::cos(azimuth);
    auto tau = [&](double theta) {
        const double n = 1.526, kl = 4 * 0.002;
        if (theta < 1e-9) return (1 - std::pow((n - 1) / (n + 1), 2)) * std::exp(-kl);
        const double r = std::asin(std::sin(theta) / n);
        const double rs = std::pow(std::sin(r - theta) / std::sin(r + theta), 2);
        const double rp = std::pow(std::tan(r - theta) / std::tan(r + theta), 2);
        return (1 - (rs + rp) / 2) * std::exp(-kl / std::cos(r));
    };
    const double iam = cosTheta > 0 ? tau(std::acos(cosTheta)) / tau(0) : 0;
    const double effective = direct * iam + diffuse + reflected;
    const double cell = total * std::exp(-3.56 - 0.075 * 2) + 10 + total / 1000 * 3;
    const double dc = 5000 * effective / 1000 * (1 - 0.0037 * (cell - 25)) * (1 - 0.14075660688264469);
    const double acRating = 5000 / 1.2, zeta = dc / (acRating / 0.96);
    if (dc <= 0) return 0;
    return std::max(0.0, std::min(acRating, dc * 0.96 / 0.9637 * (-0.0162 * zeta - 0.0059 / zeta + 0.9858)));
}

TEST(Heliox4TablePv, UnderThePerezSkyAndAHorizonEachHourIsTheChainOfItsPlane) {
    TempFile epw(madeEpw(MadeSite{}, false));
    // A hill of 25 degrees from east to south, open elsewhere (elevations every 45 degrees
    // clockwise from north).
    const std::string hill = "0,0,25,25,25,0,0,0";
    for (const std::vector<std::string>& sky :
         {std::vector<std::string>{"--sky", "perez"}, {"--horizon", hill}, {"--sky", "perez", "--horizon", hill}}) {
        const std::string what = sky[0] + " " + sky[1] + (sky.size() > 2 ? " " + sky[3] : "");
        const TableRun hours = runPv(epw.path, with(with(plane, sky), {"--pv", "5", "--hourly", "--month", "3"}));
        ASSERT_EQ(hours.exitCode, 0) << hours.err;
        const auto rows = lines(hours.out);
        const auto header = fields(rows[0]);
        ASSERT_EQ(header[header.size() - 3] + "," + header[header.size() - 2] + "," + header.back(),
                  "cell_temp,dc_w,ac_w")
            << what;
        int sunlit = 0, blocked = 0;
        for (size_t i = 1; i < rows.size(); ++i) {
            const auto f = fields(rows[i]);
            const double ac = number(f.back());
            EXPECT_NEAR(ac, acOfHour(f), 0.02 + ac * 2e-5) << what << ": " << rows[i];
            sunlit += number(f[2]) < 90;
            blocked += number(f[2]) < 70 && number(f[7]) == 0 && number(f[3]) < 0;  // a morning behind the hill
        }
        EXPECT_GT(sunlit, 300) << what;
        if (sky[0] == "--horizon" || sky.size() > 2) {
            EXPECT_GT(blocked, 10) << what;
        }

        // The year's rows keep the plane's numbers of the same sky; the sweep's point agrees with
        // the year (planes under the horizon alike).
        const TableRun bare = runPv(epw.path, with(plane, sky));
        const TableRun year = runPv(epw.path, with(with(plane, sky), {"--pv", "5"}));
        ASSERT_EQ(year.exitCode, 0) << year.err;
        EXPECT_EQ(rowOf(year.out, {"year"})[6], rowOf(bare.out, {"year"})[6]) << what;
        const TableRun sweep = runPv(epw.path, with(sky, {"--reflectance", "0.2", "--pv", "5", "--azimuth", "0",
                                                           "--sweep", "slope=20:40:10"}));
        ASSERT_EQ(sweep.exitCode, 0) << sweep.err;
        EXPECT_EQ(rowOf(sweep.out, {"30", "0"})[4], rowOf(year.out, {"year"})[12]) << what;
    }
    // The hill costs the system energy; Perez's brighter circumsolar sky on a tilted plane gives it.
    auto yearAc = [&](const std::vector<std::string>& sky) {
        return number(rowOf(runPv(epw.path, with(with(plane, sky), {"--pv", "5"})).out, {"year"})[12]);
    };
    const double open = yearAc({});
    EXPECT_LT(yearAc({"--horizon", hill}), open);
    EXPECT_GT(yearAc({"--sky", "perez"}), open);
}

}  // namespace
