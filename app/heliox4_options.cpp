// SPDX-License-Identifier: GPL-2.0-or-later
// The information options of the heliox4 command line: --help and --version.
#include "app/heliox4_options.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

namespace {

// The texts are UTF-8 for the terminal, unlike the window's code-page-437 texts.
constexpr const char* helpText =
    "Usage: heliox4 [--terminal | --window] | --help | --version\n"
    "\n"
    "HELIOX4 2.1/95: hourly solar radiation on an inclined plane (Liu & Jordan).\n"
    "A window shows the program's Spanish text screen: type the eight values of the\n"
    "form, confirm them with S, read the hourly table, and print it if you wish.\n"
    "Without an X display (over SSH, on a console) the same screen is drawn in the\n"
    "terminal heliox4 was started from.\n"
    "\n"
    "The form (each value ends with Enter; a number takes a point, not a comma):\n"
    "  Localidad y pais               place and country, free text; with a comma,\n"
    "                                 in double quotes: \"Madrid, Espa\u00f1a\"\n"
    "  Latitud                        latitude in degrees, negative south\n"
    "  D\u00eda del mes a calcular         day of the month, 1-31\n"
    "  Mes a calcular                 month, 1-12 (every month counts 30 days)\n"
    "  Acimut del plano               plane azimuth in degrees: 0 = facing south,\n"
    "                                 180 = north, 90 = west, -90 = east\n"
    "  Pendiente del plano            slope in degrees from the horizontal\n"
    "  Reflectancia del suelo (0.2)   ground reflectance 0-1, 0.2 typical\n"
    "  Coef. claridad atmosf\u00e9rica KT  clearness index KT, 0-1, 0.7 clear sky\n"
    "Results: W/m2 for each solar hour, Wh/m2 for the day's sums, MJ/m2 its total.\n"
    "\n"
    "Keys:\n"
    "  S, N                           answer the (S/N) questions (s and n too)\n"
    "  Backspace                      delete the last character typed\n"
    "  Tab, Enter                     insert spaces; end the field\n"
    "  Alt+Enter                      full screen; five presses come back\n"
    "  Pause                          pause until the next key\n"
    "  Ctrl+Break, Alt+F4             end the program (so does the close button)\n"
    "\n"
    "Printing: the report goes to the CUPS default destination (\"lpstat -d\" shows\n"
    "it, \"lpoptions -d NAME\" sets it) ten seconds after it is printed, or when the\n"
    "program ends; with no printer nothing is printed and nothing is said. For a PDF\n"
    "file, make a cups-pdf queue the default (\"lpoptions -d PDF\"): files go to ~/PDF.\n"
    "\n"
    "In a terminal (80 x 25 or larger; UTF-8 shows the frames, others get ASCII):\n"
    "  Ctrl+C                         Ctrl+Break: end the program\n"
    "  Ctrl+Z                         suspend; \"fg\" brings the screen back\n"
    "  Ctrl+L                         draw the whole screen again\n"
    "  Esc then a key                 Alt with that key (ESCDELAY ms, default 100)\n"
    "Pasted text is typed whole; a signal ends it by that signal (status 128 + N).\n"
    "\n"
    "Options (other words are left to the program; an unknown option ends it):\n"
    "  --terminal                     run in this terminal even with a display\n"
    "  --window                       run in the window even without a display\n"
    "  --help                         print this help and exit (only alone)\n"
    "  --version                      print the version and exit (only alone)\n"
    "\n"
    "See heliox4(1), and heliox4-table(1) for the table without a window.\n";

// Result of the latest writeInformation call, each call overwriting it; before any text is written
// it stays 0, so informationExitStatus then reports success.
int lastStatus = 0;

// Writes text whole and flushed; on failure tells stderr and records the failure.
void writeInformation(std::FILE* out, const char* text, const char* option) {
    // Cleared so that a failure that sets no errno is reported as "write error" rather than with a
    // code left over from an earlier call.
    errno = 0;
    bool written = std::fputs(text, out) >= 0;
    // fflush is evaluated first, so it runs even when fputs already failed; the text counts as
    // written only if fputs returned non-negative, the flush returned 0 and the stream's error
    // indicator is clear.
    written = std::fflush(out) == 0 && written && !std::ferror(out);
    lastStatus = written ? 0 : 1;
    if (!written) {
        // The failure line goes to stderr, not to out, since out is the stream that just failed.
        std::fprintf(stderr, "heliox4: cannot write the %s text: %s\n", option,
                     errno != 0 ? std::strerror(errno) : "write error");
    }
}

}  // namespace

bool handleInformationOption(int argc, char** argv, std::FILE* out) {
    // Only a command line of exactly one argument can be an information option; a null argv or a
    // null argv[1] is treated as no option and nothing is printed.
    if (argc != 2 || argv == nullptr || argv[1] == nullptr) return false;
    std::string_view option = argv[1];
    if (option == "--help") {
        writeInformation(out, helpText, "--help");
        return true;
    }
    if (option == "--version") {
        // The version text is the fixed first line, plus a second "project version" line only when
        // the build defines HELIOX4_PROJECT_VERSION.
        std::string text = std::string(heliox4VersionLine) + "\n";
#ifdef HELIOX4_PROJECT_VERSION
        text += "project version " HELIOX4_PROJECT_VERSION "\n";
#endif
        writeInformation(out, text.c_str(), "--version");
        return true;
    }
    return false;
}

// The form main uses: the same decision, written to standard output.
bool handleInformationOption(int argc, char** argv) {
    return handleInformationOption(argc, argv, stdout);
}

int informationExitStatus() { return lastStatus; }

// The first offending word decides the message. For example, "heliox4 name --help" returns "--help
// is only taken alone (heliox4 --help)", and "heliox4 -x" returns the unknown-option line.
std::string commandLineProblem(int argc, char** argv) {
    bool terminal = false, window = false;
    // The scan ends at argc, at the first null entry or at "--", so words after "--" are never
    // checked. Repeating --terminal or --window is accepted.
    for (int i = 1; argv && i < argc && argv[i]; ++i) {
        std::string_view word = argv[i];
        if (word == "--") break;  // what follows is the program's, whatever it looks like
        if (word == "--terminal") {
            terminal = true;
        } else if (word == "--window") {
            window = true;
        } else if (word == "--help" || word == "--version") {
            return std::string(word) + " is only taken alone (heliox4 " + std::string(word) + ")";
        } else if (word.size() > 1 && word[0] == '-') {
            return "unknown option '" + std::string(word) + "' (heliox4 --help lists the options)";
        }
    }
    // Checked only after the whole scan, so an unknown option or a misplaced --help anywhere on
    // the line is reported instead of this conflict.
    if (terminal && window) return "--terminal and --window cannot be given together";
    return {};
}
