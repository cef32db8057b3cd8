// Text screen output: video mode and cursor, writing characters with and without colours,
// boxes, highlighting, reading the screen back, block letters, and the small formatting
// routines every screen uses; also the printer text output and the screen copy.
#pragma once

#include <cstdint>

#include "ui/window.h"
#include "values/date_time.h"

constexpr int CUR_SET = 0, CUR_MOVE = 1, CUR_ROW = 2, CUR_COL = 3;
constexpr int CURSOR_HIDDEN = 0, CURSOR_LINE = 1, CURSOR_HALF = 2, CURSOR_BLOCK = 3;
constexpr int MARK_REVERSE = 1, MARK_BLINK = 2, MARK_BRIGHT = 3;

// The attribute byte of a text cell for a foreground 0-31 and a background 0-7.
uint8_t make_attribute(int fg, int bg);

int set_video_mode(int mode);
int detect_display();
int ega_present();
int cursor_ctl(int row, int col, int op);
int set_cursor_shape(int shape);

void put_char(int ch);
void put_string(const char* s);
int put_chars(int count, int ch, int fg, int bg);
void put_string_colour(const char* s, int fg, int bg);
void clear_screen();
void clear_line(int row);
void scroll_window(int lines, int top, int left, int bottom, int right, int fg, int bg);
int draw_box(Window win);
void mark_cells(int count, int how);
void draw_big_char(int ch, int fg, int bg, int row, int col);
void draw_big_text(const char* s, int fg, int bg, int row, int col);

int read_screen_char();
int read_screen_attribute();  // of the cell under the cursor
void read_screen_row(int row, char* buf);          // buf: at least 81 bytes
void read_screen_text(int count, char* buf);       // buf: at least count + 1 bytes

void format_date(int month, int day, int year, char* buf);   // buf: at least 9 bytes
void format_time(int hour, int minute, int second, char* buf);
void print_date(DateValue date);
void print_time(TimeValue time);
void format_real(int maxlen, int decimals, double value, char* buf);  // buf: at least 17 bytes
void format_long(int width, long value, char* buf);                   // buf: at least 10 bytes
long nearest_long(double x);
void upcase_string(char* s);

// One character to the printer, a line feed as CR LF: 0, or -1 when the printer failed.
int printer_put_char(int ch);
// The characters of s as printer_put_char sends them, up to the first the printer refused: 0,
// or -1 when it failed.
int printer_put_string(const char* s);
void print_screen();

// The program's own 8x14 font (Hercules text and the printer bitmap): the standard shapes for
// codes 1-127, the line-drawing shapes 0xB3-0xDA, the "II" glyph 0x81, the rest blank.
const uint8_t* program_font_glyph(int ch);  // 14 bytes
