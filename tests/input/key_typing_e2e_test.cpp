// SPDX-License-Identifier: GPL-2.0-or-later
// Typing into a real freeglut window under Xvfb: xdotool sends key events through the X server,
// the window callbacks and the key watcher turn them into key codes, and the key queue must
// hold what the user typed. Skipped when Xvfb or xdotool is missing.
#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool) would break its templates.
#include <GL/freeglut.h>
#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "input/key_events.h"
#include "input/key_queue.h"
#include "input/line_input.h"
#include "display/window_keys.h"
#include "console/text_page.h"
#include "runtime/rt_string.h"
#include "display/key_state.h"
#include "runtime/thread_flags.h"

extern char** environ;

namespace {

struct Entry {
    int character, scan;
    bool operator==(const Entry&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Entry& e) { return o << "(" << e.character << ", 0x" << std::hex << e.scan << std::dec << ")"; }

bool executable(const char* path) { return access(path, X_OK) == 0; }

// A deadline times HELIOX_TEST_TIMEOUT_SCALE (default 3), the one setting of the e2e harness.
int scaledMs(int ms) {
    const char* text = std::getenv("HELIOX_TEST_TIMEOUT_SCALE");
    double scale = text ? std::strtod(text, nullptr) : 0;
    if (!(scale > 0 && scale < 1000)) scale = 3;
    return int(ms * scale);
}

// An Xvfb server of our own; it picks a free display number itself (-displayfd) so that
// servers started at the same time by other tests never collide. Stopped by its own process id.
struct XServer {
    pid_t pid = 0;
    std::string name;

    bool start() {
        int fds[2];
        if (pipe(fds) != 0) return false;
        std::string writeFd = std::to_string(fds[1]);
        const char* argv[] = {"Xvfb", "-displayfd", writeFd.c_str(), "-screen", "0", "1920x1080x24",
                              "-noreset", "-nolisten", "tcp", nullptr};
        const pid_t parent = getpid();
        pid = fork();
        if (pid == 0) {
            // The server ends with this test process however that ends (SIGTERM: it then removes
            // its socket and lock file).
            prctl(PR_SET_PDEATHSIG, SIGTERM);
            if (getppid() != parent) _exit(1);
            close(fds[0]);
            int devnull = open("/dev/null", O_RDWR);
            dup2(devnull, 0);
            dup2(devnull, 1);
            dup2(devnull, 2);
            execv("/usr/bin/Xvfb", const_cast<char**>(argv));
            _exit(127);
        }
        close(fds[1]);
        if (pid < 0) {
            close(fds[0]);
            pid = 0;
            return false;
        }
        // The server writes its display number once it accepts connections.
        std::string number;
        char c;
        pollfd wait{fds[0], POLLIN, 0};
        while (poll(&wait, 1, scaledMs(10000)) > 0 && read(fds[0], &c, 1) == 1 && c != '\n') number += c;
        close(fds[0]);
        if (number.empty()) {
            stop();
            return false;
        }
        name = ":" + number;
        setenv("DISPLAY", name.c_str(), 1);
        return true;
    }
    void stop() {
        if (pid > 0) {
            kill(pid, SIGTERM);
            waitpid(pid, nullptr, 0);
        }
        pid = 0;
    }
};

XServer server;
int window = 0;
std::string windowId;

void drawNothing() {
    glClear(GL_COLOR_BUFFER_BIT);
    glutSwapBuffers();
}

void pump(int ms) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        glutMainLoopEvent();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

int run(const std::string& command) { return std::system(command.c_str()); }

// Pumps the window's events until state holds or the scaled deadline passes.
bool pumpUntil(int ms, const std::function<bool()>& state) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(ms));
    while (!state()) {
        if (std::chrono::steady_clock::now() >= end) return false;
        pump(10);
    }
    return true;
}

std::vector<Entry> drainQueue() {
    std::vector<Entry> out;
    uint8_t e[2];
    while (takeKeyEntry(e)) out.push_back({e[0], e[1]});
    return out;
}

// Runs xdotool on the window's display, then gives both connections time to deliver.
std::vector<Entry> typed(const std::string& xdotoolArguments, size_t expected) {
    EXPECT_EQ(run("xdotool " + xdotoolArguments), 0) << xdotoolArguments;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(3000));
    while (static_cast<size_t>(keyQueueCount()) < expected && std::chrono::steady_clock::now() < end) pump(10);
    pump(150);  // anything extra would show up now
    return drainQueue();
}

// A keyboard layout the tests type on, with the key that tells it from the others: sent by its
// keysym, the probe gives the probe entry only while the window reads the keyboard with this
// layout (ñ on the Spanish layout is ; on the US one, the same key).
struct Layout {
    const char* name;
    const char* options;  // setxkbmap options, "" for none
    const char* probe;
    Entry probeEntry;
};
const Layout usLayout{"us", "", "key semicolon", {';', 0x27}};
const Layout spanishLayout{"es", "", "key ntilde", {164, 0}};
// Spanish with a Compose key on Menu, as a user who types Compose sequences sets it up.
const Layout spanishComposeLayout{"es", "compose:menu", "key ntilde", {164, 0}};

// Sets the server's layout and waits until the window types with it. The server sends its
// mapping notifications before any key pressed after the change and the key watcher reads them
// in that order, so the probe's entry shows that the window has taken the whole change.
bool setLayout(const Layout& layout) {
    std::string command = "setxkbmap -display " + server.name + " -option ''";
    if (*layout.options) command += std::string(" -option ") + layout.options;
    if (run(command + " " + layout.name) != 0) return false;
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(scaledMs(10000));
    for (;;) {
        if (typed(layout.probe, 1) == std::vector<Entry>{layout.probeEntry}) return true;
        if (std::chrono::steady_clock::now() >= end) return false;
    }
}

class Typing : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        if (!executable("/usr/bin/Xvfb") || !executable("/usr/bin/xdotool")) return;
        if (!server.start()) return;
        int argc = 1;
        char name[] = "typing";
        char* argv[] = {name, nullptr};
        glutInit(&argc, argv);
        glutInitDisplayMode(GLUT_RGBA | GLUT_DOUBLE);
        glutInitWindowSize(640, 400);
        window = glutCreateWindow("Untitled");
        glutDisplayFunc(drawNothing);
        glutKeyboardFunc(onGlutKeyboard);
        glutKeyboardUpFunc(onGlutKeyboardUp);
        glutSpecialFunc(onGlutSpecial);
        glutSpecialUpFunc(onGlutSpecialUp);
        enableDetectableAutoRepeat();
        // The lock keys follow the X server's keyboard, as the window's start-up sets it.
        setKeyStateSource(lockKeyToggles, heldModifierKeys);
        unsigned long id = glXGetCurrentDrawable();
        windowId = std::to_string(id);
        startKeyWatcher(id);
        pump(300);
        // No window manager: XTEST keys go to the window under the pointer.
        run("xdotool windowmove --sync " + windowId + " 0 0");
        run("xdotool mousemove --sync 200 200");
        pump(200);
    }
    static void TearDownTestSuite() {
        stopKeyWatcher();
        closeKeyStateConnection();
        if (window) {
            glutDestroyWindow(window);
            glutExit();
            window = 0;
        }
        server.stop();
    }
    void SetUp() override {
        ASSERT_NE(window, 0) << "no Xvfb window (Debian packages xvfb and xdotool)";
        resetThreadFlags();
        pump(50);
        drainQueue();
    }
    // A test that changes the layout leaves the US one behind, however it ended.
    void TearDown() override {
        if (layoutChanged) {
            EXPECT_TRUE(setLayout(usLayout)) << "the window did not take the US layout back";
        }
    }
    void useLayout(const Layout& layout) {
        layoutChanged = true;
        ASSERT_TRUE(setLayout(layout)) << "the window did not take the layout " << layout.name << " " << layout.options
                                       << " (setxkbmap: Debian x11-xkb-utils)";
    }
    bool layoutChanged = false;
};

TEST_F(Typing, KeysArriveAsQueueEntries) {
    struct Case {
        const char* xdotool;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {"type abc", {{'a', 0x1E}, {'b', 0x30}, {'c', 0x2E}}},
        {"key shift+s", {{'S', 0x1F}}},
        {"key ctrl+s", {{19, 0x1F}}},
        {"key alt+s", {{0, 0x1F}}},
        {"key Left", {{0, 0x4B}}},
        {"key ctrl+Left", {{0, 0x73}}},
        {"key shift+Tab", {{0, 0x0F}}},           // the press comes from the key watcher
        {"key Tab", {{9, 0x0F}}},
        {"key Delete", {{0, 0x53}}},
        {"key Return", {{13, 0x1C}}},
        {"key ctrl+Return", {{10, 0x1C}}},
        {"key ctrl+m", {{13, 0x32}}},             // told apart from Ctrl+Return by its keysym
        {"key ctrl+KP_Enter", {{10, 0x1C}}},
        {"key KP_Delete", {{0, 0x53}}},           // keypad Delete with Num Lock off is Delete
        {"key F1 shift+F1", {{0, 0x3B}, {0, 0x54}}},
        {"key alt+space", {}},
        {"key Num_Lock Num_Lock", {}},
        {"type 1.5", {{'1', 0x02}, {'.', 0x34}, {'5', 0x06}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdotool);
        EXPECT_EQ(typed(c.xdotool, c.expected.size()), c.expected);
        EXPECT_EQ(endRequested.load(), 0);
        EXPECT_EQ(programPaused.load(), 0);
    }
    EXPECT_FALSE(isKeyHeld(keyLeftShift));
    EXPECT_FALSE(isKeyHeld(keyLeftCtrl));
    EXPECT_FALSE(isKeyHeld(keyLeftAlt));
}

TEST_F(Typing, SpanishKeyboardGivesCodePage437) {
    ASSERT_NO_FATAL_FAILURE(useLayout(spanishLayout));
    EXPECT_EQ(typed("key ntilde", 1), (std::vector<Entry>{{164, 0}}));
    EXPECT_EQ(typed("key shift+ntilde", 1), (std::vector<Entry>{{165, 0}}));
    EXPECT_EQ(typed("type ñ", 1), (std::vector<Entry>{{164, 0}}));
    EXPECT_EQ(typed("key ccedilla", 1), (std::vector<Entry>{{135, 0}}));
    EXPECT_EQ(typed("key masculine", 1), (std::vector<Entry>{{167, 0}}));
    EXPECT_EQ(typed("key exclamdown", 1), (std::vector<Entry>{{173, 0}}));
    EXPECT_EQ(typed("type España", 6),
              (std::vector<Entry>{{'E', 0x12}, {'s', 0x1F}, {'p', 0x19}, {'a', 0x1E}, {164, 0}, {'a', 0x1E}}));
}

// Dead keys and Compose sequences through the X input method: the composed letter is typed once,
// in code page 437; a letter code page 437 lacks is folded to the plain letter. Every key is one
// the layout has, pressed as a person on a Spanish keyboard presses it.
TEST_F(Typing, DeadKeysAndComposeGiveTheComposedLetter) {
    ASSERT_NO_FATAL_FAILURE(useLayout(spanishComposeLayout));
    struct Case {
        const char* xdotool;
        std::vector<Entry> expected;
    };
    const Case cases[] = {
        {"key dead_acute a", {{160, 0}}},
        {"key dead_acute e dead_acute i dead_acute o dead_acute u", {{130, 0}, {161, 0}, {162, 0}, {163, 0}}},
        {"key dead_acute shift+e", {{144, 0}}},
        {"key dead_diaeresis u dead_diaeresis shift+u", {{129, 0}, {154, 0}}},
        {"key dead_acute shift+a", {{'A', 0x1E}}},  // Á: folded
        {"key dead_grave shift+o", {{'O', 0x18}}},  // Ò: folded
        {"key Multi_key apostrophe a", {{160, 0}}},
        {"key shift+c dead_acute a d i z", {{'C', 0x2E}, {160, 0}, {'d', 0x20}, {'i', 0x17}, {'z', 0x2C}}},
        {"key dead_acute shift+a shift+v dead_acute shift+i", {{'A', 0x1E}, {'V', 0x2F}, {'I', 0x17}}},
        {"key ISO_Level3_Shift+e e", {{'e', 0x12}}},  // AltGr+E is €, which code page 437 lacks
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xdotool);
        EXPECT_EQ(typed(c.xdotool, c.expected.size()), c.expected);
    }
}

// A letter the layout lacks, put on a spare keycode while the window runs (as xmodmap does, and
// xdotool's type for a moment): the window reads the new mapping and types the letter. The key
// is pressed only once the window has taken the mapping, and the keycode put back only once the
// keys have arrived, so however late the window reads, it reads them with the mapping they were
// typed on.
TEST_F(Typing, ALetterOnARemappedKeycodeIsTyped) {
    Display* display = XOpenDisplay(server.name.c_str());
    ASSERT_NE(display, nullptr);
    int low = 0, high = 0, perKeycode = 0;
    XDisplayKeycodes(display, &low, &high);
    KeySym* map = XGetKeyboardMapping(display, KeyCode(low), high - low + 1, &perKeycode);
    int spare = 0;
    for (int code = high; code >= low && spare == 0 && map; --code) {
        bool empty = true;
        for (int i = 0; i < perKeycode; ++i) empty = empty && map[(code - low) * perKeycode + i] == NoSymbol;
        if (empty) spare = code;
    }
    if (map) XFree(map);
    if (spare == 0) XCloseDisplay(display);
    ASSERT_NE(spare, 0) << "no keycode without a keysym";
    // The keycode goes back to no keysym however the test ends.
    struct PutBack {
        Display* display;
        int code;
        ~PutBack() {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(display, code, 1, &none, 1);
            XSync(display, False);
            XCloseDisplay(display);
        }
    } putBack{display, spare};

    KeySym letters[] = {XK_aacute, XK_Aacute};
    XChangeKeyboardMapping(display, spare, 2, letters, 1);
    XSync(display, False);
    // A key pressed after the change has arrived: the window has read the notification before it.
    ASSERT_EQ(typed("key x", 1), (std::vector<Entry>{{'x', 0x2D}}));
    // xdotool, started after the change, finds aacute on the spare keycode and maps nothing itself.
    EXPECT_EQ(typed("key shift+c aacute d i z", 5),
              (std::vector<Entry>{{'C', 0x2E}, {160, 0}, {'d', 0x20}, {'i', 0x17}, {'z', 0x2C}}));
    EXPECT_EQ(typed("key Aacute", 1), (std::vector<Entry>{{'A', 0x1E}}));  // Á: folded
}

// Num Lock reaches the key events through its toggle alone: turned on with Ctrl held it pauses,
// turned off with Ctrl held it only lets go, and the next key is typed.
TEST_F(Typing, CtrlNumLockPausesOnlyWhenTurningOn) {
    EXPECT_EQ(typed("key ctrl+Num_Lock", 0), std::vector<Entry>{});
    EXPECT_EQ(programPaused.load(), 1);
    EXPECT_EQ(typed("key x", 0), std::vector<Entry>{});  // ends the pause, swallowed
    EXPECT_EQ(typed("key ctrl+Num_Lock", 0), std::vector<Entry>{});
    EXPECT_EQ(programPaused.load(), 0);
    EXPECT_EQ(typed("key y", 1), (std::vector<Entry>{{'y', 0x15}}));
    EXPECT_FALSE(isKeyHeld(keyNumLock));
}

TEST_F(Typing, PauseAndTheKeyThatEndsIt) {
    EXPECT_EQ(typed("key Pause", 0), std::vector<Entry>{});
    EXPECT_TRUE(pumpUntil(3000, [] { return programPaused.load() == 1; }));
    EXPECT_EQ(pendingEvent.load(), 1);
    EXPECT_EQ(typed("key x", 0), std::vector<Entry>{});  // swallowed
    EXPECT_TRUE(pumpUntil(3000, [] { return programPaused.load() == 0; }));
    EXPECT_EQ(typed("key y", 1), (std::vector<Entry>{{'y', 0x15}}));
}

TEST_F(Typing, BreakAndAltF4EndTheProgram) {
    for (const char* keys : {"key ctrl+Pause", "key Break", "key alt+F4"}) {
        SCOPED_TRACE(keys);
        resetThreadFlags();
        EXPECT_EQ(typed(keys, 0), std::vector<Entry>{});
        EXPECT_TRUE(pumpUntil(3000, [] { return endRequested.load() == 1; }));
    }
}

TEST_F(Typing, CapsLockFollowsTheServer) {
    EXPECT_EQ(typed("key Caps_Lock", 0), std::vector<Entry>{});
    EXPECT_TRUE(lockKeyToggles() & capsLockToggle);
    syncLockKeys();
    EXPECT_EQ(heldKeyTag(keyCapsLock), 301);
    EXPECT_EQ(typed("key s", 1), (std::vector<Entry>{{'S', 0x1F}}));
    EXPECT_EQ(typed("key Caps_Lock", 0), std::vector<Entry>{});
    EXPECT_FALSE(lockKeyToggles() & capsLockToggle);
    syncLockKeys();
    EXPECT_FALSE(isKeyHeld(keyCapsLock));
}

TEST_F(Typing, HeldKeyRepeatsAsPresses) {
    run("xdotool keydown a");
    pump(1200);  // the server's auto-repeat starts after about 660 ms
    run("xdotool keyup a");
    pump(200);
    std::vector<Entry> got = drainQueue();
    EXPECT_GE(got.size(), 2u);
    for (const Entry& e : got) EXPECT_EQ(e, (Entry{'a', 0x1E}));
    EXPECT_FALSE(isKeyHeld('a'));  // the last event was the one release
}

// The whole road: keys typed on a Spanish keyboard into the window, line input on a program
// thread of its own, the place name and a number in their variables.
TEST_F(Typing, TypedLinesReachTheVariables) {
    ASSERT_NO_FATAL_FAILURE(useLayout(spanishLayout));
    initStringStore();
    initPageTable();
    setTextMode(80, 25, 16);
    RtString* place = newString(0, false);
    float latitude = 0;
    std::atomic<int> done{0};
    std::thread program([&] {
        inputTypes[1] = stringTypeWord;
        inputTargets[1] = place;
        lineInput(1, true);
        inputTypes[1] = singleTypeWord;
        inputTargets[1] = &latitude;
        lineInput(1, true);
        done = 1;
    });
    pump(100);
    run("xdotool type --delay 30 'La Coruña'");
    run("xdotool key Return");
    pump(200);
    run("xdotool type --delay 30 '43,x.3+7'");  // the comma, x and + are refused
    run("xdotool key BackSpace Return");
    if (!pumpUntil(10000, [&] { return done.load() != 0; })) {
        exitAcknowledged = 1;  // lets line input return
        program.join();
        FAIL() << "line input did not finish";
    }
    program.join();
    EXPECT_EQ(std::string(reinterpret_cast<char*>(place->text), place->length), "La Coru\xa4" "a");
    EXPECT_EQ(latitude, 43.3f);
    const TextPage* page = target();
    std::string row1, row2;
    for (int c = 0; c < 9; ++c) row1 += static_cast<char>(page->cells[c * 2]);
    for (int c = 0; c < 4; ++c) row2 += static_cast<char>(page->cells[(80 + c) * 2]);
    EXPECT_EQ(row1, "La Coru\xa4" "a");
    EXPECT_EQ(row2, "43.3");
}

}  // namespace
