// The chart primitives: the line's exact steps and clamping on the screen and in the printer
// bitmap, the five fill patterns, and the printer bitmap's pixels, text grid and bars.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "graphics/chart_primitives.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/screen.h"

namespace {

using Points = std::set<std::pair<int, int>>;

// The set pixels of the CGA 640x200 screen in chart coordinates, read by its layout.
Points screen_points() {
    Points points;
    for (int y = 0; y < 200; ++y) {
        const int line = 199 - y;
        for (int x = 0; x < 640; ++x) {
            const uint8_t byte = pc::mem_read(pc::SEG_COLOUR, uint16_t(0x2000 * (line % 2) + 80 * (line / 2) + x / 8));
            if ((byte >> (7 - x % 8)) & 1) points.insert({x, y});
        }
    }
    return points;
}

std::unique_ptr<PrinterBitmap> blank_bitmap() {
    auto bmp = std::make_unique<PrinterBitmap>();
    std::memset(bmp->bytes, 0, sizeof bmp->bytes);
    return bmp;
}

// The set pixels of the bitmap, read by its layout: byte row 0 at the top, bit 7 leftmost.
Points bitmap_points(const PrinterBitmap& bmp) {
    Points points;
    for (int i = 0; i < BITMAP_BYTES; ++i)
        for (int bit = 0; bit < 8; ++bit)
            if ((bmp.bytes[i] >> (7 - bit)) & 1) points.insert({(i % 80) * 8 + bit, 419 - i / 80});
    return points;
}

// ASSERT_EQ needs a void function, and its failure leaves just this helper: the calling test is
// marked failed but runs on.
void start_cga_640() {
    pc::MachineConfig config;
    config.adapter = pc::Adapter::cga;
    test::fresh_machine(config);
    ASSERT_EQ(set_video_mode(6), 6);
}

// --- lines -----------------------------------------------------------------------------------------

struct LineCase {
    int x1, y1, x2, y2;
    Points want;
};
// A line sets one pixel per step along its longer side and rounds the other coordinate to the
// nearest. From 0,0 to 5,2 the height at x = 2 is 0.8 and at x = 3 is 1.2, so both give 1. Swapped
// ends must give the same set. No case passes exactly halfway between two pixels, so the table
// does not fix how a tie is rounded.
const LineCase k_lines[] = {
    {10, 10, 10, 10, {{10, 10}}},
    {0, 0, 5, 2, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {5, 2, 0, 0, {{0, 0}, {1, 0}, {2, 1}, {3, 1}, {4, 2}, {5, 2}}},
    {0, 2, 5, 0, {{0, 2}, {1, 2}, {2, 1}, {3, 1}, {4, 0}, {5, 0}}},
    {0, 0, 2, 5, {{0, 0}, {0, 1}, {1, 2}, {1, 3}, {2, 4}, {2, 5}}},
    {2, 0, 0, 5, {{2, 0}, {2, 1}, {1, 2}, {1, 3}, {0, 4}, {0, 5}}},
    {3, 7, 3, 4, {{3, 4}, {3, 5}, {3, 6}, {3, 7}}},
    {0, 0, 3, 3, {{0, 0}, {1, 1}, {2, 2}, {3, 3}}},
};

TEST(GfxLine, TheExactStepsOnTheScreen) {
    for (const LineCase& c : k_lines) {
        // The whole screen is compared with one line's pixels, so each case needs a machine of its
        // own.
        start_cga_640();
        gfx_line(c.x1, c.y1, c.x2, c.y2, 1);
        EXPECT_EQ(screen_points(), c.want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(GfxLine, TheSameStepsInTheBitmap) {
    for (const LineCase& c : k_lines) {
        auto bmp = blank_bitmap();
        bitmap_line(c.x1, c.y1, c.x2, c.y2, bmp.get());
        EXPECT_EQ(bitmap_points(*bmp), c.want) << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
    }
}

TEST(GfxLine, EndsAreKeptOnThePageOfTheMode) {
    start_cga_640();
    // Each coordinate is clamped by itself: 1000 becomes 639 and -5 becomes 0. That leaves a flat
    // line along the bottom edge with one pixel per column, hence 640.
    gfx_line(0, 0, 1000, -5, 1);
    const Points points = screen_points();
    EXPECT_EQ(points.size(), 640u);
    EXPECT_TRUE(points.count({639, 0}));

    struct Case {
        int mode;
        int width, height;
    };
    const Case cases[] = {{4, 320, 200}, {7, 720, 348}, {14, 640, 200}, {16, 640, 350}};
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.adapter = c.mode == 7 ? pc::Adapter::mono : pc::Adapter::ega;
        test::fresh_machine(config);
        // Mode 7 stands here for Hercules graphics, 720x348, which are switched on by their own
        // call after the flag is set, not through set_video_mode.
        if (c.mode == 7) {
            g_hercules = 1;
            hercules_graphics_on();
        } else {
            ASSERT_EQ(set_video_mode(c.mode), c.mode);
        }
        // A diagonal from far below-left to far above-right runs corner to corner when clamped.
        gfx_line(-50, -50, 5000, 5000, 1);
        const pc::Picture picture = pc::render_picture();
        // The picture's rows count from the top, so y is turned over: in mode 16 chart point 0,0
        // lies in picture row 349.
        auto lit = [&](int x, int y) { return picture.pixels[std::size_t((c.height - 1 - y) * picture.width + x)] != 0; };
        EXPECT_TRUE(lit(0, 0)) << "mode " << c.mode;
        EXPECT_TRUE(lit(c.width - 1, c.height - 1)) << "mode " << c.mode;
    }

    auto bmp = blank_bitmap();
    // The ends clamp to 0,419 and 639,0. The line is then wider than it is high, so it has one
    // pixel in each of the 640 columns.
    bitmap_line(-10, 500, 700, -3, bmp.get());
    const Points corner_to_corner = bitmap_points(*bmp);
    EXPECT_TRUE(corner_to_corner.count({0, 419}));
    EXPECT_TRUE(corner_to_corner.count({639, 0}));
    EXPECT_EQ(corner_to_corner.size(), 640u);
}

TEST(GfxLine, ColourZeroTogglesEachPixel) {
    start_cga_640();
    // Drawing the same line twice in colour 0 must cancel out, which would fail if 0 merely
    // cleared or set the pixels.
    gfx_line(0, 0, 5, 2, 0);
    gfx_line(0, 0, 5, 2, 0);
    EXPECT_TRUE(screen_points().empty());
    gfx_line(0, 0, 9, 0, 1);
    // Toggling x 3 to 5 on a lit line puts out those three pixels and leaves the rest.
    gfx_line(3, 0, 5, 0, 0);
    EXPECT_EQ(screen_points(), (Points{{0, 0}, {1, 0}, {2, 0}, {6, 0}, {7, 0}, {8, 0}, {9, 0}}));
}

// --- patterns ----------------------------------------------------------------------------------------

// Each pattern over x 0..7, y 3 (top line) down to 0.
struct PatternCase {
    int pattern;
    const char* lines[4];
};
// The rows follow from rules on the coordinates: 1 selects where x - y is a multiple of 4, 2 where
// x + y leaves 3 on division by 4, 3 where x or y is a multiple of 3, and 4 where x + y is even.
// Pattern 0 is solid; 5 and -1 select nothing.
const PatternCase k_patterns[] = {
    {0, {"XXXXXXXX", "XXXXXXXX", "XXXXXXXX", "XXXXXXXX"}},
    {1, {"...X...X", "..X...X.", ".X...X..", "X...X..."}},
    {2, {"X...X...", ".X...X..", "..X...X.", "...X...X"}},
    {3, {"XXXXXXXX", "X..X..X.", "X..X..X.", "XXXXXXXX"}},
    {4, {".X.X.X.X", "X.X.X.X.", ".X.X.X.X", "X.X.X.X."}},
    {5, {"........", "........", "........", "........"}},
    {-1, {"........", "........", "........", "........"}},
};

Points pattern_points(const PatternCase& c) {
    Points points;
    for (int row = 0; row < 4; ++row)
        for (int x = 0; x < 8; ++x)
            if (c.lines[row][x] == 'X') points.insert({x, 3 - row});
    return points;
}

TEST(FillPatterns, OnTheBitmapAndOnTheFourColourScreen) {
    for (const PatternCase& c : k_patterns) {
        auto bmp = blank_bitmap();
        // A pattern number that selects nothing still counts as success: the result is 0 and the
        // bitmap stays blank.
        EXPECT_EQ(fill_bar_bitmap(0, 0, 7, 3, c.pattern, bmp.get()), 0);
        EXPECT_EQ(bitmap_points(*bmp), pattern_points(c)) << "pattern " << c.pattern;

        pc::MachineConfig config;
        config.adapter = pc::Adapter::cga;
        test::fresh_machine(config);
        ASSERT_EQ(set_video_mode(4), 4);
        EXPECT_EQ(fill_bar(0, 0, 7, 3, 3, c.pattern), 0);
        const pc::Picture picture = pc::render_picture();
        Points lit;
        // The scan covers the whole screen, so a pixel lit outside the small rectangle fails the
        // comparison too.
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 320; ++x)
                if (picture.pixels[std::size_t((199 - y) * 320 + x)] != 0) lit.insert({x, y});
        EXPECT_EQ(lit, pattern_points(c)) << "pattern " << c.pattern;
    }
}

TEST(FillPatterns, NegativeCoordinatesFollowTheSameRules) {
    struct Case {
        int pattern, x, y;
        bool selected;
    };
    // In C++ the remainder takes the sign of the left operand: -1 % 4 is -1, not 3. Pattern 2 at
    // 0,-1 has the sum -1 and must still count as remainder 3, so that the pattern runs on
    // unbroken across zero.
    const Case cases[] = {
        {1, -1, 3, true},  {1, 1, -1, false}, {1, -3, 1, true},  {2, 0, -1, true},
        {2, -2, 0, false}, {2, -1, 0, true},  {3, -3, 1, true},  {3, -1, -1, false},
        {3, 2, -3, true},  {4, -2, 0, true},  {4, -1, 0, false}, {4, -3, -4, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(fill_pattern_selects(c.pattern, c.x, c.y), c.selected)
            << "pattern " << c.pattern << " at " << c.x << "," << c.y;
}

// --- the printer bitmap --------------------------------------------------------------------------------

TEST(BitmapPixel, ByteAndBitOfEachCorner) {
    struct Case {
        int x, y;
        int result, byte;
        uint8_t bits;
    };
    // The byte is (419 - y) * 80 + x / 8 and the bit 7 - x % 8. For 13,200 that is row 219, byte 1
    // in it, bit 2, so 0x04. Points off the bitmap have bits 0, which makes the loop below demand
    // that no byte changed.
    const Case cases[] = {
        {639, 419, 0, 79, 0x01},   {0, 0, 0, 33520, 0x80}, {0, 419, 0, 0, 0x80},
        {639, 0, 0, 33599, 0x01},  {13, 200, 0, 219 * 80 + 1, 0x04},
        {-1, 0, -1, 0, 0},         {640, 0, -1, 0, 0},     {0, 420, -1, 0, 0},
        {0, -1, -1, 0, 0},
    };
    for (const Case& c : cases) {
        auto bmp = blank_bitmap();
        EXPECT_EQ(bitmap_pixel(c.x, c.y, bmp.get()), c.result) << c.x << "," << c.y;
        for (int i = 0; i < BITMAP_BYTES; ++i)
            ASSERT_EQ(bmp->bytes[i], i == c.byte ? c.bits : 0) << c.x << "," << c.y << " byte " << i;
    }
}

// The text in row `row` of the grid, a cell read back through the program font: a space for a
// blank cell, '#' for a cell that is no character.
std::string grid_row(const PrinterBitmap& bmp, int row) {
    std::string text;
    for (int col = 1; col <= 80; ++col) {
        char found = '#';
        // Code 0 is reported as a space, so a blank cell reads the same whether it matched 32 or
        // 0. A drawn '#' reads like a cell without a match, so the texts tested here do not
        // contain one.
        for (int ch = 127; ch >= 0 && found == '#'; --ch) {
            const uint8_t* glyph = program_font_glyph(ch);
            bool same = true;
            // A text row takes 14 pixel lines of 80 bytes, 1120 in all. The top line of row 2,
            // column 3 is byte 1120 + 2.
            for (int k = 0; k < 14 && same; ++k) same = bmp.bytes[(row - 1) * 1120 + 80 * k + col - 1] == glyph[k];
            if (same) found = ch == 0 ? ' ' : char(ch);
        }
        text += found;
    }
    return text;
}

std::string cells(const PrinterBitmap& bmp, int row, int col, int count) { return grid_row(bmp, row).substr(col - 1, count); }

TEST(BitmapChar, CopiesAtTheirCellsAndTheRowAndColumnLimits) {
    struct Case {
        int ch, count, row, col;
        int result;
        std::vector<std::pair<int, int>> written;  // cells, in order
    };
    // Copies run on from column 80 to column 1 of the next row. Row 30 is the last, since 30 * 14
    // = 420 lines; copies past it give -1, but those already written stay. The column needs a
    // check of its own: column -80 of row 5 would give byte 4 * 1120 - 81 = 4399, still inside the
    // bitmap.
    const Case cases[] = {
        {'A', 1, 1, 1, 0, {{1, 1}}},
        {'A', 3, 1, 79, 0, {{1, 79}, {1, 80}, {2, 1}}},
        {'A', 1, 30, 80, 0, {{30, 80}}},
        {'A', 2, 30, 80, -1, {{30, 80}}},
        {'A', 4, 30, 78, -1, {{30, 78}, {30, 79}, {30, 80}}},
        {'A', 0, 5, 5, 0, {}},
        {128, 1, 1, 1, -1, {}},
        {-1, 1, 1, 1, -1, {}},
        {'A', 1, 31, 1, -1, {}},
        {'A', 1, 1, 81, -1, {}},
        {'A', 1, 0, 1, -1, {}},
        {'A', 1, 1, 0, -1, {}},
        {'A', 1, -3, 5, -1, {}},
        {'A', 1, 5, -80, -1, {}},
    };
    for (const Case& c : cases) {
        auto bmp = blank_bitmap();
        EXPECT_EQ(bitmap_char(c.ch, c.count, c.row, c.col, bmp.get()), c.result)
            << c.ch << " x" << c.count << " at " << c.row << "," << c.col;
        Points want;
        for (const auto& [row, col] : c.written) {
            EXPECT_EQ(cells(*bmp, row, col, 1), "A") << "cell " << row << "," << col;
            const uint8_t* glyph = program_font_glyph('A');
            for (int k = 0; k < 14; ++k)
                for (int bit = 0; bit < 8; ++bit)
                    if ((glyph[k] >> (7 - bit)) & 1) want.insert({(col - 1) * 8 + bit, 419 - ((row - 1) * 14 + k)});
        }
        // Comparing the full set of pixels also proves that no other cell was touched, including
        // in the refused cases.
        EXPECT_EQ(bitmap_points(*bmp), want) << c.ch << " x" << c.count << " at " << c.row << "," << c.col;
    }
}

TEST(BitmapChar, TheGlyphReplacesTheCellsBytes) {
    auto bmp = blank_bitmap();
    // With all bits set beforehand, a glyph merely ORed in would leave the cell solid; the glyph's
    // zero bits have to clear.
    std::memset(bmp->bytes, 0xFF, sizeof bmp->bytes);
    ASSERT_EQ(bitmap_char('-', 1, 2, 3, bmp.get()), 0);
    const uint8_t* glyph = program_font_glyph('-');
    for (int k = 0; k < 14; ++k) EXPECT_EQ(bmp->bytes[1120 + 80 * k + 2], glyph[k]) << "glyph row " << k;
    // The neighbours must keep their bits: the cells to the left and right, the pixel line just
    // above and the one just below.
    EXPECT_EQ(bmp->bytes[1120 + 1], 0xFF);
    EXPECT_EQ(bmp->bytes[1120 + 3], 0xFF);
    EXPECT_EQ(bmp->bytes[1120 - 80 + 2], 0xFF);
    EXPECT_EQ(bmp->bytes[1120 + 14 * 80 + 2], 0xFF);
}

TEST(BitmapText, StringsWrapTabsAndTheEndOfTheGrid) {
    struct Case {
        const char* s;
        int row, col;
        int result;
        std::vector<std::pair<int, std::string>> rows;  // row, its first cells
    };
    // The bitmap starts all ones, so '#' marks a cell not written and a space one that was
    // blanked. A tab writes eight spaces and the text goes on at column 1 of the row after the one
    // where the tab began. For the tab at 3,76 the spaces fill columns 76 to 80 and the first
    // three of row 4, then X replaces the first of those. A code above 127 or the end of the grid
    // stops the text with -1 and keeps what came before.
    const Case cases[] = {
        {"AB", 1, 79, 0, {{1, std::string(78, '#') + "AB"}, {2, "##"}}},
        {"ABC", 1, 80, 0, {{1, std::string(79, '#') + "A"}, {2, "BC#"}}},
        {"A\tB", 5, 10, 0, {{5, std::string(9, '#') + "A" + std::string(8, ' ') + "#"}, {6, "B#"}}},
        {"\tX", 3, 76, 0, {{3, std::string(75, '#') + "     "}, {4, "X  #"}}},
        {"ABC", 30, 79, -1, {{30, std::string(78, '#') + "AB"}}},
        {"AB", 30, 79, 0, {{30, std::string(78, '#') + "AB"}}},
        {"A\xC9Z", 7, 1, -1, {{7, "A##"}}},
        {"", 1, 1, 0, {{1, "#"}}},
        {"A", 0, 1, -1, {{1, "#"}}},
    };
    for (const Case& c : cases) {
        auto bmp = blank_bitmap();
        std::memset(bmp->bytes, 0xFF, sizeof bmp->bytes);
        EXPECT_EQ(bitmap_text(c.s, c.row, c.col, bmp.get()), c.result) << '"' << c.s << "\" at " << c.row << "," << c.col;
        for (const auto& [row, text] : c.rows)
            EXPECT_EQ(cells(*bmp, row, 1, int(text.size())), text) << '"' << c.s << "\" row " << row;
    }
}

TEST(FillBarBitmap, PatternsPointsAndThePixelsOffTheBitmap) {
    auto bmp = blank_bitmap();
    EXPECT_EQ(fill_bar_bitmap(100, 100, 103, 103, 4, bmp.get()), 0);
    // The checkerboard selects half of the 4 by 4 points.
    EXPECT_EQ(bitmap_points(*bmp).size(), 8u);

    bmp = blank_bitmap();
    EXPECT_EQ(fill_bar_bitmap(50, 60, 50, 60, 0, bmp.get()), -1) << "a rectangle of one point";
    EXPECT_TRUE(bitmap_points(*bmp).empty());

    bmp = blank_bitmap();
    // The fill goes along x first, so the refused pixel at 640,5 ends it before row 6 is begun,
    // and the three pixels already set remain.
    EXPECT_EQ(fill_bar_bitmap(637, 5, 642, 6, 0, bmp.get()), -1);
    EXPECT_EQ(bitmap_points(*bmp), (Points{{637, 5}, {638, 5}, {639, 5}})) << "stops at the first pixel off it";

    bmp = blank_bitmap();
    // The largest rectangle that fits reaches both far corners and must still return 0, with no
    // byte left partly filled.
    EXPECT_EQ(fill_bar_bitmap(0, 0, 639, 419, 0, bmp.get()), 0);
    for (int i = 0; i < BITMAP_BYTES; ++i) ASSERT_EQ(bmp->bytes[i], 0xFF) << i;
}

}  // namespace
