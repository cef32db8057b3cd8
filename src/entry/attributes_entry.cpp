// The attributes entry grid. A sample's record is written whenever its column is left, and a
// new sample with the header's group count the moment it is committed (completed by moving
// down past its last row), so that the file holds every committed sample at all times; a new
// sample that was not completed is never written.
#include "entry/attributes_entry.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <vector>

#include "attributes/attribute_plot.h"
#include "attributes/attribute_setup.h"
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

namespace {

constexpr int PER_PAGE = 6;
// Columns of 11 from screen column 14, the sample number reversed over 9 cells for a note; the
// horizontal lines part the head from the totals and the totals from the defect counts.
constexpr GridShape SHAPE{14, 11, 9, {8, 11}};
constexpr int CELLS = SHAPE.width - 1;
constexpr int ROW_SIZE = 9, ROW_TOTAL = 10;
constexpr int SIZE_CHARS = 6, TOTAL_CHARS = 6, COUNT_CHARS = 4;
constexpr int HELP_LINE_PAGES = 5;
constexpr int CONSTANT_KEY = 7;  // F7 on the key bar

int count_row(int k) { return 11 + k; }

enum class Step { time, date, size, total, counts };
using Move = GridMove;

// Keys that end a field of a column, as in the variables grid, with F7 on every row: the time
// and date rows also take LEFT, PgUp, F5 and F6; RIGHT and PgDn, and on the other rows LEFT and
// PgUp, are taken on committed samples only.
constexpr int NEW_STAMP_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP,   KEY_F1,   KEY_F2,   KEY_F3,
                                  KEY_F4,    KEY_F7,   KEY_F8,   KEY_F9,   KEY_F10,  KEY_ESC,
                                  KEY_LEFT,  KEY_PGUP, KEY_F5,   KEY_F6,   0};
constexpr int STAMP_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP,  KEY_F1,   KEY_F2,    KEY_F3,
                              KEY_F4,    KEY_F7,   KEY_F8,  KEY_F9,   KEY_F10,   KEY_ESC,
                              KEY_LEFT,  KEY_PGUP, KEY_F5,  KEY_F6,   KEY_RIGHT, KEY_PGDN, 0};
constexpr int NEW_VALUE_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP, KEY_F1,  KEY_F2,  KEY_F3,
                                  KEY_F4,    KEY_F7,   KEY_F8, KEY_F9,  KEY_F10, KEY_ESC, 0};
constexpr int VALUE_KEYS[] = {KEY_ENTER, KEY_DOWN, KEY_UP,   KEY_F1,    KEY_F2,   KEY_F3,
                              KEY_F4,    KEY_F7,   KEY_F8,   KEY_F9,    KEY_F10,  KEY_ESC,
                              KEY_LEFT,  KEY_PGUP, KEY_RIGHT, KEY_PGDN, 0};

struct ChartTitle {
    int chart_type;
    const char* title;
    const char* total_label;
};
constexpr ChartTitle CHART_TITLES[] = {
    {CHART_P, " p Chart", "Defectives"},
    {CHART_NP, "np Chart", "Defectives"},
    {CHART_C, " c Chart", "Defects:"},
    {CHART_U, " u Chart", "Defects:"},
};

const ChartTitle& title_of(int chart_type) {
    for (const ChartTitle& entry : CHART_TITLES)
        if (entry.chart_type == chart_type) return entry;
    assert(false && "not an attribute chart");
    return CHART_TITLES[0];
}

struct Grid {
    Grid(pc::DosFile* data, int chart, const SpcFileHeader& common, AttributesHeader& spec)
        : file(data), chart_type(chart), header(common), a(spec) {}
    pc::DosFile* file;
    int chart_type;
    const SpcFileHeader& header;
    AttributesHeader& a;
    int defects = 0;  // defect names in use
    int per_page = PER_PAGE;
    GridShape shape = SHAPE;
    int extra_key = CONSTANT_KEY;
    long count = 0;   // samples in the file (committed)
    int page = 1, column = 1;
    long s = 1;       // the current sample's number
    bool started = false;
    bool plotted = false;  // the data plot has been shown (its form comes only first)
    AttributesSample samples[PER_PAGE]{};
    GridCopy copy;
};

bool counts_defectives(const Grid& g) { return g.chart_type == CHART_P || g.chart_type == CHART_NP; }
bool size_always_constant(const Grid& g) {
    return g.chart_type == CHART_NP || g.chart_type == CHART_C;
}
// c and u charts with defect names count the defects by name; their total is worked out.
bool total_typed(const Grid& g) { return counts_defectives(g) || g.defects == 0; }

AttributesSample& current(Grid& g) { return g.samples[g.column - 1]; }
int column_col(int column) { return grid_column_col(column, SHAPE); }

Window grid_frame() {
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    return Window{GRID_TOP, 1, GRID_BOTTOM, 80, colours.text_fg, colours.text_bg, -1,
                  colours.frame_fg, colours.text_bg, BOX_DOUBLE};
}

// The data-entry window of the data file screen, which frames the data plot's form.
Window entry_window() {
    const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
    return Window{2, 1, 22, 80, colours.text_fg, colours.text_bg, 0, colours.frame_fg,
                  colours.text_bg, BOX_SINGLE_H_DOUBLE_V};
}

// --- showing a column -----------------------------------------------------------------------

void show_value(int row, int column, int width, long value) {
    char text[24];
    std::snprintf(text, sizeof text, "%-*ld", width, value);
    put_cell(row, column_col(column), CELLS, text);
}

void show_size(const Grid& g, int column) {
    show_value(ROW_SIZE, column, SIZE_CHARS, g.samples[column - 1].size);
}

int32_t& total_of(AttributesSample& sample, const Grid& g) {
    return counts_defectives(g) ? sample.defectives : sample.defects[0];
}

void show_total(Grid& g, int column) {
    show_value(ROW_TOTAL, column, TOTAL_CHARS, total_of(g.samples[column - 1], g));
}

void show_count(const Grid& g, int column, int k) {
    show_value(count_row(k), column, COUNT_CHARS, g.samples[column - 1].defects[k]);
}

void show_column(Grid& g, int column) {
    show_sample_head(column, SHAPE, g.samples[column - 1].head);
    show_size(g, column);
    show_total(g, column);
    for (int k = 1; k <= g.defects; ++k) show_count(g, column, k);
}

// The empty grid back, then every committed sample of the page.
void draw_page(Grid& g) {
    restore_grid_copy(g.copy);
    draw_grid_key_bar(CONSTANT_KEY);
    show_grid_page_number(g.page);
    if (g.started) show_help_line(grid_frame(), HELP_LINE_PAGES);
    for (int column = 1; column <= grid_committed_on_page(g); ++column) show_column(g, column);
}

// --- the file -------------------------------------------------------------------------------

int load_page(Grid& g) {
    const long records = grid_committed_on_page(g);
    if (records > 0 && transfer_attribute_samples(g.file, g.samples, grid_first_on_page(g), records,
                                                  TRANSFER_READ) != 0)
        return -1;
    draw_page(g);
    return 0;
}

int write_columns(Grid& g, int first_column, long records) {
    if (records <= 0) return 0;
    if (transfer_attribute_samples(g.file, &g.samples[first_column - 1],
                                      grid_first_on_page(g) + first_column - 1, records, TRANSFER_WRITE) != 0)
        return -1;
    return commit_writes(g.file);  // on the disk before the next key
}

int write_page(Grid& g) { return write_columns(g, 1, grid_committed_on_page(g)); }
int write_current(Grid& g) { return write_columns(g, g.column, 1); }

std::vector<uint8_t> kind_header_bytes(const Grid& g) {
    const AttributesHeaderBytes bytes = encode_attributes_header(g.a);
    return {bytes.begin(), bytes.end()};
}

// --- one column -----------------------------------------------------------------------------

AttributesSample fresh_sample(const Grid& g, long number) {
    AttributesSample sample = new_attributes_sample(g.a.default_size);
    sample.head.sample_no = static_cast<int16_t>(number);
    return sample;
}

// The cursor's column becomes the new sample: blank but for its number.
void start_new_sample(Grid& g) {
    current(g) = fresh_sample(g, g.s);
    clear_sample_column(g.column, SHAPE);
    show_sample_number(g.column, SHAPE, current(g).head);
}

// The time and date of the previous sample plus the interval: false after a read failure.
bool stamp_automatically(Grid& g) {
    AttributesSample previous{};
    if (g.column > 1)
        previous = g.samples[g.column - 2];
    else if (transfer_attribute_samples(g.file, &previous, g.s - 1, 1, TRANSFER_READ) != 0)
        return false;
    auto_time_stamp(previous.head, g.a.interval, &current(g).head);
    show_sample_stamp(g.column, SHAPE, current(g).head);
    return true;
}

// Edits an integer of the column at `row`: the key that ended it; the value changes only when
// one was typed (*typed tells).
int edit_value(const Grid& g, int row, int width, long* value, bool fresh,
               bool* typed = nullptr) {
    cursor_ctl(row, column_col(g.column), CUR_SET);
    int end_key = 0;
    input_long(width, value, &end_key, fresh ? NEW_VALUE_KEYS : VALUE_KEYS, typed);
    return end_key;
}

// The message that refuses a size, defectives or count left in its field: 0 when it is taken.
// No count typed is negative (one read from the file passes untouched, so that a damaged
// record never holds the cursor), and no sample is of no units.
int refusal(long value, int key, bool is_size, bool typed) {
    if (grid_key_stays_in_field(key)) return 0;
    if (value < 0 && typed) return ERR_INVALID_ENTRY;
    if (is_size && value == 0) return ERR_SIZE_ZERO;
    return 0;
}

// The size of the sample until it is above 0; a size typed becomes the default size of new
// samples.
int edit_size(Grid& g, bool fresh) {
    AttributesSample& sample = current(g);
    for (;;) {
        long value = sample.size;
        bool typed = false;
        const int key = edit_value(g, ROW_SIZE, SIZE_CHARS, &value, fresh, &typed);
        if (const int message = refusal(value, key, true, typed)) {
            show_error(message);
            show_size(g, g.column);
            continue;
        }
        sample.size = saturate_int32(double(value));
        if (typed) g.a.default_size = sample.size;
        if (!grid_key_stays_in_field(key)) show_size(g, g.column);
        return key;
    }
}

// The defectives (p, np) or the defects (c, u), until not negative. Defectives above the size
// are refused: the value is put back and *refused set, for the cursor to go back to the size.
int edit_total(Grid& g, bool fresh, bool* refused) {
    AttributesSample& sample = current(g);
    int32_t& total = total_of(sample, g);
    for (;;) {
        long value = total;
        bool typed = false;
        const int key = edit_value(g, ROW_TOTAL, TOTAL_CHARS, &value, fresh, &typed);
        if (const int message = refusal(value, key, false, typed)) {
            show_error(message);
            show_total(g, g.column);
            continue;
        }
        *refused = counts_defectives(g) && value > sample.size && !grid_key_stays_in_field(key);
        if (*refused)
            show_error(ERR_DEFECTIVES_GT_SIZE);
        else
            total = saturate_int32(double(value));
        if (*refused || !grid_key_stays_in_field(key)) show_total(g, g.column);
        return key;
    }
}

int edit_count(Grid& g, int k, bool fresh) {
    for (;;) {
        long value = current(g).defects[k];
        bool typed = false;
        const int key = edit_value(g, count_row(k), COUNT_CHARS, &value, fresh, &typed);
        if (const int message = refusal(value, key, false, typed)) {
            show_error(message);
            show_count(g, g.column, k);
            continue;
        }
        current(g).defects[k] = saturate_int32(double(value));
        if (!grid_key_stays_in_field(key)) show_count(g, g.column, k);
        return key;
    }
}

// With defect names the defects of a sample are their sum.
void sum_defects(Grid& g) {
    if (g.defects == 0) return;
    AttributesSample& sample = current(g);
    sample.defects[0] = defects_total(sample, g.defects);
    if (!counts_defectives(g)) show_total(g, g.column);
}

// A sample that is written when its column is left holds no more defectives than its size,
// whichever of the two was changed last; otherwise the message, and the column is not left.
// A sample left as the file gave it may go: the check is of what was typed in this column.
bool may_leave_column(Grid& g, bool completed, const AttributesSample& entered) {
    if (grid_on_new_sample(g) && !completed) return true;  // dropped, not written
    const AttributesSample& sample = current(g);
    if (!completed && sample.size == entered.size && sample.defectives == entered.defectives) return true;
    if (!counts_defectives(g) || sample.defectives <= sample.size) return true;
    show_error(ERR_DEFECTIVES_GT_SIZE);
    return false;
}

// Leaving the column: a committed or just completed sample is written.
Move leave_column(Grid& g, Move move, bool completed) {
    if (!grid_on_new_sample(g) || completed) {
        sum_defects(g);
        if (write_current(g) != 0) return Move::fail;
    }
    return move;
}

// F7: the constant size on or off; np and c charts keep it on.
void toggle_constant_size(const Grid& g) {
    if (g_constant_size && size_always_constant(g)) {
        show_error(ERR_VARIABLE_SIZE);
        return;
    }
    g_constant_size = !g_constant_size;
    draw_grid_key_bar(CONSTANT_KEY);
}

int help_topic(Step step) {
    switch (step) {
        case Step::time: return HELP_ENTRY_TIME;
        case Step::date: return HELP_ENTRY_DATE;
        default: return HELP_ENTRY_READINGS;
    }
}

// Where the cursor goes from the size or the total when it moves up or down past a row that
// takes no input.
struct Position {
    Step step = Step::time;
    int k = 1;              // the defect count row, on Step::counts
    bool downward = true;   // the cursor came from above
    bool came_back_up = false;
};

void go_down(Position& at) {
    at.downward = true;
    switch (at.step) {
        case Step::time: at.step = Step::date; break;
        case Step::date: at.step = Step::size; break;
        case Step::size: at.step = Step::total; break;
        case Step::total:
            at.step = Step::counts;
            at.k = 1;
            break;
        case Step::counts: ++at.k; break;
    }
}

// Back to the size, as after defectives above it.
void back_to_size(Position& at) {
    at.step = Step::size;
    at.downward = true;
}

void go_up(Position& at) {
    at.downward = false;
    switch (at.step) {
        case Step::time: break;
        case Step::date: at.step = Step::time; break;
        case Step::size:
            at.step = Step::date;
            at.came_back_up = true;
            break;
        case Step::total: at.step = Step::size; break;
        case Step::counts:
            if (at.k == 1) at.step = Step::total;
            else --at.k;
            break;
    }
}

// The five steps of a column: time, date, size, defectives or defects, defect counts; returns
// how the column was left.
Move edit_sample_column(Grid& g) {
    const bool fresh = grid_on_new_sample(g);
    const AttributesSample entered = current(g);
    Position at;
    StampShown shown = StampShown::value;
    auto past_last_row = [&] {
        return (at.step == Step::counts && at.k > g.defects);
    };
    for (;;) {
        if (past_last_row()) {
            if (may_leave_column(g, fresh, entered)) return leave_column(g, Move::right, fresh);
            back_to_size(at);
        }
        int key = 0;
        switch (at.step) {
            case Step::time:
            case Step::date:
                if (g_auto_mode && g.s >= g.count && g.s > 1 && !at.came_back_up) {
                    if (!stamp_automatically(g)) return Move::fail;
                    at.step = Step::size;
                    at.downward = true;
                    continue;
                }
                key = edit_sample_stamp(g.column, SHAPE, &current(g).head, at.step == Step::time,
                                        fresh ? NEW_STAMP_KEYS : STAMP_KEYS, &shown);
                break;
            case Step::size:
                switch (attribute_size_step(g.chart_type, g_constant_size, g.s == 1, fresh,
                                            at.downward)) {
                    case SizeStep::constant:
                        current(g).size = g.a.default_size;
                        show_size(g, g.column);
                        go_down(at);
                        continue;
                    case SizeStep::passed:
                        at.downward ? go_down(at) : go_up(at);
                        continue;
                    case SizeStep::typed: break;
                }
                key = edit_size(g, fresh);
                break;
            case Step::total: {
                if (!total_typed(g)) {
                    at.downward ? go_down(at) : go_up(at);
                    continue;
                }
                bool refused = false;
                key = edit_total(g, fresh, &refused);
                if (refused) {
                    back_to_size(at);
                    continue;
                }
                break;
            }
            case Step::counts: key = edit_count(g, at.k, fresh); break;
        }
        GridMove move = GridMove::fail;
        bool refused = false;
        if (grid_key_move(key, g, &move, &refused)) {
            if (refused) {
                beep();
            } else if (may_leave_column(g, false, entered)) {
                return leave_column(g, move, false);
            } else {
                back_to_size(at);
            }
            continue;
        }
        switch (key) {
            case KEY_ENTER:
            case KEY_DOWN:
                if (at.step == Step::total && g.defects == 0) {
                    if (may_leave_column(g, fresh, entered)) return leave_column(g, Move::right, fresh);
                    back_to_size(at);
                    break;
                }
                go_down(at);
                break;
            case KEY_UP: go_up(at); break;
            case KEY_F5:
                current(g).head.note = toggle_deleted(current(g).head.note);
                show_sample_number(g.column, SHAPE, current(g).head);
                if (!fresh && write_current(g) != 0) return Move::fail;
                break;
            case KEY_F7: toggle_constant_size(g); break;
            case KEY_F8: show_attributes_info(g.header, g.a, g.chart_type); break;
            case KEY_F1: show_help(help_topic(at.step)); break;
            default: {
                bool note_changed = false;
                const bool handled = handle_grid_key(key, g.column, SHAPE, CONSTANT_KEY,
                                                     &current(g).head, &note_changed);
                assert(handled && "an end key without a meaning in the grid");
                (void)handled;
                if (note_changed && !fresh && write_current(g) != 0) return Move::fail;
                break;
            }
        }
    }
}

// --- the grid -------------------------------------------------------------------------------

void count_sample(Grid& g, int direction) {
    g.a.group_count = static_cast<uint16_t>(g.a.group_count + direction);
    g.count += direction;
}

// F6: an empty sample in front of the current one, with AUTO off and the size back to the
// chart type's own. 0, -1 on a failure, 1 when the file is full.
int insert_sample(Grid& g) {
    grid_auto_off(CONSTANT_KEY);
    g_constant_size = constant_size_default(g.chart_type);
    draw_grid_key_bar(CONSTANT_KEY);
    const AttributesSampleBytes fresh = encode_attributes_sample(fresh_sample(g, g.s));
    return grid_insert_sample(g, {fresh.begin(), fresh.end()},
                              ATTRIBUTES_SAMPLE_SIZE - SAMPLE_HEAD_SIZE);
}

// With PLOT on, after a sample was committed: the samples so far charted from the disk (the
// form the first time).
void show_plot(Grid& g) {
    attribute_data_plot(g.file, g.header, g.a, entry_window(), g.plotted ? 0 : 1);
    g.plotted = true;
}

void draw_attributes_grid(const Grid& g) {
    const ChartTitle& title = title_of(g.chart_type);
    char names[MAX_DEFECTS][sizeof g.a.defects[0].name];
    GridLabel labels[5 + MAX_DEFECTS] = {
        {GRID_ROW_SAMPLE, "Sample"}, {GRID_ROW_TIME, " Time"},   {GRID_ROW_DATE, " Date"},
        {ROW_SIZE, "Sample Size"},   {ROW_TOTAL, title.total_label},
    };
    int count = 5;
    for (int k = 1; k <= g.defects; ++k) {
        const char* name = g.a.defects[k].name;
        std::snprintf(names[k - 1], sizeof names[k - 1], "%.*s",
                      static_cast<int>(strnlen(name, sizeof g.a.defects[k].name - 1)), name);
        labels[count++] = GridLabel{count_row(k), names[k - 1]};
    }
    draw_empty_grid(g.header, SHAPE, labels, count, CONSTANT_KEY);
    cursor_ctl(2, 70, CUR_SET);
    put_string(title.title);
}

}  // namespace

int constant_size_default(int chart_type) {
    return chart_type == CHART_NP || chart_type == CHART_C ? 1 : 0;
}

SizeStep attribute_size_step(int chart_type, int constant_size, bool first_sample,
                             bool new_sample, bool from_above) {
    const bool always_constant = chart_type == CHART_NP || chart_type == CHART_C;
    if ((always_constant || constant_size) && !first_sample && from_above && new_sample)
        return SizeStep::constant;
    if (!always_constant || first_sample) return SizeStep::typed;
    return SizeStep::passed;
}

int enter_attributes_data(pc::DosFile* file, int chart_type, const SpcFileHeader& header,
                          AttributesHeader& attributes) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    Grid g(file, chart_type, header, attributes);
    g.defects = std::clamp<int>(attributes.defect_count, 0, MAX_DEFECTS);
    g_auto_mode = 0;
    g_plot_mode = 0;
    g_constant_size = constant_size_default(chart_type);

    draw_attributes_grid(g);
    if (!save_grid_copy(&g.copy)) return -1;
    g.count = attributes.group_count;
    g.page = grid_page_of(g.count + 1, PER_PAGE);
    int result = load_page(g);
    if (result == 0) {
        g.column = grid_column_of(g.count + 1, PER_PAGE);
        g.s = g.count + 1;
        start_new_sample(g);
        g.started = true;
        show_help_line(grid_frame(), HELP_LINE_PAGES);
        if (g.count >= MAX_SAMPLES)
            show_error(ERR_MAX_FILE_SIZE);
        else
            result = run_entry_grid(g);
    }

    set_cursor_shape(CURSOR_HIDDEN);
    drop_grid_copy(&g.copy);
    return result;
}
