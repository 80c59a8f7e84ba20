// SPDX-License-Identifier: GPL-2.0-or-later
// heliox4: the calculator in its window. "--help" and "--version" are answered and a bad
// command line refused (status 2) before any window opens; the rest goes to the runtime, which
// joins it and ignores it.
#include <cstdio>
#include <string>

#include "app/heliox4_options.h"
#include "calculator/calculator_dialogue.h"
#include "program/program_start.h"

int main(int argc, char** argv) {
    if (handleInformationOption(argc, argv)) return informationExitStatus();
    const std::string problem = commandLineProblem(argc, argv);
    if (!problem.empty()) {
        std::fprintf(stderr, "heliox4: %s\n", problem.c_str());
        return badCommandLineStatus;
    }
    startProgram(argc, argv, runCalculator);
}
