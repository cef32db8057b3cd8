// The screen-colour installation screen: the names of the five windows on row 1, and the colour
// editor that shows a window's colours in a sample box and changes them with the cursor keys.
#include "shell/install_screens.h"

#include <cassert>
#include <cstdio>
#include <cstring>

#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keybar.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"
#include "ui/help_topics.h"

namespace {

constexpr int HELP_LINE_SELECT = 6;
constexpr int HELP_LINE_EDIT = 7;
constexpr int NAME_ROW = 1;
constexpr int NAME_CELLS = 10;

// The windows in COL_DATA_ENTRY .. COL_NOTES order, with the column of each name.
constexpr const char* WINDOW_NAMES[5] = {"DATA ENTRY", "   HELP", "DIRECTORY", "FILE INFO",
                                         "   NOTES"};
constexpr int NAME_COLUMNS[5] = {5, 17, 29, 41, 53};

constexpr int SHOWN_KEYS[10] = {1, 0, 0, 0, 0, 0, 0, 0, 1, 1};  // F1, F9, F10

// What the colour editor's cursor keys change: the part of the triple, by how much, and the
// highest value before it wraps to 0.
struct ColourKey {
    int code;
    int16_t ColourTriple::*part;
    int delta;
    int highest;
};
constexpr ColourKey COLOUR_KEYS[] = {
    {KEY_UP, &ColourTriple::text_fg, -1, 15},   {KEY_DOWN, &ColourTriple::text_fg, +1, 15},
    {KEY_PGUP, &ColourTriple::text_bg, -1, 7},  {KEY_PGDN, &ColourTriple::text_bg, +1, 7},
    {KEY_LEFT, &ColourTriple::frame_fg, -1, 15}, {KEY_RIGHT, &ColourTriple::frame_fg, +1, 15},
};

// The four samples of the editor, one for each way text is shown.
struct Sample {
    const char* text;
    int mark;  // 0: as written
};
constexpr Sample SAMPLES[4] = {
    {"Normal Video", 0},
    {"Reversed Video", MARK_REVERSE},
    {"Blinking Video", MARK_BLINK},
    {"Highlighted Video", MARK_BRIGHT},
};

void mark_name(int index, int how) {
    cursor_ctl(NAME_ROW, NAME_COLUMNS[index], CUR_SET);
    mark_cells(NAME_CELLS, how);
}

int wrapped(int value, int delta, int highest) {
    value += delta;
    if (value > highest) return 0;
    if (value < 0) return highest;
    return value;
}

// The box window i is shown in; window 0 takes the whole data-entry area.
Window sample_box(int index, const ColourTriple& colours) {
    int top = 2 * index + 3, left = 6 * index + 3;
    int bottom = index == 0 ? 21 : top + 6;
    int right = index == 0 ? 77 : left + 40;
    return Window{static_cast<int16_t>(top), static_cast<int16_t>(left),
                  static_cast<int16_t>(bottom), static_cast<int16_t>(right), colours.text_fg,
                  colours.text_bg, -1, colours.frame_fg, colours.text_bg,
                  BOX_DOUBLE_H_SINGLE_V};
}

void draw_sample(const Window& box, const ColourTriple& colours) {
    draw_box(box);
    Window inside = box;
    ++inside.top;
    ++inside.left;
    --inside.bottom;
    --inside.right;
    fill_window(inside);
    cursor_ctl(box.top, box.left + 14, CUR_SET);
    put_string_colour("Heading", colours.text_bg, colours.frame_fg);
    for (int j = 0; j < 4; ++j) {
        int row = box.top + 2 + j, col = box.left + 11;
        cursor_ctl(row, col, CUR_SET);
        put_string_colour(SAMPLES[j].text, colours.text_fg, colours.text_bg);
        cursor_ctl(row, col, CUR_SET);
        mark_cells(static_cast<int>(std::strlen(SAMPLES[j].text)), SAMPLES[j].mark);
    }
}

}  // namespace

void edit_colour_triple(Window win, int index, ColourTriple* triples) {
    assert(index >= 0 && index < 5 && triples);
    // Every key is a command here: the cursor keys come back as their own codes.
    static constexpr int KEYS[] = {KEY_UP,  KEY_DOWN,  KEY_PGUP, KEY_PGDN, KEY_LEFT,
                                   KEY_RIGHT, KEY_F1, KEY_ENTER, KEY_F10,  KEY_ESC, 0};
    static constexpr int MOVES[] = {KEY_UP,  KEY_DOWN, KEY_PGUP, KEY_PGDN, KEY_LEFT,
                                    KEY_RIGHT, 0,      -13,      -68,      -27};
    ColourTriple colours = triples[index];
    show_help_line(win, HELP_LINE_EDIT);
    for (;;) {
        draw_sample(sample_box(index, colours), colours);
        int code = navigate_key(0, 1, 1, HELP_COLOURS, KEYS, MOVES);
        if (code == -27) return;
        if (code == -13 || code == -68) {
            triples[index] = colours;
            return;
        }
        for (const ColourKey& key : COLOUR_KEYS)
            if (key.code == code)
                colours.*key.part =
                    static_cast<int16_t>(wrapped(colours.*key.part, key.delta, key.highest));
    }
}

int set_screen_colours() {
    static constexpr int KEYS[] = {KEY_RIGHT, KEY_LEFT, KEY_ENTER, KEY_ESC, KEY_F1, KEY_F10, 0};
    static constexpr int MOVES[] = {+1, -1, -13, -27, 0, -68};
    g_text_fg = 7;
    g_text_bg = 0;
    clear_screen();
    Window frame{2, 1, 22, 80, 7, 0, -1, 15, 0, BOX_DOUBLE_H_SINGLE_V};
    draw_box(frame);
    for (int i = 0; i < 5; ++i) {
        cursor_ctl(NAME_ROW, NAME_COLUMNS[i], CUR_SET);
        char name[NAME_CELLS + 1];
        std::snprintf(name, sizeof name, "%-10s", WINDOW_NAMES[i]);
        put_string(name);
    }
    ColourTriple triples[5];
    std::memcpy(triples, g_settings.colours, sizeof triples);
    mark_name(0, MARK_REVERSE);
    show_help_line(frame, HELP_LINE_SELECT);
    draw_key_bar(SHOWN_KEYS);

    int current = 1;
    for (;;) {
        int next = navigate_key(0, current, 5, HELP_COLOURS, KEYS, MOVES);
        if (next == -27) break;
        if (next == -68) {
            std::memcpy(g_settings.colours, triples, sizeof triples);
            break;
        }
        if (next == -13) {
            mark_name(current - 1, MARK_REVERSE);
            mark_name(current - 1, MARK_BRIGHT);
            edit_colour_triple(frame, current - 1, triples);
            show_help_line(frame, HELP_LINE_SELECT);
            mark_name(current - 1, MARK_REVERSE);
        } else if (next != current) {
            mark_name(current - 1, MARK_REVERSE);
            current = next;
            mark_name(current - 1, MARK_REVERSE);
        }
    }
    g_text_fg = g_settings.colours[COL_DATA_ENTRY].text_fg;
    g_text_bg = g_settings.colours[COL_DATA_ENTRY].text_bg;
    return 1;
}
