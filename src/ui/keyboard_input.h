// Keyboard input and field editing: the key reader, the field editors every form uses, the
// form navigator, and the date and time arithmetic of the entry screens.
#pragma once

#include "ui/screen.h"
#include "ui/window.h"

constexpr int KEY_BKSP = 8, KEY_TAB = 9, KEY_ENTER = 13, KEY_ESC = 27;
constexpr int KEY_F1 = -59, KEY_F2 = -60, KEY_F3 = -61, KEY_F4 = -62, KEY_F5 = -63,
              KEY_F6 = -64, KEY_F7 = -65, KEY_F8 = -66, KEY_F9 = -67, KEY_F10 = -68;
constexpr int KEY_HOME = -71, KEY_UP = -72, KEY_PGUP = -73, KEY_LEFT = -75, KEY_RIGHT = -77,
              KEY_END = -79, KEY_DOWN = -80, KEY_PGDN = -81, KEY_INS = -82, KEY_DEL = -83;

// Sounds the bell (character 7 to the console).
void beep();

int read_key();
void input_line(int maxlen, char* text, int* end_key, const int* end_keys);
// `typed`, when given, tells whether a value was typed (else *value is left as it was).
void input_long(int maxlen, long* value, int* end_key, const int* end_keys,
                bool* typed = nullptr);
void input_real(int maxlen, double* value, int* end_key, const int* end_keys);
// `typed`, when given, tells whether any text was typed into the field.
int input_date(DateValue* date, int* end_key, const int* end_keys, bool* typed = nullptr);
int input_time(TimeValue* time, int* end_key, const int* end_keys, bool* typed = nullptr);
// Writes text, in row order, into every cell of the inside of win.
void show_text_box(Window win, const char* text);
// Edits buffer in the inside of win until a key of end_keys; only the first `cells` cells of
// the inside can be reached (0: all of them).
void edit_text_box(Window win, char* buffer, int* end_key, const int* end_keys, int cells = 0);
int navigate_key(int key, int current, int max, int help_topic, const int* keys,
                 const int* moves);

void parse_date_text(const char* text, DateValue* date);
void parse_time_text(const char* text, TimeValue* time);
int is_leap_year(DateValue date);
int days_in_month(DateValue date);
void next_day(DateValue* date);
int add_time(TimeValue* time, DateValue* date, TimeValue delta);
int compare_dates(DateValue a, DateValue b);
