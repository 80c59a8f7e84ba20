// SPDX-License-Identifier: GPL-2.0-or-later
// The page's report file, built natively: the text read back from a raster drawn in the built-in
// 8 x 16 font, and that text in the PDF as poppler's pdftotext gives it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "console/code_page_437.h"
#include "console/glyph_tables.h"
#include "web/report_pdf.h"

namespace {

constexpr int width = 640, height = 960;

// A raster with each line drawn from column 0 of its row, as the printer page draws text.
std::vector<uint8_t> rasterOf(const std::vector<std::string>& lines, int w = width) {
    std::vector<uint8_t> dark(size_t(w) * height);
    for (size_t r = 0; r < lines.size(); ++r)
        for (size_t c = 0; c < lines[r].size(); ++c)
            for (int y = 0; y < 16; ++y)
                for (int x = 0; x < 8; ++x)
                    if (int(c * 8 + x) < w) dark[(r * 16 + y) * w + c * 8 + x] = glyphs16[uint8_t(lines[r][c]) * 128 + y * 8 + x];
    return dark;
}

std::string utf8(const std::string& cp437) {
    std::string out;
    for (unsigned char b : cp437) {
        const char16_t u = codePage437[b];
        if (u < 0x80) {
            out += char(u);
        } else if (u < 0x800) {
            out += char(0xC0 | (u >> 6));
            out += char(0x80 | (u & 0x3F));
        } else {
            out += char(0xE0 | (u >> 12));
            out += char(0x80 | ((u >> 6) & 0x3F));
            out += char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

const std::vector<std::string> report = {
    "",
    "----- Programa HELIOX4 --------------- Versi\xa2n 04/06/95 -----",
    "",
    "                 LOCALIDAD Y PAIS : M\xa0laga",
    "                  IRRADIACION  EN  W / M\xfd",
    ":    12.00  :   238.84  :   385.39  :     8.69  :   632.92",
    "\xc9\xcd\xbb \xb3 \x10\x11 \xe0\xe1",
};

TEST(RasterText, ReadsEachCellAsTheGlyphItShows) {
    const std::vector<std::string> lines = rasterText(width, height, rasterOf(report));
    ASSERT_EQ(lines.size(), 60u);
    for (size_t r = 0; r < report.size(); ++r) EXPECT_EQ(lines[r], report[r]) << "row " << r + 1;
    for (size_t r = report.size(); r < lines.size(); ++r) EXPECT_EQ(lines[r], "") << "row " << r + 1;
}

TEST(RasterText, BlanksReadAsSpacesAndUnknownShapesAsQuestionMarks) {
    struct Case {
        const char* name;
        std::string drawn;
        std::string read;
    } cases[] = {
        {"bytes 0 and 255 draw a blank", std::string("a\0b\xff" "c", 5), "a b c"},
        {"trailing blanks are cut", std::string("x\0\0  \xff", 6), "x"},
        {"only blanks", "   ", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(rasterText(width, 16, rasterOf({c.drawn}))[0], c.read) << c.name;

    std::vector<uint8_t> dark = rasterOf({"ab"});
    dark[3 * width + 8 + 7] = 1;  // one stray pixel in the second cell
    EXPECT_EQ(rasterText(width, 16, dark)[0], "a?");
    // Cells that do not fit whole are not read; missing rows are white.
    EXPECT_EQ(rasterText(20, 40, rasterOf({"abc"}, 20)), (std::vector<std::string>{"ab", ""}));
}

TEST(ReportPdf, PdftotextGivesTheLinesWithTheirAccents) {
    if (std::system("command -v pdftotext >/dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils is not installed";
    char path[] = "/tmp/heliox4-report-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    const std::string pdf = reportPdf({827, 1169, 93, 104, width, height, 100}, rasterOf(report));
    std::ofstream(path, std::ios::binary).write(pdf.data(), std::streamsize(pdf.size()));
    // Fixed pitch of one cell (8 pixels at 100 dpi is 5.76 points) keeps the columns.
    FILE* text = popen(("pdftotext -fixed 5.76 " + std::string(path) + " -").c_str(), "r");
    ASSERT_NE(text, nullptr);
    std::string out;
    char buffer[4096];
    for (size_t n; (n = fread(buffer, 1, sizeof buffer, text)) > 0;) out.append(buffer, n);
    EXPECT_EQ(pclose(text), 0);
    std::remove(path);

    std::vector<std::string> lines;
    for (size_t at = 0, end; at < out.size(); at = end + 1) {
        end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        std::string line = out.substr(at, end - at);
        if (line == "\f") continue;
        line.erase(line.find_last_not_of(' ') + 1);
        lines.push_back(line);
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    // The left margin of the sheet: 93 pixels, twelve columns of 5.76 points.
    std::vector<std::string> expected;
    for (size_t r = 1; r < report.size(); ++r) expected.push_back(report[r].empty() ? "" : std::string(12, ' ') + utf8(report[r]));
    EXPECT_EQ(lines, expected);
}

}  // namespace
