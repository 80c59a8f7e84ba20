// SPDX-License-Identifier: GPL-2.0-or-later
// The end of the program as the user sees it: "Press any key to continue" on the last row of
// the shown page, then a wait for a key typed after the message. Start-up installs it as the
// runtime's end-of-program prompt (setEndOfProgramPrompt), so the runtime needs neither the
// text page nor the key queue to end the program.
#pragma once

// Shows the message, drains the keys typed before it, sets autoDisplay and waits for a fresh
// key. Parks the program thread (no return) when the process goes down meanwhile.
void promptForAnyKey();
