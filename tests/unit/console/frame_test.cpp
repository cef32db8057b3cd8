// The consoles' renderer: the text cursor in its cell by shape and in the cell's colour, the
// blink phases, and scaling that repeats pixels when it enlarges and keeps one-pixel lines
// when it reduces.

#include <gtest/gtest.h>

#include "console/frame.h"
#include "pc/machine.h"
#include "pc/video.h"

namespace {

uint8_t at(const pc::Picture& picture, int x, int y) {
    return picture.pixels[static_cast<std::size_t>(y * picture.width + x)];
}

TEST(Frame, CursorCoversItsScanLinesInTheCellsColour) {
    struct Case {
        int start, end;       // scan lines as the program sets them
        int first, last;      // rows of the 14-line cell drawn
    };
    const Case cases[] = {{6, 6, 11, 12}, {3, 6, 7, 12}, {0, 6, 0, 13}, {32, 6, 14, 13}};
    for (const Case& c : cases) {
        pc::machine_init(pc::MachineConfig{});
        pc::video_set_cursor(2, 5);
        pc::video_write_char_attr(' ', 0x1E, 1);  // yellow on blue
        pc::video_set_cursor_shape(c.start, c.end);
        const pc::ScreenView view = pc::read_screen_view();
        const pc::Picture picture = console::screen_picture(view);
        for (int k = 0; k < 14; ++k)
            for (int x = 40; x < 48; ++x)
                ASSERT_EQ(at(picture, x, 28 + k), k >= c.first && k <= c.last ? 14 : 1)
                    << "shape " << c.start << "-" << c.end << ", row " << k << ", x " << x;
        const pc::Picture hidden = console::screen_picture(view, {false, true});
        EXPECT_EQ(at(hidden, 40, 28 + 12), 1) << "the cursor's hidden half";
    }
}

TEST(Frame, BlinkingTextTakesItsBackgroundInTheHiddenHalf) {
    pc::machine_init(pc::MachineConfig{});
    pc::video_write_char_attr(0xDB, 0x9E, 1);  // a full block, blinking yellow on blue
    pc::video_set_cursor_shape(32, 0);
    const pc::ScreenView view = pc::read_screen_view();
    EXPECT_EQ(at(console::screen_picture(view, {true, true}), 3, 5), 14);
    EXPECT_EQ(at(console::screen_picture(view, {true, false}), 3, 5), 1);
}

TEST(Frame, ScalingRepeatsPixelsAndKeepsThinLines) {
    pc::Picture picture;
    picture.width = 720;
    picture.height = 2;
    picture.background = 0;
    picture.pixels.assign(720 * 2, 0);
    for (int x = 0; x < 720; x += 9) picture.pixels[static_cast<std::size_t>(720 + x + 8)] = 15;  // every 9th column's end
    const pc::Picture reduced = console::scale_picture(picture, 640, 4);
    int lit = 0;
    for (int x = 0; x < 640; ++x) lit += at(reduced, x, 2) == 15;
    EXPECT_EQ(lit, 80) << "each of the 80 one-pixel lines survives";
    EXPECT_EQ(at(reduced, 7, 3), 15);
    EXPECT_EQ(at(reduced, 7, 1), 0);

    pc::Picture small;
    small.width = 2;
    small.height = 2;
    small.pixels = {1, 2, 3, 4};
    const pc::Picture enlarged = console::scale_picture(small, 4, 3);
    const std::vector<uint8_t> expected = {1, 1, 2, 2, 1, 1, 2, 2, 3, 3, 4, 4};
    EXPECT_EQ(enlarged.pixels, expected);
}

}  // namespace
