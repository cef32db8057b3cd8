// The frame of a chart page and the drawing calls shared by the screen and the printer bitmap:
// pixels, lines, text cells, the point marker, axis numbers, grid columns, the sample labels
// and the header block of a printed chart. The points of a page are plotted in chart_plot.cpp.
#include "variables/chart_draw.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "graphics/chart_primitives.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/screen.h"
#include "variables/chart_layout.h"

namespace {

// Labels in the header block are cut at this many characters, which leaves blank columns before
// the value that starts HEADER_VALUE_COLUMN columns after the label.
constexpr int HEADER_LABEL_CHARS = 10;
constexpr int HEADER_VALUE_COLUMN = 15;   // columns from a header label to its value
constexpr int DASH_STEP = 16;
constexpr int GRID_ROW_DOT_STEP = 5, GRID_COLUMN_DOT_STEP = 3;
constexpr int SUMMARY_ROW_1 = 4, SUMMARY_ROW_2 = 5;
constexpr int PRINTER_LABEL_ROW = 28, PRINTER_MINUTE_ROW = 29, PRINTER_DATE_ROW = 30;
constexpr int DATE_LABEL_GAP = 8;  // columns a new date needs after the last one printed

bool on_printer(int output) { return output == OUTPUT_PRINTER; }

// Dashes of one character width every 16 pixels along row y.
void dashed_line(int output, PrinterBitmap* bitmap, const ChartLimits& limits, int y, int colour) {
    // Stopping a whole step short of the right end keeps the last dash inside the chart, as a
    // character is narrower than the step. With left 48, right 590 and 8-pixel characters the
    // dashes start at 48, 64 and so on, and the last runs from 560 to 568.
    for (int x = limits.left; x <= limits.right - DASH_STEP; x += DASH_STEP)
        chart_line(output, bitmap, x, y, x + limits.char_width, y, colour);
}

void solid_line(int output, PrinterBitmap* bitmap, const ChartLimits& limits, int y, int colour) {
    chart_line(output, bitmap, limits.left, y, limits.right, y, colour);
}

// Turns the pixel row into the text row that contains it, so the label can sit up to part of a
// character off its line. With page_top 349 and characters 14 high, rows 322 to 335 all give text
// row 2.
void label_at_row(int output, PrinterBitmap* bitmap, const ChartLimits& limits, int y,
                  const char* label, int colour) {
    chart_text(output, bitmap, text_row_of(limits, y), label_column(output), label, colour);
}

}  // namespace

// The bitmap may be null for a screen mode, since it is touched only on the printer path; there it
// is required, and only an assertion checks it.
void chart_pixel(int output, PrinterBitmap* bitmap, int x, int y, int colour) {
    if (on_printer(output)) {
        assert(bitmap);
        bitmap_pixel(x, y, bitmap);
    } else {
        gfx_pixel(x, y, colour);
    }
}

void chart_line(int output, PrinterBitmap* bitmap, int x1, int y1, int x2, int y2, int colour) {
    if (on_printer(output)) {
        assert(bitmap);
        bitmap_line(x1, y1, x2, y2, bitmap);
    } else {
        gfx_line(x1, y1, x2, y2, colour);
    }
}

void chart_text(int output, PrinterBitmap* bitmap, int row, int col, const char* text,
                int colour) {
    assert(text);
    if (on_printer(output)) {
        assert(bitmap);
        bitmap_text(text, row, col, bitmap);
    } else {
        // The string is written at the cursor, so the cursor has to be placed first.
        cursor_ctl(row, col, CUR_SET);
        put_string_colour(text, colour, 0);
    }
}

void draw_point_marker(int x, int y, int colour, PrinterBitmap* bitmap, int output) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -2; dx <= 2; ++dx) chart_pixel(output, bitmap, x + dx, y + dy, colour);
}

void draw_chart_file_name(int colour, int row) {
    // One character longer than the settings field, so that a name filling the whole field without
    // a terminator is still copied whole and ended properly.
    char name[sizeof g_settings.file_name + 1];
    std::snprintf(name, sizeof name, "%.*s",
                  static_cast<int>(strnlen(g_settings.file_name, sizeof g_settings.file_name)),
                  g_settings.file_name);
    cursor_ctl(row, 1, CUR_SET);
    put_string_colour(name, colour, 0);
}

void draw_printed_header_block(const SpcFileHeader& file_header, PrinterBitmap* bitmap) {
    for (int k = 0; k < HEADER_FIELDS; ++k) {
        // Even fields go to the left half and odd ones to the right: field 3 lands on row 2 at
        // column 41, with its value at column 56.
        int row = k / 2 + 1, col = (k % 2) * 40 + 1;
        char text[HEADER_VALUE_CHARS + 1];
        // As on the screens: a label of at most 10 characters, a value of at most 20.
        const char* label = g_settings.header_labels[k];
        // The precision bounds the read as well as the output, so a label or value that fills its
        // field without a terminator is not read past its end.
        std::snprintf(text, sizeof text, "%.*s",
                      static_cast<int>(strnlen(label, HEADER_LABEL_CHARS)), label);
        bitmap_text(text, row, col, bitmap);
        const char* value = file_header.header_values[k];
        std::snprintf(text, sizeof text, "%.*s",
                      static_cast<int>(strnlen(value, HEADER_VALUE_CHARS)), value);
        bitmap_text(text, row, col + HEADER_VALUE_COLUMN, bitmap);
    }
}

void draw_axis_numbers(int output, PrinterBitmap* bitmap, const ChartLimits& limits,
                       bool range_chart, const int palette[CHART_PALETTE_SIZE], int grid) {
    AxisNumber numbers[AXIS_NUMBERS_MAX];
    int count = axis_numbers(limits, range_chart, numbers);
    for (int i = 0; i < count; ++i) {
        chart_text(output, bitmap, numbers[i].row, 1, numbers[i].text, palette[PALETTE_TEXT]);
        if (!grid) continue;
        // Pixel rows count upward from the bottom while text rows count downward from page_top,
        // hence the subtraction. For page_top 349, height 14 and text row 2 this gives 349 - 28 +
        // 7 + 1 = 329, the middle of the pixel rows 322 to 335.
        int y = limits.page_top - numbers[i].row * limits.char_height + limits.char_height / 2 + 1;
        for (int x = limits.left; x <= limits.right; x += GRID_ROW_DOT_STEP)
            chart_pixel(output, bitmap, x, y, palette[PALETTE_LINES]);
    }
}

// Expects bottom to be the smaller pixel row, as y grows upward, and a step above zero, or the
// outer loop would not end.
void draw_grid_columns(int output, PrinterBitmap* bitmap, const ChartLimits& limits, int step,
                       int bottom, int top, int colour) {
    for (int x = limits.left; x <= limits.right; x += step)
        for (int y = bottom; y <= top; y += GRID_COLUMN_DOT_STEP)
            chart_pixel(output, bitmap, x, y, colour);
}

SampleLabels sample_labels(int output, int number_row, int columns) {
    SampleLabels labels{};
    labels.output = output;
    labels.number_row = output == OUTPUT_PRINTER ? PRINTER_LABEL_ROW : number_row;
    labels.by_time = output == OUTPUT_PRINTER && !g_label_by_number;
    // Spaces the labels so that they do not run together: a number is padded to 5 characters and
    // gets 6 columns, an hour or minute takes 2 and gets 3. One-column points are labelled every
    // 6th by number or every 3rd by time; 4-column points are all labelled, as 6 / 4 gives 1. The
    // inner maximum prevents a division by zero and the outer one keeps the modulo in draw valid.
    labels.every = std::max((labels.by_time ? 3 : 6) / std::max(columns, 1), 1);
    return labels;
}

// Call it for the points of a page from left to right on the same object, since the date decision
// depends on what earlier calls printed. Start each page with a fresh object so that its first
// date is printed.
void SampleLabels::draw(int i, int col, int sample_no, const SampleHead& head, int colour,
                        PrinterBitmap* bitmap) {
    if (i % every != 0) return;
    char text[16];
    if (!by_time) {
        std::snprintf(text, sizeof text, "%-5d", sample_no);
        chart_text(output, bitmap, number_row, col, text, colour);
        return;
    }
    const TimeValue& t = head.time;
    char time[9];
    format_time(t.hour, t.minute, t.second, time);
    std::snprintf(text, sizeof text, "%.2s", time);
    chart_text(output, bitmap, PRINTER_LABEL_ROW, col, text, colour);
    // Offset 3 skips the two hour digits and the separator.
    std::snprintf(text, sizeof text, "%.2s", time + 3);
    chart_text(output, bitmap, PRINTER_MINUTE_ROW, col, text, colour);
    const DateValue& d = head.date;
    // The last day and column change only when a date is printed, so one held back for lack of
    // room is tried again at the next labelled point. After a date at column 11, the next can come
    // at column 20 at the earliest.
    if (!date_printed || (d.day != last_day && col > last_date_column + DATE_LABEL_GAP)) {
        format_date(d.month, d.day, d.year, text);
        chart_text(output, bitmap, PRINTER_DATE_ROW, col, text, colour);
        date_printed = true;
        last_day = d.day;
        last_date_column = col;
    }
}

// Needs limits that lay_out_chart has filled successfully, because the rows, scales and label
// texts all come from there. On a chart showing every reading, the upper, centre and lower rows
// already stand for the specification limits and the nominal, so the same calls serve both cases.
void draw_chart_frame(int output, int chart_type, const SpcFileHeader& file_header,
                      const ChartLimits& limits, const VariablesHeader& header,
                      const int palette[CHART_PALETTE_SIZE], PrinterBitmap* bitmap, int grid) {
    const int lines = palette[PALETTE_LINES], text = palette[PALETTE_TEXT];
    if (on_printer(output)) {
        draw_printed_header_block(file_header, bitmap);
        bitmap_text(limits.labels[LABEL_SUMMARY_LINE1], SUMMARY_ROW_1, 1, bitmap);
        bitmap_text(limits.labels[LABEL_SUMMARY_LINE2], SUMMARY_ROW_2, 1, bitmap);
    }

    solid_line(output, bitmap, limits, limits.y_mean, lines);
    label_at_row(output, bitmap, limits, limits.y_ucl, limits.labels[LABEL_UCL], text);
    label_at_row(output, bitmap, limits, limits.y_mean, limits.labels[LABEL_MEAN], text);
    label_at_row(output, bitmap, limits, limits.y_lcl, limits.labels[LABEL_LCL], text);
    draw_axis_numbers(output, bitmap, limits, false, palette, grid);
    // One grid column per group when every reading is shown, but at least 3 characters apart: with
    // 8-pixel characters, groups of 5 give 40 pixels and groups of 2 give 24. Other charts use 6
    // characters.
    const int step = shows_every_reading(chart_type, header)
                         ? std::max<int>(header.sample_size, 3) * limits.char_width
                         : 6 * limits.char_width;
    if (grid) draw_grid_columns(output, bitmap, limits, step, limits.x_bottom, limits.x_top, lines);

    if (!on_printer(output)) draw_chart_file_name(palette[PALETTE_SIGNAL]);
    dashed_line(output, bitmap, limits, limits.y_ucl, text);
    dashed_line(output, bitmap, limits, limits.y_lcl, text);

    const int title_col = title_column(output);
    chart_text(output, bitmap, title_row(output), title_col, limits.labels[LABEL_TITLE], text);
    if (has_range_chart(chart_type, header)) {
        // Without the + 1 of text_row_of, this is the text row just above the top of the range
        // scale: (349 - 132) / 14 gives 15, while the scale starts on row 16.
        chart_text(output, bitmap, (limits.page_top - limits.r_top) / limits.char_height,
                   title_col, limits.labels[LABEL_RANGE_TITLE], text);
        label_at_row(output, bitmap, limits, limits.y_ucl_r, limits.labels[LABEL_UCL_R], text);
        label_at_row(output, bitmap, limits, limits.y_mean_r, limits.labels[LABEL_MEAN_R], text);
        solid_line(output, bitmap, limits, limits.y_mean_r, lines);
        // The range scale runs from zero up to max_range, so its bottom row stands for a range of
        // zero.
        solid_line(output, bitmap, limits, limits.r_bottom, lines);
        dashed_line(output, bitmap, limits, limits.y_ucl_r, text);
        draw_axis_numbers(output, bitmap, limits, true, palette, grid);
        if (grid)
            draw_grid_columns(output, bitmap, limits, step, limits.r_bottom, limits.r_top, lines);
    } else if (limits.r_bottom != limits.y_lcl) {
        solid_line(output, bitmap, limits, limits.r_bottom, lines);
    }
}
