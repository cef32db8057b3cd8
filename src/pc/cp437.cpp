// Code page 437 and Unicode: what a console shows for a screen code, and which code a typed
// character gives. The table itself is in cp437_table.h, shared with the font generator.
#include "pc/cp437_table.h"
#include "pc/video.h"

namespace pc {
namespace {

// Characters that are not the table's but are commonly typed for a code page 437 shape.
struct Alias {
    char32_t ch;
    uint8_t code;
};
constexpr Alias k_aliases[] = {
    {0x00A0, 0xFF},  // no-break space
    {0x03B2, 0xE1},  // Greek beta, drawn as the sharp s
    {0x03BC, 0xE6},  // Greek mu
    {0x2126, 0xEA},  // ohm sign
    {0x2211, 0xE4},  // n-ary summation
    {0x2205, 0xED},  // empty set
    {0x2208, 0xEE},  // element of
};

}  // namespace

char32_t cp437_to_unicode(uint8_t code) {
    if (code == 0x00 || code == 0xFF) return U' ';
    return k_cp437_unicode[code];
}

uint8_t unicode_to_cp437(char32_t ch) {
    if (ch == 0) return 0;
    for (int code = 1; code < 255; ++code)
        if (k_cp437_unicode[std::size_t(code)] == ch) return uint8_t(code);
    for (const Alias& alias : k_aliases)
        if (alias.ch == ch) return alias.code;
    return 0;
}

}  // namespace pc
