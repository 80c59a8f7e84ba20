// SPDX-License-Identifier: GPL-2.0-or-later
// The options of the heliox4 command line. "--help" or "--version", alone on the command line,
// prints its text to standard output before any window opens; "--terminal" and "--window"
// choose where the program is shown; every other argument is left to the program, which joins
// the command line and does not read it.
#pragma once
#include <cstdio>
#include <string>

// The first line of --version.
inline constexpr const char* heliox4VersionLine = "heliox4 2.1/95 (Linux)";

// When the only argument is exactly "--help" or exactly "--version": prints the text to stdout
// and returns true; the caller then ends with informationExitStatus() without opening a
// window. Any other command line (none, other arguments, or either option among others):
// prints nothing and returns false.
bool handleInformationOption(int argc, char** argv);

// The same, printing to out.
bool handleInformationOption(int argc, char** argv, std::FILE* out);

// 0 when the last text printed by handleInformationOption reached its stream whole (flushed),
// 1 when writing failed (stdout closed, a full disk); a message then went to stderr.
int informationExitStatus();

// The command line's options checked before start-up: an empty string when the program may
// start, else the one line (without "heliox4: " and the line end) that tells what is wrong.
std::string commandLineProblem(int argc, char** argv);

// Exit status of a refused command line.
inline constexpr int badCommandLineStatus = 2;
