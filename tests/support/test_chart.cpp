// The test chart: a page of an X bar and R chart with the geometry of the 640 x 350 screen.

#include "support/test_chart.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "pc/machine.h"
#include "pc/video.h"

namespace test_chart {
namespace {

// Chart y grows upwards, so each top is the larger number, and the X band (160 to 328) stays clear
// above the R band (48 to 132).
constexpr int PAGE_TOP = 349, LEFT = 56, RIGHT = 590;
constexpr int X_TOP = 328, X_BOTTOM = 160, R_TOP = 132, R_BOTTOM = 48;
// Roles index PALETTE, so the two lists must keep the same order.
constexpr int CENTRE = 0, POINTS = 1, LABELS = 2, OUTSIDE = 3;
constexpr int PALETTE[4] = {9, 2, 14, 4};
// A step of 8 pixels is one text column. The last sample lands at 56 + 4 + 63 * 8 = 564, short of
// RIGHT.
constexpr int SAMPLES = 64, STEP = 8;

// The index port selects the register that the data port then writes, so the order matters.
void ega_register(int index, uint8_t value) {
    pc::port_out(0x3CE, uint8_t(index));
    pc::port_out(0x3CF, value);
}

// Chart coordinates: y upwards from the bottom edge.
void pixel(int x, int y, int role) { ega_pixel(x, PAGE_TOP - y, PALETTE[role]); }

// Bresenham's line, both ends included. One error term serves every slope and direction because dy
// is kept negative; equal ends give a single pixel.
void line(int x1, int y1, int x2, int y2, int role) {
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int error = dx + dy;
    for (;;) {
        pixel(x1, y1, role);
        if (x1 == x2 && y1 == y2) return;
        const int twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x1 += sx;
        }
        if (twice <= dx) {
            error += dx;
            y1 += sy;
        }
    }
}

// Each dash covers 9 pixels, as line() includes both ends, and leaves a gap of 7.
void dashed(int y, int role) {
    for (int x = LEFT; x <= RIGHT - 16; x += 16) line(x, y, x + 8, y, role);
}

void marker(int x, int y, int role) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -2; dx <= 2; ++dx) pixel(x + dx, y + dy, role);
}

// Text at a 1-based row and column in the colour of a role.
void text(int row, int col, const char* s, int role) {
    pc::video_set_cursor(row - 1, col - 1);
    for (; *s != '\0'; ++s) pc::video_teletype(uint8_t(*s), uint8_t(PALETTE[role]));
}

int text_row(int y) { return (PAGE_TOP - y) / 14 + 1; }

// A deterministic wandering process: a mean with a slow swing and a jitter.
int sample_y(int i, int low, int high) {
    const int span = high - low;
    // The swing stays within -17 to 17, so the result lies inside low to high, at most 17/40 of
    // the span from the middle.
    const int swing = (i * 37 % 23) - 11 + ((i / 8) % 2 ? 6 : -6);
    return low + span / 2 + swing * span / 40;
}

}  // namespace

void ega_pixel(int x, int line, int colour) {
    if (x < 0 || x > 639 || line < 0 || line > 349) return;
    const uint16_t offset = uint16_t(line * 80 + x / 8);
    // Write mode 2 takes the byte written as a colour, and the bit mask limits it to one pixel: x
    // = 10 is byte 1, mask 0x20. The read must come first, since it loads the latches that
    // preserve the other seven pixels.
    ega_register(5, 2);
    ega_register(8, uint8_t(0x80 >> (x % 8)));
    (void)pc::mem_read(0xA000, offset);
    pc::mem_write(0xA000, offset, uint8_t(colour));
    // Back to write mode 0 and a full mask, so that later drawing is not confined to this pixel.
    ega_register(5, 0);
    ega_register(8, 0xFF);
}

void draw_ega_chart() {
    const int ucl = X_TOP - 24, lcl = X_BOTTOM + 24, mean = (ucl + lcl) / 2;
    const int ucl_r = R_TOP - 16, mean_r = (R_BOTTOM + ucl_r) / 2;
    line(LEFT, X_BOTTOM, LEFT, X_TOP, LABELS);
    line(LEFT, R_BOTTOM, LEFT, R_TOP, LABELS);
    line(LEFT, mean, RIGHT, mean, CENTRE);
    line(LEFT, mean_r, RIGHT, mean_r, CENTRE);
    line(LEFT, R_BOTTOM, RIGHT, R_BOTTOM, CENTRE);
    dashed(ucl, LABELS);
    dashed(lcl, LABELS);
    dashed(ucl_r, LABELS);

    text(1, 1, "CHART.SPC", OUTSIDE);
    text(1, 30, "     X BAR CHART", LABELS);
    text(text_row(R_TOP), 30, "        R  CHART", LABELS);
    text(1, 70, "1", POINTS);
    text(text_row(ucl), 76, "UCLx", LABELS);
    text(text_row(mean), 76, "MEANx", LABELS);
    text(text_row(lcl), 76, "LCLx", LABELS);
    text(text_row(ucl_r), 76, "UCLr", LABELS);
    text(text_row(mean_r), 76, "MEANr", LABELS);
    // The scale depends on the row alone: rows 2 to 14 run from 12.500 down to 11.000.
    for (int row = text_row(X_TOP); row <= text_row(X_BOTTOM); row += 2) {
        char number[16];
        std::snprintf(number, sizeof number, "%6.3f", 12.5 - 0.125 * (row - text_row(X_TOP)));
        text(row, 1, number, LABELS);
    }
    for (int row = text_row(R_TOP); row <= text_row(R_BOTTOM); row += 2) {
        char number[16];
        std::snprintf(number, sizeof number, "%6.3f", 0.9 - 0.1 * (row - text_row(R_TOP)));
        text(row, 1, number, LABELS);
    }

    int last_x = 0, last_y = 0, last_r = 0;
    for (int i = 0; i < SAMPLES; ++i) {
        const int x = LEFT + 4 + i * STEP;
        // The range reaches 20 beyond both limits so that some points fall outside: sample 0 gets
        // y = 244 - 68 = 176, below lcl at 184.
        const int y = sample_y(i, lcl - 20, ucl + 20);
        const int r = sample_y(i * 7 + 3, R_BOTTOM + 4, ucl_r + 10);
        if (i > 0) {
            line(last_x, last_y, x, y, POINTS);
            line(last_x, last_r, x, r, POINTS);
        }
        marker(x, y, y > ucl || y < lcl ? OUTSIDE : POINTS);
        marker(x, r, r > ucl_r ? OUTSIDE : POINTS);
        if (i % 6 == 0) {
            // Labels are 1-based and start in their sample's column: i = 6 has x = 108, which
            // gives column 14.
            char number[8];
            std::snprintf(number, sizeof number, "%-5d", i + 1);
            text(24, (x - 4) / 8 + 1, number, POINTS);
        }
        last_x = x;
        last_y = y;
        last_r = r;
    }
    text(25, 1, "F1 HELP  F2 DATA  F3 NOTE  F5 DEL  F8 INFO  PGUP PGDN  F10 EXIT", LABELS);
}

}  // namespace test_chart
