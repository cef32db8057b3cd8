// The shared machinery of the entry grids: the screen and its copy, paging, the head cells of
// a sample column, the automatic time stamp, the keys every row of a column handles alike, and
// inserting a sample into the file.
#include "entry/entry_grid.h"

#include <algorithm>
#include <cassert>
#include <cstdio>
#include <cstring>

#include "datafile/block_io.h"
#include "datafile/file_replace.h"
#include "datafile/note_file.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keybar.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"

namespace {

constexpr int VARIABLES_FIRST_COL = 9;
constexpr int VARIABLES_RULE_ROWS[2] = {8, 19};
constexpr int LAST_COLUMN_ROW = 21;   // the lowest row of a sample column's cells
// Double-line box characters of the PC character set. The tees are named for the side their stem
// points to, so TEE_RIGHT belongs on the left frame and TEE_DOWN on the top one.
constexpr uint8_t V_LINE = 0xBA, H_LINE = 0xCD, CROSS = 0xCE, TEE_DOWN = 0xCB, TEE_UP = 0xCA,
                  TEE_RIGHT = 0xCC, TEE_LEFT = 0xB9;
constexpr int PLOT_COL = 65;
constexpr int TOGGLE_CELLS = 4;
// One text page: 25 rows of 80 cells, a character byte and an attribute byte each, 25 * 80 * 2 =
// 4000.
constexpr long SCREEN_BYTES = 4000;
// Hour 25 and month 0 mark a stamp that was not given. Such a stamp is shown blank, and
// valid_stamp refuses it.
constexpr int NO_TIME_HOUR = 25, NO_DATE_MONTH = 0;

const ColourTriple& grid_colours() { return g_settings.colours[COL_DATA_ENTRY]; }

void put_frame_char(int row, int col, uint8_t ch) {
    cursor_ctl(row, col, CUR_SET);
    put_chars(1, ch, grid_colours().frame_fg, grid_colours().text_bg);
}

void put_at(int row, int col, const char* text) {
    cursor_ctl(row, col, CUR_SET);
    put_string(text);
}

bool is_rule_row(const GridShape& shape, int row) {
    return row == shape.rule_rows[0] || row == shape.rule_rows[1];
}

// The box with its column lines: each runs from the top frame to the bottom frame and crosses
// the two horizontal lines; none is drawn beside the right frame.
void draw_grid_box(const GridShape& shape) {
    const ColourTriple& colours = grid_colours();
    const Window box{GRID_TOP, 1, GRID_BOTTOM, 80, colours.text_fg, colours.text_bg, -1,
                     colours.frame_fg, colours.text_bg, BOX_DOUBLE};
    draw_box(box);
    // The horizontal lines go first, because the column lines drawn below replace cells of them
    // with crosses.
    for (int row : shape.rule_rows) {
        cursor_ctl(row, 2, CUR_SET);
        put_chars(78, H_LINE, colours.frame_fg, colours.text_bg);
        put_frame_char(row, 1, TEE_RIGHT);
        put_frame_char(row, 80, TEE_LEFT);
    }
    // With first_col 14 and width 11 the lines fall at 13, 24, 35, 46, 57 and 68; the next would
    // be 79, where the loop stops.
    for (int col = shape.first_col - 1; col < 79; col += shape.width) {
        put_frame_char(GRID_TOP, col, TEE_DOWN);
        for (int row = GRID_TOP + 1; row < GRID_BOTTOM; ++row)
            put_frame_char(row, col, is_rule_row(shape, row) ? CROSS : V_LINE);
        put_frame_char(GRID_BOTTOM, col, TEE_UP);
    }
}

// Header fields 1-2 on row 1, 3-4 on row 2, 5-6 on row 3: labels at 1 and 35, values at 14
// and 47.
void show_grid_header(const SpcFileHeader& header) {
    for (int i = 0; i < HEADER_FIELDS; ++i) {
        const int row = 1 + i / 2, label_col = i % 2 ? 35 : 1, value_col = i % 2 ? 47 : 14;
        char text[HEADER_VALUE_CHARS + 1];
        std::snprintf(text, sizeof text, "%.10s", g_settings.header_labels[i]);
        put_at(row, label_col, text);
        std::snprintf(text, sizeof text, "%.*s", HEADER_VALUE_CHARS, header.header_values[i]);
        put_at(row, value_col, text);
    }
    char name[12];
    std::snprintf(name, sizeof name, "%.8s", g_settings.file_name);
    put_at(3, 70, name);
}

// Skips the three cells of the key name, as in "F9 ", and reverses the word after it. Nothing is
// done for a toggle that is off, so the caller must have just written the text afresh.
void reverse_toggle_word(int col, bool on) {
    if (!on) return;
    cursor_ctl(25, col + 3, CUR_SET);
    mark_cells(TOGGLE_CELLS, MARK_REVERSE);
}

// Video mode 7 is the monochrome text mode, whose screen memory lies in a different segment from
// that of the colour modes.
uint16_t text_segment() { return set_video_mode(-1) == 7 ? pc::SEG_MONO : pc::SEG_COLOUR; }

// Looks at the hour and the month only, which is enough to catch the two markers of a missing
// stamp; minutes, seconds, day and year are not checked.
bool valid_stamp(const SampleHead& head) {
    return head.time.hour >= 0 && head.time.hour <= 23 && head.date.month >= 1 &&
           head.date.month <= 12;
}

// Numbers in a record are stored low byte first: the bytes 2C 01 give 300. Working byte by byte
// leaves a field free to start at an odd address.
int16_t get16(const uint8_t* bytes) { return static_cast<int16_t>(uint16_t(bytes[0] | bytes[1] << 8)); }
void put16(uint8_t* bytes, int16_t value) {
    bytes[0] = uint8_t(value);
    bytes[1] = uint8_t(uint16_t(value) >> 8);
}

}  // namespace

int grid_samples_per_page(int column_width) {
    assert(column_width > 0 && GRID_COLUMNS_SPAN % column_width == 0);
    return GRID_COLUMNS_SPAN / column_width;
}

// Samples, pages and columns all count from 1, hence the shifts by one. With 6 per page, sample 6
// is page 1, column 6, and sample 7 is page 2, column 1; page 2 starts at (2 - 1) * 6 + 1 = 7.
long grid_page_first(int page, int per_page) { return long(page - 1) * per_page + 1; }
int grid_page_of(long s, int per_page) { return int((s - 1) / per_page) + 1; }
int grid_column_of(long s, int per_page) { return int((s - 1) % per_page) + 1; }
GridShape variables_grid_shape(int column_width) {
    return GridShape{VARIABLES_FIRST_COL, column_width, column_width - 1,
                     {VARIABLES_RULE_ROWS[0], VARIABLES_RULE_ROWS[1]}};
}

int grid_column_col(int column, const GridShape& shape) {
    return shape.first_col + (column - 1) * shape.width;
}

void draw_empty_grid(const SpcFileHeader& header, const GridShape& shape, const GridLabel* labels,
                     int label_count, int extra_key) {
    const ColourTriple& colours = grid_colours();
    // These globals outlive the call: clear_sample_column later paints its blanks with them.
    g_text_fg = colours.text_fg;
    g_text_bg = colours.text_bg;
    clear_screen();
    show_grid_header(header);
    put_at(1, 70, "Page #");
    draw_grid_box(shape);
    for (int i = 0; i < label_count; ++i) {
        cursor_ctl(labels[i].row, GRID_LABEL_COL, CUR_SET);
        put_string_colour(labels[i].text, colours.frame_fg, colours.text_bg);
    }
    draw_grid_key_bar(extra_key);
}

void show_grid_page_number(int page) {
    char text[12];
    // Padding to four cells wipes the leftover digit when the number gets shorter, as from page 10
    // to page 9.
    std::snprintf(text, sizeof text, "%-4d", page);
    put_at(1, 75, text);
}

void draw_grid_key_bar(int extra_key) {
    // F7 and F9 start switched off: F7 appears only when it is the grid's extra key, and F9 is
    // written by hand below so that its word can be reversed. An extra_key outside 1..10 adds
    // nothing.
    int shown[10] = {1, 1, 1, 1, 1, 1, 0, 1, 0, 1};
    if (extra_key >= 1 && extra_key <= 10) shown[extra_key - 1] = 1;
    // The bar is also redrawn while a field is being edited, so the cursor is put back where it
    // was.
    const int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);
    draw_key_bar(shown);
    put_at(25, PLOT_COL, "F9 PLOT");
    reverse_toggle_word(PLOT_COL, g_plot_mode != 0);
    cursor_ctl(row, col, CUR_SET);
}

// Fills exactly `cells` cells: shorter text is padded with blanks, which wipes what stood there,
// and longer text is cut before it reaches the column line.
void put_cell(int row, int col, int cells, const char* text) {
    char shown[GRID_COLUMNS_SPAN + 1];
    std::snprintf(shown, sizeof shown, "%-*.*s", cells, cells, text);
    put_at(row, col, shown);
}

// A deleted sample keeps its sample_no; the asterisks only take its place on the screen.
void show_sample_number(int column, const GridShape& shape, const SampleHead& head) {
    const int col = grid_column_col(column, shape);
    char text[16];
    if (is_deleted(head.note))
        std::snprintf(text, sizeof text, "********");
    else
        std::snprintf(text, sizeof text, "%5d   ", head.sample_no);
    put_cell(GRID_ROW_SAMPLE, col, shape.width - 1, text);
}

void show_sample_time(int column, const GridShape& shape, const SampleHead& head) {
    char text[16] = "";
    if (head.time.hour != NO_TIME_HOUR)
        format_time(head.time.hour, head.time.minute, head.time.second, text);
    put_cell(GRID_ROW_TIME, grid_column_col(column, shape), shape.width - 1, text);
}

void show_sample_date(int column, const GridShape& shape, const SampleHead& head) {
    char text[16] = "";
    if (head.date.month != NO_DATE_MONTH)
        format_date(head.date.month, head.date.day, head.date.year, text);
    put_cell(GRID_ROW_DATE, grid_column_col(column, shape), shape.width - 1, text);
}

void show_sample_stamp(int column, const GridShape& shape, const SampleHead& head) {
    show_sample_time(column, shape, head);
    show_sample_date(column, shape, head);
}

void show_sample_head(int column, const GridShape& shape, const SampleHead& head) {
    show_sample_number(column, shape, head);
    // The mark comes after the number, since it is laid over cells already written.
    if (has_note(head.note)) {
        cursor_ctl(GRID_ROW_SAMPLE, grid_column_col(column, shape), CUR_SET);
        mark_cells(shape.note_cells, MARK_REVERSE);
    }
    show_sample_stamp(column, shape, head);
}

void clear_sample_column(int column, const GridShape& shape) {
    const int col = grid_column_col(column, shape);
    for (int row = GRID_ROW_SAMPLE; row <= LAST_COLUMN_ROW; ++row) {
        // Blanks here would break the horizontal lines; for the same reason only width - 1 cells
        // are cleared, which spares the column line.
        if (is_rule_row(shape, row)) continue;
        cursor_ctl(row, col, CUR_SET);
        put_chars(shape.width - 1, ' ', g_text_fg, g_text_bg);
    }
}

// The interval is in minutes. The date is handed to add_time along with the time, so that a stamp
// can run past midnight.
void auto_time_stamp(const SampleHead& previous, int interval, SampleHead* head) {
    assert(head);
    if (valid_stamp(previous)) {
        head->time = previous.time;
        head->date = previous.date;
    } else {
        // Without a usable previous stamp the clock gives the new one as it is, and no interval is
        // added.
        const pc::DosTime now = pc::dos_get_time();
        const pc::DosDate today = pc::dos_get_date();
        head->time = TimeValue{int16_t(now.hour), int16_t(now.minute), int16_t(now.second)};
        head->date = DateValue{int16_t(today.month), int16_t(today.day), int16_t(today.year)};
        return;
    }
    add_time(&head->time, &head->date, TimeValue{0, int16_t(interval), 0});
}

// True for the function keys that act beside the field and then return to it. Callers use it to
// put off checking and redrawing the value until a key really leaves the field; F6, F10, ESC and
// the cursor keys do leave it.
bool grid_key_stays_in_field(int key) {
    switch (key) {
        case KEY_F1: case KEY_F2: case KEY_F3: case KEY_F4: case KEY_F5: case KEY_F7:
        case KEY_F8: case KEY_F9: return true;
        default: return false;
    }
}

// Returns only with a key that stays in the field or with a valid stamp; after an invalid one even
// ESC beeps and the edit goes on. `shown` must persist between calls for the same column, because
// it remembers whether text typed before a function key was valid.
int edit_sample_stamp(int column, const GridShape& shape, SampleHead* head, bool time_row,
                      const int* end_keys, StampShown* shown) {
    assert(head && end_keys && shown);
    const int row = time_row ? GRID_ROW_TIME : GRID_ROW_DATE, col = grid_column_col(column, shape);
    for (;;) {
        cursor_ctl(row, col, CUR_SET);
        const SampleHead before = *head;
        int end_key = 0;
        bool typed = false;
        int valid = time_row ? input_time(&head->time, &end_key, end_keys, &typed)
                             : input_date(&head->date, &end_key, end_keys, &typed);
        // Back from a function key with nothing new typed, the earlier verdict counts. For
        // example, an invalid time, then F2, then ENTER gives typed false and typed_invalid, so
        // valid becomes -1 and ENTER is refused.
        if (!typed && *shown != StampShown::value) {
            *head = before;
            valid = *shown == StampShown::typed ? 0 : -1;
        }
        // The keys that end a field act at the field: the note box and the information
        // window go beside it.
        if (grid_key_stays_in_field(end_key)) {
            // When nothing was typed the old state stays, so several function keys in a row do not
            // lose the verdict.
            if (typed) *shown = valid == 0 ? StampShown::typed : StampShown::typed_invalid;
            cursor_ctl(row, col, CUR_SET);
            return end_key;
        }
        *shown = StampShown::value;
        // The cell is redrawn from the head even after an invalid entry, so the screen shows what
        // the record holds.
        if (time_row)
            show_sample_time(column, shape, *head);
        else
            show_sample_date(column, shape, *head);
        cursor_ctl(row, col, CUR_SET);
        if (valid == 0) return end_key;
        beep();
    }
}

// Call it once the empty grid is drawn and before any sample is shown. The buffer belongs to
// `copy` until drop_grid_copy; on failure the message has been shown and cells stays null.
bool save_grid_copy(GridCopy* copy) {
    assert(copy && !copy->cells);
    copy->cells = pc::alloc_buffer(SCREEN_BYTES);
    if (!copy->cells) {
        show_error(ERR_NO_MEMORY);
        return false;
    }
    pc::mem_copy_out(text_segment(), 0, copy->cells, SCREEN_BYTES);
    return true;
}

// Brings back the key bar and the page number field as they were when the copy was taken, so both
// must be drawn again afterwards.
void restore_grid_copy(const GridCopy& copy) {
    assert(copy.cells);
    pc::mem_copy_in(text_segment(), 0, copy.cells, SCREEN_BYTES);
}

void drop_grid_copy(GridCopy* copy) {
    pc::free_buffer(copy->cells);
    // Null lets save_grid_copy be used again, as it asserts that no buffer is held.
    copy->cells = nullptr;
}

// Returns false for a key it does not know, leaving it to the caller. Nothing is written to the
// file here: *head_changed tells the caller that the record needs writing.
bool handle_grid_key(int key, int column, const GridShape& shape, int extra_key, SampleHead* head,
                     bool* head_changed) {
    *head_changed = false;
    switch (key) {
        case KEY_F2:
            g_auto_mode = !g_auto_mode;
            draw_grid_key_bar(extra_key);
            return true;
        case KEY_F3: {
            const bool had_note = has_note(head->note);
            const int note = edit_note(head->note);
            // A result of 0 or the number already in the head changes nothing, so no write is
            // asked for.
            if (note != 0 && note != head->note) {
                head->note = static_cast<int16_t>(note);
                *head_changed = true;
                // A sample that already had a note was marked when its head was shown.
                if (!had_note) {
                    const int row = cursor_ctl(0, 0, CUR_ROW), col = cursor_ctl(0, 0, CUR_COL);
                    cursor_ctl(GRID_ROW_SAMPLE, grid_column_col(column, shape), CUR_SET);
                    mark_cells(shape.note_cells, MARK_REVERSE);
                    cursor_ctl(row, col, CUR_SET);
                }
            }
            return true;
        }
        case KEY_F4:
            print_screen();
            return true;
        case KEY_F9:
            g_plot_mode = !g_plot_mode;
            draw_grid_key_bar(extra_key);
            return true;
        default:
            return false;
    }
}

// Puts `fresh` in front of existing sample s, so s must lie in 1..count. The whole file is rebuilt
// in memory first, which needs room for count + 1 records. Returns -1 when memory, reading or
// writing fails, otherwise the result of finish_replacement.
int grid_insert_record(pc::DosFile* file, const uint8_t* kind_header, int kind_header_size,
                       const uint8_t* fresh, int record_length, int head_offset, long s, long count) {
    assert(s >= 1 && s <= count && head_offset + SAMPLE_HEAD_SIZE <= record_length);
    const std::size_t length = std::size_t(record_length);
    const long first_position = KIND_HEADER_OFFSET + kind_header_size;
    const std::size_t bytes = std::size_t(first_position) + std::size_t(count + 1) * length;
    auto* image = static_cast<uint8_t*>(pc::alloc_buffer(bytes));
    if (!image) {
        show_error(ERR_NO_MEMORY);
        return -1;
    }
    // The file as it will stand: the common header, the kind header, every record.
    uint8_t* const records = image + first_position;
    auto record = [&](long k) { return records + std::size_t(k - 1) * length; };
    int result = -1;
    // Reads only the count records that exist; the last slot of the image is filled by the move
    // below.
    if (read_block(file, image, std::size_t(first_position) + std::size_t(count) * length, 0, 1) != 0) {
        show_error(ERR_SPC_READ);
    } else {
        // The caller's header overrides the one just read, so header and records change in the
        // same replacement.
        std::memcpy(image + KIND_HEADER_OFFSET, kind_header, std::size_t(kind_header_size));
        // The ranges overlap, hence memmove, and it must come before `fresh` overwrites slot s.
        // With count 5 and s 3, the three records 3 to 5 move to 4 to 6.
        std::memmove(record(s + 1), record(s), std::size_t(count - s + 1) * length);
        std::memcpy(record(s), fresh, length);
        // Each moved record has its own number raised by one. The inserted record is skipped, as
        // it must arrive with its number already set.
        for (long k = s + 1; k <= count + 1; ++k) {
            uint8_t* number = record(k) + head_offset + 2;
            put16(number, static_cast<int16_t>(get16(number) + 1));
        }
        // Every record moves, so the new file is written beside the old one and takes its
        // place whole: a crash at any moment leaves the old samples or the new ones.
        if (pc::DosFile* replacement = begin_replacement_of(file)) {
            if (write_block(replacement, image, bytes, 0, 1) != 0)
                discard_replacement(replacement);
            else
                result = finish_replacement(replacement);
        }
    }
    // Reached after a failed read or write as well, so the image is released on each path that
    // allocated it.
    pc::free_buffer(image);
    return result;
}
