// SPDX-License-Identifier: GPL-2.0-or-later
// What the user is told about a terminal type that cannot be used: its name and the two ways
// to mend it; and the bracketed-paste sequences taken for terminals that have them.
#include <gtest/gtest.h>

#include <string>

#include "terminal/terminal_caps.h"

namespace {

TEST(TerminalType, AnUnknownTypeIsNamedWithItsFixes) {
    for (const char* type : {"xterm-kitty-not-here", "alacritty-unknown"}) {
        std::string problem = terminalTypeProblem(type);
        EXPECT_NE(problem.find(std::string("'") + type + "'"), std::string::npos) << problem;
        EXPECT_NE(problem.find("ncurses-term"), std::string::npos) << problem;
        EXPECT_NE(problem.find("TERM=xterm-256color"), std::string::npos) << problem;
    }
    EXPECT_NE(terminalTypeProblem("dumb").find("cannot move the cursor"), std::string::npos);
    for (const char* usable : {"xterm-256color", "tmux-256color", "vt100", "linux"})
        EXPECT_EQ(terminalTypeProblem(usable), "") << usable;
}

TEST(TerminalType, BracketedPasteOnlyWhereTheTerminalSpeaksXtermsModes) {
    struct Case {
        const char* type;
        bool paste;
    };
    for (const Case& c : {Case{"xterm-256color", true}, Case{"tmux-256color", true}, Case{"screen", true},
                          Case{"vt100", false}, Case{"vt220", false},
                          // The console's entry has xterm's mouse key; it ignores modes it lacks.
                          Case{"linux", true}}) {
        TerminalCaps caps;
        ASSERT_TRUE(loadTerminalCaps(c.type, -1, &caps)) << c.type;
        EXPECT_EQ(caps.pasteOn == "\x1b[?2004h", c.paste) << c.type;
        EXPECT_EQ(caps.pasteOff == "\x1b[?2004l", c.paste) << c.type;
    }
}

}  // namespace
