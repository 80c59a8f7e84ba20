// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/character_key.h"

#include "input/code_page.h"
#include "input/key_codes.h"

int32_t characterKeyCode(char32_t c, bool ctrlHeld, bool shiftHeld) {
    char32_t code = c;
    if (ctrlHeld) {
        // Ctrl+Return is Return with Ctrl held, whichever of 10 or 13 it arrives as.
        if (c == 10 || c == 13)
            code = 13;
        else if (c >= 1 && c <= 26)
            code = c + (shiftHeld ? 64 : 96);
    }
    if (code == 127) return keyDelete;
    return codePageByte(code);
}
