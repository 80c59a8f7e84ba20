// SPDX-License-Identifier: GPL-2.0-or-later
// A piece of input as a one-line message may quote it: the command line's values, a site file's
// fields and a weather file's fields are all shown this way.
#pragma once
#include <string>
#include <string_view>

// The text in single quotes: at most 40 characters, control bytes as '?', a longer text cut
// with "..." and followed by its length.
std::string shownValue(std::string_view text);
