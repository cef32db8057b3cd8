// The function-key bar of row 25, and the F9 pop-up list of the data files in the data
// directory, from which a file can be chosen as the current file.
#include "ui/keybar.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "datafile/block_io.h"
#include "pc/dos.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"
#include "ui/help_topics.h"

namespace {

// Each label is a three-character key name followed by up to four letters, so it fits the
// eight-column slots that draw_key_bar lays out and leaves the letters at offset 3 for marking.
constexpr const char* KEY_LABELS[10] = {
    "F1 HELP", "F2 AUTO", "F3 NOTE", "F4 PRNT", "F5 DEL",
    "F6 INS",  "F7 VRBL", "F8 INFO", "F9 DIR",  "F10EXIT",
};

constexpr int MAX_DIRECTORY_ENTRIES = 128;
constexpr int SPC_HEADER_SIZE = 482;

// Kinds of data file by the absolute value of the header's first word.
constexpr const char* FILE_KINDS[] = {nullptr, "Variables", "Attributes", "Pareto"};

void move_to(int row, int col) { cursor_ctl(row, col, CUR_SET); }

struct Directory {
    Window win;
    std::vector<std::string> names;
    std::string current;    // the settings' file name with ".SPC"
    int page_length = 0;
    // Starts at 0 and moves only by whole pages, so it stays a multiple of page_length and a valid
    // index into names.
    int first = 0;          // index of the page's first entry
    int highlighted = -1;   // entry shown reversed, -1 when not on this page
};

// The last page may be short: with 45 names, 19 to a page and first at 38, it holds 7.
int entries_on_page(const Directory& d) {
    return std::min<int>(d.page_length, static_cast<int>(d.names.size()) - d.first);
}

void blank_bottom_legend(const Directory& d) {
    move_to(d.win.bottom, d.win.left + 2);
    put_chars(27, ' ', d.win.frame_fg, d.win.frame_bg);
}

void reverse_bottom_legend(const Directory& d) {
    move_to(d.win.bottom, d.win.left + 2);
    mark_cells(27, MARK_REVERSE);
}

// row_on_page counts from 1, the row just below the top border, whereas highlighted counts from 0.
void show_marker(const Directory& d, int row_on_page, int ch) {
    move_to(d.win.top + row_on_page, d.win.left + 1);
    put_chars(1, ch, d.win.frame_fg, d.win.text_bg);
}

void show_page(Directory& d) {
    d.highlighted = -1;
    int count = entries_on_page(d);
    for (int j = 0; j < count; ++j) {
        const std::string& name = d.names[d.first + j];
        int row = d.win.top + 1 + j;
        move_to(row, d.win.left + 2);
        put_string(name.c_str());
        show_file_kind(name.c_str(), row, d.win.left + 16);
        // At most 8 characters are compared, which is why current carries its extension: "AB.SPC"
        // matches neither "ABC.SPC" nor a bare "AB", while for a full eight-letter name only the
        // stem counts.
        if (std::strncmp(name.c_str(), d.current.c_str(), 8) == 0) {
            // show_file_kind has moved the cursor to the kind column, so it must be set back to
            // the name before marking.
            move_to(row, d.win.left + 2);
            mark_cells(12, MARK_REVERSE);
            d.highlighted = j;
        }
    }
    // The legend is laid anew on every page so that a shorter one leaves nothing behind.
    blank_bottom_legend(d);
    move_to(d.win.bottom, d.win.left + 2);
    put_chars(1, 0x18, d.win.frame_fg, d.win.frame_bg);
    put_chars(1, 0x19, d.win.frame_fg, d.win.frame_bg);
    // The longest legend is 5 + 5 + 12 = 22 characters; starting 5 cells into the 27-cell strip,
    // it ends exactly at the strip's end.
    move_to(d.win.bottom, d.win.left + 7);
    if (d.first > 0) put_string(" PgUp");
    if (d.first + count < static_cast<int>(d.names.size())) put_string(" PgDn");
    put_string(" ESC  -  RET");
    reverse_bottom_legend(d);
    show_marker(d, 1, 0x10);
}

// Takes the name from the screen row instead of from names, so the row must still show it intact.
// The text is cut at the dot and to 8 characters: "MOTOR.SPC" is stored in the settings as
// "MOTOR".
void choose_entry(Directory& d, int row_on_page) {
    int text_fg = g_settings.colours[COL_DIRECTORY].text_fg;
    if (d.highlighted >= 0) {
        move_to(d.win.top + 1 + d.highlighted, d.win.left + 2);
        mark_cells(12, MARK_REVERSE);
        if (text_fg > 7) mark_cells(12, MARK_BRIGHT);
    }
    char name[13];
    move_to(d.win.top + row_on_page, d.win.left + 2);
    read_screen_text(12, name);
    mark_cells(12, MARK_REVERSE);
    char* dot = std::strchr(name, '.');
    if (dot) *dot = '\0';
    std::size_t length = strnlen(name, 8);
    std::memcpy(g_settings.file_name, name, length);
    g_settings.file_name[length] = '\0';
}

void run_directory_list(Directory& d) {
    // KEYS and MOVES run in parallel, and the 0 ends the search in navigate_key. Moves of -10 or
    // lower come back unchanged and act as commands here; -1 and 1 step the marker and wrap at the
    // page's ends. F1 is handled before its move is looked up, so its 0 is only a placeholder. F9
    // is not listed, so it beeps instead of opening a second list.
    static constexpr int KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F10, KEY_PGUP, KEY_PGDN,
                                   KEY_F1,    KEY_UP,  KEY_DOWN, 0};
    static constexpr int MOVES[] = {-13, -27, -68, -73, -81, 0, -1, 1};
    show_page(d);
    int marker = 1;
    for (;;) {
        int next = navigate_key(0, marker, entries_on_page(d), HELP_FILE_LIST, KEYS, MOVES);
        switch (next) {
            case -13:
                choose_entry(d, marker);
                return;
            case -27:
            // Leaving this way keeps the file name in the settings as it was.
            case -68:
                return;
            case -73:
            case -81: {
                int first = d.first + (next == -73 ? -d.page_length : d.page_length);
                // A page turn past either end is ignored and the marker stays. With 45 names and
                // 19 to a page, first can be 0, 19 or 38; 57 is refused.
                if (first < 0 || first >= static_cast<int>(d.names.size())) break;
                d.first = first;
                clear_window(d.win);
                show_page(d);
                marker = 1;
                break;
            }
            default:
                // The row is unchanged after F1 help, or when the page has a single entry, so
                // nothing is redrawn.
                if (next != marker) {
                    show_marker(d, marker, ' ');
                    marker = next;
                    show_marker(d, marker, 0x10);
                }
                break;
        }
    }
}

}  // namespace

void draw_key_bar(const int shown[10]) {
    clear_line(25);
    for (int k = 0; k < 10; ++k) {
        if (!shown[k]) continue;
        move_to(25, 8 * k + 1);
        put_string(KEY_LABELS[k]);
        move_to(25, 8 * k + 4);
        mark_cells(4, MARK_REVERSE);
        if (k == 1 && g_auto_mode == 0) mark_cells(4, MARK_REVERSE);
        // Column 52 is where the F7 letters start (8 * 6 + 4), so "CNST" replaces "VRBL" and has
        // to be written after the label.
        if (k == 6 && g_constant_size) {
            move_to(25, 52);
            put_string("CNST");
        }
    }
}

void put_key_toggle(int col, const char* label, bool on) {
    move_to(25, col);
    put_string(label);
    if (!on) return;
    move_to(25, col + 3);
    mark_cells(4, MARK_REVERSE);
}

std::string data_file_path(const char* name) {
    // Takes at most 30 characters, so a path that fills its field without a terminator is not read
    // beyond that.
    std::string path(g_settings.data_path, strnlen(g_settings.data_path, 30));
    if (!path.empty()) {
        char last = path.back();
        if (last != '\\' && last != '/' && last != ':') path += '\\';
    }
    return path + name;
}

// A file that cannot be opened shows "Error"; one whose header cannot be read, or whose kind is
// not 1 to 3, leaves the column empty.
void show_file_kind(const char* name, int row, int col) {
    move_to(row, col);
    pc::DosFile* file = pc::dos_open(data_file_path(name), pc::OpenMode::read);
    if (!file) {
        put_string("Error");
        return;
    }
    uint8_t header[SPC_HEADER_SIZE];
    if (read_block(file, header, SPC_HEADER_SIZE, 0, 1) == 0) {
        // The word is stored low byte first and is signed: bytes FE FF give -2, hence kind 2,
        // "Attributes". The range check below also keeps the null entry 0 from being printed.
        int mark = std::abs(static_cast<int16_t>(header[0] | (header[1] << 8)));
        if (mark >= 1 && mark <= 3) put_string(FILE_KINDS[mark]);
    }
    pc::dos_close(file);
}

// The result is 0 whatever happens; a choice reaches the caller only through g_settings.file_name.
int show_directory() {
    int r = cursor_ctl(0, 0, CUR_ROW);
    int c = cursor_ctl(0, 0, CUR_COL);
    const ColourTriple& colours = g_settings.colours[COL_DIRECTORY];
    Directory d;
    // The window avoids the cursor: below it when the cursor is in rows 1 to 12, otherwise above
    // it, and in the opposite half of the screen. With the cursor on row 12 it spans rows 13 to
    // 22, which leaves 8 entries between the borders.
    d.win.top = static_cast<int16_t>(r < 13 ? r + 1 : 3);
    d.win.bottom = static_cast<int16_t>(r < 13 ? 22 : r - 1);
    d.win.left = static_cast<int16_t>(c < 40 ? 45 : 5);
    d.win.right = static_cast<int16_t>(c < 40 ? 75 : 35);
    d.win.text_fg = colours.text_fg;
    d.win.text_bg = colours.text_bg;
    d.win.border = -1;
    d.win.frame_fg = colours.frame_fg;
    d.win.frame_bg = colours.text_bg;
    d.win.style = BOX_DOUBLE;
    d.page_length = d.win.bottom - d.win.top - 1;

    WindowHandle handle = open_window(d.win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return 0;
    }
    char path[40];
    // Pads or cuts the path to exactly 27 characters, the width marked below.
    std::snprintf(path, sizeof path, "%-27.27s", g_settings.data_path);
    move_to(d.win.top, d.win.left + 2);
    put_string(path);
    move_to(d.win.top, d.win.left + 2);
    mark_cells(27, MARK_REVERSE);

    d.names = pc::dos_find_files(data_file_path("*.spc"));
    // Names beyond the first 128 are dropped and cannot be chosen from the list.
    if (d.names.size() > MAX_DIRECTORY_ENTRIES) d.names.resize(MAX_DIRECTORY_ENTRIES);
    d.current = std::string(g_settings.file_name, strnlen(g_settings.file_name, 8)) + ".SPC";

    blank_bottom_legend(d);
    if (d.names.empty() || d.page_length < 1) {
        move_to(d.win.bottom, d.win.left + 6);
        put_string("No SPC files");
        reverse_bottom_legend(d);
        ask(ASK_PRESS_KEY);
    } else {
        run_directory_list(d);
    }
    move_to(r, c);
    close_window(d.win, handle);
    return 0;
}
