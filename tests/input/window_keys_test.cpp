// The window side: freeglut's characters and special keys into runtime key codes, and the
// Latin-1 to code page 437 conversion of typed characters.
#include <gtest/gtest.h>
#include <iconv.h>

#include "input/code_page.h"
#include "input/key_codes.h"
#include "input/window_keys.h"

namespace {

TEST(WindowKeys, CharacterRules) {
    struct Case {
        unsigned char c;
        bool ctrl, shift;
        int32_t expected;
    };
    const Case cases[] = {
        {'s', false, false, 's'},
        {19, true, false, 's'},          // Ctrl+S: back to the letter, the table applies Ctrl
        {19, true, true, 'S'},           // Ctrl+Shift+S
        {1, true, false, 'a'},
        {26, true, true, 'Z'},
        {10, true, false, 13},           // Ctrl+Return
        {13, true, false, 13},           // X's Ctrl+Return (and Ctrl+M, which it cannot tell apart)
        {13, false, false, 13},
        {9, false, false, 9},
        {27, true, false, 27},
        {0, true, false, 0},             // Ctrl+Space, Ctrl+@
        {127, false, false, keyDelete},
        {127, true, false, keyDelete},
        {241, false, false, 164},        // ñ
        {209, false, false, 165},        // Ñ
        {231, false, false, 135},        // ç
        {164, false, false, -1},         // ¤: code page 437 has none
        {'~', false, false, '~'},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.c));
        EXPECT_EQ(characterKeyCode(c.c, c.ctrl, c.shift), c.expected);
    }
}

TEST(WindowKeys, SpecialKeys) {
    struct Case {
        int glut;
        int32_t expected;
    };
    const Case cases[] = {
        {1, keyF1},          {4, keyF4},          {10, keyF10},        {11, keyF11},        {12, keyF12},
        {100, keyLeft},      {101, keyUpArrow},        {102, keyRight},     {103, keyDownArrow},     {104, keyPageUp},
        {105, keyPageDown},  {106, keyHome},      {107, keyEnd},       {108, keyInsert},    {111, keyDelete},
        {112, keyLeftShift}, {113, keyRightShift}, {114, keyLeftCtrl}, {115, keyRightCtrl}, {116, keyLeftAlt},
        {117, keyRightAlt},  {109, -1},           {0, -1},             {13, -1},            {110, -1},
        {118, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.glut);
        EXPECT_EQ(specialKeyCode(c.glut), c.expected);
    }
}

// glibc's own converter is the independent reference for every Latin-1 character.
TEST(CodePage, Latin1To437MatchesTheSystemConverter) {
    iconv_t cd = iconv_open("CP437", "LATIN1");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    int converted = 0;
    for (int c = 0; c < 256; ++c) {
        char in = static_cast<char>(c), out[4] = {};
        char *ip = &in, *op = out;
        size_t il = 1, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        bool ok = iconv(cd, &ip, &il, &op, &ol) != static_cast<size_t>(-1) && ol == sizeof out - 1;
        int32_t expected = ok ? static_cast<uint8_t>(out[0]) : -1;
        if (c >= 128 && c < 160) expected = -1;  // C1 controls: not characters of code page 437
        SCOPED_TRACE(c);
        EXPECT_EQ(latin1ToCp437(static_cast<uint8_t>(c)), expected);
        converted += expected >= 128;
    }
    iconv_close(cd);
    EXPECT_GE(converted, 50);
    // The Spanish ones by name.
    EXPECT_EQ(latin1ToCp437(241), 164);
    EXPECT_EQ(latin1ToCp437(209), 165);
    EXPECT_EQ(latin1ToCp437(225), 160);
    EXPECT_EQ(latin1ToCp437(233), 130);
    EXPECT_EQ(latin1ToCp437(237), 161);
    EXPECT_EQ(latin1ToCp437(243), 162);
    EXPECT_EQ(latin1ToCp437(250), 163);
    EXPECT_EQ(latin1ToCp437(252), 129);
    EXPECT_EQ(latin1ToCp437(191), 168);
    EXPECT_EQ(latin1ToCp437(161), 173);
    EXPECT_EQ(latin1ToCp437(186), 167);
    EXPECT_EQ(latin1ToCp437(170), 166);
}

}  // namespace
