// The consoles' one renderer: the display's picture (pc::render_picture) with the text cursor,
// scaled to the size a console shows it at, and turned into RGB pixels for windows and files.
// The braille and sixel encoders and the window all start from screen_picture.
#pragma once

#include <cstdint>
#include <vector>

#include "pc/video.h"

namespace console {

// The window's logical size: every mode fills it, as every mode filled the 4:3 monitor.
constexpr int FRAME_WIDTH = 640, FRAME_HEIGHT = 480;

// RGB pixels, 0xRRGGBB, row by row.
struct Frame {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels;
};

// Which half of the blink cycle is drawn: the cursor and the blinking characters are seen in
// the visible half.
struct BlinkPhase {
    bool cursor = true;
    bool text = true;
};

// The display as the monitor shows it: the picture of the current video state with the text
// cursor drawn in its cell (none in the graphics modes).
pc::Picture screen_picture(const pc::ScreenView& view, BlinkPhase phase = {});

// The picture scaled to width x height. Each target pixel covers a span of source pixels and
// takes the first of them that is not the background, else the span's first pixel: so that a
// one-pixel line survives a reduction (the Hercules page's 720 columns into 640), and an
// enlargement repeats pixels as they are.
pc::Picture scale_picture(const pc::Picture& picture, int width, int height);

// The picture's pixels through its palette.
Frame to_frame(const pc::Picture& picture);

}  // namespace console
