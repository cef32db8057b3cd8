// Pop-up windows leave the screen underneath intact in every display mode: text, CGA graphics,
// EGA graphics (buffer and expanded memory) and the Hercules page.
#include <gtest/gtest.h>

#include <vector>

#include "pc/machine.h"
#include "pc/video.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

// Multiplying by 31 alone would repeat after 256 bytes, so the high part of the offset is added:
// offsets 0 and 256 give 0 and 1. The 101 per plane makes the same offset differ between planes,
// so data put back in the wrong plane shows up.
uint8_t pattern(int plane, long offset) {
    return static_cast<uint8_t>(offset * 31 + plane * 101 + (offset >> 8));
}

// Offsets are cut to 16 bits, so `bytes` must not exceed 65536 or the start would be overwritten.
void fill_memory(uint16_t segment, long bytes) {
    for (long i = 0; i < bytes; ++i)
        pc::mem_write(segment, static_cast<uint16_t>(i), pattern(0, i));
}

// Expects the plane 0 pattern of fill_memory over the same segment and length; 0 means the screen
// is unchanged.
long mismatches(uint16_t segment, long bytes) {
    long bad = 0;
    for (long i = 0; i < bytes; ++i)
        if (pc::mem_read(segment, static_cast<uint16_t>(i)) != pattern(0, i)) ++bad;
    return bad;
}

// Sequencer register 2 takes a bit mask, one bit per plane, so one write can reach several planes.
void select_write_planes(uint8_t mask) {
    pc::port_out(0x3C4, 2);
    pc::port_out(0x3C5, mask);
}

// Unlike the write mask, graphics controller register 4 takes a plane number, because a read
// returns one plane.
void select_read_plane(int plane) {
    pc::port_out(0x3CE, 4);
    pc::port_out(0x3CF, static_cast<uint8_t>(plane));
}

constexpr long EGA_PLANE_BYTES = 80L * 350;

// Each plane is filled with its own bit alone in the mask; with more bits set, later passes would
// overwrite earlier planes. The closing 0x0F opens all four again for the drawing code.
void fill_ega_planes() {
    for (int p = 0; p < 4; ++p) {
        select_write_planes(static_cast<uint8_t>(1 << p));
        for (long i = 0; i < EGA_PLANE_BYTES; ++i)
            pc::mem_write(pc::SEG_EGA, static_cast<uint16_t>(i), pattern(p, i));
    }
    select_write_planes(0x0F);
}

long ega_mismatches() {
    long bad = 0;
    for (int p = 0; p < 4; ++p) {
        select_read_plane(p);
        for (long i = 0; i < EGA_PLANE_BYTES; ++i)
            if (pc::mem_read(pc::SEG_EGA, static_cast<uint16_t>(i)) != pattern(p, i)) ++bad;
    }
    select_read_plane(0);
    return bad;
}

Window window(int top, int left, int bottom, int right) {
    return Window{static_cast<int16_t>(top), static_cast<int16_t>(left),
                  static_cast<int16_t>(bottom), static_cast<int16_t>(right), 14, 6, -1, 4, 6,
                  BOX_DOUBLE};
}

TEST(PopupWindow, TextAndCgaScreensComeBackWhole) {
    struct Case {
        pc::Adapter adapter;
        int mode;
        uint16_t segment;
        long bytes;
    };
    const Case cases[] = {
        {pc::Adapter::ega, 3, pc::SEG_COLOUR, 4000},
        {pc::Adapter::ega, 1, pc::SEG_COLOUR, 2000},
        {pc::Adapter::mono, 7, pc::SEG_MONO, 4000},
        {pc::Adapter::cga, 6, pc::SEG_COLOUR, 16000},
        {pc::Adapter::cga, 4, pc::SEG_COLOUR, 16000},
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.adapter = c.adapter;
        test::fresh_machine(config);
        ASSERT_EQ(set_video_mode(c.mode), c.mode);
        fill_memory(c.segment, c.bytes);
        // Modes 1 and 4 have 40 columns, so the right edge moves in to 38.
        Window win = window(13, 7, 25, c.mode <= 1 || c.mode == 4 ? 38 : 73);
        WindowHandle handle = open_window(win);
        ASSERT_NE(handle, nullptr) << "mode " << c.mode;
        // Without this check, a window that drew nothing would also pass the comparison after
        // closing.
        EXPECT_GT(mismatches(c.segment, c.bytes), 0) << "the window was drawn, mode " << c.mode;
        close_window(win, handle);
        EXPECT_EQ(mismatches(c.segment, c.bytes), 0) << "mode " << c.mode;
    }
}

TEST(PopupWindow, TextWindowDrawsItsFrameAndClearsItsInside) {
    test::fresh_machine();
    set_video_mode(3);
    fill_memory(pc::SEG_COLOUR, 4000);
    Window win = window(13, 7, 25, 73);
    WindowHandle handle = open_window(win);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(test::cell_char(13, 7), 0xC9);
    EXPECT_EQ(test::cell_char(25, 73), 0xBC);
    EXPECT_EQ(test::cell_attr(13, 7), 0x64);   // frame 4 on 6
    EXPECT_EQ(test::cell_char(14, 8), ' ');
    EXPECT_EQ(test::cell_attr(14, 8), 0x6E);   // text 14 on 6
    // Column 6 lies just left of the frame. Its cell is 13 * 80 + 5 = 1045, and the attribute is
    // the second byte of the pair, offset 2091.
    EXPECT_EQ(test::cell_attr(14, 6), pattern(0, (13 * 80 + 5) * 2 + 1));  // outside: untouched
    close_window(win, handle);
}

TEST(PopupWindow, EgaWindowsUseABufferOrExpandedMemory) {
    struct Case {
        Window win;
        int ems_pages;
        long bytes;
        bool opens;
    };
    // The size is rows * 14 pixel lines * columns * 4 planes: 13 * 14 * 67 * 4 = 48776, and 22 *
    // 14 * 80 * 4 = 98560. Seven 16K pages would exceed the latter in total, yet a refusal is
    // expected.
    const Case cases[] = {
        {window(13, 7, 25, 73), 64, 48776, true},   // fits one buffer
        {window(1, 1, 22, 80), 64, 98560, true},    // too large: expanded memory
        {window(1, 1, 22, 80), 0, 98560, false},    // too large and no expanded memory
        {window(1, 1, 22, 80), 7, 98560, false},    // fewer than 8 free pages
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.ems_pages = c.ems_pages;
        test::fresh_machine(config);
        ASSERT_EQ(set_video_mode(16), 16);
        EXPECT_EQ(ega_window_bytes(c.win, 16), c.bytes);
        fill_ega_planes();
        WindowHandle handle = open_window(c.win);
        EXPECT_EQ(handle != nullptr, c.opens) << c.bytes << " bytes, " << c.ems_pages << " pages";
        if (!handle) {
            EXPECT_EQ(ega_mismatches(), 0) << "a window that cannot open leaves the screen alone";
            continue;
        }
        EXPECT_GT(ega_mismatches(), 0);
        // The handle tells which store holds the copy: 48776 bytes must leave it 0, 98560 must set
        // it. Closing has to bring it back to 0.
        EXPECT_EQ(g_ems_handle != 0, c.bytes > 65534);
        close_window(c.win, handle);
        EXPECT_EQ(ega_mismatches(), 0);
        EXPECT_EQ(g_ems_handle, 0);
    }
}

TEST(PopupWindow, HerculesPageKeepsItsCopyOnPageOne) {
    pc::MachineConfig config;
    config.adapter = pc::Adapter::mono;
    test::fresh_machine(config);
    g_hercules = 1;
    g_gfx_text = 1;
    g_cols = 90;
    // These ports allow graphics and the second page, then switch graphics on with page 0
    // displayed.
    pc::port_out(0x3BF, 3);
    pc::port_out(0x3B8, 0x0A);
    fill_memory(pc::SEG_MONO, 32767);
    Window win = window(13, 7, 25, 73);
    WindowHandle handle = open_window(win);
    ASSERT_NE(handle, nullptr);
    // Inside cells are cleared: text row 14, column 8 starts at pixel line 182.
    int y = 13 * 14;
    EXPECT_EQ(pc::mem_read(pc::SEG_MONO, static_cast<uint16_t>(0x2000 * (y % 4) + 90 * (y / 4) + 7)), 0);
    close_window(win, handle);
    EXPECT_EQ(mismatches(pc::SEG_MONO, 32767), 0);
}

// The null handle must come before any drawing, since there would be no copy to restore from.
TEST(PopupWindow, AFailingAllocationLeavesTheScreenAlone) {
    pc::MachineConfig config;
    config.fail_alloc = 1;
    test::fresh_machine(config);
    set_video_mode(3);
    fill_memory(pc::SEG_COLOUR, 4000);
    EXPECT_EQ(open_window(window(13, 7, 25, 73)), nullptr);
    EXPECT_EQ(mismatches(pc::SEG_COLOUR, 4000), 0);
}

TEST(FillWindow, ColoursBorderAndRefusals) {
    test::fresh_machine();
    set_video_mode(3);
    Window win = window(2, 2, 4, 10);
    win.text_fg = 20;
    win.text_bg = 3;
    EXPECT_EQ(fill_window(win), 0);
    // Colour 20 is 16 for blinking plus 4: 0x80 + (3 << 4) + 4 = 0xB4.
    EXPECT_EQ(test::cell_attr(2, 2), 0xB4);  // blinking red on cyan, frame cells included
    EXPECT_EQ(test::cell_attr(4, 10), 0xB4);
    EXPECT_EQ(test::cell_attr(4, 11), 0x07);
    // Blinking takes the text colours up to 31, so 32 is refused, while -1 is accepted below.
    win.text_fg = 32;
    EXPECT_EQ(fill_window(win), -1);
    win.text_fg = -1;
    EXPECT_EQ(fill_window(win), 0);
    // The same rectangle that fills in text mode is refused in graphics mode 16.
    set_video_mode(16);
    EXPECT_EQ(fill_window(window(2, 2, 4, 10)), -1);
}

}  // namespace
