// SPDX-License-Identifier: GPL-2.0-or-later
// Typed characters reach us as Unicode code points (the X input method, a terminal's UTF-8);
// the runtime's text is code page 437 end to end, so every character is converted before it is
// queued. A letter that code page 437 lacks is folded to the same letter without its mark
// (Á -> A, as transliteration does); a character with no sensible fold (€, ¾) has no byte.
#pragma once
#include <cstdint>

// The code-page-437 byte of a code point, or -1 when there is none (after the fold). 0 to 127
// are the same in both; the C1 controls 128 to 159 have none.
int32_t codePageByte(char32_t codePoint);
