// The video services of the modelled PC (the BIOS video interrupt): mode set, cursor, character
// write and read, teletype, scroll, and the CGA/EGA colour registers kept as state.
// Text cells live in the video memory; graphics-mode characters go through video_graphics.cpp.
#include <algorithm>
#include <cassert>
#include <initializer_list>

#include "pc/internal.h"
#include "pc/video.h"
#include "pc/video_internal.h"
#include "pc/video_memory.h"

namespace pc {
namespace {

constexpr uint32_t modes(std::initializer_list<int> list) {
    uint32_t bits = 0;
    for (int mode : list) bits |= 1u << mode;
    return bits;
}

// The modes each adapter can show: a colour card 0-6, the EGA also 13-16; a monochrome card
// mode 7, and with an EGA behind it the monochrome graphics mode 15.
struct AdapterModes {
    Adapter adapter;
    uint32_t modes;
    int power_on_mode;
};
constexpr AdapterModes k_adapter_modes[] = {
    {Adapter::ega, modes({0, 1, 2, 3, 4, 5, 6, 13, 14, 15, 16}), 3},
    {Adapter::cga, modes({0, 1, 2, 3, 4, 5, 6}), 3},
    {Adapter::mono, modes({7}), 7},
    {Adapter::mono_ega, modes({7, 15}), 7},
    {Adapter::cga40, modes({0, 1, 2, 3, 4, 5, 6}), 1},
};

constexpr int CGA_RAM_BYTES = 0x4000, MONO_RAM_BYTES = 0x1000;
constexpr uint8_t BLANK_ATTR = 0x07;
constexpr uint8_t HERC_MODE_TEXT_ON = 0x29;  // what the BIOS writes to 3B8 for mode 7

VideoState g_state;

const AdapterModes& adapter_modes(Adapter adapter) {
    for (const auto& entry : k_adapter_modes)
        if (entry.adapter == adapter) return entry;
    assert(false && "adapter missing from the mode table");
    return k_adapter_modes[0];
}

// The cell's two bytes in the video memory, or nullptr outside the 25 rows of the page.
uint8_t* text_cell(int row, int col) {
    const int cols = video_columns();
    if (row < 0 || row >= TEXT_ROWS || col < 0 || col >= cols) return nullptr;
    const std::size_t base = g_state.mode == 7 ? 0 : COLOUR_RAM_BASE;
    return video_ram() + base + 2 * std::size_t(row * cols + col);
}

void clear_text(std::size_t base, int bytes) {
    uint8_t* ram = video_ram() + base;
    for (int i = 0; i < bytes; i += 2) {
        ram[i] = ' ';
        ram[i + 1] = BLANK_ATTR;
    }
}

// Writes `count` characters from the cursor onwards, continuing on the next rows and stopping
// at the end of the screen; the cursor stays.
void write_chars(uint8_t ch, uint8_t attr, int count, bool with_attr) {
    const GraphicsMode* gm = graphics_mode(g_state.mode);
    const int cols = video_columns();
    int row = g_state.cursor_row, col = g_state.cursor_col;
    for (int i = 0; i < count && row < TEXT_ROWS; ++i) {
        if (gm) {
            if (col < cols) graphics_draw_char(*gm, row, col, ch, attr);  // the cursor may be past the row
        } else if (uint8_t* cell = text_cell(row, col)) {
            cell[0] = ch;
            if (with_attr) cell[1] = attr;
        }
        if (++col >= cols) {
            col = 0;
            ++row;
        }
    }
    video_changed();
}

void scroll_screen_up(uint8_t fill) { video_scroll_up(1, 0, 0, TEXT_ROWS - 1, video_columns() - 1, fill); }

}  // namespace

VideoState& video_state() { return g_state; }

bool adapter_monochrome(Adapter adapter) { return adapter == Adapter::mono || adapter == Adapter::mono_ega; }

bool video_mode_graphics(int mode) { return graphics_mode(mode) != nullptr; }

void video_reset(const MachineConfig& config) {
    video_hardware_reset();
    g_state = VideoState{};
    g_state.adapter = config.adapter;
    const int status = video_set_mode(adapter_modes(config.adapter).power_on_mode);
    assert(status == 0);
    (void)status;
}

int video_set_mode(int mode) {
    if (mode < 0 || mode > 31 || !(adapter_modes(g_state.adapter).modes & (1u << mode))) return -1;
    g_state.mode = mode;
    g_state.cursor_row = g_state.cursor_col = 0;
    g_state.cursor_start = mode == 7 ? 11 : 6;
    g_state.cursor_end = mode == 7 ? 12 : 7;
    g_state.background = 0;
    g_state.palette = 1;
    g_state.border = 0;
    if (mode == 7) {
        clear_text(0, MONO_RAM_BYTES);
        if (g_state.adapter == Adapter::mono) hercules_port_out(0x3B8, HERC_MODE_TEXT_ON);
    } else if (mode <= 3) {
        clear_text(COLOUR_RAM_BASE, CGA_RAM_BYTES);
    } else if (mode <= 6) {
        std::fill_n(video_ram() + COLOUR_RAM_BASE, CGA_RAM_BYTES, uint8_t(0));
    } else {
        for (int p = 0; p < EGA_PLANES; ++p) std::fill_n(ega_plane(p), EGA_PLANE_BYTES, uint8_t(0));
        ega_registers_default();
    }
    video_changed();
    return 0;
}

int video_get_mode() { return g_state.mode; }

int video_columns() {
    switch (g_state.mode) {
        case 0: case 1: case 4: case 5: case 13: return 40;
        default: return 80;
    }
}

void video_set_cursor(int row, int col) {
    // The BIOS keeps the position in two bytes and checks nothing.
    g_state.cursor_row = row & 0xFF;
    g_state.cursor_col = col & 0xFF;
}

void video_get_cursor(int& row, int& col) {
    row = g_state.cursor_row;
    col = g_state.cursor_col;
}

void video_set_cursor_shape(int start_line, int end_line) {
    g_state.cursor_start = start_line & 0xFF;
    g_state.cursor_end = end_line & 0xFF;
}

void video_get_cursor_shape(int& start_line, int& end_line) {
    start_line = g_state.cursor_start;
    end_line = g_state.cursor_end;
}

void video_write_char_attr(uint8_t ch, uint8_t attr, int count) { write_chars(ch, attr, count, true); }

void video_write_char(uint8_t ch, uint8_t attr, int count) { write_chars(ch, attr, count, false); }

uint16_t video_read_char_attr() {
    const int row = g_state.cursor_row, col = g_state.cursor_col;
    if (const GraphicsMode* gm = graphics_mode(g_state.mode)) {
        if (row >= TEXT_ROWS || col >= gm->cols) return 0;
        return graphics_match_cell(*gm, row, col);
    }
    const uint8_t* cell = text_cell(row, col);
    return cell ? uint16_t(cell[1] << 8 | cell[0]) : 0;
}

void video_teletype(uint8_t ch, uint8_t colour) {
    int& row = g_state.cursor_row;
    int& col = g_state.cursor_col;
    const int cols = video_columns();
    if (row >= TEXT_ROWS) row = TEXT_ROWS - 1;
    if (col >= cols) col = cols - 1;
    switch (ch) {
        case 7: ring_bell(); return;
        case 8:
            if (col > 0) --col;
            return;
        case 13: col = 0; return;
        case 10: ++row; break;
        default:
            write_chars(ch, colour, 1, false);
            if (++col >= cols) {
                col = 0;
                ++row;
            }
            break;
    }
    if (row >= TEXT_ROWS) {
        row = TEXT_ROWS - 1;
        // The new line takes the attribute of the cell under the cursor (text) or colour 0.
        const uint8_t* cell = graphics_mode(g_state.mode) ? nullptr : text_cell(row, col);
        scroll_screen_up(cell ? cell[1] : 0);
    }
}

void video_scroll_up(int lines, int top, int left, int bottom, int right, uint8_t attr) {
    const int cols = video_columns();
    if (top < 0) top = 0;
    if (left < 0) left = 0;
    if (bottom >= TEXT_ROWS) bottom = TEXT_ROWS - 1;
    if (right >= cols) right = cols - 1;
    if (top > bottom || left > right) return;
    const int height = bottom - top + 1;
    if (lines <= 0 || lines > height) lines = height;
    if (const GraphicsMode* gm = graphics_mode(g_state.mode)) {
        graphics_scroll_up(*gm, lines, top, left, bottom, right, attr);
    } else {
        for (int row = top; row <= bottom; ++row)
            for (int col = left; col <= right; ++col) {
                uint8_t* cell = text_cell(row, col);
                const uint8_t* from = row + lines <= bottom ? text_cell(row + lines, col) : nullptr;
                cell[0] = from ? from[0] : uint8_t(' ');
                cell[1] = from ? from[1] : attr;
            }
    }
    video_changed();
}

void video_set_background(int colour) {
    g_state.background = colour & 0x1F;
    video_changed();
}

void video_set_palette(int palette) {
    g_state.palette = palette & 1;
    video_changed();
}

void video_set_border(int colour) { g_state.border = colour & 0x3F; }

}  // namespace pc
