// SPDX-License-Identifier: GPL-2.0-or-later
// The display host end to end: the demo program under Xvfb, driven with xdotool and read back
// from screenshots.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <unistd.h>
#include <set>
#include <string>
#include <thread>

#include "demo_page.h"
#include "e2e_harness.h"
#include "platform/message_box.h"
#include "display/x11_message_box.h"
// Last: Xlib's macros (None, Bool) would clash with names in the headers above.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace {

constexpr int startTimeoutMs = 15000;

// The page the demo program draws, as cells read from the screen show it.
std::vector<ScreenCell> expectedDemoCells(bool continued) {
    std::vector<uint8_t> ch(80 * 25, ' ');
    std::vector<int> fore(80 * 25, demoScreenFore), back(80 * 25, demoScreenBack);
    auto put = [&](const DemoText& t) {
        for (size_t i = 0; i < t.text.size(); ++i) {
            size_t at = size_t(t.row - 1) * 80 + size_t(t.column - 1) + i;
            ch[at] = uint8_t(t.text[i]);
            fore[at] = t.fore;
            back[at] = t.back;
        }
    };
    for (const DemoText& t : demoPage()) put(t);
    if (continued) put({23, 20, 15, 2, "CONTINUED"});
    std::vector<ScreenCell> cells;
    for (size_t i = 0; i < ch.size(); ++i) cells.push_back(canonicalCell(ch[i], fore[i], back[i]));
    return cells;
}

std::string describeDifferences(const std::vector<ScreenCell>& got, const std::vector<ScreenCell>& want) {
    std::string out;
    if (got.size() != want.size())  // the screen could not be read (a wait that failed)
        return "read " + std::to_string(got.size()) + " cells, want " + std::to_string(want.size()) + "\n";
    int shown = 0;
    for (size_t i = 0; i < want.size() && shown < 10; ++i)
        if (!(got[i] == want[i])) {
            char line[160];
            std::snprintf(line, sizeof line, "row %zu col %zu: got (%d,%d,%d) want (%d,%d,%d)\n", i / 80 + 1,
                          i % 80 + 1, got[i].ch, got[i].fore, got[i].back, want[i].ch, want[i].fore, want[i].back);
            out += line;
            ++shown;
        }
    return out;
}

// The frame inside a scaled screenshot: frame pixel (x, y) read at the centre of the area it
// is stretched over, from the destination's top left corner (x1, y1).
Image unscaleFrame(const Image& screen, int x1, int y1, float scaleX, float scaleY) {
    Image frame;
    frame.width = 640;
    frame.height = 400;
    frame.pixels.resize(640 * 400);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 640; ++x)
            frame.pixels[size_t(y) * 640 + x] =
                screen.at(x1 + int((float(x) + 0.5f) * scaleX), y1 + int((float(y) + 0.5f) * scaleY));
    return frame;
}

class DisplayEndToEnd : public ::testing::Test {
protected:
    void SetUp() override {
        if (!xServerAvailable()) GTEST_SKIP() << "Xvfb is not installed";
        ASSERT_TRUE(startXServer(&server));
    }
    void TearDown() override {
        killProgram(&program);
        stopXServer(&server);
    }

    // Starts the demo program and waits for its window, moved to the top left corner.
    unsigned long startDemo(const std::vector<std::string>& args) {
        program = launchProgram(server, DEMO_PROGRAM, args);
        unsigned long window = waitForWindow(server, "Untitled", startTimeoutMs);
        if (!window) return 0;
        // Without a window manager the window opens at (-1, -1), where a screenshot of it fails;
        // a move made before freeglut maps the window can be undone by the mapping: check it.
        const std::string id = std::to_string(window);
        bool placed = waitUntil(startTimeoutMs, [&] {
            runOnDisplay(server, "xdotool windowmove --sync " + id + " 0 0 >/dev/null 2>&1");
            WindowGeometry g{};
            Image shot;
            return windowGeometry(server, window, &g) && g.x == 0 && g.y == 0 && screenshot(server, window, &shot);
        });
        runOnDisplay(server, "xdotool mousemove --sync 320 200 >/dev/null 2>&1");
        return placed ? window : 0;
    }

    bool showsPage(unsigned long window, const std::vector<ScreenCell>& want, std::string* why) {
        Image shot;
        if (!screenshot(server, window, &shot) || shot.width != 640 || shot.height != 400) {
            *why = "no 640x400 screenshot";
            return false;
        }
        std::vector<ScreenCell> got = readCells(shot, 0, 0, 80, 25);
        *why = describeDifferences(got, want);
        return why->empty();
    }

    XServer server;
    RunningProgram program;
};

TEST_F(DisplayEndToEnd, WindowShowsTheKnownPageExactly) {
    unsigned long window = startDemo({});
    ASSERT_NE(window, 0u);
    EXPECT_EQ(windowName(server, window), "Untitled");
    WindowGeometry g{};
    ASSERT_TRUE(windowGeometry(server, window, &g));
    EXPECT_EQ(g.width, 640);
    EXPECT_EQ(g.height, 400);
    std::string why;
    const std::vector<ScreenCell> want = expectedDemoCells(false);
    EXPECT_TRUE(waitUntil(5000, [&] { return showsPage(window, want, &why); })) << why;
}

// Started from another folder, the program runs in the folder of its executable.
TEST_F(DisplayEndToEnd, ProgramRunsInTheFolderOfItsExecutable) {
    program = launchProgram(server, DEMO_PROGRAM, {}, "/");
    ASSERT_NE(waitForWindow(server, "Untitled", startTimeoutMs), 0u);
    char cwd[4096] = {};
    const std::string link = "/proc/" + std::to_string(program.pid) + "/cwd";
    ASSERT_GT(readlink(link.c_str(), cwd, sizeof cwd - 1), 0);
    const std::string executable = DEMO_PROGRAM;
    EXPECT_EQ(std::string(cwd), executable.substr(0, executable.rfind('/')));
}

TEST_F(DisplayEndToEnd, WindowReturnsTo640x400AfterAResize) {
    unsigned long window = startDemo({});
    ASSERT_NE(window, 0u);
    const std::string id = std::to_string(window);
    std::string why;
    const std::vector<ScreenCell> want = expectedDemoCells(false);
    ASSERT_TRUE(waitUntil(5000, [&] { return showsPage(window, want, &why); })) << why;
    for (const char* size : {"800 600", "300 200"}) {
        runOnDisplay(server, "xdotool windowsize " + id + " " + size + " >/dev/null 2>&1");
        WindowGeometry g{};
        EXPECT_TRUE(waitUntil(5000, [&] {
            return windowGeometry(server, window, &g) && g.width == 640 && g.height == 400;
        })) << "after " << size << ": " << g.width << "x" << g.height;
        EXPECT_TRUE(waitUntil(5000, [&] { return showsPage(window, want, &why); })) << why;
    }
}

// At rest the window is drawn only when its picture changes. With nothing on the page moving
// but the cursor, every redraw shows the cursor in its other phase; a redraw of the picture
// already there (as a redraw on every composition turn would make) is seen as a repeat.
TEST_F(DisplayEndToEnd, AtRestEveryRedrawShowsTheCursorsNextPhase) {
    unsigned long window = startDemo({"cursor"});
    ASSERT_NE(window, 0u);
    Display* d = XOpenDisplay(server.display.c_str());
    ASSERT_NE(d, nullptr);
    // Row 14 of the cursor's cell: the cursor line (white) in the visible phase, else blue.
    auto cursorShows = [&] {
        XImage* image = XGetImage(d, window, (demoCursorColumn - 1) * 8, (demoCursorRow - 1) * 16 + 14, 1, 1,
                                  AllPlanes, ZPixmap);
        if (!image) return false;
        const bool white = (XGetPixel(image, 0, 0) & 0xFFFFFF) == 0xFFFFFF;
        XDestroyImage(image);
        return white;
    };
    // The page is up and the blink reaches the screen: shown, then hidden.
    ASSERT_TRUE(waitUntil(startTimeoutMs, cursorShows));
    ASSERT_TRUE(waitUntil(5000, [&] { return !cursorShows(); }));

    RedrawCounter counter;
    ASSERT_TRUE(startCountingRedraws(server, window, &counter));
    bool shown = cursorShows();
    int phases = 0, repeats = 0;
    const bool blinked = waitUntil(10000, [&] {
        countRedraws(&counter, 20, [&] {
            const bool now = cursorShows();
            (now == shown ? repeats : phases) += 1;
            shown = now;
        });
        return phases >= 6;
    });
    stopCountingRedraws(&counter);
    XCloseDisplay(d);
    EXPECT_TRUE(blinked) << phases << " phases of the blink were drawn";
    // A reading that comes late, on a busy machine, may see the next phase already: allow some.
    EXPECT_LE(repeats, phases / 2) << repeats << " redraws showed no change, " << phases << " showed the blink";
}

// A window whose contents were lost (covered by another window, then uncovered) is drawn again,
// though its frame has not changed.
TEST_F(DisplayEndToEnd, AnUncoveredWindowIsDrawnAgain) {
    unsigned long window = startDemo({});
    ASSERT_NE(window, 0u);
    std::string why;
    const std::vector<ScreenCell> want = expectedDemoCells(false);
    ASSERT_TRUE(waitUntil(5000, [&] { return showsPage(window, want, &why); })) << why;
    Display* d = XOpenDisplay(server.display.c_str());
    ASSERT_NE(d, nullptr);
    const unsigned long white = WhitePixel(d, DefaultScreen(d));
    Window cover = XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 640, 400, 0, white, white);
    XSetWindowAttributes attributes{};
    attributes.override_redirect = True;
    XChangeWindowAttributes(d, cover, CWOverrideRedirect, &attributes);
    XMapRaised(d, cover);
    XSync(d, False);
    // What the screen shows at the window's centre (the window sits at the top left corner).
    auto screenCentre = [&] {
        XImage* image = XGetImage(d, DefaultRootWindow(d), 320, 200, 1, 1, AllPlanes, ZPixmap);
        if (!image) return 0ul;
        const unsigned long pixel = XGetPixel(image, 0, 0) & 0xFFFFFF;
        XDestroyImage(image);
        return pixel;
    };
    EXPECT_TRUE(waitUntil(5000, [&] { return screenCentre() == 0xFFFFFF; })) << "the covering window never showed";
    XDestroyWindow(d, cover);
    XCloseDisplay(d);
    EXPECT_TRUE(waitUntil(5000, [&] { return showsPage(window, want, &why); })) << why;
}

TEST_F(DisplayEndToEnd, CloseRequestEndsTheProgramWithCodeZero) {
    unsigned long window = startDemo({});
    ASSERT_NE(window, 0u);
    std::string why;
    ASSERT_TRUE(waitUntil(5000, [&] { return showsPage(window, expectedDemoCells(false), &why); })) << why;
    ASSERT_TRUE(sendCloseRequest(server, window));
    int code = -1;
    ASSERT_TRUE(waitForExit(&program, 5000, &code)) << "the program did not end after the close request";
    EXPECT_EQ(code, 0);
}

// Error 9 shows its dialog box, transient for the program window, with the body drawn in the
// VGA font; Yes goes on with the next statement.
TEST_F(DisplayEndToEnd, ErrorNineDialogYesContinues) {
    unsigned long window = startDemo({"error9"});
    ASSERT_NE(window, 0u);
    unsigned long box = waitForWindow(server, "Unhandled Error #9", startTimeoutMs);
    ASSERT_NE(box, 0u);
    EXPECT_EQ(transientFor(server, box), window);
    Image shot;
    ASSERT_TRUE(waitUntil(3000, [&] { return screenshot(server, box, &shot) && shot.width > 0; }));
    std::vector<ScreenCell> lines;
    ASSERT_TRUE(waitUntil(3000, [&] {
        screenshot(server, box, &shot);
        lines = readCells(shot, 16, 16, 25, 3);
        return cellText(lines, 25, 2).rfind("Continue?", 0) == 0;
    }));
    EXPECT_EQ(cellText(lines, 25, 0), "Line: 42 (in main module)");
    EXPECT_EQ(cellText(lines, 25, 1).substr(0, 22), "Subscript out of range");
    EXPECT_EQ(cellText(lines, 25, 2).substr(0, 9), "Continue?");

    // The box covers part of the window; once answered, the whole page shows, with the
    // statement after the error carried out.
    std::string why;
    runOnDisplay(server, "xdotool key y");
    EXPECT_TRUE(waitUntil(5000, [&] { return showsPage(window, expectedDemoCells(true), &why); })) << why;
    int code = -1;
    EXPECT_TRUE(runsFor(&program, 300, &code)) << "Yes must not end the program";
    EXPECT_NE(readFile(program.stderrPath).find("Unhandled Error #9: Line: 42 (in main module)"), std::string::npos);
}

// No, clicked with the mouse, ends the program with code 0 without going on.
TEST_F(DisplayEndToEnd, ErrorNineDialogNoEndsTheProgram) {
    unsigned long window = startDemo({"error9"});
    ASSERT_NE(window, 0u);
    unsigned long box = waitForWindow(server, "Unhandled Error #9", startTimeoutMs);
    ASSERT_NE(box, 0u);
    WindowGeometry g{};
    ASSERT_TRUE(windowGeometry(server, box, &g));
    Image shot;
    ASSERT_TRUE(waitUntil(3000, [&] {
        return screenshot(server, box, &shot) && readCells(shot, 16, 16, 9, 3)[18].ch == 'C';
    }));
    // The No button where the box lays it out for this text.
    const MessageBoxLayout layout =
        layoutMessageBox("Line: 42 (in main module)\nSubscript out of range\nContinue?", boxYesNo | boxSystemModal);
    ASSERT_EQ(layout.width, shot.width);
    ASSERT_EQ(layout.buttons[1].answer, answerNo);
    const int noX = layout.buttons[1].x + layout.buttons[1].width / 2;
    const int noY = layout.buttons[1].y + layout.buttons[1].height / 2;
    runOnDisplay(server, "xdotool mousemove --sync " + std::to_string(g.x + noX) + " " + std::to_string(g.y + noY) +
                             " click 1");
    int code = -1;
    ASSERT_TRUE(waitForExit(&program, 5000, &code)) << "No must end the program";
    EXPECT_EQ(code, 0);
}

// Alt+Enter five times: stretched, stretched smooth, aspect kept, aspect kept smooth, and back
// to the 640 x 400 window. The sharp variants show the page exactly at their scale.
TEST_F(DisplayEndToEnd, AltEnterCyclesThroughTheFullScreenVariants) {
    unsigned long window = startDemo({});
    ASSERT_NE(window, 0u);
    std::string why;
    const std::vector<ScreenCell> want = expectedDemoCells(false);
    ASSERT_TRUE(waitUntil(5000, [&] { return showsPage(window, want, &why); })) << why;
    struct Step {
        int width, height;
        bool sharp;
        int x1;
        float scaleX, scaleY;
    } steps[] = {
        {1920, 1080, true, 0, 3.0f, 2.7f},
        {1920, 1080, false, 0, 0, 0},
        {1920, 1080, true, 96, 2.7f, 2.7f},
        {1920, 1080, false, 0, 0, 0},
        {640, 400, true, 0, 1.0f, 1.0f},
    };
    int press = 0;
    for (const Step& s : steps) {
        ++press;
        runOnDisplay(server, "xdotool key alt+Return");
        WindowGeometry g{};
        ASSERT_TRUE(waitUntil(5000, [&] {
            return windowGeometry(server, window, &g) && g.width == s.width && g.height == s.height;
        })) << "press " << press << ": " << g.width << "x" << g.height;
        Image shot;
        if (!s.sharp) {
            // The next press must find this mode on screen: a smooth frame of the new size, whose
            // blended edges hold far more colours than the 16 of the text.
            EXPECT_TRUE(waitUntil(5000, [&] {
                if (!screenshot(server, window, &shot) || shot.width != s.width) return false;
                std::set<uint32_t> colours;
                for (size_t i = 0; i < shot.pixels.size() && colours.size() <= 32; i += 7) colours.insert(shot.pixels[i]);
                return colours.size() > 32;
            })) << "press " << press << ": no smooth frame";
            continue;
        }
        std::vector<ScreenCell> got;
        EXPECT_TRUE(waitUntil(5000, [&] {
            if (!screenshot(server, window, &shot) || shot.width != s.width) return false;
            got = readCells(unscaleFrame(shot, s.x1, 0, s.scaleX, s.scaleY), 0, 0, 80, 25);
            return got == want;
        })) << "press " << press << "\n" << describeDifferences(got, want);
        if (s.x1 > 0) {  // the bars left and right are black
            EXPECT_EQ(shot.at(0, 540), 0u);
            EXPECT_EQ(shot.at(s.x1 - 1, 540), 0u);
            EXPECT_EQ(shot.at(1919 - s.x1 + 1, 540), 0u);
            EXPECT_EQ(shot.at(1919, 540), 0u);
        }
    }
}

// Without OpenGL on the display the display mode cannot be had: exit code 1, no window and
// no message.
TEST(DisplayModeUnavailable, ProgramEndsWithCodeOne) {
    if (!xServerAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    XServer server;
    ASSERT_TRUE(startXServer(&server, {"-extension", "GLX"}));
    RunningProgram program = launchProgram(server, DEMO_PROGRAM, {});
    int code = -1;
    const bool ended = waitForExit(&program, 10000, &code);
    killProgram(&program);
    stopXServer(&server);
    ASSERT_TRUE(ended);
    EXPECT_EQ(code, 1);
    // One line naming the display and the reason, and, as its output is no terminal, what the
    // terminal lacks: no --terminal offered.
    EXPECT_EQ(readFile(program.stderrPath),
              "heliox4: no window and no terminal to run in: no usable display " + server.display +
                  " (the X server offers no OpenGL (GLX) on its 24-bit screen), so run it where an X display with "
                  "OpenGL is at hand or set DISPLAY to one (ssh -X forwards one over SSH); and standard input and "
                  "output are not a terminal, so start it from a terminal with neither of them redirected\n");
}

}  // namespace
