// SPDX-License-Identifier: GPL-2.0-or-later
// End-to-end harness: a private X server (Xvfb), programs started under it and driven with
// xdotool, screenshots taken with xwd and read back into 80 x 25 cells by matching every 8 x 16
// cell against the program's own glyph tables and palette. Tests start and stop only the
// processes they started.
//
// Waits are on states, with deadlines written as what an idle machine needs with some margin;
// every such deadline is multiplied by one setting, HELIOX_TEST_TIMEOUT_SCALE (default 3), so
// the tests hold on a busy, oversubscribed machine. Every server and program started here ends
// when the test process ends, however it ends (the parent-death signal), and the temporary files
// of a test process live in one folder, removed when it exits (HELIOX_E2E_KEEP=1 keeps it).
#pragma once
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// HELIOX_TEST_TIMEOUT_SCALE, default 3 (a positive number; anything else reads as the default).
double timeoutScale();
// ms times the scale: the deadline of a wait on a state.
int scaledTimeoutMs(int ms);

// This test process's folder for temporary files, made on first use (mode 0755: the scheduler's
// filters, running as lp, must reach folders inside it) and removed when the process exits.
// Folders that processes now gone left behind are swept away when it is made.
const std::string& runFolder();
// A new folder inside runFolder(), named stem-XXXXXX; empty on failure.
std::string makeRunSubfolder(const std::string& stem);

// Starts argv[0] (searched on PATH) as a child that receives parentDeathSignal when this process
// ends, stdin from /dev/null, stdout and stderr appended to outputPath (/dev/null when empty).
// -1 on failure. Start it from the thread that lives as long as it should: the signal follows
// the thread that forked.
pid_t startOwnedProcess(const std::vector<std::string>& argv, const std::string& outputPath, int parentDeathSignal);

struct XServer {
    pid_t pid = -1;
    std::string display;  // ":N"
};

// Starts Xvfb 1920x1080x24 -noreset on a free display, with any extra server arguments
// (such as "-extension", "GLX"). False when Xvfb is missing or fails.
bool startXServer(XServer* server, const std::vector<std::string>& extraArguments = {});
void stopXServer(XServer* server);
// True when Xvfb can be found on PATH (tests skip cleanly otherwise).
bool xServerAvailable();

struct RunningProgram {
    pid_t pid = -1;
    std::string stderrPath;  // the program's stderr goes here
    int endSignal = 0;       // once it ended: the signal that ended it, 0 when it exited
};

// Starts path with args on the server's display, in workingDirectory when one is given; stdout
// goes to /dev/null.
RunningProgram launchProgram(const XServer& server, const std::string& path, const std::vector<std::string>& args,
                             const std::string& workingDirectory = "");
// Waits up to the scaled timeoutMs for the program to end; true with its exit code (128 + n for
// signal n).
bool waitForExit(RunningProgram* program, int timeoutMs, int* exitCode);
// True when the program is still running after ms (not scaled: this checks that something has
// NOT happened yet); when it ended, false with its exit code.
bool runsFor(RunningProgram* program, int ms, int* exitCode);
// Waits up to the scaled timeoutMs until the program has begun to end: its main thread has
// exited (the process is ending) or it has ended. The kernel may take a while longer to end the
// rest on a busy machine (a graphics driver's thread in the middle of a write, for one).
bool waitForExitStart(RunningProgram* program, int timeoutMs);
// Kills a program still running (SIGKILL) and reaps it.
void killProgram(RunningProgram* program);
std::string readFile(const std::string& path);

// Runs a shell command; its stdout, and the exit status (-1 when it did not exit by itself).
std::string run(const std::string& command, int* status = nullptr);
// run with DISPLAY set to the server.
std::string runOnDisplay(const XServer& server, const std::string& command, int* status = nullptr);

// The first window whose name is exactly name, waiting up to the scaled timeoutMs; 0 when none
// appears.
unsigned long waitForWindow(const XServer& server, const std::string& name, int timeoutMs);

struct WindowGeometry {
    int x, y, width, height;
};
bool windowGeometry(const XServer& server, unsigned long window, WindowGeometry* geometry);
// The window's name and the window it is transient for (0 for none), read with Xlib.
std::string windowName(const XServer& server, unsigned long window);
unsigned long transientFor(const XServer& server, unsigned long window);

// What the window manager does for the close button: WM_PROTOCOLS / WM_DELETE_WINDOW.
bool sendCloseRequest(const XServer& server, unsigned long window);

// A screenshot: pixels 0x00RRGGBB, rows from the top.
struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
    // 0 outside the image, so a failed screenshot fails the test's checks instead of crashing it.
    uint32_t at(int x, int y) const {
        return x < 0 || y < 0 || x >= width || y >= height || pixels.size() < size_t(width) * height
                   ? 0
                   : pixels[size_t(y) * width + x];
    }
};
bool parseXwd(const std::vector<uint8_t>& bytes, Image* image);
bool screenshot(const XServer& server, unsigned long window, Image* image);

// One text cell read from the screen: ch -1 when no glyph matches; fore -1 when the cell shows
// one colour only (a blank, whatever its character); colours are palette indexes 0-15, -1 for
// a colour outside the 16 text colours.
struct ScreenCell {
    int ch, fore, back;
    bool operator==(const ScreenCell&) const = default;
};
// Reads columns x rows cells whose top left pixel is (x0, y0).
std::vector<ScreenCell> readCells(const Image& image, int x0, int y0, int columns, int rows);
// The cell as readCells reports it when the screen shows character ch in fore on back.
ScreenCell canonicalCell(uint8_t ch, int fore, int back);
// The characters of one row of read cells, always columns long: unreadable cells, and cells
// missing because the screen could not be read, as '?'.
std::string cellText(const std::vector<ScreenCell>& cells, int columns, int row);

// Counts the pictures drawn into a window, through the X server's DAMAGE extension: each drawing
// request that touches the window (a buffer swap, a repaint) counts once.
struct RedrawCounter {
    void* display = nullptr;  // its own connection
    unsigned long damage = 0;
    int eventBase = 0;
    long redraws = 0;
};
// False when the server or the window cannot be watched.
bool startCountingRedraws(const XServer& server, unsigned long window, RedrawCounter* counter);
// Takes the reports that have arrived, waiting up to waitMs (not scaled) for the first when none
// has; calls onRedraw, when given, after each redraw counted. The redraws counted so far.
long countRedraws(RedrawCounter* counter, int waitMs, const std::function<void()>& onRedraw = nullptr);
void stopCountingRedraws(RedrawCounter* counter);

// Polls until check() holds or the scaled timeoutMs passes.
bool waitUntil(int timeoutMs, const std::function<bool()>& check);
