// Drawing into the printer bitmap: pixels, lines with the screen's line steps, characters of
// the program's 8x14 font in the text grid, and patterned bars.
#include "graphics/printer_bitmap.h"

#include <algorithm>
#include <cassert>

#include "graphics/chart_primitives.h"
#include "ui/screen.h"

namespace {

constexpr int LAST_ASCII = 127;
constexpr int TAB = '\t', TAB_CELLS = 8;
constexpr int CELL_ROW_BYTES = BITMAP_ROW_BYTES * BITMAP_CELL_LINES;  // 1120

bool cell_in_grid(int row, int col) {
    return row >= 1 && row <= BITMAP_TEXT_ROWS && col >= 1 && col <= BITMAP_TEXT_COLS;
}

// The next cell of the grid, after column 80 column 1 of the next row.
void advance(int& row, int& col) {
    if (++col > BITMAP_TEXT_COLS) {
        col = 1;
        ++row;
    }
}

void put_glyph(int ch, int row, int col, PrinterBitmap* bmp) {
    const uint8_t* glyph = program_font_glyph(ch);
    uint8_t* cell = bmp->bytes + (row - 1) * CELL_ROW_BYTES + (col - 1);
    for (int k = 0; k < BITMAP_CELL_LINES; ++k) cell[k * BITMAP_ROW_BYTES] = glyph[k];
}

}  // namespace

int bitmap_pixel(int x, int y, PrinterBitmap* bmp) {
    assert(bmp);
    if (x < 0 || x >= BITMAP_WIDTH || y < 0 || y >= BITMAP_HEIGHT) return -1;
    bmp->bytes[bitmap_byte_index(x, y)] |= bitmap_bit(x);
    return 0;
}

void bitmap_line(int x1, int y1, int x2, int y2, PrinterBitmap* bmp) {
    auto keep_x = [](int x) { return std::clamp(x, 0, BITMAP_WIDTH - 1); };
    auto keep_y = [](int y) { return std::clamp(y, 0, BITMAP_HEIGHT - 1); };
    line_steps(keep_x(x1), keep_y(y1), keep_x(x2), keep_y(y2), [bmp](int x, int y) { bitmap_pixel(x, y, bmp); });
}

// A row or column of 0 or below is refused like one past the grid: it would write before the
// bitmap. The row is checked before each copy, so that the last cell of the grid can be written.
int bitmap_char(int ch, int count, int row, int col, PrinterBitmap* bmp) {
    assert(bmp);
    if (ch < 0 || ch > LAST_ASCII || !cell_in_grid(row, col)) return -1;
    for (int i = 0; i < count; ++i) {
        if (row > BITMAP_TEXT_ROWS) return -1;
        put_glyph(ch, row, col, bmp);
        advance(row, col);
    }
    return 0;
}

int bitmap_text(const char* s, int row, int col, PrinterBitmap* bmp) {
    assert(s);
    for (; *s; ++s) {
        const int ch = static_cast<unsigned char>(*s);
        if (ch == TAB) {
            if (bitmap_char(' ', TAB_CELLS, row, col, bmp) == -1) return -1;
            ++row;
            col = 1;
            continue;
        }
        if (bitmap_char(ch, 1, row, col, bmp) == -1) return -1;
        advance(row, col);
    }
    return 0;
}

int fill_bar_bitmap(int x1, int y1, int x2, int y2, int pattern, PrinterBitmap* bmp) {
    if (x1 == x2 && y1 == y2) return -1;
    for (int y = y1; y <= y2; ++y)
        for (int x = x1; x <= x2; ++x)
            if (fill_pattern_selects(pattern, x, y) && bitmap_pixel(x, y, bmp) == -1) return -1;
    return 0;
}
