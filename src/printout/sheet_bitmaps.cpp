// Lays a sheet's dot images onto shared bitmaps. Images of one dot size go onto the grid whose
// pitch divides their dot size and the distances between them, anchored at the first of them:
// the LQ's bands of 8 dots of 1/60 inch, 1/8 inch apart, share a grid of 1/60 by 1/120 inch on
// which each dot is two cells and the rows where bands overlap take the dots of both.
#include "printout/sheet_bitmaps.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>

#include "printout/dot_words.h"

namespace printout {
namespace {

int64_t floor_div(int64_t a, int64_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }
int64_t ceil_div(int64_t a, int64_t b) { return -floor_div(-a, b); }

// A rectangle of the paper, from (left, top) to (right, bottom) exclusive.
struct Area {
    int64_t left, top, right, bottom;
    bool empty() const { return right <= left || bottom <= top; }
};

// The paper the image's dots cover, as far as it is on the sheet.
Area on_paper(const DotImage& image) {
    return {std::max<int64_t>(image.x, 0), std::max<int64_t>(image.y, 0),
            std::min<int64_t>(image.x + int64_t(image.columns) * image.dot_width, PAPER_WIDTH),
            std::min<int64_t>(image.y + int64_t(image.rows) * image.dot_height, PAPER_HEIGHT)};
}

Area joined(const Area& a, const Area& b) {
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right), std::max(a.bottom, b.bottom)};
}

// Cells pitch_x by pitch_y, one corner of a cell at (anchor_x, anchor_y): those of `area`.
struct Layout {
    int64_t anchor_x, anchor_y, pitch_x, pitch_y;
    Area area;

    int64_t first_column() const { return floor_div(area.left - anchor_x, pitch_x); }
    int64_t first_row() const { return floor_div(area.top - anchor_y, pitch_y); }
    int64_t columns() const { return ceil_div(area.right - anchor_x, pitch_x) - first_column(); }
    int64_t rows() const { return ceil_div(area.bottom - anchor_y, pitch_y) - first_row(); }
    std::size_t bytes() const { return std::size_t((columns() + 7) / 8 * rows()); }
};

// A bitmap and the images of one dot size on it.
struct Grid {
    int dot_width, dot_height;
    Layout layout;
    std::vector<const DotImage*> images;
};

Grid grid_of(const DotImage& image, const Area& area) {
    return {image.dot_width, image.dot_height, {image.x, image.y, image.dot_width, image.dot_height, area}, {&image}};
}

// The grid with the image on it too, if its dots fit it and the sheet's bitmaps, `bytes`
// together, stay small enough.
bool join(Grid& grid, const DotImage& image, const Area& area, std::size_t& bytes) {
    if (image.dot_width != grid.dot_width || image.dot_height != grid.dot_height) return false;
    const Layout& was = grid.layout;
    const Layout wider = {was.anchor_x, was.anchor_y, std::gcd(was.pitch_x, std::abs(image.x - was.anchor_x)),
                          std::gcd(was.pitch_y, std::abs(image.y - was.anchor_y)), joined(was.area, area)};
    if (wider.columns() > MAX_SHEET_BITMAP_SIDE || wider.rows() > MAX_SHEET_BITMAP_SIDE ||
        bytes - was.bytes() + wider.bytes() > MAX_SHEET_BITMAP_BYTES)
        return false;
    bytes = bytes - was.bytes() + wider.bytes();
    grid.layout = wider;
    grid.images.push_back(&image);
    return true;
}

// Sets the cells [from, from + count) of a bitmap row, those of them in [0, columns).
void set_cells(uint8_t* row, int64_t from, int64_t count, int64_t columns) {
    for (int64_t c = std::max<int64_t>(from, 0); c < std::min(from + count, columns); ++c)
        row[c / 8] = uint8_t(row[c / 8] | 0x80 >> (c % 8));
}

// A row of one-cell dots wholly on the bitmap row, its first at cell `left`, ORed in a word
// at a time, with the bits shifted past each word carried into the next.
void shift_in(const uint8_t* dots, int columns, uint8_t* row, int64_t left) {
    uint8_t* to = row + left / 8;
    const int shift = int(left % 8);
    const std::size_t bytes = std::size_t(columns + 7) / 8;
    uint64_t carry = 0;
    for (std::size_t at = 0; at < bytes; at += 8) {
        const std::size_t n = std::min<std::size_t>(8, bytes - at);
        const uint64_t word = load_dots(dots + at, n) & leading_dots(columns - long(at) * 8);
        if ((word | carry) == 0) continue;  // most of a band is blank
        or_dots(to + at, n, carry | word >> shift);
        carry = shift == 0 ? 0 : word << (64 - shift);
    }
    // The last byte's dots shifted past it.
    const unsigned last = unsigned(dots[bytes - 1]) & unsigned(leading_dots(columns - long(bytes - 1) * 8) >> 56);
    const unsigned past = (last << (8 - shift)) & 0xFFu;
    if (shift != 0 && past != 0) to[bytes] = uint8_t(to[bytes] | past);
}

// One row of an image's dots onto a bitmap row: dot c on the `across` cells from
// `left` + c x `across`, those of them on the bitmap's `columns`.
void put_row(const DotImage& image, const uint8_t* dots, uint8_t* row, int64_t left, int64_t across, int64_t columns) {
    const int bytes = image.row_bytes();
    const int last_dots = image.columns - 8 * (bytes - 1);
    const unsigned last = 0xFF00u >> last_dots & 0xFFu;
    if (across == 1 && left >= 0 && left + image.columns <= columns) return shift_in(dots, image.columns, row, left);
    for (int b = 0; b < bytes; ++b) {
        const unsigned byte = b + 1 == bytes ? dots[b] & last : dots[b];
        for (int bit = 0; byte != 0 && bit < 8; ++bit)
            if ((byte >> (7 - bit)) & 1) set_cells(row, left + (8 * b + bit) * across, across, columns);
    }
}

DotImage draw(const Grid& grid) {
    const Layout& cells = grid.layout;
    DotImage out;
    const int64_t first_column = cells.first_column(), first_row = cells.first_row();
    out.x = int(cells.anchor_x + first_column * cells.pitch_x);
    out.y = int(cells.anchor_y + first_row * cells.pitch_y);
    out.dot_width = int(cells.pitch_x);
    out.dot_height = int(cells.pitch_y);
    out.columns = int(cells.columns());
    out.rows = int(cells.rows());
    out.bits.assign(cells.bytes(), 0);
    const std::size_t row_bytes = std::size_t(out.row_bytes());
    for (const DotImage* image : grid.images) {
        const int64_t across = image->dot_width / cells.pitch_x, down = image->dot_height / cells.pitch_y;
        const int64_t left = (image->x - cells.anchor_x) / cells.pitch_x - first_column;
        const int64_t top = (image->y - cells.anchor_y) / cells.pitch_y - first_row;
        for (int r = 0; r < image->rows; ++r) {
            const uint8_t* dots = &image->bits[std::size_t(r) * std::size_t(image->row_bytes())];
            const int64_t from = std::max<int64_t>(top + r * down, 0), to = std::min<int64_t>(top + (r + 1) * down, out.rows);
            for (int64_t cell_row = from; cell_row < to; ++cell_row)
                put_row(*image, dots, &out.bits[std::size_t(cell_row) * row_bytes], left, across, out.columns);
        }
    }
    return out;
}

}  // namespace

std::vector<DotImage> sheet_bitmaps(std::span<const DotImage> images) {
    std::vector<Grid> grids;
    std::size_t bytes = 0;  // of all the grids' bitmaps
    for (const DotImage& image : images) {
        const Area area = on_paper(image);
        if (image.columns <= 0 || image.rows <= 0 || area.empty()) continue;
        bool joined_one = false;
        for (Grid& grid : grids)
            if ((joined_one = join(grid, image, area, bytes))) break;
        if (joined_one) continue;
        grids.push_back(grid_of(image, area));
        bytes += grids.back().layout.bytes();
    }
    std::vector<DotImage> bitmaps;
    bitmaps.reserve(grids.size());
    for (const Grid& grid : grids) bitmaps.push_back(draw(grid));
    return bitmaps;
}

}  // namespace printout
