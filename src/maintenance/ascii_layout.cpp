// The layout screen of the ASCII export and import (a small window listing the fields with
// their places in a line) and the layout file NAME.fmt it reads and, on F10, writes whole.
// What the fields hold and how they are written or read is in ascii_export.cpp and
// ascii_import.cpp.
#include "maintenance/ascii_layout.h"

#include <cassert>
#include <cstdlib>
#include <cstring>
#include <string>

#include "datafile/data_file_names.h"
#include "values/job_codes.h"
#include "datafile/file_replace.h"
#include "pc/dos.h"
#include "shell/settings.h"
#include "ui/help_topics.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

constexpr int VARIABLES_ITEMS = 5;
constexpr int TOP = 4, LEFT = 18, RIGHT = 38;
constexpr int NAME_COL = 23, NAME_CELLS = 8;
constexpr int PROMPT_COL = 21, PROMPT_CELLS = 15;
constexpr int LABEL_COL = 19, VALUE_COL = 33;
constexpr int FLAG_CELLS = 3;
constexpr int HELP_LINE_LAYOUT = 8;
constexpr int CODE_SPACE = 32;

// Labels by item, 13 characters each; items 0 and 4 depend on the kind of file.
constexpr const char* VARIABLES_LABELS[VARIABLES_ITEMS] = {
    "Observation #", "Sample Number", "Time         ", "Date         ", "Observations "};
constexpr const char* ATTRIBUTES_LABELS[ASCII_LAYOUT_ITEMS] = {
    "Defect Name  ", "Sample Number", "Time         ", "Date         ",
    "Indvl Defects", "Sample Size  ", "Defectives   ", "Total Defects"};

// The navigator's keys: on the flag field SPACE is a command of its own.
constexpr int FLAG_KEYS[] = {KEY_F1, KEY_ENTER, KEY_ESC, KEY_F10, KEY_UP, KEY_DOWN, ' ', 0};
constexpr int FLAG_MOVES[] = {0, +1, CODE_ESC, CODE_F10, -1, +1, CODE_SPACE};
constexpr int PLACE_KEYS[] = {KEY_F1, KEY_ENTER, KEY_ESC, KEY_F10, KEY_UP, KEY_DOWN, 0};
constexpr int PLACE_MOVES[] = {0, +1, CODE_ESC, CODE_F10, -1, +1};
constexpr int PLACE_END_KEYS[] = {KEY_F1, KEY_ENTER, KEY_ESC, KEY_F10, KEY_UP, KEY_DOWN, 0};

// A place read from a layout file that is no single digit cannot be shown or typed: it is
// taken as 0 (the field is not in the file).
int16_t readable_place(int16_t value) { return value >= 0 && value <= 9 ? value : 0; }

// The layout file's items replace those of `layout` when the file can be read. True when the
// file holds exactly the 16 bytes of `layout` afterwards (nothing to write back then).
bool read_layout_file(AsciiLayout& layout) {
    const std::string name = current_data_file("fmt");
    if (!pc::dos_exists(name)) return false;
    pc::DosFile* file = pc::dos_open(name, pc::OpenMode::read);
    if (!file) return false;
    AsciiLayoutBytes bytes{};
    uint8_t beyond;
    const long got = pc::dos_read(file, bytes.data(), long(bytes.size()));
    const bool longer = got == long(bytes.size()) && pc::dos_read(file, &beyond, 1) != 0;
    pc::dos_close(file);
    if (got > 0) decode_ascii_layout(bytes.data(), got, layout);
    return got == long(bytes.size()) && !longer && encode_ascii_layout(layout) == bytes;
}

// Writes the 16 bytes of NAME.fmt in place of the old ones: 0, or -1 once reported.
int write_layout_file(const AsciiLayout& layout) {
    const AsciiLayoutBytes bytes = encode_ascii_layout(layout);
    return replace_file(current_data_file("fmt"), bytes.data(), bytes.size(), ERR_WRITE);
}

void move_to(int row, int col) { cursor_ctl(row, col, CUR_SET); }

int value_row(int field) { return TOP + field; }

void show_value(const AsciiLayout& layout, int item) {
    move_to(value_row(item + 1), VALUE_COL);
    if (item == WITH_NUMBERS) {
        put_string(layout.item[WITH_NUMBERS] == 1 ? "YES" : "NO ");
    } else {
        put_char('0' + readable_place(layout.item[item]));
    }
}

void show_prompt(int bottom, const char* text) {
    move_to(bottom, PROMPT_COL);
    put_string(text);
}

void draw_layout_screen(const AsciiLayout& layout, int items, int bottom) {
    const char* const* labels = items == VARIABLES_ITEMS ? VARIABLES_LABELS : ATTRIBUTES_LABELS;
    move_to(TOP, NAME_COL);
    mark_cells(NAME_CELLS, MARK_REVERSE);
    std::string name(g_settings.file_name, strnlen(g_settings.file_name, 8));
    put_string(name.c_str());
    move_to(bottom, PROMPT_COL);
    mark_cells(PROMPT_CELLS, MARK_REVERSE);
    for (int i = 0; i < items; ++i) {
        move_to(value_row(i + 1), LABEL_COL);
        put_string(labels[i]);
        move_to(value_row(i + 1), VALUE_COL);
        mark_cells(i == WITH_NUMBERS ? FLAG_CELLS : 1, MARK_REVERSE);
        show_value(layout, i);
    }
}

// One visit to the flag field: the next field or a command.
int edit_flag(AsciiLayout& layout, int bottom, int help_topic, int items) {
    show_prompt(bottom, "SPACE TO CHANGE");
    for (;;) {
        move_to(value_row(1), VALUE_COL);
        int next = navigate_key(0, 1, items, help_topic, FLAG_KEYS, FLAG_MOVES);
        if (next != CODE_SPACE) return next;
        layout.item[WITH_NUMBERS] = layout.item[WITH_NUMBERS] == 1 ? 0 : 1;
        show_value(layout, WITH_NUMBERS);
    }
}

// One visit to a place field: a place of `items` or more rings the bell and is typed again.
// ESC leaves whatever the field holds, since it keeps nothing: a layout file of the other kind
// may hold such a place, and the screen must not keep a user who only wants out.
int edit_place(AsciiLayout& layout, int field, int bottom, int help_topic, int items) {
    show_prompt(bottom, "Enter Location ");
    const int item = field - 1;
    for (;;) {
        show_value(layout, item);
        move_to(value_row(field), VALUE_COL);
        long value = layout.item[item];
        int end_key = 0;
        input_long(1, &value, &end_key, PLACE_END_KEYS);
        if (end_key == KEY_ESC) return CODE_ESC;
        if (value >= items) {
            beep();
            continue;
        }
        layout.item[item] = static_cast<int16_t>(value);
        show_value(layout, item);
        return navigate_key(end_key, field, items, help_topic, PLACE_KEYS, PLACE_MOVES);
    }
}

}  // namespace

AsciiLayout default_ascii_layout() {
    AsciiLayout layout{};
    for (int i = 0; i < ASCII_LAYOUT_ITEMS; ++i) layout.item[i] = static_cast<int16_t>(i);
    layout.item[WITH_NUMBERS] = 0;
    return layout;
}

int ascii_layout_items(int kind) {
    return std::abs(kind) == 1 ? VARIABLES_ITEMS : ASCII_LAYOUT_ITEMS;
}

int layout_item_at(const AsciiLayout& layout, int items, int position) {
    assert(items <= ASCII_LAYOUT_ITEMS && position > 0);
    for (int i = AT_SAMPLE_NO; i < items; ++i)
        if (layout.item[i] == position) return i;
    return 0;
}

int layout_clashes(const AsciiLayout& layout, int items, int* field) {
    assert(field && items <= ASCII_LAYOUT_ITEMS);
    int clashes = 0;
    for (int i = AT_SAMPLE_NO; i < items; ++i) {
        if (layout.item[i] == 0) continue;
        for (int j = i + 1; j < items; ++j) {
            if (layout.item[j] != layout.item[i]) continue;
            ++clashes;
            *field = j + 1;
            break;
        }
    }
    return clashes;
}

AsciiLayoutBytes encode_ascii_layout(const AsciiLayout& layout) {
    AsciiLayoutBytes bytes{};
    for (int i = 0; i < ASCII_LAYOUT_ITEMS; ++i) {
        const auto v = static_cast<uint16_t>(layout.item[i]);
        bytes[std::size_t(2 * i)] = static_cast<uint8_t>(v);
        bytes[std::size_t(2 * i + 1)] = static_cast<uint8_t>(v >> 8);
    }
    return bytes;
}

void decode_ascii_layout(const uint8_t* bytes, long size, AsciiLayout& layout) {
    assert(bytes || size == 0);
    for (int i = 0; i < ASCII_LAYOUT_ITEMS && 2 * i + 1 < size; ++i) {
        const auto v = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
        layout.item[i] = i == WITH_NUMBERS ? v : readable_place(v);
    }
}

int edit_ascii_layout(int kind, AsciiLayout* layout) {
    assert(layout);
    const int items = ascii_layout_items(kind);
    const int bottom = TOP + items + 1;
    const int help_topic =
        items == VARIABLES_ITEMS ? HELP_ASCII_LAYOUT_VARIABLES : HELP_ASCII_LAYOUT_ATTRIBUTES;
    const ColourTriple& colours = g_settings.colours[COL_NOTES];
    const Window win{TOP, LEFT, static_cast<int16_t>(bottom), RIGHT, colours.text_fg,
                     colours.text_bg, -1, colours.frame_fg, colours.text_bg, BOX_DOUBLE_H_SINGLE_V};
    WindowHandle handle = open_window(win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return CODE_ESC;
    }

    AsciiLayout working = *layout;
    const bool file_as_read = read_layout_file(working);
    const AsciiLayout read = working;
    show_help_line(win, HELP_LINE_LAYOUT);
    draw_layout_screen(working, items, bottom);
    set_cursor_shape(CURSOR_HALF);

    int field = 1;
    int result = CODE_ESC;
    for (;;) {
        field = field == 1 ? edit_flag(working, bottom, help_topic, items)
                           : edit_place(working, field, bottom, help_topic, items);
        if (field == CODE_ESC) break;
        if (field != CODE_F10) continue;
        int clash_field = 0;
        int clashes = layout_clashes(working, items, &clash_field);
        for (int i = 0; i < clashes; ++i) beep();
        if (clashes > 0) {
            field = clash_field;
            continue;
        }
        *layout = working;
        // An unchanged layout file is not written again.
        if (!file_as_read || encode_ascii_layout(working) != encode_ascii_layout(read))
            write_layout_file(working);
        result = CODE_F10;
        break;
    }
    set_cursor_shape(CURSOR_HIDDEN);
    close_window(win, handle);
    return result;
}
