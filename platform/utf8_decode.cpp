// SPDX-License-Identifier: GPL-2.0-or-later
#include "platform/utf8_decode.h"

int decodeUtf8(const unsigned char* s, size_t left, char32_t* codePoint) {
    *codePoint = 0;
    const unsigned char lead = s[0];
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    int length;
    // The allowed range of the second byte: narrower after E0 and F0 (no overlong forms), ED
    // (no surrogates) and F4 (nothing past U+10FFFF).
    unsigned char low = 0x80, high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    char32_t value = lead & (0x3F >> (length - 1));
    for (int k = 1; k < length; ++k) {
        if (static_cast<size_t>(k) >= left) return utf8Incomplete;
        const unsigned char next = s[k];
        if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return 0;
        value = (value << 6) | (next & 0x3F);
    }
    *codePoint = value;
    return length;
}
