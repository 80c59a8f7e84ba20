// SPDX-License-Identifier: GPL-2.0-or-later
// Line input driven through the key queue, as the user types: keystrokes go in through keyDown
// on a feeder thread (the display thread's part), lineInput runs on this thread (the program
// thread's part), and the results are the typed line on the screen, the cursor and the stored
// values.
#include <gtest/gtest.h>

#include <bit>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "console/text_output.h"
#include "console/text_page.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "input/line_input.h"
#include "runtime/program_frame.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"
#include "tests/support/fresh_process.h"

namespace {

uint32_t noToggles() { return 0; }

// A keystroke: a runtime key code, with Alt held for the whole press when alt is set.
struct Stroke {
    int32_t code;
    bool alt = false;
};

std::vector<Stroke> strokes(const std::string& typed) {
    std::vector<Stroke> out;
    for (unsigned char c : typed) out.push_back({c == '\x7f' ? int32_t{keyDelete} : int32_t{c}});
    return out;
}

// Feeds keystrokes as the display thread would, never more than the queue takes.
std::thread feed(std::vector<Stroke> keys) {
    return std::thread([keys] {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (const Stroke& k : keys) {
            while (keyQueueCount() >= 14) {
                if (std::chrono::steady_clock::now() > giveUp || exitAcknowledged.load()) return;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
            if (k.alt) keyDown(keyLeftAlt);
            keyDown(k.code);
            keyUp(k.code);
            if (k.alt) keyUp(keyLeftAlt);
        }
    });
}

std::string rowText(int row) {
    const TextPage* p = target();
    std::string s;
    for (int c = 1; c <= p->width; ++c) s += static_cast<char>(p->cells[((row - 1) * p->width + (c - 1)) * 2]);
    return s.substr(0, s.find_last_not_of(' ') + 1);
}

// What rowText shows of a line: trailing blanks dropped.
std::string trimmed(const std::string& s) { return s.substr(0, s.find_last_not_of(' ') + 1); }

void printBytes(const std::string& bytes, bool endLine) {
    RtString s{};
    s.text = reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data()));
    s.length = static_cast<int32_t>(bytes.size());
    s.isReadOnly = 1;
    printText(&s, endLine);
}

std::string valueOf(const RtString* s) { return std::string(reinterpret_cast<const char*>(s->text), s->length); }

class LineInput : public ::testing::Test {
protected:
    void SetUp() override {
        setKeyStateSource(noToggles, noToggles);
        startAsFreshProcess();
        std::memset(inputTypes, 0, sizeof inputTypes);
        std::memset(inputTargets, 0, sizeof inputTargets);
        level = temporaryLevel();
    }
    void TearDown() override {
        setKeyStateSource(nullptr, nullptr);
        pendingError.store(0);
        releaseTemporaries(level, 0);
    }
    // Prints the prompt at the cursor, then reads one line while the keys are typed.
    static void typeLine(int32_t count, const std::vector<Stroke>& keys, bool newlineAfter = false) {
        printBytes("? ", false);
        std::thread feeder = feed(keys);
        lineInput(count, newlineAfter);
        feeder.join();
    }
    uint32_t level = 0;
};

struct SingleCase {
    const char* typed;   // \r is Enter, \b Backspace, \t Tab, \x1b Esc
    const char* shown;   // the line left on the screen after "? "
    float value;
};

const SingleCase singleCases[] = {
    {"12.5\r", "12.5", 12.5f},
    {"-3\r", "-3", -3.0f},
    {"05\r", "0", 0.0f},                         // no leading zero before further digits
    {"0.5\r", "0.5", 0.5f},
    {"+1\r", "1", 1.0f},                         // a leading plus sign is refused
    {"-\r", "-", 0.0f},
    {"1E\r", "1E", 1.0f},                        // the letter alone passes
    {"1E-3\r", "1E-3", 0.001f},
    {"1e+5\r", "1e+5", 1e5f},
    {"1D\r", "1", 1.0f},                         // no D exponent in single precision
    {"E5\r", "5", 5.0f},                         // no exponent before a digit
    {"-E5\r", "-5", -5.0f},
    {"1.E5\r", "1.5", 1.5f},                     // not directly after the point
    {"0.E5\r", "0.5", 0.5f},
    {"1.0E5\r", "1.0E5", 1e5f},
    {"0.0E5\r", "0.05", 0.05f},                  // no kept digit yet
    {"1E05\r", "1E0", 1.0f},                     // no leading zero in the exponent
    {"1E0\r", "1E0", 1.0f},
    {".5\r", ".5", 0.5f},
    {".\r", ".", 0.0f},
    {"1.2.3\r", "1.23", 1.23f},
    {"1234.56789\r", "1234.5678", 1234.5678f},   // more than 8 digits with a fraction
    {"123456789\r", "123456789", 123456789.0f},  // no fraction: no digit limit
    {"123456789.0\r", "123456789.0", 123456789.0f},
    {"123456789.01\r", "123456789.0", 123456789.0f},
    {"0.000012345678\r", "0.000012345678", 0.000012345678f},  // leading zeros do not count
    {"1E38\r", "1E38", 1e38f},
    {"1E39\r", "1E3", 1000.0f},                  // beyond the largest single
    {"34E37\r", "34E37", 3.4e38f},
    {"35E37\r", "35E3", 35000.0f},
    {"1E-45\r", "1E-45", 1e-45f},                // the smallest subnormal
    {"1E-46\r", "1E-4", 1e-4f},
    {"0.14E-44\r", "0.14E-44", 1.4e-45f},
    {"0.13E-44\r", "0.13E-4", 1.3e-5f},
    {"&H1F\r", "&H1F", 31.0f},
    {"&hff\r", "&hff", 255.0f},
    {"&HG1\r", "&H1", 1.0f},
    {"&O777\r", "&O777", 511.0f},
    {"&O8\r", "&O", 0.0f},
    {"&B101\r", "&B101", 5.0f},
    {"&B2\r", "&B", 0.0f},
    {"&X\r", "&", 0.0f},
    {"&HFFFFFFFFFFFFFFFFF\r", "&HFFFFFFFFFFFFFFFF", 18446744073709551615.0f},
    {"1,2\r", "12", 12.0f},                      // one variable: a comma is one field too many
    {"1\x1b" "2\r", "12", 12.0f},                // Esc is a character, refused in a number
    {"1 2\r", "12", 12.0f},
    {"1\t2\r", "12", 12.0f},                     // each Tab space is refused
    {"12\b3\r", "13", 13.0f},
    {"\b\b1\r", "1", 1.0f},                      // Backspace on an empty line does nothing
    {"\r", "", 0.0f},
    {"\"5\"\r", "\"5\"", 5.0f},                  // quotes work in any field
    {"1\x07" "2\r", "12", 12.0f},                // the bell is sounded, not typed
    {"1\n\x0b\x0c\x1c\x1d\x1e\x1f" "2\r", "12", 12.0f},  // ignored control codes
};

TEST_F(LineInput, SinglePrecisionFieldsAsTyped) {
    for (const SingleCase& c : singleCases) {
        SCOPED_TRACE(c.typed);
        setTextMode(80, 25, 16);
        float value = -99.0f;
        inputTypes[1] = singleTypeWord;
        inputTargets[1] = &value;
        typeLine(1, strokes(c.typed));
        EXPECT_EQ(rowText(1), trimmed(std::string("? ") + c.shown));
        EXPECT_EQ(std::bit_cast<uint32_t>(value), std::bit_cast<uint32_t>(c.value)) << value;
        EXPECT_EQ(target()->cursorColumn, 3 + static_cast<int>(std::strlen(c.shown)));
        EXPECT_EQ(target()->cursorRow, 1);
        EXPECT_EQ(keyQueueCount(), 0);
    }
}

TEST_F(LineInput, StoredBitPatterns) {
    struct Case {
        const char* typed;
        uint32_t bits;
    };
    const Case cases[] = {
        {"12.5\r", 0x41480000}, {"-3\r", 0xC0400000}, {"1E-45\r", 0x00000001},
        {"0.5\r", 0x3F000000},  {"-\r", 0x00000000},  {"3402823E32\r", 0x7F7FFFFD},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        float value = 1.0f;
        inputTypes[1] = singleTypeWord;
        inputTargets[1] = &value;
        typeLine(1, strokes(c.typed));
        EXPECT_EQ(std::bit_cast<uint32_t>(value), c.bits);
    }
}

TEST_F(LineInput, ThirtyNineDigitLimits) {
    struct Case {
        std::string typed;
        size_t digitsKept;
    };
    const Case cases[] = {
        {"3402823" + std::string(32, '0'), 39},           // starts with the largest single: passes
        {"3402824" + std::string(32, '0'), 38},           // exceeds 3402823 at the 39th digit
        {"1" + std::string(39, '0'), 39},                 // 40 digits are too many
        {"3402823" + std::string(32, '9'), 38},           // would round to infinity: refused
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setTextMode(80, 25, 16);
        float value = 0;
        inputTypes[1] = singleTypeWord;
        inputTargets[1] = &value;
        typeLine(1, strokes(c.typed + "\r"));
        std::string kept = c.typed.substr(0, c.digitsKept);
        EXPECT_EQ(rowText(1), "? " + kept);
        EXPECT_TRUE(std::isfinite(value));
        EXPECT_EQ(value, std::strtof(kept.c_str(), nullptr));
    }
}

TEST_F(LineInput, ManyLeadingZeros) {
    float value = 0;
    inputTypes[1] = singleTypeWord;
    inputTargets[1] = &value;
    // 0. and 44 zeros: the 44th is refused; then 14 gives 1.4E-44.
    typeLine(1, strokes("0." + std::string(44, '0') + "14\r"));
    EXPECT_EQ(rowText(1), "? 0." + std::string(43, '0') + "14");
    EXPECT_EQ(value, 1.4e-44f);
}

struct StringCase {
    const char* typed;
    const char* shown;
    const char* value;
};

const StringCase stringCases[] = {
    {"Madrid\r", "Madrid", "Madrid"},
    {"\"Madrid\"\r", "\"Madrid\"", "Madrid"},
    {"\"Madrid\"x\r", "\"Madrid\"", "Madrid"},            // only a comma may follow the closing quote
    {"Madrid, Spain\r", "Madrid Spain", "Madrid Spain"},  // a comma outside quotes: too many fields
    {"\"Madrid, Spain\"\r", "\"Madrid, Spain\"", "Madrid, Spain"},
    {"Mad\"rid\r", "Mad\"rid", "Mad\"rid"},               // a quote inside a field is a character
    {"\t" "a\r", "        a", "        a"},             // Tab at the start: 8 spaces
    {"abc\td\r", "abc     d", "abc     d"},             // after 3 characters: 5 spaces
    {"a\x1b" "b\r", "a\x1b" "b", "a\x1b" "b"},           // Esc is taken as a character
    {"Espa\xa4" "a\r", "Espa\xa4" "a", "Espa\xa4" "a"},  // code page 437 n tilde
    {"ab\x7f\bc\r", "ac", "ac"},                         // Delete does nothing
    {"\r", "", ""},
};

TEST_F(LineInput, StringFieldsAsTyped) {
    for (const StringCase& c : stringCases) {
        SCOPED_TRACE(c.typed);
        setTextMode(80, 25, 16);
        RtString* place = newString(0, false);
        assignString(place, stringFromLiteral("old", 3));
        inputTypes[1] = stringTypeWord;
        inputTargets[1] = place;
        typeLine(1, strokes(c.typed));
        EXPECT_EQ(rowText(1), trimmed(std::string("? ") + c.shown));
        EXPECT_EQ(valueOf(place), c.value);
        freeString(place);
    }
}

TEST_F(LineInput, ExtendedKeysAndAltCombinationsAreIgnored) {
    RtString* place = newString(0, false);
    inputTypes[1] = stringTypeWord;
    inputTargets[1] = place;
    typeLine(1, {{'a'}, {keyLeft}, {keyHome}, {keyF1}, {keyInsert}, {'x', true}, {'b'}, {13}});
    EXPECT_EQ(rowText(1), "? ab");
    EXPECT_EQ(valueOf(place), "ab");
    freeString(place);
}

TEST_F(LineInput, TheLineStopsAt255Characters) {
    RtString* place = newString(0, false);
    inputTypes[1] = stringTypeWord;
    inputTargets[1] = place;
    typeLine(1, strokes(std::string(254, 'a') + "bcd\r"));
    EXPECT_EQ(valueOf(place), std::string(254, 'a') + "b");
    // 2 + 255 characters from row 1: three full rows and 17 on the fourth.
    EXPECT_EQ(rowText(4), std::string(16, 'a') + "b");
    EXPECT_EQ(target()->cursorRow, 4);
    EXPECT_EQ(target()->cursorColumn, 18);
    freeString(place);
}

TEST_F(LineInput, WholeLineModeTakesCommasAndQuotes) {
    RtString* line = newString(0, false);
    inputTypes[1] = typeString | typeWholeLine;
    inputTargets[1] = line;
    typeLine(1, strokes("a,\"b\",c\r"));
    EXPECT_EQ(valueOf(line), "a,\"b\",c");
    EXPECT_EQ(inputTypes[1], wholeLineTypeWord);
    freeString(line);
}

TEST_F(LineInput, FixedLengthStringRefusesALongerField) {
    RtString* fixed = newString(4, false);
    std::memcpy(fixed->text, "wxyz", 4);
    fixed->isFixedLength = 1;
    inputTypes[1] = stringTypeWord;
    inputTargets[1] = fixed;
    typeLine(1, strokes("abcdef\r"));
    EXPECT_EQ(rowText(1), "? abcd");
    EXPECT_EQ(valueOf(fixed), "abcd");
}

TEST_F(LineInput, SeveralSlots) {
    float a = 7, b = 7;
    RtString* name = newString(0, false);
    inputTypes[1] = stringTypeWord;
    inputTargets[1] = name;
    inputTypes[2] = singleTypeWord;
    inputTargets[2] = &a;
    inputTypes[3] = singleTypeWord;
    inputTargets[3] = &b;
    // The earlier fields keep what they stored; a fourth field is refused.
    typeLine(3, strokes("\"Sevilla, ES\",37.4,-6,\r"));
    EXPECT_EQ(rowText(1), "? \"Sevilla, ES\",37.4,-6");
    EXPECT_EQ(valueOf(name), "Sevilla, ES");
    EXPECT_EQ(a, 37.4f);
    EXPECT_EQ(b, -6.0f);

    // Backspace over a comma makes the earlier field the one being typed again.
    setTextMode(80, 25, 16);
    typeLine(3, strokes("x,12\b\b\b3\r"));
    EXPECT_EQ(valueOf(name), "x3");
    EXPECT_EQ(a, 0.0f);
    freeString(name);
}

// A refused key draws the line again where it stands. Each case: where the prompt starts, the
// keys typed into one number field, then the rows, cursor and value they must leave.
struct RefusalCase {
    const char* name;
    int startRow;             // 0: the cursor stays at row 1
    std::string printedFirst; // printed with a line end before the prompt line
    std::string typed;
    std::vector<std::pair<int, std::string>> rows;  // row -> text, trailing blanks dropped
    int cursorRow, cursorColumn;
    float value;
};

const std::string dots(70, '.');  // the prompt "? " then ends at column 72

// Test names and failure messages show the case by its name.
void PrintTo(const RefusalCase& c, std::ostream* os) { *os << c.name; }

const RefusalCase refusalCases[] = {
    // "1234.5678" fills columns 73 to 80 and wraps its 8 to row 2; the 9 (a ninth digit with a
    // fraction) is refused and the line is drawn again over both rows.
    {"after a line that wrapped", 0, "", "1234.56789\r", {{1, dots + "? 1234.567"}, {2, "8"}}, 2, 2, 1234.5678f},
    // "12345678" ends in column 80 with the break held; the x is refused; the 9 then belongs on
    // the next row, not over the 8.
    {"at the last column it keeps the held break", 0, "", "12345678x9\r", {{1, dots + "? 12345678"}, {2, "9"}},
     2, 2, 123456789.0f},
    // From the bottom row of the print window: the first line scrolls, the 9 scrolls again.
    {"after the line scrolled the window", 24, "first", "123456789x\r",
     {{22, "first"}, {23, dots + "? 12345678"}, {24, "9"}}, 24, 2, 123456789.0f},
};

class LineInputRefusal : public LineInput, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(LineInputRefusal, RedrawsTheLineWhereItStands) {
    const RefusalCase& c = GetParam();
    float value = 0;
    inputTypes[1] = singleTypeWord;
    inputTargets[1] = &value;
    if (c.startRow) moveCursor(c.startRow, 1, 0, 0, 0, 3);
    if (!c.printedFirst.empty()) printBytes(c.printedFirst, true);
    printBytes(dots, false);
    typeLine(1, strokes(c.typed));
    for (const auto& [row, text] : c.rows) EXPECT_EQ(rowText(row), text) << "row " << row;
    EXPECT_EQ(target()->cursorRow, c.cursorRow);
    EXPECT_EQ(target()->cursorColumn, c.cursorColumn);
    EXPECT_EQ(value, c.value);
}

INSTANTIATE_TEST_SUITE_P(Cases, LineInputRefusal, ::testing::ValuesIn(refusalCases),
                         [](const ::testing::TestParamInfo<RefusalCase>& info) {
                             std::string n;
                             for (const char* s = info.param.name; *s; ++s)
                                 n += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                             return n;
                         });

TEST_F(LineInput, NewlineAfterEnterAndPageStateRestored) {
    float value = 0;
    inputTypes[1] = singleTypeWord;
    inputTargets[1] = &value;
    int32_t page = targetPage;
    int32_t source = sourcePage;
    uint8_t cursorShown = target()->cursorShown;
    int32_t copy = duplicatePage(page);  // the next free record: line input's copies take it
    freePage(copy);
    typeLine(1, strokes("42\r"), true);
    EXPECT_EQ(value, 42.0f);
    EXPECT_EQ(targetPage, page);
    EXPECT_EQ(sourcePage, source);
    EXPECT_EQ(target()->cursorShown, cursorShown);
    EXPECT_EQ(target()->cursorRow, 2);
    EXPECT_EQ(target()->cursorColumn, 1);
    // Both copies were given back: the next two copies reuse their records.
    EXPECT_LE(duplicatePage(page), copy + 1);
    EXPECT_LE(duplicatePage(page), copy + 1);
    EXPECT_EQ(autoDisplay.load(), 1);
}

TEST_F(LineInput, DisplayHeldOnDuringInputThenOneFrame) {
    float value = 0;
    inputTypes[1] = singleTypeWord;
    inputTargets[1] = &value;
    autoDisplay = 0;
    serviceThreadStarted = 1;
    std::atomic<int> seenDuringInput{99}, composedOnMinusOne{0};
    std::atomic<bool> stop{false};
    // A stand-in for frame composition: answers -1 with one frame and 0.
    std::thread composer([&] {
        while (!stop) {
            int32_t expected = -1;
            if (autoDisplay.compare_exchange_strong(expected, 0)) ++composedOnMinusOne;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    });
    // Records whether the display was ever on while the line was being typed. (Sampling once,
    // when the first key shows in the queue, could come before lineInput's entry had run.)
    std::thread watcher([&] {
        seenDuringInput = 0;
        while (!stop)
            if (autoDisplay.load() == 1) seenDuringInput = 1;
            else std::this_thread::yield();
    });
    // Enter is typed only once the display has been seen on (or after a generous deadline, and
    // then the test fails): a line whose keys all wait already is taken at once, and would end
    // before a busy machine ever ran the watcher.
    printBytes("? ", false);
    std::thread feeder([&] {
        feed(strokes("7")).join();
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (seenDuringInput.load() != 1 && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
        feed(strokes("\r")).join();
    });
    lineInput(1, false);
    feeder.join();
    EXPECT_EQ(autoDisplay.load(), 0);
    EXPECT_EQ(composedOnMinusOne.load(), 1);
    stop = true;
    composer.join();
    watcher.join();
    EXPECT_EQ(seenDuringInput.load(), 1);
    EXPECT_EQ(value, 7.0f);
}

TEST_F(LineInput, ExitDuringInputReturnsAtOnce) {
    float value = 5;
    inputTypes[1] = singleTypeWord;
    inputTargets[1] = &value;
    std::thread ender([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        // As the exit sequence does: the flag, then the wake-up of the waits for a key.
        exitAcknowledged = 1;
        wakeKeyWaiters();
    });
    typeLine(1, strokes("3"));
    ender.join();
    EXPECT_EQ(value, 3.0f);
    EXPECT_EQ(target()->cursorShown, 1);  // left as it was: the program is ending
}

// An error raised by another thread while the input sleeps waiting for a key wakes it (raiseError
// calls the program wakers, among them the key wait's, as start-up registers it): the input ends
// so that the statement check can report the error.
TEST_F(LineInput, AnErrorRaisedWhileWaitingEndsTheInput) {
    addProgramWaker(wakeKeyWaiters);
    float value = 5;
    inputTypes[1] = singleTypeWord;
    inputTargets[1] = &value;
    std::atomic<bool> ended{false};
    std::thread raiser([&] {
        // Once the input is asleep in its wait, an error comes from elsewhere.
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!programWaitsForKey() && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
        raiseError(5);
    });
    lineInput(1, false);
    ended.store(true);
    raiser.join();
    EXPECT_EQ(pendingError.load(), 5u);
    EXPECT_EQ(value, 0.0f);  // cleared at the start of the input, nothing typed since
}

TEST_F(LineInput, PendingErrorAtEntryDoesNothing) {
    float value = 5;
    inputTypes[1] = singleTypeWord;
    inputTargets[1] = &value;
    pendingError.store(5);
    int16_t column = target()->cursorColumn;
    lineInput(1, true);
    EXPECT_EQ(value, 5.0f);
    EXPECT_EQ(target()->cursorColumn, column);
    pendingError.store(0);
}

TEST_F(LineInput, OtherNumericTypes) {
    struct Case {
        uint32_t type;
        const char* typed;
        const char* shown;
        int64_t integer;  // for integer types
        double real;      // for double
    };
    const Case cases[] = {
        {doubleTypeWord, "1.5D3\r", "1.5D3", 0, 1500.0},
        {doubleTypeWord, "1E309\r", "1E30", 0, 1e30},
        {doubleTypeWord, "1.2345678901234567\r", "1.234567890123456", 0, 1.234567890123456},
        {doubleTypeWord, "17976931E301\r", "17976931E301", 0, 17976931e301},
        {doubleTypeWord, "17976932E301\r", "17976932E30", 0, 17976932e30},
        {16, "32767\r", "32767", 32767, 0},
        {16, "32768\r", "3276", 3276, 0},
        {16, "-32768\r", "-32768", -32768, 0},
        {16, "&HFFFF\r", "&HFFFF", -1, 0},
        {16, "&H10000\r", "&H1000", 0x1000, 0},
        {16, "1.5\r", "15", 15, 0},
        {typeUnsigned | 16, "-1\r", "1", 1, 0},
        {typeUnsigned | 16, "65535\r", "65535", 65535, 0},
        {32, "-2147483648\r", "-2147483648", INT32_MIN, 0},
        {32, "2147483648\r", "214748364", 214748364, 0},
        {64, "9223372036854775807\r", "9223372036854775807", INT64_MAX, 0},
        {64, "9223372036854775808\r", "922337203685477580", 922337203685477580, 0},
        {64, "-9223372036854775808\r", "-9223372036854775808", INT64_MIN, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        setTextMode(80, 25, 16);
        alignas(8) uint8_t storage[32];
        std::memset(storage, 0xAB, sizeof storage);
        inputTypes[1] = c.type;
        inputTargets[1] = storage;
        typeLine(1, strokes(c.typed));
        EXPECT_EQ(rowText(1), std::string("? ") + c.shown);
        if (c.type & typeFloat) {
            double d;
            std::memcpy(&d, storage, 8);
            EXPECT_EQ(d, c.real);
        } else {
            int bytes = numericTypeBytes(c.type);
            int64_t v = 0;
            std::memcpy(&v, storage, static_cast<size_t>(bytes));
            if (bytes < 8 && !(c.type & typeUnsigned)) v = (v << (64 - 8 * bytes)) >> (64 - 8 * bytes);
            EXPECT_EQ(v, c.integer);
            EXPECT_EQ(storage[bytes], 0xAB);  // nothing written beyond the variable
        }
    }
}

// The single-key read as the calculator's yes/no loops use it.
TEST_F(LineInput, PollKeyResults) {
    RtString* s = pollKey();
    EXPECT_EQ(s->length, 0);
    keyDown('s');
    keyUp('s');
    keyDown(keyLeft);
    keyDown(0);
    keyDown(keyDelete);
    s = pollKey();
    ASSERT_EQ(s->length, 1);
    EXPECT_EQ(s->text[0], 's');
    s = pollKey();
    ASSERT_EQ(s->length, 2);
    EXPECT_EQ(s->text[0], 0);
    EXPECT_EQ(s->text[1], 0x4B);
    s = pollKey();
    ASSERT_EQ(s->length, 1);  // the character 0
    EXPECT_EQ(s->text[0], 0);
    // With an error pending the queue is left alone.
    pendingError.store(5);
    EXPECT_EQ(pollKey()->length, 0);
    EXPECT_EQ(keyQueueCount(), 1);
    pendingError.store(0);
    s = pollKey();
    ASSERT_EQ(s->length, 2);
    EXPECT_EQ(s->text[1], 0x53);
    EXPECT_EQ(pollKey()->length, 0);
}

}  // namespace
