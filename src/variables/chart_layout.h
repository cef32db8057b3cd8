// The layout of a variables control chart page on each output (the graphics screens and the
// printer bitmap): pixel geometry, palette, vertical scales with the manual bounds, the label
// table, the rows of values and the axis numbers. Pure: nothing is drawn here. The attribute
// charts and the histogram share the geometry, the palette roles and the text places.
#pragma once

#include <cstdint>

#include "datafile/spc_format.h"
#include "variables/control_limits.h"

// Roles of the four palette entries.
constexpr int PALETTE_LINES = 0;   // centre lines, bottom lines, grid dots
constexpr int PALETTE_POINTS = 1;  // points inside the limits, cursor, page number, labels
constexpr int PALETTE_TEXT = 2;    // titles, limit labels, axis numbers, dashed lines, key bar
constexpr int PALETTE_SIGNAL = 3;  // points outside the limits, file name, messages

// Label table slots filled by the layout (the summary lines 7 and 8 come with the limits).
constexpr int LABEL_TITLE = 0, LABEL_RANGE_TITLE = 1, LABEL_UCL = 2, LABEL_MEAN = 3,
              LABEL_LCL = 4, LABEL_UCL_R = 5, LABEL_MEAN_R = 6;

// What one output offers a chart, before the margin of the axis numbers is taken off.
struct ChartGeometry {
    int16_t right, page_top, x_top, x_bottom, r_top, r_bottom, char_height, char_width;
    int16_t groups_per_page;
    int palette[CHART_PALETTE_SIZE];
};

// The geometry of a graphics mode (4, 6, 7 for the Hercules page, 14, 15, 16) or of
// OUTPUT_PRINTER: true, or false for any other output code. The Hercules page is narrower with
// an EGA present (g_ega).
bool chart_geometry(int output, ChartGeometry* geometry);

// Copies the geometry of the output into the chart and the palette (the margin, scale and
// labels are left alone). False for an output without a geometry.
bool set_chart_geometry(int output, ChartLimits& limits, int palette[CHART_PALETTE_SIZE]);

// Groups on one page of the chart: the output's groups less the width of the axis numbers, a
// group taking n columns on the chart of every reading; at least 1, at most 77.
int chart_points_per_page(int output, int chart_type, const VariablesHeader& header);

// Pages of `per_page` points over `groups` groups: at least one, none of them empty.
int chart_page_count(long groups, int per_page);

// The chart for individual readings of a file with subgroups: every reading is a point, on one
// tall chart between the specification limits.
bool shows_every_reading(int chart_type, const VariablesHeader& header);
// The chart for individuals of single readings and the Xbar chart have a range chart below.
bool has_range_chart(int chart_type, const VariablesHeader& header);

// The layout step after the limits are known: geometry and palette of the output, the left
// margin and groups per page, the scales widened to the limits (and the specification limits
// or the manual bounds), the pixel rows of the limit and centre lines, the label slots 0-6.
// A scale of zero span (every value equal) is opened by one unit of the last decimal place on
// each side, a zero range axis to one unit. Returns 0, or -1 after "No more data to report."
// when a limit or extreme is not a number (nothing may be drawn from it).
int lay_out_chart(int output, int chart_type, const VariablesHeader& header, ChartLimits& limits,
                  int palette[CHART_PALETTE_SIZE]);

// Pixel rows (counted upward) of a value on the X chart and of a range on the range chart:
// the top of the chart less the distance from the top of the scale.
int16_t value_row(const ChartLimits& limits, double value);
int16_t range_row(const ChartLimits& limits, double range);
// The text row (1-based) whose cell holds pixel row y.
int text_row_of(const ChartLimits& limits, int y);

// The numbers along the left edge of the X chart (or of the range chart): every second text
// row from the row of the chart's top to the row of its bottom, the value the row stands for,
// and its text in the chart's number format.
constexpr int AXIS_NUMBERS_MAX = 30;
struct AxisNumber {
    int row;
    double value;
    char text[17];
};
int axis_numbers(const ChartLimits& limits, bool range_chart, AxisNumber numbers[AXIS_NUMBERS_MAX]);

// Text places that depend on the output: the column of the limit labels (76; 36 on the
// 320 x 200 screen; 82 on the Hercules page), of the titles (30; 10 on the 320 x 200 screen),
// and the row of the main title (1 on the screen, 6 on the printed page).
int label_column(int output);
int title_column(int output);
int title_row(int output);

// The text column of point i of a page, of `columns` character columns each (n for every
// reading of a group, else 1).
int point_column(const ChartLimits& limits, int i, int columns);
