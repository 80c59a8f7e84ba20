#include "calculator/calculator_dialogue.h"

#include "calculator/calculator_state.h"
#include "calculator/calculator_texts.h"
#include "calculator/radiation_model.h"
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
    CalculatorState& c = calculator;
    void* targets[8] = {c.place,       &c.latitude,   &c.dayOfMonth,        &c.month,
                        &c.planeAzimuth, &c.planeSlope, &c.groundReflectance, &c.clearnessIndex};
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

}  // namespace

bool readYesNo(int keyLine, int noLine, int yesLine) {
    CalculatorState& c = calculator;
    for (;;) {
        assignString(c.keyAnswer, pollKey());
        endStatement(keyLine);
        bool no = releaseTemporaries(routineTempLevel, stringsEqual(c.keyAnswer, literal("N")) |
                                                           stringsEqual(c.keyAnswer, literal("n")));
        if (no) return false;
        afterStatement(noLine);
        bool yes = releaseTemporaries(routineTempLevel, stringsEqual(c.keyAnswer, literal("S")) |
                                                            stringsEqual(c.keyAnswer, literal("s")));
        if (yes) return true;
        afterStatement(yesLine);
    }
}

void drawTitleFrame() {
    clearPage(0, 0, 0);
    endStatement(165);
    cursorTo(2, 5);
    printLine(edge(218, 70, 191, false));
    endStatement(166);
    for (int i = 0; i < 19; ++i) {
        endStatement(167);
        cursorToColumn(5);
        printOpen(concatStrings(chr(vertical), repeatChar(70, ' ')));
        endStatement(168);
        printLine(concatStrings(chr(vertical), repeatChar(2, shade)));
        endStatement(169);
    }
    cursorToColumn(5);
    printLine(edge(192, 70, 217, true));
    endStatement(171);
    cursorToColumn(7);
    printLine(repeatChar(72, shade));
    endStatement(172);
    colors(15, 10);
    cursorTo(2, 59);
    printLine(literal(versionLabel));
    colors(15, 1);
    endStatement(173);
}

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
        if (readYesNo(53, 54, 55)) break;
    }
    endStatement(57);
}

void drawResultFrame() {
    clearPage(0, 0, 0);
    endStatement(177);
    cursorTo(1, 1);
    printLine(edge(218, 76, 191, false));
    endStatement(178);
    for (int i = 0; i < 20; ++i) {
        endStatement(179);
        cursorToColumn(1);
        printOpen(concatStrings(chr(vertical), repeatChar(76, ' ')));
        endStatement(180);
        printLine(concatStrings(chr(vertical), repeatChar(2, shade)));
        endStatement(181);
    }
    cursorToColumn(1);
    printLine(edge(192, 76, 217, true));
    endStatement(183);
    cursorToColumn(3);
    printLine(repeatChar(78, shade));
    endStatement(184);
    colors(15, 10);
    cursorTo(1, 59);
    printLine(literal(versionLabel));
    colors(15, 1);
    endStatement(185);
}

void askPrint() {
    showQuestion(literal(questionPrint), 190);
    endStatement(191);
    if (readYesNo(192, 193, 194)) {
        printReport();
        endStatement(194);
    }
    endStatement(196);
}

bool askAnotherCalculation() {
    showQuestion(literal(questionAnother), 199);
    endStatement(200);
    bool yes = readYesNo(201, 203, 202);
    endStatement(205);
    return yes;
}

void runCalculator() {
    makeVariables();
    setProgramVariablesReset([] { resetCalculatorState(); });
    routineTempLevel = temporaryLevel();
    for (;;) {
        afterStatement(1);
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
        computeHourlyRadiation(calculator);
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
    endProgram();
}
