// The attribute set-up form inside the data file screen: painting it, the three field groups
// (chart type, interval or groups and average, defect names and their averages) with their key
// tables, the chart toggles of row 25 and the manual chart scale window.
#include "attributes/attribute_setup.h"

#include <algorithm>
#include <cassert>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "values/job_codes.h"
#include "shell/install_screens.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

// The three shapes of the form: ENTER DATA (and the ASCII import), the chart, the printed
// listing. They index the move columns of the key tables below.
enum Activity { ENTERING = 0, CHARTING = 1, LISTING = 2 };

Activity activity_of(int job) {
    if (job == JOB_ENTER_DATA || job == JOB_IMPORT_ASCII) return ENTERING;
    if (job == JOB_PRINT_DATA) return LISTING;
    return CHARTING;
}

constexpr int LAST_CHART_TYPE_FIELD = 10;
constexpr int LAST_NAME_FIELD = 32;
constexpr int LAST_DEFECT_FIELD = 33;

constexpr int HELP_SCALE = 19, HELP_CHART_TYPE = 25, HELP_INTERVAL = 26, HELP_GROUPS = 27,
              HELP_AVERAGE = 28, HELP_DEFECT_NAMES = 29, HELP_DEFECT_SELECT = 30,
              HELP_DEFECT_AVERAGE = 31;
constexpr int LINE_CHART = 2, LINE_CHART_SELECT = 4, LINE_SCALE = 8, LINE_ENTRY = 10,
              LINE_ENTRY_SELECT = 11, LINE_LISTING = 12;

// Moves of the key tables besides the relative ones: the navigator hands back anything at or
// below -10 as it is. ENTER on a choice is -13; the function keys come back as their own
// codes; to_field(f) goes to field f wherever the cursor is.
constexpr int MOVE_SELECT = -13;
constexpr int NOT_OFFERED = INT_MIN;
constexpr int to_field(int field) { return -100 - field; }
// The form's fields never wrap round: each group hands a field beyond its own on to the data
// file screen's loop, so the navigator is given a highest field no move can pass.
constexpr int NO_WRAP = 99;

struct KeyRow {
    int key;
    int move[3];  // by column; NOT_OFFERED leaves the key out, so the field beeps at it
};

constexpr int F2 = KEY_F2, F3 = KEY_F3, F4 = KEY_F4, F5 = KEY_F5, F6 = KEY_F6;
constexpr int NO = NOT_OFFERED;

// Chart-type column, fields 7-10. Columns: entering data, charting (the listing has none).
constexpr KeyRow CHART_TYPE_KEYS[] = {
    {KEY_ENTER, {MOVE_SELECT, MOVE_SELECT, NO}},
    {KEY_UP, {-1, -1, NO}},
    {KEY_LEFT, {-1, -1, NO}},
    {KEY_DOWN, {1, 1, NO}},
    {KEY_RIGHT, {to_field(SETUP_FIELD_DEFECTS), to_field(SETUP_FIELD_DEFECTS), NO}},
    {KEY_F1, {0, 0, NO}},
    {KEY_F9, {0, 0, NO}},
    {KEY_F2, {NO, F2, NO}},
    {KEY_F3, {NO, F3, NO}},
    {KEY_F4, {NO, F4, NO}},
    {KEY_F5, {NO, F5, NO}},
    {KEY_F6, {NO, F6, NO}},
    {KEY_ESC, {CODE_ESC, CODE_ESC, NO}},
    {KEY_PGUP, {CODE_ESC, CODE_ESC, NO}},
    {KEY_F10, {CODE_F10, CODE_F10, NO}},
    {KEY_PGDN, {CODE_PGDN, CODE_PGDN, NO}},
};

// INTERVAL (entering data), FIRST / LAST / Average (charting), FIRST / LAST (listing), fields
// 11-13. Columns: entering, charting, listing.
constexpr int TO_NAMES = to_field(SETUP_FIELD_DEFECTS);
constexpr int TO_FIRST = to_field(1);
constexpr KeyRow GROUP_KEYS[] = {
    {KEY_ENTER, {TO_NAMES, 1, 1}},
    {KEY_DOWN, {TO_NAMES, 1, 1}},
    {KEY_UP, {-1, -1, -1}},
    {KEY_RIGHT, {TO_NAMES, TO_NAMES, TO_FIRST}},
    {KEY_LEFT, {TO_FIRST, TO_FIRST, TO_FIRST}},
    {KEY_F1, {0, 0, 0}},
    {KEY_F9, {0, 0, 0}},
    {KEY_F2, {NO, F2, NO}},
    {KEY_F3, {NO, F3, NO}},
    {KEY_F4, {NO, F4, NO}},
    {KEY_F5, {NO, F5, NO}},
    {KEY_F6, {NO, F6, NO}},
    {KEY_ESC, {CODE_ESC, CODE_ESC, CODE_ESC}},
    {KEY_PGUP, {CODE_ESC, CODE_ESC, CODE_ESC}},
    {KEY_F10, {CODE_F10, CODE_F10, CODE_PGDN}},
    {KEY_PGDN, {CODE_PGDN, CODE_PGDN, CODE_PGDN}},
};

// Defect fields 14-33. Columns: a name while entering data, a name on a c or u chart (ENTER
// picks the defect to chart), a defect's average on a c or u chart.
enum DefectColumn { NAME_ENTRY = 0, NAME_SELECT = 1, DEFECT_AVERAGE = 2 };
constexpr KeyRow DEFECT_KEYS[] = {
    {KEY_ENTER, {2, MOVE_SELECT, 2}},
    {KEY_DOWN, {2, 2, 2}},
    {KEY_UP, {-2, -2, -2}},
    {KEY_LEFT, {-2, -1, -1}},
    {KEY_RIGHT, {NO, 1, 1}},
    {KEY_F1, {0, 0, 0}},
    {KEY_F9, {0, 0, 0}},
    {KEY_F2, {NO, F2, F2}},
    {KEY_F3, {NO, F3, F3}},
    {KEY_F4, {NO, F4, F4}},
    {KEY_F5, {NO, F5, F5}},
    {KEY_F6, {NO, F6, F6}},
    {KEY_ESC, {CODE_ESC, CODE_ESC, CODE_ESC}},
    {KEY_PGUP, {CODE_ESC, CODE_ESC, CODE_ESC}},
    {KEY_F10, {CODE_F10, CODE_F10, CODE_F10}},
    {KEY_PGDN, {CODE_PGDN, CODE_PGDN, CODE_PGDN}},
};

// The manual scale window's two bounds.
constexpr int SCALE_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP, KEY_F1, KEY_ESC, KEY_F10, 0};
constexpr int SCALE_MOVES[] = {1, 1, -1, 0, CODE_ESC, CODE_F10};

// The parallel key and move lists the navigator and the field editors take (keys end in 0).
struct KeyList {
    int keys[20];
    int moves[20];
};

template <std::size_t N>
KeyList key_list(const KeyRow (&rows)[N], int column) {
    static_assert(N < 20);
    assert(column >= 0 && column < 3);
    KeyList list{};
    int n = 0;
    for (const KeyRow& row : rows) {
        if (row.move[column] == NOT_OFFERED) continue;
        list.keys[n] = row.key;
        list.moves[n] = row.move[column];
        ++n;
    }
    list.keys[n] = 0;
    return list;
}

// The next field (or code) for `key` (0: read one), with to_field moves resolved.
int next_field(int key, int field, int help_topic, const KeyList& list) {
    int next = navigate_key(key, field, NO_WRAP, help_topic, list.keys, list.moves);
    return next <= to_field(0) ? to_field(0) - next : next;
}

constexpr const char* CHART_NAMES[4] = {" p Chart", "np Chart", " c Chart", " u Chart"};
constexpr const char* CHART_TAGS[4] = {"p ", "np", "c ", "u "};
// Decimals of the average line: as painted, and as rewritten when the chart type changes.
constexpr int AVERAGE_DECIMALS_DRAWN[4] = {6, 0, 3, 3};
constexpr int AVERAGE_DECIMALS_CHOSEN[4] = {6, 0, 6, 6};

constexpr int CHART_ROW_CELLS = 10, NAME_CELLS = 10, NUMBER_CELLS = 4, AVERAGE_CELLS = 8,
              SCALE_CELLS = 6, TOGGLE_CELLS = 4;
constexpr int CHART_COL = 10, NAME_LABEL_COL = 40, NAME_COL = 45, DEFECT_AVERAGE_COL = 60;
constexpr int INTERVAL_COL = 20, GROUP_COL = 16, AVERAGE_ROW = 20, TAG_COL = 18,
              AVERAGE_COL = 20;
constexpr int KEY_BAR_ROW = 25, CALC_COL = 12, F3_LABEL_COL = 17, SCAL_COL = 28,
              AVGN_COL = 36, GRID_COL = 44;

int chart_index(int chart_type) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    return chart_type - CHART_P;
}

int defect_of(int field) { return (field - SETUP_FIELD_DEFECTS) / 2 + 1; }
bool is_name_field(int field) { return (field - SETUP_FIELD_DEFECTS) % 2 == 0; }
int defect_row(int k) { return 10 + k; }

// The defect count as a loop bound: the file job refuses headers outside 0..10 at open.
int defects_in_use(const AttributesHeader& header) {
    return std::clamp<int>(header.defect_count, 0, MAX_DEFECTS);
}

void put_at(int row, int col, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    put_string(text);
}

void reverse_bar(int row, int col, int cells) {
    cursor_ctl(row, col, CUR_SET);
    mark_cells(cells, MARK_REVERSE);
}

// Reversing drops a bright foreground; marking again with a bright text colour gives it back.
void unreverse_bar(int row, int col, int cells) {
    cursor_ctl(row, col, CUR_SET);
    mark_cells(cells, MARK_REVERSE);
    if (g_text_fg > 7) mark_cells(cells, MARK_BRIGHT);
}

// A toggle's word on the key bar, switched between reversed and plain.
void flip_toggle_mark(int col) {
    cursor_ctl(KEY_BAR_ROW, col, CUR_SET);
    mark_cells(TOGGLE_CELLS, MARK_REVERSE);
    if (g_text_fg > 7) mark_cells(TOGGLE_CELLS, MARK_BRIGHT);
}

void put_real(int row, int col, int maxlen, int decimals, double value) {
    char text[17];
    format_real(maxlen, decimals, value, text);
    put_at(row, col, text);
}

void put_number(int row, int col, long value) {
    char text[16];
    std::snprintf(text, sizeof text, "%-4ld", value);
    put_at(row, col, text);
}

// The data file screen's frame, whose colours the help lines take.
Window form_window() {
    const ColourTriple& c = g_settings.colours[COL_DATA_ENTRY];
    return Window{2, 1, 22, 80, c.text_fg, c.text_bg, -1, c.frame_fg, c.text_bg,
                  BOX_SINGLE_H_DOUBLE_V};
}

double chart_average(int chart_type, const AttributesHeader& header) {
    switch (chart_type) {
        case CHART_P: return header.p_bar;
        case CHART_NP: return header.np_bar;
        case CHART_C: return header.defects[0].c_bar;
        default: return header.defects[0].u_bar;
    }
}

void store_chart_average(int chart_type, double value, AttributesHeader& header) {
    switch (chart_type) {
        case CHART_P: header.p_bar = static_cast<float>(value); break;
        // An np chart counts whole defectives.
        case CHART_NP: header.np_bar = static_cast<float>(nearest_long(value)); break;
        case CHART_C: header.defects[0].c_bar = static_cast<float>(value); break;
        default: header.defects[0].u_bar = static_cast<float>(value); break;
    }
}

// The per-defect average a c or u chart shows, a blank for p and np.
void put_defect_average(int k, int chart_type, const AttributesHeader& header) {
    const DefectSlot& slot = header.defects[k];
    if (chart_type == CHART_C)
        put_real(defect_row(k), DEFECT_AVERAGE_COL, AVERAGE_CELLS, 4, slot.c_bar);
    else if (chart_type == CHART_U)
        put_real(defect_row(k), DEFECT_AVERAGE_COL, AVERAGE_CELLS, 4, slot.u_bar);
    else
        put_at(defect_row(k), DEFECT_AVERAGE_COL, " ");
}

// --- the chart toggles and the manual scale -------------------------------------------------

void edit_manual_scale(AttributesHeader& header) {
    if (header.manual_scale) {
        header.manual_scale = 0;
        flip_toggle_mark(SCAL_COL);
        return;
    }
    header.manual_scale = 1;
    flip_toggle_mark(SCAL_COL);

    const ColourTriple& c = g_settings.colours[COL_NOTES];
    Window win{5, 20, 11, 60, c.text_fg, c.text_bg, -1, c.frame_fg, c.text_bg,
               BOX_DOUBLE_H_SINGLE_V};
    WindowHandle handle = open_window(win);
    if (!handle) {
        // Without the window no bounds were given: the automatic scale stays.
        show_error(ERR_NO_MEMORY);
        header.manual_scale = 0;
        flip_toggle_mark(SCAL_COL);
        return;
    }
    show_help_line(win, LINE_SCALE);
    reverse_bar(5, 25, 29);
    put_string("Mannualy setting chart scale.");
    reverse_bar(11, 25, 29);
    put_string("  F10 to save, Esc to quit.");
    put_at(7, 22, "Chart upper bound:");
    put_at(8, 22, "Chart lower bound:");
    double bounds[2] = {header.scale_upper, header.scale_lower};
    for (int i = 0; i < 2; ++i) {
        reverse_bar(7 + i, 47, SCALE_CELLS);
        put_real(7 + i, 47, SCALE_CELLS, 4, bounds[i]);
    }

    int field = 1;
    for (;;) {
        cursor_ctl(6 + field, 47, CUR_SET);
        int end_key = 0;
        input_real(SCALE_CELLS, &bounds[field - 1], &end_key, SCALE_KEYS);
        int next = navigate_key(end_key, field, 2, HELP_SCALE, SCALE_KEYS, SCALE_MOVES);
        if (next == CODE_F10) {
            header.scale_upper = static_cast<float>(bounds[0]);
            header.scale_lower = static_cast<float>(bounds[1]);
            break;
        }
        if (next == CODE_ESC) {
            header.manual_scale = 0;
            break;
        }
        field = next;
    }
    close_window(win, handle);
    if (!header.manual_scale) flip_toggle_mark(SCAL_COL);
}

// F2-F6 of a chart form: true when `code` was one of them.
bool run_function_key(int code, const AttributeSetup& setup, AttributesHeader& header) {
    switch (code) {
        case KEY_F2:
            *setup.calc_averages = !*setup.calc_averages;
            flip_toggle_mark(CALC_COL);
            return true;
        case KEY_F3:
            if (setup.output == DEST_PRINTER) {
                g_label_by_number = !g_label_by_number;
                put_at(KEY_BAR_ROW, F3_LABEL_COL, g_label_by_number ? "F3 NUM " : "F3 TIME");
            } else {
                set_cursor_shape(CURSOR_HIDDEN);
                set_screen_type();
                set_cursor_shape(CURSOR_LINE);
            }
            return true;
        case KEY_F4:
            edit_manual_scale(header);
            return true;
        case KEY_F5:
            *setup.use_average_n = !*setup.use_average_n;
            flip_toggle_mark(AVGN_COL);
            return true;
        case KEY_F6:
            *setup.show_grid = !*setup.show_grid;
            flip_toggle_mark(GRID_COL);
            return true;
        default:
            return false;
    }
}

// --- chart-type column ----------------------------------------------------------------------

void choose_chart_type(int field, AttributeSetup& setup, const AttributesHeader& header) {
    unreverse_bar(setup.chart_type + 7, CHART_COL, CHART_ROW_CELLS);
    reverse_bar(field + 4, CHART_COL, CHART_ROW_CELLS);
    setup.chart_type = field - 3;
    if (activity_of(setup.activity) == ENTERING) return;

    int c = chart_index(setup.chart_type);
    put_at(AVERAGE_ROW, TAG_COL, CHART_TAGS[c]);
    put_at(AVERAGE_ROW, AVERAGE_COL, "        ");
    put_real(AVERAGE_ROW, AVERAGE_COL, AVERAGE_CELLS, AVERAGE_DECIMALS_CHOSEN[c],
             chart_average(setup.chart_type, header));
    for (int k = 1; k <= defects_in_use(header); ++k) {
        // The old chart's number may be longer than the new one.
        put_at(defect_row(k), DEFECT_AVERAGE_COL, "        ");
        put_defect_average(k, setup.chart_type, header);
    }
}

int edit_chart_type_field(int field, AttributeSetup& setup, AttributesHeader& header) {
    Activity activity = activity_of(setup.activity);
    assert(activity != LISTING);
    const KeyList keys = key_list(CHART_TYPE_KEYS, activity);
    for (;;) {
        show_help_line(form_window(), activity == ENTERING ? LINE_ENTRY_SELECT : LINE_CHART_SELECT);
        cursor_ctl(field + 4, CHART_COL, CUR_SET);
        int next = next_field(0, field, HELP_CHART_TYPE, keys);
        if (next == MOVE_SELECT)
            choose_chart_type(field, setup, header);
        else if (run_function_key(next, setup, header))
            continue;
        else if (next >= SETUP_FIELD_CHART_TYPE && next <= LAST_CHART_TYPE_FIELD)
            field = next;
        else
            return next;
    }
}

// --- INTERVAL, FIRST, LAST, Average ---------------------------------------------------------

// An integer field of the group, with the range of the value it is kept in.
struct IntegerField {
    int row, col;
    long lowest, highest;
};
constexpr IntegerField INTERVAL_FIELD = {17, INTERVAL_COL, INT16_MIN, INT16_MAX};
constexpr IntegerField GROUP_FIELDS[2] = {{17, GROUP_COL, INT_MIN, INT_MAX},
                                          {18, GROUP_COL, INT_MIN, INT_MAX}};

// Edits `value` in its 4-digit field until what is typed fits where it is kept.
int edit_integer(const IntegerField& field, int value, int* end_key, const int* end_keys) {
    for (;;) {
        cursor_ctl(field.row, field.col, CUR_SET);
        long typed = value;
        input_long(NUMBER_CELLS, &typed, end_key, end_keys);
        if (typed >= field.lowest && typed <= field.highest) return static_cast<int>(typed);
        show_error(ERR_INVALID_ENTRY);
        put_at(field.row, field.col, "    ");
        put_number(field.row, field.col, value);
    }
}

int edit_group_fields(int field, AttributeSetup& setup, AttributesHeader& header) {
    Activity activity = activity_of(setup.activity);
    const KeyList keys = key_list(GROUP_KEYS, activity);
    int last_field = activity == ENTERING  ? SETUP_FIELD_FIRST
                     : activity == LISTING ? SETUP_FIELD_LAST
                                           : SETUP_FIELD_AVERAGE;
    field = std::min(field, last_field);
    for (;;) {
        int end_key = 0;
        int help_topic = HELP_GROUPS;
        if (activity == ENTERING) {
            show_help_line(form_window(), LINE_ENTRY);
            help_topic = HELP_INTERVAL;
            header.interval = static_cast<int16_t>(
                edit_integer(INTERVAL_FIELD, header.interval, &end_key, keys.keys));
        } else {
            show_help_line(form_window(), activity == LISTING ? LINE_LISTING : LINE_CHART);
            if (field == SETUP_FIELD_AVERAGE) {
                help_topic = HELP_AVERAGE;
                cursor_ctl(AVERAGE_ROW, AVERAGE_COL, CUR_SET);
                double shown = chart_average(setup.chart_type, header);
                double value = shown;
                input_real(AVERAGE_CELLS, &value, &end_key, keys.keys);
                // Passing over the field keeps a calculated np average as it is.
                if (value != shown) store_chart_average(setup.chart_type, value, header);
            } else {
                int& group = field == SETUP_FIELD_FIRST ? setup.first : setup.last;
                group = edit_integer(GROUP_FIELDS[field - SETUP_FIELD_FIRST], group, &end_key,
                                     keys.keys);
            }
        }
        int next = next_field(end_key, field, help_topic, keys);
        if (run_function_key(next, setup, header)) continue;
        if (next >= SETUP_FIELD_FIRST && next <= last_field) {
            field = next;
            continue;
        }
        // The listing has no Average: going on past LAST runs it.
        if (activity == LISTING && next == SETUP_FIELD_AVERAGE) return CODE_PGDN;
        return next;
    }
}

// --- defect names and averages --------------------------------------------------------------

void select_defect(int k, AttributeSetup& setup) {
    if (setup.selected_defect >= 1 && setup.selected_defect <= MAX_DEFECTS)
        unreverse_bar(defect_row(setup.selected_defect), NAME_COL, NAME_CELLS);
    reverse_bar(defect_row(k), NAME_COL, NAME_CELLS);
    setup.selected_defect = k;
}

// Names typed while entering data; a name typed into the first free slot adds a defect.
int edit_defect_names(int field, AttributesHeader& header) {
    const KeyList keys = key_list(DEFECT_KEYS, NAME_ENTRY);
    if (!is_name_field(field)) --field;
    for (;;) {
        int k = defect_of(field);
        show_help_line(form_window(), LINE_ENTRY);
        cursor_ctl(defect_row(k), NAME_COL, CUR_SET);
        char* name = header.defects[k].name;
        int end_key = 0;
        input_line(NAME_CELLS, name, &end_key, keys.keys);
        if (k == header.defect_count + 1 && end_key != KEY_ESC && name[0] != '\0' &&
            std::strcmp(name, " ") != 0)
            ++header.defect_count;
        int next = next_field(end_key, field, HELP_DEFECT_NAMES, keys);
        if (next > LAST_NAME_FIELD) return CODE_PGDN;
        if (next < SETUP_FIELD_DEFECTS) return next;
        field = next;
    }
}

// A c or u chart: ENTER on a name picks the defect to chart; the averages can be typed.
int edit_defect_choice(int field, AttributeSetup& setup, AttributesHeader& header) {
    for (;;) {
        int k = defect_of(field);
        if (field > LAST_DEFECT_FIELD || k > defects_in_use(header)) return CODE_PGDN;
        int next;
        if (is_name_field(field)) {
            const KeyList keys = key_list(DEFECT_KEYS, NAME_SELECT);
            show_help_line(form_window(), LINE_CHART_SELECT);
            cursor_ctl(defect_row(k), NAME_COL, CUR_SET);
            next = next_field(0, field, HELP_DEFECT_SELECT, keys);
            if (next == MOVE_SELECT) {
                select_defect(k, setup);
                continue;
            }
        } else {
            const KeyList keys = key_list(DEFECT_KEYS, DEFECT_AVERAGE);
            show_help_line(form_window(), LINE_CHART);
            cursor_ctl(defect_row(k), DEFECT_AVERAGE_COL, CUR_SET);
            DefectSlot& slot = header.defects[k];
            float& average = setup.chart_type == CHART_C ? slot.c_bar : slot.u_bar;
            double value = average;
            int end_key = 0;
            input_real(AVERAGE_CELLS, &value, &end_key, keys.keys);
            average = static_cast<float>(value);
            next = next_field(end_key, field, HELP_DEFECT_AVERAGE, keys);
        }
        if (run_function_key(next, setup, header)) continue;
        if (next < SETUP_FIELD_DEFECTS) return next;
        field = next;
    }
}

int edit_defect_fields(int field, AttributeSetup& setup, AttributesHeader& header) {
    if (field < SETUP_FIELD_DEFECTS) return SETUP_FIELD_CHART_TYPE;
    Activity activity = activity_of(setup.activity);
    if (activity == ENTERING) return edit_defect_names(field, header);
    // p and np charts have no use for the defects: back to the chart types.
    if (setup.chart_type == CHART_P || setup.chart_type == CHART_NP) return SETUP_FIELD_CHART_TYPE;
    return edit_defect_choice(field, setup, header);
}

}  // namespace

void draw_attribute_setup(int activity, int chart_type, int first, int last,
                          const AttributesHeader& header) {
    Activity shape = activity_of(activity);
    int c = chart_index(chart_type);
    if (shape != LISTING) {
        put_at(9, CHART_COL, "CHART TYPE");
        put_at(9, NAME_LABEL_COL, " DEFECT NAME");
        for (int i = 0; i < 4; ++i) put_at(11 + i, CHART_COL, CHART_NAMES[i]);
        reverse_bar(chart_type + 7, CHART_COL, CHART_ROW_CELLS);
        for (int k = 1; k <= MAX_DEFECTS; ++k) {
            char label[8];
            std::snprintf(label, sizeof label, "%2d:", k);
            put_at(defect_row(k), NAME_LABEL_COL, label);
            if (shape == ENTERING) reverse_bar(defect_row(k), NAME_COL, NAME_CELLS);
            char name[NAME_CELLS + 1] = {};
            std::memcpy(name, header.defects[k].name, strnlen(header.defects[k].name, NAME_CELLS));
            put_at(defect_row(k), NAME_COL, name);
        }
        if (shape == CHARTING) {
            for (int k = 1; k <= defects_in_use(header); ++k) {
                reverse_bar(defect_row(k), DEFECT_AVERAGE_COL, AVERAGE_CELLS);
                put_defect_average(k, chart_type, header);
            }
        }
    }
    if (shape == ENTERING) {
        put_at(17, 10, "INTERVAL");
        reverse_bar(17, INTERVAL_COL, NUMBER_CELLS);
        put_number(17, INTERVAL_COL, header.interval);
        return;
    }
    put_at(16, 10, "   GROUPS");
    put_at(17, 10, "FIRST");
    reverse_bar(17, GROUP_COL, NUMBER_CELLS);
    put_number(17, GROUP_COL, first);
    put_at(18, 10, "LAST");
    reverse_bar(18, GROUP_COL, NUMBER_CELLS);
    put_number(18, GROUP_COL, last);
    if (shape == LISTING) return;

    put_at(9, DEFECT_AVERAGE_COL, "Avg c or u");
    put_at(AVERAGE_ROW, 10, "Average   ");
    put_at(AVERAGE_ROW, TAG_COL, CHART_TAGS[c]);
    reverse_bar(AVERAGE_ROW, AVERAGE_COL, AVERAGE_CELLS);
    put_real(AVERAGE_ROW, AVERAGE_COL, AVERAGE_CELLS, AVERAGE_DECIMALS_DRAWN[c],
             chart_average(chart_type, header));
}

int edit_attribute_setup(int field, AttributeSetup& setup, AttributesHeader& header) {
    assert(field >= SETUP_FIELD_CHART_TYPE && field <= LAST_DEFECT_FIELD);
    Activity activity = activity_of(setup.activity);
    if (activity == LISTING) {
        // The listing's form is FIRST and LAST alone.
        if (field > SETUP_FIELD_LAST) return CODE_PGDN;
        return edit_group_fields(std::max(field, SETUP_FIELD_FIRST), setup, header);
    }
    if (field <= LAST_CHART_TYPE_FIELD) return edit_chart_type_field(field, setup, header);
    if (field < SETUP_FIELD_DEFECTS) return edit_group_fields(field, setup, header);
    return edit_defect_fields(field, setup, header);
}
