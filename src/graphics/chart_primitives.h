// The chart drawing primitives on the screen: a straight line, and the five fill patterns of
// bars (also used by the printer bitmap). Bars themselves are the kernel's fill_bar; text on a
// chart goes through the ordinary text services.
#pragma once

#include <cstdlib>
#include <utility>

// A line between two points, both included, each coordinate first kept on the page of the
// current mode, drawn with gfx_pixel (so colour 0 toggles on the two-colour screens).
void gfx_line(int x1, int y1, int x2, int y2, int colour);

// Fill patterns: 0 solid, 1 diagonals rising to the right, 2 falling to the right, 3 a square
// grid, 4 a checkerboard; any other number selects no pixel.
constexpr int PATTERN_SOLID = 0, PATTERN_RISING = 1, PATTERN_FALLING = 2, PATTERN_GRID = 3,
              PATTERN_CHECKER = 4;
// Whether `pattern` draws pixel (x, y) of a bar.
bool fill_pattern_selects(int pattern, int x, int y);

// The integer line steps every target draws with, so that a line sets the same pixels on the
// screen and on the printer: plot(x, y) for each pixel from one end to the other. The
// coordinates are already kept on the target.
template <class Plot>
void line_steps(int x1, int y1, int x2, int y2, Plot&& plot) {
    const int dx = std::abs(x2 - x1), dy = std::abs(y2 - y1);
    int step = 1;
    if (dx >= dy) {
        const int inc1 = 2 * dy, inc2 = 2 * (dy - dx);
        int d = 2 * dy - dx;
        if (x2 < x1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (y2 < y1) step = -1;
        plot(x1, y1);
        while (x1 < x2) {
            ++x1;
            if (d < 0) {
                d += inc1;
            } else {
                y1 += step;
                d += inc2;
            }
            plot(x1, y1);
        }
    } else {
        const int inc1 = 2 * dx, inc2 = 2 * (dx - dy);
        int d = 2 * dx - dy;
        if (y2 < y1) {
            std::swap(x1, x2);
            std::swap(y1, y2);
        }
        if (x2 < x1) step = -1;
        plot(x1, y1);
        while (y1 < y2) {
            ++y1;
            if (d < 0) {
                d += inc1;
            } else {
                x1 += step;
                d += inc2;
            }
            plot(x1, y1);
        }
    }
}
