// SPDX-License-Identifier: GPL-2.0-or-later
// Code page 437 in a terminal: the characters the VGA glyphs draw, checked against glibc's own
// IBM437 table where that table has printable characters, and the ASCII stand-ins.
#include <gtest/gtest.h>
#include <iconv.h>

#include <set>
#include <string>

#include "terminal/code_page_unicode.h"

namespace {

// glibc's conversion of one IBM437 byte to a code point, or 0 when it has none.
char32_t glibcIbm437(uint8_t byte) {
    iconv_t cd = iconv_open("UTF-32LE", "IBM437");
    if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
    char in[1] = {static_cast<char>(byte)};
    unsigned char out[4] = {};
    char* ip = in;
    char* op = reinterpret_cast<char*>(out);
    size_t il = 1, ol = 4;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return 0;
    return char32_t(out[0]) | char32_t(out[1]) << 8 | char32_t(out[2]) << 16 | char32_t(out[3]) << 24;
}

TEST(CodePageUnicode, UpperHalfAgreesWithGlibcsIbm437) {
    int compared = 0;
    for (int b = 128; b < 256; ++b) {
        char32_t theirs = glibcIbm437(uint8_t(b));
        if (theirs == 0) continue;
        ++compared;
        EXPECT_EQ(cp437ToUnicode(uint8_t(b)), theirs) << "byte " << b;
    }
    if (compared == 0) GTEST_SKIP() << "glibc has no IBM437 converter here";
    EXPECT_EQ(compared, 128);
}

TEST(CodePageUnicode, EveryByteShowsItsOwnCharacter) {
    std::set<char32_t> seen;
    for (int b = 1; b < 256; ++b) {
        char32_t c = cp437ToUnicode(uint8_t(b));
        EXPECT_GE(c, U' ') << "byte " << b << " would be a control character";
        EXPECT_TRUE(seen.insert(c).second) << "byte " << b << " repeats U+" << std::hex << unsigned(c);
    }
    EXPECT_EQ(cp437ToUnicode(0), U' ');  // the blank glyph
}

TEST(CodePageUnicode, CharactersTheScreensUse) {
    struct Case {
        uint8_t byte;
        char32_t unicode;
        char ascii;
    };
    const Case cases[] = {
        {'A', U'A', 'A'},     {179, U'\u2502', '|'}, {196, U'\u2500', '-'}, {218, U'\u250C', '+'},
        {217, U'\u2518', '+'}, {201, U'\u2554', '+'}, {205, U'\u2550', '-'}, {186, U'\u2551', '|'},
        {176, U'\u2591', '#'}, {178, U'\u2593', '#'}, {219, U'\u2588', '#'}, {223, U'\u2580', '#'},
        {161, U'\u00ED', 'i'}, {162, U'\u00F3', 'o'}, {160, U'\u00E1', 'a'}, {164, U'\u00F1', 'n'},
        {165, U'\u00D1', 'N'}, {130, U'\u00E9', 'e'}, {144, U'\u00C9', 'E'}, {253, U'\u00B2', '2'},
        {167, U'\u00BA', 'o'}, {248, U'\u00B0', 'o'}, {1, U'\u263A', 'O'},   {127, U'\u2302', '^'},
        {255, U'\u00A0', ' '},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(cp437ToUnicode(c.byte), c.unicode) << int(c.byte);
        EXPECT_EQ(cp437ToAscii(c.byte), c.ascii) << int(c.byte);
    }
}

TEST(CodePageUnicode, AsciiStandInsArePrintableAscii) {
    for (int b = 0; b < 256; ++b) {
        char a = cp437ToAscii(uint8_t(b));
        EXPECT_TRUE(a >= 32 && a < 127) << "byte " << b;
        if (b >= 32 && b < 127) {
            EXPECT_EQ(a, char(b));
        }
    }
}

TEST(CodePageUnicode, CellCharactersAsUtf8OrAscii) {
    std::string out;
    appendCellCharacter(out, 179, true);
    appendCellCharacter(out, 'x', true);
    appendCellCharacter(out, 253, true);
    EXPECT_EQ(out, "\xE2\x94\x82x\xC2\xB2");
    out.clear();
    appendCellCharacter(out, 179, false);
    appendCellCharacter(out, 253, false);
    EXPECT_EQ(out, "|2");
    out.clear();
    appendUtf8(out, U'\U0001F600');
    EXPECT_EQ(out, "\xF0\x9F\x98\x80");
}

}  // namespace

namespace {

std::string cell(uint8_t byte) {
    std::string s;
    appendCellCharacter(s, byte, false);
    return s;
}

// A terminal that is not UTF-8 gets the letters its 8-bit set has, the ASCII stand-in for the
// rest; typed bytes read back through the same set.
TEST(EightBitCharset, LettersTheSetHasBeforeAnyStandIn) {
    struct Case {
        const char* codeset;
        uint8_t cp437;
        std::string sent;
    };
    const Case cases[] = {
        {"ISO-8859-1", 164, "\xF1"},   // ñ
        {"ISO-8859-1", 130, "\xE9"},   // é
        {"ISO-8859-1", 171, "\xBD"},   // ½
        {"ISO-8859-15", 164, "\xF1"},  // ñ in Latin-9 too
        {"ISO-8859-15", 171, "-"},     // Latin-9 gave ½'s place to œ: the stand-in
        {"ISO-8859-1", 201, "+"},      // a frame corner: no set of 8 bits has it
        {"ISO-8859-1", 'A', "A"},
        {"ANSI_X3.4-1968", 164, "n"},  // ASCII: stand-ins only
        {nullptr, 164, "n"},
        {"NO-SUCH-SET", 164, "n"},
    };
    for (const Case& c : cases) {
        setEightBitCharset(c.codeset);
        std::string expected = c.sent;
        if (expected == "-") expected = std::string(1, cp437ToAscii(c.cp437));
        EXPECT_EQ(cell(c.cp437), expected) << (c.codeset ? c.codeset : "(none)") << " " << int(c.cp437);
    }
    setEightBitCharset("ISO-8859-15");
    EXPECT_EQ(eightBitCharacter(0xA4), U'\u20AC');  // Latin-9's euro sign where Latin-1 has ¤
    EXPECT_EQ(eightBitCharacter(0xF1), U'\u00F1');
    setEightBitCharset(nullptr);
    EXPECT_EQ(eightBitCharacter(0xA4), U'\u00A4');  // Latin-1 unless told
}

TEST(EightBitCharset, TheLocaleNameTellsTheSetWhenTheLocaleCannotBeLoaded) {
    struct Case {
        const char* name;
        const char* codeset;
    };
    const Case cases[] = {{"en_US.UTF-8", "UTF-8"}, {"es_ES.utf8", "UTF-8"}, {"de_DE.UTF8@euro", "UTF-8"},
                          {"fr_FR.ISO-8859-15@euro", "ISO-8859-15"}, {"es_ES.ISO-8859-1", "ISO-8859-1"},
                          {"C", ""}, {"POSIX", ""}, {"", ""}, {nullptr, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(codesetOfLocaleName(c.name), c.codeset) << (c.name ? c.name : "(null)");
    // A UTF-8 locale this machine has not generated: the name still says UTF-8.
    setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);
    EXPECT_EQ(localeCodeset(), "UTF-8");
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(localeCodeset(), "ANSI_X3.4-1968");
    unsetenv("LC_ALL");
}

// Typed bytes above 127 are UTF-8 in a UTF-8 locale and in an ASCII one (C, POSIX), whose set
// has no such byte: only a UTF-8 terminal sends them there. An 8-bit set reads them as its own.
TEST(EightBitCharset, TypedBytesAreUtf8InUtf8AndAsciiLocales) {
    for (const char* set : {"UTF-8", "utf8", "ANSI_X3.4-1968", "ASCII", "US-ASCII"})
        EXPECT_TRUE(typedAsUtf8(set)) << set;
    for (const char* set : {"ISO-8859-1", "ISO-8859-15", "KOI8-R", ""}) EXPECT_FALSE(typedAsUtf8(set)) << set;
    setenv("LC_ALL", "C", 1);
    EXPECT_TRUE(typedAsUtf8(localeCodeset()));
    setenv("LC_ALL", "POSIX", 1);
    EXPECT_TRUE(typedAsUtf8(localeCodeset()));
    unsetenv("LC_ALL");
}

}  // namespace
