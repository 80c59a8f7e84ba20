// SPDX-License-Identifier: GPL-2.0-or-later
// The SVG-text renderer read back with expat: a well-formed document of the page's size, texts
// escaped, every tick label where the shared layout puts it, a line's points, a map's cells in
// the scale's colours and the best plane's mark.
#include <expat.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "charts/svg_chart.h"

namespace {

// One parsed element: its tag, its attributes, and the text that arrived while it was the
// innermost open element, so a child's text never lands in its parent.
struct Element {
    std::string name;
    std::map<std::string, std::string> attributes;
    std::string text;
};

// `elements` holds every element in start-tag order, and `open` is a stack of indexes into it for
// the elements not yet closed. Indexes are kept instead of pointers because `push_back` on
// `elements` may reallocate.
struct Parsed {
    std::vector<Element> elements;
    std::vector<size_t> open;
};

// Expat hands the attributes as one flat array of name, value, name, value, ending in a null
// pointer; the index is pushed before the element, so it equals the element's position.
void XMLCALL start(void* data, const XML_Char* name, const XML_Char** attributes) {
    Parsed& p = *static_cast<Parsed*>(data);
    Element e{name, {}, {}};
    for (int i = 0; attributes[i] != nullptr; i += 2) e.attributes[attributes[i]] = attributes[i + 1];
    p.open.push_back(p.elements.size());
    p.elements.push_back(e);
}

// Expat calls this only after the matching start, so the stack is not empty here.
void XMLCALL end(void* data, const XML_Char*) { static_cast<Parsed*>(data)->open.pop_back(); }

// Expat may split one run of text over several calls, so the text is appended, never assigned;
// text outside every open element is dropped.
void XMLCALL characters(void* data, const XML_Char* s, int length) {
    Parsed& p = *static_cast<Parsed*>(data);
    if (!p.open.empty()) p.elements[p.open.back()].text.append(s, static_cast<size_t>(length));
}

// The document's elements in order; fails the test if it is not well-formed XML.
std::vector<Element> parse(const std::string& svg) {
    Parsed p;
    XML_Parser parser = XML_ParserCreate("UTF-8");
    XML_SetUserData(parser, &p);
    XML_SetElementHandler(parser, start, end);
    XML_SetCharacterDataHandler(parser, characters);
    // The whole document goes in one call with the final flag set, so an element left unclosed
    // counts as an error.
    const bool ok = XML_Parse(parser, svg.data(), static_cast<int>(svg.size()), 1) == XML_STATUS_OK;
    // `EXPECT`, not `ASSERT`, so the function still frees the parser and returns the elements read
    // before the error.
    EXPECT_TRUE(ok) << XML_ErrorString(XML_GetErrorCode(parser)) << " at line " << XML_GetCurrentLineNumber(parser);
    XML_ParserFree(parser);
    return p.elements;
}

std::vector<Element> named(const std::vector<Element>& all, const std::string& name) {
    std::vector<Element> out;
    for (const Element& e : all)
        if (e.name == name) out.push_back(e);
    return out;
}

// The first `text` element whose own text matches exactly; the pointer points into `all`, which
// must outlive it.
const Element* textOf(const std::vector<Element>& all, const std::string& text) {
    for (const Element& e : all)
        if (e.name == "text" && e.text == text) return &e;
    return nullptr;
}

// A missing attribute throws from `map::at` and a non-number throws from `std::stod`; either one
// fails the test.
double at(const Element& e, const char* attribute) { return std::stod(e.attributes.at(attribute)); }

// The title holds `<`, `&` and `"` to exercise escaping, and the subtitle and y label hold
// multi-byte UTF-8. The NaN at x index 2 breaks the line, and `mark` copies `s` and then becomes a
// single dot at (12, 800).
PlotChart lineChart() {
    PlotChart c{};
    c.title = "Irradiance <total> & \"more\"";
    c.subtitle = "latitude 40\xC2\xB0";
    c.xLabel = "hour";
    c.yLabel = "W/m\xC2\xB2";
    c.xMin = 0, c.xMax = 24, c.xStep = 6;
    c.yMin = 0, c.yMax = 800, c.yStep = 200;
    PlotSeries s{};
    s.label = "total";
    s.red = 1, s.lineWidth = 2;
    s.x = {6, 12, NAN, 18};
    s.y = {0, 800, 5, 0};
    PlotSeries mark = s;
    mark.label = "best", mark.dot = true, mark.x = {12}, mark.y = {800};
    c.series = {s, mark};
    return c;
}

TEST(SvgChart, IsWellFormedAtThePageSizeWithItsTextsEscaped) {
    // The second argument prefixes the clip path's id, giving "day-frame" below.
    const std::string svg = svgChart(lineChart(), "day");
    const std::vector<Element> all = parse(svg);
    ASSERT_FALSE(all.empty());
    EXPECT_EQ(all[0].name, "svg");
    EXPECT_EQ(all[0].attributes.at("width"), std::to_string(plotWidth));
    EXPECT_EQ(all[0].attributes.at("height"), std::to_string(plotHeight));
    // Expat turns entities back into characters, so matching the raw title proves the escaping
    // round-trips.
    EXPECT_EQ(named(all, "title").at(0).text, "Irradiance <total> & \"more\"");
    EXPECT_NE(textOf(all, "Irradiance <total> & \"more\""), nullptr);
    EXPECT_NE(textOf(all, "latitude 40\xC2\xB0"), nullptr);
    EXPECT_EQ(named(all, "clipPath").at(0).attributes.at("id"), "day-frame");
}

TEST(SvgChart, TicksAndPointsLandWhereTheSharedLayoutPutsThem) {
    const PlotChart chart = lineChart();
    const std::vector<Element> all = parse(svgChart(chart));
    // 0 is left out because `textOf` would find the y axis's "0" first.
    for (double v : {6.0, 12.0, 18.0, 24.0}) {  // "0" is a y tick too
        const Element* tick = textOf(all, tickText(v, chart.xStep));
        ASSERT_NE(tick, nullptr) << v;
        // The test expects labels on the pixel centre of the rounded tick position: a tick at
        // 100.4 has its label at x = 100.5.
        EXPECT_NEAR(at(*tick, "x"), std::round(plotX(chart, v)) + 0.5, 0.01);
        EXPECT_EQ(tick->attributes.at("text-anchor"), "middle");
    }
    for (double v : {200.0, 400.0, 800.0}) {
        const Element* tick = textOf(all, tickText(v, chart.yStep));
        ASSERT_NE(tick, nullptr) << v;
        // Y labels sit 4 pixels below their snapped tick position.
        EXPECT_NEAR(at(*tick, "y"), std::round(plotY(chart, v)) + 0.5 + 4, 0.01);
        EXPECT_EQ(tick->attributes.at("text-anchor"), "end");
    }
    // The NaN breaks the line: two moves, and the point after it starts anew.
    const std::vector<Element> paths = named(all, "path");
    ASSERT_EQ(paths.size(), 1u);
    const std::string& d = paths[0].attributes.at("d");
    // Points (6,0), (12,800), (NaN,5) and (18,0) give M, L, a skipped point, then M at 18: two M
    // and one L. The dot series draws no path, so there is one path.
    EXPECT_EQ(std::count(d.begin(), d.end(), 'M'), 2);
    EXPECT_EQ(std::count(d.begin(), d.end(), 'L'), 1);
    EXPECT_EQ(paths[0].attributes.at("stroke"), "#ff0000");
    // The mark in the frame and its sample in the legend.
    const std::vector<Element> dots = named(all, "circle");
    // The dot in the frame comes first in the document, and the legend's sample second.
    ASSERT_EQ(dots.size(), 2u);
    EXPECT_NEAR(at(dots[0], "cx"), plotX(chart, 12), 0.01);
    EXPECT_NEAR(at(dots[0], "cy"), plotY(chart, 800), 0.01);
    EXPECT_NE(textOf(all, "best"), nullptr);
}

TEST(SvgChart, AMapsCellsTakeTheScalesColoursAndBlanksStayBlank) {
    PlotChart c{};
    c.title = "map";
    c.xMin = -7.5, c.xMax = 22.5, c.xStep = 15;
    c.yMin = -2.5, c.yMax = 7.5, c.yStep = 5;
    // Four cells 15 wide and 5 tall with values 100, 200, NaN and 150. On the scale from 100 to
    // 200 these are shares 0, 1, none and 0.5, the shares the fills are checked against below.
    c.cells = {{0, 15, 0, 15}, {0, 0, 5, 5}, {100, 200, NAN, 150}, 15, 5};
    c.scale = {true, "MJ/m\xC2\xB2", 100, 200, 50};
    const std::vector<Element> all = parse(svgChart(c));
    std::vector<Element> cells;
    for (const Element& e : named(all, "rect")) {
        // This keeps the rects that start left of the frame's right edge and are more than 20 and
        // less than 400 pixels wide; each 15-unit cell spans half of the 30-unit x range.
        if (e.attributes.count("x") && at(e, "x") < plotRight && at(e, "width") > 20 && at(e, "width") < 400) {
            cells.push_back(e);
        }
    }
    ASSERT_EQ(cells.size(), 3u);  // the NaN cell is not drawn
    // Each channel, from 0 to 1, is rounded to 0-255 and written as lowercase `#rrggbb`, so the
    // renderer's fill must use the same rounding and case.
    auto hex = [](double t) {
        double r, g, b;
        scaleColour(t, r, g, b);
        char buf[16];
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", int(std::lround(r * 255)), int(std::lround(g * 255)),
                      int(std::lround(b * 255)));
        return std::string(buf);
    };
    EXPECT_EQ(cells[0].attributes.at("fill"), hex(0));
    EXPECT_EQ(cells[1].attributes.at("fill"), hex(1));
    EXPECT_EQ(cells[2].attributes.at("fill"), hex(0.5));
    // The first cell is centred on (0, 0), so it spans x from -7.5 to 7.5 and y from -2.5 to 2.5.
    // Its rect's y is the top edge, at `plotY(2.5)`.
    EXPECT_NEAR(at(cells[0], "x"), plotX(c, -7.5), 0.01);
    EXPECT_NEAR(at(cells[0], "width"), plotX(c, 7.5) - plotX(c, -7.5), 0.01);
    EXPECT_NEAR(at(cells[0], "y"), plotY(c, 2.5), 0.01);
    // The scale's ticks at its own step.
    for (const char* t : {"100", "150", "200"}) EXPECT_NE(textOf(all, t), nullptr) << t;
}

TEST(SvgChart, BarsAndASecondAxisLandWhereTheSharedLayoutPutsThem) {
    PlotChart c{};
    c.title = "AC energy";
    // The x range puts each of the twelve months on an integer, with half a unit of margin at each
    // end.
    c.xMin = 0.5, c.xMax = 12.5, c.xStep = 1;
    c.yMin = 0, c.yMax = 400, c.yStep = 100;
    c.y2Label = "kWh/m2";
    c.y2Min = 0, c.y2Max = 200, c.y2Step = 50;
    PlotSeries bars{};
    // A bar width of 0.7 units puts the first bar between 0.65 and 1.35, hence the `1 - 0.35`
    // below.
    bars.label = "AC energy", bars.barWidth = 0.7, bars.blue = 1;
    bars.x = {1, 2}, bars.y = {300, 100};
    PlotSeries plane{};
    plane.label = "on the plane", plane.secondAxis = true, plane.lineWidth = 2;
    plane.x = {1, 2}, plane.y = {150, 50};
    c.series = {bars, plane};
    const std::vector<Element> all = parse(svgChart(c));
    std::vector<Element> drawn;
    for (const Element& e : named(all, "rect"))
        if (e.attributes.count("fill") && e.attributes.at("fill") == "#0000ff") drawn.push_back(e);
    // Only the blue series fills with `#0000ff`, so the filter keeps its two bars and its legend
    // sample.
    ASSERT_EQ(drawn.size(), 3u);  // two bars and the legend's sample
    EXPECT_NEAR(at(drawn[0], "x"), plotX(c, 1 - 0.35), 0.01);
    EXPECT_NEAR(at(drawn[0], "y"), plotY(c, 300), 0.01);
    EXPECT_NEAR(at(drawn[0], "height"), plotY(c, 0) - plotY(c, 300), 0.01);
    // The line is read against the second axis, whose ticks stand at the frame's right.
    const std::string d = named(all, "path").at(0).attributes.at("d");
    char expected[64];
    std::snprintf(expected, sizeof expected, "M%g %g", std::round(plotX(c, 1) * 100) / 100,
                  std::round(plotY2(c, 150) * 100) / 100);
    EXPECT_EQ(d.substr(0, std::string(expected).size()), expected);
    // The label "150" exists only on the second axis (steps of 50), not on the first (steps of
    // 100), so this finds a second-axis tick.
    const Element* tick = textOf(all, "150");
    ASSERT_NE(tick, nullptr);
    EXPECT_NEAR(at(*tick, "x"), plotRight + 7, 0.01);
    EXPECT_NE(textOf(all, "kWh/m2"), nullptr);
}

}  // namespace
