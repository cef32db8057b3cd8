// The video services in the text modes: cells and attributes in the video memory, teletype and
// scrolling, and the block copies with which the program saves and restores a screen.
#include <string>

#include "pc_fixture.h"

namespace pctest {
namespace {

uint8_t text_byte(uint16_t segment, int row, int col, int cols, int which) {
    return pc::mem_read(segment, uint16_t(2 * (row * cols + col) + which));
}

TEST_F(Machine, ModeSetClearsToGreySpacesWithTheDefaultCursor) {
    pc::mem_write(0xB800, 0, 'x');
    set_mode(3);
    EXPECT_EQ(pc::mem_read_word(0xB800, 0), 0x0720);
    EXPECT_EQ(pc::mem_read_word(0xB800, 3998), 0x0720);
    int first = 0, last = 0;
    pc::video_get_cursor_shape(first, last);
    EXPECT_EQ(first, 6);
    EXPECT_EQ(last, 7);
    start(pc::Adapter::mono);
    EXPECT_EQ(pc::mem_read_word(0xB000, 3998), 0x0720);
    pc::video_get_cursor_shape(first, last);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(last, 12);
}

TEST_F(Machine, CellsAreCharacterThenAttributeRowByRow) {
    struct Case {
        pc::Adapter adapter;
        int mode;
        uint16_t segment;
        int cols;
    };
    const Case cases[] = {
        {pc::Adapter::ega, 3, 0xB800, 80},
        {pc::Adapter::cga, 1, 0xB800, 40},
        {pc::Adapter::mono, 7, 0xB000, 80},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        start(c.adapter);
        set_mode(c.mode);
        EXPECT_EQ(pc::video_columns(), c.cols);
        // Four cells from the second-last column run on into the next row; the cursor stays.
        pc::video_set_cursor(3, c.cols - 2);
        pc::video_write_char_attr('Q', 0x1E, 4);
        for (auto [row, col] : {std::pair{3, c.cols - 2}, {3, c.cols - 1}, {4, 0}, {4, 1}}) {
            EXPECT_EQ(text_byte(c.segment, row, col, c.cols, 0), 'Q');
            EXPECT_EQ(text_byte(c.segment, row, col, c.cols, 1), 0x1E);
        }
        EXPECT_EQ(text_byte(c.segment, 4, 2, c.cols, 0), ' ');
        int row = 0, col = 0;
        pc::video_get_cursor(row, col);
        EXPECT_EQ(row, 3);
        EXPECT_EQ(col, c.cols - 2);
        // Writing the character only keeps the attribute; reading gives both.
        pc::video_write_char('r', 0x70, 1);
        EXPECT_EQ(pc::video_read_char_attr(), 0x1E00 | 'r');
        const pc::ScreenView view = pc::read_screen_view();
        EXPECT_EQ(view.cols, c.cols);
        EXPECT_EQ(view.chars[std::size_t(4 * c.cols + 1)], 'Q');
        EXPECT_EQ(view.attrs[std::size_t(4 * c.cols + 1)], 0x1E);
        EXPECT_EQ(view.monochrome, c.adapter == pc::Adapter::mono);
    }
}

TEST_F(Machine, TeletypeMovesTheCursorAndScrollsAtTheBottom) {
    set_mode(3);
    put(0, 0, 'T', 0x1F);
    put(24, 0, 'B', 0x4E);
    pc::video_set_cursor(24, 78);
    pc::video_teletype('y', 0);
    pc::video_teletype('z', 0);  // last column: wraps, and the screen scrolls
    int row = 0, col = 0;
    pc::video_get_cursor(row, col);
    EXPECT_EQ(row, 24);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(text_byte(0xB800, 23, 0, 80, 0), 'B');
    EXPECT_EQ(text_byte(0xB800, 23, 79, 80, 0), 'z');
    EXPECT_EQ(text_byte(0xB800, 23, 79, 80, 1), 0x07) << "teletype keeps the attribute";
    EXPECT_EQ(text_byte(0xB800, 24, 0, 80, 0), ' ');
    EXPECT_EQ(text_byte(0xB800, 0, 0, 80, 0), ' ') << "row 0 scrolled away";
    EXPECT_EQ(text_byte(0xB800, 0, 0, 80, 1), 0x07) << "with its attribute";
    EXPECT_EQ(text_byte(0xB800, 23, 0, 80, 1), 0x4E) << "an attribute moves up with its cell";
    // The new line takes the attribute of the cell under the cursor when it scrolled.
    EXPECT_EQ(text_byte(0xB800, 24, 0, 80, 1), 0x4E);
    EXPECT_EQ(text_byte(0xB800, 24, 79, 80, 1), 0x4E);

    pc::video_teletype('a', 0);
    pc::video_teletype('b', 0);
    pc::video_teletype(8, 0);
    pc::video_get_cursor(row, col);
    EXPECT_EQ(col, 1);
    pc::video_teletype(13, 0);
    pc::video_get_cursor(row, col);
    EXPECT_EQ(col, 0);
    EXPECT_EQ(console.bells, 0);
    pc::video_teletype(7, 0);
    EXPECT_EQ(console.bells, 1);
    EXPECT_EQ(text_byte(0xB800, 24, 0, 80, 0), 'a');
}

TEST_F(Machine, ScrollUpMovesOnlyTheWindow) {
    set_mode(3);
    for (int row = 0; row < 25; ++row)
        for (int col = 0; col < 80; ++col) put(row, col, uint8_t('A' + row), uint8_t(row));
    pc::video_scroll_up(1, 2, 10, 4, 12, 0x30);
    EXPECT_EQ(text_byte(0xB800, 2, 10, 80, 0), 'D');
    EXPECT_EQ(text_byte(0xB800, 3, 12, 80, 0), 'E');
    EXPECT_EQ(text_byte(0xB800, 3, 12, 80, 1), 4);
    EXPECT_EQ(text_byte(0xB800, 4, 11, 80, 0), ' ');
    EXPECT_EQ(text_byte(0xB800, 4, 11, 80, 1), 0x30);
    EXPECT_EQ(text_byte(0xB800, 2, 9, 80, 0), 'C') << "left of the window";
    EXPECT_EQ(text_byte(0xB800, 2, 13, 80, 0), 'C') << "right of the window";
    EXPECT_EQ(text_byte(0xB800, 5, 10, 80, 0), 'F') << "below the window";
    pc::video_scroll_up(0, 10, 0, 11, 79, 0x17);  // 0 lines clears
    EXPECT_EQ(text_byte(0xB800, 11, 40, 80, 0), ' ');
    EXPECT_EQ(text_byte(0xB800, 10, 79, 80, 1), 0x17);
    EXPECT_EQ(text_byte(0xB800, 12, 0, 80, 0), 'M');
}

// The program saves a screen with one block copy of the whole display memory and puts it back
// the same way; every cell and attribute must come back.
TEST_F(Machine, BlockCopiesOfTheScreenRestoreIt) {
    struct Case {
        pc::Adapter adapter;
        int mode;
        uint16_t segment;
        std::size_t bytes;
    };
    const Case cases[] = {
        {pc::Adapter::ega, 3, 0xB800, 4000},
        {pc::Adapter::ega, 1, 0xB800, 2000},
        {pc::Adapter::mono, 7, 0xB000, 4000},
        // Both 8 KB banks: 16000 bytes would leave out the odd bank's last lines (195-199).
        {pc::Adapter::cga, 6, 0xB800, 0x4000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("mode " + std::to_string(c.mode));
        start(c.adapter);
        set_mode(c.mode);
        for (int row = 0; row < 25; ++row) {
            pc::video_set_cursor(row, 0);
            pc::video_write_char_attr(uint8_t(0xB3 + row), uint8_t(0x11 * (row % 8)), pc::video_columns());
        }
        const pc::ScreenView before = pc::read_screen_view();
        const pc::Picture picture = pc::render_picture();
        void* saved = pc::alloc_buffer(c.bytes);
        ASSERT_NE(saved, nullptr);
        pc::mem_copy_out(c.segment, 0, saved, c.bytes);
        pc::video_scroll_up(0, 0, 0, 24, 79, 0x4F);
        put(12, 20, 'W', 0x2F);
        ASSERT_NE(pc::read_screen_view().chars, before.chars);
        pc::mem_copy_in(c.segment, 0, saved, c.bytes);
        pc::free_buffer(saved);
        const pc::ScreenView after = pc::read_screen_view();
        EXPECT_EQ(after.chars, before.chars);
        EXPECT_EQ(after.attrs, before.attrs);
        EXPECT_EQ(pc::render_picture().pixels, picture.pixels);
    }
}

}  // namespace
}  // namespace pctest
