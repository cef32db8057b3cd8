// How a PC text attribute looks on a terminal: colour numbers in the terminal's (ANSI) order and
// the curses attributes for intensity, blink and the monochrome adapter's underline and reverse.
// Pure functions, so that they can be tested without a terminal.
#pragma once

#include <cstdint>

namespace console {

// PC colour number (0-15) to ANSI colour number: the PC has blue in bit 0 and red in bit 2,
// ANSI the other way round. The only place the two orders meet.
int pc_to_ansi(int pc_colour);

struct CellStyle {
    int fg = 7, bg = 0;          // ANSI colour numbers
    unsigned long attrs = 0;     // curses A_BOLD, A_BLINK, A_UNDERLINE, A_REVERSE
    bool blank = false;          // the character is not visible (draw a space)
};

// `colours`: how many the terminal offers (16 or more, 8, or 0 for none). With 8, a bright
// foreground is the dark colour in bold; with none, colours give way to bold and reverse.
// `monochrome`: the attribute is a monochrome adapter's.
CellStyle cell_style(uint8_t attribute, bool monochrome, int colours);

}  // namespace console
