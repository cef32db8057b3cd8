// The program's own 8x14 font, used for text on the Hercules graphics page, for block letters
// and by the printer bitmap: the character generator's shapes for codes 1-127 and for the
// line-drawing codes 0xB3-0xDA, the "II" numeral at 0x81, every other code blank.
#include <array>
#include <cstdint>

#include "pc/video.h"
#include "ui/screen.h"

namespace {

constexpr int GLYPH_BYTES = 14;
using Glyph = std::array<uint8_t, GLYPH_BYTES>;
using Font = std::array<Glyph, 256>;

constexpr int ROMAN_TWO = 0x81;
constexpr int LINE_DRAWING_FIRST = 0xB3, LINE_DRAWING_LAST = 0xDA;

// Two vertical bars joined by a bar at the top and the bottom.
constexpr Glyph ROMAN_TWO_GLYPH = {0, 0, 0xFF, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
                                   0xFF, 0, 0, 0};

bool copied_from_generator(int ch) {
    return (ch >= 1 && ch <= 127) || (ch >= LINE_DRAWING_FIRST && ch <= LINE_DRAWING_LAST);
}

Font build_font() {
    const auto& generator = pc::font_8x14();
    Font font{};
    for (int ch = 0; ch < 256; ++ch)
        if (copied_from_generator(ch)) font[ch] = generator[ch];
    font[ROMAN_TWO] = ROMAN_TWO_GLYPH;
    return font;
}

const Font& program_font() {
    static const Font font = build_font();
    return font;
}

}  // namespace

const uint8_t* program_font_glyph(int ch) {
    // Codes outside the table draw as blanks, like the unused codes inside it.
    if (ch < 0 || ch > 255) ch = 0;
    return program_font()[static_cast<std::size_t>(ch)].data();
}
