// The printer bitmap: the 640 x 420 one-bit picture a printed chart is drawn into before a
// graphics printer driver sends it, and the primitives that draw into it in chart coordinates
// (y upward from the bottom edge) and in its 30 x 80 grid of 8 x 14 text cells.
#pragma once

#include <cstdint>

constexpr int BITMAP_WIDTH = 640, BITMAP_HEIGHT = 420;
constexpr int BITMAP_ROW_BYTES = 80;
constexpr int BITMAP_BYTES = BITMAP_ROW_BYTES * BITMAP_HEIGHT;  // 33600
constexpr int BITMAP_TEXT_ROWS = 30, BITMAP_TEXT_COLS = 80, BITMAP_CELL_LINES = 14;

// Byte row 0 is the chart's top edge; in each byte bit 7 is the leftmost pixel.
struct PrinterBitmap {
    uint8_t bytes[BITMAP_BYTES];
};
static_assert(sizeof(PrinterBitmap) == 33600);

// Where pixel (x, y) lives, for a pixel on the bitmap.
constexpr int bitmap_byte_index(int x, int y) { return (BITMAP_HEIGHT - 1 - y) * BITMAP_ROW_BYTES + x / 8; }
constexpr uint8_t bitmap_bit(int x) { return static_cast<uint8_t>(0x80 >> (x % 8)); }

// Sets a pixel: 0, or -1 without drawing off the bitmap.
int bitmap_pixel(int x, int y, PrinterBitmap* bmp);
// A line as on the screen, its ends kept on the bitmap.
void bitmap_line(int x1, int y1, int x2, int y2, PrinterBitmap* bmp);
// count copies of ch (0-127) from text cell (row 1-30, col 1-80), wrapping after column 80 to
// the next row: 0, or -1 when ch or the cell is out of range or the copies run past row 30.
int bitmap_char(int ch, int count, int row, int col, PrinterBitmap* bmp);
// A string from text cell (row, col); a tab is eight blank cells and goes on at column 1 of
// the next row. 0, or -1 when a character cannot be written.
int bitmap_text(const char* s, int row, int col, PrinterBitmap* bmp);
// The pixels of the pattern over the rectangle (x1 <= x2, y1 <= y2): 0, or -1 at the first
// selected pixel off the bitmap; a rectangle of one point draws nothing and gives -1.
int fill_bar_bitmap(int x1, int y1, int x2, int y2, int pattern, PrinterBitmap* bmp);
