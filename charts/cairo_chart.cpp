// SPDX-License-Identifier: GPL-2.0-or-later
#include "charts/cairo_chart.h"

#include <cairo-pdf.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The cairo calls the charts make, looked up in libcairo.so.2 at the first chart.
#define CAIRO_CALLS(X)                                                                         \
    X(cairo_image_surface_create) X(cairo_svg_surface_create_for_stream)                       \
    X(cairo_pdf_surface_create_for_stream) X(cairo_surface_write_to_png_stream)                \
    X(cairo_surface_status) X(cairo_surface_finish)              \
    X(cairo_surface_destroy) X(cairo_create) X(cairo_destroy) X(cairo_status)                  \
    X(cairo_set_source_rgb) X(cairo_paint) X(cairo_rectangle) X(cairo_fill) X(cairo_stroke)    \
    X(cairo_move_to) X(cairo_line_to) X(cairo_new_path) X(cairo_set_line_width)                \
    X(cairo_select_font_face) X(cairo_set_font_size) X(cairo_show_text) X(cairo_text_extents)  \
    X(cairo_save) X(cairo_restore) X(cairo_rotate) X(cairo_clip) X(cairo_arc)                  \
    X(cairo_set_line_join) X(cairo_set_dash)

// Each member has the type of the cairo function it is named after, taken with decltype from
// cairo.h, so every call through cairoCalls is checked against cairo's own declarations.
struct Cairo {
#define CAIRO_MEMBER(name) decltype(&::name) name;
    CAIRO_CALLS(CAIRO_MEMBER)
#undef CAIRO_MEMBER
};

Cairo cairoCalls;
bool cairoLoaded = false;

std::string loadCairo() {
    if (cairoLoaded) return {};
    // RTLD_NOW resolves the library's symbols at once, so a broken library fails here rather than
    // in the middle of a drawing; RTLD_LOCAL keeps its symbols out of the global namespace.
    void* lib = dlopen("libcairo.so.2", RTLD_NOW | RTLD_LOCAL);
    if (lib == nullptr) return std::string("cannot load cairo (libcairo.so.2): ") + dlerror();
// Each lookup stores the symbol cast to its member's type and returns the name of the first one
// missing, leaving cairoLoaded false so the next chart tries again.
#define CAIRO_LOOKUP(name)                                                                      \
    cairoCalls.name = reinterpret_cast<decltype(&::name)>(dlsym(lib, #name));                   \
    if (cairoCalls.name == nullptr) return "cairo lacks " #name;
    CAIRO_CALLS(CAIRO_LOOKUP)
#undef CAIRO_LOOKUP
    cairoLoaded = true;
    return {};
}

// A second y axis: its title's baseline and the legend's left edge, from the frame's right.

void textAt(const Cairo& c, cairo_t* cr, const std::string& text, double x, double y, double alignX) {
    // x_advance times alignX shifts the start left: 0 starts the text at x, 0.5 centres it on x, 1
    // ends it at x.
    cairo_text_extents_t e;
    c.cairo_text_extents(cr, text.c_str(), &e);
    c.cairo_move_to(cr, x - alignX * e.x_advance, y);
    c.cairo_show_text(cr, text.c_str());
}

void drawFrame(const Cairo& c, cairo_t* cr, const PlotChart& chart) {
    c.cairo_set_source_rgb(cr, 1, 1, 1);
    c.cairo_paint(cr);
    c.cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    c.cairo_set_source_rgb(cr, 0, 0, 0);
    c.cairo_set_font_size(cr, 16);
    textAt(c, cr, chart.title, plotWidth / 2.0, 28, 0.5);
    c.cairo_select_font_face(cr, "sans-serif", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    c.cairo_set_font_size(cr, 12);
    textAt(c, cr, chart.subtitle, plotWidth / 2.0, 50, 0.5);

    // Grid lines and tick labels.
    c.cairo_set_line_width(cr, 1);
    c.cairo_set_font_size(cr, 11);
    for (const double v : axisTicks(chart.yMin, chart.yMax, chart.yStep)) {
        // Rounding and adding 0.5 puts the 1-wide line on a pixel's centre, so in PNG it covers
        // one pixel row instead of blurring over two.
        const double y = std::round(plotY(chart, v)) + 0.5;
        c.cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        c.cairo_move_to(cr, plotLeft, y);
        c.cairo_line_to(cr, plotRight, y);
        c.cairo_stroke(cr);
        c.cairo_set_source_rgb(cr, 0, 0, 0);
        textAt(c, cr, tickText(v, chart.yStep), plotLeft - 6, y + 4, 1);
    }
    for (const double v : axisTicks(chart.xMin, chart.xMax, chart.xStep)) {
        const double x = std::round(plotX(chart, v)) + 0.5;
        c.cairo_set_source_rgb(cr, 0.88, 0.88, 0.88);
        c.cairo_move_to(cr, x, plotTop);
        c.cairo_line_to(cr, x, plotBottom);
        c.cairo_stroke(cr);
        c.cairo_set_source_rgb(cr, 0, 0, 0);
        textAt(c, cr, tickText(v, chart.xStep), x, plotBottom + 16, 0.5);
    }
    // The second axis' labels at the right of the frame, on its own round values.
    if (chart.y2Step > 0) {
        // The right axis gets only 4-unit tick marks and left-aligned labels, no grid lines, so
        // the grid stays the left axis'.
        for (const double v : axisTicks(chart.y2Min, chart.y2Max, chart.y2Step)) {
            const double y = std::round(plotY2(chart, v)) + 0.5;
            c.cairo_set_source_rgb(cr, 0, 0, 0);
            c.cairo_move_to(cr, plotRight, y);
            c.cairo_line_to(cr, plotRight + 4, y);
            c.cairo_stroke(cr);
            textAt(c, cr, tickText(v, chart.y2Step), plotRight + 7, y + 4, 0);
        }
    }
    c.cairo_set_source_rgb(cr, 0, 0, 0);
    c.cairo_rectangle(cr, plotLeft + 0.5, plotTop + 0.5, plotRight - plotLeft, plotBottom - plotTop);
    c.cairo_stroke(cr);

    c.cairo_set_font_size(cr, 13);
    textAt(c, cr, chart.xLabel, (plotLeft + plotRight) / 2, plotBottom + 40, 0.5);
    // cairo_save and cairo_restore keep the rotation to the two axis titles; in the rotated space
    // a point (x, y) lands at page (y, -x), so x = -(70 + 440) / 2 = -255 centres each title at
    // page height 255 and its y becomes the page x.
    c.cairo_save(cr);
    c.cairo_move_to(cr, 0, 0);
    c.cairo_rotate(cr, -M_PI / 2);
    textAt(c, cr, chart.yLabel, -(plotTop + plotBottom) / 2, 28, 0.5);
    if (chart.y2Step > 0) {
        textAt(c, cr, chart.y2Label, -(plotTop + plotBottom) / 2, plotRight + secondAxisLabel, 0.5);
    }
    c.cairo_restore(cr);
}

// Bars from 0 (or the axis' foot) up to each value.
void drawBars(const Cairo& c, cairo_t* cr, const PlotChart& chart, const PlotSeries& s) {
    c.cairo_set_source_rgb(cr, s.red, s.green, s.blue);
    // The foot is 0, or the axis' bottom when the axis starts above 0: with yMin 20 the bars rise
    // from 20, not from below the frame.
    const double foot =
        s.secondAxis ? plotY2(chart, std::max(0.0, chart.y2Min)) : plotY(chart, std::max(0.0, chart.yMin));
    for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) continue;
        const double left = plotX(chart, s.x[i] - s.barWidth / 2), right = plotX(chart, s.x[i] + s.barWidth / 2);
        const double top = s.secondAxis ? plotY2(chart, s.y[i]) : plotY(chart, s.y[i]);
        // std::min and std::fabs keep the height positive for values under the foot, so a negative
        // value draws a bar down from 0.
        c.cairo_rectangle(cr, left, std::min(top, foot), right - left, std::fabs(foot - top));
        c.cairo_fill(cr);
    }
}

void drawLine(const Cairo& c, cairo_t* cr, const PlotChart& chart, const PlotSeries& s) {
    // A positive barWidth wins over dot, stepped and dashed.
    if (s.barWidth > 0) return drawBars(c, cr, chart, s);
    c.cairo_set_source_rgb(cr, s.red, s.green, s.blue);
    c.cairo_set_line_width(cr, s.lineWidth);
    const double dashes[] = {6, 6};
    c.cairo_set_dash(cr, dashes, s.dashed ? 2 : 0, 0);
    c.cairo_new_path(cr);
    bool drawing = false;
    for (size_t i = 0; i < s.x.size() && i < s.y.size(); ++i) {
        // A non-finite point ends the current run, so the next finite point starts a new sub-path
        // with a move instead of a line across the gap.
        if (!std::isfinite(s.x[i]) || !std::isfinite(s.y[i])) {
            drawing = false;
            continue;
        }
        const double x = plotX(chart, s.x[i]), y = s.secondAxis ? plotY2(chart, s.y[i]) : plotY(chart, s.y[i]);
        if (s.dot) {
            // The new path before each arc keeps it from being joined to the previous point, and
            // each mark is filled at once with lineWidth as its radius.
            c.cairo_new_path(cr);
            c.cairo_arc(cr, x, y, s.lineWidth, 0, 2 * M_PI);
            c.cairo_fill(cr);
            continue;
        }
        if (drawing) {
            c.cairo_line_to(cr, x, y);
        } else {
            c.cairo_move_to(cr, x, y);
        }
        drawing = true;
        // A stepped series holds its y until the next x, giving a horizontal level; the last point
        // has no level after it.
        if (s.stepped && i + 1 < s.x.size()) c.cairo_line_to(cr, plotX(chart, s.x[i + 1]), y);
    }
    if (!s.dot) c.cairo_stroke(cr);
    c.cairo_set_dash(cr, dashes, 0, 0);
}

// The colour scale: its label, a bar from `from` (top) to `to` (bottom), ticks at round values.
void drawScale(const Cairo& c, cairo_t* cr, const PlotColourScale& scale, double top) {
    const double left = plotRight + 14, width = 16;
    // The bar is at most 220 tall and ends 16 above the frame's bottom; started at 390 it would be
    // 34, and the function draws nothing.
    const double height = std::min(220.0, plotBottom - top - 16);
    if (height < 40) return;
    c.cairo_set_source_rgb(cr, 0, 0, 0);
    textAt(c, cr, scale.label, plotRight + 12, top, 0);
    const double barTop = top + 10;
    constexpr int slices = 64;
    for (int i = 0; i < slices; ++i) {
        double r, g, b;
        scaleColour((i + 0.5) / slices, r, g, b);
        c.cairo_set_source_rgb(cr, r, g, b);
        // Adding 0.5 to each slice's height makes neighbouring slices overlap instead of leaving
        // hairline gaps.
        c.cairo_rectangle(cr, left, barTop + height * i / slices, width, height / slices + 0.5);
        c.cairo_fill(cr);
    }
    const double span = scale.to - scale.from;
    // An empty or reversed range, or NaN, leaves the bar without ticks.
    if (!(span > 0)) return;
    const double step = scaleStep(scale);
    c.cairo_set_source_rgb(cr, 0, 0, 0);
    c.cairo_set_line_width(cr, 1);
    for (const double v : axisTicks(scale.from, scale.to, step)) {
        // from lies at the bar's top and to at its bottom: with from 0, to 90 and height 220, the
        // value 45 is at barTop + 110.
        const double y = barTop + (v - scale.from) / span * height;
        c.cairo_move_to(cr, left + width, y);
        c.cairo_line_to(cr, left + width + 4, y);
        c.cairo_stroke(cr);
        textAt(c, cr, tickText(v, step), left + width + 7, y + 4, 0);
    }
}

void drawSeries(const Cairo& c, cairo_t* cr, const PlotChart& chart) {
    // Everything up to cairo_restore is clipped to the frame, so cells and lines running off the
    // axes are cut at its edges.
    c.cairo_save(cr);
    c.cairo_rectangle(cr, plotLeft, plotTop, plotRight - plotLeft, plotBottom - plotTop);
    c.cairo_clip(cr);
    const PlotCells& cells = chart.cells;
    for (size_t i = 0; i < cells.value.size() && i < cells.x.size() && i < cells.y.size(); ++i) {
        if (!std::isfinite(cells.value[i])) continue;
        double r, g, b;
        cellColour(chart.scale, cells.value[i], r, g, b);
        c.cairo_set_source_rgb(cr, r, g, b);
        const double x0 = plotX(chart, cells.x[i] - cells.width / 2), x1 = plotX(chart, cells.x[i] + cells.width / 2);
        const double y0 = plotY(chart, cells.y[i] + cells.height / 2), y1 = plotY(chart, cells.y[i] - cells.height / 2);
        c.cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
        c.cairo_fill(cr);
    }
    c.cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    for (const PlotSeries& s : chart.series) {
        if (!s.dot) drawLine(c, cr, chart, s);
    }
    c.cairo_restore(cr);
    // Drawn after cairo_restore removed the clip, so a mark on the frame's edge shows as a full
    // circle.
    for (const PlotSeries& s : chart.series) {  // marks on top, whole even at the frame
        if (s.dot) drawLine(c, cr, chart, s);
    }

    // Legend at the right of the frame: a sample and the label of each named series, then the
    // colour scale when there is one.
    c.cairo_set_font_size(cr, 11);
    // Entries start 10 below the frame's top and step 18 down; an entry whose y would pass
    // plotBottom stops the list, so at most 21 labels fit (y = 80 to 440).
    double y = plotTop + 10;
    const double dashes[] = {4, 3};
    const double legend = plotRight + (chart.y2Step > 0 ? secondAxisLegend : 12);  // past the 2nd axis
    for (const PlotSeries& s : chart.series) {
        if (s.label.empty()) continue;
        if (y > plotBottom) break;
        c.cairo_set_source_rgb(cr, s.red, s.green, s.blue);
        if (s.dot) {
            c.cairo_new_path(cr);
            c.cairo_arc(cr, legend + 10, y - 4, s.lineWidth, 0, 2 * M_PI);
            c.cairo_fill(cr);
        } else if (s.barWidth > 0) {
            c.cairo_rectangle(cr, legend + 4, y - 10, 12, 12);
            c.cairo_fill(cr);
        } else {
            c.cairo_set_line_width(cr, 3);
            c.cairo_set_dash(cr, dashes, s.dashed ? 2 : 0, 0);
            c.cairo_move_to(cr, legend, y - 4);
            c.cairo_line_to(cr, legend + 20, y - 4);
            c.cairo_stroke(cr);
            c.cairo_set_dash(cr, dashes, 0, 0);
        }
        c.cairo_set_source_rgb(cr, 0, 0, 0);
        textAt(c, cr, s.label, legend + 26, y, 0);
        y += 18;
    }
    // The scale starts 6 below the baseline that would have followed the last legend entry.
    if (chart.scale.shown) drawScale(c, cr, chart.scale, y + 6);
}

}  // namespace

namespace {

// The file a chart goes into. A regular file (or a new one) is written beside its place under
// a temporary name and renamed over it once whole, so a failed write never leaves half a chart;
// anything else (a device, a pipe) is written directly.
struct ChartFile {
    std::string path;       // where the chart ends up (a symbolic link followed)
    std::string temporary;  // empty when written directly
    int fd = -1;
    int error = 0;          // errno of the first failed write
};

std::string openChartFile(const std::string& path, ChartFile& f) {
    struct stat st;
    f.path = path;
    if (stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            // Anything that exists but is not a regular file is opened in place, without O_CREAT,
            // and no temporary is used.
            f.fd = open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
            return f.fd >= 0 ? std::string() : "cannot open " + path + ": " + std::strerror(errno);
        }
        // The real path puts the temporary beside a symbolic link's target, and the rename then
        // replaces the target rather than the link.
        if (char* real = realpath(path.c_str(), nullptr)) {
            f.path = real;
            std::free(real);
        }
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        f.temporary = f.path + ".part-" + std::to_string(getpid()) + "-" + std::to_string(attempt);
        f.fd = open(f.temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        // O_EXCL never reuses an existing file: a name that is taken moves on to the next attempt,
        // up to 100, and any other error stops at once.
        if (f.fd >= 0 || errno != EEXIST) break;
    }
    if (f.fd >= 0) return {};
    // errno is saved before further calls; the message names the path as the caller gave it, not
    // the resolved one.
    const int error = errno;
    f.temporary.clear();
    return "cannot write " + path + ": " + std::strerror(error);
}

cairo_status_t writeChartBytes(void* closure, const unsigned char* data, unsigned int length) {
    ChartFile& f = *static_cast<ChartFile*>(closure);
    while (length > 0) {
        const ssize_t n = write(f.fd, data, length);
        if (n < 0 && errno == EINTR) continue;
        // A write of 0 bytes sets no errno, so EIO stands for it; only the first error is kept,
        // and cairo is told the write failed.
        if (n <= 0) {
            if (f.error == 0) f.error = n < 0 ? errno : EIO;
            return CAIRO_STATUS_WRITE_ERROR;
        }
        data += n;
        length -= static_cast<unsigned int>(n);
    }
    return CAIRO_STATUS_SUCCESS;
}

// Closes the file and puts it in place when whole; otherwise removes what was written.
std::string closeChartFile(ChartFile& f, bool whole, const std::string& shownPath) {
    // close is called in every case, and its error counts only when nothing failed before.
    if (close(f.fd) != 0 && f.error == 0) f.error = errno;
    // The rename happens only for a whole chart with no write error and a temporary; a direct
    // write has nothing to rename.
    if (whole && f.error == 0 && !f.temporary.empty() && rename(f.temporary.c_str(), f.path.c_str()) != 0) {
        f.error = errno;
    }
    if (f.error == 0 && whole) return {};
    // On any failure the temporary is removed, so the target keeps its old content; a direct write
    // keeps what was written.
    if (!f.temporary.empty()) unlink(f.temporary.c_str());
    return "cannot write " + shownPath + ": " + (f.error != 0 ? std::strerror(f.error) : "cairo failed");
}

}  // namespace

std::string drawChart(const PlotChart& chart, const std::string& path) {
    std::string problem = loadCairo();
    if (!problem.empty()) return problem;
    ChartFile file;
    problem = openChartFile(path, file);
    if (!problem.empty()) return problem;
    const Cairo& c = cairoCalls;
    // Any ending other than .svg or .pdf gets an image surface and is written as PNG.
    const std::string end = chartFileEnding(path);
    cairo_surface_t* surface =
        end == ".svg"   ? c.cairo_svg_surface_create_for_stream(writeChartBytes, &file, plotWidth, plotHeight)
        : end == ".pdf" ? c.cairo_pdf_surface_create_for_stream(writeChartBytes, &file, plotWidth, plotHeight)
                        : c.cairo_image_surface_create(CAIRO_FORMAT_RGB24, plotWidth, plotHeight);
    bool whole = c.cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    if (whole) {
        cairo_t* cr = c.cairo_create(surface);
        drawFrame(c, cr, chart);
        drawSeries(c, cr, chart);
        whole = c.cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        c.cairo_destroy(cr);
    }
    if (whole && end == ".png") {
        whole = c.cairo_surface_write_to_png_stream(surface, writeChartBytes, &file) == CAIRO_STATUS_SUCCESS;
    } else if (whole) {
        c.cairo_surface_finish(surface);  // SVG and PDF are written out here
        whole = c.cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    }
    // closeChartFile runs even when whole is false, so a failed chart's temporary is removed.
    c.cairo_surface_destroy(surface);
    return closeChartFile(file, whole, path);
}
