#include "input/code_page.h"

namespace {

// Latin-1 160 to 255 in code page 437; 0 where code page 437 lacks the character.
// (Latin-1 128 to 159 are control codes that code page 437 does not carry either.)
constexpr uint8_t upperHalf[96] = {
    // 160 nbsp  ¡    ¢    £    ¤    ¥    ¦    §    ¨    ©    ª    «    ¬    soft-hyphen ®  ¯
    255, 173, 155, 156, 0, 157, 0, 0, 0, 0, 166, 174, 170, 0, 0, 0,
    // 176 °    ±    ²    ³    ´    µ    ¶    ·    ¸    ¹    º    »    ¼    ½    ¾    ¿
    248, 241, 253, 0, 0, 230, 0, 250, 0, 0, 167, 175, 172, 171, 0, 168,
    // 192 À  Á  Â  Ã  Ä    Å    Æ    Ç    È  É    Ê  Ë  Ì  Í  Î  Ï
    0, 0, 0, 0, 142, 143, 146, 128, 0, 144, 0, 0, 0, 0, 0, 0,
    // 208 Ð  Ñ    Ò  Ó  Ô  Õ  Ö    ×  Ø  Ù  Ú  Û  Ü    Ý  Þ  ß
    0, 165, 0, 0, 0, 0, 153, 0, 0, 0, 0, 0, 154, 0, 0, 225,
    // 224 à    á    â    ã  ä    å    æ    ç    è    é    ê    ë    ì    í    î    ï
    133, 160, 131, 0, 132, 134, 145, 135, 138, 130, 136, 137, 141, 161, 140, 139,
    // 240 ð  ñ    ò    ó    ô    õ  ö    ÷    ø  ù    ú    û    ü    ý  þ  ÿ
    0, 164, 149, 162, 147, 0, 148, 246, 0, 151, 163, 150, 129, 0, 0, 152,
};

}  // namespace

int32_t latin1ToCp437(uint8_t latin1) {
    if (latin1 < 128) return latin1;
    if (latin1 < 160) return -1;
    uint8_t cp = upperHalf[latin1 - 160];
    return cp == 0 ? -1 : cp;
}
