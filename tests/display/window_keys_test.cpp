// SPDX-License-Identifier: GPL-2.0-or-later
// The window side: freeglut's characters and special keys into runtime key codes, and the
// conversion of typed characters (code points) to code page 437 with the fold.
#include <gtest/gtest.h>
#include <iconv.h>

#include "input/code_page.h"
#include "input/key_codes.h"
#include "display/window_keys.h"

namespace {

TEST(WindowKeys, CharacterRules) {
    struct Case {
        char32_t c;
        bool ctrl, shift;
        int32_t expected;
    };
    const Case cases[] = {
        {'s', false, false, 's'},
        {19, true, false, 's'},          // Ctrl+S: back to the letter, the table applies Ctrl
        {19, true, true, 'S'},           // Ctrl+Shift+S
        {1, true, false, 'a'},
        {26, true, true, 'Z'},
        {'m', true, false, 'm'},         // Ctrl+M as the key watcher delivers it (keysym m)
        {10, true, false, 13},           // Ctrl+Return
        {13, true, false, 13},           // X's Ctrl+Return
        {13, false, false, 13},
        {9, false, false, 9},
        {27, true, false, 27},
        {0, true, false, 0},             // Ctrl+Space, Ctrl+@
        {127, false, false, keyDelete},
        {127, true, false, keyDelete},
        {241, false, false, 164},        // ñ
        {209, false, false, 165},        // Ñ
        {231, false, false, 135},        // ç
        {0xE1, false, false, 160},       // á, as a dead key and a composes it
        {0xC1, false, false, 'A'},       // Á: folded
        {164, false, false, -1},         // ¤: code page 437 has none
        {0x20AC, false, false, -1},      // €
        {'~', false, false, '~'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(characterKeyCode(c.c, c.ctrl, c.shift), c.expected);
    }
}

// freeglut's special keys (used while no key watcher runs) and the watcher's keysyms for the
// keys that give no character.
TEST(WindowKeys, SpecialKeysAndKeysyms) {
    struct Case {
        int glut;
        int32_t expected;
    };
    const Case cases[] = {
        {1, keyF1},          {4, keyF4},          {10, keyF10},        {11, keyF11},        {12, keyF12},
        {100, keyLeft},      {101, keyUpArrow},   {102, keyRight},     {103, keyDownArrow}, {104, keyPageUp},
        {105, keyPageDown},  {106, keyHome},      {107, keyEnd},       {108, keyInsert},    {111, keyDelete},
        {112, keyLeftShift}, {113, keyRightShift}, {114, keyLeftCtrl}, {115, keyRightCtrl}, {116, keyLeftAlt},
        {117, keyRightAlt},  {109, -1},           {0, -1},             {13, -1},            {110, -1},
        {118, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glut);
        EXPECT_EQ(specialKeyCode(c.glut), c.expected);
    }
    struct SymCase {
        unsigned long keysym;  // X11/keysymdef.h values
        int32_t expected;
    };
    const SymCase syms[] = {
        {0xFFBE, keyF1},       {0xFFC1, keyF4},        {0xFFC7, keyF10},      {0xFFC8, keyF11},
        {0xFFC9, keyF12},      {0xFF51, keyLeft},      {0xFF96, keyLeft},     {0xFF52, keyUpArrow},
        {0xFF55, keyPageUp},   {0xFF9A, keyPageUp},    {0xFF56, keyPageDown}, {0xFF50, keyHome},
        {0xFF57, keyEnd},      {0xFF63, keyInsert},    {0xFF9E, keyInsert},   {0xFFFF, keyDelete},
        {0xFF9F, keyDelete},   {0xFFE1, keyLeftShift}, {0xFFE2, keyRightShift}, {0xFFE3, keyLeftCtrl},
        {0xFFE4, keyRightCtrl}, {0xFFE9, keyLeftAlt},  {0xFFE7, keyLeftAlt},  {0xFFEA, keyRightAlt},
        {0xFF13, keyPause},    {0xFF7F, -1},           {0xFF9D, -1},          {0xFE03, -1},
        {0xFE51, -1},          {'a', -1},              {0xFF0D, -1},
    };
    for (const SymCase& c : syms) {
        SCOPED_TRACE(c.keysym);
        EXPECT_EQ(keysymKeyCode(c.keysym), c.expected);  // Num Lock, KP_Begin, AltGr, dead_acute: none
    }
}

// glibc's converter is the independent reference: every code point it converts to code page 437
// gives that byte; every other one is folded to a plain letter or has none.
TEST(CodePage, CodePointsMatchTheSystemConverterOrFold) {
    iconv_t cd = iconv_open("CP437", "UTF-32LE");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int converted = 0, folded = 0;
    for (char32_t cp = 0; cp < 0x3000; ++cp) {
        char in[4] = {char(cp & 0xFF), char((cp >> 8) & 0xFF), char((cp >> 16) & 0xFF), 0};
        char out[4] = {};
        char *ip = in, *op = out;
        size_t il = 4, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        const bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == sizeof out - 1;
        const int32_t got = codePageByte(cp);
        SCOPED_TRACE(static_cast<int>(cp));
        if (ok && !(cp >= 128 && cp < 160)) {
            EXPECT_EQ(got, static_cast<uint8_t>(out[0]));
            converted += got >= 128;
        } else if (got != -1) {
            EXPECT_TRUE((got >= 'A' && got <= 'Z') || (got >= 'a' && got <= 'z')) << got;
            EXPECT_TRUE(cp >= 0xC0 && cp < 0x180);
            ++folded;
        }
    }
    iconv_close(cd);
    EXPECT_EQ(converted, 128);
    EXPECT_GE(folded, 100);
}

TEST(CodePage, LettersCodePage437LacksFoldToThePlainLetter) {
    struct Case {
        char32_t cp;
        int32_t expected;
    };
    const Case cases[] = {
        // Kept: code page 437 has them.
        {U'á', 160}, {U'é', 130}, {U'í', 161}, {U'ó', 162}, {U'ú', 163}, {U'ü', 129}, {U'Ü', 154},
        {U'É', 144}, {U'ñ', 164}, {U'Ñ', 165}, {U'ç', 135}, {U'¿', 168}, {U'¡', 173}, {U'º', 167},
        {U'ª', 166}, {U'ß', 225}, {U'ÿ', 152},
        // Folded.
        {U'Á', 'A'}, {U'Í', 'I'}, {U'Ó', 'O'}, {U'Ú', 'U'}, {U'À', 'A'}, {U'È', 'E'}, {U'Ì', 'I'},
        {U'Ò', 'O'}, {U'Ù', 'U'}, {U'Â', 'A'}, {U'Ê', 'E'}, {U'Î', 'I'}, {U'Ô', 'O'}, {U'Û', 'U'},
        {U'Ã', 'A'}, {U'Õ', 'O'}, {U'ã', 'a'}, {U'õ', 'o'}, {U'Ø', 'O'}, {U'ø', 'o'}, {U'Ý', 'Y'},
        {U'ý', 'y'}, {U'Ÿ', 'Y'}, {U'Ł', 'L'}, {U'ő', 'o'}, {U'Š', 'S'}, {U'ž', 'z'},
        // Nothing sensible to fold to.
        {U'€', -1}, {U'¾', -1}, {U'×', -1}, {U'Þ', -1}, {U'Œ', -1}, {U'¤', -1}, {0x85, -1},
        {0x1F600, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.cp));
        EXPECT_EQ(codePageByte(c.cp), c.expected);
    }
    EXPECT_EQ(codePageByte(0xC1), 'A');  // a Latin-1 byte read as its code point folds the same way
}

}  // namespace
