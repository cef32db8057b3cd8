// The graphics frame buffers: the CGA interleave, the EGA planes behind the graphics controller
// (write modes 0-2, rotation and function, bit mask, map mask, read map select, latches), the
// Hercules page with text the program draws from the 8x14 font, and characters drawn and read
// back by the video services.
#include <string>

#include "pc/video_memory.h"
#include "pc_fixture.h"

namespace pctest {
namespace {

TEST_F(Machine, CgaLinesInterleaveInTwoBanks) {
    set_mode(6);
    // 640x200: line 5 (odd) is in the second bank, 80 bytes per pair of lines.
    pc::mem_write(0xB800, 0x2000 + 80 * 2 + 1, 0x80);
    pc::Picture picture = pc::render_picture();
    EXPECT_EQ(pixel(picture, 8, 5), 15);
    EXPECT_EQ(pixel(picture, 8, 4), 0);
    EXPECT_EQ(pixel(picture, 9, 5), 0);

    // 320x200: two bits per pixel, pixel 0 of a byte in bits 7-6.
    set_mode(4);
    pc::video_set_background(1);
    pc::mem_write(0xB800, 80 * 3 + 1, 0x1B);  // line 6, pixels 4-7 = colours 0, 1, 2, 3
    picture = pc::render_picture();
    EXPECT_EQ(picture.width, 320);
    EXPECT_EQ(pixel(picture, 4, 6), 1) << "colour 0 is the background";
    EXPECT_EQ(pixel(picture, 5, 6), 3);
    EXPECT_EQ(pixel(picture, 6, 6), 5);
    EXPECT_EQ(pixel(picture, 7, 6), 7);
    pc::video_set_palette(0);
    picture = pc::render_picture();
    EXPECT_EQ(pixel(picture, 5, 6), 2);
    EXPECT_EQ(pixel(picture, 6, 6), 4);
    EXPECT_EQ(pixel(picture, 7, 6), 6);
}

// A pixel as the program's EGA routine draws it: write mode 2, the pixel's bit in the bit mask,
// a read to load the latches, the colour written; then the registers back to normal.
void ega_pixel(int x, int line, uint8_t colour) {
    const uint16_t offset = uint16_t(line * 80 + x / 8);
    pc::port_out(0x3CE, pc::GC_MODE);
    pc::port_out(0x3CF, 2);
    pc::port_out(0x3CE, pc::GC_BIT_MASK);
    pc::port_out(0x3CF, uint8_t(0x80 >> (x % 8)));
    (void)pc::mem_read(0xA000, offset);
    pc::mem_write(0xA000, offset, colour);
    pc::port_out(0x3CE, pc::GC_MODE);
    pc::port_out(0x3CF, 0);
    pc::port_out(0x3CE, pc::GC_BIT_MASK);
    pc::port_out(0x3CF, 0xFF);
}

uint8_t plane_byte(int plane, uint16_t offset) {
    pc::port_out(0x3CE, pc::GC_READ_MAP);
    pc::port_out(0x3CF, uint8_t(plane));
    return pc::mem_read(0xA000, offset);
}

TEST_F(Machine, EgaWriteModeTwoSetsOnePixelInEachPlaneOfItsColour) {
    set_mode(16);
    ega_pixel(3, 10, 0x0A);  // planes 1 and 3
    ega_pixel(4, 10, 0x05);  // planes 0 and 2, same byte: the latches keep pixel 3
    ega_pixel(639, 349, 0x0F);
    const uint16_t offset = 10 * 80;
    EXPECT_EQ(plane_byte(0, offset), 0x08);
    EXPECT_EQ(plane_byte(1, offset), 0x10);
    EXPECT_EQ(plane_byte(2, offset), 0x08);
    EXPECT_EQ(plane_byte(3, offset), 0x10);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(plane_byte(p, 349 * 80 + 79), 0x01) << "plane " << p;
    const pc::Picture picture = pc::render_picture();
    EXPECT_EQ(pixel(picture, 3, 10), 0x0A);
    EXPECT_EQ(pixel(picture, 4, 10), 0x05);
    EXPECT_EQ(pixel(picture, 5, 10), 0);
    EXPECT_EQ(pixel(picture, 639, 349), 15);
}

TEST_F(Machine, EgaMapMaskAndReadMapCopyAPlaneAtATime) {
    set_mode(16);
    for (int x = 0; x < 16; ++x) ega_pixel(x, 20, uint8_t(x));
    const pc::Picture drawn = pc::render_picture();
    // Save as the window code does: each plane through the read map, byte by byte.
    uint8_t saved[4][2];
    for (int p = 0; p < 4; ++p) {
        pc::port_out(0x3CE, pc::GC_READ_MAP);
        pc::port_out(0x3CF, uint8_t(p));
        pc::mem_copy_out(0xA000, 20 * 80, saved[p], 2);
    }
    set_mode(16);
    ASSERT_NE(pc::render_picture().pixels, drawn.pixels);
    // Restore with the map mask selecting one plane per pass.
    for (int p = 0; p < 4; ++p) {
        map_mask(uint8_t(1 << p));
        pc::mem_copy_in(0xA000, 20 * 80, saved[p], 2);
    }
    map_mask(0x0F);
    EXPECT_EQ(pc::render_picture().pixels, drawn.pixels);
}

TEST_F(Machine, EgaReadModeOneComparesColours) {
    set_mode(16);
    ega_pixel(0, 0, 9);
    ega_pixel(5, 0, 9);
    ega_pixel(6, 0, 1);
    ega_register(pc::GC_COLOUR_COMPARE, 9);
    ega_register(pc::GC_DONT_CARE, 0x0F);
    ega_register(pc::GC_MODE, 0x08);
    EXPECT_EQ(pc::mem_read(0xA000, 0), 0x84);
    ega_register(pc::GC_DONT_CARE, 0x01);  // only plane 0 counts: colour 1 matches too
    EXPECT_EQ(pc::mem_read(0xA000, 0), 0x86);
}

// The graphics controller's write modes on one byte whose planes hold 0xF0, 0x0F, 0xAA, 0x00:
// a read loads the latches, then the write combines the CPU byte (rotated in write mode 0) or
// the set/reset colour with them by the function, through the bit mask and the map mask.
TEST_F(Machine, EgaWriteModesCombineTheByteWithTheLatches) {
    struct Case {
        const char* what;
        uint8_t mode, rotate, set_reset, enable, bit_mask, map, value;
        uint8_t want[4];
    };
    const Case cases[] = {
        {"mode 0", 0, 0x00, 0, 0, 0xFF, 0x0F, 0x3C, {0x3C, 0x3C, 0x3C, 0x3C}},
        {"mode 0, bit mask", 0, 0x00, 0, 0, 0x0F, 0x0F, 0x3C, {0xFC, 0x0C, 0xAC, 0x0C}},
        {"mode 0, map mask", 0, 0x00, 0, 0, 0xFF, 0x05, 0x3C, {0x3C, 0x0F, 0x3C, 0x00}},
        {"mode 0, set/reset", 0, 0x00, 0x05, 0x03, 0xFF, 0x0F, 0x3C, {0xFF, 0x00, 0x3C, 0x3C}},
        {"mode 0, rotate 4", 0, 0x04, 0, 0, 0xFF, 0x0F, 0x3C, {0xC3, 0xC3, 0xC3, 0xC3}},
        {"mode 0, rotate 1", 0, 0x01, 0, 0, 0xFF, 0x0F, 0x3D, {0x9E, 0x9E, 0x9E, 0x9E}},
        {"mode 0, set/reset is not rotated", 0, 0x01, 0x01, 0x01, 0xFF, 0x0F, 0x3C, {0xFF, 0x1E, 0x1E, 0x1E}},
        {"mode 0, and", 0, 0x08, 0, 0, 0xFF, 0x0F, 0x3C, {0x30, 0x0C, 0x28, 0x00}},
        {"mode 0, or", 0, 0x10, 0, 0, 0xFF, 0x0F, 0x3C, {0xFC, 0x3F, 0xBE, 0x3C}},
        {"mode 0, xor", 0, 0x18, 0, 0, 0xFF, 0x0F, 0x3C, {0xCC, 0x33, 0x96, 0x3C}},
        {"mode 0, rotate then xor", 0, 0x1C, 0, 0, 0xFF, 0x0F, 0x3C, {0x33, 0xCC, 0x69, 0xC3}},
        {"mode 0, xor through the bit mask", 0, 0x18, 0, 0, 0xF0, 0x0F, 0xFF, {0x00, 0xFF, 0x5A, 0xF0}},
        {"mode 2, xor, no rotation", 2, 0x1B, 0, 0, 0xFF, 0x0F, 0x05, {0x0F, 0x0F, 0x55, 0x00}},
        {"mode 3 is not an EGA write mode", 3, 0x00, 0x0F, 0x0F, 0xFF, 0x0F, 0xFF, {0xF0, 0x0F, 0xAA, 0x00}},
    };
    const uint8_t start[4] = {0xF0, 0x0F, 0xAA, 0x00};
    for (const Case& c : cases) {
        set_mode(16);
        for (int p = 0; p < 4; ++p) pc::ega_plane(p)[0] = start[p];
        ega_register(pc::GC_MODE, c.mode);
        ega_register(pc::GC_ROTATE, c.rotate);
        ega_register(pc::GC_SET_RESET, c.set_reset);
        ega_register(pc::GC_ENABLE_SET_RESET, c.enable);
        ega_register(pc::GC_BIT_MASK, c.bit_mask);
        map_mask(c.map);
        (void)pc::mem_read(0xA000, 0);
        pc::mem_write(0xA000, 0, c.value);
        for (int p = 0; p < 4; ++p) EXPECT_EQ(pc::ega_plane(p)[0], c.want[p]) << c.what << ", plane " << p;
    }
}

// Write mode 1 stores the latches whatever the byte, the bit mask and the function: a copy of
// one byte of all four planes.
TEST_F(Machine, EgaWriteModeOneCopiesTheLatches) {
    set_mode(16);
    const uint8_t source[4] = {0xF0, 0x0F, 0xAA, 0x00};
    for (int p = 0; p < 4; ++p) {
        pc::ega_plane(p)[10] = source[p];
        pc::ega_plane(p)[90] = 0x55;
    }
    ega_register(pc::GC_MODE, 1);
    ega_register(pc::GC_BIT_MASK, 0x0F);
    ega_register(pc::GC_ROTATE, 0x18);
    (void)pc::mem_read(0xA000, 10);
    pc::mem_write(0xA000, 90, 0x77);
    for (int p = 0; p < 4; ++p) EXPECT_EQ(pc::ega_plane(p)[90], source[p]) << "plane " << p;
    map_mask(0x02);
    pc::ega_plane(1)[91] = 0x55;
    pc::ega_plane(0)[91] = 0x55;
    pc::mem_write(0xA000, 91, 0);
    EXPECT_EQ(pc::ega_plane(1)[91], 0x0F);
    EXPECT_EQ(pc::ega_plane(0)[91], 0x55) << "planes the map mask leaves out";
}

// Hercules graphics as the program switches it on and draws a character from the 8x14 font:
// glyph row k of text row r (0-based) on pixel line 14 r + k - 1, in four interleaved banks.
void hercules_on() {
    pc::port_out(0x3BF, 3);
    pc::port_out(0x3B8, 0x0A);
}

void hercules_char(int row, int col, uint8_t ch) {
    for (int k = 0; k < 14; ++k) {
        const int y = row * 14 + k - 1;
        if (y < 0 || y >= 348) continue;
        pc::mem_write(0xB000, uint16_t(0x2000 * (y % 4) + 90 * (y / 4) + col), pc::font_8x14()[ch][std::size_t(k)]);
    }
}

TEST_F(Machine, HerculesPageShowsTheProgramsTextInNinetyColumns) {
    start(pc::Adapter::mono);
    hercules_on();
    hercules_char(0, 0, 0xC9);
    hercules_char(1, 5, 'A');
    hercules_char(24, 89, 0xB3);
    pc::ScreenView view = pc::read_screen_view();
    EXPECT_TRUE(view.graphics);
    EXPECT_TRUE(view.hercules_page);
    EXPECT_EQ(view.mode, 7);
    EXPECT_EQ(view.cols, 90);
    ASSERT_EQ(view.chars.size(), 25u * 90u);
    EXPECT_EQ(view.chars[0], 0xC9);
    EXPECT_EQ(view.chars[1 * 90 + 5], 'A');
    EXPECT_EQ(view.chars[24 * 90 + 89], 0xB3);
    EXPECT_EQ(view.chars[1 * 90 + 6], 0);
    const pc::Picture picture = pc::render_picture();
    EXPECT_EQ(picture.width, 720);
    EXPECT_EQ(picture.height, 348);
    EXPECT_EQ(pixel(picture, 719 - 4, 347), 15) << "the vertical line of the last cell";

    // Page 1 holds a copy while page 0 is drawn over; mode control bit 7 shows page 1.
    uint8_t page[0x7FFF];
    pc::mem_copy_out(0xB000, 0, page, sizeof page);
    pc::mem_copy_in(0xB800, 0, page, sizeof page);
    for (int i = 0; i < 0x7FFF; ++i) pc::mem_write(0xB000, uint16_t(i), 0);
    EXPECT_EQ(pc::read_screen_view().chars[1 * 90 + 5], 0);
    pc::port_out(0x3B8, 0x8A);
    view = pc::read_screen_view();
    EXPECT_EQ(view.chars[1 * 90 + 5], 'A');
    EXPECT_EQ(view.chars[0], 0xC9);

    // Text mode again: the 80-column cells at B000.
    pc::port_out(0x3B8, 0x28);
    view = pc::read_screen_view();
    EXPECT_FALSE(view.graphics);
    EXPECT_EQ(view.cols, 80);
}

TEST_F(Machine, OnlyAHerculesCardHasAGraphicsPage) {
    start(pc::Adapter::mono_ega);
    hercules_on();
    const pc::ScreenView view = pc::read_screen_view();
    EXPECT_FALSE(view.hercules_page);
    EXPECT_EQ(view.cols, 80);
}

// Every code drawn by the video service in a graphics mode reads back as the first code with
// the same glyph (codes whose glyphs are blank read back as 0).
struct GraphicsCase {
    pc::Adapter adapter;
    int mode;
    uint8_t colour;
    int cell_height;
};
class GraphicsTextTest : public Machine, public ::testing::WithParamInterface<GraphicsCase> {};

TEST_P(GraphicsTextTest, CharactersReadBackThroughTheFont) {
    const GraphicsCase& c = GetParam();
    start(c.adapter);
    set_mode(c.mode);
    auto expected = [&](int code) {
        for (int first = 0; first <= code; ++first)
            if (c.cell_height == 14 ? pc::font_8x14()[std::size_t(first)] == pc::font_8x14()[std::size_t(code)]
                                    : pc::font_8x8()[std::size_t(first)] == pc::font_8x8()[std::size_t(code)])
                return first;
        return code;
    };
    const int cols = pc::video_columns();
    for (int code = 0; code < 256; ++code) {
        const int row = code / cols, col = code % cols;
        put(row, col, uint8_t(code), c.colour);
        EXPECT_EQ(pc::video_read_char_attr(), expected(code)) << "code " << code;
    }
    const pc::ScreenView view = pc::read_screen_view();
    EXPECT_TRUE(view.graphics);
    EXPECT_EQ(view.chars[std::size_t(cols + 1)], expected(cols + 1));
    EXPECT_EQ(view.attrs[0], 0x07);
}

TEST_P(GraphicsTextTest, GlyphClearsTheCellAndBitSevenExclusiveOrs) {
    const GraphicsCase& c = GetParam();
    start(c.adapter);
    set_mode(c.mode);
    pc::video_scroll_up(0, 3, 3, 3, 3, c.colour);  // a solid cell
    put(3, 3, 'A', c.colour);
    EXPECT_EQ(pc::video_read_char_attr(), 'A') << "the pixels around the glyph are 0";
    pc::video_write_char_attr('A', uint8_t(0x80 | c.colour), 1);
    EXPECT_EQ(pc::video_read_char_attr(), 0) << "the same glyph exclusive-or'ed away";
    const pc::Picture picture = pc::render_picture();
    for (int y = 3 * c.cell_height; y < 4 * c.cell_height; ++y)
        for (int x = 24; x < 32; ++x) ASSERT_EQ(pixel(picture, x, y), picture.pixels[0]) << x << "," << y;
}

const GraphicsCase k_graphics_cases[] = {
    {pc::Adapter::cga, 4, 3, 8},       {pc::Adapter::cga, 6, 1, 8},       {pc::Adapter::ega, 13, 0x0E, 8},
    {pc::Adapter::ega, 14, 0x0C, 8},   {pc::Adapter::ega, 16, 0x0F, 14},  {pc::Adapter::mono_ega, 15, 0x05, 14},
};
INSTANTIATE_TEST_SUITE_P(Modes, GraphicsTextTest, ::testing::ValuesIn(k_graphics_cases),
                         [](const auto& param_info) { return "mode" + std::to_string(param_info.param.mode); });

TEST_F(Machine, CgaTextCellsFollowTheInterleave) {
    set_mode(6);
    put(1, 2, 'A', 1);
    for (int k = 0; k < 8; ++k) {
        const int line = 8 + k;
        EXPECT_EQ(pc::mem_read(0xB800, uint16_t(0x2000 * (line % 2) + 80 * (line / 2) + 2)), pc::font_8x8()['A'][std::size_t(k)])
            << "glyph row " << k;
    }
    set_mode(4);
    put(0, 1, 0xDB, 2);  // a full block in colour 2: every pixel 10b
    EXPECT_EQ(pc::mem_read(0xB800, 2), 0xAA);
    EXPECT_EQ(pc::mem_read(0xB800, 3), 0xAA);
    EXPECT_EQ(pc::mem_read(0xB800, 0x2000 + 80 * 3 + 3), 0xAA);
}

}  // namespace
}  // namespace pctest
