// The file information windows. Every line is formatted to the inside of the window, so that
// no value, however long or large, writes past the frame.
#include "datafile/file_info.h"

#include <cassert>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "attributes/attribute_setup.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/help_topics.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

constexpr int WINDOW_COLS = 36;
constexpr int TOP = 2, VARIABLES_BOTTOM = 24;
// That is 33 characters: with the window's left frame in column 41, text runs from column 43 to 75
// and the right frame stands in column 76.
constexpr int LINE_CHARS = WINDOW_COLS - 3;  // from col + 2 to the cell before the frame
// F10 and ESC both map to this value, so the wait loop has a single result to test.
constexpr int CODE_DONE = -68;

// The window's left column for the cursor in column c: beside the place being worked on.
int window_left(int cursor_col) { return cursor_col < 40 ? 41 : 1; }

// The caller counts `cells` to match the text: 16 for "File Information", 11 for "ESC to exit".
void put_reversed(int row, int col, int cells, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    mark_cells(cells, MARK_REVERSE);
    put_string(text);
}

// The format attribute makes the compiler check the arguments against the format, which a plain
// variadic function would not get.
__attribute__((format(printf, 3, 4))) void put_line(int row, int col, const char* format, ...) {
    char line[LINE_CHARS + 1];
    va_list args;
    va_start(args, format);
    // Cuts the text at 33 characters plus the terminator, which is what keeps a huge number off
    // the frame.
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    cursor_ctl(row, col + 2, CUR_SET);
    put_string(line);
}

// Counts decimal digits without the sign: 0 gives 1, and 125 and -125 both give 3.
int digits(int value) {
    int count = 1;
    for (value = std::abs(value); value >= 10; value /= 10) ++count;
    return count;
}

// Opens the window, draws it with `draw`, waits for F10 or ESC and closes it again.
template <typename Draw>
void run_info_window(int bottom, int help_topic, Draw draw) {
    // The cursor is read before anything is drawn, because drawing moves it; it picks the window's
    // side and is put back at the end. A cursor in column 39 gives columns 41 to 76, one in column
    // 40 gives 1 to 36.
    const int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);
    const int left = window_left(col);
    const ColourTriple& colours = g_settings.colours[COL_FILE_INFO];
    const Window win{int16_t(TOP), int16_t(left), int16_t(bottom),
                     int16_t(left + WINDOW_COLS - 1), colours.text_fg, colours.text_bg, -1,
                     colours.frame_fg, colours.text_bg, BOX_DOUBLE};
    WindowHandle handle = open_window(win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    draw(left);
    // KEYS ends with 0, and MOVES holds the result for the key at the same index, so the two must
    // be changed together.
    static constexpr int KEYS[] = {KEY_F10, KEY_ESC, 0};
    static constexpr int MOVES[] = {CODE_DONE, CODE_DONE};
    while (navigate_key(0, 1, 1, help_topic, KEYS, MOVES) != CODE_DONE) {
    }
    close_window(win, handle);
    cursor_ctl(row, col, CUR_SET);
}

}  // namespace

// The width leaves out the decimal point and the sign. Base 125 with 3 decimals gives width 6 and
// precision 3, so 125.25 prints as "125.250", seven characters; printf treats the width as a
// minimum, so nothing is lost.
void info_number_format(const VariablesHeader& variables, int* width, int* precision) {
    // Base and decimals both zero say nothing about the scale, so a general format with six
    // decimals is used.
    if (variables.base == 0 && variables.decimals == 0) {
        *width = 9;
        *precision = 6;
        return;
    }
    *precision = variables.decimals;
    *width = digits(variables.base) + variables.decimals;
}

// Fills rows 3 to 9 and leaves row 10 blank; both callers start their own lines at row 11.
void show_file_header(const SpcFileHeader& header, int col, int bottom_row,
                      const char* file_name) {
    put_reversed(TOP, col + 11, 16, "File Information");
    // The precision stops the read after 8 characters, so a name that fills its field without a
    // terminator is still read correctly.
    put_line(3, col, "File:        %-.8s.SPC", file_name ? file_name : g_settings.file_name);
    // Label, colon, blanks and value take 10 + 1 + 2 + 20 = 33 characters, exactly one full line.
    for (int i = 0; i < HEADER_FIELDS; ++i)
        put_line(4 + i, col, "%-10.10s:  %-20.20s", g_settings.header_labels[i],
                 header.header_values[i]);
    put_reversed(bottom_row, col + 14, 11, "ESC to exit");
}

void show_variables_info(const SpcFileHeader& header, const VariablesHeader& v) {
    run_info_window(VARIABLES_BOTTOM, HELP_VARIABLES_INFO, [&](int col) {
        show_file_header(header, col, VARIABLES_BOTTOM);
        int w = 0, p = 0;
        info_number_format(v, &w, &p);
        // Both labels are five characters long, so the values below start in the same column in
        // either case.
        const char* label = g_individuals ? "X:   " : "Xbar:";
        put_line(11, col, "Unit:        %-20.10s", v.units);
        put_line(12, col, "Base:        %-6d", v.base);
        put_line(13, col, "Decimals:    %-1d", v.decimals);
        put_line(14, col, "Nominal:     %-*.*f", w, p, v.nominal);
        put_line(15, col, "LSL:         %-*.*f", w, p, v.lower_spec);
        put_line(16, col, "USL:         %-*.*f", w, p, v.upper_spec);
        put_line(17, col, "Mean %-s   %-*.*f", label, w, p, v.mean_xbar);
        put_line(18, col, "LCL %-s    %-*.*f", label, w, p, v.lcl_x);
        put_line(19, col, "UCL %-s    %-*.*f", label, w, p, v.ucl_x);
        put_line(20, col, "R bar:       %-*.*f", w, p, v.mean_range);
        put_line(21, col, "UCL Range:   %-*.*f", w, p, v.ucl_r);
        put_line(22, col, "Group Size:  %-2d", v.sample_size);
        put_line(23, col, "Observations:%-5u", unsigned(v.reading_count));
    });
}

void show_attributes_info(const SpcFileHeader& header, const AttributesHeader& a, int chart_type,
                          const char* file_name) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    // The count comes from the file's header and sets both the window height and the loop over the
    // slots, so it is clamped to 0..MAX_DEFECTS before either use.
    const int defects = a.defect_count < 0 ? 0 : a.defect_count > MAX_DEFECTS ? MAX_DEFECTS
                                                                                : a.defect_count;
    // Defect rows start at 14 and a blank row precedes the frame: 3 defects take rows 14 to 16,
    // with the frame in row 18.
    const int bottom = defects + 15;
    run_info_window(bottom, HELP_ATTRIBUTES_INFO, [&](int col) {
        show_file_header(header, col, bottom, file_name);
        put_line(11, col, "Samples:     %-5u", unsigned(a.group_count));
        struct Average {
            int chart_type;
            const char* name;
            float value;
            int decimals;
        };
        // Slot 0 of `defects` supplies the overall c and u averages, while the named defects start
        // at slot 1. np bar is shown without decimals, so 3.6 appears as 4.
        const Average averages[] = {
            {CHART_P, "p bar", a.p_bar, 6},
            {CHART_NP, "np bar", a.np_bar, 0},
            {CHART_C, "c bar", a.defects[0].c_bar, 6},
            {CHART_U, "u bar", a.defects[0].u_bar, 6},
        };
        for (const Average& average : averages)
            if (average.chart_type == chart_type)
                put_line(12, col, "%-12s%8.*f", average.name, average.decimals,
                         double(average.value));
        put_line(13, col, " DEFECT     AVERAGE");
        // Charts other than u list c bar for each defect, p and np included.
        for (int i = 1; i <= defects; ++i) {
            const DefectSlot& slot = a.defects[i];
            put_line(13 + i, col, "%-12.10s%8f", slot.name,
                     double(chart_type == CHART_U ? slot.u_bar : slot.c_bar));
        }
    });
}
