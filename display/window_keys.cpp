// SPDX-License-Identifier: GPL-2.0-or-later
#include "display/window_keys.h"

#include <GL/glx.h>
#include <X11/XKBlib.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <atomic>
#include <clocale>
#include <string>
#include <thread>

#include "input/key_events.h"
#include "display/display_loss.h"
#include "display/key_state.h"
#include "platform/utf8_decode.h"

namespace {

// freeglut's special-key numbers (GLUT_KEY_*), spelled out so this table reads on its own.
struct SpecialKey {
    int glut;
    int32_t code;
};
constexpr SpecialKey specialKeys[] = {
    {100, keyLeft},     {101, keyUpArrow},   {102, keyRight},     {103, keyDownArrow},
    {104, keyPageUp},   {105, keyPageDown},  {106, keyHome},      {107, keyEnd},
    {108, keyInsert},   {111, keyDelete},    {112, keyLeftShift}, {113, keyRightShift},
    {114, keyLeftCtrl}, {115, keyRightCtrl}, {116, keyLeftAlt},   {117, keyRightAlt},
};

// The keys that give no character, by keysym (the keypad's with Num Lock off among them).
struct SymKey {
    KeySym sym;
    int32_t code;
};
constexpr SymKey symKeys[] = {
    {XK_F11, keyF11},          {XK_F12, keyF12},
    {XK_Left, keyLeft},        {XK_KP_Left, keyLeft},         {XK_Up, keyUpArrow},
    {XK_KP_Up, keyUpArrow},    {XK_Right, keyRight},          {XK_KP_Right, keyRight},
    {XK_Down, keyDownArrow},   {XK_KP_Down, keyDownArrow},    {XK_Prior, keyPageUp},
    {XK_KP_Prior, keyPageUp},  {XK_Next, keyPageDown},        {XK_KP_Next, keyPageDown},
    {XK_Home, keyHome},        {XK_KP_Home, keyHome},         {XK_End, keyEnd},
    {XK_KP_End, keyEnd},       {XK_Insert, keyInsert},        {XK_KP_Insert, keyInsert},
    {XK_Delete, keyDelete},    {XK_KP_Delete, keyDelete},     {XK_Shift_L, keyLeftShift},
    {XK_Shift_R, keyRightShift}, {XK_Control_L, keyLeftCtrl}, {XK_Control_R, keyRightCtrl},
    {XK_Alt_L, keyLeftAlt},    {XK_Meta_L, keyLeftAlt},       {XK_Alt_R, keyRightAlt},
    {XK_Meta_R, keyRightAlt},  {XK_Pause, keyPause},
};

bool ctrlHeldNow() { return isKeyHeld(keyLeftCtrl) || isKeyHeld(keyRightCtrl); }
bool shiftHeldNow() { return isKeyHeld(keyLeftShift) || isKeyHeld(keyRightShift); }

// --- key watcher ---

struct Watcher {
    Display* display = nullptr;
    Window window = 0;
    XIM inputMethod = nullptr;
    XIC inputContext = nullptr;
};

std::atomic<bool> watcherRunning{false};
std::atomic<bool> watcherStop{false};
int watcherWakeFd = -1;  // stopKeyWatcher wakes the watcher's poll through it

// What each keycode's last press delivered, so that its release lets go of the same code even
// when the modifiers or the composition differ by then. Watcher thread only.
int32_t pressedAs[256];

void pressed(const XKeyEvent& event, int32_t code, uint32_t modifiers) {
    if (event.keycode < 256) pressedAs[event.keycode] = code;
    keyDownWithModifiers(code, modifiers);
}

// The text a key press types, as code points: through the input method when there is one
// (dead keys and Compose sequences give their composed letter there), else Latin-1.
std::u32string typedText(XKeyEvent& event, XIC inputContext, KeySym* sym) {
    std::u32string text;
    char bytes[64];
    if (inputContext) {
        Status status = 0;
        int n = Xutf8LookupString(inputContext, &event, bytes, sizeof bytes, sym, &status);
        if (status != XLookupChars && status != XLookupBoth) return text;
        // A byte that starts no well-formed character is dropped, not guessed at.
        const auto* u = reinterpret_cast<const unsigned char*>(bytes);
        for (int i = 0; i < n;) {
            char32_t cp = 0;
            const int length = decodeUtf8(u + i, static_cast<size_t>(n - i), &cp);
            if (length > 0) text += cp;
            i += length > 0 ? length : 1;
        }
        return text;
    }
    int n = XLookupString(&event, bytes, sizeof bytes, sym, nullptr);
    for (int i = 0; i < n; ++i) text += char32_t(static_cast<unsigned char>(bytes[i]));
    return text;
}

// What the Pause key's keycode last pressed as (Pause or Break), so that its release matches
// the press even when Ctrl is let go first.
int32_t pauseKeyCode = keyPause;

void watchKeyEvent(XKeyEvent& event, bool press, XIC inputContext) {
    const KeySym base = XLookupKeysym(&event, 0);
    const bool ctrl = (event.state & ControlMask) != 0, shift = (event.state & ShiftMask) != 0;
    const uint32_t modifiers =
        (shift ? eventShift : 0u) | (ctrl ? eventCtrl : 0u) | (event.state & Mod1Mask ? eventAlt : 0u);

    if (base == XK_Pause || base == XK_Break) {
        KeySym sym = NoSymbol;
        char ignored[8];
        XLookupString(&event, ignored, sizeof ignored, &sym, nullptr);
        if (press) {
            pauseKeyCode = (sym == XK_Break || base == XK_Break || ctrl) ? keyBreak : keyPause;
            keyDownWithModifiers(pauseKeyCode, modifiers);
        } else {
            keyUp(pauseKeyCode);
        }
        return;
    }
    // Caps Lock and Num Lock reach keyDown and keyUp through their toggles alone. A toggle turns
    // on at the press and off at the release of the next press: look at both.
    if (base == XK_Caps_Lock || base == XK_Num_Lock) {
        syncLockKeysNow(modifiers);
        return;
    }
    if (base == XK_Scroll_Lock) {
        if (press) {
            // X keeps no Scroll Lock toggle: ours flips at each fresh press (Ctrl+Scroll Lock
            // is Break on the PC keyboard and toggles nothing).
            if (!ctrl && !isKeyHeld(keyScrollLock)) flipScrollLockToggle();
            keyDownWithModifiers(keyScrollLock, modifiers);
        } else {
            keyUp(keyScrollLock);
        }
        return;
    }
    if (!press) {
        if (event.keycode < 256 && pressedAs[event.keycode] != 0) {
            keyUp(pressedAs[event.keycode]);
            pressedAs[event.keycode] = 0;
        }
        return;
    }

    KeySym sym = NoSymbol;
    const std::u32string text = typedText(event, inputContext, &sym);
    if (!text.empty()) {
        for (char32_t c : text) {
            // X gives 13 for Ctrl+M as for Ctrl+Return; the keysym tells them apart.
            if (ctrl && c == 13 && sym != XK_Return && sym != XK_KP_Enter) c = shift ? 'M' : 'm';
            const int32_t code = characterKeyCode(c, ctrl, shift);
            if (code >= 0) pressed(event, code, modifiers);
        }
        return;
    }
    if (sym == XK_ISO_Left_Tab) {  // Shift+Tab
        pressed(event, 9, modifiers | eventShift);
        return;
    }
    int32_t code = keysymKeyCode(sym);
    if (code < 0) code = keysymKeyCode(base);
    if (code >= 0) pressed(event, code, modifiers);
}

void watchKeys(Watcher w) {
    pollfd fds[2] = {{ConnectionNumber(w.display), POLLIN, 0}, {watcherWakeFd, POLLIN, 0}};
    while (!watcherStop.load(std::memory_order_acquire)) {
        while (XPending(w.display) > 0) {
            XEvent event;
            XNextEvent(w.display, &event);
            // The input method takes the keys of a composition (a dead key, Compose and what
            // follows it) and gives the composed letter with the last one.
            if (w.inputContext && XFilterEvent(&event, None)) continue;
            if (event.type == KeyPress || event.type == KeyRelease)
                watchKeyEvent(event.xkey, event.type == KeyPress, w.inputContext);
            else if (event.type == MappingNotify)
                XRefreshKeyboardMapping(&event.xmapping);
        }
        // Sleeps until the server sends something or a stop is asked for.
        poll(fds, 2, -1);
    }
    if (w.inputContext) XDestroyIC(w.inputContext);
    if (w.inputMethod) XCloseIM(w.inputMethod);
    XCloseDisplay(w.display);
    watcherRunning.store(false, std::memory_order_release);
    watcherRunning.notify_all();
}

// The X input method of the locale's character type, local to this process: dead keys and the
// locale's Compose table (and the user's ~/.XCompose), without an input-method server.
void openInputMethod(Watcher* w) {
    XSetLocaleModifiers("@im=none");
    w->inputMethod = XOpenIM(w->display, nullptr, nullptr, nullptr);
    if (!w->inputMethod) return;
    w->inputContext = XCreateIC(w->inputMethod, XNInputStyle, XIMPreeditNothing | XIMStatusNothing, XNClientWindow,
                                w->window, XNFocusWindow, w->window, nullptr);
    if (!w->inputContext) {
        XCloseIM(w->inputMethod);
        w->inputMethod = nullptr;
        return;
    }
    XSetICFocus(w->inputContext);
}

}  // namespace

int32_t specialKeyCode(int key) {
    if (key >= 1 && key <= 10) return keyF1 + (key - 1) * 0x100;
    if (key == 11) return keyF11;
    if (key == 12) return keyF12;
    for (const SpecialKey& k : specialKeys)
        if (k.glut == key) return k.code;
    return -1;
}

int32_t keysymKeyCode(unsigned long keysym) {
    if (keysym >= XK_F1 && keysym <= XK_F10) return keyF1 + int32_t(keysym - XK_F1) * 0x100;
    for (const SymKey& k : symKeys)
        if (k.sym == keysym) return k.code;
    return -1;
}

void onGlutKeyboard(unsigned char c, int, int) {
    if (keyWatcherRunning()) return;
    int32_t code = characterKeyCode(c, ctrlHeldNow(), shiftHeldNow());
    if (code >= 0) keyDown(code);
}

void onGlutKeyboardUp(unsigned char c, int, int) {
    if (keyWatcherRunning()) return;
    int32_t code = characterKeyCode(c, ctrlHeldNow(), shiftHeldNow());
    if (code >= 0) keyUp(code);
}

void onGlutSpecial(int key, int, int) {
    if (keyWatcherRunning()) return;
    int32_t code = specialKeyCode(key);
    if (code >= 0) keyDown(code);
}

void onGlutSpecialUp(int key, int, int) {
    if (keyWatcherRunning()) return;
    int32_t code = specialKeyCode(key);
    if (code >= 0) keyUp(code);
}

void enableDetectableAutoRepeat() {
    Display* display = glXGetCurrentDisplay();
    if (display) XkbSetDetectableAutoRepeat(display, True, nullptr);
}

bool startKeyWatcher(unsigned long window) {
    if (watcherRunning.load(std::memory_order_acquire) || window == 0) return false;
    Watcher w;
    w.window = static_cast<Window>(window);
    w.display = XOpenDisplay(nullptr);
    if (!w.display) return false;
    guardDisplayConnection(w.display);
    openInputMethod(&w);
    long methodEvents = 0;
    if (w.inputContext) XGetICValues(w.inputContext, XNFilterEvents, &methodEvents, nullptr);
    XSelectInput(w.display, w.window, KeyPressMask | KeyReleaseMask | methodEvents);
    // Without it XTEST keys bring a spurious release on this connection.
    XkbSetDetectableAutoRepeat(w.display, True, nullptr);
    XFlush(w.display);
    if (watcherWakeFd < 0) watcherWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (watcherWakeFd < 0) {
        XCloseDisplay(w.display);
        return false;
    }
    uint64_t stale = 0;
    [[maybe_unused]] ssize_t drained = read(watcherWakeFd, &stale, sizeof stale);  // a past stop's
    for (int32_t& code : pressedAs) code = 0;
    watcherStop.store(false, std::memory_order_release);
    watcherRunning.store(true, std::memory_order_release);
    // Detached: nothing joinable is left for the process exit, however it comes.
    std::thread(watchKeys, w).detach();
    return true;
}

bool keyWatcherRunning() { return watcherRunning.load(std::memory_order_acquire); }

void stopKeyWatcher() {
    if (!watcherRunning.load(std::memory_order_acquire)) return;
    watcherStop.store(true, std::memory_order_release);
    uint64_t one = 1;
    [[maybe_unused]] ssize_t n = write(watcherWakeFd, &one, sizeof one);
    while (watcherRunning.load(std::memory_order_acquire)) watcherRunning.wait(true, std::memory_order_acquire);
}
