#include "input/window_keys.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>

#include <atomic>
#include <thread>

#include "input/code_page.h"
#include "input/key_events.h"
#include "platform/key_state.h"

namespace {

// freeglut's special-key numbers (GLUT_KEY_*), spelled out so this table reads on its own.
struct SpecialKey {
    int glut;
    int32_t code;
};
constexpr SpecialKey specialKeys[] = {
    {100, keyLeft},     {101, keyUpArrow},        {102, keyRight},      {103, keyDownArrow},
    {104, keyPageUp},   {105, keyPageDown},  {106, keyHome},       {107, keyEnd},
    {108, keyInsert},   {111, keyDelete},    {112, keyLeftShift},  {113, keyRightShift},
    {114, keyLeftCtrl}, {115, keyRightCtrl}, {116, keyLeftAlt},    {117, keyRightAlt},
};

bool ctrlHeldNow() { return isKeyHeld(keyLeftCtrl) || isKeyHeld(keyRightCtrl); }
bool shiftHeldNow() { return isKeyHeld(keyLeftShift) || isKeyHeld(keyRightShift); }

// The held-key set knows the modifiers better than glutGetModifiers, which reports the state
// before the event and shows Caps Lock as Shift.
int32_t characterCodeNow(unsigned char c) { return characterKeyCode(c, ctrlHeldNow(), shiftHeldNow()); }

// --- key watcher ---

std::thread watcher;
std::atomic<bool> watcherStop{false};

// What the Pause key's keycode last pressed as (Pause or Break), so that its release matches
// the press even when Ctrl is let go first.
int32_t pauseKeyCode = keyPause;

void watchKeyEvent(XKeyEvent& event, bool press) {
    KeySym sym = NoSymbol;
    char text[8];
    XLookupString(&event, text, sizeof text, &sym, nullptr);
    KeySym base = XLookupKeysym(&event, 0);
    bool ctrl = (event.state & ControlMask) != 0;
    uint32_t modifiers = (event.state & ShiftMask ? eventShift : 0u) | (ctrl ? eventCtrl : 0u) |
                         (event.state & Mod1Mask ? eventAlt : 0u);

    if (base == XK_Pause || base == XK_Break || sym == XK_Break) {
        if (press) {
            pauseKeyCode = (sym == XK_Break || base == XK_Break || ctrl) ? keyBreak : keyPause;
            keyDownWithModifiers(pauseKeyCode, modifiers);
        } else {
            keyUp(pauseKeyCode);
        }
        return;
    }
    int32_t lock = base == XK_Caps_Lock     ? keyCapsLock
                   : base == XK_Num_Lock    ? keyNumLock
                   : base == XK_Scroll_Lock ? keyScrollLock
                                            : 0;
    if (lock != 0) {
        if (press) {
            // X keeps no Scroll Lock toggle: ours flips at each fresh press (Ctrl+Scroll Lock
            // is Break on the PC keyboard and toggles nothing).
            if (lock == keyScrollLock && !ctrl && !isKeyHeld(keyScrollLock)) flipScrollLockToggle();
            keyDownWithModifiers(lock, modifiers);
        } else {
            keyUp(lock);
        }
        return;
    }
    // freeglut delivers only the release of Shift+Tab; the press comes from here.
    if (press && sym == XK_ISO_Left_Tab) keyDownWithModifiers(9, modifiers | eventShift);
}

void watchKeys(Display* display) {
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    while (!watcherStop.load(std::memory_order_acquire)) {
        while (XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            if (event.type == KeyPress || event.type == KeyRelease)
                watchKeyEvent(event.xkey, event.type == KeyPress);
        }
        poll(&fd, 1, 50);
    }
    XCloseDisplay(display);
}

}  // namespace

int32_t characterKeyCode(unsigned char c, bool ctrlHeld, bool shiftHeld) {
    int32_t code = c;
    if (ctrlHeld) {
        // Ctrl+Return is Return with Ctrl held, whichever of 10 or 13 it arrives as (X gives
        // 13, the same as Ctrl+M, which X cannot tell apart from it here: Return wins).
        if (c == 10 || c == 13)
            code = 13;
        else if (c >= 1 && c <= 26)
            code = c + (shiftHeld ? 64 : 96);
    }
    if (code == 127) return keyDelete;
    if (code >= 128) return latin1ToCp437(static_cast<uint8_t>(code));
    return code;
}

int32_t specialKeyCode(int key) {
    if (key >= 1 && key <= 10) return keyF1 + (key - 1) * 0x100;
    if (key == 11) return keyF11;
    if (key == 12) return keyF12;
    for (const SpecialKey& k : specialKeys)
        if (k.glut == key) return k.code;
    return -1;
}

void onGlutKeyboard(unsigned char c, int, int) {
    int32_t code = characterCodeNow(c);
    if (code >= 0) keyDown(code);
}

void onGlutKeyboardUp(unsigned char c, int, int) {
    int32_t code = characterCodeNow(c);
    if (code >= 0) keyUp(code);
}

void onGlutSpecial(int key, int, int) {
    int32_t code = specialKeyCode(key);
    if (code >= 0) keyDown(code);
}

void onGlutSpecialUp(int key, int, int) {
    int32_t code = specialKeyCode(key);
    if (code >= 0) keyUp(code);
}

void enableDetectableAutoRepeat() {
    Display* display = glXGetCurrentDisplay();
    if (display) XkbSetDetectableAutoRepeat(display, True, nullptr);
}

bool startKeyWatcher(unsigned long window) {
    if (watcher.joinable() || window == 0) return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return false;
    XSelectInput(display, static_cast<Window>(window), KeyPressMask | KeyReleaseMask);
    // Without it XTEST keys bring a spurious release on this connection.
    XkbSetDetectableAutoRepeat(display, True, nullptr);
    XFlush(display);
    watcherStop.store(false, std::memory_order_release);
    watcher = std::thread(watchKeys, display);
    return true;
}

void stopKeyWatcher() {
    if (!watcher.joinable()) return;
    watcherStop.store(true, std::memory_order_release);
    watcher.join();
}
