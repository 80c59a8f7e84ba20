// SPDX-License-Identifier: GPL-2.0-or-later
// The calculator's routine, statement by statement. Each statement ends with endStatement(line),
// the line being the one the original program gave it; the numbers show in an error dialog
// ("Line: N") and decide where Pause takes effect. Where they belong:
//   2-13     the cycle: clear, reset, rules, then one statement per step; 13 ends the program
//   16-57    the input form: 16 re-entry, 17-23 explanation rows 3-9, 24-31 labels, 32 question
//            bar, 33-40 blank fields, 42-49 reading the fields, 51 confirmation, 52-56 its key
//            loop (53 read, 54 no, 55 yes, 56 loop end), 57 return
//   59-90    the model: one call, since its statements raise no error and last microseconds
//   92-131   the result table, 134-161 the printed report (result_table.cpp)
//   164-174  the title frame, 176-186 the result frame (drawFrame, lines in step, 174/186 return)
//   189-196  the print question: 190 question, 192-195 key loop (193 no, 194 yes + report), 196
//   198-205  another calculation: 199 question, 201-204 key loop (202 yes, 203 no), 205 return
#include "calculator/calculator_dialogue.h"

#include "calculator/calculator_state.h"
#include "calculator/calculator_texts.h"
#include "calculator/result_table.h"
#include "model/radiation_model.h"
#include "calculator/statements.h"
#include "console/text_output.h"
#include "console/text_page.h"
#include "input/field_check.h"
#include "input/key_queue.h"
#include "input/line_input.h"
#include "runtime/program_frame.h"
#include "runtime/thread_flags.h"

namespace {

constexpr uint32_t colorsGiven = 3;
constexpr uint32_t rowAndColumn = 3;
constexpr uint32_t columnOnly = 2;
constexpr uint8_t ruleChar = 196, vertical = 179, shade = 177;

void colors(uint32_t fore, uint32_t back) { setColors(fore, back, 0, colorsGiven); }
void cursorTo(int32_t row, int32_t column) { moveCursor(row, column, 0, 0, 0, rowAndColumn); }
void cursorToColumn(int32_t column) { moveCursor(0, column, 0, 0, 0, columnOnly); }
RtString* chr(uint8_t code) { return repeatChar(1, code); }

// A frame's edge: corner, width x rule, corner, then the side's two shade cells if asked.
RtString* edge(uint8_t left, int32_t width, uint8_t right, bool shadow) {
    RtString* line = concatStrings(concatStrings(chr(left), repeatChar(width, ruleChar)), chr(right));
    return shadow ? concatStrings(line, repeatChar(2, shade)) : line;
}

// The input fields: their rows run from 11 to 18 in this order.
struct FormField {
    const char* label;
    int32_t labelLength;
};
#define FIELD(text) {text, sizeof text - 1}
constexpr FormField formFields[8] = {
    FIELD(labelPlace),    FIELD(labelLatitude), FIELD(labelDay),         FIELD(labelMonth),
    FIELD(labelAzimuth),  FIELD(labelSlope),    FIELD(labelReflectance), FIELD(labelClearness),
};
#undef FIELD

void* fieldTarget(int index) {
    RadiationState& r = calculator.radiation;
    void* targets[8] = {calculator.place, &r.latitude,   &r.dayOfMonth,        &r.month,
                        &r.planeAzimuth,  &r.planeSlope, &r.groundReflectance, &r.clearnessIndex};
    return targets[index];
}

// The question bar: row 22, column 18, 46 characters in grey.
void showQuestion(RtString* text, int32_t line) {
    colors(8, 7);
    cursorTo(22, 18);
    printLine(text);
    colors(15, 1);
    endStatement(line);
}

void makeVariables() {
    CalculatorState& c = calculator;
    if (c.place) return;
    c.place = newString(0, false);
    c.ruleLine = newString(0, false);
    c.shortRule = newString(0, false);
    c.keyAnswer = newString(0, false);
}

// A framed screen: the top edge at (top, left), `sides` rows of edge, blank and shadow, the
// bottom edge, the shadow row, and the version label over the top edge. Both frames are drawn
// by the same statements, so their line numbers run in step from firstLine.
struct FrameShape {
    int32_t top, left, inner, sides, shadowColumn, shadowLength, firstLine;
};
constexpr FrameShape titleFrame{2, 5, 70, 19, 7, 72, 165};
constexpr FrameShape resultFrame{1, 1, 76, 20, 3, 78, 177};

void drawFrame(const FrameShape& f) {
    clearPage(0, 0, 0);
    endStatement(f.firstLine);
    cursorTo(f.top, f.left);
    printLine(edge(218, f.inner, 191, false));
    endStatement(f.firstLine + 1);
    for (int i = 0; i < f.sides; ++i) {
        endStatement(f.firstLine + 2);
        cursorToColumn(f.left);
        printOpen(concatStrings(chr(vertical), repeatChar(f.inner, ' ')));
        endStatement(f.firstLine + 3);
        printLine(concatStrings(chr(vertical), repeatChar(2, shade)));
        endStatement(f.firstLine + 4);
    }
    cursorToColumn(f.left);
    printLine(edge(192, f.inner, 217, true));
    endStatement(f.firstLine + 6);
    cursorToColumn(f.shadowColumn);
    printLine(repeatChar(f.shadowLength, shade));
    endStatement(f.firstLine + 7);
    colors(15, 10);
    cursorTo(f.top, 59);
    printLine(literal(versionLabel));
    colors(15, 1);
    endStatement(f.firstLine + 8);
    endStatement(f.firstLine + 9);  // the return
}

}  // namespace

bool readYesNo(const YesNoLines& lines, void (*onYes)()) {
    CalculatorState& c = calculator;
    for (;;) {
        assignString(c.keyAnswer, pollKey());
        endStatement(lines.keyLine);
        for (int test = 0; test < 2; ++test) {
            const bool yesTest = (test == 0) == lines.yesFirst;
            RtString* upper = yesTest ? literal("S") : literal("N");
            RtString* lower = yesTest ? literal("s") : literal("n");
            const bool match = releaseTemporaries(
                routineTempLevel, stringsEqual(c.keyAnswer, upper) | stringsEqual(c.keyAnswer, lower));
            if (match && yesTest && onYes) onYes();
            endStatement(yesTest ? lines.yesLine : lines.noLine);
            if (match) return yesTest;
        }
        endStatement(lines.loopEndLine);
        // An empty poll has run its statements; the next poll waits until a key comes (or an
        // error, or the exit) instead of spinning on a core.
        if (c.keyAnswer->length == 0) waitForKeyEntry();
    }
}

void drawTitleFrame() { drawFrame(titleFrame); }

void runInputForm() {
    CalculatorState& c = calculator;
    for (;;) {
        endStatement(16);
        // Rows 3 to 9; the rule rows print shortRule.
        const char* explanation[7] = {explanation1, explanation2, explanation3, explanation4,
                                      nullptr,      hemisphereNote, nullptr};
        for (int i = 0; i < 7; ++i) {
            cursorTo(3 + i, 6);
            printLine(explanation[i] ? stringFromTerminated(explanation[i]) : c.shortRule);
            endStatement(17 + i);
        }
        for (int i = 0; i < 8; ++i) {
            cursorTo(11 + i, 6);
            printLine(stringFromLiteral(formFields[i].label, formFields[i].labelLength));
            endStatement(24 + i);
        }
        colors(8, 7);
        cursorTo(22, 18);
        printLine(repeatChar(46, ' '));
        colors(15, 1);
        endStatement(32);
        for (int i = 0; i < 8; ++i) {
            cursorTo(11 + i, 43);
            printLine(repeatChar(27, ' '));
            endStatement(33 + i);
        }
        for (int i = 0; i < 8; ++i) {
            cursorTo(11 + i, 43);
            printText(literal("? "), false);
            inputTypes[1] = i == 0 ? stringTypeWord : singleTypeWord;
            inputTargets[1] = fieldTarget(i);
            lineInput(1, true);
            if (exitAcknowledged.load(std::memory_order_acquire)) stopProgramThread();
            endStatement(42 + i);
        }
        showQuestion(literal(questionConfirm), 51);
        endStatement(52);
        if (readYesNo({53, 54, 55, 56, false})) break;
    }
    endStatement(57);
}

void drawResultFrame() { drawFrame(resultFrame); }

void askPrint() {
    showQuestion(literal(questionPrint), 190);
    endStatement(191);
    readYesNo({192, 193, 194, 195, false}, printReport);
    endStatement(196);
}

bool askAnotherCalculation() {
    showQuestion(literal(questionAnother), 199);
    endStatement(200);
    bool yes = readYesNo({201, 203, 202, 204, true});
    endStatement(205);
    return yes;
}

void runCalculator() {
    makeVariables();
    setProgramVariablesReset([] { resetCalculatorState(); });
    routineTempLevel = temporaryLevel();
    for (;;) {
        // Line 1 is where a yes to another calculation continues; it holds no statement.
        setColors(15, 1, 1, 7);
        printText(emptyString(), true);
        clearPage(0, 0, 0);
        endStatement(2);
        resetProgramState();
        endStatement(3);
        assignString(calculator.ruleLine, repeatChar(60, '='));
        assignString(calculator.shortRule, repeatChar(70, ruleChar));
        endStatement(4);
        drawTitleFrame();
        endStatement(6);
        runInputForm();
        endStatement(7);
        computeHourlyRadiation(calculator.radiation);
        endStatement(8);
        drawResultFrame();
        endStatement(9);
        showResultTable();
        endStatement(10);
        askPrint();
        endStatement(11);
        bool another = askAnotherCalculation();
        endStatement(12);
        if (!another) break;
    }
    // Statement 13: endProgram never returns, so no check can follow it; its own wait for the
    // last key watches for the end of the process instead.
    endProgram();
}
