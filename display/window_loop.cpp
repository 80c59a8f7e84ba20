// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/window_loop.h"

#include <GL/glew.h>
#include <GL/freeglut.h>
#include <GL/glx.h>

#include <atomic>
#include <chrono>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <thread>

#include "display/frame_presentation.h"
#include "display/frame_ring.h"
#include "display/display_loss.h"
#include "display/key_state.h"
#include "display/window_keys.h"
#include "input/key_events.h"
#include "platform/process.h"
#include "runtime/run_errors.h"
#include "runtime/thread_end.h"
#include "runtime/thread_flags.h"

namespace {

// RGBA, double buffering, depth buffer and multisampling.
constexpr unsigned displayMode = GLUT_RGBA | GLUT_DOUBLE | GLUT_DEPTH | GLUT_MULTISAMPLE;
constexpr int frameWidth = 640, frameHeight = 400;
constexpr int firstTimerMs = 8;
constexpr int timerSleepMs = 4;

struct Size {
    int w, h;
    bool operator==(const Size&) const = default;
};

double frameRate = 60.0;
// windowCreated, previousWindowSize and frameAspect serve the window facilities (title,
// position, user resizing) that this system does not have; they are kept up to date all the same.
int windowCreated = 0;
Size windowSize{frameWidth, frameHeight};  // client size from the last reshape
Size previousWindowSize{frameWidth, frameHeight};
Size lastFrameSize{frameWidth, frameHeight};
float frameAspect = 1.6f;
int resizePending = 1;  // no full-screen switch before the window has reported its size
int lockWindowToFrame = 1;
int windowReshaped = 0;
int resizeMode = 0;  // user resizing modes 1 and 2 are not part of this system
int fullScreenMode = 0;
int fullScreenRequest = -1;
int smoothScaling = 0;
int drawingGuard = 0;
int swapOwed = 0;  // the last redraw came while paused and was not swapped in
int drawnSmoothing = -1;  // smoothScaling of the last redraw; -1 before the first
const FrameSlot* frameOnDisplay = nullptr;  // the slot the last redraw showed

// Why no window can be had: one line on stderr naming the display and the reason, and how to
// run without one when there is a way (setNoWindowAdvice), then exit 1.
std::string noWindowAdvice;
[[noreturn]] void noUsableDisplay(const char* name, const char* reason) {
    const std::string advice = noWindowAdvice.empty() ? std::string() : "; " + noWindowAdvice;
    if (name && *name)
        std::fprintf(stderr, "heliox4: cannot open the window on the display %s: %s%s\n", name, reason, advice.c_str());
    else
        std::fprintf(stderr, "heliox4: cannot open the window: %s%s\n", reason, advice.c_str());
    exitProcess(1);
}

// The display named by a "-display NAME" argument (glutInit reads it too), else DISPLAY.
const char* displayArgument(int argc, char** argv) {
    const char* name = nullptr;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "-display") == 0) name = argv[i + 1];
    return name;
}

// What is wrong with the display for an OpenGL window, empty when nothing is; the depth of its
// default screen when it answers. A display found usable once (when start-up chose the front
// end) is not opened again to check it.
std::string openGlDisplayProblem(const char* name, int* depth) {
    static std::string usableName;
    static int usableDepth = 0;
    const char* shown = XDisplayName(name);
    if (shown && *shown && !usableName.empty() && usableName == shown) {
        *depth = usableDepth;
        return {};
    }
    if (!shown || !*shown) return "DISPLAY is not set (no X display to show it on)";
    Display* display = XOpenDisplay(name);
    if (!display) return "no X server answers there, or it refused the connection";
    int errorBase = 0, eventBase = 0;
    const bool glx = glXQueryExtension(display, &errorBase, &eventBase);
    *depth = DefaultDepth(display, DefaultScreen(display));
    XCloseDisplay(display);
    if (glx) {
        usableName = shown;
        usableDepth = *depth;
        return {};
    }
    char reason[120];
    std::snprintf(reason, sizeof reason, "the X server offers no OpenGL (GLX) on its %d-bit screen", *depth);
    return reason;
}

// freeglut ends the process with a message of its own when there is no display or it has no
// OpenGL: look first, so that start-up ends with code 1 and our own line. Returns the depth of
// the default screen.
int checkOpenGlDisplay(const char* name) {
    int depth = 0;
    const std::string problem = openGlDisplayProblem(name, &depth);
    if (!problem.empty()) noUsableDisplay(XDisplayName(name), problem.c_str());
    return depth;
}

// After the first connection loss the program ends with code 1 through its exit sequence.
[[noreturn]] void endAfterDisplayLoss() { endFromThisThread(1); }

// Alt+Enter arrives on the key watcher's thread: the request is counted there and carried out
// by the redisplay timer on the display thread, which owns the window state.
std::atomic<int> fullScreenCyclesAsked{0};
void askFullScreenCycle() { fullScreenCyclesAsked.fetch_add(1, std::memory_order_acq_rel); }

// Whether the window shows something other than what it should: a newer frame waits, the window
// was reshaped, a full-screen change is asked, the smoothing changed (Alt+Enter between the
// sharp and the smooth variant of a full-screen mode), or a redraw made while paused is still
// unswapped and the pause is over. A composition step that made no new frame changes none of these.
bool redrawWanted() {
    return newerFrameReady() || fullScreenRequest != -1 || windowReshaped != 0 ||
           (drawnSmoothing != -1 && drawnSmoothing != smoothScaling) ||
           (swapOwed != 0 && programPaused.load(std::memory_order_acquire) == 0);
}

void redisplayTimer(int) {
    for (int n = fullScreenCyclesAsked.exchange(0, std::memory_order_acq_rel); n > 0; --n) cycleFullScreen();
    // Once the window is gone freeglut would end the process on a redisplay request.
    if (glutGetWindow() != 0 && redrawWanted()) glutPostRedisplay();
    std::this_thread::sleep_for(std::chrono::milliseconds(timerSleepMs));
    int interval = int(1000.0 / frameRate) - timerSleepMs;
    if (interval <= 0) interval = 1;
    glutTimerFunc(unsigned(interval), redisplayTimer, 0);
}

void reshapeCallback(int width, int height) {
    previousWindowSize = windowSize;
    windowSize = {width, height};
    resizePending = 0;
    windowReshaped = 1;
    resetRenderMode();
}

void displayCallback() {
    if (drawingGuard == 1) return;
    drawingGuard = 1;
    const FrameSlot* before = frameOnDisplay;
    const FrameSlot* slot = takeFrameForDisplay();
    frameOnDisplay = slot;
    if (!slot) {
        drawingGuard = 0;
        return;
    }
    // Every run draws (and swaps, unless paused). The timer asks for a run only when
    // redrawWanted finds something new; every other run is freeglut's, for a window whose
    // contents were lost (exposed, mapped, resized), which is drawn again with the same frame.
    const Size frame{slot->width, slot->height};
    windowReshaped = 0;

    if (fullScreenMode == 0 && fullScreenRequest == -1) {
        const bool frameSizeChanged = !(frame == lastFrameSize);
        frameAspect = float(frame.w) / float(frame.h);
        lastFrameSize = frame;
        if (resizeMode == 0 && !(windowSize == frame) && (lockWindowToFrame == 1 || frameSizeChanged)) {
            glutReshapeWindow(frame.w, frame.h);
            glutPostRedisplay();
            resizePending = 1;
        }
    }
    if (resizePending == 0 && fullScreenRequest != -1) {
        if (fullScreenRequest == 0) {
            if (fullScreenMode != 0) {
                resizePending = 1;
                glutReshapeWindow(frame.w, frame.h);
                glutPostRedisplay();
            }
            fullScreenMode = 0;
        } else {
            if (fullScreenMode == 0) glutFullScreen();
            fullScreenMode = fullScreenRequest;
        }
        fullScreenRequest = -1;
    }

    presentFrame(slot, slot != before, windowSize.w, windowSize.h, {fullScreenMode, smoothScaling, resizeMode});
    drawnSmoothing = smoothScaling;
    // While paused the last shown image stays: the new one is drawn but not swapped in, and is
    // drawn and swapped again once the pause is over.
    swapOwed = programPaused.load(std::memory_order_acquire) == 0 ? 0 : 1;
    if (swapOwed == 0) glutSwapBuffers();
    drawingGuard = 0;
}

// The close button only asks to close: the service thread ends the program.
void closeCallback() { closeRequests.fetch_or(1, std::memory_order_release); }

// The mouse facilities are not part of this system: their events are taken and dropped.
void mouseCallback(int, int, int, int) {}
void motionCallback(int, int) {}
void wheelCallback(int, int, int, int) {}

}  // namespace

void cycleFullScreen() {
    static constexpr int stepMode[5] = {0, 1, 1, 2, 2};
    static constexpr int stepSmooth[5] = {0, 0, 1, 0, 1};
    const int mode = fullScreenRequest != -1 ? fullScreenRequest : fullScreenMode;
    int step = mode == 0 ? 0 : mode == 1 ? 1 + smoothScaling : 3 + smoothScaling;
    step = (step + 1) % 5;
    smoothScaling = stepSmooth[step];
    if (stepMode[step] != fullScreenMode) fullScreenRequest = stepMode[step];
}

FullScreenState fullScreenState() { return {fullScreenMode, fullScreenRequest, smoothScaling}; }

void setFullScreenState(const FullScreenState& state) {
    fullScreenMode = state.fullScreenMode;
    fullScreenRequest = state.fullScreenRequest;
    smoothScaling = state.smoothScaling;
}

void setNoWindowAdvice(const std::string& advice) { noWindowAdvice = advice; }

std::string windowDisplayProblem(int argc, char** argv) {
    const char* name = displayArgument(argc, argv);
    int depth = 0;
    std::string problem = openGlDisplayProblem(name, &depth);
    if (problem.empty()) return problem;
    const char* shown = XDisplayName(name);
    return shown && *shown ? "no usable display " + std::string(shown) + " (" + problem + ")"
                           : "no usable display (" + problem + ")";
}

void prepareWindowSystem() {
    // The X input method needs the user's character type; numbers keep the C locale's point.
    std::setlocale(LC_CTYPE, "");
    installDisplayLossHandler(endAfterDisplayLoss);
    // Start-up's held keys and the lock-key synchronisation read the X server's keyboard.
    setKeyStateSource(lockKeyToggles, heldModifierKeys);
}

void openWindow(int argc, char** argv) {
    prepareWindowSystem();
    const int depth = checkOpenGlDisplay(displayArgument(argc, argv));
    glutInit(&argc, argv);
    glutInitDisplayMode(displayMode);
    glutInitWindowSize(frameWidth, frameHeight);
    if (glutGet(GLUT_DISPLAY_MODE_POSSIBLE) == 0) {
        char reason[160];
        std::snprintf(reason, sizeof reason,
                      "no OpenGL mode with RGBA, double buffering, depth buffer and multisampling "
                      "on its %d-bit screen", depth);
        noUsableDisplay(XDisplayName(displayArgument(argc, argv)), reason);
    }
    glutSetOption(GLUT_ACTION_ON_WINDOW_CLOSE, GLUT_ACTION_CONTINUE_EXECUTION);
    glutCreateWindow("Untitled");
    windowCreated = 1;
    const unsigned long window = static_cast<unsigned long>(glXGetCurrentDrawable());
    guardDisplayConnection(glXGetCurrentDisplay());
    messageBoxOwner.store(window, std::memory_order_release);

    GLenum glew = glewInit();
    if (glew != GLEW_OK) alertText(reinterpret_cast<const char*>(glewGetErrorString(glew)));
    framebufferObjects = glewIsSupported("GL_EXT_framebuffer_object") ? 1 : 0;

    glutDisplayFunc(displayCallback);
    glutTimerFunc(firstTimerMs, redisplayTimer, 0);
    glutKeyboardFunc(onGlutKeyboard);
    glutKeyboardUpFunc(onGlutKeyboardUp);
    glutSpecialFunc(onGlutSpecial);
    glutSpecialUpFunc(onGlutSpecialUp);
    glutMouseFunc(mouseCallback);
    glutMotionFunc(motionCallback);
    glutPassiveMotionFunc(motionCallback);
    glutReshapeFunc(reshapeCallback);
    glutMouseWheelFunc(wheelCallback);
    glutCloseFunc(closeCallback);
    // Alt+Enter reaches cycleFullScreen through the key events. The key watcher is the keyboard
    // (freeglut's callbacks stand in only when it cannot connect).
    fullScreenCycler = askFullScreenCycle;
    enableDetectableAutoRepeat();
    startKeyWatcher(window);

    glutMainLoop();
    closeRequests.fetch_or(1, std::memory_order_release);  // the loop ends only when the window is gone
    // The window is gone and the close request is raised: the exit sequence (service thread)
    // sends unsent printer output and ends the process. Returning from main would cut it short.
    for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(100));
}
