// State of the video services and the graphics-mode character cells, shared by the services
// (video.cpp), the graphics text (video_graphics.cpp) and the screen view (screen_view.cpp).
// Not for the rest of the machine layer.
#pragma once

#include <cstdint>

#include "pc/machine.h"

namespace pc {

constexpr int TEXT_ROWS = 25;

struct VideoState {
    Adapter adapter = Adapter::ega;
    int mode = 3;
    int cursor_row = 0, cursor_col = 0;
    int cursor_start = 6, cursor_end = 7;  // scan lines
    int background = 0;  // CGA colour register: background (border in text modes), bit 4 intensity
    int palette = 1;     // CGA 320x200 palette 0 or 1
    int border = 0;      // EGA overscan colour
};
VideoState& video_state();

bool adapter_monochrome(Adapter adapter);
bool video_mode_graphics(int mode);

// --- graphics modes 4, 5, 6, 13-16 ------------------------------------------------------------
enum class PixelLayout { cga_2bit, cga_1bit, ega_planes };

struct GraphicsMode {
    int mode;
    PixelLayout layout;
    int width, height;  // pixels
    int cols;           // text columns
    int cell_height;    // 8 or 14 scan lines
    int line_bytes;     // bytes of one scan line (per plane on the EGA)
};
// The geometry of a graphics mode, or nullptr for a text mode.
const GraphicsMode* graphics_mode(int mode);

// The character services' cell operations in the current graphics mode; rows 0-24, columns
// 0..cols-1 (callers check the range).
void graphics_draw_char(const GraphicsMode& gm, int row, int col, uint8_t ch, uint8_t colour);
uint8_t graphics_match_cell(const GraphicsMode& gm, int row, int col);
void graphics_scroll_up(const GraphicsMode& gm, int lines, int top, int left, int bottom, int right,
                        uint8_t colour);
// The colour numbers (0-15, before any palette) of the gm.width pixels of scan line y.
void graphics_scan_line(const GraphicsMode& gm, int y, uint8_t* values);

// --- the Hercules graphics page ---------------------------------------------------------------
constexpr int HERC_WIDTH = 720, HERC_HEIGHT = 348, HERC_COLS = 90, HERC_CELL_HEIGHT = 14;
// Byte offset within the video memory of pixel line y, byte column col, of page 0 or 1.
std::size_t hercules_offset(int page, int y, int col);
// The code whose 8x14 glyph fills the cell as the program draws text there (pixel line
// 14 row + k - 1 for glyph row k), 0 when none does.
uint8_t hercules_match_cell(int page, int row, int col);

}  // namespace pc
