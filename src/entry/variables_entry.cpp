// The variables entry grid. A sample's record is written whenever its column is left, and a
// new sample with the header's reading count the moment it is committed (completed by moving
// down past its last reading), so that the file holds every committed sample at all times; a
// new sample that was not completed is never written.
#include "entry/variables_entry.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <vector>

#include "datafile/block_io.h"
#include "datafile/file_info.h"
#include "datafile/sample_io.h"
#include "entry/entry_grid.h"
#include "entry/grid_loop.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/help_topics.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "variables/control_limits.h"
#include "variables/data_plot.h"

namespace {

constexpr int ROW_FIRST_READING = 9, ROW_MEAN = 20, ROW_RANGE = 21;
constexpr int READING_NUMBER_COL = 4;
constexpr int REAL_FIELD_CHARS = 9;
constexpr int HELP_LINE_PAGES = 5;

enum class Step { time, date, readings };
using Move = GridMove;

// Keys that end a field of a column. Every row takes ENTER, DOWN, UP, F1-F4, F8-F10 and ESC;
// the time and date rows also LEFT, PgUp, F5 and F6; RIGHT and PgDn, and on the reading rows
// LEFT and PgUp, are taken on committed samples only.
constexpr int NEW_STAMP_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP,   KEY_F1,   KEY_F2,
                                  KEY_F3,    KEY_F4,   KEY_F8,   KEY_F9,   KEY_F10,
                                  KEY_ESC,   KEY_LEFT, KEY_PGUP, KEY_F5,   KEY_F6, 0};
constexpr int STAMP_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP,   KEY_F1, KEY_F2,    KEY_F3,
                              KEY_F4,    KEY_F8,   KEY_F9,   KEY_F10, KEY_ESC,  KEY_LEFT,
                              KEY_PGUP,  KEY_F5,   KEY_F6,   KEY_RIGHT, KEY_PGDN, 0};
constexpr int NEW_READING_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP, KEY_F1,  KEY_F2, KEY_F3,
                                    KEY_F4,    KEY_F8,   KEY_F9, KEY_F10, KEY_ESC, 0};
constexpr int READING_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP,   KEY_F1,    KEY_F2,
                                KEY_F3,    KEY_F4,   KEY_F8,   KEY_F9,    KEY_F10,
                                KEY_ESC,   KEY_LEFT, KEY_PGUP, KEY_RIGHT, KEY_PGDN, 0};

constexpr GridLabel ROW_LABELS[] = {
    {GRID_ROW_SAMPLE, "Sample"}, {GRID_ROW_TIME, " Time"}, {GRID_ROW_DATE, " Date"},
    {ROW_MEAN, "X-Bar:"},        {ROW_RANGE, "Range:"},
};

struct Grid {
    Grid(pc::DosFile* data, const SpcFileHeader& common, VariablesHeader& spec)
        : file(data), header(common), v(spec) {}
    pc::DosFile* file;
    const SpcFileHeader& header;
    VariablesHeader& v;
    int n = 0, width = 0, per_page = 0, record_length = 0;
    GridShape shape{};
    int extra_key = 0;  // the key bar has no further key
    long count = 0;  // samples in the file (committed)
    int page = 1, column = 1;
    long s = 1;      // the current sample's number
    bool negatives = false;
    bool asked = false;  // the start-up question has been answered
    bool plotted = false;  // the data plot has been shown (its set-up screen comes only first)
    VariablesSample samples[GRID_MAX_PAGE_SAMPLES]{};
    GridCopy copy;
};

bool plain_reals(const VariablesHeader& v) { return v.base == 0 && v.decimals == 0; }

// How a reading, a mean or a range is written: right-aligned in `width` characters with
// `decimals`, before it is fitted to the cells of its column.
struct NumberFormat {
    int width, decimals;
};
constexpr int REAL_DECIMALS = 6, MEAN_DECIMALS = 1, WIDE_FIELD_CHARS = 9;

NumberFormat reading_format(const VariablesHeader& v, bool negatives) {
    if (plain_reals(v)) return {REAL_FIELD_CHARS, REAL_DECIMALS};
    if (v.decimals == 0) return {WIDE_FIELD_CHARS, 0};
    return {v.decimals + (negatives ? 1 : 0), 0};
}
NumberFormat mean_format(const VariablesHeader& v, bool negatives) {
    if (plain_reals(v)) return {REAL_FIELD_CHARS, REAL_DECIMALS};
    if (v.decimals == 0) return {WIDE_FIELD_CHARS, MEAN_DECIMALS};
    return {v.decimals + 2 + (negatives ? 1 : 0), MEAN_DECIMALS};
}
NumberFormat range_format(const VariablesHeader& v) {
    if (plain_reals(v)) return {REAL_FIELD_CHARS, REAL_DECIMALS};
    if (v.decimals == 0) return {WIDE_FIELD_CHARS, 0};
    return {v.decimals, 0};
}

// The cells of a sample column, between its two column lines.
int column_cells(const VariablesHeader& v) { return variables_column_width(v) - 1; }

// The number in its format, the field no wider than the column's cells; a number whose text
// is wider than the cells even so loses decimals, down to none, so that its digits are seen
// rather than cut off at the column line.
void format_in_cells(const VariablesHeader& v, NumberFormat format, double value, char* text,
                     int size) {
    const int cells = column_cells(v);
    const int width = std::min(format.width, cells);
    for (int decimals = format.decimals;; --decimals) {
        const int length = std::snprintf(text, std::size_t(size), "%*.*f", width, decimals, value);
        if (length <= cells || decimals == 0) return;
    }
}

long record_position(const Grid& g, long k) {
    return VARIABLES_RECORDS_OFFSET + (k - 1) * g.record_length;
}
VariablesSample& current(Grid& g) { return g.samples[g.column - 1]; }
int column_col(const Grid& g, int column) { return grid_column_col(column, g.shape); }

Window grid_frame() {
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    return Window{GRID_TOP, 1, GRID_BOTTOM, 80, colours.text_fg, colours.text_bg, -1,
                  colours.frame_fg, colours.text_bg, BOX_DOUBLE};
}

// --- showing a column ---------------------------------------------------------------------------

void show_reading(const Grid& g, int column, int i) {
    char text[40];
    format_grid_reading(g.v, g.negatives, g.samples[column - 1].values[i], text, sizeof text);
    put_cell(ROW_FIRST_READING + i, column_col(g, column), g.width - 1, text);
}

// Mean and range of a column: 0, or -1 when a record of a moving window could not be read.
int show_statistics(const Grid& g, int column) {
    const VariablesSample& sample = g.samples[column - 1];
    char mean_text[40] = "", range_text[40] = "";
    if (g.n > 1 || sample.head.sample_no >= g.v.moving_size) {
        double mean = 0.0, range = 0.0;
        if (compute_group_stats(g.file, sample, g.v, g.record_length, &mean, &range) != 0)
            return -1;
        format_grid_mean(g.v, g.negatives, mean, mean_text, sizeof mean_text);
        format_grid_range(g.v, range, range_text, sizeof range_text);
    }
    put_cell(ROW_MEAN, column_col(g, column), g.width - 1, mean_text);
    put_cell(ROW_RANGE, column_col(g, column), g.width - 1, range_text);
    return 0;
}

// The empty grid back, then every committed sample of the page.
int draw_page(Grid& g) {
    restore_grid_copy(g.copy);
    draw_grid_key_bar(0);
    show_grid_page_number(g.page);
    if (g.asked) show_help_line(grid_frame(), HELP_LINE_PAGES);
    for (int column = 1; column <= grid_committed_on_page(g); ++column) {
        show_sample_head(column, g.shape, g.samples[column - 1].head);
        for (int i = 0; i < g.n; ++i) show_reading(g, column, i);
        if (show_statistics(g, column) != 0) return -1;
    }
    return 0;
}

// --- the file -----------------------------------------------------------------------------------

int load_page(Grid& g) {
    const long records = grid_committed_on_page(g);
    if (records > 0 &&
        transfer_samples(g.file, g.v, g.samples, record_position(g, grid_first_on_page(g)),
                         g.record_length, records, TRANSFER_READ) != 0)
        return -1;
    return draw_page(g);
}

int write_columns(Grid& g, int first_column, long records) {
    if (records <= 0) return 0;
    if (transfer_samples(g.file, g.v, &g.samples[first_column - 1],
                            record_position(g, grid_first_on_page(g) + first_column - 1),
                            g.record_length, records, TRANSFER_WRITE) != 0)
        return -1;
    return commit_writes(g.file);  // on the disk before the next key
}

int write_page(Grid& g) { return write_columns(g, 1, grid_committed_on_page(g)); }
int write_current(Grid& g) { return write_columns(g, g.column, 1); }

std::vector<uint8_t> kind_header_bytes(const Grid& g) {
    const VariablesHeaderBytes bytes = encode_variables_header(g.v);
    return {bytes.begin(), bytes.end()};
}

// --- one column -----------------------------------------------------------------------------

VariablesSample fresh_sample(long number) {
    VariablesSample sample{};
    sample.head = SampleHead{0, static_cast<int16_t>(number), TimeValue{0, 0, 0},
                             DateValue{1, 1, 1986}};
    return sample;
}

// The cursor's column becomes the new sample: blank but for its number.
void start_new_sample(Grid& g) {
    current(g) = fresh_sample(g.s);
    clear_sample_column(g.column, g.shape);
    show_sample_number(g.column, g.shape, current(g).head);
}

// The time and date of the previous sample plus the interval: false after a read failure.
bool stamp_automatically(Grid& g) {
    VariablesSample previous{};
    if (g.column > 1) {
        previous = g.samples[g.column - 2];
    } else if (transfer_samples(g.file, g.v, &previous, record_position(g, g.s - 1),
                                g.record_length, 1, TRANSFER_READ) != 0) {
        return false;
    }
    auto_time_stamp(previous.head, g.v.interval, &current(g).head);
    show_sample_stamp(g.column, g.shape, current(g).head);
    return true;
}

// Edits the time or the date until it is valid: the key that ended it.
int edit_stamp(Grid& g, Step step, bool fresh, StampShown* shown) {
    return edit_sample_stamp(g.column, g.shape, &current(g).head, step == Step::time,
                             fresh ? NEW_STAMP_KEYS : STAMP_KEYS, shown);
}

// Edits reading i until it fits its slot: the key that ended it. A key that stays in the field
// leaves it showing what it showed, or what was typed.
int edit_reading(Grid& g, int i, bool fresh) {
    VariablesSample& sample = current(g);
    const int* keys = fresh ? NEW_READING_KEYS : READING_KEYS;
    const int row = ROW_FIRST_READING + i, col = column_col(g, g.column);
    for (;;) {
        cursor_ctl(row, col, CUR_SET);
        int end_key = 0;
        if (plain_reals(g.v)) {
            double value = sample.values[i];
            input_real(REAL_FIELD_CHARS, &value, &end_key, keys);
            sample.values[i] = value;
            if (!grid_key_stays_in_field(end_key)) show_reading(g, g.column, i);
            cursor_ctl(row, col, CUR_SET);
            return end_key;
        }
        long value = static_cast<long>(sample.values[i]);
        input_long(reading_field_width(g.v, g.negatives), &value, &end_key, keys);
        const bool fits = reading_fits(g.v, value);
        if (fits) sample.values[i] = static_cast<double>(value);
        if (!fits || !grid_key_stays_in_field(end_key)) show_reading(g, g.column, i);
        cursor_ctl(row, col, CUR_SET);
        if (fits) return end_key;
        show_error(ERR_INVALID_ENTRY);
    }
}

// The statistics a sample's readings enter: its own, and for single readings those of the
// next moving_size - 1 samples on the page, whose moving windows hold it. 0, or -1.
int show_statistics_from(const Grid& g, int column) {
    long last = column;
    if (g.n == 1) last = std::min<long>(column + g.v.moving_size - 1, grid_committed_on_page(g));
    for (long c = column; c <= std::max<long>(last, column); ++c)
        if (show_statistics(g, int(c)) != 0) return -1;
    return 0;
}

// Leaving the column: a committed or just completed sample is written and the statistics it
// enters shown.
Move leave_column(Grid& g, Move move, bool completed) {
    if (!grid_on_new_sample(g) || completed) {
        if (write_current(g) != 0 || show_statistics_from(g, g.column) != 0) return Move::fail;
    }
    return move;
}

int help_topic(Step step) {
    switch (step) {
        case Step::time: return HELP_ENTRY_TIME;
        case Step::date: return HELP_ENTRY_DATE;
        default: return HELP_ENTRY_READINGS;
    }
}

// The three steps of a column: time, date, readings; returns how the column was left.
Move edit_sample_column(Grid& g) {
    const bool fresh = grid_on_new_sample(g);
    Step step = Step::time;
    int reading = 0;
    bool came_back_up = false;
    StampShown shown = StampShown::value;
    for (;;) {
        int key = 0;
        if (step != Step::readings) {
            if (g_auto_mode && g.s >= g.count && g.s > 1 && !came_back_up) {
                if (!stamp_automatically(g)) return Move::fail;
                step = Step::readings;
                reading = 0;
                continue;
            }
            key = edit_stamp(g, step, fresh, &shown);
        } else {
            key = edit_reading(g, reading, fresh);
        }
        GridMove move = GridMove::fail;
        bool refused = false;
        if (grid_key_move(key, g, &move, &refused)) {
            if (!refused) return leave_column(g, move, false);
            beep();
            continue;
        }
        switch (key) {
            case KEY_ENTER:
            case KEY_DOWN:
                if (step == Step::time) {
                    step = Step::date;
                } else if (step == Step::date) {
                    step = Step::readings;
                    reading = 0;
                } else if (++reading == g.n) {
                    return leave_column(g, Move::right, fresh);
                }
                break;
            case KEY_UP:
                if (step == Step::date) {
                    step = Step::time;
                } else if (step == Step::readings && reading == 0) {
                    step = Step::date;
                    came_back_up = true;
                } else if (step == Step::readings) {
                    --reading;
                }
                break;
            case KEY_F5:
                current(g).head.note = toggle_deleted(current(g).head.note);
                show_sample_number(g.column, g.shape, current(g).head);
                if (!fresh && write_current(g) != 0) return Move::fail;
                break;
            case KEY_F8: show_variables_info(g.header, g.v); break;
            case KEY_F1: show_help(help_topic(step)); break;
            default: {
                bool note_changed = false;
                const bool handled =
                    handle_grid_key(key, g.column, g.shape, 0, &current(g).head, &note_changed);
                assert(handled && "an end key without a meaning in the grid");
                (void)handled;
                if (note_changed && !fresh && write_current(g) != 0) return Move::fail;
                break;
            }
        }
    }
}

// --- the grid -------------------------------------------------------------------------------------

void count_sample(Grid& g, int direction) {
    g.v.reading_count = static_cast<uint16_t>(g.v.reading_count + direction * g.n);
    g.count += direction;
}

// F6: an empty sample in front of the current one: readings 0, stored as zero bytes in every
// width. 0, -1 on a failure, 1 when the file is full.
int insert_sample(Grid& g) {
    std::vector<uint8_t> fresh(std::size_t(g.record_length), 0);
    const SampleHeadBytes head = encode_sample_head(fresh_sample(g.s).head);
    std::copy(head.begin(), head.end(), fresh.begin());
    return grid_insert_sample(g, fresh, 0);
}

// With PLOT on, after a sample was committed: the data so far charted from the disk (the set-up
// screen the first time).
void show_plot(Grid& g) {
    show_data_plot(g.file, g.header, g.v, g.count, grid_frame(), g.plotted ? 0 : 1);
    g.plotted = true;
}

void draw_variables_grid(const Grid& g) {
    draw_empty_grid(g.header, g.shape, ROW_LABELS, int(std::size(ROW_LABELS)), 0);
    char text[16];
    std::snprintf(text, sizeof text, "Zero=%-4d", g.v.base);
    cursor_ctl(2, 70, CUR_SET);
    put_string(text);
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    for (int i = 1; i <= g.n; ++i) {
        std::snprintf(text, sizeof text, "%2d", i);
        cursor_ctl(ROW_FIRST_READING + i - 1, READING_NUMBER_COL, CUR_SET);
        put_string_colour(text, colours.frame_fg, colours.text_bg);
    }
}

}  // namespace

int variables_column_width(const VariablesHeader& v) {
    int width = plain_reals(v) ? 12 : std::max(v.decimals + 1, 9);
    while (GRID_COLUMNS_SPAN % width != 0) ++width;
    return width;
}

int reading_field_width(const VariablesHeader& v, bool negatives_allowed) {
    return std::min(reading_format(v, negatives_allowed).width, column_cells(v));
}

bool reading_fits(const VariablesHeader& v, long value) {
    switch (reading_width(v)) {
        case 2: return value >= -32767 && value <= 32767;
        case 4: return value >= -2147483647L && value <= 2147483647L;
        default: return true;
    }
}

void format_grid_reading(const VariablesHeader& v, bool negatives_allowed, double reading,
                         char* text, int size) {
    format_in_cells(v, reading_format(v, negatives_allowed), reading, text, size);
}

void format_grid_mean(const VariablesHeader& v, bool negatives_allowed, double mean, char* text,
                      int size) {
    format_in_cells(v, mean_format(v, negatives_allowed), mean, text, size);
}

void format_grid_range(const VariablesHeader& v, double range, char* text, int size) {
    format_in_cells(v, range_format(v), range, text, size);
}

int enter_variables_data(pc::DosFile* file, const SpcFileHeader& header,
                         VariablesHeader& variables) {
    assert(variables.sample_size >= 1 && variables.sample_size <= MAX_SAMPLE_SIZE);
    Grid g(file, header, variables);
    g.n = variables.sample_size;
    g.width = variables_column_width(variables);
    g.shape = variables_grid_shape(g.width);
    g.per_page = grid_samples_per_page(g.width);
    g.record_length = variables_record_length(variables);

    draw_variables_grid(g);
    if (!save_grid_copy(&g.copy)) return -1;
    g_auto_mode = 0;
    g_plot_mode = 0;
    g.count = variables.reading_count / g.n;
    g.page = grid_page_of(g.count + 1, g.per_page);
    int result = load_page(g);
    if (result == 0) {
        g.column = grid_column_of(g.count + 1, g.per_page);
        g.s = g.count + 1;
        start_new_sample(g);
        g.negatives = ask(ASK_NEGATIVE) == 1;
        g.asked = true;
        show_help_line(grid_frame(), HELP_LINE_PAGES);
        if (g.count >= MAX_SAMPLES)
            show_error(ERR_MAX_FILE_SIZE);
        else
            result = run_entry_grid(g);
    }

    set_cursor_shape(CURSOR_HIDDEN);
    drop_grid_copy(&g.copy);
    if (grid_write_header(g) != 0) result = -1;
    return result;
}
