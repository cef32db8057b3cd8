// The attribute chart screens: the layout of one page (scale over the values and the limits
// drawn at them, centre line, title and number format by chart type), its frame and points on
// the screen or in the printer bitmap, the point cursor and keys of the screen, the F2 window
// and the printed chart. The averages and limits themselves come from attribute_limits.
#include "attributes/attribute_chart.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "attributes/attribute_setup.h"
#include "datafile/block_io.h"
#include "datafile/file_info.h"
#include "values/job_codes.h"
#include "datafile/note_file.h"
#include "datafile/sample_io.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/help_topics.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"
#include "variables/chart_draw.h"
#include "variables/chart_layout.h"
#include "variables/chart_screen.h"

namespace {

constexpr int LEFT_MIN = 48;               // the left margin at the least
constexpr int GRID_COLUMN_STEP = 48;       // pixels between the dotted grid columns
constexpr int LIMIT_MARK_HALF = 3;         // a limit mark runs 3 pixels either side of its point
constexpr int NUMBER_WIDTH_MIN = 3, NUMBER_WIDTH_MAX = 16;
constexpr int SCREEN_LABEL_ROW = 24, SAMPLE_ROW = 24;
// The 40 columns of the 320 x 200 screen leave no room for the file name beside the title; it
// stands under the plot area there, on the row the other screens give the sample's state.
constexpr int LOW_RESOLUTION_NAME_ROW = 23;
constexpr int HELP_LINE_PLEASE_WAIT = 3;

bool low_resolution(int output) { return output == GFX_CGA_320; }
bool on_printer(int output) { return output == OUTPUT_PRINTER; }

// --- the chart types ------------------------------------------------------------------------

struct ChartText {
    int chart_type;
    // A printf format: lay_out_attribute_page always passes the defect's name as the argument, and
    // the titles without %s ignore it.
    const char* title;  // with the defect's name for c and u
    const char* label;
};
constexpr ChartText CHART_TEXTS[] = {
    {CHART_P, "CHART FOR FRACTION DEFECTIVE", "P BAR"},
    {CHART_NP, "CHART FOR NUMBER DEFECTIVE", "NP BAR"},
    {CHART_C, "CHART FOR NUMBER OF DEFECTS - %s", "C BAR"},
    {CHART_U, "CHART FOR DEFECTS PER UNIT - %s", "U BAR"},
};

// Linear search by type. An unknown type stops at the assert; where asserts are compiled out it
// falls back to the first entry, so the caller always gets a valid reference.
const ChartText& chart_text_of(int chart_type) {
    for (const ChartText& entry : CHART_TEXTS)
        if (entry.chart_type == chart_type) return entry;
    assert(false && "not an attribute chart");
    return CHART_TEXTS[0];
}

// p and np have one average for the whole file in the header, while c and u have one per defect,
// so `slot` must be that of the defect being charted. Any type other than the first three reads
// u_bar.
double centre_line(int chart_type, const AttributesHeader& header, const DefectSlot& slot) {
    switch (chart_type) {
        case CHART_P: return header.p_bar;
        case CHART_NP: return header.np_bar;
        case CHART_C: return slot.c_bar;
        default: return slot.u_bar;
    }
}

// Fractions take the decimals their average needs; counts two decimals, and the digits of the
// largest value of the scale (at least the width of a one-digit scale).
void number_format(int chart_type, double centre, double max_value, ChartLimits& limits) {
    int width = 0, precision = 2;
    if (chart_type == CHART_P || chart_type == CHART_U) {
        // A centre of 0.034 has its first significant digit at decimal 2, giving width 6 and
        // precision 4, which prints as 0.0340: the leading digit, the point and four decimals.
        const int d = first_significant_decimal(centre);
        width = d + 4;
        precision = d + 2;
    } else {
        width = NUMBER_WIDTH_MIN;
        // The logarithm needs a positive, finite argument; for anything else the width stays at
        // its minimum. A maximum of 250 gives trunc(2.39) + 3 = 5, and one of 0.05 gives 2, which
        // the clamp below raises to 3.
        if (max_value > 0.0 && std::isfinite(max_value))
            width = static_cast<int>(std::trunc(std::log10(max_value))) + 3;
    }
    // The width also sets the left margin of the plot, so the upper bound keeps a huge value from
    // pushing the plot area off to the right.
    limits.num_width = static_cast<int16_t>(std::clamp(width, NUMBER_WIDTH_MIN, NUMBER_WIDTH_MAX));
    limits.num_precision = static_cast<int16_t>(precision);
}

// The scale over the page's values and the limits drawn at them; a page without a point that
// can be placed centres on the centre line.
void scale_page(const AttributePage& page, double centre, ChartLimits& limits) {
    bool found = false;
    double top = 0.0, bottom = 0.0;
    // The first accepted pair replaces the initial zeros instead of being compared with them, so a
    // page with values from 5 to 9 is scaled 5 to 9 and not 0 to 9. A pair with an infinite end is
    // dropped whole, as it would leave no usable scale.
    auto take = [&](double high, double low) {
        if (!std::isfinite(high) || !std::isfinite(low)) return;
        top = found ? std::max(top, high) : high;
        bottom = found ? std::min(bottom, low) : low;
        found = true;
    };
    for (int i = 0; i < page.count; ++i) {
        const PlotLimits& p = page.points[i].plot;
        if (!p.has_point) continue;
        // The value takes part along with its limits, so a point outside them stays on the scale:
        // value 0.12 with limits 0.00 and 0.10 gives 0.12 and 0.00.
        take(std::max(p.value, p.upper), std::min(p.value, p.lower));
    }
    // This leaves top and bottom equal, which lay_out_attribute_page opens by one unit each side.
    // If the centre is not finite either, both stay 0 and the scale becomes -1 to 1.
    if (!found) take(centre, centre);
    limits.max_value = top;
    limits.min_value = bottom;
}

// A manual bound widens the scale only, and only when it is a number.
void widen_by_manual_scale(const AttributesHeader& header, ChartLimits& limits) {
    if (!header.manual_scale) return;
    const double upper = header.scale_upper, lower = header.scale_lower;
    // The two bounds are tested separately. A page from 2 to 9 with manual bounds 0 and 8 gets the
    // scale 0 to 9: the lower bound widens it, the upper one would cut off a value and is passed
    // over.
    if (std::isfinite(upper) && upper > limits.max_value) limits.max_value = upper;
    if (std::isfinite(lower) && lower < limits.min_value) limits.min_value = lower;
}

// The pixel row of a value: the top of the plot area less its distance from the top of the
// scale, held within what a row can take (a centre line typed off the scale lies off the area).
int16_t row_of(const ChartLimits& limits, double value) {
    // The result must fit an int16_t after x_top is added or subtracted, so the limit stays some
    // way below 32767.
    constexpr double FARTHEST = 30000.0;
    double distance = (limits.max_value - value) * limits.x_pixels_per_unit;
    // NaN has to be replaced before the clamp, which would let it through, and converting NaN to
    // an int is undefined.
    if (std::isnan(distance)) distance = FARTHEST;
    distance = std::clamp(distance, -FARTHEST, FARTHEST);
    // The top of the scale falls on x_top and the bottom on r_bottom, so with x_top the greater
    // number, rows grow with the value. draw_points relies on that when it compares a point with
    // its limits.
    return static_cast<int16_t>(limits.x_top - static_cast<int>(std::trunc(distance)));
}

// --- reading a page -------------------------------------------------------------------------

// The records of a page from the one at `offset` to the end offset, at most a page of them,
// with the value and limits drawn at each. 0, or -1 after the read error was reported.
int read_page(pc::DosFile* file, long offset, long end, int per_page, int chart_type,
              const AttributesHeader& header, const AttributeChartFlags& flags,
              AttributePage& page) {
    // Cleared first and set again only once every point is filled in, so a failed read leaves an
    // empty page rather than a half-filled one.
    page.count = 0;
    const long available = (end - offset) / ATTRIBUTES_SAMPLE_SIZE;
    // `end` is the offset just after the last record wanted. With 100 groups and a page starting
    // at record 68, 33 records remain and the page is cut to those. An offset at or beyond the end
    // gives 0, which is an empty page and not an error.
    const int count = static_cast<int>(std::clamp<long>(available, 0, per_page));
    if (count == 0) return 0;
    // Must hold the longest page that attribute_points_per_page returns, the 70 points of the
    // Hercules screen.
    AttributesSample samples[ATTRIBUTE_POINTS_MAX];
    // The transfer counts records from 1, so the byte offset is turned back into a record number.
    const long first = (offset - ATTRIBUTES_RECORDS_OFFSET) / ATTRIBUTES_SAMPLE_SIZE + 1;
    if (transfer_attribute_samples(file, samples, first, count, TRANSFER_READ) != 0) return -1;
    // Only the first sample's number is kept; draw_points counts up from it for the labels of the
    // rest.
    page.first_sample = samples[0].head.sample_no;
    for (int i = 0; i < count; ++i) {
        AttributePoint& point = page.points[i];
        point.plot = select_plot_limits(header, chart_type, flags.selected_defect,
                                        flags.use_average_n, samples[i]);
        point.time = samples[i].head.time;
        point.date = samples[i].head.date;
    }
    page.count = count;
    return 0;
}

// --- drawing a page -------------------------------------------------------------------------

int centre_label_column(int output) {
    if (low_resolution(output)) return 35;
    if (output == GFX_HERCULES && g_gfx_text) return 82;
    return 75;
}

// The centre line with its label, the title, the axis numbers with the grid, and on the screen
// the file name; the printed page starts with the header block.
void draw_frame(int output, const SpcFileHeader& file_header, const ChartLimits& limits,
                const int palette[CHART_PALETTE_SIZE], PrinterBitmap* bitmap, int show_grid) {
    const int text = palette[PALETTE_TEXT], lines = palette[PALETTE_LINES];
    if (on_printer(output)) draw_printed_header_block(file_header, bitmap);
    chart_line(output, bitmap, limits.left, limits.y_mean, limits.right, limits.y_mean, lines);
    if (on_printer(output))
        chart_text(output, bitmap, 4, 10, limits.labels[LABEL_TITLE], text);
    else
        chart_text(output, bitmap, 1, low_resolution(output) ? 1 : 25, limits.labels[LABEL_TITLE],
                   text);
    // A centre line off the scale keeps its label beside the plot area.
    const int label_row = std::clamp(text_row_of(limits, limits.y_mean),
                                     text_row_of(limits, limits.x_top),
                                     text_row_of(limits, limits.r_bottom));
    chart_text(output, bitmap, label_row, centre_label_column(output), limits.labels[LABEL_MEAN], text);
    draw_axis_numbers(output, bitmap, limits, false, palette, show_grid);
    if (show_grid)
        draw_grid_columns(output, bitmap, limits, GRID_COLUMN_STEP, limits.r_bottom, limits.x_top,
                          lines);
    if (!on_printer(output))
        draw_chart_file_name(palette[PALETTE_SIGNAL], low_resolution(output) ? LOW_RESOLUTION_NAME_ROW : 1);
}

// Labels, markers, connecting lines and limit marks of the page's points.
void draw_points(int output, const AttributePage& page, const ChartLimits& limits,
                 const int palette[CHART_PALETTE_SIZE], PrinterBitmap* bitmap) {
    // One label object serves the whole page and is called for each sample in order, including
    // those without a point.
    SampleLabels labels = sample_labels(output, SCREEN_LABEL_ROW, 1);
    const int cw = limits.char_width;
    for (int i = 0; i < page.count; ++i) {
        const AttributePoint& point = page.points[i];
        // The number goes to the label as its own argument, so only the time and date of the head
        // are filled in.
        const SampleHead head{0, 0, point.time, point.date};
        labels.draw(i, limits.left / cw + i, page.first_sample + i, head,
                    palette[PALETTE_POINTS], bitmap);
        // A sample without a value keeps its label and its column, which shows as a gap in the
        // chart.
        if (!point.plot.has_point) continue;
        // Each point takes one character cell, which keeps it in line with its label. With a left
        // margin of 48 and cells 8 wide, point 0 is at 47 and point 3 at 71.
        const int x = limits.left + cw * i - 1;
        // The comparison is made in pixel rows, not in values: a point on its limit counts as
        // inside, and so does one that exceeds the limit by too little to reach another row.
        const bool outside = point.y > point.y_upper || point.y < point.y_lower;
        draw_point_marker(x, point.y,
                          outside ? palette[PALETTE_SIGNAL] : palette[PALETTE_POINTS], bitmap,
                          output);
        // A line needs a point at both ends, so none crosses a gap, and the first point of a page
        // is not joined to the page before.
        if (i > 0 && page.points[i - 1].plot.has_point)
            chart_line(output, bitmap, x - cw, page.points[i - 1].y, x, point.y,
                       palette[PALETTE_POINTS]);
        // The limits are marked at each point and not drawn as one line across the page, since
        // they can differ from sample to sample.
        for (int y : {point.y_upper, point.y_lower})
            chart_line(output, bitmap, x - LIMIT_MARK_HALF, y, x + LIMIT_MARK_HALF, y,
                       palette[PALETTE_TEXT]);
    }
}

// --- the screen -----------------------------------------------------------------------------

struct ChartScreen {
    // The file and both headers belong to the caller of run_attribute_chart and must outlive this
    // struct.
    pc::DosFile* file;
    const SpcFileHeader* file_header;
    AttributesHeader* header;
    // The group range selects the records to print; the screen pages through all groups of the
    // file whatever the range.
    int chart_type, first, last;
    AttributeChartFlags flags;
    int mode;
    // Filled again for each page drawn. The cursor is placed with the layout of the page last
    // drawn, so the two must not get out of step.
    ChartLimits limits;
    int palette[CHART_PALETTE_SIZE];
    int per_page;
    // Pages and positions count from 1.
    int pages, page, position;
    // Must always change together with `page` and `position`, as the record is read and written by
    // this offset alone.
    long offset;  // of the record under the cursor
    // Holds the last record read by show_cursor_sample. On the 320-pixel CGA screen nothing is
    // read into it, so it keeps its zeros from run_attribute_chart.
    AttributesSample record;
};

long record_offset(long k) { return attributes_record_position(k); }

// Sets the mode again and draws the whole page afresh; the cursor goes to its first point.
// 0, or -1 after a read error.
int draw_screen_page(ChartScreen& s) {
    // Must come before any drawing, since the key bar, the page number and the chart all go onto
    // the screen in this mode.
    enter_graphics_mode(s.mode);
    draw_chart_key_bar(s.mode, s.palette[PALETTE_TEXT]);
    char number[8];
    std::snprintf(number, sizeof number, "%-4d", s.page);
    cursor_ctl(1, low_resolution(s.mode) ? 35 : 70, CUR_SET);
    put_string_colour(number, s.palette[PALETTE_POINTS], 0);
    // Page 3 at 67 points a page starts at record 2 * 67 + 1 = 135.
    s.offset = record_offset(long(s.page - 1) * s.per_page + 1);
    s.position = 1;
    return draw_attribute_page(s.file, s.offset, ATTRIBUTES_SAMPLE_SIZE, s.chart_type,
                               *s.file_header, *s.header, s.limits, s.mode, s.first, s.last,
                               s.palette, nullptr, s.flags);
}

long record_number(long offset) {
    return (offset - ATTRIBUTES_RECORDS_OFFSET) / ATTRIBUTES_SAMPLE_SIZE + 1;
}

// The arrow, then the record under it read again with its number and state shown. 0, or -1
// after a read error.
int show_cursor_sample(ChartScreen& s) {
    // The arrow stays on the screen until move_cursor paints it over or the page is drawn again.
    draw_point_cursor(s.limits, s.limits.char_width, s.position, s.palette[PALETTE_POINTS]);
    // Read from the file on every turn of the key loop, so what is shown is what is stored, and a
    // change made only in s.record is lost here.
    if (transfer_attribute_samples(s.file, &s.record, record_number(s.offset), 1,
                                   TRANSFER_READ) != 0)
        return -1;
    show_point_state(SAMPLE_ROW, s.record.head.sample_no, s.record.head.note, s.palette);
    return 0;
}

void move_cursor(ChartScreen& s, int direction) {
    // The arrow is painted over in colour 0 at its old place, so this has to happen before the
    // position changes.
    draw_point_cursor(s.limits, s.limits.char_width, s.position, 0);
    s.position += direction;
    // One position is one record. No range is checked here: the key loop must call this only for a
    // move that chart_cursor_key has allowed.
    s.offset += direction * ATTRIBUTES_SAMPLE_SIZE;
}

// The key loop: 0 when the user leaves, -1 after a read or write error.
int run_chart_keys(ChartScreen& s) {
    const bool limited = low_resolution(s.mode);
    for (;;) {
        if (!limited && show_cursor_sample(s) != 0) return -1;
        const CursorPlace place{s.page, s.pages, s.position, s.per_page,
                                s.record.head.sample_no, s.header->group_count, limited};
        const CursorKey action = chart_cursor_key(read_key(), place);
        switch (action) {
            case CursorKey::leave: return 0;
            case CursorKey::help: show_help(HELP_ATTRIBUTE_CHART); break;
            case CursorKey::data: show_attribute_point_info(*s.header, s.record, s.chart_type); break;
            case CursorKey::note: show_note(s.record.head.note); break;
            case CursorKey::toggle_delete:
                s.record.head.note = toggle_deleted(s.record.head.note);
                if (transfer_attribute_samples(s.file, &s.record, record_number(s.offset), 1,
                                               TRANSFER_WRITE) != 0 ||
                    commit_writes(s.file) != 0)  // on the disk before the next key
                    return -1;
                break;
            case CursorKey::info: show_attributes_info(*s.file_header, *s.header, s.chart_type); break;
            case CursorKey::page_up:
            case CursorKey::page_down:
                s.page += action == CursorKey::page_up ? -1 : 1;
                if (draw_screen_page(s) != 0) return -1;
                break;
            case CursorKey::right: move_cursor(s, +1); break;
            case CursorKey::left: move_cursor(s, -1); break;
            case CursorKey::refused: beep(); break;
        }
    }
}

int show_on_screen(ChartScreen& s) {
    TextColours saved{};
    s.mode = enter_chart_screen(saved);
    // Returns before leave_graphics_mode, as no chart mode has been set.
    if (s.mode < 0) return -1;
    // Needed before the first page although the layout sets the geometry again: draw_screen_page
    // draws the key bar and page number first and takes their colours from the palette.
    set_chart_geometry(s.mode, s.limits, s.palette);
    s.per_page = attribute_points_per_page(s.mode);
    s.pages = chart_page_count(s.header->group_count, s.per_page);
    // The chart opens on its last page, at the end of the file.
    s.page = s.pages;
    int result = draw_screen_page(s);
    if (result == 0) result = run_chart_keys(s);
    // Reached after a read or write error too, so the mode is left and the saved colours are
    // handed back on both ways out.
    leave_graphics_mode(saved.fg, saved.bg);
    return result;
}

// The printed chart: the groups first..last, 67 to a page, each page drawn into the bitmap and
// sent to the graphics printer.
int print_chart(ChartScreen& s) {
    const int per_page = attribute_points_per_page(OUTPUT_PRINTER);
    // A range whose last group lies before its first counts as no groups instead of a negative
    // number.
    const int pages = chart_page_count(std::max(s.last - s.first + 1, 0), per_page);
    set_cursor_shape(CURSOR_HIDDEN);
    auto draw_page = [&](int page, PrinterBitmap* bitmap) {
        // The wait line is put up once, with the first page, and not for the pages after it.
        if (page == 1) {
            const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
            show_help_line(Window{2, 1, 22, 80, colours.text_fg, colours.text_bg, 0,
                                  colours.frame_fg, colours.text_bg, BOX_SINGLE_H_DOUBLE_V},
                           HELP_LINE_PLEASE_WAIT);
        }
        // Printed pages count from the first group chosen, not from the start of the file: with
        // first = 10, page 2 starts at record 77.
        const long offset = record_offset(s.first + long(page - 1) * per_page);
        return draw_attribute_page(s.file, offset, ATTRIBUTES_SAMPLE_SIZE, s.chart_type,
                                   *s.file_header, *s.header, s.limits, OUTPUT_PRINTER, s.first,
                                   s.last, s.palette, bitmap, s.flags);
    };
    return print_chart_pages(pages, draw_page);
}

// --- the F2 window --------------------------------------------------------------------------

constexpr int INFO_TOP = 2, INFO_LEFT = 30, INFO_RIGHT = 75, INFO_TEXT_COL = 32;
// 75 - 32 = 43 characters, columns 32 to 74; put_info cuts longer text there so that it cannot
// overwrite the frame.
constexpr int INFO_CHARS = INFO_RIGHT - INFO_TEXT_COL;  // up to the right frame

void put_info(int row, const char* text) {
    char shown[INFO_CHARS + 1];
    std::snprintf(shown, sizeof shown, "%.*s", INFO_CHARS, text);
    cursor_ctl(row, INFO_TEXT_COL, CUR_SET);
    put_string(shown);
}

// A number of the defect table, or blanks where the sample has no value (size 0 on a u chart).
void table_number(bool known, double value, char* text) {
    if (known) format_real(8, 6, value, text);
    else text[0] = '\0';
}

void put_defect_rows(const AttributesHeader& header, const AttributesSample& sample,
                     int chart_type, int defects) {
    put_info(7, "Defect     Qty.  c or u    LCL     UCL");
    // Slot 0 is listed as well, so a count of 5 gives six rows, 8 to 13, and
    // show_attribute_point_info puts the bottom frame on row 14 to match.
    for (int i = 0; i <= defects; ++i) {
        const DefectSlot& slot = header.defects[i];
        char value[17], lower[17], upper[17];
        // The c limits are the same for every sample and come straight from the header. The u
        // limits depend on the sample's size and are worked out for this record.
        if (chart_type == CHART_C) {
            format_real(8, 6, sample.defects[i], value);
            format_real(8, 6, slot.c_lcl, lower);
            format_real(8, 6, slot.c_ucl, upper);
        } else {
            // The 0 switches the average sample size off, so the window shows limits for the
            // sample's own size even where the chart is drawn with the average.
            const PlotLimits exact = select_plot_limits(header, CHART_U, i, 0, sample);
            table_number(exact.has_point, exact.value, value);
            table_number(exact.has_point, exact.exact_lower, lower);
            table_number(exact.has_point, exact.exact_upper, upper);
        }
        char line[96];
        // The columns add up to 42 characters, one less than put_info can show. The name is cut at
        // 10 so that a long one cannot shift the figures.
        std::snprintf(line, sizeof line, "%-10.10s %4ld %8s %8s %8s", slot.name,
                      static_cast<long>(sample.defects[i]), value, lower, upper);
        put_info(8 + i, line);
    }
}

void put_defectives_rows(const AttributesHeader& header, const AttributesSample& sample,
                         int chart_type) {
    char line[96];
    const long defectives = sample.defectives;
    // np limits come from the header and are shown as whole numbers; the fraction and its limits
    // below need the sample's own size.
    if (chart_type == CHART_NP) {
        put_info(7, "Defectives    Lower    Upper");
        put_info(8, " ---------    Limit    Limit");
        std::snprintf(line, sizeof line, "%6ld     %8.0f %8.0f", defectives,
                      static_cast<double>(header.np_lcl), static_cast<double>(header.np_ucl));
        put_info(9, line);
        return;
    }
    put_info(7, "Defectives Fraction   Lower    Upper");
    put_info(8, " --------- Defective  Limit    Limit");
    const PlotLimits exact = select_plot_limits(header, CHART_P, 0, 0, sample);
    // The fraction is divided out only when the sample has a point; otherwise the row shows the
    // number of defectives alone.
    if (exact.has_point)
        std::snprintf(line, sizeof line, "%6ld     %8.6f  %8.6f %8.6f", defectives,
                      static_cast<double>(defectives) / sample.size,
                      static_cast<double>(exact.exact_lower),
                      static_cast<double>(exact.exact_upper));
    else
        std::snprintf(line, sizeof line, "%6ld", defectives);
    put_info(9, line);
}

}  // namespace

// Reading, layout, paging and the cursor all take the page length from here, so a change in one
// value moves them together. No value may exceed ATTRIBUTE_POINTS_MAX.
int attribute_points_per_page(int output) {
    if (output == GFX_HERCULES) return 70;
    if (low_resolution(output)) return 25;
    return 67;
}

// Multiplies by ten until a digit shows before the point: 0.034 gives 0.34, then 3.4, so the
// answer is 2. Values of 0.1 and over give 1; zero and anything below 0.001 give 4, which bounds
// the width of the axis numbers.
int first_significant_decimal(double x) {
    double scale = 1.0;
    for (int d = 1; d <= 3; ++d) {
        scale *= 10.0;
        if (std::trunc(x * scale) != 0.0) return d;
    }
    return 4;
}

void lay_out_attribute_page(int output, int chart_type, const AttributesHeader& header,
                            int selected_defect, AttributePage& page, ChartLimits& limits,
                            int palette[CHART_PALETTE_SIZE]) {
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    const bool known = set_chart_geometry(output, limits, palette);
    assert(known && "a chart output without a geometry");
    (void)known;
    limits.points_per_page = static_cast<int16_t>(attribute_points_per_page(output));
    limits.x_bottom = limits.r_bottom;  // one plot area

    const DefectSlot& slot = header.defects[selected_defect];
    const double centre = centre_line(chart_type, header, slot);
    scale_page(page, centre, limits);
    // Comes before the test for an empty span, because a manual bound may already have opened the
    // scale.
    widen_by_manual_scale(header, limits);
    // Every value and limit equal: the scale is opened by one unit each side.
    if (limits.max_value == limits.min_value) {
        limits.max_value += 1.0;
        limits.min_value -= 1.0;
    }
    // Never zero after the step above when the bounds are ordinary numbers, which the two
    // divisions by it rely on.
    limits.x_span = limits.max_value - limits.min_value;
    const int pixels = limits.x_top - limits.r_bottom;
    // With 150 pixels for a span of 0.3 there are 500 pixels to a unit, and a text row 8 pixels
    // high covers 0.016 units.
    limits.x_pixels_per_unit = pixels / limits.x_span;
    limits.x_units_per_row = limits.char_height * limits.x_span / pixels;

    // Needs the finished scale, since the width for counts follows its maximum, and must precede
    // the left margin, which is computed from that width.
    number_format(chart_type, centre, limits.max_value, limits);
    const int cw = limits.char_width;
    // Room for the number and one more character: width 6 with cells 8 wide gives 56, while width
    // 5 gives exactly the minimum of 48.
    limits.left = static_cast<int16_t>(std::max(LEFT_MIN, limits.num_width * cw + cw));

    const ChartText& text = chart_text_of(chart_type);
    char name[sizeof slot.name];
    // The stored name may fill its field without a terminator, so its length is measured within
    // the field and passed as the precision, which stops printf from reading beyond it.
    std::snprintf(name, sizeof name, "%.*s", static_cast<int>(strnlen(slot.name, sizeof slot.name - 1)),
                  slot.name);
    std::snprintf(limits.labels[LABEL_TITLE], CHART_LABEL_CHARS, text.title, name);
    std::snprintf(limits.labels[LABEL_MEAN], CHART_LABEL_CHARS, "%s", text.label);
    limits.grand_mean = centre;
    // Rows can be computed only now that the scale and pixels per unit are final.
    limits.y_mean = row_of(limits, centre);
    for (int i = 0; i < page.count; ++i) {
        AttributePoint& point = page.points[i];
        // Samples without a point get rows too; these mean nothing, and draw_points skips them by
        // has_point.
        point.y = row_of(limits, point.plot.value);
        point.y_upper = row_of(limits, point.plot.upper);
        point.y_lower = row_of(limits, point.plot.lower);
    }
}

int draw_attribute_page(pc::DosFile* file, long offset, int record_length, int chart_type,
                        const SpcFileHeader& file_header, const AttributesHeader& header,
                        ChartLimits& limits, int output, int /*first*/, int last,
                        int palette[CHART_PALETTE_SIZE], PrinterBitmap* bitmap,
                        const AttributeChartFlags& flags) {
    assert(record_length == ATTRIBUTES_SAMPLE_SIZE);
    (void)record_length;
    // The printer stops at the last group chosen, the screen at the last group of the file.
    const long groups = on_printer(output) ? last : header.group_count;
    // The position of the record after the last one, which read_page takes as its exclusive end.
    const long end = attributes_record_position(groups + 1);
    AttributePage page;
    // The page is read completely before anything is drawn, because the scale needs all its
    // points; after a read error no part of the chart has been drawn.
    if (read_page(file, offset, end, attribute_points_per_page(output), chart_type, header, flags,
                  page) != 0)
        return -1;
    lay_out_attribute_page(output, chart_type, header, flags.selected_defect, page, limits,
                           palette);
    draw_frame(output, file_header, limits, palette, bitmap, flags.show_grid);
    draw_points(output, page, limits, palette, bitmap);
    return 0;
}

void show_attribute_point_info(const AttributesHeader& header, const AttributesSample& sample,
                               int chart_type) {
    const bool defect_table = chart_type == CHART_C || chart_type == CHART_U;
    // The count comes from the file's header, so it is held to the slots that exist before it sets
    // the table's length and the window's height.
    const int defects = std::clamp<int>(header.defect_count, 0, MAX_DEFECTS);
    const int bottom = defect_table ? defects + 9 : 10;
    const ColourTriple& colours = g_settings.colours[COL_FILE_INFO];
    const Window win{INFO_TOP, INFO_LEFT, static_cast<int16_t>(bottom), INFO_RIGHT,
                     colours.text_fg, colours.text_bg, -1, colours.frame_fg, colours.text_bg,
                     BOX_DOUBLE};
    WindowHandle handle = open_window(win);
    // Without a window there is nothing to close and no colours have been changed, so the function
    // can simply return.
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    // put_string takes its colours from these globals, so they are borrowed for the window and put
    // back once it is closed.
    const int saved_fg = g_text_fg, saved_bg = g_text_bg;
    g_text_fg = colours.text_fg;
    g_text_bg = colours.text_bg;

    cursor_ctl(bottom, 43, CUR_SET);
    // 19 cells, the length of the text written over them on the bottom frame; the two must change
    // together.
    mark_cells(19, MARK_REVERSE);
    put_string(" Press ESC to Exit ");
    if (has_note(sample.head.note)) {
        cursor_ctl(INFO_TOP, 46, CUR_SET);
        put_string("Note");
    }
    char line[96], text[16];
    std::snprintf(line, sizeof line, "Sample:    %5d", sample.head.sample_no);
    put_info(3, line);
    format_time(sample.head.time.hour, sample.head.time.minute, sample.head.time.second, text);
    std::snprintf(line, sizeof line, "Time:      %-5s", text);
    put_info(4, line);
    format_date(sample.head.date.month, sample.head.date.day, sample.head.date.year, text);
    std::snprintf(line, sizeof line, "Date:      %-8s", text);
    put_info(5, line);
    std::snprintf(line, sizeof line, "Size:      %6ld", static_cast<long>(sample.size));
    put_info(6, line);
    if (defect_table)
        put_defect_rows(header, sample, chart_type, defects);
    else
        put_defectives_rows(header, sample, chart_type);

    while (read_key() != KEY_ESC) beep();
    close_window(win, handle);
    g_text_fg = saved_fg;
    g_text_bg = saved_bg;
}

int run_attribute_chart(pc::DosFile* file, const SpcFileHeader& file_header,
                        AttributesHeader& header, int chart_type, int first, int last, int output,
                        int calc_averages, int use_average_n, int selected_defect, int show_grid) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    assert(output == DEST_SCREEN || output == DEST_PRINTER);
    // Runs first because the layout takes its centre line and limits from the averages stored in
    // `header`. A failure returns before the screen or printer is touched.
    if (compute_attribute_averages(file, header, chart_type, first, last, calc_averages,
                                   use_average_n, selected_defect) != 0)
        return -1;
    ChartScreen s{};
    s.file = file;
    s.file_header = &file_header;
    s.header = &header;
    s.chart_type = chart_type;
    s.first = first;
    s.last = last;
    s.flags = AttributeChartFlags{calc_averages, use_average_n, selected_defect, show_grid};
    // Gives the colours a defined value before the output's geometry sets its own palette.
    std::fill(std::begin(s.palette), std::end(s.palette), 1);
    return output == DEST_PRINTER ? print_chart(s) : show_on_screen(s);
}
