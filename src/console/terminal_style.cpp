// PC attributes to terminal colours and curses attributes.

#include "console/terminal_style.h"

#include <curses.h>

#include <cassert>

namespace console {

int pc_to_ansi(int pc_colour) {
    assert(pc_colour >= 0 && pc_colour <= 15);
    return (pc_colour & 0x0A) | ((pc_colour & 1) << 2) | ((pc_colour & 4) >> 2);
}

CellStyle cell_style(uint8_t attribute, bool monochrome, int colours) {
    CellStyle style;
    int fg = attribute & 0x0F;
    int bg = (attribute >> 4) & 0x07;
    if (attribute & 0x80) style.attrs |= A_BLINK;  // bit 7 is blink, never a bright background

    if (monochrome || colours == 0) {
        // A monochrome adapter: background 7 is reverse video, foreground 1 underlined,
        // foreground 0 on background 0 is not shown; intensity is bold.
        style.fg = 7;
        style.bg = 0;
        if (fg & 8) style.attrs |= A_BOLD;
        if (monochrome) {
            if (bg == 7) {
                style.attrs |= A_REVERSE;
            } else if ((fg & 7) == 0) {
                style.blank = true;
            } else if ((fg & 7) == 1) {
                style.attrs |= A_UNDERLINE;
            }
        } else if (bg != 0) {
            style.attrs |= A_REVERSE;
        }
        return style;
    }

    style.bg = pc_to_ansi(bg);
    if (colours >= 16) {
        style.fg = pc_to_ansi(fg);
    } else {
        style.fg = pc_to_ansi(fg & 7);
        if (fg & 8) style.attrs |= A_BOLD;
    }
    return style;
}

}  // namespace console
