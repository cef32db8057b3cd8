// The braille encoder on known frame buffers: which dot each pixel lights (the bit order of the
// braille block), pooling of a cell's pixels into its 2 x 4 dots, the cell's colour (signals
// first) and the colour the console draws it in, the characters the video services drew kept
// as text in their cells, the Hercules page's rows.

#include <gtest/gtest.h>

#include <vector>

#include "console/braille.h"
#include "console/frame.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/test_chart.h"

namespace {

class Braille : public ::testing::Test {
protected:
    void start(pc::Adapter adapter, int mode) {
        pc::MachineConfig config;
        config.adapter = adapter;
        pc::machine_init(config);
        if (mode != 7) {
            ASSERT_EQ(pc::video_set_mode(mode), 0);
        }
    }
    std::vector<console::GraphicsCell> encode() {
        view_ = pc::read_screen_view();
        return console::braille_cells(console::screen_picture(view_), view_);
    }
    const console::GraphicsCell& cell(const std::vector<console::GraphicsCell>& cells, int row, int col) {
        return cells[static_cast<std::size_t>(row * view_.cols + col)];
    }
    static void text(int row, int col, const char* s, uint8_t colour) {
        pc::video_set_cursor(row, col);
        for (; *s != '\0'; ++s) pc::video_teletype(static_cast<uint8_t>(*s), colour);
    }
    pc::ScreenView view_;
};

// One pixel of an 8 x 14 cell and the dot it lights: dot columns of 4 pixels, dot rows of
// 3, 4, 3 and 4 lines; Unicode numbers the dots 1 2 3 7 down the left, 4 5 6 8 down the right.
TEST_F(Braille, EachPixelLightsItsDot) {
    struct Case {
        int x, y;
        char32_t ch;
    };
    const Case cases[] = {
        {0, 0, U'\u2801'},  {3, 2, U'\u2801'},  {0, 3, U'\u2802'},  {2, 6, U'\u2802'},
        {1, 7, U'\u2804'},  {0, 9, U'\u2804'},  {3, 10, U'\u2840'}, {0, 13, U'\u2840'},
        {4, 0, U'\u2808'},  {7, 2, U'\u2808'},  {5, 4, U'\u2810'},  {6, 8, U'\u2820'},
        {4, 11, U'\u2880'}, {7, 13, U'\u2880'},
    };
    for (const Case& c : cases) {
        start(pc::Adapter::ega, 16);
        // In the cell at text row 2, column 3, so that the cell's offset counts too.
        test_chart::ega_pixel(3 * 8 + c.x, 2 * 14 + c.y, 12);
        const auto cells = encode();
        EXPECT_EQ(cell(cells, 2, 3).ch, c.ch) << "pixel " << c.x << "," << c.y;
        EXPECT_EQ(cell(cells, 2, 3).fg, 12);
        EXPECT_EQ(cell(cells, 2, 3).code, 0);
        EXPECT_EQ(cell(cells, 2, 2).ch, U' ');
        EXPECT_EQ(cell(cells, 1, 3).ch, U' ');
    }
}

TEST_F(Braille, PixelsPoolIntoDotsAndTheCellTakesItsMostCommonColour) {
    start(pc::Adapter::ega, 16);
    // A solid 4 x 3 block fills only dot 1; a 1-pixel vertical line down the right half of the
    // next cell lights dots 4 5 6 8; a horizontal line across a third cell, one dot row.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) test_chart::ega_pixel(x, y, 2);
    for (int y = 0; y < 14; ++y) test_chart::ega_pixel(8 + 6, y, 14);
    for (int x = 16; x < 24; ++x) test_chart::ega_pixel(x, 5, x < 19 ? 14 : 9);
    const auto cells = encode();
    EXPECT_EQ(cell(cells, 0, 0).ch, U'\u2801');
    EXPECT_EQ(cell(cells, 0, 0).fg, 2);
    EXPECT_EQ(cell(cells, 0, 1).ch, U'\u28B8');
    EXPECT_EQ(cell(cells, 0, 2).ch, U'\u2812');
    EXPECT_EQ(cell(cells, 0, 2).fg, 9) << "five pixels of 9 against three of 14";
    EXPECT_EQ(cell(cells, 0, 2).bg, 0);
}

// A cell where pixels of several colours meet: a signal's colour outranks the line colours
// however few its pixels; among one rank the most pixels win, the lower colour on a tie.
TEST_F(Braille, SignalColoursComeFirstInACell) {
    struct Pixels {
        int colour, count;
    };
    struct Case {
        const char* name;
        std::vector<Pixels> pixels;
        uint8_t fg;
        uint16_t colours;
    };
    const Case cases[] = {
        {"a red marker's corner on a blue centre line", {{9, 20}, {4, 5}}, 4, 1u << 4},
        {"bright red among green", {{2, 30}, {12, 3}}, 12, 1u << 12},
        {"red and bright red: the more of them", {{4, 6}, {12, 9}, {9, 40}}, 12, 1u << 4 | 1u << 12},
        {"red over white", {{7, 30}, {4, 2}}, 4, 1u << 4},
        {"white over magenta and cyan", {{5, 20}, {3, 20}, {7, 1}}, 7, 1u << 7},
        {"magenta over cyan", {{3, 40}, {5, 4}}, 5, 1u << 5},
        {"line colours alone: the most common", {{14, 6}, {9, 9}}, 9, 1u << 9 | 1u << 14},
        {"line colours on a tie: the lower", {{14, 8}, {9, 8}}, 9, 1u << 9 | 1u << 14},
    };
    for (const Case& c : cases) {
        start(pc::Adapter::ega, 16);
        int next = 0;  // the cell's 112 pixels, one after another
        for (const Pixels& p : c.pixels)
            for (int i = 0; i < p.count; ++i, ++next) test_chart::ega_pixel(3 * 8 + next % 8, 2 * 14 + next / 8, p.colour);
        const auto cells = encode();
        EXPECT_EQ(cell(cells, 2, 3).fg, c.fg) << c.name;
        EXPECT_EQ(cell(cells, 2, 3).colours, c.colours) << c.name;
    }
}

// The console keeps the colour of the cell before where it may stand for the cell, so that a
// line crossing another costs no change of colour; never over a signal, nor over drawn text.
TEST(BrailleRun, ACellKeepsTheColourBeforeOnlyWhereItMayStandForIt) {
    struct Case {
        const char* name;
        console::GraphicsCell cell;
        uint8_t before, drawn;
    };
    const Case cases[] = {
        {"blank", {U' ', 9, 0, 0, 0}, 2, 2},
        {"dots of a crossing, one the colour before", {U'\u2812', 9, 0, 0, 1u << 2 | 1u << 9}, 2, 2},
        {"dots of another colour", {U'\u2812', 9, 0, 0, 1u << 9}, 2, 9},
        {"a signal among line dots", {U'\u28FF', 4, 0, 0, 1u << 4}, 9, 4},
        {"drawn text of the colour before", {U'U', 14, 0, 'U', 1u << 14}, 14, 14},
        {"drawn text of its own colour", {U'U', 14, 0, 'U', 1u << 14}, 9, 14},
    };
    for (const Case& c : cases) EXPECT_EQ(console::run_colour(c.cell, c.before), c.drawn) << c.name;
}

// A whole chart drawn as the program draws one, with points above the UCL and below the LCL:
// every braille cell that holds a pixel of an out-of-limit point's red is drawn red, in the
// order the console draws the cells.
TEST_F(Braille, EveryCellOfAPointOutsideTheLimitsIsRed) {
    start(pc::Adapter::ega, 16);
    test_chart::draw_ega_chart();
    const auto cells = encode();
    const pc::Picture picture = console::screen_picture(view_);
    int red_cells = 0, shown_red = 0;
    uint8_t fg = 7;
    for (int row = 0; row < view_.rows; ++row)
        for (int col = 0; col < view_.cols; ++col) {
            const console::GraphicsCell& c = cell(cells, row, col);
            fg = console::run_colour(c, fg);
            bool red = false;
            for (int y = row * 14; y < row * 14 + 14; ++y)
                for (int x = col * 8; x < col * 8 + 8; ++x)
                    red = red || picture.pixels[static_cast<std::size_t>(y * picture.width + x)] == 4;
            if (!red || c.code != 0) continue;
            ++red_cells;
            shown_red += fg == 4;
            EXPECT_EQ(fg, 4) << "cell " << row << "," << col;
        }
    EXPECT_GE(red_cells, 10) << "the chart has points outside its limits";
    EXPECT_EQ(shown_red, red_cells);
}

TEST_F(Braille, DrawnCharactersStayTextInTheirCells) {
    start(pc::Adapter::ega, 16);
    text(3, 75, "UCLx", 14);
    text(5, 0, "A", 2);
    test_chart::ega_pixel(0, 5 * 14 + 13, 2);  // a line touches the A: no longer a glyph
    const auto cells = encode();
    const char* label = "UCLx";
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(cell(cells, 3, 75 + i).code, label[i]);
        EXPECT_EQ(cell(cells, 3, 75 + i).ch, char32_t(label[i]));
        EXPECT_EQ(cell(cells, 3, 75 + i).fg, 14);
    }
    EXPECT_EQ(cell(cells, 3, 74).ch, U' ');
    EXPECT_EQ(cell(cells, 3, 79).ch, U' ');
    EXPECT_EQ(cell(cells, 5, 0).code, 0);
    EXPECT_GE(cell(cells, 5, 0).ch, U'\u2801');
    EXPECT_LE(cell(cells, 5, 0).ch, U'\u28FF');
}

// 8-line cells of the CGA 320 x 200 screen: dot rows of 2 lines; colour 0 shows the
// background register's colour and lights nothing.
TEST_F(Braille, CgaCellsAndTheBackgroundColour) {
    start(pc::Adapter::cga, 4);
    pc::video_set_background(1);
    pc::mem_write(0xB800, 0x2000 + 80 * 3 + 3, 0x03);  // line 7, pixel 15: colour 3
    text(0, 39, "7", 3);
    const auto cells = encode();
    ASSERT_EQ(view_.cols, 40);
    EXPECT_EQ(cell(cells, 0, 1).ch, U'\u2880') << "x 15 is in the right half, line 7 in the last dot row";
    EXPECT_EQ(cell(cells, 0, 1).fg, 7) << "palette 1, colour 3: white";
    EXPECT_EQ(cell(cells, 0, 1).bg, 1);
    EXPECT_EQ(cell(cells, 0, 0).ch, U' ');
    EXPECT_EQ(cell(cells, 0, 0).bg, 1);
    EXPECT_EQ(cell(cells, 0, 39).code, '7');
}

// The Hercules page: 90 cells of 8 x 14, text row r on lines 14 r - 1 to 14 r + 12.
TEST_F(Braille, HerculesRowsStartALineEarly) {
    start(pc::Adapter::mono, 7);
    pc::port_out(0x3BF, 3);
    pc::port_out(0x3B8, 0x0A);
    for (int i = 0; i < 0x8000; ++i) pc::mem_write(0xB000, static_cast<uint16_t>(i), 0);  // page 0 cleared
    auto herc_byte = [](int y, int col, uint8_t bits) {
        pc::mem_write(0xB000, static_cast<uint16_t>(0x2000 * (y % 4) + 90 * (y / 4) + col), bits);
    };
    herc_byte(12, 0, 0x80);  // the last line of row 0
    herc_byte(13, 1, 0x01);  // the first line of row 1
    herc_byte(347, 89, 0x01);
    const auto cells = encode();
    ASSERT_EQ(view_.cols, 90);
    EXPECT_EQ(cell(cells, 0, 0).ch, U'\u2840');
    EXPECT_EQ(cell(cells, 1, 1).ch, U'\u2808');
    EXPECT_EQ(cell(cells, 24, 89).ch, U'\u2880') << "line 347 is in the last dot row of row 24";
    EXPECT_EQ(cell(cells, 1, 0).ch, U' ');
}

}  // namespace
