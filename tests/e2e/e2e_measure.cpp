// SPDX-License-Identifier: GPL-2.0-or-later
// Measures a windowed program under its own Xvfb: the time from its start to the first frame on
// screen (the pixel at the window's centre no longer black), and the whole-process CPU time it
// uses over an idle stretch (utime + stime of /proc/PID/stat), with the times its window was
// drawn to in that stretch (DAMAGE reports, one per presented picture). With --rows it reads a
// window on the display named by DISPLAY back into its 25 rows of text instead, as the tests read it
// (scripts/screenshots waits on them). With --key-latency it starts the calculator, types COUNT
// letters into its first field through XTEST and times each from the key to the first change of
// the cell its echo goes to (the window's key-to-screen latency; bench/terminal_measure.sh sets
// the terminal's beside it).
// Usage: e2e_measure SECONDS WINDOW_NAME PROGRAM [ARGS...]
//        e2e_measure --rows WINDOW_ID     (80 characters a row, '?' where no glyph matches)
//        e2e_measure --key-latency COUNT PROGRAM [ARGS...]
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <algorithm>
#include <thread>
#include <vector>

#include "e2e_harness.h"

namespace {

double cpuSeconds(pid_t pid) {
    std::string stat = readFile("/proc/" + std::to_string(pid) + "/stat");
    size_t close = stat.rfind(')');
    if (close == std::string::npos) return -1;
    std::istringstream in(stat.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && in >> field; ++i) {
        if (i == 14) utime = std::stoull(field);
        if (i == 15) stime = std::stoull(field);
    }
    return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

// Polls the server every 2 ms through Xlib (no helper processes, so the poll is fine-grained)
// until a top-level window called name shows a pixel that is not black at its centre.
bool waitForFirstFrame(const XServer& server, const std::string& name, int timeoutMs) {
    Display* d = nullptr;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (; std::chrono::steady_clock::now() < end; std::this_thread::sleep_for(std::chrono::milliseconds(2))) {
        if (!d) d = XOpenDisplay(server.display.c_str());
        if (!d) continue;
        Window root, parent, *children = nullptr;
        unsigned count = 0;
        if (!XQueryTree(d, DefaultRootWindow(d), &root, &parent, &children, &count)) continue;
        bool shown = false;
        for (unsigned i = 0; i < count && !shown; ++i) {
            char* title = nullptr;
            if (!XFetchName(d, children[i], &title) || !title) continue;
            bool match = name == title;
            XFree(title);
            XWindowAttributes a;
            if (!match || !XGetWindowAttributes(d, children[i], &a) || a.map_state != IsViewable) continue;
            // Only the part of the window on the screen can be read (it opens at -1, -1).
            XImage* image = XGetImage(d, children[i], a.width / 2, a.height / 2, 1, 1, AllPlanes, ZPixmap);
            if (image) {
                shown = (XGetPixel(image, 0, 0) & 0xFFFFFF) != 0;
                XDestroyImage(image);
            }
        }
        if (children) XFree(children);
        if (shown) {
            XCloseDisplay(d);
            return true;
        }
    }
    if (d) XCloseDisplay(d);
    return false;
}

// The window's 80 x 25 cells as text, a row a line; false when it cannot be grabbed.
bool printRows(const char* windowId) {
    const char* display = std::getenv("DISPLAY");
    XServer server;
    server.display = display ? display : "";
    Image image;
    if (!screenshot(server, std::strtoul(windowId, nullptr, 0), &image)) return false;
    const std::vector<ScreenCell> cells = readCells(image, 0, 0, 80, 25);
    for (int row = 0; row < 25; ++row) std::printf("%s\n", cellText(cells, 80, row).c_str());
    return true;
}

// The pixels of one text cell (1-based row and column) of the window.
std::vector<unsigned long> cellPixels(Display* d, Window w, int row, int column) {
    std::vector<unsigned long> pixels;
    XImage* image = XGetImage(d, w, (column - 1) * 8, (row - 1) * 16, 8, 16, AllPlanes, ZPixmap);
    if (!image) return pixels;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 8; ++x) pixels.push_back(XGetPixel(image, x, y));
    XDestroyImage(image);
    return pixels;
}

// Types count letters into the calculator's first field (row 11, echo from column 45) and prints
// the median time from each key to the first change of its cell, with every time.
int keyLatency(int count, const char* program, const std::vector<std::string>& args) {
    XServer server;
    if (!startXServer(&server)) {
        std::fprintf(stderr, "no Xvfb\n");
        return 2;
    }
    RunningProgram running = launchProgram(server, program, args);
    const unsigned long window = waitForWindow(server, "Untitled", 15000);
    int status = 1;
    Display* d = window ? XOpenDisplay(server.display.c_str()) : nullptr;
    if (d) {
        runOnDisplay(server, "xdotool windowmove --sync " + std::to_string(window) + " 0 0 mousemove 320 200");
        Image image;
        const bool ready = waitUntil(15000, [&] {
            return screenshot(server, window, &image) &&
                   cellText(readCells(image, 0, 0, 80, 25), 80, 10).find("pais :  ?") != std::string::npos;
        });
        const KeyCode key = XKeysymToKeycode(d, XK_a);
        std::vector<double> times;
        for (int i = 0; ready && i < count && i < 20; ++i) {
            const std::vector<unsigned long> before = cellPixels(d, window, 11, 45 + i);
            const auto start = std::chrono::steady_clock::now();
            XTestFakeKeyEvent(d, key, True, 0);
            XTestFakeKeyEvent(d, key, False, 0);
            XFlush(d);
            // Read every 2 ms (waitUntil's 50 ms steps would round every time up to them).
            bool changed = false;
            for (auto end = start + std::chrono::seconds(5); !changed && std::chrono::steady_clock::now() < end;) {
                changed = cellPixels(d, window, 11, 45 + i) != before;
                if (!changed) std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (!changed) break;
            times.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        if (!times.empty() && int(times.size()) == count) {
            std::vector<double> sorted = times;
            std::sort(sorted.begin(), sorted.end());
            std::printf("key_to_screen_ms median=%.0f all=", sorted[sorted.size() / 2]);
            for (double t : times) std::printf("%.0f ", t);
            std::printf("\n");
            status = 0;
        } else {
            std::fprintf(stderr, "the echo of a key never showed (%zu of %d)\n", times.size(), count);
        }
        XCloseDisplay(d);
    } else {
        std::fprintf(stderr, "no window from %s\n", program);
    }
    killProgram(&running);
    stopXServer(&server);
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 3 && std::string(argv[1]) == "--rows") return printRows(argv[2]) ? 0 : 1;
    if (argc >= 4 && std::string(argv[1]) == "--key-latency")
        return keyLatency(std::atoi(argv[2]), argv[3], std::vector<std::string>(argv + 4, argv + argc));
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s SECONDS WINDOW_NAME PROGRAM [ARGS...]\n", argv[0]);
        return 2;
    }
    const int seconds = std::atoi(argv[1]);
    const std::string name = argv[2];
    std::vector<std::string> args(argv + 4, argv + argc);
    XServer server;
    if (!startXServer(&server)) {
        std::fprintf(stderr, "no Xvfb\n");
        return 2;
    }
    const auto start = std::chrono::steady_clock::now();
    RunningProgram program = launchProgram(server, argv[3], args);
    const bool shown = waitForFirstFrame(server, name, 15000);
    const double firstFrameMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    if (!shown) {
        std::fprintf(stderr, "no frame from %s\n", argv[3]);
        killProgram(&program);
        stopXServer(&server);
        return 1;
    }
    std::this_thread::sleep_for(std::chrono::seconds(1));
    RedrawCounter counter;
    const unsigned long window = waitForWindow(server, name, 15000);
    const bool counting = window != 0 && startCountingRedraws(server, window, &counter);
    const double before = cpuSeconds(program.pid);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    if (!counting) std::this_thread::sleep_until(end);
    while (std::chrono::steady_clock::now() < end) countRedraws(&counter, 50);
    const double used = cpuSeconds(program.pid) - before;
    std::printf("first_frame_ms=%.0f cpu_seconds=%.3f cpu_percent=%.2f", firstFrameMs, used, 100.0 * used / seconds);
    if (counting) std::printf(" redraws_per_second=%.1f", double(countRedraws(&counter, 0)) / seconds);
    std::printf("\n");
    stopCountingRedraws(&counter);
    killProgram(&program);
    stopXServer(&server);
    return 0;
}
