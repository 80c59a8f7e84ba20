// SPDX-License-Identifier: GPL-2.0-or-later
// The terminal's key sequences against the key events they must make: the key the decoder cuts
// out, and the key-queue entry (or end request) that the same key table then makes of it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/key_codes.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "runtime/thread_flags.h"
#include "terminal/terminal_caps.h"
#include "terminal/terminal_keys.h"

namespace {

// Both callbacks return 0 for every query, so the entries expected below rest only on each decoded
// key and the modifiers it carries.
uint32_t noToggles() { return 0; }
uint32_t noneHeld() { return 0; }

// One key-queue entry as takeKeyEntry hands it out: the character byte first, then the scan code;
// the defaulted == lets EXPECT_EQ compare whole vectors of them.
struct Entry {
    uint8_t character, scan;
    bool operator==(const Entry&) const = default;
};

class TerminalKeys : public ::testing::Test {
protected:
    // Each test starts from cleared thread flags and an emptied keyboard, so the end request and
    // queue entries it checks come only from its own keys.
    void SetUp() override {
        resetThreadFlags();
        setKeyStateSource(noToggles, noneHeld);
        resetKeyboard();
        // The ASSERT stops the test if the entry cannot be loaded, since every sequence lookup
        // below goes through caps.keys.
        ASSERT_TRUE(loadTerminalCaps("xterm-256color", -1, &caps));
        // The decoder only points at the caps' key table; caps is declared before decoder, so it
        // is built first and outlives it.
        decoder.sequences = &caps.keys;
    }
    // Clears the callbacks so functions from this fixture are not left installed for later tests.
    void TearDown() override { setKeyStateSource(nullptr, nullptr); }

    // Feeds the bytes, then lets the lone-Esc wait run out.
    std::vector<TerminalKey> decodeAll(const std::string& bytes) {
        std::vector<TerminalKey> keys;
        feedKeyDecoder(&decoder, reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), &keys);
        // Ending the wait inside the helper lets a trailing lone Esc or a cut sequence resolve
        // within the one call, as the cases expect.
        flushKeyDecoder(&decoder, &keys);
        return keys;
    }
    // Drains the queue until takeKeyEntry reports none left, so each call also leaves the queue
    // empty for the next case.
    std::vector<Entry> queued() {
        std::vector<Entry> out;
        uint8_t e[2];
        while (takeKeyEntry(e)) out.push_back({e[0], e[1]});
        return out;
    }

    TerminalCaps caps;
    KeyDecoder decoder;
};

// Each case must decode to exactly one key, which is then delivered and its queue entries
// compared; for example "\x1bs" gives 's' with eventAlt, and that queues character 0 with the S
// scan code 0x1F, while Ctrl+S queues character 19 with the same scan code.
TEST_F(TerminalKeys, SequencesMakeTheWindowsKeyEvents) {
    struct Case {
        const char* name;
        std::string bytes;
        TerminalKey key;
        std::vector<Entry> entries;
    };
    // The last two cases decode to a key yet queue no entry at all, so the entries vector may be
    // empty even though one key was made.
    const Case cases[] = {
        {"letter", "s", {'s', 0}, {{'s', 0x1F}}},
        {"capital", "S", {'S', 0}, {{'S', 0x1F}}},
        {"digit", "4", {'4', 0}, {{'4', 0x05}}},
        {"point", ".", {'.', 0}, {{'.', 0x34}}},
        {"Enter", "\r", {13, 0}, {{13, 0x1C}}},
        {"Enter as line feed", "\n", {13, 0}, {{13, 0x1C}}},
        {"Backspace as DEL", "\x7f", {8, 0}, {{8, 0x0E}}},
        {"Backspace as BS", "\b", {8, 0}, {{8, 0x0E}}},
        {"Tab", "\t", {9, 0}, {{9, 0x0F}}},
        {"Shift+Tab", "\x1b[Z", {9, eventShift}, {{0, 0x0F}}},
        {"Ctrl+S", "\x13", {'s', eventCtrl}, {{19, 0x1F}}},
        {"Alt+S", "\x1bs", {'s', eventAlt}, {{0, 0x1F}}},
        {"Alt+1", "\x1b" "1", {'1', eventAlt}, {{0, 0x78}}},
        {"lone Esc", "\x1b", {27, 0}, {{27, 0x01}}},
        {"Up, application mode (terminfo)", "\x1bOA", {keyUpArrow, 0}, {{0, 0x48}}},
        {"Up, normal mode", "\x1b[A", {keyUpArrow, 0}, {{0, 0x48}}},
        {"Down", "\x1b[B", {keyDownArrow, 0}, {{0, 0x50}}},
        {"Right", "\x1bOC", {keyRight, 0}, {{0, 0x4D}}},
        {"Left", "\x1b[D", {keyLeft, 0}, {{0, 0x4B}}},
        {"Ctrl+Left", "\x1b[1;5D", {keyLeft, eventCtrl}, {{0, 0x73}}},
        {"Alt+Up", "\x1b[1;3A", {keyUpArrow, eventAlt}, {{0, 0x98}}},
        {"Home", "\x1bOH", {keyHome, 0}, {{0, 0x47}}},
        {"Home, vt220", "\x1b[1~", {keyHome, 0}, {{0, 0x47}}},
        {"End", "\x1b[F", {keyEnd, 0}, {{0, 0x4F}}},
        {"End, vt220", "\x1b[4~", {keyEnd, 0}, {{0, 0x4F}}},
        {"Insert", "\x1b[2~", {keyInsert, 0}, {{0, 0x52}}},
        {"Delete", "\x1b[3~", {keyDelete, 0}, {{0, 0x53}}},
        {"Ctrl+Delete", "\x1b[3;5~", {keyDelete, eventCtrl}, {{0, 0x93}}},
        {"Page Up", "\x1b[5~", {keyPageUp, 0}, {{0, 0x49}}},
        {"Page Down", "\x1b[6~", {keyPageDown, 0}, {{0, 0x51}}},
        {"F1", "\x1bOP", {keyF1, 0}, {{0, 0x3B}}},
        {"F4", "\x1bOS", {keyF1 + 0x300, 0}, {{0, 0x3E}}},
        {"F1, Linux console", "\x1b[[A", {keyF1, 0}, {{0, 0x3B}}},
        {"F5", "\x1b[15~", {keyF1 + 0x400, 0}, {{0, 0x3F}}},
        {"F6", "\x1b[17~", {keyF1 + 0x500, 0}, {{0, 0x40}}},
        {"F10", "\x1b[21~", {keyF10, 0}, {{0, 0x44}}},
        {"F11", "\x1b[23~", {keyF11, 0}, {{0, 0x85}}},
        {"F12", "\x1b[24~", {keyF12, 0}, {{0, 0x86}}},
        {"Shift+F1", "\x1b[1;2P", {keyF1, eventShift}, {{0, 0x54}}},
        {"Ctrl+F12", "\x1b[24;5~", {keyF12, eventCtrl}, {{0, 0x8A}}},
        {"UTF-8 n with tilde", "\xC3\xB1", {164, 0}, {{164, 0}}},
        {"UTF-8 e acute", "\xC3\xA9", {130, 0}, {{130, 0}}},
        {"UTF-8 past Latin-1, folded: L with stroke", "\xC5\x81", {'L', 0}, {{'L', 0x26}}},
        {"UTF-8 past Latin-1 in code page 437: peseta sign", "\xE2\x82\xA7", {158, 0}, {{158, 0}}},
        {"Alt+Space queues nothing", "\x1b ", {' ', eventAlt}, {}},
        {"Alt+Enter: no full screen in a terminal", "\x1b\r", {13, eventAlt}, {}},
    };
    // SCOPED_TRACE puts the case's name on every failure inside this iteration.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TerminalKey> keys = decodeAll(c.bytes);
        // ASSERT rather than EXPECT: keys[0] is read next, so a case with no key must stop the
        // loop.
        ASSERT_EQ(keys.size(), 1u);
        EXPECT_EQ(keys[0].code, c.key.code);
        EXPECT_EQ(keys[0].modifiers, c.key.modifiers);
        deliverTerminalKey(keys[0]);
        // queued() drains what this delivery made, so the next case starts with an empty queue.
        EXPECT_EQ(queued(), c.entries);
        // A terminal sends no key releases, so a delivered key must not be left marked as held.
        EXPECT_FALSE(isKeyHeld(c.key.code)) << "a terminal key stays held";
    }
}

// The 0x03 byte outside a paste decodes to keyBreak; delivering it sets endRequested to 1 and puts
// nothing in the queue.
TEST_F(TerminalKeys, CtrlCIsBreakAndEndsTheProgramWithoutAQueueEntry) {
    std::vector<TerminalKey> keys = decodeAll("\x03");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].code, keyBreak);
    deliverTerminalKey(keys[0]);
    EXPECT_TRUE(queued().empty());
    EXPECT_EQ(endRequested.load(), 1);
}

// The 0x1a byte decodes to terminalSuspendKey, which delivery handles without queueing an entry.
TEST_F(TerminalKeys, CtrlZSuspendsAndIsNoKeyEvent) {
    std::vector<TerminalKey> keys = decodeAll("\x1a");
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].code, terminalSuspendKey);
    deliverTerminalKey(keys[0]);
    EXPECT_TRUE(queued().empty());
}

TEST_F(TerminalKeys, ASequenceCutAcrossReadsWaitsForItsRest) {
    std::vector<TerminalKey> keys;
    // feedKeyDecoder returns true while it holds unfinished bytes: the lone Esc, then Esc "[1;",
    // then the lead byte 0xC3 each leave something pending.
    EXPECT_TRUE(feedKeyDecoder(&decoder, reinterpret_cast<const uint8_t*>("\x1b"), 1, &keys));
    EXPECT_TRUE(feedKeyDecoder(&decoder, reinterpret_cast<const uint8_t*>("[1;"), 3, &keys));
    EXPECT_TRUE(keys.empty());
    EXPECT_TRUE(feedKeyDecoder(&decoder, reinterpret_cast<const uint8_t*>("5Cx\xC3"), 4, &keys));
    // The cut UTF-8 character waits too, and its second byte completes it.
    EXPECT_EQ(keys, (std::vector<TerminalKey>{{keyRight, eventCtrl}, {'x', 0}}));
    // Only the 0xC3 lead byte is still held after Ctrl+Right and 'x' were cut out.
    EXPECT_FALSE(decoder.pending.empty());
    // The continuation byte completes the character, nothing stays pending, and so the call
    // returns false.
    EXPECT_FALSE(feedKeyDecoder(&decoder, reinterpret_cast<const uint8_t*>("\xB1"), 1, &keys));
    EXPECT_EQ(keys.back(), (TerminalKey{164, 0}));
}

TEST_F(TerminalKeys, TypedRunsAndLoneEscapesAmongThem) {
    // Esc then Esc: the first is the Esc key; typed text after a sequence goes on as text.
    EXPECT_EQ(decodeAll("\x1b\x1b[A12"),
              (std::vector<TerminalKey>{{27, 0}, {keyUpArrow, 0}, {'1', 0}, {'2', 0}}));
    // Plain text gives one key per byte, and the carriage return becomes Enter, code 13.
    EXPECT_EQ(decodeAll("Madrid\r"), (std::vector<TerminalKey>{{'M', 0}, {'a', 0}, {'d', 0}, {'r', 0}, {'i', 0},
                                                               {'d', 0}, {13, 0}}));
    // An unknown sequence is swallowed whole, not typed as letters.
    EXPECT_EQ(decodeAll("\x1b[99~a"), (std::vector<TerminalKey>{{'a', 0}}));
    // One too long to be a key's is dropped whole too, and never held without end.
    EXPECT_EQ(decodeAll("\x1b[" + std::string(5000, '1') + "Ax"), (std::vector<TerminalKey>{{'x', 0}}));
    // A byte that starts no UTF-8 character and characters code page 437 lacks make nothing.
    EXPECT_EQ(decodeAll("\xFF\xE2\x82\xAC" "b"), (std::vector<TerminalKey>{{'b', 0}}));
}

// With utf8 off each byte is one Latin-1 character mapped to code page 437: 0xF1 gives 164 and
// 0xE9 gives 130, the same codes the two-byte UTF-8 forms give.
TEST_F(TerminalKeys, LatinOneTerminalBytesAreLatinOne) {
    decoder.utf8 = false;
    EXPECT_EQ(decodeAll("\xF1\xE9"), (std::vector<TerminalKey>{{164, 0}, {130, 0}}));
}

// Feeds the bytes in reads cut at every position of cuts, without the wait running out.
std::vector<TerminalKey> feedInPieces(KeyDecoder* decoder, const std::string& bytes, size_t piece) {
    std::vector<TerminalKey> keys;
    // Reads are piece bytes long and the last may be shorter; the decoder is never flushed, so
    // anything still pending stays in it for the caller to check.
    for (size_t at = 0; at < bytes.size(); at += piece) {
        std::string part = bytes.substr(at, piece);
        feedKeyDecoder(decoder, reinterpret_cast<const uint8_t*>(part.data()), part.size(), &keys);
    }
    return keys;
}

std::vector<TerminalKey> typed(const std::string& text) {
    std::vector<TerminalKey> keys;
    // Mirrors the decoder: a line feed is expected as Enter 13, and each byte is widened as
    // unsigned so values above 127 stay positive.
    for (unsigned char c : text) keys.push_back({c == '\n' ? 13 : int32_t{c}, 0});
    return keys;
}

// The paste is wrapped in the bracketed-paste markers "\x1b[200~" and "\x1b[201~"; inside them
// Esc, arrows and control bytes stay characters, and every read size, down to single bytes, must
// split the markers and CR LF pairs without changing the keys.
TEST_F(TerminalKeys, PastedTextIsTypedAsItStandsWhateverTheReadsCut) {
    struct Case {
        const char* name;
        std::string pasted;
        std::vector<TerminalKey> keys;
    };
    const Case cases[] = {
        {"the worked example", "Cadiz\r36.5\r21\r6\r0\r30\r0.2\r0.5\r", typed("Cadiz\n36.5\n21\n6\n0\n30\n0.2\n0.5\n")},
        {"line feeds and CR LF are one Enter each", "a\nb\r\nc\r\rd", typed("a\nb\nc\n\nd")},
        {"Esc and arrows are text, not keys", "\x1b[A\x1bs", {{27, 0}, {'[', 0}, {'A', 0}, {27, 0}, {'s', 0}}},
        {"Ctrl+C, Ctrl+Z and Ctrl+L are their characters", "\x03\x1a\x0c", {{3, 0}, {26, 0}, {12, 0}}},
        {"Tab and the character 0", std::string("\t\0", 2), {{9, 0}, {keyCharacterZero, 0}}},
        {"UTF-8 letters", "Espa\xC3\xB1" "a", {{'E', 0}, {'s', 0}, {'p', 0}, {'a', 0}, {164, 0}, {'a', 0}}},
    };
    for (const Case& c : cases) {
        for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{5}, size_t{4096}}) {
            SCOPED_TRACE(std::string(c.name) + ", reads of " + std::to_string(piece));
            // A fresh decoder for each read size, so a pasting flag or pending bytes from one run
            // cannot reach the next.
            KeyDecoder d;
            d.sequences = &caps.keys;
            // The 'x' before the paste and the 0x03 after it check that decoding outside the
            // markers is normal on both sides.
            std::vector<TerminalKey> keys = feedInPieces(&d, "x\x1b[200~" + c.pasted + "\x1b[201~\x03", piece);
            std::vector<TerminalKey> expected{{'x', 0}};
            expected.insert(expected.end(), c.keys.begin(), c.keys.end());
            expected.push_back({keyBreak, 0});  // after the paste's end, Ctrl+C is Break again
            EXPECT_EQ(keys, expected);
            // No flush is made, so these show the end marker itself turned paste mode off and left
            // no bytes held.
            EXPECT_FALSE(d.pasting);
            EXPECT_TRUE(d.pending.empty());
        }
    }
}

TEST_F(TerminalKeys, KeysSplitAcrossReadsAreTheSameKeys) {
    // Eight keys: Ctrl+Right, Up, F12, the two-byte n with tilde, Alt+a, Backspace, Shift+Tab and
    // '9'.
    const std::string bytes = "\x1b[1;5C\x1bOA\x1b[24~\xC3\xB1\x1b" "a\x7f\x1b[Z9";
    const std::vector<TerminalKey> whole = decodeAll(bytes);
    ASSERT_EQ(whole.size(), 8u);
    for (size_t piece = 1; piece <= 4; ++piece) {
        SCOPED_TRACE(piece);
        KeyDecoder d;
        d.sequences = &caps.keys;
        // Reads of one to four bytes cut every sequence in this string somewhere, and each cut
        // must still yield the same eight keys.
        EXPECT_EQ(feedInPieces(&d, bytes, piece), whole);
    }
}

// The first flush stands for the wait running out on a cut sequence; when its rest comes in the
// next read it is recognised and dropped, so with "\x1b[1;" then "5C7" only '7' is typed.
TEST_F(TerminalKeys, ASequenceCutByASlowLinkIsNeverTyped) {
    struct Case {
        const char* name;
        std::string first, afterWait;
        std::vector<TerminalKey> keys;
    };
    // Esc "[" with nothing after it becomes Alt+'[' once the wait ends, so the "5" that follows is
    // ordinary text, not a sequence's tail.
    const Case cases[] = {
        {"arrow cut after its parameter", "\x1b[1;", "5C7", {{'7', 0}}},
        {"function key cut in its number", "\x1b[2", "4~x", {{'x', 0}}},
        {"the rest never comes: what is typed next stays", "\x1b[1", "", {}},
        {"Esc [ alone is Alt+[", "\x1b[", "5", {{'[', eventAlt}, {'5', 0}}},
        {"a lone Esc, then a key", "\x1b", "a", {{27, 0}, {'a', 0}}},
        {"Ctrl+L is the repaint key", "\x0c", "", {{terminalRepaintKey, 0}}},
        {"Alt+Ctrl+L: Esc, then the repaint key", "\x1b\x0c", "", {{27, 0}, {terminalRepaintKey, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        KeyDecoder d;
        d.sequences = &caps.keys;
        std::vector<TerminalKey> keys;
        feedKeyDecoder(&d, reinterpret_cast<const uint8_t*>(c.first.data()), c.first.size(), &keys);
        flushKeyDecoder(&d, &keys);  // the wait ran out
        feedKeyDecoder(&d, reinterpret_cast<const uint8_t*>(c.afterWait.data()), c.afterWait.size(), &keys);
        flushKeyDecoder(&d, &keys);
        EXPECT_EQ(keys, c.keys);
        // Only the read right after the cut is looked at for its rest: digits typed later are kept.
        std::vector<TerminalKey> later;
        // A third read is not taken as any sequence's rest, so its digits come out as typed.
        feedKeyDecoder(&d, reinterpret_cast<const uint8_t*>("12"), 2, &later);
        EXPECT_EQ(later, (std::vector<TerminalKey>{{'1', 0}, {'2', 0}}));
    }
}

// Only a whole decimal from 1 to 10000 is taken; unset, empty, zero, too large, signed, suffixed,
// space-led or overflowing values all give the default of 100.
TEST(EscapeDelay, FollowsTheEscdelayConvention) {
    struct Case {
        const char* value;
        int ms;
    };
    const Case cases[] = {{nullptr, 100}, {"", 100}, {"25", 25}, {"1", 1}, {"10000", 10000}, {"0", 100},
                          {"10001", 100}, {"-5", 100}, {"50ms", 100}, {" 50", 100}, {"99999999999999999999", 100}};
    for (const Case& c : cases) EXPECT_EQ(escapeDelayMs(c.value), c.ms) << (c.value ? c.value : "(unset)");
}

}  // namespace
