// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/code_page_unicode.h"

#include "console/code_page_437.h"

namespace {

// ASCII stand-ins by byte: 0 to 31 (the PC's symbols), then 127 to 255.
constexpr char asciiLow[] = " OO*****#o#mfdd*><|!PS_|^v><L-^v";
constexpr char asciiHigh[] =
    "^"                 // 127 house
    "CueaaaaceeeiiiAA"  // 128 accented letters take their base letter
    "EaAooouuyOUcLYPf"  // 144
    "aiounNao?--24!<>"  // 160
    "###|++++++|+++++"  // 176 shades, then lines: | and - for straight ones, + for the rest
    "++++-++++++++-++"  // 192
    "+++++++++++#####"  // 208 blocks
    "aBGpSsmtFTOd8fen"  // 224 Greek and mathematical letters
    "=+><()/=o..Vn2# "; // 240: the 253 of m2 reads 2, the 255 no-break space a space
static_assert(sizeof asciiLow == 33 && sizeof asciiHigh == 130);

}  // namespace

char32_t cp437ToUnicode(uint8_t byte) { return codePage437[byte]; }

char cp437ToAscii(uint8_t byte) {
    if (byte >= 32 && byte < 127) return static_cast<char>(byte);
    return byte < 32 ? asciiLow[byte] : asciiHigh[byte - 127];
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

void appendCellCharacter(std::string& out, uint8_t byte, bool utf8) {
    if (utf8)
        appendUtf8(out, cp437ToUnicode(byte));
    else
        out += cp437ToAscii(byte);
}
