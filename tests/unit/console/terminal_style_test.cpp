// PC attributes on a terminal: the colour order swap, bright colours, blink, the monochrome
// adapter's attributes.

#include <gtest/gtest.h>

#include <curses.h>

#include "console/terminal_style.h"

namespace {

using console::cell_style;
using console::CellStyle;

TEST(TerminalStyle, PcColoursInAnsiOrder) {
    // PC: 0 black 1 blue 2 green 3 cyan 4 red 5 magenta 6 brown 7 grey, +8 bright.
    // ANSI: 0 black 1 red 2 green 3 yellow 4 blue 5 magenta 6 cyan 7 white, +8 bright.
    const int ansi[16] = {0, 4, 2, 6, 1, 5, 3, 7, 8, 12, 10, 14, 9, 13, 11, 15};
    for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(console::pc_to_ansi(pc), ansi[pc]) << pc;
}

struct StyleCase {
    uint8_t attribute;
    bool monochrome;
    int colours;
    int fg, bg;
    unsigned long attrs;
    bool blank;
};

const StyleCase STYLE_CASES[] = {
    {0x1E, false, 256, 11, 4, 0, false},        // yellow on blue
    {0x1E, false, 16, 11, 4, 0, false},
    {0x1E, false, 8, 3, 4, A_BOLD, false},       // bright as bold with 8 colours
    {0x4F, false, 8, 7, 1, A_BOLD, false},       // white on red
    {0x9E, false, 16, 11, 4, A_BLINK, false},    // bit 7 blinks, the background stays blue
    {0x07, false, 16, 7, 0, 0, false},
    {0x00, false, 16, 0, 0, 0, false},           // black on black stays an explicit colour
    {0x70, false, 0, 7, 0, A_REVERSE, false},    // no colours at all
    {0x70, true, 16, 7, 0, A_REVERSE, false},    // monochrome: reverse
    {0x01, true, 16, 7, 0, A_UNDERLINE, false},  // underline
    {0x09, true, 16, 7, 0, A_UNDERLINE | A_BOLD, false},
    {0x0F, true, 16, 7, 0, A_BOLD, false},       // intensity
    {0x87, true, 16, 7, 0, A_BLINK, false},
    {0x00, true, 16, 7, 0, 0, true},             // not shown
};

TEST(TerminalStyle, Attributes) {
    for (const StyleCase& c : STYLE_CASES) {
        CellStyle s = cell_style(c.attribute, c.monochrome, c.colours);
        SCOPED_TRACE(testing::Message() << "attribute " << std::hex << int(c.attribute)
                                        << " monochrome " << c.monochrome << " colours "
                                        << std::dec << c.colours);
        EXPECT_EQ(s.fg, c.fg);
        EXPECT_EQ(s.bg, c.bg);
        EXPECT_EQ(s.attrs, c.attrs);
        EXPECT_EQ(s.blank, c.blank);
    }
}

}  // namespace
