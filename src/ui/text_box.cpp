// The free-text box of the notes: showing a text in the inside of a window, and the editor
// that overwrites that fixed block of cells in place, with no insert mode and no scrolling.
#include <algorithm>
#include <cassert>

#include "ui/keyboard_input.h"

namespace {

struct Box {
    int top, left;  // first cell of the inside
    int width, height;
    int limit;      // cells that can be edited, from the first
    int cells() const { return limit; }
    int row_of(int pos) const { return pos / width; }
};

Box inside_of(Window win, int cells) {
    Box box = {win.top + 1, win.left + 1, win.right - win.left - 1, win.bottom - win.top - 1, 0};
    assert(box.width > 0 && box.height > 0);
    const int all = box.width * box.height;
    assert(cells >= 0 && cells <= all);
    box.limit = cells == 0 ? all : cells;
    return box;
}

void place_cursor(const Box& box, int pos) {
    cursor_ctl(box.top + box.row_of(pos), box.left + pos % box.width, CUR_SET);
}

bool is_end_key(int key, const int* end_keys) {
    for (; *end_keys; ++end_keys)
        if (*end_keys == key) return true;
    return false;
}

// Closes the gap at pos: the rest of its row moves one cell left and the row ends in a space.
void delete_cell(const Box& box, char* buffer, int pos) {
    int row_end = std::min((box.row_of(pos) + 1) * box.width, box.cells());
    for (int i = pos; i < row_end - 1; ++i) buffer[i] = buffer[i + 1];
    buffer[row_end - 1] = ' ';
    set_cursor_shape(CURSOR_HIDDEN);
    place_cursor(box, pos);
    for (int i = pos; i < row_end; ++i) put_char(static_cast<unsigned char>(buffer[i]));
    set_cursor_shape(CURSOR_HALF);
}

}  // namespace

void show_text_box(Window win, const char* text) {
    assert(text);
    const Box box = inside_of(win, 0);
    for (int row = 0; row < box.height; ++row) {
        cursor_ctl(box.top + row, box.left, CUR_SET);
        for (int col = 0; col < box.width; ++col)
            put_char(static_cast<unsigned char>(text[row * box.width + col]));
    }
}

void edit_text_box(Window win, char* buffer, int* end_key, const int* end_keys, int cells) {
    assert(buffer && end_key && end_keys);
    const Box box = inside_of(win, cells);
    int pos = 0;
    for (;;) {
        place_cursor(box, pos);
        int key = read_key();
        int row = box.row_of(pos);
        if (key >= 32) {
            buffer[pos] = static_cast<char>(key);
            put_char(key);
            pos = (pos + 1) % box.cells();
            continue;
        }
        if (is_end_key(key, end_keys)) {
            *end_key = key;
            return;
        }
        switch (key) {
            case KEY_HOME: pos = 0; break;
            case KEY_END: pos = box.cells() - 1; break;
            case KEY_UP:
                if (row == 0) beep();
                else pos -= box.width;
                break;
            case KEY_DOWN:
                if (row == box.row_of(box.cells() - 1)) beep();
                else pos = std::min(pos + box.width, box.cells() - 1);
                break;
            case KEY_LEFT:
                if (pos == 0) beep();
                else --pos;
                break;
            case KEY_RIGHT: pos = (pos + 1) % box.cells(); break;
            case KEY_BKSP:
                // Back one cell, then delete there; at the first cell the bell rings and that cell goes.
                if (pos == 0) beep();
                else --pos;
                delete_cell(box, buffer, pos);
                break;
            case KEY_DEL: delete_cell(box, buffer, pos); break;
            case KEY_ENTER:
                if (row == box.row_of(box.cells() - 1)) beep();
                else pos = (row + 1) * box.width;
                break;
            default: beep(); break;
        }
    }
}
