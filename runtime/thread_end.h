// SPDX-License-Identifier: GPL-2.0-or-later
// Ending the program from a thread that cannot go on (its X connection is gone): the program
// ends through the exit sequence with the code given, and the calling thread never returns.
#pragma once
#include <cstdint>

// Sets exitCode and asks for the end. On the service thread the exit sequence runs right here;
// the program thread stops as at its statement check; any other thread sleeps until the process
// exit ends it.
[[noreturn]] void endFromThisThread(int32_t code);
