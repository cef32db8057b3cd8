// The Window record every framed screen area is described by.
#pragma once

#include <cstdint>

struct Window {
    int16_t top, left, bottom, right;  // the frame, inclusive, 1-based
    int16_t text_fg, text_bg;          // colours of the contents
    int16_t border;                    // overscan colour for fill_window; -1 leaves it alone
    int16_t frame_fg, frame_bg;
    int16_t style;                     // BOX_SINGLE .. BOX_DOUBLE_H_SINGLE_V
};
static_assert(sizeof(Window) == 20);

constexpr int BOX_SINGLE = 1;
constexpr int BOX_DOUBLE = 2;
constexpr int BOX_SINGLE_H_DOUBLE_V = 3;
constexpr int BOX_DOUBLE_H_SINGLE_V = 4;
