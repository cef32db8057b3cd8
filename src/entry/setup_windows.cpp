// The manual chart scale and histogram limits windows of the variables set-up screens: each
// edits copies of two or three bounds and keeps them, in single precision, only on F10.
#include "entry/setup_windows.h"

#include <cassert>
#include <cfloat>
#include <cmath>

#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

constexpr int TOP = 5, LEFT = 20, BOTTOM = 11, RIGHT = 60;
constexpr int TITLE_COL = 25, TITLE_CELLS = 29;
constexpr int LABEL_COL = 22, VALUE_COL = 47, VALUE_CELLS = 9, VALUE_CHARS = 9;
constexpr int SHOWN_DECIMALS = 4;
constexpr int FIRST_ROW = 7;
constexpr int HELP_LINE_SELECT = 8;
constexpr int HELP_SCALE = 45, HELP_HISTOGRAM = 58;
// The "SCAL" word of the key bar, reversed while a manual scale or histogram limits are set.
constexpr int SCAL_ROW = 25, SCAL_COL = 28, SCAL_CELLS = 4;

constexpr int MAX_BOUNDS = 3;

struct BoundsForm {
    const char* title;
    const char* labels[MAX_BOUNDS];
    int count;
    int help_topic;
};

constexpr BoundsForm SCALE_FORM{"Manually setting chart scale.",
                                {"X chart upper bound:", "X chart lower bound:",
                                 "R chart upper bound:"},
                                3, HELP_SCALE};
constexpr BoundsForm HISTOGRAM_FORM{"   Set  Histogram  Limits.   ",
                                    {"Lower boundary:", "Upper boundary:", nullptr},
                                    2, HELP_HISTOGRAM};

void reverse_scal() {
    cursor_ctl(SCAL_ROW, SCAL_COL, CUR_SET);
    mark_cells(SCAL_CELLS, MARK_REVERSE);
}

// Takes the "SCAL" cells back to the bar's own colours; reversing twice drops the intensity
// of a bright text colour, so it is put back.
void unreverse_scal() {
    reverse_scal();
    if (g_text_fg > 7 && g_text_fg < 16) {
        cursor_ctl(SCAL_ROW, SCAL_COL, CUR_SET);
        mark_cells(SCAL_CELLS, MARK_BRIGHT);
    }
}

void show_bound(int index, double value) {
    char text[17];
    format_real(VALUE_CHARS, SHOWN_DECIMALS, value, text);
    cursor_ctl(FIRST_ROW + index, VALUE_COL, CUR_SET);
    for (int i = 0; i < VALUE_CELLS; ++i) put_char(' ');
    cursor_ctl(FIRST_ROW + index, VALUE_COL, CUR_SET);
    put_string(text);
}

// Runs the window over `values` (copies the caller keeps or drops): true on F10, false on ESC
// or when the screen under the window cannot be saved (the message has been shown).
bool run_bounds_window(const BoundsForm& form, double* values, bool* opened) {
    assert(form.count >= 1 && form.count <= MAX_BOUNDS);
    static constexpr int END_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP, KEY_F1, KEY_ESC, KEY_F10, 0};
    static constexpr int KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP, KEY_F1, KEY_ESC, KEY_F10, 0};
    static constexpr int MOVES[] = {+1, +1, -1, 0, -27, -68};

    const ColourTriple& colours = g_settings.colours[COL_NOTES];
    Window win{TOP,    LEFT,   BOTTOM,           RIGHT,           colours.text_fg,
               colours.text_bg, -1, colours.frame_fg, colours.text_bg, BOX_DOUBLE_H_SINGLE_V};
    WindowHandle handle = open_window(win);
    *opened = handle != nullptr;
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return false;
    }
    show_help_line(win, HELP_LINE_SELECT);
    cursor_ctl(TOP, TITLE_COL, CUR_SET);
    mark_cells(TITLE_CELLS, MARK_REVERSE);
    put_string(form.title);
    for (int i = 0; i < form.count; ++i) {
        cursor_ctl(FIRST_ROW + i, LABEL_COL, CUR_SET);
        put_string(form.labels[i]);
        cursor_ctl(FIRST_ROW + i, VALUE_COL, CUR_SET);
        mark_cells(VALUE_CELLS, MARK_REVERSE);
        show_bound(i, values[i]);
    }

    int field = 1;
    int next = 0;
    for (;;) {
        cursor_ctl(FIRST_ROW + field - 1, VALUE_COL, CUR_SET);
        int end_key = 0;
        input_real(VALUE_CHARS, &values[field - 1], &end_key, END_KEYS);
        show_bound(field - 1, values[field - 1]);
        next = navigate_key(end_key, field, form.count, form.help_topic, KEYS, MOVES);
        if (next == -27 || next == -68) break;
        field = next;
    }
    close_window(win, handle);
    return next == -68;
}

}  // namespace

double single_precision(double value) {
    if (std::isnan(value)) return value;
    if (value > FLT_MAX) return FLT_MAX;
    if (value < -FLT_MAX) return -FLT_MAX;
    return static_cast<double>(static_cast<float>(value));
}

void edit_manual_scale(VariablesHeader* header) {
    assert(header);
    if (header->manual_scale == 1) {
        header->manual_scale = 0;
        unreverse_scal();
        return;
    }
    header->manual_scale = 1;
    reverse_scal();
    double values[MAX_BOUNDS] = {header->x_upper_bound, header->x_lower_bound,
                                 header->r_upper_bound};
    bool opened = false;
    if (run_bounds_window(SCALE_FORM, values, &opened)) {
        header->x_upper_bound = single_precision(values[0]);
        header->x_lower_bound = single_precision(values[1]);
        header->r_upper_bound = single_precision(values[2]);
    } else if (opened) {
        header->manual_scale = 0;
        unreverse_scal();
    }
}

void edit_histogram_limits() {
    HistogramLimits& limits = g_histogram_limits;
    if (limits.hist_manual) {
        limits.hist_manual = 0;
        unreverse_scal();
        return;
    }
    limits.hist_manual = 1;
    reverse_scal();
    double values[MAX_BOUNDS] = {limits.hist_lower, limits.hist_upper, 0.0};
    bool opened = false;
    if (run_bounds_window(HISTOGRAM_FORM, values, &opened)) {
        limits.hist_lower = single_precision(values[0]);
        limits.hist_upper = single_precision(values[1]);
    } else if (opened) {
        limits.hist_manual = 0;
    }
    if (!limits.hist_manual) unreverse_scal();
}
