// What a console shows: the screen as cells (text modes read back, graphics modes and the
// Hercules page recognised through the font), the picture as pixels, and the snapshot text the
// script console writes and the tests compare.
#include <cstdio>

#include "pc/video.h"
#include "pc/video_internal.h"
#include "pc/video_memory.h"

namespace pc {
namespace {

// Colours as 0xRRGGBB by number: bit 0 blue, bit 1 green, bit 2 red, bit 3 intensity. Number 6 is
// brown (AA5500) rather than dark yellow, as on IBM colour displays.
constexpr std::array<uint32_t, 16> k_palette = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF,
};

// UNDERLINE_ROW counts from 0, so it is the 13th of a cell's 14 scan lines.
constexpr int TEXT_CELL_WIDTH = 8, TEXT_CELL_HEIGHT = 14, UNDERLINE_ROW = 12;
// Graphics pixels carry no attribute bytes, so their recognised cells all report this one.
constexpr uint8_t GRAPHICS_ATTR = 0x07;

// Colours 1-3 of the CGA 320x200 palettes (mode 5 shows its own, whatever the palette).
constexpr uint8_t k_cga_palettes[3][3] = {{2, 4, 6}, {3, 5, 7}, {3, 4, 7}};

// 1 line, 2 half, 3 block from the scan lines; bit 5 of the start line switches the cursor off.
int cursor_shape_of(int start, int end) {
    if (start & 0x20) return 0;
    if (start == 0) return 3;
    if (end - start <= 1 && end >= start) return 1;
    return 2;
}

struct CellColours {
    uint8_t fg, bg;
    bool underline;
};

// Text attributes: the 16 colours on 8 backgrounds, or the monochrome adapter's meanings:
// intensity, underline for foreground 1, reverse for background 7. Bit 7 blinks: in the hidden
// phase the character takes its background colour.
CellColours cell_colours(uint8_t attr, bool monochrome, bool blink_visible) {
    // Attribute 0x1E is colour 14 on background 1.
    CellColours colours{uint8_t(attr & 0x0F), uint8_t((attr >> 4) & 7), false};
    if (monochrome) {
        // Reverse is tested first, so 0x71 is plain reverse and not underlined. 0x00 and 0x08 are
        // invisible, 0x09 is bright and underlined, and backgrounds other than 7 come out black.
        if ((attr & 0x70) == 0x70) colours = {0, 7, false};
        else if ((attr & 0x77) == 0) colours = {0, 0, false};
        else colours = {uint8_t((attr & 0x08) ? 15 : 7), 0, (attr & 0x07) == 1};
    }
    // Applied after the monochrome mapping, so a hidden reverse cell becomes solid colour 7. The
    // underline is dropped too, or it would stay visible while the character is hidden.
    if ((attr & 0x80) && !blink_visible) colours = {colours.bg, colours.bg, false};
    return colours;
}

uint8_t graphics_colour(const GraphicsMode& gm, int value) {
    const VideoState& st = video_state();
    switch (gm.mode) {
        case 4:
        case 5: {
            // Value 0 must be handled here, because the palette rows start at colour 1 and are
            // indexed with value - 1.
            if (value == 0) return uint8_t(st.background & 0x0F);
            const int palette = gm.mode == 5 ? 2 : (st.palette & 1);
            const uint8_t bright = (st.background & 0x10) ? 8 : 0;
            // Intensity adds 8: value 1 of palette 1 is colour 3, or 11 when bit 4 of the
            // background register is set.
            return uint8_t(k_cga_palettes[palette][value - 1] | bright);
        }
        case 6: return value ? 15 : 0;
        // Value 1 gives 7, while 4 and 5 give 15; values with neither plane set, such as 2, are
        // black.
        case 15: return (value & 4) ? 15 : (value & 1) ? 7 : 0;  // plane 2 intensity, plane 0 video
        default: return uint8_t(value);
    }
}

// Covers code points up to U+FFFF, enough for code page 437. U+00E9 becomes C3 A9, and U+2588
// becomes E2 96 88.
void append_utf8(std::string& out, char32_t ch) {
    if (ch < 0x80) {
        out += char(ch);
    } else if (ch < 0x800) {
        out += char(0xC0 | (ch >> 6));
        out += char(0x80 | (ch & 0x3F));
    } else {
        out += char(0xE0 | (ch >> 12));
        out += char(0x80 | ((ch >> 6) & 0x3F));
        out += char(0x80 | (ch & 0x3F));
    }
}

}  // namespace

ScreenView read_screen_view() {
    const VideoState& st = video_state();
    ScreenView view;
    view.mode = st.mode;
    view.monochrome = adapter_monochrome(st.adapter);
    view.cursor_row = st.cursor_row;
    view.cursor_col = st.cursor_col;
    view.rows = TEXT_ROWS;
    const GraphicsMode* gm = graphics_mode(st.mode);
    // The Hercules page is shown while the mode number stays 7, so the mode alone cannot tell it
    // from monochrome text.
    view.hercules_page = st.mode == 7 && hercules_graphics_shown();
    view.graphics = view.hercules_page || gm != nullptr;
    view.cols = view.hercules_page ? HERC_COLS : video_columns();
    // No mode shows a cursor on a graphics screen.
    view.cursor_shape = view.graphics ? 0 : cursor_shape_of(st.cursor_start, st.cursor_end);
    const std::size_t cells = std::size_t(view.rows * view.cols);
    view.chars.resize(cells);
    view.attrs.assign(cells, GRAPHICS_ATTR);
    const int page = hercules_display_page();
    // Monochrome text starts at the beginning of video memory, text in the other modes at
    // COLOUR_RAM_BASE.
    const uint8_t* text = video_ram() + (st.mode == 7 ? 0 : COLOUR_RAM_BASE);
    for (int row = 0; row < view.rows; ++row)
        for (int col = 0; col < view.cols; ++col) {
            const std::size_t i = std::size_t(row * view.cols + col);
            if (view.hercules_page) {
                view.chars[i] = hercules_match_cell(page, row, col);
            } else if (gm) {
                view.chars[i] = graphics_match_cell(*gm, row, col);
            } else {
                // A text cell is two bytes, character then attribute: on 80 columns, row 1 column
                // 0 is cell 80, at bytes 160 and 161.
                view.chars[i] = text[2 * i];
                view.attrs[i] = text[2 * i + 1];
            }
        }
    return view;
}

// The cursor is not drawn into the picture; its place and shape come from read_screen_view.
Picture render_picture(bool blink_visible) {
    const VideoState& st = video_state();
    Picture picture;
    picture.palette = k_palette;
    const GraphicsMode* gm = graphics_mode(st.mode);
    // Tested before the text path, since mode 7 would otherwise be drawn as characters from the
    // same memory.
    if (st.mode == 7 && hercules_graphics_shown()) {
        const int page = hercules_display_page();
        picture.width = HERC_WIDTH;
        picture.height = HERC_HEIGHT;
        picture.pixels.resize(std::size_t(HERC_WIDTH * HERC_HEIGHT));
        uint8_t* out = picture.pixels.data();
        for (int y = 0; y < HERC_HEIGHT; ++y)
            for (int col = 0; col < HERC_COLS; ++col) {
                const uint8_t byte = video_ram()[hercules_offset(page, y, col)];
                // Bit 7 is the leftmost pixel: 0x81 lights the first and last of eight. The output
                // pointer runs on without a check, so HERC_COLS * 8 must equal HERC_WIDTH.
                for (int bit = 7; bit >= 0; --bit) *out++ = ((byte >> bit) & 1) ? 15 : 0;
            }
        return picture;
    }
    if (gm) {
        // The palette as a table of the mode's colour numbers: 4, 2 or 16 of them.
        const int values = gm->layout == PixelLayout::cga_2bit ? 4 : gm->layout == PixelLayout::cga_1bit ? 2 : 16;
        uint8_t colours[16] = {};
        // Stays true if the table maps every number to itself, which spares the second pass over
        // each line.
        bool same = true;  // the 16-colour modes show each number as itself
        for (int v = 0; v < values; ++v) {
            colours[v] = graphics_colour(*gm, v);
            same = same && colours[v] == v;
        }
        picture.background = colours[0];
        picture.width = gm->width;
        picture.height = gm->height;
        picture.pixels.resize(std::size_t(gm->width * gm->height));
        for (int y = 0; y < gm->height; ++y) {
            uint8_t* line = &picture.pixels[std::size_t(y * gm->width)];
            // Writes colour numbers into the line, which are then replaced in place by palette
            // colours. They index a table of 16, so they must stay below 16.
            graphics_scan_line(*gm, y, line);
            if (!same)
                for (int x = 0; x < gm->width; ++x) line[x] = colours[line[x]];
        }
        return picture;
    }
    // Text is drawn from the same cells the snapshot prints, so the two agree on characters and
    // attributes.
    const ScreenView view = read_screen_view();
    // 80 columns give a width of 640 pixels, 40 columns 320.
    picture.width = view.cols * TEXT_CELL_WIDTH;
    picture.height = view.rows * TEXT_CELL_HEIGHT;
    picture.pixels.resize(std::size_t(picture.width * picture.height));
    const auto& font = font_8x14();
    for (int row = 0; row < view.rows; ++row)
        for (int col = 0; col < view.cols; ++col) {
            const std::size_t cell = std::size_t(row * view.cols + col);
            const CellColours colours = cell_colours(view.attrs[cell], view.monochrome, blink_visible);
            const auto& glyph = font[view.chars[cell]];
            for (int k = 0; k < TEXT_CELL_HEIGHT; ++k) {
                // An underline replaces the glyph's own row, so it spans all eight pixels and
                // joins that of the next cell.
                const uint8_t bits = (colours.underline && k == UNDERLINE_ROW) ? 0xFF : glyph[std::size_t(k)];
                uint8_t* line = &picture.pixels[std::size_t((row * TEXT_CELL_HEIGHT + k) * picture.width +
                                                            col * TEXT_CELL_WIDTH)];
                for (int x = 0; x < TEXT_CELL_WIDTH; ++x) line[x] = ((bits >> (7 - x)) & 1) ? colours.fg : colours.bg;
            }
        }
    return picture;
}

std::string format_snapshot(int number, int bells, bool with_attributes) {
    const ScreenView view = read_screen_view();
    char header[128];
    // The cursor is printed counting from 1, though the view counts from 0. Six ints of at most 11
    // characters and 43 of fixed text make 109, so the header fits its buffer.
    std::snprintf(header, sizeof header, "=== snapshot %d mode %d cursor %d,%d shape %d bells %d\n", number,
                  view.mode, view.cursor_row + 1, view.cursor_col + 1, view.cursor_shape, bells);
    std::string out = header;
    for (int row = 0; row < view.rows; ++row) {
        // Rows keep their trailing spaces, and one cell may take up to three bytes, so columns
        // cannot be found by byte position.
        for (int col = 0; col < view.cols; ++col) append_utf8(out, cp437_to_unicode(view.chars[std::size_t(row * view.cols + col)]));
        out += '\n';
    }
    if (with_attributes) {
        static const char k_hex[] = "0123456789ABCDEF";
        out += "--- attributes\n";
        for (int row = 0; row < view.rows; ++row) {
            for (int col = 0; col < view.cols; ++col) {
                const uint8_t attr = view.attrs[std::size_t(row * view.cols + col)];
                // Two hex digits per cell, background and blink first: 0x1E prints as 1E, and
                // cells of a graphics screen print as 07.
                out += k_hex[attr >> 4];
                out += k_hex[attr & 0x0F];
            }
            out += '\n';
        }
    }
    return out;
}

}  // namespace pc
