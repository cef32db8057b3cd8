// The consoles' renderer: the text cursor drawn over the picture, pooled scaling, palette to RGB.

#include "console/frame.h"

#include <algorithm>
#include <cassert>

namespace console {
namespace {

// Rows of a 14-line text cell the cursor covers, by shape (1 line, 2 half, 3 block): the scan
// lines the program asks for on an 8-line cell, as the adapter shows them on 14 lines.
struct CursorRows {
    int first, last;
};
constexpr CursorRows CURSOR_ROWS[] = {{0, -1}, {11, 12}, {7, 12}, {0, 13}};

// The colour the cursor is drawn in: the cell's foreground.
uint8_t cursor_colour(uint8_t attr, bool monochrome) {
    if (monochrome) return (attr & 0x08) ? 15 : 7;
    return attr & 0x0F;
}

void draw_cursor(pc::Picture& picture, const pc::ScreenView& view) {
    if (view.graphics || view.cursor_shape < 1 || view.cursor_shape > 3) return;
    if (view.cursor_row < 0 || view.cursor_row >= view.rows || view.cursor_col < 0 ||
        view.cursor_col >= view.cols)
        return;
    const int cell_width = picture.width / view.cols, cell_height = picture.height / view.rows;
    const CursorRows rows = CURSOR_ROWS[view.cursor_shape];
    const uint8_t colour = cursor_colour(
        view.attrs[static_cast<std::size_t>(view.cursor_row * view.cols + view.cursor_col)],
        view.monochrome);
    const int x0 = view.cursor_col * cell_width;
    for (int k = rows.first; k <= rows.last && k < cell_height; ++k) {
        const int y = view.cursor_row * cell_height + k;
        for (int x = x0; x < x0 + cell_width; ++x)
            picture.pixels[static_cast<std::size_t>(y * picture.width + x)] = colour;
    }
}

// The first source index of each target index, and one past the last (spans never empty).
std::vector<int> span_starts(int source, int target) {
    std::vector<int> starts(static_cast<std::size_t>(target) + 1);
    for (int i = 0; i <= target; ++i)
        starts[static_cast<std::size_t>(i)] =
            static_cast<int>(static_cast<long>(i) * source / target);
    return starts;
}

}  // namespace

pc::Picture screen_picture(const pc::ScreenView& view, BlinkPhase phase) {
    pc::Picture picture = pc::render_picture(phase.text);
    if (phase.cursor) draw_cursor(picture, view);
    return picture;
}

pc::Picture scale_picture(const pc::Picture& picture, int width, int height) {
    assert(width > 0 && height > 0 && picture.width > 0 && picture.height > 0);
    pc::Picture scaled;
    scaled.width = width;
    scaled.height = height;
    scaled.palette = picture.palette;
    scaled.background = picture.background;
    scaled.pixels.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    const std::vector<int> xs = span_starts(picture.width, width);
    const std::vector<int> ys = span_starts(picture.height, height);
    for (int y = 0; y < height; ++y) {
        const int y0 = ys[static_cast<std::size_t>(y)];
        const int y1 = std::max(ys[static_cast<std::size_t>(y) + 1], y0 + 1);
        uint8_t* out = &scaled.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width)];
        for (int x = 0; x < width; ++x) {
            const int x0 = xs[static_cast<std::size_t>(x)];
            const int x1 = std::max(xs[static_cast<std::size_t>(x) + 1], x0 + 1);
            uint8_t value = picture.pixels[static_cast<std::size_t>(y0 * picture.width + x0)];
            for (int sy = y0; sy < y1 && value == picture.background; ++sy)
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t p = picture.pixels[static_cast<std::size_t>(sy * picture.width + sx)];
                    if (p != picture.background) {
                        value = p;
                        break;
                    }
                }
            out[x] = value;
        }
    }
    return scaled;
}

Frame to_frame(const pc::Picture& picture) {
    Frame frame;
    frame.width = picture.width;
    frame.height = picture.height;
    frame.pixels.resize(picture.pixels.size());
    for (std::size_t i = 0; i < picture.pixels.size(); ++i)
        frame.pixels[i] = picture.palette[picture.pixels[i] & 0x0F];
    return frame;
}

}  // namespace console
