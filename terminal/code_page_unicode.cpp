// SPDX-License-Identifier: GPL-2.0-or-later
#include "terminal/code_page_unicode.h"

#include <iconv.h>
#include <langinfo.h>
#include <locale.h>

#include <array>
#include <cctype>
#include <cstdlib>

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
// The first table holds 32 characters plus its terminator for bytes 0 to 31; the second holds 129
// characters plus its terminator for bytes 127 to 255.
static_assert(sizeof asciiLow == 33 && sizeof asciiHigh == 130);

// The 8-bit character set's byte for each code-page-437 byte (0: none, the ASCII stand-in
// goes), and the character of each byte above 127 typed on such a terminal.
std::array<uint8_t, 256> eightBitBytes{};
std::array<char32_t, 128> eightBitCharacters = [] {
    std::array<char32_t, 128> latin1{};
    for (int b = 128; b < 256; ++b) latin1[b - 128] = static_cast<char32_t>(b);
    return latin1;
}();

}  // namespace

char32_t cp437ToUnicode(uint8_t byte) { return codePage437[byte]; }

// Bytes below 32 index asciiLow directly; bytes from 127 up index asciiHigh offset by 127, so byte
// 176 reads asciiHigh[49].
char cp437ToAscii(uint8_t byte) {
    if (byte >= 32 && byte < 127) return static_cast<char>(byte);
    return byte < 32 ? asciiLow[byte] : asciiHigh[byte - 127];
}

// The code point is split into 6-bit groups under a length prefix; for example 0x2550 is below
// 0x10000 and becomes the three bytes E2 95 90.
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

// A zero in eightBitBytes means the set has no byte for this character. Zero never collides with a
// real entry because only bytes of 0xA0 and up are stored.
void appendCellCharacter(std::string& out, uint8_t byte, bool utf8) {
    if (utf8)
        appendUtf8(out, cp437ToUnicode(byte));
    else
        out += eightBitBytes[byte] != 0 ? static_cast<char>(eightBitBytes[byte]) : cp437ToAscii(byte);
}

void setEightBitCharset(const char* codeset) {
    // Both tables are reset first, so a second call, whether with another set or with null, keeps
    // nothing from the set given before.
    eightBitBytes.fill(0);
    for (char32_t& c : eightBitCharacters) c = 0;
    for (int b = 128; b < 256; ++b) eightBitCharacters[b - 128] = static_cast<char32_t>(b);  // Latin-1
    if (codeset == nullptr) return;
    // The two converters are opened separately, so either direction can work while the other
    // fails; a failed open only leaves that table at its reset state.
    iconv_t toSet = iconv_open(codeset, "UTF-32LE");
    iconv_t fromSet = iconv_open("UTF-32LE", codeset);
    if (toSet != reinterpret_cast<iconv_t>(-1)) {
        for (int b = 0; b < 256; ++b) {
            uint32_t c = cp437ToUnicode(static_cast<uint8_t>(b));
            if (c < 0x80) continue;  // ASCII is ASCII in every set iconv will give us
            // The code point is laid out low byte first to match the UTF-32LE source encoding; for
            // example 0x2550 becomes 50 25 00 00.
            char in[4] = {char(c & 0xFF), char((c >> 8) & 0xFF), char((c >> 16) & 0xFF), char(c >> 24)};
            char out[8];
            char* inPointer = in;
            char* outPointer = out;
            size_t inLeft = sizeof in, outLeft = sizeof out;
            // This resets the converter's state before each character, so a failed conversion
            // carries nothing into the next one.
            iconv(toSet, nullptr, nullptr, nullptr, nullptr);
            if (iconv(toSet, &inPointer, &inLeft, &outPointer, &outLeft) == static_cast<size_t>(-1)) continue;
            // One byte, and a printable one (never a control of the set).
            if (outPointer - out == 1 && static_cast<uint8_t>(out[0]) >= 0xA0) eightBitBytes[b] = static_cast<uint8_t>(out[0]);
        }
        iconv_close(toSet);
    }
    if (fromSet != reinterpret_cast<iconv_t>(-1)) {
        // Each byte above 127 is decoded alone. Only a result of exactly one 4-byte character is
        // kept, assembled low byte first; anything else stores 0, which eightBitCharacter reports
        // as no character.
        for (int b = 128; b < 256; ++b) {
            char in[1] = {static_cast<char>(b)};
            unsigned char out[8];
            char* inPointer = in;
            char* outPointer = reinterpret_cast<char*>(out);
            size_t inLeft = 1, outLeft = sizeof out;
            iconv(fromSet, nullptr, nullptr, nullptr, nullptr);
            char32_t c = 0;
            if (iconv(fromSet, &inPointer, &inLeft, &outPointer, &outLeft) != static_cast<size_t>(-1) &&
                outPointer - reinterpret_cast<char*>(out) == 4)
                c = char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
            eightBitCharacters[b - 128] = c;
        }
        iconv_close(fromSet);
    }
}

char32_t eightBitCharacter(uint8_t byte) { return byte < 128 ? byte : eightBitCharacters[byte - 128]; }

// The name is folded by dropping '-' and '_' and lowering the case, so "UTF-8" becomes "utf8",
// "ANSI_X3.4-1968" becomes "ansix3.41968" and "US-ASCII" becomes "usascii".
bool typedAsUtf8(const std::string& codeset) {
    std::string folded;
    for (char c : codeset)
        if (c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return folded == "utf8" || folded == "ansix3.41968" || folded == "ascii" || folded == "usascii";
}

// For example "en_US.UTF-8@euro" has its point at 5 and '@' at 11, so it takes 11-5-1 = 5
// characters, "UTF-8". "de_DE.ISO-8859-15" has no '@' and is returned as written. "C" has no point
// and gives an empty string.
std::string codesetOfLocaleName(const char* name) {
    if (name == nullptr) return {};
    std::string s = name;
    size_t point = s.find('.');
    if (point == std::string::npos) return {};
    std::string set = s.substr(point + 1, s.find('@', point) == std::string::npos ? std::string::npos
                                                                                   : s.find('@', point) - point - 1);
    std::string folded;
    for (char c : set)
        if (c != '-' && c != '_') folded += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (folded == "utf8") return "UTF-8";
    return set;
}

std::string localeCodeset() {
    // newlocale builds an LC_CTYPE locale from the environment without changing the process's own
    // locale. The codeset string is copied into set before freelocale, because the string belongs
    // to the locale object.
    locale_t l = newlocale(LC_CTYPE_MASK, "", static_cast<locale_t>(0));
    if (l != static_cast<locale_t>(0)) {
        std::string set = nl_langinfo_l(CODESET, l);
        freelocale(l);
        return set;
    }
    // The locale's name as the C library would take it: the first of these that is set.
    for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"}) {
        const char* value = std::getenv(variable);
        if (value == nullptr || *value == 0) continue;
        std::string set = codesetOfLocaleName(value);
        return set.empty() ? "ANSI_X3.4-1968" : set;
    }
    // This is the name typedAsUtf8 folds to "ansix3.41968" and treats as ASCII.
    return "ANSI_X3.4-1968";
}
