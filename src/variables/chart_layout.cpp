// The layout of a variables chart page: the geometry table of the outputs, the palettes, the
// scales with their manual bounds, the label table, the rows of values and the axis numbers.
// Nothing is drawn here; the frame and the points are drawn from what this leaves in the chart.
#include "variables/chart_layout.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "graphics/graphics_kernel.h"
#include "ui/globals.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "variables/run_rules.h"

namespace {

struct OutputGeometry {
    int output;
    ChartGeometry geometry;
};

// The Hercules page is listed for a card without an EGA; with one, lines and points end at
// 590 and text cells are 9 pixels wide.
constexpr OutputGeometry GEOMETRIES[] = {
    //                       right page_top x_top x_bot r_top r_bot ch cw groups palette
    {OUTPUT_PRINTER, {590, 419, 328, 188, 160, 48, 14, 8, 72, {1, 1, 1, 1}}},
    {GFX_CGA_320, {270, 199, 187, 91, 75, 27, 8, 8, 32, {1, 1, 2, 3}}},
    {GFX_CGA_640, {590, 199, 187, 91, 75, 27, 8, 8, 71, {1, 1, 1, 1}}},
    {GFX_EGA_200, {590, 199, 187, 91, 75, 27, 8, 8, 71, {9, 2, 14, 4}}},
    {GFX_HERCULES, {634, 349, 328, 160, 132, 48, 14, 8, 77, {1, 1, 1, 1}}},
    {GFX_EGA_350, {590, 349, 328, 160, 132, 48, 14, 8, 71, {9, 2, 14, 4}}},
    {GFX_EGA_MONO, {590, 349, 328, 160, 132, 48, 14, 8, 71, {1, 1, 1, 1}}},
};
constexpr int16_t HERCULES_EGA_RIGHT = 590, HERCULES_EGA_CHAR_WIDTH = 9;

struct LabelSet {
    const char* slot[LABEL_MEAN_R + 1];
};
constexpr LabelSet INDIVIDUALS_LABELS = {
    {"CHART FOR INDIVIDUALS", "        R  CHART", "UCLx", "MEANx", "LCLx", "UCLr", "MEANr"}};
constexpr LabelSet EVERY_READING_LABELS = {
    {"CHART FOR INDIVIDUALS", "", "USL", "NOM", "LSL", "", ""}};
constexpr LabelSet XBAR_LABELS = {
    {"     X BAR CHART", "        R  CHART", "UCLx", "MEANx", "LCLx", "UCLr", "MEANr"}};
constexpr LabelSet TESTS_LABELS = {{"  TESTS FOR CONTROL", "", "UCLx", "MEANx", "LCLx", "", ""}};

const LabelSet& labels_for(int chart_type, const VariablesHeader& header) {
    if (chart_type == CHART_XBAR_R) return XBAR_LABELS;
    if (chart_type == CHART_TESTS) return TESTS_LABELS;
    return shows_every_reading(chart_type, header) ? EVERY_READING_LABELS : INDIVIDUALS_LABELS;
}

// A distance in pixels, truncated toward zero as the rows are, and held within what a row
// can take so that a value far off the scale (or not a number) gives a row off the chart
// rather than an undefined conversion.
int pixel_distance(double pixels) {
    constexpr double FARTHEST = 30000.0;
    if (!(pixels < FARTHEST)) return static_cast<int>(FARTHEST);
    return static_cast<int>(std::trunc(pixels));
}

// One unit of the file's last decimal place, the least step a reading can take.
double last_decimal_unit(const VariablesHeader& header) {
    double unit = range_to_real(1.0, header);
    return unit > 0.0 && std::isfinite(unit) ? unit : 1.0;
}

// Pixels per unit and units per text row of a scale `span` high over `pixels` pixel rows;
// a scale that stays flat (its span lost in the values' precision) puts every value on the top
// row.
void scale_factors(double span, int pixels, int char_height, double* per_unit, double* per_row) {
    *per_unit = span > 0.0 ? pixels / span : 0.0;
    *per_row = char_height * span / pixels;
}

bool all_finite(std::initializer_list<double> values) {
    for (double v : values)
        if (!std::isfinite(v)) return false;
    return true;
}

// A manual bound widens the scale only, and only when it is a number.
void widen_up(double* limit, double bound) {
    if (std::isfinite(bound) && bound > *limit) *limit = bound;
}
void widen_down(double* limit, double bound) {
    if (std::isfinite(bound) && bound < *limit) *limit = bound;
}

}  // namespace

bool chart_geometry(int output, ChartGeometry* geometry) {
    assert(geometry);
    for (const OutputGeometry& entry : GEOMETRIES) {
        if (entry.output != output) continue;
        *geometry = entry.geometry;
        if (output == GFX_HERCULES && g_ega) {
            geometry->right = HERCULES_EGA_RIGHT;
            geometry->char_width = HERCULES_EGA_CHAR_WIDTH;
        }
        return true;
    }
    return false;
}

bool set_chart_geometry(int output, ChartLimits& limits, int palette[CHART_PALETTE_SIZE]) {
    ChartGeometry g{};
    if (!chart_geometry(output, &g)) return false;
    limits.right = g.right;
    limits.page_top = g.page_top;
    limits.x_top = g.x_top;
    limits.x_bottom = g.x_bottom;
    limits.r_top = g.r_top;
    limits.r_bottom = g.r_bottom;
    limits.char_height = g.char_height;
    limits.char_width = g.char_width;
    limits.points_per_page = g.groups_per_page;
    std::copy(g.palette, g.palette + CHART_PALETTE_SIZE, palette);
    return true;
}

int chart_points_per_page(int output, int chart_type, const VariablesHeader& header) {
    ChartGeometry g{};
    bool known = chart_geometry(output, &g);
    assert(known && "a chart output without a geometry");
    int16_t width = 0, precision = 0;
    chart_number_format(header, &width, &precision);
    int groups = known ? g.groups_per_page - width : 1;
    if (shows_every_reading(chart_type, header)) groups /= header.sample_size;
    // A damaged header's number width never leaves a page without a group.
    return std::clamp(groups, 1, int(POINTS_PER_PAGE_MAX));
}

int chart_page_count(long groups, int per_page) {
    assert(per_page > 0);
    long count = groups / per_page + 1;
    if (groups % per_page == 0 && count != 1) --count;
    return static_cast<int>(count);
}

bool shows_every_reading(int chart_type, const VariablesHeader& header) {
    return chart_type == CHART_INDIVIDUALS && header.sample_size > 1;
}

bool has_range_chart(int chart_type, const VariablesHeader& header) {
    return chart_type == CHART_XBAR_R ||
           (chart_type == CHART_INDIVIDUALS && header.sample_size == 1);
}

int lay_out_chart(int output, int chart_type, const VariablesHeader& header, ChartLimits& limits,
                  int palette[CHART_PALETTE_SIZE]) {
    bool known = set_chart_geometry(output, limits, palette);
    assert(known && "a chart output without a geometry");
    if (!known) return -1;
    const bool every_reading = shows_every_reading(chart_type, header);
    const bool range_chart = has_range_chart(chart_type, header);
    if (!all_finite({limits.max_value, limits.min_value, limits.grand_mean, limits.ucl_x,
                     limits.lcl_x}) ||
        (range_chart && !all_finite({limits.max_range, limits.mean_range, limits.ucl_r})) ||
        (every_reading && !all_finite({header.upper_spec, header.lower_spec, header.nominal}))) {
        show_error(ERR_NO_MORE_DATA);
        return -1;
    }

    // The margin of the axis numbers; a damaged header's number width never puts the points
    // off the page.
    const int cw = limits.char_width;
    limits.left = static_cast<int16_t>(
        std::clamp(std::max(6 * cw, cw * limits.num_width + 2), 0, int(limits.right)));
    limits.points_per_page = static_cast<int16_t>(chart_points_per_page(output, chart_type, header));

    if (every_reading) {
        limits.x_bottom = limits.r_bottom;
        limits.max_value = std::max(limits.max_value, header.upper_spec);
        limits.min_value = std::min(limits.min_value, header.lower_spec);
    } else {
        limits.max_value = std::max(limits.max_value, limits.ucl_x);
        limits.min_value = std::min(limits.min_value, limits.lcl_x);
        if (range_chart) limits.max_range = std::max(limits.max_range, limits.ucl_r);
    }
    if (chart_type == CHART_TESTS) {
        // One chart, with two text rows under it for the rule digits.
        limits.r_bottom = static_cast<int16_t>(limits.r_bottom + 2 * limits.char_height);
        limits.x_bottom = limits.r_bottom;
    }
    if (header.manual_scale) {
        widen_up(&limits.max_value, header.x_upper_bound);
        widen_down(&limits.min_value, header.x_lower_bound);
        if (range_chart) widen_up(&limits.max_range, header.r_upper_bound);
    }

    // Every value equal: the points go on the centre line of a scale one unit high each side.
    if (limits.max_value == limits.min_value) {
        const double unit = last_decimal_unit(header);
        limits.max_value += unit;
        limits.min_value -= unit;
    }
    limits.x_span = std::fabs(limits.max_value - limits.min_value);
    if (!std::isfinite(limits.x_span)) {
        show_error(ERR_NO_MORE_DATA);
        return -1;
    }
    scale_factors(limits.x_span, limits.x_top - limits.x_bottom, limits.char_height,
                  &limits.x_pixels_per_unit, &limits.x_units_per_row);
    limits.r_pixels_per_unit = limits.r_units_per_row = 0.0;
    limits.y_ucl_r = limits.y_mean_r = 0;
    if (range_chart) {
        if (limits.max_range == 0.0) limits.max_range = last_decimal_unit(header);
        scale_factors(limits.max_range, limits.r_top - limits.r_bottom, limits.char_height,
                      &limits.r_pixels_per_unit, &limits.r_units_per_row);
        limits.y_ucl_r = range_row(limits, limits.ucl_r);
        limits.y_mean_r = range_row(limits, limits.mean_range);
    }

    if (every_reading) {
        limits.y_ucl = value_row(limits, header.upper_spec);
        limits.y_lcl = value_row(limits, header.lower_spec);
        limits.y_mean = value_row(limits, header.nominal);
    } else {
        limits.y_ucl = value_row(limits, limits.ucl_x);
        limits.y_lcl = value_row(limits, limits.lcl_x);
        limits.y_mean = value_row(limits, limits.grand_mean);
    }

    const LabelSet& set = labels_for(chart_type, header);
    for (int slot = LABEL_TITLE; slot <= LABEL_MEAN_R; ++slot)
        std::snprintf(limits.labels[slot], CHART_LABEL_CHARS, "%s", set.slot[slot]);
    return 0;
}

int16_t value_row(const ChartLimits& limits, double value) {
    return static_cast<int16_t>(
        limits.x_top -
        pixel_distance(std::fabs(limits.max_value - value) * limits.x_pixels_per_unit));
}

int16_t range_row(const ChartLimits& limits, double range) {
    return static_cast<int16_t>(
        limits.r_top -
        pixel_distance(std::fabs(limits.max_range - range) * limits.r_pixels_per_unit));
}

int text_row_of(const ChartLimits& limits, int y) {
    assert(limits.char_height > 0);
    return (limits.page_top - y) / limits.char_height + 1;
}

int axis_numbers(const ChartLimits& limits, bool range_chart,
                 AxisNumber numbers[AXIS_NUMBERS_MAX]) {
    const int top = range_chart ? limits.r_top : limits.x_top;
    const int bottom = range_chart ? limits.r_bottom : limits.x_bottom;
    const double scale_top = range_chart ? limits.max_range : limits.max_value;
    const double per_row = range_chart ? limits.r_units_per_row : limits.x_units_per_row;
    const int first = text_row_of(limits, top), last = text_row_of(limits, bottom);
    int count = 0;
    for (int row = first; row <= last && count < AXIS_NUMBERS_MAX; row += 2) {
        AxisNumber& number = numbers[count++];
        number.row = row;
        number.value = scale_top - (row - first) * per_row;
        format_real(limits.num_width, limits.num_precision, number.value, number.text);
    }
    return count;
}

int label_column(int output) {
    if (output == GFX_CGA_320) return 36;
    if (output == GFX_HERCULES && g_gfx_text) return 82;
    return 76;
}

int title_column(int output) { return output == GFX_CGA_320 ? 10 : 30; }

int title_row(int output) { return output == OUTPUT_PRINTER ? 6 : 1; }

int point_column(const ChartLimits& limits, int i, int columns) {
    assert(limits.char_width > 0);
    return limits.left / limits.char_width + i * columns + 1;
}
