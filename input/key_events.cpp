// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/key_events.h"

#include <algorithm>
#include <mutex>
#include <vector>

#include "input/key_code_table.h"
#include "input/key_queue.h"
#include "runtime/program_frame.h"
#include "runtime/thread_flags.h"

void (*fullScreenCycler)() = nullptr;

namespace {

// Serialises keyDown and keyUp between the display thread (and its key watcher) and the
// service thread. It also makes the queue's producer side single-threaded: the key watcher
// queues Shift+Tab, the window callbacks everything else.
std::mutex keyEventLock;
std::vector<HeldKey> heldKeys;

uint32_t noKeyState() { return 0; }
uint32_t (*togglesSource)() = noKeyState;
uint32_t (*heldSource)() = noKeyState;

// Closing bits for a program that handles the close itself (never the calculator).
enum : int32_t { closeByAltF4 = 1, closeByBreak = 2 };

// --- under keyEventLock ---

std::vector<HeldKey>::iterator findHeld(int32_t code) {
    return std::find_if(heldKeys.begin(), heldKeys.end(), [code](const HeldKey& k) { return k.code == code; });
}
bool held(int32_t code) { return findHeld(code) != heldKeys.end(); }
void addHeld(int32_t code, int32_t tag) {
    if (!held(code)) heldKeys.push_back({code, tag});
}
void removeHeld(int32_t code) {
    auto it = findHeld(code);
    if (it != heldKeys.end()) heldKeys.erase(it);
}
void toggleHeld(int32_t code) {
    if (held(code))
        removeHeld(code);
    else
        heldKeys.push_back({code, 0});
}

// The Shift, Ctrl and Alt keys down for one event: the held-key set, plus those the event
// itself reports (keys from the key watcher, whose connection can run ahead of the window
// callbacks that put the modifiers into the set).
struct Modifiers {
    bool shift, ctrl, alt;
};

Modifiers modifiersFor(uint32_t eventModifiers) {
    return {held(keyLeftShift) || held(keyRightShift) || (eventModifiers & eventShift),
            held(keyLeftCtrl) || held(keyRightCtrl) || (eventModifiers & eventCtrl),
            held(keyLeftAlt) || held(keyRightAlt) || (eventModifiers & eventAlt)};
}

// The later test wins: Alt beats Ctrl beats Shift.
int modifierState(Modifiers m) {
    int state = 0;
    if (m.shift) state = 1;
    if (m.ctrl) state = 2;
    if (m.alt) state = 3;
    return state;
}

void requestEnd(int32_t closeBit) {
    if (programHandlesClose.load(std::memory_order_acquire) != 0)
        closeRequests.fetch_or(closeBit, std::memory_order_release);
    else
        endRequested.store(1, std::memory_order_release);
    wakeServiceThread();  // it may rest while the program waits for a key
}

void queueByColumn(uint16_t v, uint8_t scan) {
    if (v == 0) return;
    if (v & 0xFF00)
        appendKeyEntry(0, static_cast<uint8_t>(v >> 8));
    else
        appendKeyEntry(static_cast<uint8_t>(v), scan);
}

void queueCharacter(int32_t c, Modifiers m) {
    const KeyCodeRow& row = keyCodeRow(c);
    if (row.scan == 0) {
        appendKeyEntry(static_cast<uint8_t>(c), 0);
        return;
    }
    queueByColumn(keyCodeColumn(row, modifierState(m)), row.scan);
}

void queueExtended(int32_t code, bool insertRepeat, Modifiers m) {
    int scan = code / 256;
    const KeyCodeRow& row = keyCodeRow(256 + scan);
    if (row.none == 0) {
        appendKeyEntry(0, static_cast<uint8_t>(scan));
        return;
    }
    int state = modifierState(m);
    if (code == keyInsert && !insertRepeat && state == 0) toggleHeld(markerInsertModeOn);
    queueByColumn(keyCodeColumn(row, state), row.scan);
}

// Returns true when Alt+Enter asks for the full-screen cycle (run after the lock is released).
bool keyDownLocked(int32_t code, int32_t tag, uint32_t eventModifiers) {
    if (code == 0) code = keyCharacterZero;
    bool insertRepeat = code == keyInsert && held(keyInsert);
    bool scrollRepeat = code == keyScrollLock && held(keyScrollLock);
    addHeld(code, tag);
    Modifiers m = modifiersFor(eventModifiers);

    if (code == keyBreak || (code == keyScrollLock && m.ctrl)) {
        requestEnd(closeByBreak);
        return false;
    }
    if (code == keyF4 && m.alt) {
        requestEnd(closeByAltF4);
        return false;
    }
    if (code == keyPause || (code == keyNumLock && m.ctrl)) {
        programPaused.store(1, std::memory_order_release);
        pendingEvent.store(1, std::memory_order_release);
        return false;
    }
    if (programPaused.load(std::memory_order_acquire)) {
        programPaused.store(0, std::memory_order_release);  // the key that ends a pause is swallowed
        wakePausedProgram();
        return false;
    }
    if (code == 13 && m.alt) return true;

    if (code <= 255 || code == keyCharacterZero)
        queueCharacter(code == keyCharacterZero ? 0 : code, m);
    else if (code <= 65535)
        queueExtended(code, insertRepeat, m);
    else if (code == keyScrollLock && !scrollRepeat)
        toggleHeld(markerScrollLockOn);
    return false;
}

}  // namespace

void keyDown(int32_t code, int32_t tag) { keyDownWithModifiers(code, 0, tag); }

void keyDownWithModifiers(int32_t code, uint32_t eventModifiers, int32_t tag) {
    bool cycle;
    {
        std::lock_guard<std::mutex> hold(keyEventLock);
        cycle = keyDownLocked(code, tag, eventModifiers);
    }
    if (cycle && fullScreenCycler) fullScreenCycler();
}

void keyUp(int32_t code) {
    if (code == 0) code = keyCharacterZero;
    std::lock_guard<std::mutex> hold(keyEventLock);
    removeHeld(code);
}

bool isKeyHeld(int32_t code) {
    std::lock_guard<std::mutex> hold(keyEventLock);
    return held(code);
}

int32_t heldKeyTag(int32_t code) {
    std::lock_guard<std::mutex> hold(keyEventLock);
    auto it = findHeld(code);
    return it == heldKeys.end() ? -1 : it->tag;
}

int heldKeyCount() {
    std::lock_guard<std::mutex> hold(keyEventLock);
    return static_cast<int>(heldKeys.size());
}

void syncLockKeys() { syncLockKeysNow(0); }

void syncLockKeysNow(uint32_t eventModifiers) {
    // The service thread and the key watcher both realign: one at a time, so a toggle is acted
    // on once.
    static std::mutex syncLock;
    std::lock_guard<std::mutex> one(syncLock);
    uint32_t toggles = togglesSource();
    bool capsHeld, numHeld;
    {
        std::lock_guard<std::mutex> hold(keyEventLock);
        if (toggles & scrollLockToggle)
            addHeld(markerScrollLockOn, 0);
        else
            removeHeld(markerScrollLockOn);
        capsHeld = held(keyCapsLock);
        numHeld = held(keyNumLock);
    }
    if ((toggles & capsLockToggle) && !capsHeld) keyDownWithModifiers(keyCapsLock, eventModifiers, 301);
    if (!(toggles & capsLockToggle) && capsHeld) keyUp(keyCapsLock);
    if ((toggles & numLockToggle) && !numHeld) keyDownWithModifiers(keyNumLock, eventModifiers, 300);
    if (!(toggles & numLockToggle) && numHeld) keyUp(keyNumLock);
}

void resetKeyboard() {
    uint32_t toggles = togglesSource();
    uint32_t down = heldSource();
    {
        std::lock_guard<std::mutex> hold(keyEventLock);
        heldKeys.clear();
        if (toggles & scrollLockToggle) heldKeys.push_back({markerScrollLockOn, 0});
    }
    struct StartKey {
        uint32_t bit;
        int32_t code;
    };
    static constexpr StartKey physical[] = {
        {heldScrollLock, keyScrollLock}, {heldLeftShift, keyLeftShift}, {heldRightShift, keyRightShift},
        {heldLeftCtrl, keyLeftCtrl},     {heldRightCtrl, keyRightCtrl}, {heldLeftAlt, keyLeftAlt},
        {heldRightAlt, keyRightAlt},
    };
    for (const StartKey& k : physical)
        if (down & k.bit) keyDown(k.code, 300 + k.code % 10);
    if (toggles & capsLockToggle) keyDown(keyCapsLock, 301);
    if (toggles & numLockToggle) keyDown(keyNumLock, 300);
    emptyKeyQueue();
}

void setKeyStateSource(uint32_t (*toggles)(), uint32_t (*heldModifiers)()) {
    togglesSource = toggles ? toggles : noKeyState;
    heldSource = heldModifiers ? heldModifiers : noKeyState;
}
