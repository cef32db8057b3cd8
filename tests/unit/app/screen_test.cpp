// The text screen services: cursor bounds, the colour rules of put_chars and put_string, boxes,
// highlighting, block letters, reading back, the program font and text on the Hercules page.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "support/test_machine.h"
#include "ui/globals.h"
#include "ui/screen.h"

namespace {

// The colours are stored before clear_screen because the clear paints the cells with them:
// start_text_screen(14, 1) leaves attribute 0x1E, which is 1 << 4 | 14. Tests that need a known
// background attribute rely on this order.
void start_text_screen(int fg = 7, int bg = 0) {
    test::fresh_machine();
    set_video_mode(3);
    g_text_fg = fg;
    g_text_bg = bg;
    clear_screen();
}

// Reads the position from the machine layer instead of asking cursor_ctl, so a test can check
// cursor_ctl against what really reached the display. The machine counts rows and columns from 0
// and the screen functions from 1, hence the two additions.
std::pair<int, int> bios_cursor() {
    int row = 0, col = 0;
    pc::video_get_cursor(row, col);
    return {row + 1, col + 1};
}

// Columns count from 1 here and from 0 in substr. A count that runs past the end of the row gives
// a shorter string, so such a comparison fails on length.
std::string cells(int row, int col, int count) { return test::screen_row(row).substr(col - 1, count); }

// Fields not set here are zero. The frame colours 14 on 1 give attribute 0x1E, the value the box
// tests look for on the border.
Window frame(int top, int left, int bottom, int right, int style) {
    Window win{};
    win.top = static_cast<int16_t>(top);
    win.left = static_cast<int16_t>(left);
    win.bottom = static_cast<int16_t>(bottom);
    win.right = static_cast<int16_t>(right);
    win.frame_fg = 14;
    win.frame_bg = 1;
    win.style = static_cast<int16_t>(style);
    return win;
}

TEST(Cursor, SetAndMoveStayOnTheScreen) {
    start_text_screen();
    struct Case {
        int row, col, op;
        int want_row, want_col;
    };
    // CUR_SET takes an absolute position and CUR_MOVE an offset from 5,10. A move of 0,71 would
    // reach column 81 and a move of -5,0 would reach row 0, so both leave the cursor at 5,10,
    // while 20,70 lands exactly on the last cell, 25,80.
    const Case cases[] = {
        {26, 1, CUR_SET, 5, 10},  {1, 81, CUR_SET, 5, 10},  {0, 5, CUR_SET, 5, 10},
        {5, 0, CUR_SET, 5, 10},   {25, 80, CUR_SET, 25, 80}, {1, 1, CUR_MOVE, 6, 11},
        {0, 71, CUR_MOVE, 5, 10}, {-5, 0, CUR_MOVE, 5, 10},  {20, 70, CUR_MOVE, 25, 80},
    };
    for (const Case& c : cases) {
        // Each case starts from 5,10 again, so a refused request shows up as that position and no
        // case depends on the one before it.
        cursor_ctl(5, 10, CUR_SET);
        cursor_ctl(c.row, c.col, c.op);
        EXPECT_EQ(bios_cursor(), std::make_pair(c.want_row, c.want_col)) << c.row << "," << c.col;
        // For the two queries the row and column arguments are not a position: 0,0 would be
        // refused by CUR_SET, yet here the current row or column comes back.
        EXPECT_EQ(cursor_ctl(0, 0, CUR_ROW), c.want_row);
        EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), c.want_col);
    }
}

TEST(Cursor, OnTheHerculesPageTheCursorIsKeptInMemory) {
    start_text_screen();
    // This set is made while the text page is still in use, so the BIOS cursor holds 4,4. The last
    // check uses it to prove that the later calls did not reach the BIOS.
    cursor_ctl(4, 4, CUR_SET);
    g_gfx_text = 1;
    g_cols = 90;
    cursor_ctl(12, 90, CUR_SET);
    EXPECT_EQ(g_vcursor_row, 12);
    EXPECT_EQ(g_vcursor_col, 90);
    EXPECT_EQ(cursor_ctl(0, 0, CUR_COL), 90);
    // The column limit follows g_cols: with 90 columns, 90 is accepted and 91 is refused, leaving
    // the stored column as it was.
    cursor_ctl(12, 91, CUR_SET);
    EXPECT_EQ(g_vcursor_col, 90);
    EXPECT_EQ(bios_cursor(), std::make_pair(4, 4)) << "nothing goes to the display";
}

TEST(CursorShape, ScanLinesByCardAndRefusals) {
    struct Case {
        pc::Adapter adapter;
        int mode, shape, result, start, end;
    };
    // The last two numbers are the first and last scan line. The line, half and block shapes share
    // the same last line on a card, 6 on the EGA and 12 on the monochrome card, and differ in
    // where they start. The three refusals, an unknown shape and two graphics modes, expect 3 and
    // 6, the lines set up in the loop.
    const Case cases[] = {
        {pc::Adapter::ega, 3, CURSOR_LINE, 0, 6, 6},    {pc::Adapter::ega, 3, CURSOR_HALF, 0, 3, 6},
        {pc::Adapter::ega, 3, CURSOR_BLOCK, 0, 0, 6},   {pc::Adapter::mono, 7, CURSOR_LINE, 0, 12, 12},
        {pc::Adapter::mono, 7, CURSOR_HALF, 0, 6, 12},  {pc::Adapter::mono, 7, CURSOR_BLOCK, 0, 0, 12},
        {pc::Adapter::ega, 3, 4, -1, 3, 6},             {pc::Adapter::ega, 4, CURSOR_BLOCK, -1, 3, 6},
        {pc::Adapter::ega, 16, CURSOR_BLOCK, -1, 3, 6},
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.adapter = c.adapter;
        test::fresh_machine(config);
        set_video_mode(c.mode);
        // A known shape is put in place first, so that a refused call can be seen to leave it
        // alone.
        pc::video_set_cursor_shape(3, 6);
        EXPECT_EQ(set_cursor_shape(c.shape), c.result) << c.mode << " " << c.shape;
        int start = 0, end = 0;
        pc::video_get_cursor_shape(start, end);
        EXPECT_EQ(start, c.start) << c.mode << " " << c.shape;
        EXPECT_EQ(end, c.end) << c.mode << " " << c.shape;
    }
    test::fresh_machine();
    EXPECT_EQ(set_cursor_shape(CURSOR_HIDDEN), 0);
    int start = 0, end = 0;
    pc::video_get_cursor_shape(start, end);
    // Bit 5 of the start line is the cursor-off bit, so the test looks at that bit and leaves the
    // scan line numbers open.
    EXPECT_EQ(start & 0x20, 0x20) << "hidden";
}

TEST(VideoMode, QuerySetAndRefuse) {
    test::fresh_machine();
    // An argument of -1 is a query: it returns the current mode without changing it, and a fresh
    // machine reports 3. A refused mode also returns -1, so the result has to be read together
    // with the argument.
    EXPECT_EQ(set_video_mode(-1), 3);
    EXPECT_EQ(set_video_mode(16), 16);
    EXPECT_EQ(set_video_mode(-1), 16);
    EXPECT_EQ(set_video_mode(8), -1);
    EXPECT_EQ(set_video_mode(12), -1);
    EXPECT_EQ(set_video_mode(-1), 16) << "a refused mode changes nothing";
}

TEST(Display, DetectedFromTheEquipmentWordAndTheEgaByte) {
    struct Case {
        pc::Adapter adapter;
        int display, ega;
    };
    // The two answers are independent of each other. A monochrome display can sit on an EGA (7
    // with 1) or on a plain card (7 with 0), and a 40-column start gives -1 because it is neither
    // of the two displays the program knows.
    const Case cases[] = {
        {pc::Adapter::ega, 3, 1},  {pc::Adapter::cga, 3, 0},     {pc::Adapter::mono, 7, 0},
        {pc::Adapter::mono_ega, 7, 1}, {pc::Adapter::cga40, -1, 0},
    };
    for (const Case& c : cases) {
        pc::MachineConfig config;
        config.adapter = c.adapter;
        test::fresh_machine(config);
        EXPECT_EQ(detect_display(), c.display) << static_cast<int>(c.adapter);
        EXPECT_EQ(ega_present(), c.ega) << static_cast<int>(c.adapter);
    }
}

TEST(PutChars, ColourRules) {
    struct Case {
        int fg, bg;
        unsigned char attr;
    };
    // Worked through, 20 on 1 is 16 + 4, so the attribute is blink 0x80, background 0x10 and
    // foreground 4, or 0x94. For 31 on 15 the background drops to 7, giving 0x80 + 0x70 + 0x0F =
    // 0xFF. Each colour falls back by itself: -1 on 3 takes the current foreground 14 but keeps
    // background 3.
    const Case cases[] = {
        {20, 1, 0x94},   // 16 and above blink
        {4, 12, 0x44},   // backgrounds 8-15 lose their intensity
        {15, 7, 0x7F},   {31, 15, 0xFF},
        {-1, 3, 0x3E},   // out of range: the current colours
        {32, 16, 0x1E},
    };
    for (const Case& c : cases) {
        start_text_screen(14, 1);
        cursor_ctl(3, 10, CUR_SET);
        EXPECT_EQ(put_chars(3, 'x', c.fg, c.bg), 0);
        // One cell on either side is included, to show that exactly three cells are written,
        // starting at the cursor.
        EXPECT_EQ(cells(3, 9, 5), " xxx ");
        for (int col = 10; col < 13; ++col)
            EXPECT_EQ(test::cell_attr(3, col), c.attr) << c.fg << " on " << c.bg;
        EXPECT_EQ(test::cell_attr(3, 13), 0x1E);
        // The cursor ends just after the last character written, which lets successive calls
        // continue one another on a line.
        EXPECT_EQ(bios_cursor(), std::make_pair(3, 13));
    }
}

TEST(PutChars, RefusedInTheOtherTextModes) {
    // Modes 0 to 2 are text modes as well, but put_chars accepts none of them. The refusal comes
    // before any output: the cell stays blank and the cursor stays put.
    for (int mode : {0, 1, 2}) {
        test::fresh_machine();
        set_video_mode(mode);
        cursor_ctl(2, 2, CUR_SET);
        EXPECT_EQ(put_chars(2, 'Q', 7, 0), -1) << mode;
        EXPECT_EQ(test::cell_char(2, 2), ' ') << mode;
        EXPECT_EQ(bios_cursor(), std::make_pair(2, 2)) << mode;
    }
}

TEST(PutString, TakesTheColoursAlreadyOnTheScreen) {
    start_text_screen(14, 1);
    cursor_ctl(5, 1, CUR_SET);
    put_string("AB");
    EXPECT_EQ(test::cell_attr(5, 1), 0x1E) << "a freshly cleared screen";
    cursor_ctl(6, 1, CUR_SET);
    // mark_cells leaves the cursor where it was, so the string below starts on the first reversed
    // cell. Reversing 0x1E swaps foreground 6, without its intensity, and background 1, giving
    // 0x61, and put_string must keep that attribute.
    mark_cells(4, MARK_REVERSE);
    put_string("CD\nE");
    EXPECT_EQ(cells(6, 1, 4), "CD  ");
    EXPECT_EQ(test::cell_attr(6, 1), 0x61) << "a reversed field";
    EXPECT_EQ(test::cell_attr(6, 2), 0x61);
    EXPECT_EQ(test::cell_char(7, 1), 'E') << "a newline goes to column 1 of the next row";
    EXPECT_EQ(bios_cursor(), std::make_pair(7, 2));

    cursor_ctl(8, 1, CUR_SET);
    // Explicit colours follow the same rules as put_chars: 20 on 2 is blink 0x80, background 0x20
    // and foreground 4, or 0xA4.
    put_string_colour("FG", 20, 2);
    EXPECT_EQ(test::cell_attr(8, 2), 0xA4);
    EXPECT_EQ(cells(8, 1, 2), "FG");
}

TEST(ClearLine, LeavesColumn80AndEndsThere) {
    start_text_screen(7, 0);
    cursor_ctl(10, 1, CUR_SET);
    put_chars(80, 'z', 7, 0);
    // The colours change after the row is filled, so cells that clear_line rewrites (0x4F, 15 on
    // 4) can be told from column 80, which keeps its z and 0x07.
    g_text_fg = 15;
    g_text_bg = 4;
    clear_line(10);
    EXPECT_EQ(test::screen_row(10), std::string(79, ' ') + "z");
    EXPECT_EQ(test::cell_attr(10, 1), 0x4F);
    EXPECT_EQ(test::cell_attr(10, 79), 0x4F);
    EXPECT_EQ(test::cell_attr(10, 80), 0x07);
    EXPECT_EQ(bios_cursor(), std::make_pair(10, 80));
}

TEST(ScrollWindow, InsideOfTheFrameOnly) {
    start_text_screen(7, 0);
    // Rows 5 to 10 are filled with the letters a to f over columns 10 to 30, so each cell shows
    // which row it came from. The frame takes the outer cells, which leaves rows 6 to 9 and
    // columns 11 to 29 to scroll.
    for (int row = 5; row <= 10; ++row) {
        cursor_ctl(row, 10, CUR_SET);
        put_chars(21, 'a' + row - 5, 7, 0);
    }
    // Scrolling by one moves the inside of row 7 into row 6, while the border cells of row 6 keep
    // their b. Row 9 is the last inside row, so it becomes blank in the colours passed, 14 on 1.
    scroll_window(1, 5, 10, 10, 30, 14, 1);
    EXPECT_EQ(cells(5, 10, 21), std::string(21, 'a')) << "the frame's top row stays";
    EXPECT_EQ(cells(6, 10, 21), "b" + std::string(19, 'c') + "b");
    EXPECT_EQ(cells(8, 10, 21), "d" + std::string(19, 'e') + "d");
    EXPECT_EQ(cells(9, 10, 21), "e" + std::string(19, ' ') + "e");
    EXPECT_EQ(test::cell_attr(9, 11), 0x1E);
    EXPECT_EQ(cells(10, 10, 21), std::string(21, 'f'));
    // A count of 0 empties the whole inside instead of scrolling it, using the colours of this
    // call: 2 on 0 gives 0x02.
    scroll_window(0, 5, 10, 10, 30, 2, 0);
    EXPECT_EQ(cells(6, 10, 21), "b" + std::string(19, ' ') + "b");
    EXPECT_EQ(test::cell_attr(7, 29), 0x02);
}

TEST(DrawBox, StylesAndDrawingPlaces) {
    struct Case {
        int style;
        const char* chars;  // horizontal, vertical, top-left, bottom-left, top-right, bottom-right
    };
    const Case cases[] = {
        {BOX_SINGLE, "\xC4\xB3\xDA\xC0\xBF\xD9"},
        {BOX_DOUBLE, "\xCD\xBA\xC9\xC8\xBB\xBC"},
        {BOX_SINGLE_H_DOUBLE_V, "\xC4\xBA\xD6\xD3\xB7\xBD"},
        {BOX_DOUBLE_H_SINGLE_V, "\xCD\xB3\xD5\xD4\xB8\xBE"},
    };
    for (const Case& c : cases) {
        start_text_screen(7, 0);
        // Five dots are laid inside the coming frame, in columns 21 to 25, as a mark that the
        // drawing must leave alone in both character and colour.
        cursor_ctl(4, 21, CUR_SET);
        put_chars(5, '.', 7, 0);
        // The cast matters where char is signed: a line-drawing code such as 0xC4 would otherwise
        // become negative and not match the cell.
        auto ch = [&](int i) { return static_cast<unsigned char>(c.chars[i]); };
        // The right edge is at column 80, the last one allowed, so the corners and sides are also
        // checked at the edge of the screen.
        EXPECT_EQ(draw_box(frame(3, 20, 6, 80, c.style)), 0);
        EXPECT_EQ(test::cell_char(3, 20), ch(2));
        EXPECT_EQ(test::cell_char(3, 21), ch(0));
        EXPECT_EQ(test::cell_char(3, 79), ch(0));
        EXPECT_EQ(test::cell_char(3, 80), ch(4));
        EXPECT_EQ(test::cell_char(6, 20), ch(3));
        EXPECT_EQ(test::cell_char(6, 50), ch(0));
        EXPECT_EQ(test::cell_char(6, 80), ch(5));
        EXPECT_EQ(test::cell_char(4, 20), ch(1));
        EXPECT_EQ(test::cell_char(5, 80), ch(1));
        EXPECT_EQ(test::cell_attr(5, 80), 0x1E);
        EXPECT_EQ(test::cell_attr(3, 50), 0x1E);
        EXPECT_EQ(cells(4, 21, 6), "..... ") << "the inside is not touched";
        EXPECT_EQ(test::cell_attr(4, 21), 0x07);
    }
}

TEST(DrawBox, RefusedFramesDrawNothing) {
    // The window is taken by value, so each entry below differs from the good frame in one field
    // and a refusal can be traced to that field.
    auto with = [](Window win, auto change) {
        change(win);
        return win;
    };
    const Window good = frame(3, 20, 6, 40, BOX_DOUBLE);
    // Both dimensions need at least one cell inside the border, and the frame must end by row 25
    // and column 80. The colour limits are stricter than those of put_chars: a background of 8 is
    // refused here, whereas put_chars accepts 12 and drops its intensity.
    const Window refused[] = {
        with(good, [](Window& w) { w.bottom = 4; }),  // bottom = top + 1
        with(good, [](Window& w) { w.right = 21; }),
        with(good, [](Window& w) { w.bottom = 26; }),
        with(good, [](Window& w) { w.right = 81; }),
        with(good, [](Window& w) { w.frame_fg = 32; }),
        with(good, [](Window& w) { w.frame_fg = -1; }),
        with(good, [](Window& w) { w.frame_bg = 8; }),
        with(good, [](Window& w) { w.style = 0; }),
        with(good, [](Window& w) { w.style = 5; }),
    };
    for (const Window& win : refused) {
        start_text_screen(7, 0);
        EXPECT_EQ(draw_box(win), -1);
        // The whole screen is compared, because a frame has to be checked completely before the
        // first cell is drawn; a late refusal would leave part of a border behind.
        for (int row = 1; row <= 25; ++row)
            EXPECT_EQ(test::screen_row(row), std::string(80, ' ')) << row;
    }
    start_text_screen(7, 0);
    // Rows 3 to 5 and columns 20 to 22 leave a single cell inside.
    EXPECT_EQ(draw_box(with(good, [](Window& w) { w.bottom = 5; w.right = 22; })), 0)
        << "bottom = top + 2 is the smallest frame";
}

TEST(MarkCells, ReverseBlinkAndBright) {
    struct Case {
        int how;
        unsigned char before, once, twice;
    };
    // Blink toggles bit 0x80 and bright toggles bit 0x08, so marking twice restores the cell.
    // Reverse swaps only the three-bit colours: 0x1F has foreground 7 and background 1 and becomes
    // 0x71, and a second reverse gives 0x17, not 0x1F. Code that takes a highlight off with a
    // second reverse therefore loses brightness.
    const Case cases[] = {
        {MARK_REVERSE, 0x1F, 0x71, 0x17},  // intensity is lost
        {MARK_REVERSE, 0x17, 0x71, 0x17},
        {MARK_REVERSE, 0x9E, 0x61, 0x16},  // and blink
        {MARK_BLINK, 0x1F, 0x9F, 0x1F},
        {MARK_BRIGHT, 0x17, 0x1F, 0x17},
        {MARK_BRIGHT, 0x1F, 0x17, 0x1F},
    };
    for (const Case& c : cases) {
        start_text_screen(7, 0);
        cursor_ctl(7, 77, CUR_SET);
        pc::video_write_char_attr('m', c.before, 4);  // columns 77-80
        cursor_ctl(8, 1, CUR_SET);
        put_chars(1, 'n', 7, 0);
        cursor_ctl(7, 78, CUR_SET);
        // Ten cells are asked for at column 78 but only three remain on the row. The n at the
        // start of row 8 would show a change if marking ran on into the next row.
        mark_cells(10, c.how);
        EXPECT_EQ(test::cell_attr(7, 77), c.before);
        EXPECT_EQ(test::cell_attr(7, 78), c.once) << c.how;
        EXPECT_EQ(test::cell_attr(7, 80), c.once) << c.how;
        EXPECT_EQ(test::cell_attr(8, 1), 0x07) << "marking stops at column 80";
        EXPECT_EQ(cells(7, 77, 4), "mmmm");
        EXPECT_EQ(bios_cursor(), std::make_pair(7, 78));
        // No cursor call is needed before the second marking, since the first left the cursor at
        // column 78.
        mark_cells(3, c.how);
        EXPECT_EQ(test::cell_attr(7, 78), c.twice) << c.how;
    }
}

TEST(MarkCells, NothingInGraphicsModes) {
    test::fresh_machine();
    set_video_mode(16);
    cursor_ctl(2, 2, CUR_SET);
    put_chars(3, 'A', 15, 0);
    // The cursor returns to the letters, so that marking would alter visible pixels if it did
    // anything in this mode.
    cursor_ctl(2, 2, CUR_SET);
    std::string before = pc::format_snapshot(1, 0, true);
    mark_cells(3, MARK_REVERSE);
    EXPECT_EQ(pc::format_snapshot(1, 0, true), before);
}

TEST(BigLetters, BlocksFromPairsOfFontRows) {
    start_text_screen(7, 0);
    // Each letter's 14 font rows are taken in pairs, giving 7 screen rows. A dot in both rows of a
    // pair becomes a full block, a dot in the upper row alone an upper half block, and no dot a
    // space.
    draw_big_text("\x81\x81", 12, 1, 2, 11);
    // The II glyph: row 2 full, rows 3-9 two bars (0x66), row 10 full.
    const std::string full(8, '\xDB');
    const std::string bars = " \xDB\xDB  \xDB\xDB ";
    // Block row 1 pairs font rows 2 (0xFF) and 3 (0x66): the columns set in both give full blocks
    // and the rest upper halves. Block row 5 pairs row 10 (0xFF) with the empty row 11, so it is
    // all upper halves. A null entry stands for the two bars.
    const char* expected[7] = {"        ", "\xDF\xDB\xDB\xDF\xDF\xDB\xDB\xDF", nullptr, nullptr,
                               nullptr,    "\xDF\xDF\xDF\xDF\xDF\xDF\xDF\xDF", "        "};
    for (int i = 0; i < 7; ++i) {
        std::string want = expected[i] ? expected[i] : bars;
        EXPECT_EQ(cells(2 + i, 11, 8), want) << "block row " << i;
        EXPECT_EQ(cells(2 + i, 19, 8), want) << "the second letter, 8 columns on";
    }
    EXPECT_EQ(test::cell_attr(2, 11), 0x1C);
    EXPECT_EQ(test::cell_attr(8, 26), 0x1C) << "spaces are written in the colours too";
    EXPECT_EQ(test::cell_attr(8, 27), 0x07);
}

TEST(ReadBack, CharactersRowsAndTextWithoutSpaces) {
    start_text_screen(7, 0);
    cursor_ctl(9, 5, CUR_SET);
    put_string("AB  C.SPC  x");
    cursor_ctl(9, 5, CUR_SET);
    EXPECT_EQ(read_screen_char(), 'A');
    char name[13];
    // Eleven cells are read, not eleven letters: "AB  C.SPC  " ends just before the x, and
    // dropping its spaces leaves ABC.SPC. The buffer must hold the count plus the closing NUL, for
    // a field that contains no spaces.
    read_screen_text(11, name);
    EXPECT_STREQ(name, "ABC.SPC");
    EXPECT_EQ(bios_cursor(), std::make_pair(9, 5)) << "the cursor stays for a highlight";
    // A full row is 80 characters and a NUL, and here spaces are kept.
    char row[81];
    read_screen_row(9, row);
    EXPECT_EQ(std::string(row), "    AB  C.SPC  x" + std::string(64, ' '));
    EXPECT_EQ(bios_cursor().first, 9);
}

TEST(PrintDateAndTime, AtTheCursor) {
    start_text_screen(7, 0);
    cursor_ctl(4, 4, CUR_SET);
    print_date(DateValue{3, 7, 1989});
    // Each print call leaves the cursor after its text, so the date, the space and the time join
    // into 17 cells.
    put_char(' ');
    print_time(TimeValue{9, 5, 0});
    EXPECT_EQ(cells(4, 4, 17), "03/07/89 09:05:00");
}

TEST(ProgramFont, CopiedBlankAndTheNumeral) {
    const auto& generator = pc::font_8x14();
    auto glyph = [](int ch) {
        const uint8_t* g = program_font_glyph(ch);
        return std::vector<uint8_t>(g, g + 14);
    };
    auto from_generator = [&](int ch) {
        return std::vector<uint8_t>(generator[ch].begin(), generator[ch].end());
    };
    const std::vector<uint8_t> blank(14, 0);
    // These codes, which include letters and some line-drawing characters, must match the 8x14
    // generator byte for byte.
    for (int ch : {1, int('A'), int('g'), 126, 127, 0xB3, 0xC4, 0xCD, 0xDA})
        EXPECT_EQ(glyph(ch), from_generator(ch)) << ch;
    for (int ch : {0, int(' '), 0x80, 0x82, 0xB2, 0xDB, 0xDF, 0xFF}) EXPECT_EQ(glyph(ch), blank) << ch;
    EXPECT_NE(from_generator(0xDB), blank) << "the generator's full block is not copied";
    // This glyph belongs to the program font itself. The block letter test depends on its row
    // pattern, so a change here also changes the blocks expected there.
    EXPECT_EQ(glyph(0x81), (std::vector<uint8_t>{0, 0, 0xFF, 0x66, 0x66, 0x66, 0x66, 0x66, 0x66,
                                                 0x66, 0xFF, 0, 0, 0}));
}

// The Hercules page: a monochrome card with the graphics page on show.
class HerculesText : public ::testing::Test {
protected:
    void SetUp() override {
        pc::MachineConfig config;
        config.adapter = pc::Adapter::mono;
        test::fresh_machine(config);
        g_bios_mode = 7;
        g_hercules = 1;
        g_gfx_text = 1;
        g_cols = 90;
        // All 32 KB are filled with 0xAA, so that a byte nobody wrote can be told from one that
        // was cleared to 0.
        for (long offset = 0; offset < 0x8000; ++offset)
            pc::mem_write(pc::SEG_MONO, static_cast<uint16_t>(offset), 0xAA);
    }
    static uint8_t page_byte(int y, int col) {
        return pc::mem_read(pc::SEG_MONO, static_cast<uint16_t>(0x2000 * (y % 4) + 90 * (y / 4) + col - 1));
    }
    // Glyph row k of text row r lies on pixel line 14 (r - 1) + k - 1.
    static void expect_glyph(int ch, int row, int col) {
        const uint8_t* glyph = program_font_glyph(ch);
        for (int k = 0; k < 14; ++k) {
            int y = (row - 1) * 14 + k - 1;
            if (y < 0 || y > 347) continue;
            EXPECT_EQ(page_byte(y, col), glyph[k]) << "char " << ch << " glyph row " << k;
        }
    }
};

TEST_F(HerculesText, GlyphsAtTheInterleavedOffsets) {
    cursor_ctl(2, 3, CUR_SET);
    put_char('A');
    expect_glyph('A', 2, 3);
    EXPECT_EQ(page_byte(13 + 14, 3), 0xAA) << "the row below is not touched";
    EXPECT_EQ(page_byte(12, 3), 0xAA) << "nor the line above the glyph's first row";
    EXPECT_EQ(page_byte(13, 4), 0xAA) << "nor the next column";
    EXPECT_EQ(g_vcursor_col, 4);

    cursor_ctl(1, 1, CUR_SET);
    put_char('W');
    expect_glyph('W', 1, 1);  // its top glyph row falls above the page

    cursor_ctl(25, 5, CUR_SET);
    put_chars(2, 0xC4, 3, 0);
    expect_glyph(0xC4, 25, 5);
    expect_glyph(0xC4, 25, 6);
    EXPECT_EQ(page_byte(348, 5), 0xAA) << "the last glyph row falls below the page";
    EXPECT_EQ(g_vcursor_col, 7);

    cursor_ctl(6, 10, CUR_SET);
    put_char(' ');
    for (int k = 0; k < 14; ++k) EXPECT_EQ(page_byte(5 * 14 + k - 1, 10), 0) << "no transparency";
}

TEST_F(HerculesText, Column91WrapsAndTheRowStopsAt25) {
    cursor_ctl(2, 90, CUR_SET);
    put_char('X');
    expect_glyph('X', 2, 90);
    EXPECT_EQ(g_vcursor_row, 3);
    EXPECT_EQ(g_vcursor_col, 1);
    put_char('Y');
    expect_glyph('Y', 3, 1);

    // On the last row the column wraps to 1 but the row stays at 25, so further text would
    // overwrite that row.
    cursor_ctl(25, 90, CUR_SET);
    put_char('Z');
    EXPECT_EQ(g_vcursor_row, 25);
    EXPECT_EQ(g_vcursor_col, 1);

    cursor_ctl(4, 50, CUR_SET);
    put_char('\n');
    EXPECT_EQ(g_vcursor_row, 5);
    EXPECT_EQ(g_vcursor_col, 1);
    EXPECT_EQ(page_byte(4 * 14, 1), 0xAA) << "a newline draws nothing";

    cursor_ctl(8, 8, CUR_SET);
    put_char(256);
    EXPECT_EQ(page_byte(7 * 14 + 5, 8), 0xAA) << "codes above 255 are refused";
}

TEST_F(HerculesText, ClearScreenEmptiesThePage) {
    cursor_ctl(9, 9, CUR_SET);
    clear_screen();
    // A sample is enough to show the clear; the odd step of 997 spreads the 33 offsets over all
    // four banks.
    for (long offset = 0; offset < 0x8000; offset += 997)
        EXPECT_EQ(pc::mem_read(pc::SEG_MONO, static_cast<uint16_t>(offset)), 0) << offset;
    EXPECT_EQ(g_vcursor_row, 1);
    EXPECT_EQ(g_vcursor_col, 1);
}

TEST(Printer, NewlineIsCarriageReturnAndLineFeed) {
    std::string path = ::testing::TempDir() + "screen_test_printer.prn";
    // A file left by an earlier run is removed first, so its bytes cannot be taken for this
    // output.
    std::remove(path.c_str());
    pc::MachineConfig config;
    config.printer = path;
    test::fresh_machine(config);
    printer_put_string("AB\nC");
    printer_put_char('\n');
    // The output is flushed before the file is opened, so that everything sent to the printer can
    // be read back.
    pc::printer_flush();
    FILE* file = std::fopen(path.c_str(), "rb");
    ASSERT_TRUE(file);
    char bytes[16] = {};
    std::size_t n = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    // Building the string from the count read makes the length part of the check: seven bytes,
    // with each newline expanded to two, whether it came in a string or as a single character.
    EXPECT_EQ(std::string(bytes, n), "AB\r\nC\r\n");
}

}  // namespace
