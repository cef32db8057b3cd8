// The text screen services: video mode and cursor, writing with and without colours (also on
// the graphics screens, and drawn from the program's font on the Hercules page), boxes,
// highlighting, reading the screen back, block letters, and the printer text output.
#include "ui/screen.h"

#include <algorithm>
#include <cassert>

#include "pc/dos.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "ui/globals.h"

namespace {

// Each writer picks its route from the current video mode and g_gfx_text: pixel bytes on the
// Hercules page, character-and-attribute cells in text modes, teletype output in graphics modes.
// Positions are 1-based and pass through cursor_ctl, which drives either the hardware cursor or
// the software one in g_vcursor_row and g_vcursor_col. Boxes, block letters and line clearing are
// built by setting the cursor and then calling put_chars, so they leave the cursor moved.
// mark_cells and read_screen_text put it back. Printer output is separate and reports failure as
// -1.
constexpr int NEWLINE = 10;
constexpr int LAST_MARK_COLUMN = 80;

// The Hercules page: 90 x 25 text cells of 8 x 14 pixels on 348 pixel lines.
constexpr int HERC_COLS = 90;
constexpr int HERC_TEXT_ROWS = 25;
constexpr int HERC_LINES = 348;
constexpr int GLYPH_ROWS = 14;
constexpr long HERC_PAGE_BYTES = 0x8000;

// Frame characters by style: horizontal, vertical, top-left, bottom-left, top-right,
// bottom-right.
enum BoxPart { H_EDGE, V_EDGE, TOP_LEFT, BOTTOM_LEFT, TOP_RIGHT, BOTTOM_RIGHT };
// Rows follow the BOX_ styles from 1, so draw_box indexes with style - 1; columns follow the order
// of BoxPart, and the two must change together.
constexpr uint8_t BOX_CHARS[4][6] = {
    {0xC4, 0xB3, 0xDA, 0xC0, 0xBF, 0xD9},  // BOX_SINGLE
    {0xCD, 0xBA, 0xC9, 0xC8, 0xBB, 0xBC},  // BOX_DOUBLE
    {0xC4, 0xBA, 0xD6, 0xD3, 0xB7, 0xBD},  // BOX_SINGLE_H_DOUBLE_V
    {0xCD, 0xB3, 0xD5, 0xD4, 0xB8, 0xBE},  // BOX_DOUBLE_H_SINGLE_V
};

// Block letters: a cell stands for two font rows, upper and lower.
constexpr uint8_t BLOCK_FULL = 0xDB, BLOCK_UPPER = 0xDF, BLOCK_LOWER = 0xDC, BLOCK_NONE = ' ';
constexpr uint8_t BLOCK_CHARS[2][2] = {
    // [upper pixel][lower pixel]
    {BLOCK_NONE, BLOCK_LOWER},
    {BLOCK_UPPER, BLOCK_FULL},
};

// Mode 7 passes this test even while the Hercules page is on show, so callers that touch text
// cells must also test hercules_page.
bool is_text_mode(int mode) { return mode <= 3 || mode == 7; }
bool is_cga_graphics(int mode) { return mode >= 4 && mode <= 6; }
bool is_ega_graphics(int mode) { return mode >= 13 && mode <= 16; }

// The Hercules graphics page is on show: the video service reports mode 7 then.
bool hercules_page(int mode) { return g_gfx_text && mode == 7; }

int cursor_row() { return cursor_ctl(0, 0, CUR_ROW); }
int cursor_col() { return cursor_ctl(0, 0, CUR_COL); }

// On the last row cursor_ctl refuses the new position, so the cursor stays where it is, column
// included; nothing scrolls.
void next_line() { cursor_ctl(cursor_row() + 1, 1, CUR_SET); }

// Draws ch at the software cursor on Hercules page 0 and advances the cursor. Glyph row k lands
// on pixel line 14 (row - 1) + k - 1, so the top glyph row of the first text row falls off the
// page.
void hercules_put_char(int ch) {
    // A code outside 0-255 draws nothing and leaves the cursor alone; passed on, it would have
    // been drawn as a blank.
    if (ch < 0 || ch > 255) return;
    const uint8_t* glyph = program_font_glyph(ch);
    int row = g_vcursor_row, col = g_vcursor_col;
    for (int k = 0; k < GLYPH_ROWS; ++k) {
        int y = (row - 1) * GLYPH_ROWS + k - 1;
        if (y < 0 || y >= HERC_LINES) continue;
        long offset = 0x2000L * (y % 4) + 90L * (y / 4) + (col - 1);
        if (offset < 0 || offset >= HERC_PAGE_BYTES) continue;
        pc::mem_write(pc::SEG_MONO, static_cast<uint16_t>(offset), glyph[k]);
    }
    // Past column 90 the text wraps to the next row; on row 25 it wraps onto the same row, since
    // the page does not scroll.
    if (++col > HERC_COLS) {
        col = 1;
        row = std::min(row + 1, HERC_TEXT_ROWS);
    }
    cursor_ctl(row, col, CUR_SET);
}

void hercules_clear_page() {
    for (long offset = 0; offset < HERC_PAGE_BYTES; ++offset)
        pc::mem_write(pc::SEG_MONO, static_cast<uint16_t>(offset), 0);
}

// Reverse swaps the two 3-bit colours and drops the blink and bright bits: 0x1F becomes 0x71, and
// a second reverse gives 0x17, not 0x1F. Blink and bright only toggle their own bit, so marking
// twice restores the cell.
uint8_t marked_attribute(uint8_t attr, int how) {
    switch (how) {
        case MARK_REVERSE: return static_cast<uint8_t>(((attr & 0x07) << 4) | ((attr >> 4) & 0x07));
        case MARK_BLINK: return static_cast<uint8_t>(attr ^ 0x80);
        case MARK_BRIGHT: return static_cast<uint8_t>(attr ^ 0x08);
        default: return attr;
    }
}

// Cursor scan lines, start and end, by shape: colour card, then monochrome card.
struct ShapeLines {
    int start, end;
};
// A start line with bit 5 set switches the cursor off on PC video hardware.
constexpr int CURSOR_OFF = 32;
constexpr ShapeLines COLOUR_SHAPES[4] = {{CURSOR_OFF, 6}, {6, 6}, {3, 6}, {0, 6}};
constexpr ShapeLines MONO_SHAPES[4] = {{CURSOR_OFF, 12}, {12, 12}, {6, 12}, {0, 12}};

}  // namespace

// Foregrounds 16-31 are the blinking forms of 0-15, so bit 4 of fg moves to bit 7 of the
// attribute. For example fg 30 on bg 1 gives 0x10 + 0x80 + 0x0E = 0x9E.
uint8_t make_attribute(int fg, int bg) {
    return static_cast<uint8_t>(((bg & 0x07) << 4) | ((fg & 0x10) ? 0x80 : 0) | (fg & 0x0F));
}

// --- video mode and cursor ---------------------------------------------------------------------

int set_video_mode(int mode) {
    // Mode -1 only asks for the current mode; otherwise the result is the mode set, or -1 for an
    // unsupported number or a failed switch.
    if (mode == -1) return pc::video_get_mode();
    if (!((mode >= 0 && mode <= 7) || is_ega_graphics(mode))) return -1;
    if (pc::video_set_mode(mode) != 0) return -1;
    return mode;
}

int detect_display() {
    // Bits 4-5 of the BIOS equipment word hold the initial video mode: 2 is 80-column colour, 3 is
    // monochrome. A word of 0x0021 gives 2 and so mode 3; the other two values give -1.
    int initial_mode = (pc::mem_read_word(pc::SEG_BIOS_DATA, pc::BIOS_EQUIPMENT) >> 4) & 0x03;
    if (initial_mode == 2) return 3;
    if (initial_mode == 3) return 7;
    return -1;
}

int ega_present() { return pc::mem_read(pc::SEG_BIOS_DATA, pc::BIOS_EGA_INFO) != 0 ? 1 : 0; }

int cursor_ctl(int row, int col, int op) {
    switch (op) {
        case CUR_SET:
            // A position off the screen is ignored without an error: the result is still 0 and the
            // cursor stays put. CUR_MOVE ends here too, so a step past the last column does not
            // wrap to the next row.
            if (row < 1 || row > g_rows || col < 1 || col > g_cols) return 0;
            if (g_gfx_text) {
                g_vcursor_row = row;
                g_vcursor_col = col;
            } else {
                pc::video_set_cursor(row - 1, col - 1);
            }
            return 0;
        case CUR_MOVE:
            return cursor_ctl(cursor_row() + row, cursor_col() + col, CUR_SET);
        case CUR_ROW:
        case CUR_COL: {
            if (g_gfx_text) return op == CUR_ROW ? g_vcursor_row : g_vcursor_col;
            int r = 0, c = 0;
            pc::video_get_cursor(r, c);
            return op == CUR_ROW ? r + 1 : c + 1;
        }
        default:
            return -1;
    }
}

int set_cursor_shape(int shape) {
    if (shape < CURSOR_HIDDEN || shape > CURSOR_BLOCK) return -1;
    int mode = pc::video_get_mode();
    // Graphics modes have no hardware cursor to shape, so the request is refused there.
    if (is_cga_graphics(mode) || mode >= 8) return -1;
    const ShapeLines& lines = mode == 7 ? MONO_SHAPES[shape] : COLOUR_SHAPES[shape];
    pc::video_set_cursor_shape(lines.start, lines.end);
    return 0;
}

// --- writing -----------------------------------------------------------------------------------

void put_char(int ch) {
    if (ch == NEWLINE) {
        next_line();
        return;
    }
    int mode = pc::video_get_mode();
    if (hercules_page(mode)) {
        hercules_put_char(ch);
        return;
    }
    // Text modes ignore the colour: the cell keeps the attribute it has.
    pc::video_write_char(static_cast<uint8_t>(ch), static_cast<uint8_t>(g_text_fg), 1);
    // The write service leaves the cursor in place, so it is advanced here; hercules_put_char
    // above advances its own.
    cursor_ctl(0, 1, CUR_MOVE);
}

void put_string(const char* s) {
    assert(s);
    for (; *s; ++s) put_char(static_cast<unsigned char>(*s));
}

// Colours out of range fall back to the current text colours, and backgrounds 8-15 fold onto 0-7
// because bit 7 of the attribute means blink. Text output is accepted in modes 3 and 7 only; modes
// 0-2 and 8-12 return -1 before anything is written, even for a newline. A newline ignores count.
int put_chars(int count, int ch, int fg, int bg) {
    if (fg < 0 || fg > 31) fg = g_text_fg;
    if (bg < 0 || bg > 15) bg = g_text_bg;
    if (bg >= 8) bg -= 8;
    int mode = pc::video_get_mode();
    bool herc = hercules_page(mode);
    bool text = !herc && (mode == 3 || mode == 7);
    bool graphics = !herc && (is_cga_graphics(mode) || mode >= 13);
    if (!herc && !text && !graphics) return -1;
    if (ch == NEWLINE) {
        next_line();
        return 0;
    }
    if (count <= 0) return 0;
    if (herc) {
        for (int i = 0; i < count; ++i) hercules_put_char(ch);
    } else if (text) {
        pc::video_write_char_attr(static_cast<uint8_t>(ch), make_attribute(fg, bg), count);
        // If the run reaches the last column, this move is refused and the cursor stays at the
        // start of the run.
        cursor_ctl(0, count, CUR_MOVE);
    } else {
        // Teletype output moves the cursor itself.
        for (int i = 0; i < count; ++i)
            pc::video_teletype(static_cast<uint8_t>(ch), static_cast<uint8_t>(fg));
    }
    return 0;
}

void put_string_colour(const char* s, int fg, int bg) {
    assert(s);
    for (; *s; ++s) put_chars(1, static_cast<unsigned char>(*s), fg, bg);
}

void clear_screen() {
    int mode = pc::video_get_mode();
    if (hercules_page(mode)) {
        // The text services cannot clear the graphics page; the page itself becomes colour 0.
        hercules_clear_page();
    } else {
        // In graphics modes the fill byte is pixel data rather than an attribute, so 0 is used.
        uint8_t attr = is_text_mode(mode) ? make_attribute(g_text_fg, g_text_bg) : 0;
        int right = std::min(g_cols, pc::video_columns()) - 1;
        // A count of 0 lines tells the video service to blank the whole area instead of scrolling
        // it.
        pc::video_scroll_up(0, 0, 0, g_rows - 1, right, attr);
        if (is_cga_graphics(mode)) {
            pc::video_set_background(g_text_bg);
            pc::video_set_palette(g_text_fg >= 1 ? 1 : 0);
        } else if (is_ega_graphics(mode)) {
            pc::video_set_border(g_text_bg);
        }
    }
    cursor_ctl(1, 1, CUR_SET);
}

void clear_line(int row) {
    cursor_ctl(row, 1, CUR_SET);
    // Stopping at 79 cells leaves column 80 untouched and lets the cursor come to rest there.
    put_chars(79, ' ', g_text_fg, g_text_bg);
}

// The area is given as the 1-based frame, and only its inside scrolls. With top 5 and bottom 15
// the service gets 0-based rows 5 to 13, which are screen rows 6 to 14, so top and left need no
// adjustment while bottom and right lose 2.
void scroll_window(int lines, int top, int left, int bottom, int right, int fg, int bg) {
    int mode = pc::video_get_mode();
    uint8_t attr = 0;
    if (mode <= 3) attr = make_attribute(fg, bg);
    else if (mode == 7 && !g_gfx_text) attr = 7;
    // The frame's own rows and columns stay; 0-based for the video service.
    pc::video_scroll_up(lines, top, left, bottom - 2, right - 2, attr);
}

// Nothing is drawn unless the window fits the screen and has at least one inside row and column.
// The colour checks also keep put_chars from substituting the current text colours.
int draw_box(Window win) {
    if (win.bottom > g_rows || win.right > g_cols || win.bottom < win.top + 2 ||
        win.right < win.left + 2 || win.frame_fg < 0 || win.frame_fg > 31 || win.frame_bg < 0 ||
        win.frame_bg > 7 || win.style < BOX_SINGLE || win.style > BOX_DOUBLE_H_SINGLE_V)
        return -1;
    const uint8_t* chars = BOX_CHARS[win.style - 1];
    auto put = [&](int row, int col, int count, BoxPart part) {
        cursor_ctl(row, col, CUR_SET);
        put_chars(count, chars[part], win.frame_fg, win.frame_bg);
    };
    // The corners are left out of the edge length: left 10 and right 20 give 9 cells, columns 11
    // to 19.
    int inner = win.right - win.left - 1;
    put(win.top, win.left + 1, inner, H_EDGE);
    put(win.bottom, win.left + 1, inner, H_EDGE);
    for (int row = win.top + 1; row < win.bottom; ++row) {
        put(row, win.left, 1, V_EDGE);
        put(row, win.right, 1, V_EDGE);
    }
    put(win.top, win.right, 1, TOP_RIGHT);
    put(win.bottom, win.right, 1, BOTTOM_RIGHT);
    put(win.top, win.left, 1, TOP_LEFT);
    put(win.bottom, win.left, 1, BOTTOM_LEFT);
    return 0;
}

void mark_cells(int count, int how) {
    int mode = pc::video_get_mode();
    if (!is_text_mode(mode) || hercules_page(mode)) return;
    int row = cursor_row(), col = cursor_col();
    // Cells past column 80 are skipped rather than wrapped: 10 cells from column 75 mark only 75
    // to 80. The character is read and rewritten unchanged, so only its attribute differs.
    for (int c = col; c < col + count && c <= LAST_MARK_COLUMN; ++c) {
        cursor_ctl(row, c, CUR_SET);
        uint16_t cell = pc::video_read_char_attr();
        uint8_t attr = marked_attribute(static_cast<uint8_t>(cell >> 8), how);
        pc::video_write_char_attr(static_cast<uint8_t>(cell & 0xFF), attr, 1);
    }
    cursor_ctl(row, col, CUR_SET);
}

// The 14 glyph rows are taken in pairs, so a letter covers 7 screen rows and 8 columns, with bit
// 0x80 leftmost. The whole block must lie on the screen: where cursor_ctl refuses a position, the
// character would land wherever the cursor still stands.
void draw_big_char(int ch, int fg, int bg, int row, int col) {
    const uint8_t* glyph = program_font_glyph(ch);
    for (int i = 0; i < 7; ++i) {
        uint8_t upper = glyph[2 * i], lower = glyph[2 * i + 1];
        for (int b = 0; b < 8; ++b) {
            uint8_t bit = static_cast<uint8_t>(0x80 >> b);
            cursor_ctl(row + i, col + b, CUR_SET);
            put_chars(1, BLOCK_CHARS[(upper & bit) != 0][(lower & bit) != 0], fg, bg);
        }
    }
}

void draw_big_text(const char* s, int fg, int bg, int row, int col) {
    assert(s);
    for (; *s; ++s, col += 8) draw_big_char(static_cast<unsigned char>(*s), fg, bg, row, col);
}

// --- reading back ------------------------------------------------------------------------------

int read_screen_char() { return pc::video_read_char_attr() & 0xFF; }
int read_screen_attribute() { return pc::video_read_char_attr() >> 8; }

// The cursor is left on the row just read; callers that need their position must save it first.
void read_screen_row(int row, char* buf) {
    assert(buf);
    for (int col = 1; col <= 80; ++col) {
        cursor_ctl(row, col, CUR_SET);
        buf[col - 1] = static_cast<char>(read_screen_char());
    }
    buf[80] = '\0';
}

void read_screen_text(int count, char* buf) {
    assert(buf);
    int row = cursor_row(), col = cursor_col();
    int n = 0;
    for (int i = 0; i < count; ++i) {
        cursor_ctl(row, col + i, CUR_SET);
        int ch = read_screen_char();
        // Every space is dropped, not only trailing ones, so the cells "AB 12 " come back as
        // "AB12"; a blank field gives an empty string.
        if (ch != ' ') buf[n++] = static_cast<char>(ch);
    }
    buf[n] = '\0';
    cursor_ctl(row, col, CUR_SET);
}

// --- printer -----------------------------------------------------------------------------------

int printer_put_char(int ch) {
    // If the carriage return fails, the line feed is not sent.
    if (ch == NEWLINE && pc::printer_write_byte('\r') == -1) return -1;
    return pc::printer_write_byte(static_cast<uint8_t>(ch));
}

int printer_put_string(const char* s) {
    assert(s);
    for (; *s; ++s)
        if (printer_put_char(static_cast<unsigned char>(*s)) == -1) return -1;
    return 0;
}

void print_screen() {
    pc::print_screen_service();
    pc::printer_end_job();  // its failures are told when the program ends
}
