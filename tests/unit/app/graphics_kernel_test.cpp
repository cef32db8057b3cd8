// The graphics kernel: the mode chosen for each screen type, the Hercules switch, the pixel
// rules of each adapter, and bars read back from the frame buffers by their documented layouts
// (masks, CGA banks, Hercules interleave, clamping), plus chart labels read back as text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/graphics_kernel.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "pc/video_memory.h"
#include "shell/settings.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/screen.h"

namespace {

// --- reading the frame buffers by their layouts ----------------------------------------------

struct Frame {
    int width = 0, height = 0;
    std::vector<int> colour;  // by frame-buffer line, then x
    // Lines count from the top of the page, while chart y counts from the bottom: line = height -
    // 1 - y.
    int at(int x, int line) const { return colour[std::size_t(line * width + x)]; }
};

// Decodes one pixel straight from video memory without calling the drawing routines, so an
// addressing mistake in them cannot cancel itself out when the tests read back. Modes outside 4 to
// 7 are taken as planar with 80 bytes to a line.
int frame_colour(int mode, int x, int line) {
    switch (mode) {
        case 4:
        case 5: {
            const uint8_t byte = pc::mem_read(pc::SEG_COLOUR, uint16_t(0x2000 * (line % 2) + 80 * (line / 2) + x / 4));
            return (byte >> (6 - 2 * (x % 4))) & 3;
        }
        case 6: {
            const uint8_t byte = pc::mem_read(pc::SEG_COLOUR, uint16_t(0x2000 * (line % 2) + 80 * (line / 2) + x / 8));
            return (byte >> (7 - x % 8)) & 1;
        }
        case 7: {
            const uint8_t byte = pc::mem_read(pc::SEG_MONO, uint16_t(0x2000 * (line % 4) + 90 * (line / 4) + x / 8));
            return (byte >> (7 - x % 8)) & 1;
        }
        default: {
            int colour = 0;
            // Bit p of the colour comes from plane p, so colour 5 needs the pixel's bit set in
            // planes 0 and 2 and clear in the others.
            for (int p = 0; p < 4; ++p) colour |= ((pc::ega_plane(p)[80 * line + x / 8] >> (7 - x % 8)) & 1) << p;
            return colour;
        }
    }
}

Frame read_frame() {
    // An argument of -1 asks for the current mode without changing it.
    const int mode = set_video_mode(-1);
    const GfxPage page = gfx_page(mode);
    Frame frame{page.width, page.height, {}};
    frame.colour.resize(std::size_t(page.width * page.height));
    for (int line = 0; line < page.height; ++line)
        for (int x = 0; x < page.width; ++x) frame.colour[std::size_t(line * page.width + x)] = frame_colour(mode, x, line);
    return frame;
}

// A page with colour in the rectangle of chart coordinates x1..x2, y1..y2 (inclusive).
Frame rectangle(int x1, int y1, int x2, int y2, int colour) {
    // The caller gives ordered corners that lie on the page, as nothing is clamped here. With x2
    // below x1 or y2 below y1 the loops do nothing, and the tests use 0, 0, -1, -1 to get a blank
    // page.
    const GfxPage page = gfx_page(set_video_mode(-1));
    Frame frame{page.width, page.height, std::vector<int>(std::size_t(page.width * page.height), 0)};
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x) frame.colour[std::size_t((page.height - 1 - y) * page.width + x)] = colour;
    return frame;
}

// "" when the frames agree, else the first differing pixel and how many differ.
std::string difference(const Frame& got, const Frame& want) {
    // Both frames must come from the same mode: the loops run over the size of `want`, and `got`
    // is indexed with the same coordinates.
    std::string first;
    int count = 0;
    for (int line = 0; line < want.height; ++line)
        for (int x = 0; x < want.width; ++x)
            if (got.at(x, line) != want.at(x, line)) {
                // The text is built for the first mismatch alone, but the count goes on, which
                // tells a single stray pixel from a shape in the wrong place.
                if (count++ == 0)
                    first = "x " + std::to_string(x) + " line " + std::to_string(line) + ": " +
                            std::to_string(got.at(x, line)) + " instead of " + std::to_string(want.at(x, line));
            }
    return count ? first + " (" + std::to_string(count) + " pixels differ)" : "";
}

// The graphics controller is read in two steps: the index goes to port 0x3CE, then the value comes
// from 0x3CF. The index stays selected afterwards.
int ega_register(int index) {
    pc::port_out(0x3CE, uint8_t(index));
    return pc::port_in(0x3CF);
}

// A machine with the adapter of the mode, the program's flags set as start-up sets them, and the
// mode entered as a chart enters it.
void enter_mode(int mode) {
    pc::MachineConfig config;
    config.adapter = mode == 7 ? pc::Adapter::mono : mode <= 6 ? pc::Adapter::cga : pc::Adapter::ega;
    test::fresh_machine(config);
    g_ega = config.adapter == pc::Adapter::ega;
    g_hercules = mode == 7;
    // The text mode that leave_graphics_mode returns to: 7 on the monochrome display, 3 on the
    // others.
    g_bios_mode = mode == 7 ? 7 : 3;
    if (mode == 7) {
        // Hercules graphics is no BIOS mode, so the card is switched directly and the BIOS mode
        // still reads 7. The 720 pixels of a line make 90 columns of eight.
        hercules_graphics_on();
        g_cols = 90;
    } else {
        // A failed ASSERT returns from this helper alone; the calling test is marked as failed but
        // runs on.
        ASSERT_EQ(set_video_mode(mode), mode);
    }
}

// --- choosing the mode ----------------------------------------------------------------------------

TEST(ChooseGraphicsMode, ByScreenTypeAndAdapters) {
    struct Case {
        pc::Adapter adapter;
        int screen_type, ega, hercules;
        int mode, cols;
    };
    // The screen type does not settle the mode by itself: SCREEN_CGA_MEDIUM gives 14 with the EGA
    // flag and 6 without it, and SCREEN_NONE gives 7 or 15 depending on which flag is set.
    const Case cases[] = {
        {pc::Adapter::mono, SCREEN_NONE, 0, 1, 7, 90},
        {pc::Adapter::mono_ega, SCREEN_NONE, 1, 0, 15, 80},
        {pc::Adapter::ega, SCREEN_CGA_MEDIUM, 1, 0, 14, 80},
        {pc::Adapter::cga, SCREEN_CGA_MEDIUM, 0, 0, 6, 80},
        {pc::Adapter::ega, SCREEN_BW_COMPOSITE, 1, 0, 6, 80},
        {pc::Adapter::cga, SCREEN_BW_COMPOSITE, 0, 0, 6, 80},
        {pc::Adapter::ega, SCREEN_EGA, 1, 0, 16, 80},
        {pc::Adapter::cga, SCREEN_CGA_LOW, 0, 0, 4, 80},
        {pc::Adapter::ega, SCREEN_CGA_LOW, 1, 0, 4, 80},
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.adapter = c.adapter;
        test::fresh_machine(config);
        g_settings.screen_type = int16_t(c.screen_type);
        g_ega = c.ega;
        g_hercules = c.hercules;
        EXPECT_EQ(choose_graphics_mode(), c.mode) << "screen type " << c.screen_type;
        // The mode is read back as well, because choose_graphics_mode has to enter the mode it
        // returns.
        EXPECT_EQ(set_video_mode(-1), c.mode) << "screen type " << c.screen_type;
        EXPECT_EQ(g_cols, c.cols) << "screen type " << c.screen_type;
        EXPECT_EQ(int(g_gfx_text), c.mode == 7 ? 1 : 0) << "screen type " << c.screen_type;
    }
}

TEST(ChooseGraphicsMode, WithoutTheAdapterTheScreenTypeNeedsItIsRefused) {
    struct Case {
        pc::Adapter adapter;
        int screen_type, ega, hercules;
    };
    // The first two rows lack the flag their screen type depends on; the last has an EGA, but 5 is
    // not an accepted screen type.
    const Case cases[] = {
        {pc::Adapter::cga, SCREEN_EGA, 0, 0},
        {pc::Adapter::mono, SCREEN_NONE, 0, 0},
        {pc::Adapter::ega, 5, 1, 0},
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.adapter = c.adapter;
        test::QueueConsole& console = test::fresh_machine(config);
        // The machine's own text mode is recorded first, as a refusal must leave exactly that mode
        // in place.
        g_bios_mode = detect_display();
        g_settings.screen_type = int16_t(c.screen_type);
        g_ega = c.ega;
        g_hercules = c.hercules;
        std::string message;
        // The message row is copied while the program waits for a key, so the check does not
        // depend on the row surviving the space that answers it.
        console.on_wait = [&] { message = test::screen_row(23); };
        test::type(" ");
        EXPECT_EQ(choose_graphics_mode(), -1) << "screen type " << c.screen_type;
        EXPECT_NE(message.find("Screen gaphics not available."), std::string::npos) << message;
        EXPECT_EQ(set_video_mode(-1), g_bios_mode);
        EXPECT_EQ(g_gfx_text, 0);
    }
}

TEST(LeaveGraphicsMode, BackToTheDisplaysTextModeAndColours) {
    enter_mode(7);
    // Starting colours differ from the 14 and 1 passed below, so the checks fail if the call
    // leaves them alone.
    g_text_fg = 7;
    g_text_bg = 0;
    leave_graphics_mode(14, 1);
    EXPECT_EQ(g_gfx_text, 0);
    EXPECT_FALSE(pc::hercules_graphics_shown());
    EXPECT_EQ(g_cols, 80);
    EXPECT_EQ(set_video_mode(-1), 7);
    EXPECT_EQ(g_text_fg, 14);
    EXPECT_EQ(g_text_bg, 1);

    // The second round takes the path without a Hercules switch, where the way back is a change of
    // BIOS mode.
    enter_mode(16);
    leave_graphics_mode(7, 0);
    EXPECT_EQ(set_video_mode(-1), 3);
}

TEST(Hercules, GraphicsOnClearsPageZeroAndOffFillsTheTextPage) {
    pc::MachineConfig config;
    config.adapter = pc::Adapter::mono;
    test::fresh_machine(config);
    // The first 0x8000 bytes, the four banks of page zero, get a non-zero byte so that the
    // clearing can be seen.
    for (long offset = 0; offset < 0x8000; ++offset) pc::mem_write(pc::SEG_MONO, uint16_t(offset), 0x5A);
    const uint8_t graphics[12] = {0x35, 0x2D, 0x2E, 0x07, 0x5B, 0x02, 0x57, 0x57, 0x02, 0x03, 0x00, 0x00};
    const uint8_t text[12] = {0x61, 0x50, 0x52, 0x0F, 0x19, 0x06, 0x19, 0x19, 0x02, 0x0D, 0x0B, 0x0C};
    // The monochrome CRT controller takes a register index at 0x3B4 and gives its value at 0x3B5.
    auto crtc = [](int index) {
        pc::port_out(0x3B4, uint8_t(index));
        return pc::port_in(0x3B5);
    };

    hercules_graphics_on();
    EXPECT_EQ(g_gfx_text, 1);
    EXPECT_TRUE(pc::hercules_graphics_shown());
    EXPECT_EQ(pc::hercules_display_page(), 0);
    EXPECT_EQ(set_video_mode(-1), 7);
    for (int i = 0; i < 12; ++i) EXPECT_EQ(crtc(i), graphics[i]) << "register " << i;
    for (long offset = 0; offset < 0x8000; ++offset)
        ASSERT_EQ(pc::mem_read(pc::SEG_MONO, uint16_t(offset)), 0) << offset;

    hercules_graphics_off();
    EXPECT_EQ(g_gfx_text, 0);
    EXPECT_FALSE(pc::hercules_graphics_shown());
    for (int i = 0; i < 12; ++i) EXPECT_EQ(crtc(i), text[i]) << "register " << i;
    // A cell is a character byte followed by its attribute, so the word 0x0720 is a space (0x20)
    // in attribute 7.
    for (int cell = 0; cell < 2000; ++cell)
        ASSERT_EQ(pc::mem_read_word(pc::SEG_MONO, uint16_t(2 * cell)), 0x0720) << cell;
    // The fill ends at byte 2 * 2000 = 4000; the zero there is left from the clearing by
    // hercules_graphics_on, so a longer fill would overwrite it.
    EXPECT_EQ(pc::mem_read(pc::SEG_MONO, 4000), 0) << "only the 2000 cells of the page";
}

// --- pixels ----------------------------------------------------------------------------------------

TEST(GfxPixel, ColourZeroTogglesOnTheTwoColourScreens) {
    for (int mode : {6, 7}) {
        enter_mode(mode);
        const int last = gfx_page(mode).height - 1;
        // Colour 0 inverts the pixel instead of clearing it: the first call lights it and the
        // second puts it out.
        EXPECT_EQ(gfx_pixel(10, 10, 0), 0);
        EXPECT_EQ(frame_colour(mode, 10, last - 10), 1) << "mode " << mode;
        EXPECT_EQ(gfx_pixel(10, 10, 0), 0);
        EXPECT_EQ(frame_colour(mode, 10, last - 10), 0) << "mode " << mode;
        // Other colours set the pixel however often they are drawn, and 3 gives the same lit pixel
        // as 1.
        gfx_pixel(11, 10, 1);
        gfx_pixel(11, 10, 1);
        gfx_pixel(11, 10, 3);
        EXPECT_EQ(frame_colour(mode, 11, last - 10), 1) << "mode " << mode;
        EXPECT_EQ(difference(read_frame(), rectangle(11, 10, 11, 10, 1)), "") << "mode " << mode;
    }
}

TEST(GfxPixel, LineIsCountedFromTheTopOfEachPage) {
    struct Case {
        int mode, x, y, colour;
        int want_x, want_line, want_colour;
    };
    const Case cases[] = {
        {16, 0, 0, 9, 0, 349, 9},       {15, 0, 0, 1, 0, 349, 1},     {14, 0, 0, 12, 0, 199, 12},
        {16, 639, 349, 17, 639, 0, 1},  {6, 0, 0, 1, 0, 199, 1},      {6, 639, 199, 1, 639, 0, 1},
        {4, 319, 0, 2, 319, 199, 2},    {4, 0, 199, 7, 0, 0, 3},      {7, 800, 400, 1, 719, 0, 1},
        {7, -5, -9, 1, 0, 347, 1},      {7, 100, 999, 1, 100, 0, 1},
    };
    for (const Case& c : cases) {
        enter_mode(c.mode);
        EXPECT_EQ(gfx_pixel(c.x, c.y, c.colour), 0) << "mode " << c.mode << " at " << c.x << "," << c.y;
        Frame want = rectangle(0, 0, -1, -1, 0);
        want.colour[std::size_t(c.want_line * want.width + c.want_x)] = c.want_colour;
        EXPECT_EQ(difference(read_frame(), want), "") << "mode " << c.mode << " at " << c.x << "," << c.y;
    }
}

TEST(GfxPixel, EgaPixelLeavesTheControllerAsTheBiosExpectsIt) {
    enter_mode(16);
    gfx_pixel(3, 0, 10);
    gfx_pixel(4, 0, 5);  // same byte: pixel 3 keeps its colour through the latches
    EXPECT_EQ(frame_colour(16, 3, 349), 10);
    EXPECT_EQ(frame_colour(16, 4, 349), 5);
    // Write mode 0 and a full bit mask must be back after each pixel; with a mask left narrow,
    // later byte writes would change just some of the eight pixels.
    EXPECT_EQ(ega_register(pc::GC_MODE), 0);
    EXPECT_EQ(ega_register(pc::GC_BIT_MASK), 0xFF);
}

TEST(GfxPixel, TheFourColourScreenReplacesBothBits) {
    enter_mode(4);
    for (int x = 0; x < 4; ++x) gfx_pixel(x, 199, x);
    // Pixels 0 to 3 hold colours 0 to 3, leftmost highest: 00 01 10 11 is 0x1B.
    EXPECT_EQ(pc::mem_read(pc::SEG_COLOUR, 0), 0x1B);
    // Going from colour 1 to 2 shows that the old bits are cleared, since merging them would give
    // 3. The result is 00 10 10 00, or 0x28.
    gfx_pixel(1, 199, 2);
    gfx_pixel(3, 199, 4);  // colour modulo 4: 0
    EXPECT_EQ(pc::mem_read(pc::SEG_COLOUR, 0), 0x28);
}

TEST(GfxPixel, RefusedOffThePageAndOutsideTheGraphicsModes) {
    struct Case {
        int mode, x, y;
    };
    // Coordinates lie mostly one step past an edge, to catch a bound that is off by one. Mode 7 is
    // absent because it clamps instead of refusing.
    const Case cases[] = {
        {6, -1, 0}, {6, 640, 0},  {6, 0, 200}, {6, 0, -1},  {4, 320, 0},   {4, 0, 200},
        {4, -1, 5}, {16, 640, 0}, {16, 0, 350}, {16, -1, 0}, {14, 0, 200},  {15, 0, -1},
    };
    for (const Case& c : cases) {
        enter_mode(c.mode);
        EXPECT_EQ(gfx_pixel(c.x, c.y, 1), -1) << "mode " << c.mode << " at " << c.x << "," << c.y;
        EXPECT_EQ(difference(read_frame(), rectangle(0, 0, -1, -1, 0)), "") << "mode " << c.mode;
    }
    test::fresh_machine();
    set_video_mode(3);
    EXPECT_EQ(gfx_pixel(0, 0, 1), -1);

    enter_mode(7);
    // Mode 7 is also the monochrome text mode, so the mode number is not enough and the flag
    // decides whether drawing is allowed.
    g_hercules = 0;
    EXPECT_EQ(gfx_pixel(0, 0, 1), -1) << "mode 7 without a Hercules card";
    EXPECT_EQ(fill_bar(0, 0, 5, 5, 1, 0), -1);
    EXPECT_EQ(difference(read_frame(), rectangle(0, 0, -1, -1, 0)), "");
}

// --- lines and bars in the frame buffers ------------------------------------------------------------

// The bytes of frame-buffer line 344 (chart y 5 on the 350-line EGA) or its CGA or Hercules
// counterpart: a bar on one line touches exactly the bytes of its masks.
TEST(FillBar, OneLineBarsTouchOnlyTheirMaskedBytes) {
    struct Case {
        int x1, x2;
        std::vector<std::pair<int, uint8_t>> bytes;  // byte column, mask
    };
    // The leftmost pixel of a byte is bit 0x80. The bar 10-17 starts at the third pixel of byte 1,
    // giving 0x3F, and ends with two pixels of byte 2, giving 0xC0; the swapped corners must give
    // the same bytes.
    const Case cases[] = {
        {8, 15, {{1, 0xFF}}},
        {10, 12, {{1, 0x38}}},
        {10, 17, {{1, 0x3F}, {2, 0xC0}}},
        {17, 10, {{1, 0x3F}, {2, 0xC0}}},
        {7, 32, {{0, 0x01}, {1, 0xFF}, {2, 0xFF}, {3, 0xFF}, {4, 0x80}}},
    };
    for (int mode : {6, 7, 16}) {
        for (const Case& c : cases) {
            enter_mode(mode);
            const int line = gfx_page(mode).height - 1 - 5;
            EXPECT_EQ(fill_bar(c.x1, 5, c.x2, 5, 15, 0), 0);
            const int columns = gfx_page(mode).width / 8;
            for (int b = 0; b < columns; ++b) {
                uint8_t want = 0;
                for (const auto& [column, mask] : c.bytes)
                    if (column == b) want = mask;
                uint8_t got = 0;
                // Rebuilds the byte from its eight pixels, so one comparison of masks serves the
                // planar and the one-bit layouts alike.
                for (int bit = 0; bit < 8; ++bit)
                    if (frame_colour(mode, 8 * b + bit, line)) got = uint8_t(got | 0x80 >> bit);
                EXPECT_EQ(got, want) << "mode " << mode << " bar " << c.x1 << "-" << c.x2 << " byte " << b;
            }
            // The byte loop covers a single line; this comparison also catches pixels drawn on
            // other lines and a wrong EGA colour.
            EXPECT_EQ(difference(read_frame(), rectangle(std::min(c.x1, c.x2), 5, std::max(c.x1, c.x2), 5,
                                                          mode == 16 ? 15 : 1)),
                      "");
        }
    }
}

// Bars read back by the layouts: CGA odd lines in the second bank, Hercules lines crossing its
// four banks, EGA lines of 80 bytes; corners in any order; every edge kept on the page.
TEST(FillBar, BarsCoverExactlyTheirRectangleOnEveryAdapter) {
    struct Case {
        int x1, y1, x2, y2;                  // as given
        int left, bottom, right, top;        // the rectangle drawn, where the page is 640 x 200
    };
    const Case cases[] = {
        {20, 198, 20, 195, 20, 195, 20, 198},     // one pixel wide, from odd line 1
        {3, 198, 12, 198, 3, 198, 12, 198},       // one line, odd
        {5, 198, 70, 190, 5, 190, 70, 198},       // from an odd line across both banks
        {70, 100, 5, 103, 5, 100, 70, 103},       // corners swapped
        {0, 0, 639, 199, 0, 0, 639, 199},         // the whole page
        {600, -40, 900, 80, 600, 0, 639, 80},     // past the right and the bottom edge
        {-30, 150, 10, 500, 0, 150, 10, 199},     // past the left and the top edge
        {-30, -30, -10, -10, 0, 0, 0, 0},         // entirely off: the corner pixel
    };
    for (int mode : {6, 7, 14, 16}) {
        for (const Case& c : cases) {
            enter_mode(mode);
            const GfxPage page = gfx_page(mode);
            // The same shapes against the top edge of the taller pages.
            auto page_y = [&](int y) { return y > 99 ? y + page.height - 200 : y; };
            // Stretches the right edge in the same way: 639 becomes 719 on the 720-pixel Hercules
            // page, and 900 becomes 980, still past the edge. Smaller x values stay as given.
            auto page_x = [&](int x) { return x >= 639 ? x + page.width - 640 : x; };
            // Colour 6 is kept on the EGA modes, while the two-colour screens show it as a lit
            // pixel.
            const int colour = mode == 14 || mode == 16 ? 6 : 1;
            EXPECT_EQ(fill_bar(page_x(c.x1), page_y(c.y1), page_x(c.x2), page_y(c.y2), 6, 0), 0);
            EXPECT_EQ(difference(read_frame(), rectangle(page_x(c.left), page_y(c.bottom), page_x(c.right),
                                                          page_y(c.top), colour)),
                      "")
                << "mode " << mode << " bar " << c.x1 << "," << c.y1 << " - " << c.x2 << "," << c.y2;
        }
    }
}

TEST(FillBar, HerculesLinesStepThroughTheFourBanks) {
    enter_mode(7);
    herc_vline(9, 0, 9, 1);
    for (int line = 0; line < 10; ++line) {
        const uint16_t offset = uint16_t(0x2000 * (line % 4) + 90 * (line / 4) + 1);
        EXPECT_EQ(pc::mem_read(pc::SEG_MONO, offset), 0x40) << "line " << line;
    }
    enter_mode(6);
    cga_vline(9, 5, 2, 1);
    for (int line = 2; line <= 5; ++line) {
        const uint16_t offset = uint16_t(0x2000 * (line % 2) + 80 * (line / 2) + 1);
        EXPECT_EQ(pc::mem_read(pc::SEG_COLOUR, offset), 0x40) << "line " << line;
    }
}

TEST(FillBar, EgaBarsAreInColourOverWhatIsThere) {
    enter_mode(16);
    EXPECT_EQ(fill_bar(0, 0, 20, 10, 0x13, 0), 0);  // colour modulo 16: 3
    // Colour 4 must replace the 3 beneath it; planes merely added to would show 7.
    EXPECT_EQ(fill_bar(5, 5, 12, 5, 4, 0), 0);
    Frame want = rectangle(0, 0, 20, 10, 3);
    for (int x = 5; x <= 12; ++x) want.colour[std::size_t(344 * 640 + x)] = 4;
    EXPECT_EQ(difference(read_frame(), want), "");
    EXPECT_EQ(ega_register(pc::GC_MODE), 0);
    EXPECT_EQ(ega_register(pc::GC_BIT_MASK), 0xFF);
}

TEST(FillBar, TheFourColourScreenFillsWithThePattern) {
    enter_mode(4);
    EXPECT_EQ(fill_bar(0, 0, 7, 3, 2, 1), 0);
    Frame want = rectangle(0, 0, -1, -1, 0);
    for (int y = 0; y <= 3; ++y)
        for (int x = 0; x <= 7; ++x)
            if ((x - y) % 4 == 0) want.colour[std::size_t((199 - y) * 320 + x)] = 2;
    EXPECT_EQ(difference(read_frame(), want), "");

    // Off the page the fill stops at the first refused pixel.
    enter_mode(4);
    // There is no clamping in this mode: 317, 318 and 319 are drawn, 320 is refused, and its -1
    // becomes the result of the whole fill.
    EXPECT_EQ(fill_bar(317, 0, 322, 0, 1, 0), -1);
    EXPECT_EQ(difference(read_frame(), rectangle(317, 0, 319, 0, 1)), "");

    // The other screens ignore the pattern.
    enter_mode(6);
    EXPECT_EQ(fill_bar(0, 0, 7, 3, 1, 1), 0);
    EXPECT_EQ(difference(read_frame(), rectangle(0, 0, 7, 3, 1)), "");
}

// It is the corners as given that count, not the clamped ones: the bar lying entirely off the page
// in the test above shrinks to one pixel and is still drawn.
TEST(FillBar, CornersThatAreOnePointDrawNothing) {
    for (int mode : {4, 6, 7, 16}) {
        enter_mode(mode);
        EXPECT_EQ(fill_bar(10, 10, 10, 10, 1, 0), 0);
        EXPECT_EQ(difference(read_frame(), rectangle(0, 0, -1, -1, 0)), "") << "mode " << mode;
    }
}

// --- text on a chart ----------------------------------------------------------------------------------

// A row of the screen as the snapshots show it: a cell no glyph matches is a space.
std::string row_text(int row) {
    std::string text = test::screen_row(row);
    for (char& ch : text)
        if (ch == '\0') ch = ' ';
    return text;
}

TEST(ChartText, LabelsReadBackAsTextBesideTheDrawing) {
    for (int mode : {6, 7, 14, 16}) {
        enter_mode(mode);
        const GfxPage page = gfx_page(mode);
        // The bar fills chart y 0 to 40 at the bottom of the page, clear of the label rows near
        // the top.
        fill_bar(0, 0, page.width - 1, 40, 1, 0);
        cursor_ctl(3, 5, CUR_SET);
        put_string("UCL 12.5");
        cursor_ctl(4, 70, CUR_SET);
        put_chars(3, 'X', 15, 0);
        // Cursor columns count from 1 and string positions from 0, so column 5 is read at 4. The
        // space after "XXX" below shows that put_chars stops after three characters.
        EXPECT_EQ(row_text(3).substr(4, 8), "UCL 12.5") << "mode " << mode;
        EXPECT_EQ(row_text(4).substr(69, 4), "XXX ") << "mode " << mode;
    }
}

}  // namespace
