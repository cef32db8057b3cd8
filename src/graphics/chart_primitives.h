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
// coordinates are already kept on the target. The steps run along the longer axis (x when the
// two are equal); a steep line is the same walk with x and y exchanged.
template <class Plot>
void line_steps(int x1, int y1, int x2, int y2, Plot&& plot) {
    const bool steep = std::abs(y2 - y1) > std::abs(x2 - x1);
    if (steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    auto put = [&](int major, int minor) { steep ? plot(minor, major) : plot(major, minor); };
    const int d_major = std::abs(x2 - x1), d_minor = std::abs(y2 - y1);
    const int inc1 = 2 * d_minor, inc2 = 2 * (d_minor - d_major);
    int d = 2 * d_minor - d_major;
    if (x2 < x1) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    const int step = y2 < y1 ? -1 : 1;
    put(x1, y1);
    while (x1 < x2) {
        ++x1;
        if (d < 0) {
            d += inc1;
        } else {
            y1 += step;
            d += inc2;
        }
        put(x1, y1);
    }
}
