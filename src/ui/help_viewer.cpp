// The help viewer (F1 everywhere): reads the topic index at the start of the help file and
// shows a topic's text page by page in a pop-up window. The index is checked against the file
// before any text is read, so a damaged help file is reported and never read outside itself.
#include <cassert>
#include <cctype>
#include <cstring>
#include <string>

#include "pc/dos.h"
#include "shell/settings.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/popup.h"
#include "ui/screen.h"

namespace {

constexpr int TEXT_COLUMN = 9;
constexpr long HELP_FILE_MAX_BYTES = 65535;
constexpr int LEGEND_COLUMN = 30;
constexpr int LEGEND_CELLS = 22;

void move_to(int row, int col) { cursor_ctl(row, col, CUR_SET); }

// Byte-at-a-time reading of the index through a small buffer.
struct IndexReader {
    explicit IndexReader(pc::DosFile* f) : file(f) {}
    pc::DosFile* file;
    unsigned char buffer[256];
    long filled = 0;
    long next = 0;

    // The next byte, or -1 at the end of the file or on a read error.
    int get() {
        if (next == filled) {
            filled = pc::dos_read(file, buffer, sizeof buffer);
            next = 0;
            if (filled <= 0) {
                filled = 0;
                return -1;
            }
        }
        return buffer[next++];
    }
};

// One index number: white space, a decimal integer (an optional sign, then digits), a comma.
// The value is taken modulo 65536, as the 16-bit offsets of the file are. False when the file
// ends or the text is not such a number.
bool read_index_number(IndexReader& reader, long* value) {
    int ch = reader.get();
    while (ch >= 0 && std::isspace(ch)) ch = reader.get();
    bool negative = false;
    if (ch == '+' || ch == '-') {
        negative = ch == '-';
        ch = reader.get();
    }
    if (ch < '0' || ch > '9') return false;
    long number = 0;
    for (; ch >= '0' && ch <= '9'; ch = reader.get()) number = (number * 10 + (ch - '0')) % 65536;
    if (ch != ',') return false;
    *value = negative ? (65536 - number) % 65536 : number;
    return true;
}

// Where the help window stands: the lower half unless the cursor is below row 12.
Window help_window(int cursor_row) {
    const ColourTriple& colours = g_settings.colours[COL_HELP];
    Window win;
    win.top = static_cast<int16_t>(cursor_row > 12 ? 1 : 13);
    win.bottom = static_cast<int16_t>(cursor_row > 12 ? 13 : 25);
    win.left = 7;
    win.right = 73;
    win.text_fg = colours.text_fg;
    win.text_bg = colours.text_bg;
    win.border = -1;
    win.frame_fg = colours.frame_fg;
    win.frame_bg = colours.text_bg;
    win.style = BOX_DOUBLE;
    return win;
}

struct Viewer {
    Window win;
    long end = 0;                  // the topic's end offset (exclusive)
    long page_starts[HELP_PAGES];  // start offsets of the pages shown so far
    int page = 0;                  // index into page_starts
    long next_start = 0;           // the file position after the page on the screen
};

// Reads the next piece of a text line, at most HELP_LINE_CHARS characters, without its line
// end; false at the end of the file. A line that fills the width exactly has its line end
// taken too, so that it does not show as an extra empty line.
bool read_text_piece(pc::DosFile* file, char* text) {
    if (!pc::dos_read_line(file, text, HELP_LINE_CHARS + 1)) return false;
    std::size_t length = std::strlen(text);
    if (length > 0 && text[length - 1] == '\n') {
        text[--length] = '\0';
        if (length > 0 && text[length - 1] == '\r') text[--length] = '\0';
        return true;
    }
    if (length == static_cast<std::size_t>(HELP_LINE_CHARS)) {
        long position = pc::dos_tell(file);
        char rest[2];
        if (!pc::dos_read_line(file, rest, sizeof rest) || rest[0] != '\n')
            pc::dos_seek(file, position);
    }
    return true;
}

void show_legend(const Viewer& v) {
    std::string legend;
    if (v.page > 0) legend += "PgUp ";
    if (v.next_start < v.end && v.page + 1 < HELP_PAGES) legend += "PgDn ";
    legend += "ESC to exit";
    move_to(v.win.bottom, LEGEND_COLUMN);
    put_chars(LEGEND_CELLS, ' ', v.win.frame_fg, v.win.frame_bg);
    move_to(v.win.bottom, LEGEND_COLUMN);
    put_string_colour(legend.c_str(), v.win.frame_fg, v.win.frame_bg);
    move_to(v.win.bottom, LEGEND_COLUMN);
    mark_cells(LEGEND_CELLS, MARK_REVERSE);
}

void show_page(Viewer& v) {
    pc::DosFile* file = g_help_file;
    long start = v.page_starts[v.page];
    v.next_start = v.end;  // a file that cannot be read has no next page
    if (pc::dos_seek(file, start) < 0) {
        show_legend(v);
        return;
    }
    for (int line = 0; line < HELP_PAGE_LINES; ++line) {
        long position = pc::dos_tell(file);
        if (position < 0 || position >= v.end) break;
        char text[HELP_LINE_CHARS + 1];
        if (!read_text_piece(file, text)) break;
        move_to(v.win.top + 1 + line, TEXT_COLUMN);
        put_string_colour(text, v.win.text_fg, v.win.text_bg);
    }
    long position = pc::dos_tell(file);
    if (position >= 0) v.next_start = position;
    show_legend(v);
}

void turn_page(Viewer& v, int step) {
    v.page += step;
    clear_window(v.win);
    show_page(v);
}

void run_viewer(Viewer& v) {
    show_page(v);
    for (;;) {
        int key = read_key();
        if (key == KEY_ESC) return;
        if (key == KEY_PGDN) {
            // The page list holds HELP_PAGES starts: a topic longer than that stops there.
            if (v.next_start >= v.end || v.page + 1 >= HELP_PAGES) {
                beep();
                continue;
            }
            v.page_starts[v.page + 1] = v.next_start;
            turn_page(v, +1);
        } else if (key == KEY_PGUP) {
            if (v.page == 0) {
                beep();
                continue;
            }
            turn_page(v, -1);
        } else {
            beep();
        }
    }
}

}  // namespace

int read_help_index(pc::DosFile* file, HelpIndex* index) {
    assert(file != nullptr && index != nullptr);
    if (pc::dos_seek(file, 0) < 0) return -1;
    IndexReader reader(file);
    for (long& offset : index->offsets)
        if (!read_index_number(reader, &offset)) return -1;
    // The offsets are 16-bit (read modulo 65536): a longer file has text no topic can reach,
    // and offsets that may point into the wrong place. The help compiler keeps to the same bound.
    long length = pc::dos_file_length(file);
    if (length < 0 || length > HELP_FILE_MAX_BYTES) return -1;
    for (int t = 0; t < HELP_TOPICS; ++t) {
        long start = index->offsets[2 * t];
        long end = index->offsets[2 * t + 1];
        if (end < start || end > length) return -1;
    }
    return 0;
}

void show_help(int topic) {
    assert(topic >= 0 && topic < HELP_TOPICS);
    if (!g_help_file) {
        show_error(ERR_HELP_OPEN);
        return;
    }
    HelpIndex index;
    if (read_help_index(g_help_file, &index) < 0) {
        show_error(ERR_HELP_READ);
        return;
    }
    int row = cursor_ctl(0, 0, CUR_ROW);
    int col = cursor_ctl(0, 0, CUR_COL);
    Viewer v;
    v.win = help_window(row);
    v.end = index.offsets[2 * topic + 1];
    v.page_starts[0] = index.offsets[2 * topic];
    WindowHandle handle = open_window(v.win);
    if (!handle) {
        show_error(ERR_NO_MEMORY);
        return;
    }
    run_viewer(v);
    move_to(row, col);
    close_window(v.win, handle);
}
