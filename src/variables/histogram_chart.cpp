// Drawing the histogram of a process study: the geometry table of the outputs, the bars and
// their axes, titles and cell numbers, and the normal curve, each through one set of calls
// that goes to the graphics screen or into the printer bitmap.
#include "variables/histogram_chart.h"

#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/chart_primitives.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "shell/settings.h"
#include "ui/screen.h"
#include "variables/chart_draw.h"

namespace {

struct GeometryRow {
    int output;
    HistogramGeometry geometry;
};
// left, bottom, top, right, char height, page top; palette; text columns.
constexpr GeometryRow GEOMETRY[] = {
    {GFX_HERCULES, {48, 48, 328, 622, 14, 349, {0, 1, 1, 1}, 90}},
    // Colour 0 is black on this screen, where nothing toggles: the curve is drawn intensified
    // (planes 0 and 2), which shows on the background and over the bars alike.
    {GFX_EGA_MONO, {48, 48, 328, 583, 14, 349, {5, 1, 1, 1}, 80}},
    {GFX_EGA_200, {48, 27, 187, 583, 8, 199, {4, 2, 14, 9}, 80}},
    {GFX_CGA_640, {48, 27, 187, 583, 8, 199, {0, 1, 1, 1}, 80}},
    {GFX_EGA_350, {48, 48, 328, 583, 14, 349, {4, 2, 14, 9}, 80}},
    {GFX_CGA_320, {48, 27, 187, 270, 8, 199, {1, 1, 2, 3}, 40}},
    {OUTPUT_PRINTER, {48, 48, 356, 590, 14, 419, {1, 1, 1, 1}, 80}},
};

constexpr int CURVE_STEP = 5;  // pixels between the points of the normal curve
constexpr int CELL_CHARS = 8;  // pixels of a text column, for the columns of the cell numbers

struct KeyLabel {
    int col;
    const char* text;
};
constexpr KeyLabel KEY_BAR[] = {{1, "1: Help"},  {9, "2: Hist"},  {17, "3: Study"},
                                {49, "7: Curv"}, {57, "8: Info"}, {73, "10 Exit"}};

bool on_printer(int output) { return output == OUTPUT_PRINTER; }

// A bar on either target: patterned in the bitmap, through the kernel on the screen (which
// uses the pattern only on the 320 x 200 screen).
void histogram_bar(int output, PrinterBitmap* bitmap, int x1, int y1, int x2, int y2, int colour,
                   int pattern) {
    if (on_printer(output))
        fill_bar_bitmap(x1, y1, x2, y2, pattern, bitmap);
    else
        fill_bar(x1, y1, x2, y2, colour, pattern);
}

void label(int output, PrinterBitmap* bitmap, int row, int col, const char* text, const int palette[]) {
    chart_text(output, bitmap, row, col, text, palette[HIST_LABELS]);
}

// "%" over the percent axis and "Frequency" down both sides.
void draw_axis_titles(int output, PrinterBitmap* bitmap, int cols, const int palette[]) {
    label(output, bitmap, 5, cols, "%", palette);
    const char* word = "Frequency";
    for (int i = 0; word[i]; ++i) {
        const char letter[2] = {word[i], '\0'};
        label(output, bitmap, 7 + i, 1, letter, palette);
        label(output, bitmap, 7 + i, cols, letter, palette);
    }
}

// Counts on the left and their percentages of all readings on the right, every second text
// row of the bar area from its top; a count equal to the one above is not written again.
void draw_axis_numbers(int output, PrinterBitmap* bitmap, const Histogram& h,
                       const HistogramScale& scale, int cols, const int palette[]) {
    const int rows = (scale.top - scale.bottom) / scale.char_height;
    const int top_row = (scale.page_top - scale.top) / scale.char_height + 1;
    const long largest = h.largest;
    long written = -1;
    for (int r = 0; r <= rows; r += 2) {
        const long v = largest - (r * largest) / rows;
        if (v == written) continue;
        written = v;
        char text[32];
        std::snprintf(text, sizeof text, "%-4ld", v);
        label(output, bitmap, top_row + r, 3, text, palette);
        std::snprintf(text, sizeof text, "%-3.1f", static_cast<double>(v) * 100.0 / static_cast<double>(h.n));
        label(output, bitmap, top_row + r, cols - 5, text, palette);
    }
}

void draw_cell_numbers(int output, PrinterBitmap* bitmap, const Histogram& h,
                       const HistogramScale& scale, const int palette[]) {
    for (int c = 0; c < h.cells; ++c) {
        const int col = scale.left / CELL_CHARS + c * (scale.right - scale.left) / (h.cells * CELL_CHARS);
        char text[16];
        if (output == GFX_CGA_320) {
            // Every second cell, its two digits one above the other.
            if (c % 2 != 0) continue;
            const int number = c + 1;
            std::snprintf(text, sizeof text, "%1d", number < 10 ? number : number / 10);
            label(output, bitmap, 23, col + 2, text, palette);
            if (number >= 10) {
                std::snprintf(text, sizeof text, "%1d", number - 10);
                label(output, bitmap, 24, col + 2, text, palette);
            }
            continue;
        }
        std::snprintf(text, sizeof text, "%-2d", c + 1);
        label(output, bitmap, on_printer(output) ? 28 : 23, col + 3, text, palette);
    }
}

void draw_titles(int output, PrinterBitmap* bitmap, const SpcFileHeader& file_header, int cols,
                 const int palette[]) {
    char name[sizeof g_settings.file_name + 1];
    std::snprintf(name, sizeof name, "%.*s",
                  static_cast<int>(strnlen(g_settings.file_name, sizeof g_settings.file_name)),
                  g_settings.file_name);
    if (on_printer(output)) {
        draw_printed_header_block(file_header, bitmap);
        label(output, bitmap, 4, 1, name, palette);
        label(output, bitmap, 4, 35, "HISTOGRAM", palette);
        label(output, bitmap, 29, 38, "CELL", palette);
        return;
    }
    label(output, bitmap, 1, 1, name, palette);
    label(output, bitmap, 1, cols / 2 - 4, "HISTOGRAM", palette);
    label(output, bitmap, 24, cols / 2 - 2, "CELL", palette);
}

void draw_key_bar(int output, const int palette[]) {
    if (output == GFX_CGA_320) {
        label(output, nullptr, 25, 13, "Press any key", palette);
        return;
    }
    for (const KeyLabel& key : KEY_BAR) label(output, nullptr, 25, key.col, key.text, palette);
}

}  // namespace

bool histogram_geometry(int output, HistogramGeometry* geometry) {
    for (const GeometryRow& row : GEOMETRY) {
        if (row.output != output) continue;
        *geometry = row.geometry;
        return true;
    }
    return false;
}

void draw_histogram(int output, const Histogram& h, HistogramScale& scale,
                    const int palette[CHART_PALETTE_SIZE], const SpcFileHeader& file_header,
                    PrinterBitmap* bitmap) {
    assert(h.cells >= 1 && h.n > 0);
    assert(!on_printer(output) || bitmap);
    HistogramGeometry geometry{};
    const bool known = histogram_geometry(output, &geometry);
    assert(known);
    (void)known;
    const int cols = geometry.cols;

    const int bar_width = (scale.right - scale.left) / h.cells;
    scale.left = static_cast<int16_t>(scale.left + (scale.right - scale.left - h.cells * bar_width) / 2);
    scale.right = static_cast<int16_t>(scale.left + h.cells * bar_width);
    // Without a count no bar has a height.
    const double pixels_per_count =
        h.largest > 0 ? static_cast<double>(scale.top - scale.bottom) / h.largest : 0.0;

    draw_axis_titles(output, bitmap, cols, palette);
    draw_axis_numbers(output, bitmap, h, scale, cols, palette);
    draw_titles(output, bitmap, file_header, cols, palette);
    if (on_printer(output)) draw_normal_curve(scale, h, bitmap, palette[HIST_CURVE], output);
    draw_cell_numbers(output, bitmap, h, scale, palette);
    if (!on_printer(output)) draw_key_bar(output, palette);

    for (int c = 0; c < h.cells; ++c) {
        if (h.counts[c] == 0) continue;
        const int x1 = scale.left + c * bar_width;
        const int x2 = scale.left + (c + 1) * bar_width - 2;
        const int height = static_cast<int>(std::trunc(h.counts[c] * pixels_per_count));
        histogram_bar(output, bitmap, x1, scale.bottom, x2, scale.bottom + height,
                      palette[HIST_BARS], c % 2 == 0 ? PATTERN_RISING : PATTERN_FALLING);
    }
}

void draw_normal_curve(const HistogramScale& scale, const Histogram& histogram, PrinterBitmap* bitmap,
                       int colour, int output) {
    // The curve is computed in single precision, on the axis of the bars: b(0) at `left` and
    // b(cells) at `right`, so that its peak stands over the mean and its width is sigma's.
    const double axis_lo = histogram.bounds[0], axis_hi = histogram.bounds[histogram.cells];
    const float width = static_cast<float>(axis_hi - axis_lo);
    if (!(width > 0.0f) || !std::isfinite(width)) return;
    const float per_unit = static_cast<float>(scale.right - scale.left) / width;
    const float x_mean = static_cast<float>(scale.left) + static_cast<float>(scale.mean - axis_lo) * per_unit;
    const float s = static_cast<float>(scale.sigma) * per_unit;
    if (!(s > 0.0f) || !std::isfinite(s) || !std::isfinite(x_mean)) return;
    const float height = static_cast<float>(scale.top - scale.bottom);

    int previous_x = 0, previous_y = 0;
    for (int x = scale.left; x < scale.right; x += CURVE_STEP) {
        const float d = static_cast<float>(x) - x_mean;
        const float e = std::exp(d * d / (-2.0f * s * s));
        const int y = scale.bottom + static_cast<int>(std::trunc(height * e));
        if (x != scale.left) {
            if (!on_printer(output)) gfx_pixel(previous_x, previous_y, colour);
            chart_line(output, bitmap, previous_x, previous_y, x, y, colour);
        }
        previous_x = x;
        previous_y = y;
    }
}
