// SPDX-License-Identifier: GPL-2.0-or-later
// The calculator's conversation with the user: the framed form with its eight inputs and the
// confirmation, the framed result screen, the print question and the question whether to
// calculate again. Runs on the program thread, one cycle after another.
#pragma once

// The whole program: cycles until the user declines another calculation, then ends the
// program. Never returns.
[[noreturn]] void runCalculator();

// The steps of a cycle.
void drawTitleFrame();
void runInputForm();      // returns when the user confirmed the typed values
void drawResultFrame();
void askPrint();
bool askAnotherCalculation();

// The statements of a question's key loop: the key read, the two tests in the order the
// question makes them, and the end of the loop that goes back to the key read.
struct YesNoLines {
    int keyLine, noLine, yesLine, loopEndLine;
    bool yesFirst;  // the yes test comes before the no test
};

// Reads keys until S/s (true) or N/n (false); every other key is ignored. A matching test ends
// its statement (with onYes, when given, run inside the yes test's statement) before returning.
bool readYesNo(const YesNoLines& lines, void (*onYes)() = nullptr);
