// SPDX-License-Identifier: GPL-2.0-or-later
// Keys that wait in the terminal front end for room in the key queue: a paste longer than the
// queue arrives whole and in order as the program takes keys, nothing goes in while held, and
// past the bound a key is refused.
#include <gtest/gtest.h>

#include <string>

#include "input/key_events.h"
#include "input/key_queue.h"
#include "runtime/thread_flags.h"
#include "terminal/waiting_keys.h"

namespace {

uint32_t noToggles() { return 0; }
uint32_t noneHeld() { return 0; }

class Waiting : public ::testing::Test {
protected:
    void SetUp() override {
        resetThreadFlags();
        setKeyStateSource(noToggles, noneHeld);
        resetKeyboard();
    }
    void TearDown() override { setKeyStateSource(nullptr, nullptr); }
    // What the program would read: the characters of up to n queue entries.
    std::string take(int n) {
        std::string s;
        uint8_t e[2];
        while (n-- > 0 && takeKeyEntry(e)) s += char(e[0]);
        return s;
    }
    WaitingKeys waiting;
};

TEST_F(Waiting, APasteLongerThanTheQueueArrivesWholeAndInOrder) {
    const std::string paste = "Cadiz\r36.5\r21\r6\r0\r30\r0.2\r0.5\r";  // 32 keys, the queue holds 15
    for (char c : paste) ASSERT_EQ(holdKey(&waiting, {uint8_t(c), 0}), KeyHold::held);
    EXPECT_TRUE(handOverKeys(&waiting, false));
    EXPECT_EQ(keyQueueCount(), keyQueueCapacity);
    EXPECT_EQ(waiting.keys.size(), paste.size() - keyQueueCapacity);
    std::string read;
    // The program takes a few keys at a time; each hand-over fills the room it made.
    for (int round = 0; round < 20 && read.size() < paste.size(); ++round) {
        read += take(round % 4 + 1);
        handOverKeys(&waiting, false);
        EXPECT_LE(keyQueueCount(), keyQueueCapacity);
    }
    read += take(keyQueueCapacity);
    EXPECT_EQ(read, paste);
    EXPECT_TRUE(waiting.keys.empty());
}

TEST_F(Waiting, HeldKeysStayUntilReleased) {
    for (char c : std::string("40")) holdKey(&waiting, {uint8_t(c), 0});
    EXPECT_TRUE(handOverKeys(&waiting, true));  // the terminal is too small: the form is hidden
    EXPECT_EQ(keyQueueCount(), 0);
    EXPECT_FALSE(handOverKeys(&waiting, false));
    EXPECT_EQ(take(5), "40");
}

TEST_F(Waiting, PastTheBoundAKeyIsRefusedAndTheOthersKept) {
    waiting.limit = 20;
    for (int i = 0; i < 20; ++i) EXPECT_EQ(holdKey(&waiting, {'a' + i % 26, 0}), KeyHold::held);
    EXPECT_EQ(holdKey(&waiting, {'z', 0}), KeyHold::refusedFirst);
    EXPECT_EQ(waiting.keys.size(), 20u);
    EXPECT_EQ(waiting.keys.back(), (TerminalKey{'a' + 19, 0}));
}

// One bell for a paste too long: only the first refused key asks for it, however many follow,
// while keys still wait (some going in meanwhile); once the waiting keys have all gone in, the
// next paste too long rings again.
TEST_F(Waiting, OneBellForThePasteNotOnePerRefusedKey) {
    waiting.limit = 20;
    int bells = 0;
    auto hold = [&](int count) {
        for (int i = 0; i < count; ++i)
            if (holdKey(&waiting, {'a' + i % 26, 0}) == KeyHold::refusedFirst) ++bells;
    };
    hold(1000);
    EXPECT_EQ(bells, 1);
    EXPECT_TRUE(handOverKeys(&waiting, false));  // 15 go in, 5 still wait
    take(3);
    hold(1000);  // the queue made room for 3 more, the rest of the paste is refused: no bell
    EXPECT_EQ(bells, 1);
    while (handOverKeys(&waiting, false)) take(keyQueueCapacity);
    take(keyQueueCapacity);
    EXPECT_TRUE(waiting.keys.empty());
    hold(21);  // a second paste too long after the first went in
    EXPECT_EQ(bells, 2);
}

}  // namespace
