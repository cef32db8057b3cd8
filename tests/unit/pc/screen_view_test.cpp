// What consoles and snapshots see: the picture's size and colours per mode, the cursor shape,
// the snapshot text, code page 437 and the generated fonts.
#include <sstream>
#include <string>
#include <vector>

#include "pc_fixture.h"

namespace pctest {
namespace {

// Splits a snapshot into lines so that tests can check it by line number; the final newline adds
// no empty line, which the exact line counts rely on. The tests set up a screen through the
// fixture's put and set_mode, then look at it from outside, as a rendered picture, a ScreenView or
// snapshot text. The last two tests need no machine and check the code page tables and the fonts,
// on which reading text back from a graphics screen depends.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST_F(Machine, PictureSizeFollowsTheMode) {
    struct Case {
        pc::Adapter adapter;
        int mode, width, height;
    };
    // Text modes are measured in cells of 8 by 14 pixels: mode 1 has 40 columns and 25 rows, so
    // 320 by 350.
    const Case cases[] = {
        {pc::Adapter::ega, 3, 640, 350}, {pc::Adapter::ega, 1, 320, 350}, {pc::Adapter::mono, 7, 640, 350},
        {pc::Adapter::cga, 4, 320, 200}, {pc::Adapter::cga, 6, 640, 200}, {pc::Adapter::ega, 13, 320, 200},
        {pc::Adapter::ega, 14, 640, 200}, {pc::Adapter::ega, 16, 640, 350}, {pc::Adapter::mono_ega, 15, 640, 350},
    };
    for (const Case& c : cases) {
        start(c.adapter);
        set_mode(c.mode);
        const pc::Picture picture = pc::render_picture();
        EXPECT_EQ(picture.width, c.width) << "mode " << c.mode;
        EXPECT_EQ(picture.height, c.height) << "mode " << c.mode;
        EXPECT_EQ(picture.pixels.size(), std::size_t(c.width * c.height));
    }
}

TEST_F(Machine, TextPictureUsesTheAttributeColours) {
    set_mode(3);
    // The attribute's low four bits are the foreground and bits 4-6 the background, so 0x1E is 14
    // on 1. In 0xCE bit 7 is the blink flag, which leaves background 4 rather than 12.
    put(0, 0, 0xDB, 0x1E);  // full block: all foreground
    put(0, 1, ' ', 0x1E);   // space: all background
    put(0, 2, ' ', 0xCE);   // blink bit: background 4, shown steady
    const pc::Picture picture = pc::render_picture();
    EXPECT_EQ(picture.palette[14], 0xFFFF55u);
    EXPECT_EQ(picture.palette[1], 0x0000AAu);
    // Cells are 8 pixels wide, so x = 3, 11 and 19 fall inside columns 0, 1 and 2.
    EXPECT_EQ(pixel(picture, 3, 7), 14);
    EXPECT_EQ(pixel(picture, 8 + 3, 7), 1);
    EXPECT_EQ(pixel(picture, 16 + 3, 13), 4);
    EXPECT_EQ(pixel(picture, 3, 14), 0) << "row 1 is the cleared screen";
    // Blinking text in the hidden half of the cycle: its background colour.
    put(0, 3, 0xDB, 0x9A);
    // 0x9A is blink with foreground 10 on background 1, and column 3 starts at x = 24. The
    // argument picks the half of the blink cycle to draw.
    EXPECT_EQ(pixel(pc::render_picture(true), 24 + 3, 7), 10);
    EXPECT_EQ(pixel(pc::render_picture(false), 24 + 3, 7), 1);
    EXPECT_EQ(pixel(pc::render_picture(false), 3, 7), 14) << "steady text stays";

    // The monochrome adapter: intensity, underline, reverse.
    start(pc::Adapter::mono);
    // This adapter powers on in mode 7, so no mode is set. Spaces carry the other two attributes
    // so that the lit pixels can only come from the underline or the reversed background.
    put(0, 0, 0xDB, 0x0F);
    put(0, 1, ' ', 0x01);
    put(0, 2, ' ', 0x70);
    const pc::Picture mono = pc::render_picture();
    EXPECT_EQ(pixel(mono, 3, 5), 15);
    EXPECT_EQ(pixel(mono, 8 + 3, 12), 7) << "underline row";
    EXPECT_EQ(pixel(mono, 8 + 3, 11), 0);
    EXPECT_EQ(pixel(mono, 16 + 3, 5), 7) << "reverse";
}

TEST_F(Machine, CursorShapeFromTheScanLines) {
    struct Case {
        int start, end, shape;
    };
    // The shape depends on where the cursor starts as well as on its height: 0-6 and 6-12 both
    // span seven lines but give 3 and 2. One or two lines low in the cell give 1. Bit 5 of the
    // start line hides the cursor even when the lines are valid, as in 0x20 | 6.
    const Case cases[] = {
        {32, 6, 0}, {6, 6, 1}, {6, 7, 1}, {3, 6, 2}, {0, 6, 3},
        {12, 12, 1}, {11, 12, 1}, {6, 12, 2}, {0, 12, 3}, {0x20 | 6, 7, 0},
    };
    for (const Case& c : cases) {
        pc::video_set_cursor_shape(c.start, c.end);
        EXPECT_EQ(pc::read_screen_view().cursor_shape, c.shape) << c.start << "-" << c.end;
    }
    set_mode(16);
    EXPECT_EQ(pc::read_screen_view().cursor_shape, 0) << "no cursor on a graphics screen";
}

TEST_F(Machine, SnapshotHeaderRowsAndAttributes) {
    set_mode(3);
    put(0, 0, 0xC9, 0x1E);
    put(0, 1, 0xCD, 0x1E);
    put(0, 2, 'A', 0x70);
    // Codes 0x00 and 0xFF both appear as spaces in the text, while their attributes are still
    // listed.
    put(0, 3, 0x00, 0x07);
    put(0, 4, 0xFF, 0x07);
    put(0, 5, 0x81, 0x07);
    pc::video_set_cursor(23, 44);
    pc::video_set_cursor_shape(6, 6);
    const std::string text = pc::format_snapshot(7, 2, true);
    ASSERT_EQ(text.back(), '\n');
    const std::vector<std::string> lines = lines_of(text);
    ASSERT_EQ(lines.size(), 52u);
    // The header counts the cursor from 1, so row 23, column 44 becomes 24,45.
    EXPECT_EQ(lines[0], "=== snapshot 7 mode 3 cursor 24,45 shape 1 bells 2");
    EXPECT_EQ(lines[1], "╔═A  ü" + std::string(74, ' '));
    EXPECT_EQ(lines[2], std::string(80, ' '));
    EXPECT_EQ(lines[26], "--- attributes");
    std::string attrs = "1E1E70070707";
    for (int col = 6; col < 80; ++col) attrs += "07";
    EXPECT_EQ(lines[27], attrs);
    // Two hex digits for each of the 80 cells.
    EXPECT_EQ(lines[51].size(), 160u);

    const std::string plain = pc::format_snapshot(1, 0, false);
    EXPECT_EQ(lines_of(plain).size(), 26u);
}

TEST_F(Machine, GraphicsSnapshotShowsTheRecognisedText) {
    set_mode(16);
    pc::video_set_cursor(2, 3);
    for (char ch : std::string("Xbar")) pc::video_teletype(uint8_t(ch), 15);
    const std::vector<std::string> lines = lines_of(pc::format_snapshot(1, 0, false));
    ASSERT_EQ(lines.size(), 26u);
    // Four characters written from column 3 leave the cursor at column 7, shown as 8.
    EXPECT_EQ(lines[0], "=== snapshot 1 mode 16 cursor 3,8 shape 0 bells 0");
    EXPECT_EQ(lines[3], "   Xbar" + std::string(73, ' '));
}

TEST(CodePage437, RoundTripAndDisplayForms) {
    // Codes 0 and 255 are left out because both display as a space, which converts back to 0x20.
    for (int code = 1; code < 255; ++code)
        EXPECT_EQ(pc::unicode_to_cp437(pc::cp437_to_unicode(uint8_t(code))), code) << "code " << code;
    EXPECT_EQ(pc::cp437_to_unicode(0x00), U' ');
    EXPECT_EQ(pc::cp437_to_unicode(0xFF), U' ');
    EXPECT_EQ(pc::cp437_to_unicode(0x01), U'☺');
    EXPECT_EQ(pc::cp437_to_unicode(0x7F), U'⌂');
    EXPECT_EQ(pc::cp437_to_unicode(0xC9), U'╔');
    EXPECT_EQ(pc::cp437_to_unicode(0xE1), U'ß');
    EXPECT_EQ(pc::cp437_to_unicode(0xFD), U'²');
    EXPECT_EQ(pc::unicode_to_cp437(U' '), 0x20);
    // The no-break space is the one way to reach 0xFF, though 0xFF itself displays as a plain
    // space. Characters outside the code page give 0.
    EXPECT_EQ(pc::unicode_to_cp437(U'\u00A0'), 0xFF);
    EXPECT_EQ(pc::unicode_to_cp437(U'é'), 0x82);
    EXPECT_EQ(pc::unicode_to_cp437(U'€'), 0);
    EXPECT_EQ(pc::unicode_to_cp437(U'中'), 0);
}

TEST(Fonts, RomanNumeralLettersAndLineDrawing) {
    const auto& f14 = pc::font_8x14();
    const auto& f8 = pc::font_8x8();
    using Glyph14 = std::array<uint8_t, 14>;
    using Glyph8 = std::array<uint8_t, 8>;
    // Two stems (0x66) between full-width bars. The font draws this numeral at 0x81, while the
    // snapshot text shows the same code as ü.
    const std::array<uint8_t, 14> numeral14 = {0, 0, 0xFF, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66, 0xFF, 0, 0, 0};
    const std::array<uint8_t, 8> numeral8 = {0, 0xFF, 0x66, 0x66, 0x66, 0x66, 0xFF, 0};
    EXPECT_EQ(f14[0x81], numeral14);
    EXPECT_EQ(f8[0x81], numeral8);
    // These three codes share the blank glyph, so on a graphics screen they cannot be told apart
    // and read back as 0.
    for (int code : {0x00, 0x20, 0xFF}) {
        EXPECT_EQ(f14[std::size_t(code)], Glyph14{}) << code;
        EXPECT_EQ(f8[std::size_t(code)], Glyph8{}) << code;
    }
    // A blank glyph here would make a printable character read back as an empty cell.
    for (int code = '!'; code <= '~'; ++code) {
        EXPECT_NE(f14[std::size_t(code)], Glyph14{}) << "8x14 " << char(code);
        EXPECT_NE(f8[std::size_t(code)], Glyph8{}) << "8x8 " << char(code);
    }
    // The line-drawing shapes are all there and all different, so that every frame style
    // reads back as itself from a graphics screen.
    for (int code = 0xB0; code <= 0xDF; ++code) {
        EXPECT_NE(f14[std::size_t(code)], Glyph14{}) << std::hex << code;
        // Comparing only with lower codes covers each pair once: 48 shapes give 1128 pairs in each
        // font.
        for (int other = 0xB0; other < code; ++other) {
            EXPECT_NE(f14[std::size_t(code)], f14[std::size_t(other)]) << std::hex << code << " " << other;
            EXPECT_NE(f8[std::size_t(code)], f8[std::size_t(other)]) << std::hex << code << " " << other;
        }
    }
    // Single and double lines where a frame needs them: the double vertical has two lines.
    EXPECT_EQ(__builtin_popcount(f14[0xBA][7]), 2 * __builtin_popcount(f14[0xB3][7]));
    // The half blocks must reach the cell's edge: 0xDF fills the top row and leaves the bottom one
    // empty, and 0xDC fills the bottom row.
    EXPECT_EQ(f14[0xDF][0], 0xFF);
    EXPECT_EQ(f14[0xDF][13], 0x00);
    EXPECT_EQ(f14[0xDC][13], 0xFF);
}

}  // namespace
}  // namespace pctest
