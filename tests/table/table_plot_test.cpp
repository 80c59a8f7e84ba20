// SPDX-License-Identifier: GPL-2.0-or-later
// The charts --plot draws, as files: a PNG of the right size whose curves' pixels lie where the
// numbers put them, an SVG that parses as XML with the page's size, a PDF with its header, one
// page of the right size, and each of the three kinds of chart drawn in each format.
#include <cairo.h>
#include <expat.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include "model/radiation_model.h"
#include "platform/process.h"
#include "tests/support/worked_example.h"
#include "table/plot_charts.h"
#include "table/sweep.h"
#include "table/sweep_grid.h"
#include "table_runner.h"

namespace {

const std::vector<std::string> dayArgs = {"--latitude", "40", "--day", "21", "--month", "6",
                                          "--azimuth", "0", "--slope", "30", "--reflectance",
                                          "0.2", "--kt", "0.5"};

struct TempFolder {
    std::string path;
    TempFolder() {
        char pattern[] = "/tmp/heliox4_table_plot_XXXXXX";
        path = mkdtemp(pattern) != nullptr ? pattern : "/tmp";
    }
    ~TempFolder() { std::system(("rm -rf " + shellQuoted(path)).c_str()); }
};

// The pixel's colour as 0..255 red, green, blue.
struct Rgb {
    int r, g, b;
};

Rgb pixelAt(cairo_surface_t* s, int x, int y) {
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    const uint32_t p = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
    return {static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
            static_cast<int>(p & 0xFF)};
}

// True if a pixel within 2 of (x, y) has about the colour of the series.
bool seriesNear(cairo_surface_t* s, double x, double y, const PlotSeries& series) {
    for (int dy = -2; dy <= 2; ++dy) {
        for (int dx = -2; dx <= 2; ++dx) {
            const int px = static_cast<int>(std::lround(x)) + dx, py = static_cast<int>(std::lround(y)) + dy;
            if (px < 0 || py < 0 || px >= plotWidth || py >= plotHeight) continue;
            const Rgb c = pixelAt(s, px, py);
            if (std::abs(c.r - series.red * 255) < 40 && std::abs(c.g - series.green * 255) < 40 &&
                std::abs(c.b - series.blue * 255) < 40) {
                return true;
            }
        }
    }
    return false;
}

TEST(Heliox4TablePlot, DayPngHasTheCurvesWhereTheNumbersPutThem) {
    TempFolder dir;
    const std::string png = dir.path + "/day.png";
    TableRun r = runTable(with(dayArgs, {"--plot", png}));
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const std::string bytes = readWholeFile(png);
    ASSERT_GT(bytes.size(), 8u);
    EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");

    cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
    ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(image), plotWidth);
    EXPECT_EQ(cairo_image_surface_get_height(image), plotHeight);
    cairo_surface_flush(image);

    // The chart the tool drew, from the model run on the same inputs.
    setExtendedPrecision();
    RadiationState s = workedExampleInputs();
    computeHourlyRadiation(s);
    const PlotChart chart = dayChart(s);
    ASSERT_EQ(chart.series.size(), 4u);
    const PlotSeries& direct = chart.series[0];
    const PlotSeries& total = chart.series[3];
    // The worked example: 632.9 W/m2 in total and 238.8 direct at noon, and the hours between.
    for (int h : {8, 10, 12, 15}) {
        SCOPED_TRACE(h);
        EXPECT_TRUE(seriesNear(image, plotX(chart, h), plotY(chart, s.totalRad[h]), total));
        EXPECT_TRUE(seriesNear(image, plotX(chart, h), plotY(chart, s.directRad[h]), direct));
        // Half-way between direct and total at noon there is no curve.
        EXPECT_FALSE(seriesNear(image, plotX(chart, h), plotY(chart, (s.totalRad[h] + s.directRad[h] + 40) / 2), total));
    }
    EXPECT_NEAR(plotY(chart, 632.9), plotY(chart, s.totalRad[12]), 0.5);
    cairo_surface_destroy(image);
}

// The sweep's chart as a record, at small and large grid sizes: the x axis spans the grid with
// round ticks, up to a dozen lines are named in distinct colours and more are coloured along a
// scale, a line on an earlier one (east and west) is dashed, the best plane's mark is inside
// the frame, and the subtitle's numbers are the decimals given.
TEST(Heliox4TablePlot, SweepChartsReadAtAnyGridSize) {
    setExtendedPrecision();
    struct Case {
        const char* grid;
        int lines;
        double xMin, xMax;
        const char* subtitle;  // a part of it
    };
    const Case cases[] = {
        {"slope=0:90:5,azimuth=-90:90:30", 7, 0, 90, "best: slope 0\xC2\xB0"},
        {"slope=0:90:5,azimuth=-180:180:10", 37, 0, 90, "day 21 of month 6"},
        {"slope=0:1.62:0.18,azimuth=-90:90:15", 13, 0, 1.62, "latitude 40\xC2\xB0"},
        {"azimuth=-180:180:3.6", 1, -180, 180, "slope 30\xC2\xB0, reflectance 0.2"},
        {"slope=0:90:5,azimuth=0:0:1", 1, 0, 90, "KT 0.5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.grid);
        SweepRequest request{};
        request.inputs.latitude = 40, request.inputs.dayOfMonth = 21, request.inputs.month = 6;
        request.inputs.planeSlope = 30, request.inputs.groundReflectance = 0.2f;
        request.inputs.clearnessIndex = 0.5f;
        request.threads = 1;
        ASSERT_EQ(readSweepGrid(c.grid, true, request.grid), "");
        std::vector<SweepPoint> points;
        runSweep(request, points);
        const PlotChart chart = sweepChart(points, request);

        EXPECT_EQ(chart.xMin, c.xMin);
        EXPECT_NEAR(chart.xMax, c.xMax, 1e-5);
        EXPECT_LE((chart.xMax - chart.xMin) / chart.xStep, 8 + 1e-9);
        if (chart.xMax - chart.xMin >= 5) {
            EXPECT_THAT((std::vector<double>{1, 2, 5, 10, 15, 30, 45, 90}), testing::Contains(chart.xStep));
        }
        EXPECT_NE(chart.subtitle.find(c.subtitle), std::string::npos) << chart.subtitle;
        for (const char* noise : {"0000", "9999", "e-0"})
            EXPECT_EQ(chart.subtitle.find(noise), std::string::npos) << chart.subtitle;

        ASSERT_EQ(chart.series.size(), static_cast<size_t>(c.lines) + 1);
        const PlotSeries& best = chart.series.back();
        ASSERT_TRUE(best.dot);
        EXPECT_EQ(best.label, "best plane");
        EXPECT_GT(plotY(chart, best.y[0]), plotTop + best.lineWidth);  // inside, below the frame's top
        EXPECT_LT(plotY(chart, best.y[0]), plotBottom - best.lineWidth);

        const bool named = c.lines <= 12;
        EXPECT_EQ(chart.scale.shown, !named);
        for (int k = 0; k < c.lines; ++k) {
            const PlotSeries& s = chart.series[static_cast<size_t>(k)];
            EXPECT_EQ(s.label.empty(), !named || !request.grid.slope.given) << k;
            for (int j = 0; j < k; ++j) {
                const PlotSeries& t = chart.series[static_cast<size_t>(j)];
                EXPECT_FALSE(s.red == t.red && s.green == t.green && s.blue == t.blue) << j << " and " << k;
            }
            // With the azimuths symmetric about south, the lines west of it lie on those east.
            if (request.grid.azimuth.given && request.grid.slope.given) {
                EXPECT_EQ(s.dashed, points[static_cast<size_t>(k)].azimuth > 0) << k;
            }
        }
        if (!named) {
            EXPECT_EQ(chart.scale.from, points.front().azimuth);
            EXPECT_EQ(chart.scale.to, points[static_cast<size_t>(c.lines - 1)].azimuth);
        }
    }
}

struct SvgRoot {
    std::string name, width, height;
};

void XMLCALL svgStart(void* data, const XML_Char* name, const XML_Char** attributes) {
    SvgRoot* root = static_cast<SvgRoot*>(data);
    if (!root->name.empty()) return;
    root->name = name;
    for (int i = 0; attributes[i] != nullptr; i += 2) {
        if (std::string(attributes[i]) == "width") root->width = attributes[i + 1];
        if (std::string(attributes[i]) == "height") root->height = attributes[i + 1];
    }
}

TEST(Heliox4TablePlot, EveryChartInEveryFormatIsAValidFileOfThePageSize) {
    TempFolder dir;
    const std::vector<std::string> year = {"--year", "--latitude", "40", "--azimuth", "0",
                                           "--slope", "30", "--reflectance", "0.2", "--kt", "0.5"};
    const std::vector<std::string> sweep = {"--year", "--latitude", "40", "--reflectance", "0.2",
                                            "--kt", "0.5", "--sweep", "slope=0:90:15,azimuth=-60:60:30"};
    const bool havePdfinfo = std::system("command -v pdfinfo >/dev/null 2>&1") == 0;
    int n = 0;
    for (const auto& args : {dayArgs, year, sweep, with(year, {"--month", "3"})}) {
        for (const char* ending : {".png", ".svg", ".pdf"}) {
            const std::string path = dir.path + "/chart" + std::to_string(n++) + ending;
            SCOPED_TRACE(path);
            TableRun r = runTable(with(args, {"--plot", path}));
            ASSERT_EQ(r.exitCode, 0) << r.err;
            const std::string bytes = readWholeFile(path);
            ASSERT_GT(bytes.size(), 1000u);
            if (std::string(ending) == ".png") {
                EXPECT_EQ(bytes.substr(0, 8), "\x89PNG\r\n\x1a\n");
                cairo_surface_t* image = cairo_image_surface_create_from_png(path.c_str());
                EXPECT_EQ(cairo_image_surface_get_width(image), plotWidth);
                EXPECT_EQ(cairo_image_surface_get_height(image), plotHeight);
                cairo_surface_destroy(image);
            } else if (std::string(ending) == ".svg") {
                SvgRoot root;
                XML_Parser parser = XML_ParserCreate(nullptr);
                XML_SetUserData(parser, &root);
                XML_SetElementHandler(parser, svgStart, nullptr);
                const bool parsed = XML_Parse(parser, bytes.data(), static_cast<int>(bytes.size()), 1) == XML_STATUS_OK;
                EXPECT_TRUE(parsed) << XML_ErrorString(XML_GetErrorCode(parser));
                XML_ParserFree(parser);
                EXPECT_EQ(root.name, "svg");
                EXPECT_EQ(root.width, "800pt");
                EXPECT_EQ(root.height, "500pt");
            } else {
                EXPECT_EQ(bytes.substr(0, 5), "%PDF-");
                EXPECT_NE(bytes.find("%%EOF", bytes.size() - 32), std::string::npos);
                if (havePdfinfo) {
                    TableRun info{0, {}, {}};
                    FILE* pipe = popen(("pdfinfo " + shellQuoted(path)).c_str(), "r");
                    ASSERT_NE(pipe, nullptr);
                    char buf[4096];
                    size_t got;
                    while ((got = fread(buf, 1, sizeof buf, pipe)) > 0) info.out.append(buf, got);
                    pclose(pipe);
                    const size_t pages = info.out.find("Pages:");
                    ASSERT_NE(pages, std::string::npos) << info.out;
                    EXPECT_EQ(std::atoi(info.out.c_str() + pages + 6), 1) << info.out;
                    EXPECT_NE(info.out.find("800 x 500 pts"), std::string::npos) << info.out;
                }
            }
        }
    }
}

TEST(Heliox4TablePlot, BadPlotFilesAreRefused) {
    TableRun unknown = runTable(with(dayArgs, {"--plot", "/tmp/chart.gif"}));
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_TRUE(isOneLine(unknown.err));
    // The table is written; the chart that cannot be is reported and the status says so.
    TableRun unwritable = runTable(with(dayArgs, {"--plot", "/nonexistent/dir/chart.png"}));
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_NE(unwritable.out.find("daily_mj,"), std::string::npos);
    EXPECT_TRUE(isOneLine(unwritable.err)) << unwritable.err;
    EXPECT_EQ(runTable({"--input", "-", "--plot", "/tmp/x.png"}).exitCode, 2);
}

// A chart that cannot be written whole, in any format, is reported with status 1 and leaves no
// part of itself: onto a full device, and onto a disk that fills (a file size limit) where the
// chart written before stays as it was.
TEST(Heliox4TablePlot, FailedChartWritesAreReportedAndLeaveNoPart) {
    for (const char* ending : {".pdf", ".svg", ".png"}) {
        SCOPED_TRACE(ending);
        TempFolder folder;
        const std::string full = folder.path + "/full" + ending;
        ASSERT_EQ(symlink("/dev/full", full.c_str()), 0);
        TableRun onFull = runTable(with(dayArgs, {"--plot", full}));
        EXPECT_EQ(onFull.exitCode, 1);
        EXPECT_TRUE(isOneLine(onFull.err)) << onFull.err;
        EXPECT_NE(onFull.err.find("No space left"), std::string::npos) << onFull.err;
        EXPECT_NE(onFull.out.find("daily_mj,"), std::string::npos);

        const std::string chart = folder.path + "/chart" + ending;
        { std::ofstream(chart) << "the chart before"; }
        TableRun filled = runTable(with(dayArgs, {"--plot", chart}), nullptr,
                                   "trap '' XFSZ; ulimit -f 4;");
        EXPECT_EQ(filled.exitCode, 1);
        EXPECT_TRUE(isOneLine(filled.err)) << filled.err;
        EXPECT_NE(filled.err.find("File too large"), std::string::npos) << filled.err;
        EXPECT_EQ(readWholeFile(chart), "the chart before");
        const TableRun listing = runTable({}, nullptr, "ls -A " + shellQuoted(folder.path) + "; true ||");
        EXPECT_EQ(listing.out, std::string("chart") + ending + "\nfull" + ending + "\n");

        TableRun written = runTable(with(dayArgs, {"--plot", chart}));
        EXPECT_EQ(written.exitCode, 0) << written.err;
        EXPECT_NE(readWholeFile(chart), "the chart before");
    }
}

}  // namespace
