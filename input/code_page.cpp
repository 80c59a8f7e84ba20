// SPDX-License-Identifier: GPL-2.0-or-later
#include "input/code_page.h"

#include "console/code_page_437.h"

namespace {

// The letter without its mark, for U+00C0 to U+017F ('.' where there is no single-letter fold:
// ×, ÷, Þ, þ, the ligatures Ĳ and Œ, ĸ, ŉ, Ŋ). Letters that code page 437 has never get here.
constexpr char foldFrom00C0[] =
    "AAAAAAACEEEEIIII"   // U+00C0 À Á Â Ã Ä Å Æ Ç È É Ê Ë Ì Í Î Ï
    "DNOOOOO.OUUUUY.s"   // U+00D0 Ð Ñ Ò Ó Ô Õ Ö × Ø Ù Ú Û Ü Ý Þ ß
    "aaaaaaaceeeeiiii"   // U+00E0
    "dnooooo.ouuuuy.y"   // U+00F0
    "AaAaAaCcCcCcCcDd"   // U+0100 Ā ā Ă ă Ą ą Ć ć Ĉ ĉ Ċ ċ Č č Ď ď
    "DdEeEeEeEeEeGgGg"   // U+0110 Đ đ Ē ē Ĕ ĕ Ė ė Ę ę Ě ě Ĝ ĝ Ğ ğ
    "GgGgHhHhIiIiIiIi"   // U+0120 Ġ ġ Ģ ģ Ĥ ĥ Ħ ħ Ĩ ĩ Ī ī Ĭ ĭ Į į
    "Ii..JjKk.LlLlLlL"   // U+0130 İ ı Ĳ ĳ Ĵ ĵ Ķ ķ ĸ Ĺ ĺ Ļ ļ Ľ ľ Ŀ
    "lLlNnNnNn...OoOo"   // U+0140 ŀ Ł ł Ń ń Ņ ņ Ň ň ŉ Ŋ ŋ Ō ō Ŏ ŏ
    "Oo..RrRrRrSsSsSs"   // U+0150 Ő ő Œ œ Ŕ ŕ Ŗ ŗ Ř ř Ś ś Ŝ ŝ Ş ş
    "SsTtTtTtUuUuUuUu"   // U+0160 Š š Ţ ţ Ť ť Ŧ ŧ Ũ ũ Ū ū Ŭ ŭ Ů ů
    "UuUuWwYyYZzZzZzs";  // U+0170 Ű ű Ų ų Ŵ ŵ Ŷ ŷ Ÿ Ź ź Ż ż Ž ž ſ
static_assert(sizeof foldFrom00C0 - 1 == 0x180 - 0xC0);

}  // namespace

int32_t codePageByte(char32_t codePoint) {
    if (codePoint < 128) return int32_t(codePoint);
    if (codePoint < 160 || codePoint > 0xFFFF) return -1;
    for (int byte = 128; byte < 256; ++byte)
        if (codePage437[byte] == codePoint) return byte;
    if (codePoint >= 0xC0 && codePoint < 0x180) {
        const char folded = foldFrom00C0[codePoint - 0xC0];
        if (folded != '.') return uint8_t(folded);
    }
    return -1;
}
