// The braille encoder: pooling of each text cell's pixels into 2 x 4 dots, the cell's colour,
// and the characters the video services drew kept as text.

#include "console/braille.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace console {
namespace {

// Where the text cells lie on the picture: 8 pixels wide; 8 or 14 lines high, and on the
// Hercules page 14 lines from line -1 (the program draws glyph row k of text row r on line
// 14 r + k - 1).
struct CellGeometry {
    int width, height, top;
};

CellGeometry cell_geometry(const pc::Picture& picture, const pc::ScreenView& view) {
    if (view.hercules_page) return {picture.width / view.cols, 14, -1};
    return {picture.width / view.cols, picture.height / view.rows, 0};
}

// The rank of each colour as a signal, 0 the highest; NOT_A_SIGNAL for the line colours.
constexpr int NOT_A_SIGNAL = 3;
constexpr std::array<int, 16> SIGNAL_RANK = {
    //  0  1  2  3  4  5  6  7  8  9 10 11 12 13 14 15
    3, 3, 3, 3, 0, 2, 3, 1, 3, 3, 3, 3, 0, 2, 3, 1,
};
static_assert(*std::max_element(SIGNAL_RANK.begin(), SIGNAL_RANK.end()) == NOT_A_SIGNAL);

// Boundaries of the four dot rows (and the two dot columns) within a cell: every pixel line
// belongs to exactly one dot row, 14 lines as 3, 4, 3, 4.
constexpr int split(int size, int part, int parts) { return part * size / parts; }

GraphicsCell encode_cell(const pc::Picture& picture, const CellGeometry& cell, int row, int col,
                         uint8_t drawn_char) {
    std::array<int, 16> counts{};
    uint8_t dots = 0;
    const int x0 = col * cell.width, y0 = cell.top + row * cell.height;
    for (int dy = 0; dy < 4; ++dy) {
        const int top = std::max(y0 + split(cell.height, dy, 4), 0);
        const int bottom = std::min(y0 + split(cell.height, dy + 1, 4), picture.height);
        for (int dx = 0; dx < 2; ++dx) {
            const int left = x0 + split(cell.width, dx, 2), right = x0 + split(cell.width, dx + 1, 2);
            for (int y = top; y < bottom; ++y) {
                const uint8_t* line = &picture.pixels[static_cast<std::size_t>(y * picture.width)];
                for (int x = left; x < right; ++x) {
                    if (line[x] == picture.background) continue;
                    dots |= braille_dot(dx, dy);
                    ++counts[line[x] & 0x0F];
                }
            }
        }
    }
    GraphicsCell out;
    out.bg = picture.background;
    const CellColour colour = cell_colour(counts);
    out.fg = colour.fg;
    out.colours = colour.colours;
    if (drawn_char != 0) {
        out.ch = pc::cp437_to_unicode(drawn_char);
        out.code = drawn_char;
    } else if (dots != 0) {
        out.ch = BRAILLE_BLANK + dots;
    }
    return out;
}

}  // namespace

CellColour cell_colour(const std::array<int, 16>& pixels_of_colour) {
    int rank = NOT_A_SIGNAL + 1;
    for (std::size_t c = 0; c < pixels_of_colour.size(); ++c)
        if (pixels_of_colour[c] > 0) rank = std::min(rank, SIGNAL_RANK[c]);
    CellColour out;
    int most = 0;
    for (std::size_t c = 0; c < pixels_of_colour.size(); ++c) {
        if (pixels_of_colour[c] == 0 || SIGNAL_RANK[c] != rank) continue;
        out.colours = static_cast<uint16_t>(out.colours | 1u << c);
        if (pixels_of_colour[c] > most) {
            most = pixels_of_colour[c];
            out.fg = static_cast<uint8_t>(c);
        }
    }
    return out;
}

uint8_t run_colour(const GraphicsCell& cell, uint8_t before) {
    if (cell.code == 0 && (cell.ch == U' ' || ((cell.colours >> before) & 1))) return before;
    return cell.fg;
}

std::vector<GraphicsCell> braille_cells(const pc::Picture& picture, const pc::ScreenView& view) {
    assert(view.graphics && view.rows > 0 && view.cols > 0);
    assert(view.chars.size() == static_cast<std::size_t>(view.rows * view.cols));
    const CellGeometry cell = cell_geometry(picture, view);
    std::vector<GraphicsCell> cells(view.chars.size());
    for (int row = 0; row < view.rows; ++row)
        for (int col = 0; col < view.cols; ++col) {
            const std::size_t i = static_cast<std::size_t>(row * view.cols + col);
            cells[i] = encode_cell(picture, cell, row, col, view.chars[i]);
        }
    return cells;
}

}  // namespace console
