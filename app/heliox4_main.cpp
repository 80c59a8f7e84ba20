// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4: the calculator in its window. "--help" and "--version" are answered before any
// window opens; every other command line goes to the runtime, which joins it and ignores it.
#include "app/heliox4_options.h"
#include "calculator/calculator_dialogue.h"
#include "program/program_start.h"

int main(int argc, char** argv) {
    if (handleInformationOption(argc, argv)) return informationExitStatus();
    startProgram(argc, argv, runCalculator);
}
