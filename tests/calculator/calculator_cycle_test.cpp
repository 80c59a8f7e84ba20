// SPDX-License-Identifier: GPL-2.0-or-later
// The calculator's cycle on the program thread against the real text page, with keys fed to the
// key queue as the display thread would: the screens' exact cells and colours, and a result that
// is not a number reaching the error dialog with its line.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cstring>
#include <cmath>
#include <functional>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "calculator/calculator_dialogue.h"
#include "calculator/calculator_state.h"
#include "calculator/result_table.h"
#include "calculator/statements.h"
#include "program_thread_driver.h"
#include "console/text_page.h"
#include "input/key_events.h"
#include "input/key_queue.h"
#include "platform/message_box.h"
#include "platform/process.h"
#include "printer/printer_page.h"
#include "runtime/program_frame.h"
#include "runtime/rt_string.h"
#include "runtime/run_errors.h"
#include "runtime/thread_flags.h"
#include "tests/support/fresh_process.h"

namespace {

using namespace std::chrono_literals;

constexpr uint8_t whiteOnBlue = 0x1F, labelColours = 0x2F, barColours = 0x78;

// Keys the confirmation question took and let go: its loop (key at line 53, the loop's end at
// 56) reached its end with a key in hand, which an answer never does.
std::atomic<int> confirmationKeysIgnored{0};
void countIgnoredConfirmationKeys(int32_t line) {
    if (line == 56 && calculator.keyAnswer && calculator.keyAnswer->length > 0) ++confirmationKeysIgnored;
}

class CalculatorCycle : public ::testing::Test {
protected:
    void SetUp() override {
        startAsFreshProcess();
    }
};

TEST_F(CalculatorCycle, FormResultScreenAndTheQuestionsOnThePage) {
    std::thread([] {
        setExtendedPrecision();
        runCalculator();
    }).detach();
    ASSERT_TRUE(waitFor([] { return rowText(11, 43, 2) == "? "; }));

    // Title frame: the version label in white on green (background 10 is stored as 2), the
    // empty question bar in grey, the frame and its shadow in white on blue.
    EXPECT_EQ(rowText(2, 59, 16), " HELIOX4 2.1/95 ");
    for (int c = 59; c <= 74; ++c) EXPECT_EQ(attrAt(2, c), labelColours) << c;
    EXPECT_EQ(charAt(2, 5), 218);
    EXPECT_EQ(charAt(2, 76), 191);
    EXPECT_EQ(rowText(3, 76, 3), "\xB3\xB1\xB1");
    EXPECT_EQ(rowText(23, 7, 72), std::string(72, '\xB1'));
    for (int c = 18; c <= 63; ++c) EXPECT_EQ(attrAt(22, c), barColours) << c;
    EXPECT_EQ(attrAt(22, 17), whiteOnBlue);
    EXPECT_EQ(attrAt(22, 64), whiteOnBlue);
    EXPECT_EQ(rowText(7, 6, 70), std::string(70, '\xC4'));
    EXPECT_EQ(rowText(13, 6, 35), "           D\xA1" "a del mes a calcular :");

    typeKeys("Madrid\r40\r21\r6\r0\r30\r0.2\r0.5\r");
    // The queue seen empty (an acquire of the head the program thread released after taking
    // the last Enter) makes the values it stored before visible here.
    ASSERT_TRUE(waitFor([] {
        return keyQueueCount() == 0 && rowText(22, 18, 46) == " Los valores introducidos son correctos (S/N) ";
    }));
    EXPECT_EQ(rowText(11, 43, 8), "? Madrid");
    EXPECT_EQ(calculator.radiation.clearnessIndex, 0.5f);
    // With no key, the question sleeps until one comes instead of polling (where a front end's
    // service pass may rest too).
    EXPECT_TRUE(waitFor([] { return programWaitsForKey(); })) << "the confirmation polls instead of waiting";

    // Keys that are not an answer leave the question: each is taken and the loop goes round
    // (a key taken as an answer would leave the loop instead); S gives the result screen.
    confirmationKeysIgnored = 0;
    setStatementObserver(countIgnoredConfirmationKeys);
    typeKeys("y\x1bx");
    keyDown(keyLeft);
    keyUp(keyLeft);
    EXPECT_TRUE(waitFor([] { return confirmationKeysIgnored.load() == 4; })) << confirmationKeysIgnored.load();
    setStatementObserver(nullptr);
    EXPECT_EQ(rowText(22, 18, 46), " Los valores introducidos son correctos (S/N) ");
    typeKeys("S");
    ASSERT_TRUE(waitFor([] { return rowText(22, 18, 46) == "      Desea imprimir los resultados     (S/N) "; }));
    EXPECT_EQ(rowText(17, 2, 76),
              "\xB3 12 \xB3   238.8   385.4     8.7  632.9\xB3\xB3 24 \xB3     0.0     0.0     0.0    0.0\xB3");
    EXPECT_EQ(rowText(19, 41, 3), " 15");
    EXPECT_EQ(rowText(20, 3, 16), "  19.90 MJ/m\xFD" "dia");
    for (int c = 1; c <= 80; ++c) EXPECT_EQ(attrAt(17, c), whiteOnBlue) << c;

    EXPECT_TRUE(waitFor([] { return programWaitsForKey(); })) << "the print question polls instead of waiting";
    typeKeys("n");
    ASSERT_TRUE(waitFor([] { return rowText(22, 18, 46) == "      Desea realizar otros c\xA0lculos     (S/N) "; }));
    EXPECT_TRUE(waitFor([] { return programWaitsForKey(); })) << "the last question polls instead of waiting";
    typeKeys("s");
    ASSERT_TRUE(waitFor([] { return rowText(11, 43, 2) == "? "; }));
    // A new cycle: blue screen, fields blank, every result cleared.
    for (int r = 12; r <= 18; ++r) EXPECT_EQ(rowText(r, 43, 27), std::string(27, ' ')) << r;

    // Going down: the program thread parks at its next statement check.
    exitAcknowledged = 1;
    pendingEvent = 1;
    typeKeys("x\r");
    ASSERT_TRUE(waitFor([] { return (threadsStopped.load() & 1) != 0; }));
    // Read only now that the parked thread's release of threadsStopped orders its writes first.
    EXPECT_EQ(calculator.radiation.sumTotal, 0.0f);
    EXPECT_EQ(calculator.radiation.totalRad[12], 0.0f);
    EXPECT_EQ(calculator.radiation.latitude, 0.0f);
    EXPECT_EQ(calculator.place->length, 0);
}

// The line numbers the routine's statements end with, as the program thread runs them.
std::mutex traceLock;
std::string trace;
void recordStatement(int32_t line) {
    std::lock_guard<std::mutex> hold(traceLock);
    trace += std::to_string(line) + ' ';
}
std::string traceSoFar() {
    std::lock_guard<std::mutex> hold(traceLock);
    return trace;
}
bool traceHolds(const std::string& pattern) { return std::regex_search(traceSoFar(), std::regex(pattern)); }

// Every statement of a cycle ends with the line it has in the listing: no statement at line 1,
// the frames' returns, the key loops' ends, and a question's tests in the question's own order,
// each checked before the loop is left.
TEST_F(CalculatorCycle, StatementsEndWithTheirLineNumbers) {
    calculator = CalculatorState{};  // the strings are made anew in the fresh string store
    initPrinter();
    trace.clear();
    setStatementObserver(recordStatement);
    std::thread([] {
        setExtendedPrecision();
        runCalculator();
    }).detach();
    ASSERT_TRUE(waitFor([] { return rowText(11, 43, 2) == "? "; }));
    std::string sides;
    for (int i = 0; i < 19; ++i) sides += "167 168 169 ";
    EXPECT_TRUE(traceHolds("^2 3 4 165 166 " + sides + "171 172 173 174 6 16 17 18 19 20 21 22 23 "
                           "24 25 26 27 28 29 30 31 32 33 34 35 36 37 38 39 40 $"))
        << traceSoFar();

    typeKeys("Madrid\r40\r21\r6\r0\r30\r0.2\r0.5\r");
    ASSERT_TRUE(waitFor([] { return traceHolds("56 $"); }));
    typeKeys("xS");
    ASSERT_TRUE(waitFor([] { return traceHolds(" 190 191 "); }));
    typeKeys("xS");
    ASSERT_TRUE(waitFor([] { return traceHolds(" 196 11 199 200 "); }));
    typeKeys("xn");
    ASSERT_TRUE(waitFor([] { return traceHolds(" 205 12 $"); }));
    setStatementObserver(nullptr);

    const std::string all = traceSoFar();
    EXPECT_TRUE(std::regex_search(all, std::regex(" 42 43 44 45 46 47 48 49 51 52 (53 54 55 56 )+53 54 55 57 7 ")))
        << all;
    EXPECT_TRUE(std::regex_search(all, std::regex(" 7 8 177 178 (179 180 181 ){20}183 184 185 186 9 ")))
        << all;
    // Yes at the print question: the report's statements, then the yes test's own check.
    EXPECT_TRUE(std::regex_search(
        all, std::regex(" 190 191 (192 193 194 195 )+192 193 (1(3[4-9]|[45][0-9]|6[01]) )+194 196 11 199 200 ")))
        << all;
    // The another-calculation question tests yes (202) before no (203).
    EXPECT_TRUE(std::regex_search(all, std::regex(" 199 200 (201 202 203 204 )+201 202 203 205 12 $"))) << all;
    EXPECT_EQ(all.find(" 1 "), std::string::npos);
}

struct ShownBox {
    std::string title, text;
};
std::vector<ShownBox> boxes;

TEST_F(CalculatorCycle, AResultThatIsNotANumberReportsItsLineAndTheProgramGoesOn) {
    boxes.clear();
    setMessageBoxHandler([](unsigned long, const char* text, const char* title, uint32_t) {
        boxes.push_back({title, text});
        return int(answerYes);
    });
    resetCalculatorState();
    for (int h = 1; h <= 24; ++h) calculator.radiation.hourNumber[h] = float(h);
    calculator.radiation.directRad[3] = std::nanf("");
    calculator.radiation.sumDirect = 12.25f;
    routineTempLevel = temporaryLevel();
    showResultTable();
    setMessageBoxHandler(nullptr);

    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "Unhandled Error #5");
    EXPECT_EQ(boxes[0].text, "Line: 100 (in main module)\nIllegal function call\nContinue?");
    EXPECT_EQ(pendingError.load(), 0u);
    // The failing value prints nothing; every later statement ran.
    EXPECT_EQ(rowText(8, 9, 7), "       ");
    EXPECT_EQ(rowText(8, 18, 6), "   0.0");
    EXPECT_EQ(rowText(19, 48, 6), "  12.3");
    EXPECT_EQ(temporaryLevel(), routineTempLevel);
}

}  // namespace
