// SPDX-License-Identifier: GPL-2.0-or-later
// Classes of ASCII bytes, the same whatever the locale and for any byte value: a char above 127
// is no digit here, where <cctype> would be handed a negative value.
#pragma once

constexpr bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
