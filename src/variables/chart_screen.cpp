// The variables chart screen: the graphics mode, the pages (the last one first), the point
// cursor with the sample's number and state, the keys of the screen and the data pop-up; and
// the printed chart, page by page into the printer bitmap and out through the printer driver.
#include "variables/chart_screen.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "datafile/block_io.h"
#include "datafile/file_info.h"
#include "datafile/note_file.h"
#include "datafile/sample_io.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"
#include "variables/chart_draw.h"
#include "variables/chart_layout.h"
#include "variables/run_rules.h"

namespace {

constexpr long DATA_START = VARIABLES_RECORDS_OFFSET;
constexpr int HELP_CHART = 16;
constexpr int HELP_LINE_PLEASE_WAIT = 3;

// The arrow under a point: pixel offsets from its tip, two pixels above the chart's bottom.
struct Offset {
    int dx, dy;
};
constexpr Offset ARROW[] = {{0, 0},  {-1, -1}, {1, -1}, {-2, -2}, {0, -2}, {2, -2},
                            {-3, -3}, {0, -3},  {3, -3}, {0, -4},  {0, -5}};

struct KeyLabel {
    int col;
    const char* text;
};
constexpr KeyLabel CHART_KEYS[] = {{1, "1: Help"},  {9, "2: Data"},  {17, "3: Note"},
                                   {33, "5: Del."}, {57, "8: Info"}, {73, "10 Exit"}};
constexpr KeyLabel PAGE_KEYS[] = {{5, "PgUp:"}, {15, "PgDn:"}, {25, "F10: Exit"}};

// Where the sample under the cursor is described.
constexpr int MESSAGE_ROW = 24, MESSAGE_COL = 16;
constexpr int SAMPLE_ROW = 24, TESTS_SAMPLE_ROW = 22, STATE_ROW = 23;

// One chart on the screen: what it shows, where its page and cursor are.
struct ChartScreen {
    pc::DosFile* file;
    const SpcFileHeader* file_header;
    VariablesHeader* header;
    int chart_type, start_group, end_group, grid;
    int mode;
    ChartLimits limits;
    int palette[CHART_PALETTE_SIZE];
    int record_length;
    long groups;
    int pages, page, position;
    long offset;  // of the record under the cursor
    int step;     // pixels from one cursor position to the next
    VariablesSample record;
    TestFlags flags;
};

bool page_keys_only(const ChartScreen& s) { return s.mode == GFX_CGA_320; }

// Byte offset of the first record of a page: on page 1 the groups before the moving window is
// full are left out.
long first_record_of_page(const ChartScreen& s, int page) {
    long offset = DATA_START + long(page - 1) * s.limits.points_per_page * s.record_length;
    if (page == 1 && s.header->moving_size > 0) offset += long(s.header->moving_size - 1) * s.record_length;
    return offset;
}

// Draws the whole page afresh; the cursor goes to its first point. 0, or -1 after a read
// error.
int draw_page(ChartScreen& s) {
    enter_graphics_mode(s.mode);
    draw_chart_key_bar(s.mode, s.palette[PALETTE_TEXT]);
    char number[8];
    std::snprintf(number, sizeof number, "%-4d", s.page);
    cursor_ctl(1, page_keys_only(s) ? 35 : 70, CUR_SET);
    put_string_colour(number, s.palette[PALETTE_POINTS], 0);
    draw_chart_frame(s.mode, s.chart_type, *s.file_header, s.limits, *s.header, s.palette,
                     nullptr, s.grid);
    s.offset = first_record_of_page(s, s.page);
    s.position = 1;
    return plot_chart_page(s.file, s.offset, s.record_length, s.chart_type, *s.header, s.limits,
                           s.mode, s.start_group, s.end_group, s.palette, nullptr, &s.flags);
}

// The record under the cursor, read again, with its number, state and rule message shown and
// the arrow drawn. 0, or -1 after a read error.
int show_cursor_sample(ChartScreen& s) {
    if (transfer_samples(s.file, *s.header, &s.record, s.offset, s.record_length, 1,
                         TRANSFER_READ) != 0)
        return -1;
    const bool tests = s.chart_type == CHART_TESTS;
    if (tests) {
        cursor_ctl(MESSAGE_ROW, MESSAGE_COL, CUR_SET);
        put_string_colour(run_rule_message(s.flags[s.position - 1]), s.palette[PALETTE_SIGNAL], 0);
    }
    show_point_state(tests ? TESTS_SAMPLE_ROW : SAMPLE_ROW, s.record.head.sample_no,
                     s.record.head.note, s.palette);
    draw_point_cursor(s.limits, s.step, s.position, s.palette[PALETTE_POINTS]);
    return 0;
}

// One step of the cursor to the next or previous group of the page.
void move_cursor(ChartScreen& s, int direction) {
    draw_point_cursor(s.limits, s.step, s.position, 0);
    s.position += direction;
    s.offset += direction * s.record_length;
}

// The key loop: 0 when the user leaves, -1 after a read or write error.
int run_chart_keys(ChartScreen& s) {
    for (;;) {
        const bool limited = page_keys_only(s);
        if (!limited && show_cursor_sample(s) != 0) return -1;
        const CursorPlace place{s.page, s.pages, s.position, s.limits.points_per_page,
                                s.record.head.sample_no, s.groups, limited};
        const CursorKey action = chart_cursor_key(read_key(), place);
        switch (action) {
            case CursorKey::leave: return 0;
            case CursorKey::help: show_help(HELP_CHART); break;
            case CursorKey::data: show_point_data(s.file, *s.header, s.record, s.record_length); break;
            case CursorKey::note: show_note(s.record.head.note); break;
            case CursorKey::toggle_delete:
                s.record.head.note = toggle_deleted(s.record.head.note);
                if (transfer_samples(s.file, *s.header, &s.record, s.offset, s.record_length, 1,
                                     TRANSFER_WRITE) != 0 ||
                    commit_writes(s.file) != 0)  // on the disk before the next key
                    return -1;
                break;
            case CursorKey::info: show_variables_info(*s.file_header, *s.header); break;
            case CursorKey::page_up:
            case CursorKey::page_down:
                s.page += action == CursorKey::page_up ? -1 : 1;
                if (draw_page(s) != 0) return -1;
                break;
            case CursorKey::right: move_cursor(s, +1); break;
            case CursorKey::left: move_cursor(s, -1); break;
            case CursorKey::refused: beep(); break;
        }
    }
}

int show_on_screen(pc::DosFile* file, const SpcFileHeader& file_header, VariablesHeader& header,
                   int chart_type, int start_group, int end_group, int recompute_means,
                   int grid) {
    TextColours saved{};
    const int mode = enter_chart_screen(saved);
    if (mode < 0) return -1;
    ChartScreen s{};
    s.file = file;
    s.file_header = &file_header;
    s.header = &header;
    s.chart_type = chart_type;
    s.start_group = start_group;
    s.end_group = end_group;
    s.grid = grid;
    s.mode = mode;
    std::fill(std::begin(s.palette), std::end(s.palette), 1);
    s.record_length = variables_record_length(header);
    s.groups = header.reading_count / header.sample_size;
    int result = -1;
    if (compute_chart_limits(file, header, chart_type, mode, s.limits, start_group, end_group,
                             s.palette, recompute_means) == 0 &&
        lay_out_chart(mode, chart_type, header, s.limits, s.palette) == 0) {
        s.pages = chart_page_count(s.groups, s.limits.points_per_page);
        s.page = s.pages;
        s.step = s.limits.char_width;
        if (shows_every_reading(chart_type, header)) s.step *= header.sample_size;
        if (draw_page(s) == 0) result = run_chart_keys(s);
    }
    leave_graphics_mode(saved.fg, saved.bg);
    return result;
}

// The printed chart: the pages of groups from start_group (or the first whose moving window
// is full) to end_group, each drawn into the bitmap and sent to the graphics printer. The
// limits are computed once the printer is ready, on the way to the first page.
int print_chart(pc::DosFile* file, const SpcFileHeader& file_header, VariablesHeader& header,
                int chart_type, int start_group, int end_group, int recompute_means, int grid) {
    const int first = std::max<int>(start_group, header.moving_size);
    const int per_page = chart_points_per_page(OUTPUT_PRINTER, chart_type, header);
    const int pages = chart_page_count(std::max(end_group - first + 1, 0), per_page);
    const int record_length = variables_record_length(header);
    ChartLimits limits{};
    int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
    TestFlags flags{};
    set_cursor_shape(CURSOR_HIDDEN);
    auto draw_page = [&](int page, PrinterBitmap* bitmap) {
        if (page == 1) {
            const ColourTriple& colours = g_settings.colours[COL_DATA_ENTRY];
            show_help_line(Window{2, 1, 22, 80, colours.text_fg, colours.text_bg, 0,
                                  colours.frame_fg, colours.text_bg, BOX_SINGLE_H_DOUBLE_V},
                           HELP_LINE_PLEASE_WAIT);
            if (compute_chart_limits(file, header, chart_type, OUTPUT_PRINTER, limits,
                                     start_group, end_group, palette, recompute_means) != 0 ||
                lay_out_chart(OUTPUT_PRINTER, chart_type, header, limits, palette) != 0)
                return -1;
            assert(limits.points_per_page == per_page);
        }
        draw_chart_frame(OUTPUT_PRINTER, chart_type, file_header, limits, header, palette,
                         bitmap, grid);
        const long offset = DATA_START + long(first - 1 + (page - 1) * per_page) * record_length;
        return plot_chart_page(file, offset, record_length, chart_type, header, limits,
                               OUTPUT_PRINTER, start_group, end_group, palette, bitmap, &flags);
    };
    return print_chart_pages(pages, draw_page);
}

// The number format of the data pop-up: the chart's, with one decimal fewer and without the
// chart's extra two columns; plain reals with 6 decimals in 9 columns.
void point_data_format(const VariablesHeader& header, int* width, int* precision) {
    int16_t w = 0, p = 0;
    chart_number_format(header, &w, &p);
    if (header.base == 0 && header.decimals == 0) {
        *width = w;
        *precision = p;
    } else {
        *width = w - 2;
        *precision = p - 1;
    }
}

// A line of the pop-up, cut at the window's right frame so that nothing is left outside the
// window when it closes.
constexpr int POINT_DATA_CHARS = 24;
void put_in_window(int row, int col, const char* text) {
    char shown[POINT_DATA_CHARS + 1];
    std::snprintf(shown, sizeof shown, "%.*s", POINT_DATA_CHARS, text);
    cursor_ctl(row, col, CUR_SET);
    put_string(shown);
}

}  // namespace

int show_variables_chart(pc::DosFile* file, const SpcFileHeader& file_header,
                         VariablesHeader& header, int chart_type, int start_group, int end_group,
                         int output, int recompute_means, int grid) {
    assert(header.sample_size >= 1 && header.sample_size <= MAX_SAMPLE_SIZE);
    if (output == 2)
        return print_chart(file, file_header, header, chart_type, start_group, end_group,
                           recompute_means, grid);
    return show_on_screen(file, file_header, header, chart_type, start_group, end_group,
                          recompute_means, grid);
}

CursorKey chart_cursor_key(int key, const CursorPlace& place) {
    if (key == KEY_ESC || key == KEY_F10) return CursorKey::leave;
    if (key == KEY_PGUP) return place.page > 1 ? CursorKey::page_up : CursorKey::refused;
    if (key == KEY_PGDN) return place.page < place.pages ? CursorKey::page_down : CursorKey::refused;
    if (place.limited) return CursorKey::refused;
    switch (key) {
        case KEY_F1: return CursorKey::help;
        case KEY_F2: return CursorKey::data;
        case KEY_F3: return CursorKey::note;
        case KEY_F5: return CursorKey::toggle_delete;
        case KEY_F8: return CursorKey::info;
        case KEY_RIGHT:
            return place.sample_no >= place.samples || place.position >= place.per_page
                       ? CursorKey::refused
                       : CursorKey::right;
        case KEY_LEFT:
            return place.sample_no <= 1 || place.position <= 1 ? CursorKey::refused
                                                                : CursorKey::left;
        default: return CursorKey::refused;
    }
}

void show_point_state(int sample_row, int sample_no, int16_t note,
                      const int palette[CHART_PALETTE_SIZE]) {
    char number[8];
    std::snprintf(number, sizeof number, "%-5d", sample_no);
    cursor_ctl(sample_row, 1, CUR_SET);
    put_string_colour(number, palette[PALETTE_TEXT], 0);
    cursor_ctl(STATE_ROW, 1, CUR_SET);
    put_string_colour(note < 0 ? "DEL." : note > 0 ? "NOTE" : "    ", palette[PALETTE_SIGNAL], 0);
}

void draw_point_cursor(const ChartLimits& limits, int step, int position, int colour) {
    const int x = limits.left + (position - 1) * step, y = limits.r_bottom - 2;
    for (const Offset& o : ARROW) gfx_pixel(x + o.dx, y + o.dy, colour);
}

void draw_chart_key_bar(int output, int colour) {
    auto draw = [colour](const KeyLabel* labels, int count) {
        for (int i = 0; i < count; ++i) {
            cursor_ctl(25, labels[i].col, CUR_SET);
            put_string_colour(labels[i].text, colour, 0);
        }
    };
    if (output == GFX_CGA_320)
        draw(PAGE_KEYS, int(std::size(PAGE_KEYS)));
    else
        draw(CHART_KEYS, int(std::size(CHART_KEYS)));
}

void show_point_data(pc::DosFile* file, const VariablesHeader& header,
                     const VariablesSample& sample, int record_length) {
    const int n = header.sample_size;
    const int left = cursor_ctl(0, 0, CUR_COL) < 40 ? 50 : 10;
    const ColourTriple& colours = g_settings.colours[COL_FILE_INFO];
    Window win{1, static_cast<int16_t>(left), static_cast<int16_t>(n + 8),
               static_cast<int16_t>(left + 26), colours.text_fg, colours.text_bg, -1,
               colours.frame_fg, colours.text_bg, BOX_DOUBLE};
    const int saved_fg = g_text_fg, saved_bg = g_text_bg;
    WindowHandle handle = open_window(win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    g_text_fg = colours.text_fg;
    g_text_bg = colours.text_bg;
    int width = 0, precision = 0;
    point_data_format(header, &width, &precision);
    const int col = left + 2;
    char line[96], text[16];

    cursor_ctl(n + 8, left + 5, CUR_SET);
    mark_cells(19, MARK_REVERSE);
    put_string(" Press ESC to Exit ");
    std::snprintf(line, sizeof line, "Sample:  %-5d", sample.head.sample_no);
    put_in_window(2, col, line);
    if (has_note(sample.head.note)) put_in_window(2, col + 14, "Note");
    format_time(sample.head.time.hour, sample.head.time.minute, sample.head.time.second, text);
    std::snprintf(line, sizeof line, "Time:    %-5s", text);
    put_in_window(3, col, line);
    format_date(sample.head.date.month, sample.head.date.day, sample.head.date.year, text);
    std::snprintf(line, sizeof line, "Date:    %-8s", text);
    put_in_window(4, col, line);
    for (int k = 0; k < n; ++k) {
        std::snprintf(line, sizeof line, "  %-2d     %*.*f", k + 1, width, precision,
                      to_real(sample.values[k], header));
        put_in_window(5 + k, col, line);
    }
    double mean = 0.0, range = 0.0;
    if (compute_group_stats(file, sample, header, record_length, &mean, &range) == 0) {
        std::snprintf(line, sizeof line, "Xbar:    %*.*f", width + 1, precision + 1,
                      to_real(mean, header));
        put_in_window(n + 6, col, line);
        std::snprintf(line, sizeof line, "Range:   %*.*f", width + 1, precision + 1,
                      range_to_real(range, header));
        put_in_window(n + 7, col, line);
    }
    while (read_key() != KEY_ESC) beep();
    close_window(win, handle);
    g_text_fg = saved_fg;
    g_text_bg = saved_bg;
}
