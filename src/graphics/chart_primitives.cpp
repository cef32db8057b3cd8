// The screen's line (clamped to the page of the current mode, then the common line steps) and
// the rules of the five fill patterns.
#include "graphics/chart_primitives.h"

#include <algorithm>

#include "graphics/graphics_kernel.h"
#include "ui/screen.h"

void gfx_line(int x1, int y1, int x2, int y2, int colour) {
    const GfxPage page = gfx_page(set_video_mode(-1));
    auto keep_x = [&](int x) { return std::clamp(x, 0, page.width - 1); };
    auto keep_y = [&](int y) { return std::clamp(y, 0, page.height - 1); };
    line_steps(keep_x(x1), keep_y(y1), keep_x(x2), keep_y(y2),
               [colour](int x, int y) { gfx_pixel(x, y, colour); });
}

// The remainders are those of the signed division: only a remainder of 0 selects the pixel.
bool fill_pattern_selects(int pattern, int x, int y) {
    switch (pattern) {
        case PATTERN_SOLID: return true;
        case PATTERN_RISING: return (x - y) % 4 == 0;
        case PATTERN_FALLING: return (x + y - 3) % 4 == 0;
        case PATTERN_GRID: return x % 3 == 0 || y % 3 == 0;
        case PATTERN_CHECKER: return (x - y) % 2 == 0;
        default: return false;
    }
}
