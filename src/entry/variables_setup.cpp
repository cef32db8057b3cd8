// The four set-up screens of the variables jobs (specification, chart, process study, print):
// their layouts, the field tables that drive editing and moving between fields, the function
// keys of each screen, and the validation of the set-up before a job may run.
#include "entry/variables_setup.h"

#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "values/job_codes.h"
#include "entry/setup_windows.h"
#include "shell/install_screens.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

// The data file job numbers the header fields 1-6 and this screen's fields from 7 on.
constexpr int FIRST_FIELD = 7;
constexpr int FIELD_OFFSET = FIRST_FIELD - 1;

// Moves of the field tables that are not relative: back to a header field, or PgDn.
constexpr int MOVE_HEADER_FIRST = 10, MOVE_HEADER_LAST = 11, MOVE_PGDN = CODE_PGDN;
constexpr int HEADER_FIRST = 1, HEADER_LAST = 6;

constexpr int HELP_LINE_ENTRY = 10, HELP_LINE_CHART = 2, HELP_LINE_PRINT = 12,
              HELP_LINE_CHOICE = 4;

constexpr int REAL_CHARS = 9, MEAN_CHARS = 11, SHOWN_DECIMALS = 4;
constexpr int UNITS_CHARS = 10;

enum class Screen { entry, chart, study, print };

// What a field edits, and also how a value is shown.
enum class Slot {
    none, nominal, lower_spec, upper_spec, units, base, decimals, sample_size, interval,
    moving_size, mean_xbar, mean_range, chart_type, start_group, end_group, cells
};

struct Field {
    Slot slot;
    int row, col;  // the value, or the choice's line
    int width;     // editor length
    int cells;     // reversed cells
    int choice;    // the chart type or sigma source a choice field selects
    int help;
    int enter, left, right, up, down;
};

constexpr int PGDN = MOVE_PGDN, HEAD1 = MOVE_HEADER_FIRST, HEAD6 = MOVE_HEADER_LAST;

constexpr Field ENTRY_FIELDS[] = {
    {Slot::nominal,     11, 18, 9, 9,  0, 36, +1, HEAD6, +1, HEAD6, +3},
    {Slot::lower_spec,  11, 43, 9, 9,  0, 37, +1, -1, +1, HEAD6, +3},
    {Slot::upper_spec,  11, 68, 9, 9,  0, 38, +1, -1, +1, HEAD6, +3},
    {Slot::units,       15, 18, 9, 10, 0, 40, +1, -1, +1, -3, +3},
    {Slot::base,        15, 43, 5, 5,  0, 41, +1, -1, +1, -3, +3},
    {Slot::decimals,    15, 68, 1, 1,  0, 41, +1, -1, +1, -3, +3},
    {Slot::sample_size, 19, 18, 3, 2,  0, 43, +1, -1, +1, -3, PGDN},
    {Slot::interval,    19, 43, 4, 4,  0, 26, +1, -1, +1, -3, PGDN},
    {Slot::moving_size, 19, 68, 2, 2,  0, 44, PGDN, -1, PGDN, -3, PGDN},
};
// Once a file exists only the specification limits and the units may change.
constexpr int ENTRY_FIELDS_EXISTING = 4;

constexpr Field CHART_FIELDS[] = {
    {Slot::mean_xbar,   15, 18, 9, 11, 0, 33, +1, HEAD6, +1, HEAD6, +2},
    {Slot::mean_range,  15, 68, 9, 11, 0, 34, +1, -1, +1, HEAD6, +4},
    {Slot::chart_type,  18, 15, 0, 21, 1, 35, 0, -1, +3, -2, +1},
    {Slot::chart_type,  19, 15, 0, 21, 2, 35, 0, -2, +2, -1, +1},
    {Slot::chart_type,  20, 15, 0, 21, 3, 35, 0, -3, +1, -1, PGDN},
    {Slot::start_group, 19, 68, 5, 5,  0, 27, +1, -3, +1, -4, +1},
    {Slot::end_group,   20, 68, 5, 5,  0, 27, PGDN, -4, PGDN, -1, PGDN},
};

constexpr Field STUDY_FIELDS[] = {
    {Slot::nominal,     11, 18, 9, 9,  0, 36, +1, HEAD6, +1, HEAD6, +3},
    {Slot::lower_spec,  11, 43, 9, 9,  0, 37, +1, -1, +1, HEAD6, +2},
    {Slot::upper_spec,  11, 68, 9, 9,  0, 38, +1, -1, +1, HEAD6, +4},
    {Slot::chart_type,  18, 15, 0, 21, 1, 39, 0, -1, +3, -3, +1},
    {Slot::chart_type,  19, 15, 0, 21, 2, 39, 0, -2, +2, -1, +1},
    {Slot::cells,       21, 23, 2, 2,  0, 42, +1, -3, +1, -1, PGDN},
    {Slot::start_group, 19, 68, 5, 5,  0, 27, +1, -3, HEAD1, -4, +1},
    {Slot::end_group,   20, 68, 5, 5,  0, 27, PGDN, -4, PGDN, -1, PGDN},
};

// Fields 1-6 of the print screen hold no editor; the cursor starts on 7.
constexpr Field NO_FIELD{Slot::none, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr Field PRINT_FIELDS[] = {
    NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD, NO_FIELD,
    {Slot::start_group, 19, 68, 5, 5, 0, 27, +1, +1, +1, +1, +1},
    {Slot::end_group,   20, 68, 5, 5, 0, 27, PGDN, -1, PGDN, -1, PGDN},
};
constexpr int PRINT_FIRST_FIELD = 7;

struct Label {
    int row, col;
    const char* text;
};

constexpr Label ENTRY_LABELS[] = {
    {9, 27, "SPECIFICATION INFORMATION"}, {13, 30, "DATA INFORMATION"},
    {17, 30, "SAMPLE INFORMATION"},
    {11, 3, "Nominal     -->"}, {11, 28, "Lower Spec. -->"}, {11, 53, "Upper Spec. -->"},
    {15, 3, "Units       -->"}, {15, 28, "Base        -->"}, {15, 53, "Decimals    -->"},
    {19, 3, "Sample Size -->"}, {19, 28, "Interval    -->"}, {19, 53, "Moving Size -->"},
};

constexpr Label FRAME_LABELS[] = {
    {9, 27, "SPECIFICATION INFORMATION"},
    {11, 3, "Nominal     -->"}, {11, 28, "Lower Spec. -->"}, {11, 53, "Upper Spec. -->"},
    {13, 27, "  CONTROL CHART MEANS  "},
    {15, 3, "Mean  Xbar  -->"}, {15, 53, "Mean Range  -->"},
    {17, 55, "GROUPS INCLUDED"},
    {19, 50, "Starting Group = "}, {20, 50, "Ending Group   = "},
};

constexpr Label CHART_LABELS[] = {
    {17, 20, "CHART TYPE"},
    {18, 15, "Chart for Individuals"}, {19, 15, "Xbar and Range Charts"},
    {20, 15, "Tests for Control"},
};

constexpr Label STUDY_LABELS[] = {
    {17, 20, "SIGMA SOURCE"},
    {18, 15, "From Individuals"}, {19, 15, "From Control Chart"},
    {21, 15, "CELLS ="},
};

struct ValueAt {
    Slot slot;
    int row, col;
};

// Every value the frame of the chart, study and print screens shows.
constexpr ValueAt FRAME_VALUES[] = {
    {Slot::nominal, 11, 18},   {Slot::lower_spec, 11, 43}, {Slot::upper_spec, 11, 68},
    {Slot::mean_xbar, 15, 18}, {Slot::mean_range, 15, 68},
    {Slot::start_group, 19, 68}, {Slot::end_group, 20, 68},
};

template <typename T, std::size_t N>
constexpr int count_of(const T (&)[N]) {
    return static_cast<int>(N);
}

struct ScreenLayout {
    const Field* fields;
    int field_count;
    const Label* labels;  // besides the frame's
    int label_count;
    bool frame;           // the chart, study and print screens share a frame
    int help_line;
};

constexpr ScreenLayout LAYOUTS[] = {
    {ENTRY_FIELDS, count_of(ENTRY_FIELDS), ENTRY_LABELS, count_of(ENTRY_LABELS), false,
     HELP_LINE_ENTRY},
    {CHART_FIELDS, count_of(CHART_FIELDS), CHART_LABELS, count_of(CHART_LABELS), true,
     HELP_LINE_CHART},
    {STUDY_FIELDS, count_of(STUDY_FIELDS), STUDY_LABELS, count_of(STUDY_LABELS), true,
     HELP_LINE_CHART},
    {PRINT_FIELDS, count_of(PRINT_FIELDS), nullptr, 0, true, HELP_LINE_PRINT},
};

// What the function keys do on each screen.
enum class Action { beep, calc_means, screen_or_label, manual_scale, histogram_limits,
                    first_field, grid };
constexpr int ACTION_KEYS[] = {KEY_F2, KEY_F3, KEY_F4, KEY_F6};
constexpr Action ACTIONS[4][4] = {
    // F2                F3                       F4                        F6
    {Action::beep,       Action::screen_or_label, Action::first_field,      Action::grid},
    {Action::calc_means, Action::screen_or_label, Action::manual_scale,     Action::grid},
    {Action::beep,       Action::screen_or_label, Action::histogram_limits, Action::beep},
    {Action::calc_means, Action::beep,            Action::first_field,      Action::grid},
};

constexpr int KEY_BAR_ROW = 25;
constexpr int CALC_COL = 12, LABEL_COL = 17, GRID_COL = 44, TOGGLE_CELLS = 4;

// Keys the field editors stop on: the moves, the commands and the function keys.
constexpr int END_KEYS[] = {KEY_ENTER, KEY_LEFT, KEY_RIGHT, KEY_UP,  KEY_DOWN, KEY_F1,
                            KEY_ESC,   KEY_PGUP, KEY_F10,   KEY_PGDN, KEY_F2,  KEY_F3,
                            KEY_F4,    KEY_F6,   0};
// The navigator's keys; a field's moves go into the first five places.
constexpr int NAV_KEYS[] = {KEY_ENTER, KEY_LEFT, KEY_RIGHT, KEY_UP, KEY_DOWN, KEY_F1,
                            KEY_ESC,   KEY_PGUP, KEY_F10,   KEY_PGDN, 0};

Screen screen_of(int job) {
    switch (job) {
        case JOB_ENTER_DATA:
        case JOB_IMPORT_ASCII: return Screen::entry;
        case JOB_CHART_DATA: return Screen::chart;
        case JOB_PROCESS_STUDY: return Screen::study;
        case JOB_PRINT_DATA: return Screen::print;
        default: assert(false && "no set-up screen for this job"); return Screen::entry;
    }
}

const ScreenLayout& layout_of(Screen screen) { return LAYOUTS[static_cast<int>(screen)]; }

int field_count(Screen screen, int file_is_new) {
    if (screen == Screen::entry && !file_is_new) return ENTRY_FIELDS_EXISTING;
    return layout_of(screen).field_count;
}

// The job's box, whose colours the help line takes.
Window setup_window() {
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    return Window{2, 1, 22, 80, colours.text_fg, colours.text_bg, -1, colours.frame_fg,
                  colours.text_bg, BOX_SINGLE_H_DOUBLE_V};
}

void put_at(int row, int col, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    put_string(text);
}

// Reversing twice drops the intensity of a bright text colour; it is put back.
void unreverse(int count) {
    int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);
    mark_cells(count, MARK_REVERSE);
    if (g_text_fg > 7 && g_text_fg < 16) {
        cursor_ctl(row, col, CUR_SET);
        mark_cells(count, MARK_BRIGHT);
    }
}

// Shows a toggle's word reversed exactly while it is on, whatever the cells showed before (the
// PRINT DATA bar does not draw the word, so its cells start plain with CALC on).
void toggle_cells(int row, int col, int count, bool now_on) {
    cursor_ctl(row, col, CUR_SET);
    const uint8_t plain = make_attribute(g_text_fg, g_text_bg);
    const bool reversed = read_screen_attribute() != plain;
    cursor_ctl(row, col, CUR_SET);
    if (now_on && !reversed)
        mark_cells(count, MARK_REVERSE);
    else if (!now_on && reversed)
        unreverse(count);
}

// The values a screen edits besides the header.
struct JobValues {
    int chart_type, start_group, end_group, cells;
};

double* real_slot(Slot slot, VariablesHeader& header) {
    switch (slot) {
        case Slot::nominal: return &header.nominal;
        case Slot::lower_spec: return &header.lower_spec;
        case Slot::upper_spec: return &header.upper_spec;
        case Slot::mean_xbar: return &header.mean_xbar;
        case Slot::mean_range: return &header.mean_range;
        default: return nullptr;
    }
}

int16_t* int16_slot(Slot slot, VariablesHeader& header) {
    switch (slot) {
        case Slot::base: return &header.base;
        case Slot::decimals: return &header.decimals;
        case Slot::sample_size: return &header.sample_size;
        case Slot::interval: return &header.interval;
        case Slot::moving_size: return &header.moving_size;
        default: return nullptr;
    }
}

int* job_slot(Slot slot, JobValues& job) {
    switch (slot) {
        case Slot::start_group: return &job.start_group;
        case Slot::end_group: return &job.end_group;
        case Slot::cells: return &job.cells;
        default: return nullptr;
    }
}

// The printf form of each integer value as the screens show it.
const char* integer_format(Slot slot) {
    switch (slot) {
        case Slot::base: return "%-5d";
        case Slot::decimals: return "%-1d";
        case Slot::sample_size: return "%-2d";
        case Slot::interval: return "%-3d";
        case Slot::moving_size: return "%-2d";
        case Slot::start_group:
        case Slot::end_group: return "%-5d";
        case Slot::cells: return "%2d";
        default: assert(false); return "%d";
    }
}

// Writes the value of `slot` at (row, col) over `blank` cells first, so a shorter value
// leaves nothing of a longer one behind.
void show_value(Slot slot, int row, int col, int blank, VariablesHeader& header,
                JobValues& job) {
    char text[24];
    if (double* real = real_slot(slot, header)) {
        bool mean = slot == Slot::mean_xbar || slot == Slot::mean_range;
        format_real(mean ? MEAN_CHARS : REAL_CHARS, SHOWN_DECIMALS, *real, text);
    } else if (slot == Slot::units) {
        std::snprintf(text, sizeof text, "%.*s", UNITS_CHARS, header.units);
    } else if (int16_t* small = int16_slot(slot, header)) {
        std::snprintf(text, sizeof text, integer_format(slot), *small);
    } else if (int* value = job_slot(slot, job)) {
        std::snprintf(text, sizeof text, integer_format(slot), *value);
    } else {
        assert(false && "a slot without a value");
        return;
    }
    cursor_ctl(row, col, CUR_SET);
    for (int i = 0; i < blank; ++i) put_char(' ');
    put_at(row, col, text);
}

int blank_cells(const Field& field) { return field.width > field.cells ? field.width : field.cells; }

void show_field_value(const Field& field, VariablesHeader& header, JobValues& job) {
    show_value(field.slot, field.row, field.col, blank_cells(field), header, job);
}

struct RuleInput {
    Screen screen;
    int start_group, end_group, cells;
    const VariablesHeader& header;
};

// Digits of the base; a negative base counts the digits of its magnitude.
int base_digits(int base) {
    return static_cast<int>(std::log10(std::abs(base) + 0.000001)) + 1;
}

bool outside_data(const RuleInput& in) {
    const VariablesHeader& h = in.header;
    unsigned groups = h.sample_size > 0 ? static_cast<unsigned>(h.reading_count / h.sample_size)
                                        : 0u;
    return static_cast<unsigned>(in.start_group) > groups ||
           static_cast<unsigned>(in.end_group) > groups;
}

struct Rule {
    bool (*fails)(const RuleInput&);
    const char* message;
    int field;
};

constexpr Rule RULES[] = {
    {[](const RuleInput& in) { return in.header.decimals < 0; },
     "Negative number of deciamals.", 12},
    {[](const RuleInput& in) { return base_digits(in.header.base) > 5; },
     "Base length > 5 digits", 11},
    {[](const RuleInput& in) { return in.header.decimals > 9; }, "Decimal places > 9", 12},
    {[](const RuleInput& in) { return in.header.nominal < in.header.lower_spec; },
     "Nominal < Lower Spec.", 7},
    {[](const RuleInput& in) { return in.header.nominal > in.header.upper_spec; },
     "Nominal > Upper Spec.", 7},
    {[](const RuleInput& in) { return in.header.lower_spec >= in.header.upper_spec; },
     "Lower Spec > Upper Spec", 8},
    {[](const RuleInput& in) { return in.header.sample_size < 1; },
     "Minimum sample size = 1", 13},
    {[](const RuleInput& in) { return in.header.sample_size > MAX_SAMPLE_SIZE; },
     "Maximum sample size = 10", 13},
    {[](const RuleInput& in) { return in.header.interval < 0; }, "Minimum interval = 0", 14},
    {[](const RuleInput& in) {
         return in.header.sample_size == 1 && in.header.moving_size < MIN_MOVING_SIZE;
     },
     "Moving Average size < 2", 15},
    {[](const RuleInput& in) {
         return in.header.sample_size == 1 && in.header.moving_size > MAX_MOVING_SIZE;
     },
     "Moving Average size > 10", 15},
    {[](const RuleInput& in) {
         return in.screen != Screen::entry && in.start_group >= in.end_group;
     },
     "Starting group > Ending group", 13},
    {[](const RuleInput& in) { return in.screen != Screen::entry && outside_data(in); },
     "Groups outside range of data", 13},
    {[](const RuleInput& in) {
         return in.screen == Screen::study && (in.cells > 20 || in.cells < 4);
     },
     "Invalid number of cells (<4 or >20)", 12},
};


// Edits a number field: a value the field's type cannot hold is refused and typed again.
// ESC leaves whatever the field holds, since it keeps nothing: a damaged file may count more
// groups than the field can hold, and the screen must not keep a user who only wants out.
int edit_integer(const Field& field, VariablesHeader& header, JobValues& job) {
    int16_t* small = int16_slot(field.slot, header);
    int* value = job_slot(field.slot, job);
    assert(small || value);
    for (;;) {
        long typed = small ? *small : *value;
        int end_key = 0;
        cursor_ctl(field.row, field.col, CUR_SET);
        input_long(field.width, &typed, &end_key, END_KEYS);
        if (end_key == KEY_ESC) {
            show_field_value(field, header, job);
            return end_key;
        }
        if (fits_int16(typed)) {
            if (small)
                *small = static_cast<int16_t>(typed);
            else
                *value = static_cast<int>(typed);
            show_field_value(field, header, job);
            return end_key;
        }
        show_field_value(field, header, job);
        show_error(ERR_INVALID_ENTRY);
    }
}

// A choice field takes ESC, ENTER and the extended keys; ENTER selects it.
int edit_choice(const Field& field, const Field* fields, int count, JobValues& job) {
    cursor_ctl(field.row, field.col, CUR_SET);
    int key;
    for (;;) {
        key = read_key();
        if (key == KEY_ESC || key == KEY_ENTER || key < 0) break;
        beep();
    }
    if (key == KEY_ENTER && job.chart_type != field.choice) {
        for (int i = 0; i < count; ++i)
            if (fields[i].slot == Slot::chart_type && fields[i].choice == job.chart_type) {
                cursor_ctl(fields[i].row, fields[i].col, CUR_SET);
                unreverse(fields[i].cells);
            }
        job.chart_type = field.choice;
        cursor_ctl(field.row, field.col, CUR_SET);
        mark_cells(field.cells, MARK_REVERSE);
    }
    return key;
}

int edit_field(const Field& field, const ScreenLayout& layout, int count,
               VariablesHeader& header, JobValues& job) {
    int end_key = 0;
    cursor_ctl(field.row, field.col, CUR_SET);
    if (double* real = real_slot(field.slot, header)) {
        input_real(field.width, real, &end_key, END_KEYS);
        show_field_value(field, header, job);
    } else if (field.slot == Slot::units) {
        char units[sizeof header.units];
        std::memcpy(units, header.units, sizeof units);
        units[sizeof units - 1] = '\0';
        input_line(field.width, units, &end_key, END_KEYS);
        std::memcpy(header.units, units, sizeof units);
        show_field_value(field, header, job);
    } else if (field.slot == Slot::chart_type) {
        end_key = edit_choice(field, layout.fields, count, job);
    } else {
        end_key = edit_integer(field, header, job);
    }
    return end_key;
}

// Runs a function key; the field to go on with (the screen's numbering).
int run_action(Action action, int output, int field, VariablesHeader& header, int* grid,
               int* calc_means) {
    switch (action) {
        case Action::beep: beep(); break;
        case Action::calc_means:
            *calc_means = !*calc_means;
            toggle_cells(KEY_BAR_ROW, CALC_COL, TOGGLE_CELLS, *calc_means);
            break;
        case Action::grid:
            *grid = !*grid;
            toggle_cells(KEY_BAR_ROW, GRID_COL, TOGGLE_CELLS, *grid);
            break;
        case Action::screen_or_label:
            if (output == DEST_PRINTER) {
                g_label_by_number = !g_label_by_number;
                put_at(KEY_BAR_ROW, LABEL_COL, g_label_by_number ? "F3 NUM " : "F3 TIME");
            } else {
                set_screen_type();
            }
            break;
        case Action::manual_scale: edit_manual_scale(&header); break;
        case Action::histogram_limits: edit_histogram_limits(); break;
        case Action::first_field: return 1;
    }
    return field;
}

Action action_for(Screen screen, int key) {
    for (int i = 0; i < count_of(ACTION_KEYS); ++i)
        if (ACTION_KEYS[i] == key) return ACTIONS[static_cast<int>(screen)][i];
    assert(false && "not a function key of the set-up screens");
    return Action::beep;
}

bool is_action_key(int key) {
    for (int k : ACTION_KEYS)
        if (k == key) return true;
    return false;
}

// The data file job's field for a result of the navigator.
int job_field(int move) {
    if (move == MOVE_HEADER_FIRST) return HEADER_FIRST;
    if (move == MOVE_HEADER_LAST) return HEADER_LAST;
    if (move < 0) return move;
    return move + FIELD_OFFSET;
}

}  // namespace

void show_variables_setup(int job, int chart_type, int file_is_new, int start_group,
                          int end_group, int cells, const VariablesHeader& header) {
    Screen screen = screen_of(job);
    const ScreenLayout& layout = layout_of(screen);
    VariablesHeader shown = header;
    JobValues values{chart_type, start_group, end_group, cells};

    if (layout.frame) {
        for (const Label& label : FRAME_LABELS) put_at(label.row, label.col, label.text);
        for (const ValueAt& v : FRAME_VALUES) show_value(v.slot, v.row, v.col, 0, shown, values);
    }
    for (int i = 0; i < layout.label_count; ++i)
        put_at(layout.labels[i].row, layout.labels[i].col, layout.labels[i].text);

    // The ENTER DATA screen shows every value; only the reachable ones are reversed.
    int reachable = field_count(screen, file_is_new);
    for (int i = 0; i < layout.field_count; ++i) {
        const Field& field = layout.fields[i];
        if (field.slot == Slot::none) continue;
        if (field.slot == Slot::cells) show_field_value(field, shown, values);
        if (screen == Screen::entry) show_field_value(field, shown, values);
        if (i >= reachable) continue;
        if (field.slot == Slot::chart_type && field.choice != chart_type) continue;
        cursor_ctl(field.row, field.col, CUR_SET);
        mark_cells(field.cells, MARK_REVERSE);
    }
}

int edit_variables_setup(int field, int job, int output, int* chart_type, int file_is_new,
                         int* start_group, int* end_group, int* cells, int* grid,
                         VariablesHeader* header, int* calc_means) {
    assert(chart_type && start_group && end_group && cells && grid && header && calc_means);
    Screen screen = screen_of(job);
    const ScreenLayout& layout = layout_of(screen);
    int count = field_count(screen, file_is_new);

    // A field this screen does not have (the validator may name a fixed one of an existing
    // file) starts at the screen's first field.
    int current = field - FIELD_OFFSET;
    if (screen == Screen::print && current < PRINT_FIRST_FIELD) current = PRINT_FIRST_FIELD;
    if (current < 1 || current > count) current = screen == Screen::print ? PRINT_FIRST_FIELD : 1;
    const Field& f = layout.fields[current - 1];
    assert(f.slot != Slot::none);

    bool choice = f.slot == Slot::chart_type;
    show_help_line(setup_window(), choice ? HELP_LINE_CHOICE : layout.help_line);
    set_cursor_shape(CURSOR_LINE);

    JobValues values{*chart_type, *start_group, *end_group, *cells};
    int end_key;
    if (f.slot == Slot::moving_size && header->sample_size != 1)
        end_key = KEY_ENTER;  // a moving size is only asked for single readings
    else
        end_key = edit_field(f, layout, count, *header, values);
    *chart_type = values.chart_type;
    *start_group = values.start_group;
    *end_group = values.end_group;
    *cells = values.cells;

    if (is_action_key(end_key))
        return job_field(run_action(action_for(screen, end_key), output, current, *header, grid,
                                    calc_means));
    const int moves[] = {f.enter, f.left, f.right, f.up, f.down, 0, CODE_ESC, CODE_ESC,
                         CODE_F10, CODE_PGDN};
    static_assert(sizeof moves / sizeof moves[0] == sizeof NAV_KEYS / sizeof NAV_KEYS[0] - 1);
    int next = navigate_key(end_key, current, count, f.help, NAV_KEYS, moves);
    if (next > 0 && next <= count) return job_field(next);
    if (next == MOVE_HEADER_FIRST || next == MOVE_HEADER_LAST || next == CODE_ESC ||
        next == CODE_F10 || next == CODE_PGDN)
        return job_field(next);
    // A key the navigator does not know (an extended key on a choice field): stay.
    beep();
    return job_field(current);
}

int validate_variables_setup(int* field, int job, int start_group, int end_group, int cells,
                             const VariablesHeader& header) {
    assert(field);
    RuleInput in{screen_of(job), start_group, end_group, cells, header};
    for (const Rule& rule : RULES) {
        if (!rule.fails(in)) continue;
        show_rule_message(rule.message);
        *field = rule.field;
        return 0;
    }
    return 1;
}
