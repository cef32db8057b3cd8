// Characters in the graphics modes, as the video BIOS handles them: glyphs of the mode's font
// drawn into the CGA frame buffer or the EGA planes, cells matched back against the font, and
// windows scrolled a character row at a time. Also the Hercules page's cell layout.
#include <algorithm>
#include <array>
#include <bit>
#include <cassert>
#include <cstring>
#include <unordered_map>

#include "pc/video.h"
#include "pc/video_internal.h"
#include "pc/video_memory.h"

namespace pc {
namespace {

constexpr GraphicsMode k_graphics_modes[] = {
    {4, PixelLayout::cga_2bit, 320, 200, 40, 8, 80},
    {5, PixelLayout::cga_2bit, 320, 200, 40, 8, 80},
    {6, PixelLayout::cga_1bit, 640, 200, 80, 8, 80},
    {13, PixelLayout::ega_planes, 320, 200, 40, 8, 40},
    {14, PixelLayout::ega_planes, 640, 200, 80, 8, 80},
    {15, PixelLayout::ega_planes, 640, 350, 80, 14, 80},
    {16, PixelLayout::ega_planes, 640, 350, 80, 14, 80},
};

// CGA scan line l: even lines in the first 8 KB bank, odd lines in the second.
std::size_t cga_line(int line) {
    return COLOUR_RAM_BASE + 0x2000 * std::size_t(line & 1) + 80 * std::size_t(line >> 1);
}

// Offset of the first byte of scan line k of a cell: in the video memory for the CGA modes,
// in each plane for the EGA modes.
std::size_t cell_offset(const GraphicsMode& gm, int row, int col, int k) {
    const int line = row * gm.cell_height + k;
    switch (gm.layout) {
        case PixelLayout::cga_2bit: return cga_line(line) + 2 * std::size_t(col);
        case PixelLayout::cga_1bit: return cga_line(line) + std::size_t(col);
        case PixelLayout::ega_planes: break;
    }
    return std::size_t(line) * std::size_t(gm.line_bytes) + std::size_t(col);
}

// Eight 2-bit pixels, leftmost in the top bits of the first byte.
uint16_t expand_2bit(uint8_t bits, uint8_t colour) {
    uint16_t wide = 0;
    for (int i = 0; i < 8; ++i)
        if (bits & (0x80 >> i)) wide = uint16_t(wide | (colour & 3) << (14 - 2 * i));
    return wide;
}

uint8_t plane_byte(uint8_t bits, uint8_t colour, int plane) { return ((colour >> plane) & 1) ? bits : 0; }

// The pattern of non-zero pixels of one scan line of a cell.
uint8_t cell_bits(const GraphicsMode& gm, int row, int col, int k) {
    const std::size_t at = cell_offset(gm, row, col, k);
    const uint8_t* ram = video_ram();
    switch (gm.layout) {
        case PixelLayout::cga_2bit: {
            const uint16_t wide = uint16_t(ram[at] << 8 | ram[at + 1]);
            uint8_t bits = 0;
            for (int i = 0; i < 8; ++i)
                if ((wide >> (14 - 2 * i)) & 3) bits = uint8_t(bits | 0x80 >> i);
            return bits;
        }
        case PixelLayout::cga_1bit: return ram[at];
        case PixelLayout::ega_planes: break;
    }
    uint8_t bits = 0;
    for (int p = 0; p < EGA_PLANES; ++p) bits |= ega_plane(p)[at];
    return bits;
}

// One scan line of a glyph: glyph pixels in the colour and the others 0, or (exclusive) the
// glyph's colour bits exclusive-or'ed onto what is there. In 640x200 the BIOS stores the glyph
// bits as they are, whatever the colour.
void put_cell_bits(const GraphicsMode& gm, int row, int col, int k, uint8_t bits, uint8_t colour,
                   bool exclusive) {
    const std::size_t at = cell_offset(gm, row, col, k);
    uint8_t* ram = video_ram();
    switch (gm.layout) {
        case PixelLayout::cga_2bit: {
            const uint16_t wide = expand_2bit(bits, colour);
            const uint8_t high = uint8_t(wide >> 8), low = uint8_t(wide);
            ram[at] = exclusive ? uint8_t(ram[at] ^ high) : high;
            ram[at + 1] = exclusive ? uint8_t(ram[at + 1] ^ low) : low;
            return;
        }
        case PixelLayout::cga_1bit:
            ram[at] = exclusive ? uint8_t(ram[at] ^ bits) : bits;
            return;
        case PixelLayout::ega_planes: break;
    }
    for (int p = 0; p < EGA_PLANES; ++p) {
        uint8_t& byte = ega_plane(p)[at];
        const uint8_t value = plane_byte(bits, colour, p);
        byte = exclusive ? uint8_t(byte ^ value) : value;
    }
}

void fill_cell_line(const GraphicsMode& gm, int row, int col, int k, uint8_t colour) {
    if (gm.layout == PixelLayout::cga_1bit) {
        video_ram()[cell_offset(gm, row, col, k)] = (colour & 1) ? 0xFF : 0x00;
        return;
    }
    put_cell_bits(gm, row, col, k, 0xFF, colour, false);
}

void copy_cell_line(const GraphicsMode& gm, int from_row, int to_row, int col, int k) {
    const std::size_t from = cell_offset(gm, from_row, col, k), to = cell_offset(gm, to_row, col, k);
    switch (gm.layout) {
        case PixelLayout::cga_2bit:
            video_ram()[to] = video_ram()[from];
            video_ram()[to + 1] = video_ram()[from + 1];
            return;
        case PixelLayout::cga_1bit:
            video_ram()[to] = video_ram()[from];
            return;
        case PixelLayout::ega_planes: break;
    }
    for (int p = 0; p < EGA_PLANES; ++p) ega_plane(p)[to] = ega_plane(p)[from];
}

template <std::size_t H>
uint64_t glyph_key(const uint8_t* rows) {
    uint64_t key = 1469598103934665603u;  // FNV-1a
    for (std::size_t k = 0; k < H; ++k) key = (key ^ rows[k]) * 1099511628211u;
    return key;
}

// The first code of each glyph by the key of its rows, so that a whole cell is read back with
// one look-up (the screen view reads back 2000 cells each time it is shown).
template <std::size_t H>
const std::unordered_map<uint64_t, uint8_t>& glyph_index(const std::array<std::array<uint8_t, H>, 256>& font) {
    static const std::unordered_map<uint64_t, uint8_t> index = [&font] {
        std::unordered_map<uint64_t, uint8_t> codes;
        for (int code = 255; code >= 0; --code) codes[glyph_key<H>(font[std::size_t(code)].data())] = uint8_t(code);
        return codes;
    }();
    return index;
}

// The first code whose glyph has exactly these rows; rows marked absent are not compared.
template <std::size_t H>
uint8_t match_glyph(const std::array<std::array<uint8_t, H>, 256>& font, const uint8_t* rows,
                    const bool* present) {
    if (std::all_of(present, present + H, [](bool p) { return p; })) {
        const auto& index = glyph_index(font);
        const auto found = index.find(glyph_key<H>(rows));
        if (found == index.end()) return 0;  // no glyph has these rows
        if (std::equal(rows, rows + H, font[found->second].begin())) return found->second;
        // Two glyphs' keys alike: the search below settles it.
    }
    for (int code = 0; code < 256; ++code) {
        const auto& glyph = font[std::size_t(code)];
        bool same = true;
        for (std::size_t k = 0; k < H && same; ++k) same = !present[k] || glyph[k] == rows[k];
        if (same) return uint8_t(code);
    }
    return 0;
}

// A byte of a plane as eight bytes of 0 or 1, the leftmost pixel (bit 7) at the lowest address.
constexpr std::array<uint64_t, 256> make_spread_bits() {
    static_assert(std::endian::native == std::endian::little);
    std::array<uint64_t, 256> table{};
    for (int b = 0; b < 256; ++b)
        for (int i = 0; i < 8; ++i)
            if (b & (0x80 >> i)) table[std::size_t(b)] |= uint64_t(1) << (8 * i);
    return table;
}
constexpr std::array<uint64_t, 256> k_spread_bits = make_spread_bits();

const uint8_t* glyph_rows(const GraphicsMode& gm, uint8_t ch) {
    return gm.cell_height == 14 ? font_8x14()[ch].data() : font_8x8()[ch].data();
}

}  // namespace

const GraphicsMode* graphics_mode(int mode) {
    for (const auto& gm : k_graphics_modes)
        if (gm.mode == mode) return &gm;
    return nullptr;
}

void graphics_draw_char(const GraphicsMode& gm, int row, int col, uint8_t ch, uint8_t colour) {
    assert(row >= 0 && row < TEXT_ROWS && col >= 0 && col < gm.cols);
    const uint8_t* glyph = glyph_rows(gm, ch);
    const bool exclusive = colour & 0x80;
    for (int k = 0; k < gm.cell_height; ++k) put_cell_bits(gm, row, col, k, glyph[k], colour & 0x7F, exclusive);
}

uint8_t graphics_match_cell(const GraphicsMode& gm, int row, int col) {
    assert(row >= 0 && row < TEXT_ROWS && col >= 0 && col < gm.cols);
    uint8_t rows[14] = {};
    bool present[14] = {};
    for (int k = 0; k < gm.cell_height; ++k) {
        rows[k] = cell_bits(gm, row, col, k);
        present[k] = true;
    }
    return gm.cell_height == 14 ? match_glyph(font_8x14(), rows, present) : match_glyph(font_8x8(), rows, present);
}

void graphics_scroll_up(const GraphicsMode& gm, int lines, int top, int left, int bottom, int right,
                        uint8_t colour) {
    const int height = bottom - top + 1;
    if (lines <= 0 || lines >= height) lines = height;
    for (int row = top; row + lines <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            for (int k = 0; k < gm.cell_height; ++k) copy_cell_line(gm, row + lines, row, col, k);
    for (int row = bottom - lines + 1; row <= bottom; ++row)
        for (int col = left; col <= right; ++col)
            for (int k = 0; k < gm.cell_height; ++k) fill_cell_line(gm, row, col, k, colour);
}

void graphics_scan_line(const GraphicsMode& gm, int y, uint8_t* values) {
    assert(y >= 0 && y < gm.height);
    const uint8_t* ram = video_ram();
    switch (gm.layout) {
        case PixelLayout::cga_2bit:
            for (int x = 0; x < gm.width; ++x) values[x] = (ram[cga_line(y) + std::size_t(x / 4)] >> (6 - 2 * (x % 4))) & 3;
            return;
        case PixelLayout::cga_1bit:
            for (int x = 0; x < gm.width; ++x) values[x] = (ram[cga_line(y) + std::size_t(x / 8)] >> (7 - x % 8)) & 1;
            return;
        case PixelLayout::ega_planes: break;
    }
    // Eight pixels at a time: each plane's byte spread to one bit in each of eight bytes.
    const std::size_t at = std::size_t(y) * std::size_t(gm.line_bytes);
    const uint8_t* planes[EGA_PLANES] = {ega_plane(0) + at, ega_plane(1) + at, ega_plane(2) + at, ega_plane(3) + at};
    for (int byte = 0; byte < gm.width / 8; ++byte, values += 8) {
        const uint64_t eight = k_spread_bits[planes[0][byte]] | k_spread_bits[planes[1][byte]] << 1 |
                               k_spread_bits[planes[2][byte]] << 2 | k_spread_bits[planes[3][byte]] << 3;
        std::memcpy(values, &eight, sizeof eight);
    }
}

std::size_t hercules_offset(int page, int y, int col) {
    assert(page == 0 || page == 1);
    assert(y >= 0 && y < HERC_HEIGHT && col >= 0 && col < HERC_COLS);
    return 0x8000 * std::size_t(page) + 0x2000 * std::size_t(y & 3) + 90 * std::size_t(y >> 2) + std::size_t(col);
}

uint8_t hercules_match_cell(int page, int row, int col) {
    uint8_t rows[HERC_CELL_HEIGHT] = {};
    bool present[HERC_CELL_HEIGHT] = {};
    for (int k = 0; k < HERC_CELL_HEIGHT; ++k) {
        const int y = row * HERC_CELL_HEIGHT + k - 1;
        present[k] = y >= 0 && y < HERC_HEIGHT;
        if (present[k]) rows[k] = video_ram()[hercules_offset(page, y, col)];
    }
    return match_glyph(font_8x14(), rows, present);
}

}  // namespace pc
