// SPDX-License-Identifier: GPL-2.0-or-later
#include "e2e_harness.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xdamage.h>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <thread>

#include "console/glyph_tables.h"
#include "console/text_page.h"

namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Each call gets a fresh name from a counter that is never reset, so files never collide within
// the process; two calls to tempPath("shot.xwd") give ".../1-shot.xwd", then ".../2-shot.xwd".
std::string tempPath(const char* stem) {
    static int counter = 0;
    return runFolder() + "/" + std::to_string(++counter) + "-" + stem;
}

// In a forked child: asks for signal when the parent ends, and ends at once when the parent has
// already gone (between the fork and the request, when the request would never fire).
void dieWithParent(int signal, pid_t parent) {
    prctl(PR_SET_PDEATHSIG, signal);
    if (getppid() != parent) _exit(1);
}

// sweepLeftovers matches this prefix, and runFolder builds folder names from it, so the two stay
// in step; after the prefix a name continues with the creating PID and a dash.
const char runFolderPrefix[] = "heliox-e2e-";
// The folder's path, kept in static storage that outlives the exit handler removing it.
char runFolderPath[4096];

// Only an absolute TMPDIR is used; an unset, empty or relative value falls back to /tmp.
std::string temporaryRoot() {
    const char* tmp = std::getenv("TMPDIR");
    return tmp && *tmp == '/' ? tmp : "/tmp";
}

void removeRunFolder() {
    // runFolder fills the path only after mkdtemp succeeded, so an empty path means no folder of
    // ours exists.
    if (!runFolderPath[0]) return;
    // Any value keeps the folder, even "0": only whether the variable is set matters.
    if (std::getenv("HELIOX_E2E_KEEP")) {
        std::printf("kept %s\n", runFolderPath);
        return;
    }
    std::error_code ignored;
    std::filesystem::remove_all(runFolderPath, ignored);
}

// Removes what test processes that no longer run left in the temporary folder: names
// heliox-e2e-PID-... whose PID is gone (a test process killed before its exit handler ran).
void sweepLeftovers(const std::string& root) {
    DIR* d = opendir(root.c_str());
    // An unreadable root means nothing is swept, and runFolder goes on regardless.
    if (!d) return;
    std::vector<std::string> gone;
    while (dirent* e = readdir(d)) {
        const char* name = e->d_name;
        if (std::strncmp(name, runFolderPrefix, sizeof runFolderPrefix - 1) != 0) continue;
        char* end = nullptr;
        // For "heliox-e2e-4321-aB12cd" this parses 4321 and leaves end on the '-'.
        long pid = std::strtol(name + sizeof runFolderPrefix - 1, &end, 10);
        // Malformed names, names without a dash after the number, and this process's own folders
        // are left alone.
        if (pid <= 0 || *end != '-' || pid == getpid()) continue;
        // Signal 0 only probes whether the PID exists; only ESRCH counts as gone, so EPERM (a live
        // process of another user) keeps its folder.
        if (kill(pid_t(pid), 0) != 0 && errno == ESRCH) gone.push_back(root + "/" + name);
    }
    closedir(d);
    // Removal waits until the directory stream is closed, so the directory is not changed while it
    // is being read.
    for (const std::string& path : gone) {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
}

// XWD header fields are stored most significant byte first.
uint32_t readBig32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Counts the trailing zero bits, for example 16 for 0x00FF0000; a zero mask gives 0.
int maskShift(uint32_t mask) {
    int s = 0;
    while (mask && !(mask & 1)) mask >>= 1, ++s;
    return s;
}

// The 16 text colours as 0x00RRGGBB.
int paletteIndex(uint32_t rgb) {
    // The first palette entry with that colour wins; -1 when none of the 16 matches.
    for (int i = 0; i < 16; ++i)
        if ((defaultPalette[i] & 0xFFFFFF) == rgb) return i;
    return -1;
}

// Glyph bitmaps (bit per pixel, a row per byte) to the preferred character that draws them:
// printable ASCII first, so that a cell reads as the character a person would expect.
using Pattern = std::array<uint8_t, 16>;
// Built once, on the first call; glyphs16 is read as 128 bytes per character, one byte per pixel,
// and bit 7 of each row byte is the leftmost pixel.
const std::map<Pattern, int>& glyphPatterns() {
    static const std::map<Pattern, int> patterns = [] {
        std::map<Pattern, int> m;
        auto add = [&m](int c) {
            Pattern p{};
            for (int r = 0; r < 16; ++r)
                for (int k = 0; k < 8; ++k)
                    if (glyphs16[c * 128 + r * 8 + k]) p[r] |= uint8_t(0x80 >> k);
            // emplace never replaces an existing key, so for bitmaps shared by several codes the
            // first code added wins.
            m.emplace(p, c);
        };
        for (int c = 32; c < 127; ++c) add(c);
        for (int c = 0; c < 256; ++c)
            if (c < 32 || c >= 127) add(c);
        return m;
    }();
    return patterns;
}

// pixels points at the cell's top left pixel, with rows stride pixels apart; a is that first
// pixel, and b becomes the first pixel that differs from it.
ScreenCell readCell(const uint32_t* pixels, int stride) {
    uint32_t a = pixels[0], b = a;
    bool two = false;
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 8; ++k) {
            uint32_t p = pixels[r * stride + k];
            if (p == a) continue;
            if (!two) {
                b = p;
                two = true;
            } else if (p != b) {
                return {-1, -1, -1};  // three colours: no glyph of ours
            }
        }
    // A one-colour cell reads as a space with no foreground; its colour is reported as the
    // background.
    if (!two) return {' ', -1, paletteIndex(a)};
    // Builds the bitmap of the pixels that show the given colour, in the same bit layout as
    // glyphPatterns.
    auto patternOf = [&](uint32_t set) {
        Pattern p{};
        for (int r = 0; r < 16; ++r)
            for (int k = 0; k < 8; ++k)
                if (pixels[r * stride + k] == set) p[r] |= uint8_t(0x80 >> k);
        return p;
    };
    const auto& patterns = glyphPatterns();
    // Either colour may be the ink (a glyph and its inverse video), so both bitmaps are looked up.
    auto withA = patterns.find(patternOf(a));
    auto withB = patterns.find(patternOf(b));
    // When both match, the lower character code wins, and a tie takes a as the foreground;
    // canonicalCell goes through the same choice, so the two agree.
    if (withA != patterns.end() && (withB == patterns.end() || withA->second <= withB->second))
        return {withA->second, paletteIndex(a), paletteIndex(b)};
    if (withB != patterns.end()) return {withB->second, paletteIndex(b), paletteIndex(a)};
    return {-1, -1, -1};
}

}  // namespace

// Read once; "abc" parses to 0 and falls back to 3, "0.5" halves every deadline, and NaN,
// infinities and values of 1000 or more fall back to 3.
double timeoutScale() {
    static const double scale = [] {
        const char* text = std::getenv("HELIOX_TEST_TIMEOUT_SCALE");
        double v = text ? std::strtod(text, nullptr) : 0;
        return std::isfinite(v) && v > 0 && v < 1000 ? v : 3.0;
    }();
    return scale;
}

// At the default scale of 3, 10000 ms becomes 30000; lround rounds halves away from zero.
int scaledTimeoutMs(int ms) { return int(std::lround(ms * timeoutScale())); }

const std::string& runFolder() {
    static const std::string folder = [] {
        const std::string root = temporaryRoot();
        sweepLeftovers(root);
        std::string pattern = root + "/" + runFolderPrefix + std::to_string(getpid()) + "-XXXXXX";
        // On failure runFolderPath stays empty, so the exit handler never removes the temporary
        // root.
        if (!mkdtemp(pattern.data())) return root;  // the files then go to the temporary root itself
        // mkdtemp creates the folder with mode 0700.
        chmod(pattern.c_str(), 0755);
        std::snprintf(runFolderPath, sizeof runFolderPath, "%s", pattern.c_str());
        // Registered once, inside the one-time initialisation.
        std::atexit(removeRunFolder);
        return pattern;
    }();
    return folder;
}

std::string makeRunSubfolder(const std::string& stem) {
    std::string pattern = runFolder() + "/" + stem + "-XXXXXX";
    // Callers must check for the empty string; nothing is created on failure.
    if (!mkdtemp(pattern.data())) return {};
    chmod(pattern.c_str(), 0755);
    return pattern;
}

pid_t startOwnedProcess(const std::vector<std::string>& argv, const std::string& outputPath, int parentDeathSignal) {
    if (argv.empty()) return -1;
    // Taken before the fork so the child can tell whether its parent changed.
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return -1;
    if (pid == 0) {
        // Done before anything else in the child; the parent-death setting is kept across execvp.
        dieWithParent(parentDeathSignal, parent);
        int in = open("/dev/null", O_RDONLY);
        // Appending lets several processes or restarts share one log without truncating it.
        int out = outputPath.empty() ? open("/dev/null", O_WRONLY)
                                     : open(outputPath.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        dup2(in, 0);
        // When the output file cannot be opened, the child keeps the stdout and stderr it
        // inherited.
        if (out >= 0) {
            dup2(out, 1);
            dup2(out, 2);
        }
        std::vector<char*> words;
        for (const std::string& w : argv) words.push_back(const_cast<char*>(w.c_str()));
        words.push_back(nullptr);
        execvp(words[0], words.data());
        // _exit, not exit, so the child does not run this process's atexit handlers, which would
        // delete the parent's run folder; 127 is the shell's code for a command that could not
        // run.
        _exit(127);
    }
    return pid;
}

// Nonzero when Xvfb is not on PATH or the shell cannot run.
bool xServerAvailable() { return std::system("command -v Xvfb >/dev/null 2>&1") == 0; }

bool startXServer(XServer* server, const std::vector<std::string>& extraArguments) {
    if (!xServerAvailable()) return false;
    int fds[2];
    if (pipe(fds) != 0) return false;
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        // SIGTERM, not SIGKILL: the server then removes its socket and lock file.
        dieWithParent(SIGTERM, parent);
        close(fds[0]);
        int devnull = open("/dev/null", O_RDWR);
        dup2(devnull, 0);
        dup2(devnull, 1);
        dup2(devnull, 2);
        std::string fd = std::to_string(fds[1]);
        // -displayfd: the server picks a free display itself and writes its number to us.
        std::vector<std::string> words = {"Xvfb", "-displayfd", fd, "-screen", "0", "1920x1080x24", "-noreset",
                                          "-nolisten", "tcp"};
        words.insert(words.end(), extraArguments.begin(), extraArguments.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        execvp("Xvfb", argv.data());
        _exit(127);
    }
    // Closing the parent's write end lets read return 0 once the server closes its end or dies,
    // instead of waiting for the whole timeout.
    close(fds[1]);
    std::string number;
    pollfd p{fds[0], POLLIN, 0};
    // Each character may take up to the scaled 10 s; the number ends at a newline, end of file or
    // timeout. For example, the server writes "1\n" and the display becomes ":1".
    while (poll(&p, 1, scaledTimeoutMs(10000)) > 0) {
        char c;
        if (read(fds[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    close(fds[0]);
    // No number means Xvfb failed to start or was too slow; it is killed and reaped so no zombie
    // remains.
    if (number.empty()) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        return false;
    }
    server->pid = pid;
    server->display = ":" + number;
    return true;
}

void stopXServer(XServer* server) {
    // A pid of -1 means never started or already stopped, so stopping twice does nothing.
    if (server->pid <= 0) return;
    kill(server->pid, SIGTERM);
    int status;
    // Up to 100 polls of 20 ms (about 2 s, unscaled) for a clean exit on SIGTERM before falling
    // back to SIGKILL.
    for (int i = 0; i < 100 && waitpid(server->pid, &status, WNOHANG) == 0; ++i) sleepMs(20);
    // If the loop already reaped the server, this waitpid returns -1 rather than 0, so no kill is
    // sent.
    if (waitpid(server->pid, &status, WNOHANG) == 0) {
        kill(server->pid, SIGKILL);
        waitpid(server->pid, &status, 0);
    }
    server->pid = -1;
}

RunningProgram launchProgram(const XServer& server, const std::string& path, const std::vector<std::string>& args,
                             const std::string& workingDirectory) {
    RunningProgram program;
    // Chosen before the fork so the parent records the same path the child writes to.
    program.stderrPath = tempPath("stderr.txt");
    const pid_t parent = getpid();
    pid_t pid = fork();
    if (pid == 0) {
        dieWithParent(SIGKILL, parent);
        setenv("DISPLAY", server.display.c_str(), 1);
        // 126 marks a failed chdir, as distinct from 127 for a failed exec.
        if (!workingDirectory.empty() && chdir(workingDirectory.c_str()) != 0) _exit(126);
        int devnull = open("/dev/null", O_RDWR);
        int err = open(program.stderrPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        dup2(devnull, 0);
        dup2(devnull, 1);
        if (err >= 0) dup2(err, 2);
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(path.c_str()));
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        // execv does not search PATH: path must name the file itself.
        execv(path.c_str(), argv.data());
        _exit(127);
    }
    program.pid = pid;
    return program;
}

namespace {

// Polls the program for ms of the steady clock; true when it ended (with its exit code).
bool endsWithin(RunningProgram* program, int ms, int* exitCode) {
    // Already reaped or never started: false, and exitCode is left untouched.
    if (program->pid <= 0) return false;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    for (;;) {
        int status;
        pid_t r = waitpid(program->pid, &status, WNOHANG);
        if (r == program->pid) {
            *exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            program->endSignal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
            // Reset so that later calls never wait on a reaped PID that the system may have
            // reused.
            program->pid = -1;
            return true;
        }
        if (std::chrono::steady_clock::now() >= end) return false;
        sleepMs(10);
    }
}

}  // namespace

bool waitForExit(RunningProgram* program, int timeoutMs, int* exitCode) {
    // Scaled, unlike runsFor, which checks that something has not happened yet.
    return endsWithin(program, scaledTimeoutMs(timeoutMs), exitCode);
}

bool waitForExitStart(RunningProgram* program, int timeoutMs) {
    // Already reaped counts as having begun to end.
    if (program->pid <= 0) return true;
    const std::string statPath = "/proc/" + std::to_string(program->pid) + "/stat";
    return waitUntil(timeoutMs, [&] {
        const std::string stat = readFile(statPath);
        // The state field follows the last ')', since the command name in parentheses may itself
        // contain ')' or spaces; in "1234 (prog) Z ..." it is 'Z'. A missing /proc entry reads as
        // empty and gives npos.
        const size_t close = stat.rfind(')');
        // Gone from /proc, or the main thread a zombie (state Z or X after the name).
        return close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] == 'Z' || stat[close + 2] == 'X';
    });
}

bool runsFor(RunningProgram* program, int ms, int* exitCode) {
    // False at once for a program not running; otherwise true only when endsWithin times out, and
    // exitCode is set when the program ended.
    return program->pid > 0 && !endsWithin(program, ms, exitCode);
}

void killProgram(RunningProgram* program) {
    if (program->pid <= 0) return;
    // SIGKILL cannot be caught, so the blocking waitpid returns.
    kill(program->pid, SIGKILL);
    waitpid(program->pid, nullptr, 0);
    program->pid = -1;
}

std::string readFile(const std::string& path) {
    // A missing or unreadable file reads as an empty string.
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

std::string runOnDisplay(const XServer& server, const std::string& command, int* status) {
    // The display is set as an environment assignment in front of the command, for the shell.
    return run("DISPLAY=" + server.display + " " + command, status);
}

// popen runs the command through /bin/sh; only its stdout is captured.
std::string run(const std::string& command, int* status) {
    FILE* f = popen(command.c_str(), "r");
    std::string out;
    if (!f) {
        if (status) *status = -1;
        return out;
    }
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) out.append(buffer, n);
    int st = pclose(f);
    // A command ended by a signal reports -1.
    if (status) *status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
    return out;
}

unsigned long waitForWindow(const XServer& server, const std::string& name, int timeoutMs) {
    unsigned long window = 0;
    waitUntil(timeoutMs, [&] {
        // The anchors make the whole name match as a regular expression; strtoul reads the first
        // window listed, and empty output gives 0, so the search is retried.
        std::string out = runOnDisplay(server, "xdotool search --name '^" + name + "$' 2>/dev/null");
        window = std::strtoul(out.c_str(), nullptr, 10);
        return window != 0;
    });
    return window;
}

bool windowGeometry(const XServer& server, unsigned long window, WindowGeometry* g) {
    std::string out = runOnDisplay(server, "xdotool getwindowgeometry --shell " + std::to_string(window) + " 2>/dev/null");
    int found = 0;
    std::istringstream in(out);
    std::string line;
    while (std::getline(in, line)) {
        auto value = [&](const char* key, int* v) {
            if (line.rfind(key, 0) == 0) {
                *v = std::atoi(line.c_str() + std::strlen(key));
                ++found;
            }
        };
        value("X=", &g->x);
        value("Y=", &g->y);
        value("WIDTH=", &g->width);
        value("HEIGHT=", &g->height);
    }
    return found == 4;
}

std::string windowName(const XServer& server, unsigned long window) {
    // Each call opens its own connection and closes it, so nothing is held between calls.
    Display* d = XOpenDisplay(server.display.c_str());
    if (!d) return {};
    std::string name;
    char* raw = nullptr;
    if (XFetchName(d, Window(window), &raw) && raw) {
        name = raw;
        XFree(raw);
    }
    XCloseDisplay(d);
    return name;
}

unsigned long transientFor(const XServer& server, unsigned long window) {
    Display* d = XOpenDisplay(server.display.c_str());
    if (!d) return 0;
    Window owner = 0;
    // A window without the hint gives 0.
    if (!XGetTransientForHint(d, Window(window), &owner)) owner = 0;
    XCloseDisplay(d);
    return owner;
}

bool sendCloseRequest(const XServer& server, unsigned long window) {
    Display* d = XOpenDisplay(server.display.c_str());
    if (!d) return false;
    XEvent e{};
    e.xclient.type = ClientMessage;
    e.xclient.window = Window(window);
    e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
    e.xclient.format = 32;
    e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
    e.xclient.data.l[1] = CurrentTime;
    // With an empty event mask the event goes to the client that created the window; ok tells only
    // whether Xlib sent it, not whether the program acted on it.
    Status ok = XSendEvent(d, Window(window), False, NoEventMask, &e);
    // Flushes the request to the server before the connection closes.
    XSync(d, False);
    XCloseDisplay(d);
    return ok != 0;
}

bool parseXwd(const std::vector<uint8_t>& bytes, Image* image) {
    // The header read below is 25 fields of 4 bytes, 100 bytes in all.
    if (bytes.size() < 100) return false;
    uint32_t h[25];
    for (int i = 0; i < 25; ++i) h[i] = readBig32(bytes.data() + 4 * i);
    const uint32_t headerSize = h[0], version = h[1], format = h[2], width = h[4], height = h[5];
    const uint32_t byteOrder = h[7], bitsPerPixel = h[11], bytesPerLine = h[12];
    const uint32_t redMask = h[14], greenMask = h[15], blueMask = h[16], colours = h[19];
    // Only version 7 ZPixmap dumps at 24 or 32 bits per pixel are read.
    if (version != 7 || format != 2 || (bitsPerPixel != 32 && bitsPerPixel != 24)) return false;
    // Pixel data follow the header and a colour map of 12 bytes per entry.
    const size_t data = size_t(headerSize) + size_t(colours) * 12;
    // Checked before any pixel is read; rows lie bytesPerLine apart, which may be more than width
    // times the bytes per pixel.
    if (bytes.size() < data + size_t(bytesPerLine) * height) return false;
    image->width = int(width);
    image->height = int(height);
    image->pixels.assign(size_t(width) * height, 0);
    const int bytesPer = int(bitsPerPixel / 8);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < width; ++x) {
            const uint8_t* p = bytes.data() + data + size_t(y) * bytesPerLine + size_t(x) * bytesPer;
            uint32_t v = 0;
            for (int i = 0; i < bytesPer; ++i)
                v |= uint32_t(p[i]) << (byteOrder == 0 ? 8 * i : 8 * (bytesPer - 1 - i));
            // Each channel is shifted down to bit 0; with 8-bit masks such as 0xFF0000 the result
            // packs into 0x00RRGGBB.
            uint32_t r = (v & redMask) >> maskShift(redMask);
            uint32_t g = (v & greenMask) >> maskShift(greenMask);
            uint32_t b = (v & blueMask) >> maskShift(blueMask);
            image->pixels[size_t(y) * width + x] = r << 16 | g << 8 | b;
        }
    return true;
}

bool screenshot(const XServer& server, unsigned long window, Image* image) {
    const std::string path = tempPath("shot.xwd");
    int status = 0;
    // xwd writes to a temporary file, which is read and removed whatever the outcome.
    runOnDisplay(server, "xwd -silent -id " + std::to_string(window) + " -out " + path + " 2>/dev/null", &status);
    std::string raw = readFile(path);
    std::remove(path.c_str());
    // When xwd fails, the image is left untouched.
    if (status != 0) return false;
    return parseXwd(std::vector<uint8_t>(raw.begin(), raw.end()), image);
}

std::vector<ScreenCell> readCells(const Image& image, int x0, int y0, int columns, int rows) {
    std::vector<ScreenCell> cells;
    cells.reserve(size_t(columns) * rows);
    for (int row = 0; row < rows; ++row)
        for (int column = 0; column < columns; ++column) {
            const int x = x0 + column * 8, y = y0 + row * 16;
            // A cell that reaches past the image is reported as unreadable instead of being read
            // out of bounds.
            if (x < 0 || y < 0 || x + 8 > image.width || y + 16 > image.height) {
                cells.push_back({-1, -1, -1});
                continue;
            }
            // The cell's top left pixel, with the image width as the row stride.
            cells.push_back(readCell(image.pixels.data() + size_t(y) * image.width + x, image.width));
        }
    return cells;
}

ScreenCell canonicalCell(uint8_t ch, int fore, int back) {
    uint32_t pixels[16 * 8];
    for (int r = 0; r < 16; ++r)
        for (int k = 0; k < 8; ++k)
            pixels[r * 8 + k] = (glyphs16[ch * 128 + r * 8 + k] ? defaultPalette[fore] : defaultPalette[back]) & 0xFFFFFF;
    return readCell(pixels, 8);
}

std::string cellText(const std::vector<ScreenCell>& cells, int columns, int row) {
    std::string s;
    for (int c = 0; c < columns; ++c) {
        const size_t at = size_t(row) * columns + c;
        // A negative row or a row past the end of cells gives -1, which is shown as '?'.
        int ch = row >= 0 && at < cells.size() ? cells[at].ch : -1;
        s += ch < 0 ? '?' : char(ch);
    }
    return s;
}

bool waitUntil(int timeoutMs, const std::function<bool()>& check) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledTimeoutMs(timeoutMs));
    for (;;) {
        // check runs before the deadline test, so even a timeout of 0 checks once.
        if (check()) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
        sleepMs(50);
    }
}

bool startCountingRedraws(const XServer& server, unsigned long window, RedrawCounter* counter) {
    Display* d = XOpenDisplay(server.display.c_str());
    if (!d) return false;
    counter->display = d;
    int errorBase = 0;
    // eventBase is the first event number of DAMAGE, needed to recognise its events.
    if (!XDamageQueryExtension(d, &counter->eventBase, &errorBase)) return false;
    // Raw rectangles give a report for each drawing request, with no need to reset the damage
    // between reports.
    counter->damage = XDamageCreate(d, window, XDamageReportRawRectangles);
    // Round trip, so the damage object exists before any drawing the caller triggers next.
    XSync(d, False);
    return true;
}

long countRedraws(RedrawCounter* counter, int waitMs, const std::function<void()>& onRedraw) {
    Display* d = static_cast<Display*>(counter->display);
    if (!d) return 0;
    // Blocks only when nothing is queued yet; one wake-up is enough, since all pending events are
    // then drained.
    if (XPending(d) == 0 && waitMs > 0) {
        pollfd connection{ConnectionNumber(d), POLLIN, 0};
        poll(&connection, 1, waitMs);
    }
    while (XPending(d) > 0) {
        XEvent event;
        XNextEvent(d, &event);
        // A request is reported as its rectangles; the last of them says no more follow.
        if (event.type != counter->eventBase + XDamageNotify || reinterpret_cast<XDamageNotifyEvent*>(&event)->more)
            continue;
        ++counter->redraws;
        if (onRedraw) onRedraw();
    }
    // A running total across calls, not the count for this call alone.
    return counter->redraws;
}

void stopCountingRedraws(RedrawCounter* counter) {
    Display* d = static_cast<Display*>(counter->display);
    if (!d) return;
    if (counter->damage) XDamageDestroy(d, counter->damage);
    XCloseDisplay(d);
    // Cleared, so a second stop does nothing.
    counter->display = nullptr;
    counter->damage = 0;
}
