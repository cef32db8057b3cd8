// A graphics screen as terminal cells without pixels: each text cell of the mode becomes one
// braille character of 2 x 4 dots, every set pixel lighting the dot it falls in, except where
// the video services drew a character: that cell keeps the character as real text.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "pc/video.h"

namespace console {

struct GraphicsCell {
    char32_t ch = U' ';     // a braille pattern (U+2801..U+28FF), the drawn character, or a space
    uint8_t fg = 7, bg = 0; // palette indices 0-15
    uint8_t code = 0;       // the character the video services drew (code page 437), 0: none
    uint16_t colours = 0;   // bit c: colour c may show the cell (see cell_colour)
};

// The dot of a braille character for dot column dx (0, 1) and dot row dy (0-3), as Unicode
// numbers the dots: 1 2 3 7 down the left column, 4 5 6 8 down the right.
constexpr uint8_t braille_dot(int dx, int dy) {
    constexpr uint8_t DOTS[2][4] = {{0x01, 0x02, 0x04, 0x40}, {0x08, 0x10, 0x20, 0x80}};
    return DOTS[dx][dy];
}
constexpr char32_t BRAILLE_BLANK = U'\u2800';

// The colour of a cell from the number of its set pixels of each colour, and the colours that
// could stand for it as well. Signals first: a colour that marks a signal outranks the others,
// by rank red and bright red (points outside the limits, run-rule flags, the normal curve on
// the 16-colour screens), then white, then magenta (the colours of points outside the limits
// on the 320 x 200 screen's charts and on its tests chart). Among colours of one rank, the one
// most pixels have, the lower number on a tie; `colours` holds every colour of that rank
// present, so a cell with a signal in it can be shown only in a signal's colour. A cell with
// no set pixel has `fg` 7 and no colours.
struct CellColour {
    uint8_t fg = 7;
    uint16_t colours = 0;
};
CellColour cell_colour(const std::array<int, 16>& pixels_of_colour);

// The colour a cell is drawn in after a cell drawn in `before`: each change of colour costs the
// terminal a sequence, so a blank cell (its foreground is not seen) and a cell of dots that
// `before` may stand for keep it; drawn text and other dots take their own.
uint8_t run_colour(const GraphicsCell& cell, uint8_t before);

// The view.rows x view.cols cells of a graphics screen from its picture (screen_picture) and
// its read-back text (view.chars). A pixel is set when it is not the picture's background; a
// cell's colour is cell_colour's of its set pixels, on the background.
std::vector<GraphicsCell> braille_cells(const pc::Picture& picture, const pc::ScreenView& view);

}  // namespace console
