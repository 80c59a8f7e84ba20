// SPDX-License-Identifier: GPL-2.0-or-later
// Key events into queue entries: the translation by modifiers, the queue's capacity, and the
// combinations that act on the program (pause, end, full screen, lock keys).
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "input/key_events.h"
#include "input/key_queue.h"
#include "runtime/thread_flags.h"
#include "tests/support/within.h"

namespace {

uint32_t stateToggles = 0;
uint32_t stateHeld = 0;
uint32_t fakeToggles() { return stateToggles; }
uint32_t fakeHeld() { return stateHeld; }

struct Entry {
    int character, scan;
    bool operator==(const Entry&) const = default;
};

std::vector<Entry> drainQueue() {
    std::vector<Entry> out;
    uint8_t e[2];
    while (takeKeyEntry(e)) out.push_back({e[0], e[1]});
    return out;
}

class KeyEvents : public ::testing::Test {
protected:
    void SetUp() override {
        resetThreadFlags();
        stateToggles = 0;
        stateHeld = 0;
        setKeyStateSource(fakeToggles, fakeHeld);
        fullScreenCycler = nullptr;
        resetKeyboard();
    }
    void TearDown() override {
        setKeyStateSource(nullptr, nullptr);
        fullScreenCycler = nullptr;
    }
    // Presses the modifiers, the key, then lets everything go.
    static void press(std::vector<int32_t> modifiers, int32_t code) {
        for (int32_t m : modifiers) keyDown(m);
        keyDown(code);
        keyUp(code);
        for (int32_t m : modifiers) keyUp(m);
    }
};

constexpr int32_t S = keyLeftShift, RS = keyRightShift, C = keyLeftCtrl, RC = keyRightCtrl, A = keyLeftAlt,
                  RA = keyRightAlt;

struct TranslationCase {
    const char* what;
    std::vector<int32_t> modifiers;
    int32_t code;
    std::vector<Entry> expected;
};

const TranslationCase translationCases[] = {
    {"s", {}, 's', {{'s', 0x1F}}},
    {"Shift+S", {S}, 'S', {{'S', 0x1F}}},
    {"S with Caps Lock (no Shift)", {}, 'S', {{'S', 0x1F}}},
    {"Ctrl+S", {C}, 's', {{19, 0x1F}}},
    {"right Ctrl+S", {RC}, 's', {{19, 0x1F}}},
    {"Alt+S", {A}, 's', {{0, 0x1F}}},
    {"right Alt+S", {RA}, 's', {{0, 0x1F}}},
    {"Alt beats Ctrl", {C, A}, 's', {{0, 0x1F}}},
    {"Ctrl beats Shift", {S, C}, 's', {{19, 0x1F}}},
    {"Left", {}, keyLeft, {{0, 0x4B}}},
    {"Ctrl+Left", {C}, keyLeft, {{0, 0x73}}},
    {"Alt+Left", {A}, keyLeft, {{0, 0x9B}}},
    {"Shift+Tab", {RS}, 9, {{0, 0x0F}}},
    {"Tab", {}, 9, {{9, 0x0F}}},
    {"Ctrl+Tab", {C}, 9, {{0, 0x94}}},
    {"Alt+Tab", {A}, 9, {}},
    {"Delete", {}, keyDelete, {{0, 0x53}}},
    {"Ctrl+Delete", {C}, keyDelete, {{0, 0x93}}},
    {"Alt+Space", {A}, ' ', {}},
    {"Ctrl+Space", {C}, ' ', {{' ', 0x39}}},
    {"Enter", {}, 13, {{13, 0x1C}}},
    {"Ctrl+Enter", {C}, 13, {{10, 0x1C}}},
    {"Esc", {}, 27, {{27, 0x01}}},
    {"Ctrl+Backspace", {C}, 8, {{127, 0x0E}}},
    {"Alt+Backspace", {A}, 8, {{0, 0x0E}}},
    {"Ctrl+2", {C}, '2', {{0, 0x03}}},
    {"Ctrl+6", {C}, '6', {{0x1E, 0x07}}},
    {"Ctrl+1 gives nothing", {C}, '1', {}},
    {"Alt+!", {A}, '!', {{0, 0x78}}},
    {"Alt+/", {A}, '/', {{0, 0x35}}},
    {"F1", {}, keyF1, {{0, 0x3B}}},
    {"Shift+F1", {S}, keyF1, {{0, 0x54}}},
    {"Ctrl+F10", {C}, keyF10, {{0, 0x67}}},
    {"Alt+F10", {A}, keyF10, {{0, 0x71}}},
    {"F11", {}, keyF11, {{0, 0x85}}},
    {"Ctrl+F11", {C}, keyF11, {{0, 0x89}}},
    {"Alt+F12", {A}, keyF12, {{0, 0x8C}}},
    {"Shift+Home", {S}, keyHome, {{0, 0x47}}},
    {"Ctrl+Page Down", {C}, keyPageDown, {{0, 0x76}}},
    {"Alt+Down", {A}, keyDownArrow, {{0, 0xA0}}},
    {"Insert", {}, keyInsert, {{0, 0x52}}},
    {"code 0 is the character 0", {}, 0, {{0, 0}}},
    {"the character 0 by its code", {}, keyCharacterZero, {{0, 0}}},
    {"code-page-437 n tilde", {}, 164, {{164, 0}}},
    {"n tilde keeps Alt out", {A}, 164, {{164, 0}}},
    {"a control code without a row", {}, 1, {{1, 0}}},
    {"a modifier alone", {}, keyLeftShift, {}},
    {"Caps Lock alone", {}, keyCapsLock, {}},
};

TEST_F(KeyEvents, KeyAndModifiersGiveTheQueueEntry) {
    for (const TranslationCase& c : translationCases) {
        SCOPED_TRACE(c.what);
        press(c.modifiers, c.code);
        EXPECT_EQ(drainQueue(), c.expected);
        EXPECT_FALSE(isKeyHeld(c.code == 0 ? int32_t{keyCharacterZero} : c.code));  // released again

    }
}

TEST_F(KeyEvents, SixteenthKeyIsLostAndTheRingWraps) {
    for (int i = 0; i < 16; ++i) press({}, 'a' + i);
    EXPECT_EQ(keyQueueCount(), 15);
    std::vector<Entry> got = drainQueue();
    ASSERT_EQ(got.size(), 15u);
    EXPECT_EQ(got.front().character, 'a');
    EXPECT_EQ(got.back().character, 'a' + 14);  // 'p', the sixteenth, was dropped

    // Keys keep their order across many turns of the ring.
    for (int round = 0; round < 5; ++round) {
        for (int i = 0; i < 7; ++i) press({}, '0' + i);
        std::vector<Entry> batch = drainQueue();
        ASSERT_EQ(batch.size(), 7u);
        for (int i = 0; i < 7; ++i) EXPECT_EQ(batch[i].character, '0' + i);
    }
    EXPECT_EQ(keyQueueCount(), 0);
}

// One producer (the display thread), one consumer (the program thread), no lock: every entry
// arrives once, whole and in order. Run under the thread sanitizer build as well.
TEST_F(KeyEvents, EntriesCrossThreadsWholeAndInOrder) {
    constexpr int total = 200000;
    std::thread producer([] {
        for (int i = 0; i < total;) {
            if (appendKeyEntry(static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8)))
                ++i;
            else
                std::this_thread::yield();
        }
    });
    int next = 0, mismatches = 0;
    uint8_t e[2];
    while (next < total) {
        if (!takeKeyEntry(e)) {
            std::this_thread::yield();
            continue;
        }
        if (e[0] != static_cast<uint8_t>(next) || e[1] != static_cast<uint8_t>(next >> 8)) ++mismatches;
        ++next;
    }
    producer.join();
    EXPECT_EQ(mismatches, 0);
    EXPECT_EQ(keyQueueCount(), 0);
}

TEST_F(KeyEvents, HeldKeyRepeatsFillTheQueueToFifteen) {
    for (int i = 0; i < 30; ++i) keyDown('x');  // auto-repeat: presses only
    EXPECT_EQ(keyQueueCount(), 15);
    EXPECT_EQ(heldKeyCount(), 1);  // a code is held once
    keyUp('x');
    EXPECT_EQ(heldKeyCount(), 0);
}

TEST_F(KeyEvents, PauseStopsAndTheNextKeyIsSwallowed) {
    struct Case {
        const char* what;
        std::vector<int32_t> modifiers;
        int32_t pauseKey;
    };
    const Case cases[] = {{"Pause", {}, keyPause}, {"Ctrl+Num Lock", {C}, keyNumLock}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetThreadFlags();
        press(c.modifiers, c.pauseKey);
        EXPECT_EQ(programPaused.load(), 1);
        EXPECT_EQ(pendingEvent.load(), 1);
        EXPECT_EQ(keyQueueCount(), 0);
        press({}, 'q');  // ends the pause, not queued
        EXPECT_EQ(programPaused.load(), 0);
        EXPECT_EQ(keyQueueCount(), 0);
        press({}, 'r');
        EXPECT_EQ(drainQueue(), (std::vector<Entry>{{'r', 0x13}}));
    }
}

TEST_F(KeyEvents, EndCombinationsEndTheProgramAndQueueNothing) {
    struct Case {
        const char* what;
        std::vector<int32_t> modifiers;
        int32_t code;
        int32_t closeBit;  // when the program handles closing itself
    };
    const Case cases[] = {
        {"Ctrl+Break", {C}, keyBreak, 2},
        {"Break", {}, keyBreak, 2},
        {"Ctrl+Scroll Lock", {RC}, keyScrollLock, 2},
        {"Alt+F4", {A}, keyF4, 1},
        {"right Alt+F4", {RA}, keyF4, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        resetThreadFlags();
        press(c.modifiers, c.code);
        EXPECT_EQ(endRequested.load(), 1);
        EXPECT_EQ(closeRequests.load(), 0);
        EXPECT_EQ(keyQueueCount(), 0);

        resetThreadFlags();
        programHandlesClose = 1;
        press(c.modifiers, c.code);
        EXPECT_EQ(endRequested.load(), 0);
        EXPECT_EQ(closeRequests.load(), c.closeBit);
        EXPECT_EQ(keyQueueCount(), 0);
    }
    resetThreadFlags();
    press({C}, keyF4);  // F4 without Alt is an ordinary key
    EXPECT_EQ(endRequested.load(), 0);
    EXPECT_EQ(drainQueue(), (std::vector<Entry>{{0, 0x61}}));
}

// Keys from the key watcher carry the modifiers their X event reports, which may reach us before
// the window callbacks have entered them into the held-key set.
TEST_F(KeyEvents, ModifiersReportedWithTheEventCount) {
    keyDownWithModifiers(9, eventShift);
    keyUp(9);
    keyDownWithModifiers(9, eventShift | eventCtrl);
    keyUp(9);
    EXPECT_EQ(drainQueue(), (std::vector<Entry>{{0, 0x0F}, {0, 0x94}}));
    keyDownWithModifiers(keyNumLock, eventCtrl);
    EXPECT_EQ(programPaused.load(), 1);
    keyUp(keyNumLock);
    keyDownWithModifiers(keyScrollLock, eventCtrl);
    EXPECT_EQ(endRequested.load(), 1);
    EXPECT_EQ(keyQueueCount(), 0);
}

int cycles = 0;
void countCycle() { ++cycles; }

TEST_F(KeyEvents, AltEnterCyclesFullScreenAndQueuesNothing) {
    cycles = 0;
    fullScreenCycler = countCycle;
    press({A}, 13);
    press({RA}, 13);
    EXPECT_EQ(cycles, 2);
    EXPECT_EQ(keyQueueCount(), 0);
    fullScreenCycler = nullptr;
    press({A}, 13);  // no cycler: still nothing queued
    EXPECT_EQ(keyQueueCount(), 0);
}

TEST_F(KeyEvents, InsertAndScrollLockTurnTheirMarkers) {
    press({}, keyInsert);
    EXPECT_TRUE(isKeyHeld(markerInsertModeOn));
    keyDown(keyInsert);
    keyDown(keyInsert);  // a repeat does not turn it again
    keyUp(keyInsert);
    EXPECT_FALSE(isKeyHeld(markerInsertModeOn));
    press({S}, keyInsert);  // with a modifier it does not turn
    EXPECT_FALSE(isKeyHeld(markerInsertModeOn));
    EXPECT_EQ(drainQueue().size(), 4u);  // every Insert press still queues (0, 0x52)

    press({}, keyScrollLock);
    EXPECT_TRUE(isKeyHeld(markerScrollLockOn));
    keyDown(keyScrollLock);
    keyDown(keyScrollLock);
    keyUp(keyScrollLock);
    EXPECT_FALSE(isKeyHeld(markerScrollLockOn));
    EXPECT_EQ(keyQueueCount(), 0);
}

TEST_F(KeyEvents, LockKeysFollowTheSystem) {
    stateToggles = capsLockToggle | scrollLockToggle;
    syncLockKeys();
    EXPECT_EQ(heldKeyTag(keyCapsLock), 301);
    EXPECT_TRUE(isKeyHeld(markerScrollLockOn));
    EXPECT_FALSE(isKeyHeld(keyNumLock));

    stateToggles = numLockToggle;
    syncLockKeys();
    EXPECT_FALSE(isKeyHeld(keyCapsLock));
    EXPECT_FALSE(isKeyHeld(markerScrollLockOn));
    EXPECT_EQ(heldKeyTag(keyNumLock), 300);
    EXPECT_EQ(programPaused.load(), 0);

    // Num Lock turning on while Ctrl is held pauses the program.
    stateToggles = 0;
    syncLockKeys();
    keyDown(keyLeftCtrl);
    stateToggles = numLockToggle;
    syncLockKeys();
    EXPECT_EQ(programPaused.load(), 1);
    keyUp(keyLeftCtrl);
    EXPECT_EQ(keyQueueCount(), 0);
}

TEST_F(KeyEvents, ResetTakesTheKeyboardAsItIs) {
    press({}, 'z');
    stateToggles = capsLockToggle | numLockToggle | scrollLockToggle;
    stateHeld = heldLeftShift | heldRightAlt;
    resetKeyboard();
    EXPECT_EQ(keyQueueCount(), 0);
    EXPECT_EQ(heldKeyTag(keyLeftShift), 304);
    EXPECT_EQ(heldKeyTag(keyRightAlt), 307);
    EXPECT_EQ(heldKeyTag(keyCapsLock), 301);
    EXPECT_EQ(heldKeyTag(keyNumLock), 300);
    EXPECT_TRUE(isKeyHeld(markerScrollLockOn));
    EXPECT_EQ(heldKeyCount(), 5);
    EXPECT_EQ(keyQueue.head.load(), 30);
    EXPECT_EQ(keyQueue.tail.load(), 30);
    // The held Shift applies to the next key.
    keyDown('S');
    EXPECT_EQ(drainQueue(), (std::vector<Entry>{{0, 0x1F}}));  // right Alt is held too: Alt wins
}

}  // namespace

namespace {

// The key watcher realigns at once when it sees a lock key, with the event's own modifiers:
// Ctrl with Num Lock turning on pauses; turning it off with Ctrl held only lets the key go, and
// the next key is typed, not swallowed.
TEST_F(KeyEvents, NumLockWithCtrlPausesOnlyWhenItTurnsOn) {
    stateToggles = numLockToggle;
    syncLockKeysNow(eventCtrl);
    EXPECT_EQ(programPaused.load(), 1);
    keyDown('x');  // ends the pause and is swallowed
    EXPECT_EQ(programPaused.load(), 0);

    stateToggles = 0;
    syncLockKeysNow(eventCtrl);
    EXPECT_FALSE(isKeyHeld(keyNumLock));
    EXPECT_EQ(programPaused.load(), 0);
    keyDown('y');
    EXPECT_EQ(drainQueue(), (std::vector<Entry>{{'y', 0x15}}));

    // A second realignment (the service thread's) with the toggle unchanged does nothing.
    stateToggles = numLockToggle;
    syncLockKeysNow(0);
    syncLockKeysNow(eventCtrl);
    EXPECT_EQ(programPaused.load(), 0);
    EXPECT_EQ(heldKeyTag(keyNumLock), 300);
}

}  // namespace

namespace {

// The wait for a key sleeps on an event rather than polling: a key appended from another thread
// wakes it, and so does the exit (the flag, then the wake-up) with the queue still empty,
// whichever comes first, the wait or the exit; with a key there it does not sleep at all.
TEST(KeyWait, AKeyOrTheExitWakesTheWaitForAKey) {
    for (bool byKey : {true, false}) {
        SCOPED_TRACE(byKey ? "a key" : "the exit");
        emptyKeyQueue();
        auto woke = std::make_shared<std::atomic<bool>>(false);
        std::thread([woke] {
            waitForKeyEntry();
            woke->store(true);
        }).detach();
        if (byKey) {
            ASSERT_TRUE(appendKeyEntry('s', 0x1F));
        } else {
            exitAcknowledged.store(1);  // as the exit sequence does: the flag, then the wake-up
            wakeKeyWaiters();
        }
        EXPECT_TRUE(within(10000, [&] { return woke->load(); }));
        EXPECT_EQ(keyQueueCount(), byKey ? 1 : 0);
    }
    exitAcknowledged.store(0);
    ASSERT_TRUE(appendKeyEntry('n', 0x31));
    waitForKeyEntry();  // a key is there: returns at once
    emptyKeyQueue();
}

// The taken-key hook runs after each entry the consumer takes, not on an empty read.
int takenCount = 0;
void countTaken() { ++takenCount; }

TEST(KeyWait, TheTakenHookRunsOncePerEntryTaken) {
    emptyKeyQueue();
    keyEntryTaken = countTaken;
    takenCount = 0;
    appendKeyEntry('a', 0x1E);
    appendKeyEntry('b', 0x30);
    uint8_t e[2];
    while (takeKeyEntry(e)) {
    }
    EXPECT_EQ(takenCount, 2);
    keyEntryTaken = nullptr;
}

}  // namespace
