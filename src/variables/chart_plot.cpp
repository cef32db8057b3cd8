// Plotting the points of one chart page: each group's record read from the file, its value and
// range placed on the scales, the connecting lines, the marker colours by the limits (or the
// run rules on the tests chart) and the sample labels under the chart.
#include <cassert>
#include <cstdio>

#include "datafile/sample_io.h"
#include "graphics/graphics_kernel.h"
#include "ui/globals.h"
#include "ui/screen.h"
#include "variables/chart_draw.h"
#include "variables/chart_layout.h"

namespace {

// On the tests chart the sample labels move up to row 22, because row 23 holds the rule digits and
// the chart screen writes the rule message on row 24.
constexpr int SCREEN_LABEL_ROW = 24, SCREEN_TESTS_LABEL_ROW = 22, SCREEN_FLAG_ROW = 23;
constexpr int PRINTER_FLAG_ROW = 27;

// The labels of a page's points: one a point of `columns` text columns on the chart of every
// reading, else one a column.
int point_columns(int chart_type, const VariablesHeader& header) {
    return shows_every_reading(chart_type, header) ? header.sample_size : 1;
}

SampleLabels labels_for_page(int output, int chart_type, const VariablesHeader& header) {
    const int row = chart_type == CHART_TESTS ? SCREEN_TESTS_LABEL_ROW : SCREEN_LABEL_ROW;
    return sample_labels(output, row, point_columns(chart_type, header));
}

// Rows here grow with the value, so the lower limit is the smaller number; a point exactly on a
// limit still gets the normal colour.
int colour_within(int y, int low, int high, const int palette[]) {
    return y >= low && y <= high ? palette[PALETTE_POINTS] : palette[PALETTE_SIGNAL];
}

}  // namespace

// Plots from the record at byte `offset` into column 0 and onwards, one group per step, until the
// page is full or the groups run out. The bitmap is null for the screen, and end_group counts only
// on the printer. Returns 0, or -1 as soon as a read fails, leaving what was already drawn.
int plot_chart_page(pc::DosFile* file, long offset, int record_length, int chart_type,
                    const VariablesHeader& header, const ChartLimits& limits, int output,
                    int /*start_group*/, int end_group, int palette[CHART_PALETTE_SIZE],
                    PrinterBitmap* bitmap, TestFlags* flags) {
    assert(flags);
    const int n = header.sample_size, m = header.moving_size;
    const bool every_reading = shows_every_reading(chart_type, header);
    const bool range_chart = has_range_chart(chart_type, header);
    const bool tests = chart_type == CHART_TESTS;
    const bool printer = output == OUTPUT_PRINTER;
    // Blanks the flags of the page shown before, since only points that break a rule are written
    // below.
    flags->fill(' ');
    ZoneLines zones{};
    if (tests) {
        zones = make_zone_lines(limits.y_ucl, limits.y_lcl);
        // These colours go into the caller's palette and stay in force after the return.
        if (output == GFX_CGA_320) {
            palette[PALETTE_TEXT] = 1;
            palette[PALETTE_SIGNAL] = 2;
        }
    }
    // The division drops an incomplete last subgroup: 52 readings in groups of 5 give 10 groups.
    const long groups = printer ? end_group : header.reading_count / n;
    const long end = VARIABLES_RECORDS_OFFSET + groups * record_length;

    // Both arrays are indexed by column, so points_per_page must not exceed POINTS_PER_PAGE_MAX.
    int16_t positions[POINTS_PER_PAGE_MAX], range_rows[POINTS_PER_PAGE_MAX];
    SampleLabels labels = labels_for_page(output, chart_type, header);
    bool reading_before = false;  // the chart of every reading joins readings across groups
    int before_x = 0, before_y = 0;
    const int cw = limits.char_width;
    for (int i = 0; offset < end && i < limits.points_per_page; ++i, offset += record_length) {
        // Marked empty before any skip, so that the next group does not draw a line back to a
        // point that is missing.
        positions[i] = range_rows[i] = NO_POSITION;
        VariablesSample sample{};
        if (transfer_samples(file, header, &sample, offset, record_length, 1, TRANSFER_READ) != 0)
            return -1;
        // The moving window is not yet full: with a moving size of 3, samples 1 and 2 leave their
        // columns blank.
        if (sample.head.sample_no < m) continue;
        const bool before = i > 0 && positions[i - 1] != NO_POSITION;
        labels.draw(i, point_column(limits, i, point_columns(chart_type, header)),
                    sample.head.sample_no, sample.head, palette[PALETTE_POINTS], bitmap);

        if (every_reading) {
            for (int k = 0; k < n; ++k) {
                // Each group takes n columns: with n = 5, reading k = 3 of group i = 2 stands 13
                // character widths from the left edge, less one pixel.
                int x = limits.left + cw * (n * i + k) - 1;
                int y = value_row(limits, to_real(sample.values[k], header));
                if (reading_before)
                    chart_line(output, bitmap, before_x, before_y, x, y, palette[PALETTE_POINTS]);
                draw_point_marker(x, y, colour_within(y, limits.y_lcl, limits.y_ucl, palette),
                                  bitmap, output);
                reading_before = true;
                before_x = x;
                before_y = y;
            }
            positions[i] = 0;  // the group has points
            continue;
        }

        double mean = 0.0, range = 0.0;
        // For single readings this reads the m records ending at this sample again, so each point
        // costs a second read.
        if (compute_group_stats(file, sample, header, record_length, &mean, &range) != 0)
            return -1;
        // A single reading is plotted as itself, except on the Xbar-R chart, which shows the
        // moving mean; compute_chart_limits picks E2 or A2 by the same condition.
        const double raw = n == 1 && chart_type != CHART_XBAR_R ? sample.values[0] : mean;
        const int x = limits.left + cw * i - 1, x_before = x - cw;
        const int y = value_row(limits, to_real(raw, header));
        // Stored before test_point runs, which gets the rows through this array.
        positions[i] = static_cast<int16_t>(y);

        if (tests) {
            const int col = point_column(limits, i, 1);
            if (!printer) cursor_ctl(SCREEN_FLAG_ROW, col, CUR_SET);
            // The line stops two pixels short of both points, keeping clear of their markers.
            if (before)
                chart_line(output, bitmap, x_before + 2, positions[i - 1], x - 2, y,
                           palette[PALETTE_TEXT]);
            const char flag = test_point(positions, i, zones);
            int colour = palette[PALETTE_TEXT];
            if (flag != ' ') {
                (*flags)[i] = flag;
                colour = palette[PALETTE_SIGNAL];
                const char digit[2] = {flag, '\0'};
                chart_text(output, bitmap, printer ? PRINTER_FLAG_ROW : SCREEN_FLAG_ROW, col,
                           digit, palette[PALETTE_POINTS]);
            }
            draw_point_marker(x, y, colour, bitmap, output);
            continue;
        }

        // The range row is worked out even without a range chart, but then nothing is drawn from
        // it.
        const int yr = range_row(limits, range_to_real(range, header));
        range_rows[i] = static_cast<int16_t>(yr);
        if (before) {
            chart_line(output, bitmap, x_before, positions[i - 1], x, y, palette[PALETTE_POINTS]);
            if (range_chart)
                chart_line(output, bitmap, x_before, range_rows[i - 1], x, yr,
                           palette[PALETTE_POINTS]);
        }
        draw_point_marker(x, y, colour_within(y, limits.y_lcl, limits.y_ucl, palette), bitmap,
                          output);
        if (range_chart) {
            // Ranges are checked against the upper limit only.
            int colour = yr <= limits.y_ucl_r ? palette[PALETTE_POINTS] : palette[PALETTE_SIGNAL];
            draw_point_marker(x, yr, colour, bitmap, output);
        }
    }
    return 0;
}
