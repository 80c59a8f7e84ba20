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

// Reads keys until S/s (true) or N/n (false); every other key is ignored. The line numbers are
// those of the question's key read, its test for no and its test for yes.
bool readYesNo(int keyLine, int noLine, int yesLine);

// Draws the hourly table into the result frame, and writes the report to the printer page.
void showResultTable();
void printReport();
