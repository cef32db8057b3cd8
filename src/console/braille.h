// A graphics screen as terminal cells without pixels: each text cell of the mode becomes one
// braille character of 2 x 4 dots, every set pixel lighting the dot it falls in, except where
// the video services drew a character: that cell keeps the character as real text.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/video.h"

namespace console {

struct GraphicsCell {
    char32_t ch = U' ';     // a braille pattern (U+2801..U+28FF), the drawn character, or a space
    uint8_t fg = 7, bg = 0; // palette indices 0-15
    uint8_t code = 0;       // the character the video services drew (code page 437), 0: none
    uint16_t colours = 0;   // bit c: colour c is among the cell's set pixels
};

// The dot of a braille character for dot column dx (0, 1) and dot row dy (0-3), as Unicode
// numbers the dots: 1 2 3 7 down the left column, 4 5 6 8 down the right.
constexpr uint8_t braille_dot(int dx, int dy) {
    constexpr uint8_t DOTS[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    return DOTS[dx][dy];
}
constexpr char32_t BRAILLE_BLANK = U'\u2800';

// The view.rows x view.cols cells of a graphics screen from its picture (screen_picture) and
// its read-back text (view.chars). A pixel is set when it is not the picture's background; a
// cell's colour is the one most of its set pixels have, on the background.
std::vector<GraphicsCell> braille_cells(const pc::Picture& picture, const pc::ScreenView& view);

}  // namespace console
