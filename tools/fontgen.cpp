// Build-time generator of the character generator fonts: reads an 8x8 and an 8x14 PSF console
// font (PSF1 or PSF2, with their Unicode tables), picks the glyph of each code page 437 code and
// writes a C++ source file defining pc::font_8x8() and pc::font_8x14().
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "../src/pc/cp437_table.h"

namespace {

struct PsfFont {
    int height = 0;
    std::vector<std::vector<uint8_t>> glyphs;  // one byte per row (width 8)
    std::map<char32_t, int> glyph_of;          // first glyph listing the character
};

uint32_t read_le32(const std::vector<uint8_t>& data, std::size_t at) {
    return uint32_t(data[at]) | uint32_t(data[at + 1]) << 8 | uint32_t(data[at + 2]) << 16 |
           uint32_t(data[at + 3]) << 24;
}

bool fail(std::string& error, const std::string& text) {
    error = text;
    return false;
}

void read_glyphs(PsfFont& font, const std::vector<uint8_t>& data, std::size_t at, int count) {
    for (int i = 0; i < count; ++i) {
        auto first = data.begin() + std::ptrdiff_t(at + std::size_t(i) * std::size_t(font.height));
        font.glyphs.emplace_back(first, first + font.height);
    }
}

void note_char(PsfFont& font, char32_t ch, int glyph) {
    font.glyph_of.emplace(ch, glyph);  // keeps the first glyph that lists ch
}

// PSF1: 4-byte header, 256 or 512 glyphs, then per glyph 16-bit characters ended by 0xFFFF,
// with 0xFFFE introducing combining sequences (not single characters, so skipped).
bool parse_psf1(const std::vector<uint8_t>& data, PsfFont& font, std::string& error) {
    const uint8_t mode = data[2];
    font.height = data[3];
    const int count = (mode & 0x01) ? 512 : 256;
    const std::size_t table = 4 + std::size_t(count) * std::size_t(font.height);
    if (data.size() < table) return fail(error, "truncated PSF1 glyphs");
    read_glyphs(font, data, 4, count);
    if (!(mode & 0x02)) return fail(error, "PSF1 font without a Unicode table");
    std::size_t at = table;
    for (int glyph = 0; glyph < count; ++glyph) {
        bool in_sequence = false;
        for (;;) {
            if (at + 2 > data.size()) return fail(error, "truncated PSF1 Unicode table");
            const uint16_t value = uint16_t(data[at] | data[at + 1] << 8);
            at += 2;
            if (value == 0xFFFF) break;
            if (value == 0xFFFE) {
                in_sequence = true;
                continue;
            }
            if (!in_sequence) note_char(font, value, glyph);
        }
    }
    return true;
}

// Decodes one UTF-8 character at data[at]; false on a malformed byte.
bool decode_utf8(const std::vector<uint8_t>& data, std::size_t& at, std::size_t end, char32_t& ch) {
    const uint8_t lead = data[at];
    int extra = 0;
    if (lead < 0x80) {
        ch = lead;
    } else if ((lead & 0xE0) == 0xC0) {
        ch = lead & 0x1F;
        extra = 1;
    } else if ((lead & 0xF0) == 0xE0) {
        ch = lead & 0x0F;
        extra = 2;
    } else if ((lead & 0xF8) == 0xF0) {
        ch = lead & 0x07;
        extra = 3;
    } else {
        return false;
    }
    if (at + 1 + std::size_t(extra) > end) return false;
    for (int i = 1; i <= extra; ++i) {
        const uint8_t next = data[at + std::size_t(i)];
        if ((next & 0xC0) != 0x80) return false;
        ch = ch << 6 | (next & 0x3F);
    }
    at += 1 + std::size_t(extra);
    return true;
}

// PSF2: 32-byte header, then glyphs, then per glyph UTF-8 characters ended by 0xFF, with 0xFE
// introducing sequences.
bool parse_psf2(const std::vector<uint8_t>& data, PsfFont& font, std::string& error) {
    if (data.size() < 32) return fail(error, "truncated PSF2 header");
    const uint32_t header_size = read_le32(data, 8);
    const uint32_t flags = read_le32(data, 12);
    const uint32_t count = read_le32(data, 16);
    const uint32_t char_size = read_le32(data, 20);
    const uint32_t height = read_le32(data, 24);
    const uint32_t width = read_le32(data, 28);
    if (width != 8 || char_size != height || height == 0 || height > 32 || count > 65536)
        return fail(error, "PSF2 font is not 8 pixels wide");
    font.height = int(height);
    const std::size_t table = std::size_t(header_size) + std::size_t(count) * char_size;
    if (data.size() < table) return fail(error, "truncated PSF2 glyphs");
    read_glyphs(font, data, header_size, int(count));
    if (!(flags & 1)) return fail(error, "PSF2 font without a Unicode table");
    std::size_t at = table;
    for (uint32_t glyph = 0; glyph < count && at < data.size(); ++glyph) {
        bool in_sequence = false;
        while (at < data.size() && data[at] != 0xFF) {
            if (data[at] == 0xFE) {
                in_sequence = true;
                ++at;
                continue;
            }
            char32_t ch = 0;
            if (!decode_utf8(data, at, data.size(), ch)) return fail(error, "bad UTF-8 in PSF2 table");
            if (!in_sequence) note_char(font, ch, int(glyph));
        }
        ++at;  // the 0xFF ending this glyph's list
    }
    return true;
}

bool load_psf(const std::string& path, PsfFont& font, std::string& error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return fail(error, "cannot read " + path);
    const std::vector<uint8_t> data{std::istreambuf_iterator<char>(in), {}};
    bool ok = false;
    if (data.size() >= 4 && data[0] == 0x36 && data[1] == 0x04)
        ok = parse_psf1(data, font, error);
    else if (data.size() >= 4 && data[0] == 0x72 && data[1] == 0xB5 && data[2] == 0x4A && data[3] == 0x86)
        ok = parse_psf2(data, font, error);
    else
        error = "not a PSF font";
    if (!ok) error = path + ": " + error;
    return ok;
}

using Table = std::vector<std::vector<uint8_t>>;  // 256 glyphs of `height` rows

// The line-drawing codes 0xB3-0xDA by their arms: up, down, left, right, each 0 none, 1 single,
// 2 double. The console fonts fold double lines into single ones, so these are drawn here.
struct Arms {
    int up, down, left, right;
};
constexpr Arms k_box_arms[40] = {
    {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {2, 2, 1, 0},  // B3 B4 B5 B6
    {0, 2, 1, 0}, {0, 1, 2, 0}, {2, 2, 2, 0}, {2, 2, 0, 0},  // B7 B8 B9 BA
    {0, 2, 2, 0}, {2, 0, 2, 0}, {2, 0, 1, 0}, {1, 0, 2, 0},  // BB BC BD BE
    {0, 1, 1, 0}, {1, 0, 0, 1}, {1, 0, 1, 1}, {0, 1, 1, 1},  // BF C0 C1 C2
    {1, 1, 0, 1}, {0, 0, 1, 1}, {1, 1, 1, 1}, {1, 1, 0, 2},  // C3 C4 C5 C6
    {2, 2, 0, 1}, {2, 0, 0, 2}, {0, 2, 0, 2}, {2, 0, 2, 2},  // C7 C8 C9 CA
    {0, 2, 2, 2}, {2, 2, 0, 2}, {0, 0, 2, 2}, {2, 2, 2, 2},  // CB CC CD CE
    {1, 0, 2, 2}, {2, 0, 1, 1}, {0, 1, 2, 2}, {0, 2, 1, 1},  // CF D0 D1 D2
    {2, 0, 0, 1}, {1, 0, 0, 2}, {0, 1, 0, 2}, {0, 2, 0, 1},  // D3 D4 D5 D6
    {2, 2, 1, 1}, {1, 1, 2, 2}, {1, 0, 1, 0}, {0, 1, 0, 1},  // D7 D8 D9 DA
};

// Where the lines of a cell run: the single line's columns and rows, and the two lines of a
// double, each as an inclusive range.
struct Span {
    int first, last;
};
struct LineGrid {
    int height;
    Span single_col, left_col, right_col;  // vertical lines
    Span single_row, top_row, bottom_row;  // horizontal lines
};

// The single lines where the font draws them (its own U+2502 and U+2500), doubles one line
// width either side, so that drawn frames join the font's style.
LineGrid line_grid(const PsfFont& font) {
    LineGrid grid{font.height, {3, 3}, {}, {}, {font.height / 2, font.height / 2}, {}, {}};
    const auto vertical = font.glyph_of.find(0x2502);
    if (vertical != font.glyph_of.end()) {
        const uint8_t bits = font.glyphs[std::size_t(vertical->second)][0];
        int first = -1, last = -1;
        for (int col = 0; col < 8; ++col)
            if (bits & (0x80 >> col)) {
                if (first < 0) first = col;
                last = col;
            }
        if (first >= 0) grid.single_col = {first, last};
    }
    const auto horizontal = font.glyph_of.find(0x2500);
    if (horizontal != font.glyph_of.end()) {
        const auto& rows = font.glyphs[std::size_t(horizontal->second)];
        int first = -1, last = -1;
        for (int row = 0; row < font.height; ++row)
            if (rows[std::size_t(row)]) {
                if (first < 0) first = row;
                last = row;
            }
        if (first >= 0) grid.single_row = {first, last};
    }
    auto place_doubles = [](LineGrid& g) {
        const int col_width = g.single_col.last - g.single_col.first + 1;
        g.left_col = {g.single_col.first - col_width, g.single_col.first - 1};
        g.right_col = {g.single_col.last + 1, g.single_col.last + col_width};
        const int row_width = g.single_row.last - g.single_row.first + 1;
        g.top_row = {g.single_row.first - row_width, g.single_row.first - 1};
        g.bottom_row = {g.single_row.last + 1, g.single_row.last + row_width};
        return g.left_col.first >= 0 && g.right_col.last <= 7 && g.top_row.first >= 0 &&
               g.bottom_row.last < g.height;
    };
    if (!place_doubles(grid)) {
        // Lines too near the cell's edge for a double line beside them: centred thin ones.
        grid.single_col = {3, 3};
        grid.single_row = {font.height / 2, font.height / 2};
        place_doubles(grid);
    }
    return grid;
}

struct Bitmap {
    std::vector<uint8_t> rows;
    void fill(Span cols, Span lines) {
        for (int row = lines.first; row <= lines.last; ++row)
            for (int col = cols.first; col <= cols.last; ++col)
                rows[std::size_t(row)] = uint8_t(rows[std::size_t(row)] | 0x80 >> col);
    }
};

// One line-drawing glyph. A double arm is a channel: its two walls are what is left of the
// outer rectangles once the channels' insides are cut away, so corners and crossings of double
// lines join. A single line crossing a double one runs through it; one that ends at a double
// line stops at the near wall when the double line runs on, at the far wall at a corner.
std::vector<uint8_t> box_glyph(const LineGrid& g, Arms arms) {
    const int last_col = 7, last_row = g.height - 1;
    const int vertical = std::max(arms.up, arms.down), horizontal = std::max(arms.left, arms.right);
    const bool vertical_through = arms.up && arms.down, horizontal_through = arms.left && arms.right;
    Bitmap outer{std::vector<uint8_t>(std::size_t(g.height), 0)};
    Bitmap inner = outer, single = outer;

    // Horizontal arms: the columns they reach towards the vertical line.
    auto left_reach = [&](int kind) {
        if (vertical == 0) return g.single_col.last;
        if (kind == 2 && vertical == 2) return g.right_col.last;
        if (kind == 2) return g.single_col.last;
        if (vertical == 2) return vertical_through ? g.left_col.last : g.right_col.last;
        return g.single_col.last;
    };
    auto right_reach = [&](int kind) {
        if (vertical == 0) return g.single_col.first;
        if (kind == 2 && vertical == 2) return g.left_col.first;
        if (kind == 2) return g.single_col.first;
        if (vertical == 2) return vertical_through ? g.right_col.first : g.left_col.first;
        return g.single_col.first;
    };
    auto up_reach = [&](int kind) {
        if (horizontal == 0) return g.single_row.last;
        if (kind == 2 && horizontal == 2) return g.bottom_row.last;
        if (kind == 2) return g.single_row.last;
        if (horizontal == 2) return horizontal_through ? g.top_row.last : g.bottom_row.last;
        return g.single_row.last;
    };
    auto down_reach = [&](int kind) {
        if (horizontal == 0) return g.single_row.first;
        if (kind == 2 && horizontal == 2) return g.top_row.first;
        if (kind == 2) return g.single_row.first;
        if (horizontal == 2) return horizontal_through ? g.bottom_row.first : g.top_row.first;
        return g.single_row.first;
    };
    const Span h_outer{g.top_row.first, g.bottom_row.last};
    const Span h_inner{g.top_row.last + 1, g.bottom_row.first - 1};
    const Span v_outer{g.left_col.first, g.right_col.last};
    const Span v_inner{g.left_col.last + 1, g.right_col.first - 1};
    // A channel's inside reaches past the other channel's near wall, so that crossings open.
    const int inside_left = vertical == 2 ? g.right_col.first - 1 : g.single_col.last;
    const int inside_right = vertical == 2 ? g.left_col.last + 1 : g.single_col.first;
    const int inside_up = horizontal == 2 ? g.bottom_row.first - 1 : g.single_row.last;
    const int inside_down = horizontal == 2 ? g.top_row.last + 1 : g.single_row.first;

    // A single line with both arms runs straight across whatever it meets.
    const int single_left_end = arms.right == 1 ? last_col : left_reach(1);
    const int single_up_end = arms.down == 1 ? last_row : up_reach(1);
    if (arms.left == 1) single.fill({0, single_left_end}, g.single_row);
    if (arms.right == 1) single.fill({right_reach(1), last_col}, g.single_row);
    if (arms.up == 1) single.fill(g.single_col, {0, single_up_end});
    if (arms.down == 1) single.fill(g.single_col, {down_reach(1), last_row});
    if (arms.left == 2) {
        outer.fill({0, left_reach(2)}, h_outer);
        inner.fill({0, inside_left}, h_inner);
    }
    if (arms.right == 2) {
        outer.fill({right_reach(2), last_col}, h_outer);
        inner.fill({inside_right, last_col}, h_inner);
    }
    if (arms.up == 2) {
        outer.fill(v_outer, {0, up_reach(2)});
        inner.fill(v_inner, {0, inside_up});
    }
    if (arms.down == 2) {
        outer.fill(v_outer, {down_reach(2), last_row});
        inner.fill(v_inner, {inside_down, last_row});
    }
    std::vector<uint8_t> glyph(std::size_t(g.height));
    for (std::size_t row = 0; row < glyph.size(); ++row)
        glyph[row] = uint8_t((outer.rows[row] & ~inner.rows[row]) | single.rows[row]);
    return glyph;
}

// Shades and blocks 0xB0-0xB2 and 0xDB-0xDF, and the four triangles, which the console fonts
// lack or share with other characters (the arrows).
void draw_fixed_shapes(Table& table, int height) {
    const uint8_t shades[3][2] = {{0x22, 0x88}, {0x55, 0xAA}, {0x77, 0xDD}};
    for (int shade = 0; shade < 3; ++shade)
        for (int row = 0; row < height; ++row)
            table[std::size_t(0xB0 + shade)][std::size_t(row)] = shades[shade][row % 2];
    for (int row = 0; row < height; ++row) {
        const bool upper = row < height / 2;
        table[0xDB][std::size_t(row)] = 0xFF;
        table[0xDC][std::size_t(row)] = upper ? 0x00 : 0xFF;
        table[0xDD][std::size_t(row)] = 0xF0;
        table[0xDE][std::size_t(row)] = 0x0F;
        table[0xDF][std::size_t(row)] = upper ? 0xFF : 0x00;
    }
    const uint8_t right[7] = {0x80, 0xE0, 0xF8, 0xFE, 0xF8, 0xE0, 0x80};
    const uint8_t left[7] = {0x02, 0x0E, 0x3E, 0xFE, 0x3E, 0x0E, 0x02};
    const uint8_t up[7] = {0x10, 0x10, 0x38, 0x38, 0x7C, 0x7C, 0xFE};
    const int top = (height - 7) / 2;
    for (int row = 0; row < height; ++row) {
        const int k = row - top;
        const bool inside = k >= 0 && k < 7;
        table[0x10][std::size_t(row)] = inside ? right[k] : 0;
        table[0x11][std::size_t(row)] = inside ? left[k] : 0;
        table[0x1E][std::size_t(row)] = inside ? up[k] : 0;
        table[0x1F][std::size_t(row)] = inside ? up[6 - k] : 0;
    }
}

bool drawn_here(int code) {
    return (code >= 0xB0 && code <= 0xDF) || code == 0x10 || code == 0x11 || code == 0x1E ||
           code == 0x1F || code == 0x81;
}

// The code page 437 table of a font: the glyph listing each code's character, the line and
// block shapes drawn here, codes 0, 32 and 255 blank, and 0x81 the Roman numeral II the
// program draws on its title screen. A code the font lacks takes the glyph of `fallback` (the
// 8-line table, centred in the taller cell) when there is one, else stays blank.
Table cp437_table(const PsfFont& font, const std::string& name, const Table* fallback) {
    Table table(256, std::vector<uint8_t>(std::size_t(font.height), 0));
    std::string missing;
    for (int code = 1; code < 255; ++code) {
        if (code == 0x20 || drawn_here(code)) continue;
        const auto found = font.glyph_of.find(pc::k_cp437_unicode[std::size_t(code)]);
        if (found != font.glyph_of.end()) {
            table[std::size_t(code)] = font.glyphs[std::size_t(found->second)];
            continue;
        }
        const auto& small = fallback ? (*fallback)[std::size_t(code)] : std::vector<uint8_t>{};
        if (std::any_of(small.begin(), small.end(), [](uint8_t row) { return row != 0; })) {
            const std::size_t top = (std::size_t(font.height) - small.size()) / 2;
            std::copy(small.begin(), small.end(), table[std::size_t(code)].begin() + std::ptrdiff_t(top));
            continue;
        }
        char text[8];
        std::snprintf(text, sizeof text, " %02X", code);
        missing += text;
    }
    const LineGrid grid = line_grid(font);
    for (int code = 0xB3; code <= 0xDA; ++code)
        table[std::size_t(code)] = box_glyph(grid, k_box_arms[code - 0xB3]);
    draw_fixed_shapes(table, font.height);
    // Two vertical bars joined at top and bottom; the 8-line cell keeps the 14-line proportions.
    auto& numeral = table[0x81];
    const int top = font.height == 14 ? 2 : 1;
    const int bottom = font.height == 14 ? 10 : 6;
    for (int row = top; row <= bottom; ++row)
        numeral[std::size_t(row)] = (row == top || row == bottom) ? 0xFF : 0x66;
    if (!missing.empty()) std::fprintf(stderr, "fontgen: %s has no glyph for%s\n", name.c_str(), missing.c_str());
    return table;
}

void emit_table(std::ostringstream& out, const Table& table, int height, const char* name) {
    out << "const std::array<std::array<uint8_t, " << height << ">, 256> " << name << " = {{\n";
    for (int code = 0; code < 256; ++code) {
        out << "    {{";
        for (int row = 0; row < height; ++row) {
            char text[8];
            std::snprintf(text, sizeof text, "%s0x%02X", row ? ", " : "", table[std::size_t(code)][std::size_t(row)]);
            out << text;
        }
        char comment[16];
        std::snprintf(comment, sizeof comment, "}},  // %02X\n", code);
        out << comment;
    }
    out << "}};\n\n";
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: fontgen FONT8x8.psf FONT8x14.psf OUT.cpp\n");
        return 2;
    }
    PsfFont font8, font14;
    std::string error;
    if (!load_psf(argv[1], font8, error) || !load_psf(argv[2], font14, error)) {
        std::fprintf(stderr, "fontgen: %s\n", error.c_str());
        return 1;
    }
    if (font8.height != 8 || font14.height != 14) {
        std::fprintf(stderr, "fontgen: the fonts must be 8 and 14 lines high (got %d and %d)\n",
                     font8.height, font14.height);
        return 1;
    }
    std::ostringstream out;
    out << "// Generated at build time by tools/fontgen.cpp from the PSF console fonts of Debian's\n"
           "// console-setup-linux package (licences in LICENSES/fonts.md). Do not edit.\n"
           "#include \"pc/video.h\"\n\nnamespace pc {\nnamespace {\n\n";
    const Table table8 = cp437_table(font8, "the 8x8 font", nullptr);
    emit_table(out, table8, 8, "k_font_8x8");
    emit_table(out, cp437_table(font14, "the 8x14 font", &table8), 14, "k_font_8x14");
    out << "}  // namespace\n\n"
           "const std::array<std::array<uint8_t, 8>, 256>& font_8x8() { return k_font_8x8; }\n"
           "const std::array<std::array<uint8_t, 14>, 256>& font_8x14() { return k_font_8x14; }\n\n"
           "}  // namespace pc\n";
    std::ofstream file(argv[3], std::ios::binary);
    file << out.str();
    if (!file.flush()) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", argv[3]);
        return 1;
    }
    return 0;
}
