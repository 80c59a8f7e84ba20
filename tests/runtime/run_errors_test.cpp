// SPDX-License-Identifier: GPL-2.0-or-later
// Run-time errors: the first error of a statement wins, the dialog's texts and answers, and the
// critical errors that end the process.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "platform/message_box.h"
#include "runtime/program_frame.h"
#include "runtime/return_stack.h"
#include "runtime/run_errors.h"
#include "runtime/runtime_clock.h"
#include "runtime/thread_flags.h"

namespace {

// While set, every operator new of this test program fails, as when memory has run out.
bool failNewAllocations = false;

}  // namespace

// When failNewAllocations is set, every allocation throws bad_alloc. Otherwise a zero-byte request
// is raised to one byte, so malloc still returns a distinct block.
void* operator new(std::size_t bytes) {
    if (failNewAllocations) throw std::bad_alloc();
    if (void* block = std::malloc(bytes ? bytes : 1)) return block;
    throw std::bad_alloc();
}
// Both forms of delete free with free, matching the malloc in operator new. The sized form ignores
// its size.
void operator delete(void* block) noexcept { std::free(block); }
void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace {

// One box as the handler received it: its text, its title and its style flags.
struct ShownBox {
    std::string text, title;
    uint32_t style;
};
// Every box shown since SetUp, in order. nextAnswer is what each box returns, as if the user had
// clicked it.
std::vector<ShownBox> shown;
int nextAnswer = answerYes;

// Installed through setMessageBoxHandler in place of a real box. The first parameter is ignored.
int recordBox(unsigned long, const char* text, const char* title, uint32_t style) {
    shown.push_back({text, title, style});
    return nextAnswer;
}

class RunErrors : public ::testing::Test {
protected:
    // Every test starts from the same shared state: no pending error, fresh thread flags, no
    // recorded boxes, a Yes answer and recordBox as the box handler. The first test calls SetUp
    // again for each of its cases.
    void SetUp() override {
        pendingError = 0;
        resetThreadFlags();
        shown.clear();
        nextAnswer = answerYes;
        setMessageBoxHandler(recordBox);
    }
    // Removing the handler keeps the CriticalErrors tests, which run without this fixture, from
    // recording into shown.
    void TearDown() override { setMessageBoxHandler(nullptr); }
};

// A statement whose operations fail one after another: the error of the first failure is the
// one the statement check reports, under the statement's line, and the later ones change nothing.
TEST_F(RunErrors, FirstErrorOfAStatementWins) {
    using Operation = void (*)();
    // Each operation is a captureless lambda, so it converts to a plain function pointer and can
    // sit in a Case's vector.
    const Operation returnWithoutCall = [] {
        uint32_t point = 0;
        popReturnPoint(&point);  // the stack is empty: error 3
    };
    const Operation clockWithNoAccuracy = [] { secondsOfDay(0); };  // error 5
    const Operation subscript = [] { raiseError(errorSubscriptOutOfRange); };
    const Operation typeMismatch = [] { raiseError(errorTypeMismatch); };
    // In the last case this is raised after typeMismatch. Error 13 must still win, even though the
    // raise maps to 5.
    const Operation numberBelowOne = [] { raiseError(0); };  // would become 5
    struct Case {
        std::vector<Operation> statement;
        const char* title;
    } cases[] = {
        {{returnWithoutCall, clockWithNoAccuracy}, "Unhandled Error #3"},
        {{clockWithNoAccuracy, returnWithoutCall}, "Unhandled Error #5"},
        {{subscript, typeMismatch, returnWithoutCall}, "Unhandled Error #9"},
        {{typeMismatch, numberBelowOne, clockWithNoAccuracy}, "Unhandled Error #13"},
    };
    // clearReturnStack makes sure the pop finds the stack empty. The first raise sets
    // pendingEvent. The statement check then shows exactly one box, and the Yes answer clears
    // pendingError.
    for (const Case& c : cases) {
        SetUp();
        clearReturnStack();
        for (Operation operation : c.statement) operation();
        EXPECT_EQ(pendingEvent.load(), 1) << c.title;
        checkAfterStatement(77);
        ASSERT_EQ(shown.size(), 1u) << c.title;
        EXPECT_EQ(shown[0].title, c.title);
        // The first nine characters carry the line number passed to checkAfterStatement, not a
        // line recorded at the raise.
        EXPECT_EQ(shown[0].text.substr(0, 9), "Line: 77 ") << c.title;
        EXPECT_EQ(pendingError.load(), 0u) << c.title;
    }
}

TEST_F(RunErrors, NumbersOfZeroOrLessBecomeIllegalFunctionCall) {
    // The numbers run from zero down to the most negative value after INT32_MIN. All of them are
    // expected to become 5.
    for (int32_t n : {0, -1, -2147483647}) {
        pendingError = 0;
        raiseError(n);
        EXPECT_EQ(pendingError.load(), 5u) << n;
    }
}

TEST_F(RunErrors, DialogTextsAndTitles) {
    struct Case {
        uint32_t number;
        int32_t line;
        const char* body;
        const char* title;
    } cases[] = {
        {9, 120, "Line: 120 (in main module)\nSubscript out of range\nContinue?", "Unhandled Error #9"},
        {99, 7, "Line: 7 (in main module)\nUnprintable error\nContinue?", "Unhandled Error #99"},
        {5, 205, "Line: 205 (in main module)\nIllegal function call\nContinue?", "Unhandled Error #5"},
        {301, 3, "Line: 3 (in main module)\nInvalid size", "Critical Error #301"},
        {315, 1, "Line: 1 (in main module)\n_ASSERT failed (check console for description)", "Critical Error #315"},
    };
    // formatErrorDialog reads pendingError, errorLine and errorIncludeLine. With errorIncludeLine
    // at 0 the text says "(in main module)". Critical numbers such as 301 and 315 get no
    // "Continue?" line and a "Critical Error" title.
    for (const Case& c : cases) {
        pendingError = c.number;
        errorLine = c.line;
        errorIncludeLine = 0;
        ErrorDialogText text;
        formatErrorDialog(&text);
        EXPECT_STREQ(text.body, c.body);
        EXPECT_STREQ(text.title, c.title);
    }
}

TEST_F(RunErrors, StatementCheckShowsYesNoDialogAndContinuesOnYes) {
    raiseError(9);
    checkAfterStatement(42);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].title, "Unhandled Error #9");
    EXPECT_EQ(shown[0].text, "Line: 42 (in main module)\nSubscript out of range\nContinue?");
    // The style must be exactly Yes/No together with system-modal, and no other flags.
    EXPECT_EQ(shown[0].style, boxYesNo | boxSystemModal);
    EXPECT_EQ(pendingError.load(), 0u);
    EXPECT_EQ(pendingEvent.load(), 0);
    EXPECT_EQ(endRequested.load(), 0);
}

// The dialog needs no memory it could fail to get: with every operator new failing (as when
// memory has run out) it still shows its exact texts and takes the answer.
TEST_F(RunErrors, DialogIsShownWhenNoMemoryCanBeHad) {
    // The buffers are static because a captureless lambda can only reach them that way. snprintf
    // into fixed arrays keeps the handler itself from calling operator new.
    static char body[1024], title[64];
    setMessageBoxHandler([](unsigned long, const char* text, const char* boxTitle, uint32_t) {
        std::snprintf(body, sizeof body, "%s", text);
        std::snprintf(title, sizeof title, "%s", boxTitle);
        return int(answerYes);
    });
    raiseError(errorSubscriptOutOfRange);
    // Allocation fails only around the check. raiseError before it, and the gtest macros after it,
    // can still allocate.
    failNewAllocations = true;
    checkAfterStatement(120);
    failNewAllocations = false;
    EXPECT_STREQ(body, "Line: 120 (in main module)\nSubscript out of range\nContinue?");
    EXPECT_STREQ(title, "Unhandled Error #9");
    EXPECT_EQ(pendingError.load(), 0u);
}

TEST_F(RunErrors, StatementCheckWithoutPendingErrorShowsNothing) {
    // An event with no error behind it is only cleared. No box is shown.
    pendingEvent = 1;
    checkAfterStatement(10);
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(pendingEvent.load(), 0);
}

TEST_F(RunErrors, NoInTheDialogRequestsTheEndAndParksTheProgramThread) {
    nextAnswer = answerNo;
    raiseError(3);
    // With the No answer the check sets endRequested and parks this thread. The main thread waits
    // for bit 0 of threadsStopped to be set.
    std::thread program([] { checkAfterStatement(5); });
    while ((threadsStopped.load() & 1) == 0) std::this_thread::yield();
    EXPECT_EQ(endRequested.load(), 1);
    EXPECT_EQ(pendingError.load(), 3u);
    program.detach();  // parked for good, as in the program: the process exit ends it
}

TEST_F(RunErrors, AlertsShowTheirTextTitledAlert) {
    // The number is shown as its decimal text in a box with only an OK button.
    alertNumber(-17);
    alertText("Text Screen Update: Failed to locate previous frame's data for comparison");
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].text, "-17");
    EXPECT_EQ(shown[0].title, "Alert");
    EXPECT_EQ(shown[0].style, static_cast<uint32_t>(boxOk));
    EXPECT_EQ(shown[1].title, "Alert");
}

// Critical errors end the process with code 0 after a box on stderr (no display in tests).
TEST(CriticalErrors, EndTheProcessWithCodeZeroAndTheirBox) {
    struct Case {
        int32_t number;
        const char* line;
    } cases[] = {
        {11, "Critical Error: Division by zero"},
        {256, "Critical Error: Out of stack space"},
        {257, "Critical Error #1: Out of memory"},
        {512, "Critical Error #12: Out of memory"},
        {518, "Critical Error #18: Out of memory"},
        {260, "Critical Error: Sub/Function does not exist in dynamic library"},
    };
    // EXPECT_EXIT runs each raise in a child process. c.line is a regular expression matched
    // against the child's stderr.
    for (const Case& c : cases)
        EXPECT_EXIT(raiseError(c.number), ::testing::ExitedWithCode(0), c.line) << c.number;
}

TEST(CriticalErrors, CriticalNumberInTheDialogShowsOkThenEnds) {
    // The parentheses are escaped because the expected output is a regular expression.
    EXPECT_EXIT(
        {
            pendingError = 0;
            raiseError(301);
            checkAfterStatement(3);
        },
        ::testing::ExitedWithCode(0), "Critical Error #301: Line: 3 \\(in main module\\)");
}

TEST(CriticalErrors, ArithmeticTrapOnTheProgramThreadIsCriticalErrorEleven) {
    // The trap is raised on the thread that startWorkerThreads starts. The test thread sleeps
    // forever, so only the signal's handling can end the child with code 0.
    EXPECT_EXIT(
        {
            startWorkerThreads([] { raise(SIGFPE); });
            for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
        },
        ::testing::ExitedWithCode(0), "Critical Error: Division by zero");
}

}  // namespace
