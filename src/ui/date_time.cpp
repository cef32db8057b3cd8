// Date and time fields (mm/dd/yy and hh:mm:ss, today's date or the current time when left
// empty), the fixed-position date and time readers of imported text, and the calendar
// arithmetic of the entry screens' time stamps.
#include <cassert>
#include <cstdlib>
#include <cstring>

#include "pc/dos.h"
#include "ui/keyboard_input.h"

namespace {

constexpr int FIELD_CHARS = 8;
constexpr int DAYS_IN_MONTH[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

// A two-digit year: below 50 in this century, otherwise in the last.
int full_year(int yy) { return yy < 50 ? 2000 + yy : 1900 + yy; }

// The three numbers of a typed date or time: at each, one leading zero is skipped, the digits
// are taken up to the first non-digit, and that character is skipped as the separator.
void split_field(const char* text, long numbers[3]) {
    const char* p = text;
    for (int i = 0; i < 3; ++i) {
        if (*p == '0') ++p;
        long n = 0;
        for (; *p >= '0' && *p <= '9'; ++p) n = n * 10 + (*p - '0');
        numbers[i] = n;
        if (*p) ++p;
    }
}

// The decimal number at a fixed position of text (0 when the text is shorter).
int number_at(const char* text, std::size_t position) {
    if (std::strlen(text) <= position) return 0;
    return std::atoi(text + position);
}

bool in_range(long n, long low, long high) { return n >= low && n <= high; }

}  // namespace

int input_date(DateValue* date, int* end_key, const int* end_keys, bool* was_typed) {
    assert(date && end_key);
    char text[FIELD_CHARS + 1] = "";
    input_line(FIELD_CHARS, text, end_key, end_keys);
    if (was_typed) *was_typed = text[0] != '\0';
    if (text[0] == '\0') {
        if (*end_key == KEY_ENTER) {
            pc::DosDate today = pc::dos_get_date();
            *date = {static_cast<int16_t>(today.month), static_cast<int16_t>(today.day),
                     static_cast<int16_t>(today.year)};
        }
        return 0;
    }
    long n[3];
    split_field(text, n);
    if (!in_range(n[0], 1, 12) || n[2] < 0) return -1;
    DateValue typed = {static_cast<int16_t>(n[0]), 1, static_cast<int16_t>(full_year(static_cast<int>(n[2])))};
    if (!in_range(n[1], 1, days_in_month(typed))) return -1;
    typed.day = static_cast<int16_t>(n[1]);
    *date = typed;
    return 0;
}

int input_time(TimeValue* time, int* end_key, const int* end_keys, bool* was_typed) {
    assert(time && end_key);
    char text[FIELD_CHARS + 1] = "";
    input_line(FIELD_CHARS, text, end_key, end_keys);
    if (was_typed) *was_typed = text[0] != '\0';
    if (text[0] == '\0') {
        if (*end_key == KEY_ENTER) {
            pc::DosTime now = pc::dos_get_time();
            *time = {static_cast<int16_t>(now.hour), static_cast<int16_t>(now.minute),
                     static_cast<int16_t>(now.second)};
        }
        return 0;
    }
    long n[3];
    split_field(text, n);
    if (!in_range(n[0], 0, 23) || !in_range(n[1], 0, 59) || !in_range(n[2], 0, 59)) return -1;
    *time = {static_cast<int16_t>(n[0]), static_cast<int16_t>(n[1]), static_cast<int16_t>(n[2])};
    return 0;
}

void parse_date_text(const char* text, DateValue* date) {
    assert(text && date);
    int year = number_at(text, 6);
    if (year < 100) year = full_year(year);
    date->month = static_cast<int16_t>(number_at(text, 0));
    date->day = static_cast<int16_t>(number_at(text, 3));
    date->year = static_cast<int16_t>(year);
}

void parse_time_text(const char* text, TimeValue* time) {
    assert(text && time);
    time->hour = static_cast<int16_t>(number_at(text, 0));
    time->minute = static_cast<int16_t>(number_at(text, 3));
    time->second = static_cast<int16_t>(number_at(text, 6));
}

int is_leap_year(DateValue date) {
    return (date.year % 4 == 0 && date.year % 100 != 0) || date.year % 400 == 0 ? 1 : 0;
}

int days_in_month(DateValue date) {
    // A month outside the calendar (0 = no date recorded) has no days.
    if (date.month < 1 || date.month > 12) return 0;
    if (date.month == 2 && is_leap_year(date)) return 29;
    return DAYS_IN_MONTH[date.month - 1];
}

void next_day(DateValue* date) {
    assert(date);
    if (date->day < days_in_month(*date)) {
        ++date->day;
        return;
    }
    date->day = 1;
    if (++date->month > 12) {
        date->month = 1;
        ++date->year;
    }
}

int add_time(TimeValue* time, DateValue* date, TimeValue delta) {
    assert(time && date);
    int seconds = time->second + delta.second;
    int minutes = time->minute + delta.minute + seconds / 60;
    int hours = time->hour + delta.hour + minutes / 60;
    int days = hours / 24;
    time->second = static_cast<int16_t>(seconds % 60);
    time->minute = static_cast<int16_t>(minutes % 60);
    time->hour = static_cast<int16_t>(hours % 24);
    for (int i = 0; i < days; ++i) next_day(date);
    return days;
}

int compare_dates(DateValue a, DateValue b) {
    const int16_t DateValue::*const ORDER[] = {&DateValue::year, &DateValue::month, &DateValue::day};
    for (auto part : ORDER) {
        if (a.*part > b.*part) return 1;
        if (a.*part < b.*part) return -1;
    }
    return 0;
}
