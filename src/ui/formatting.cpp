// The small formatting and conversion routines every screen uses: dates and times as
// mm/dd/yy and hh:mm:ss, reals with their trailing zeros trimmed, right-justified longs,
// rounding and upper case.
#include <algorithm>
#include <cassert>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "ui/screen.h"

namespace {

constexpr int MAX_REAL_CHARS = 16;
constexpr int MAX_LONG_WIDTH = 9;
constexpr int TRIPLE_CHARS = 8;

// "aa?bb?cc" with each part two wide and the padding spaces shown as zeros.
void format_triple(int a, int b, int c, char separator, char* buf) {
    assert(buf);
    char text[40];
    std::snprintf(text, sizeof text, "%2d%c%2d%c%2d", a, separator, b, separator, c);
    // Parts wider than two digits cannot fit the field; it keeps its 8 characters.
    text[TRIPLE_CHARS] = '\0';
    for (int i = 0; i < TRIPLE_CHARS; ++i)
        if (text[i] == ' ') text[i] = '0';
    std::memcpy(buf, text, TRIPLE_CHARS + 1);
}

}  // namespace

void format_date(int month, int day, int year, char* buf) {
    int yy = year < 2000 ? year - 1900 : year - 2000;
    format_triple(month, day, yy, '/', buf);
}

void format_time(int hour, int minute, int second, char* buf) {
    format_triple(hour, minute, second, ':', buf);
}

void print_date(DateValue date) {
    char buf[TRIPLE_CHARS + 1];
    format_date(date.month, date.day, date.year, buf);
    put_string(buf);
}

void print_time(TimeValue time) {
    char buf[TRIPLE_CHARS + 1];
    format_time(time.hour, time.minute, time.second, buf);
    put_string(buf);
}

void format_real(int maxlen, int decimals, double value, char* buf) {
    assert(buf);
    maxlen = std::max(0, std::min(maxlen, MAX_REAL_CHARS));
    int length = std::snprintf(nullptr, 0, "%-.*lf", decimals, value);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), "%-.*lf", decimals, value);
    text.resize(std::strlen(text.c_str()));
    if (text.size() > static_cast<std::size_t>(maxlen)) text.resize(static_cast<std::size_t>(maxlen));
    std::size_t point = text.find('.');
    if (point != std::string::npos && point > 0)
        while (text.size() - point - 1 > 2 && text.back() == '0') text.pop_back();
    std::memcpy(buf, text.c_str(), text.size() + 1);
}

void format_long(int width, long value, char* buf) {
    assert(buf);
    width = std::max(0, std::min(width, MAX_LONG_WIDTH));
    std::snprintf(buf, static_cast<std::size_t>(width) + 1, "%*ld", width, value);
}

long nearest_long(double x) { return std::lround(x); }

void upcase_string(char* s) {
    assert(s);
    for (; *s; ++s) *s = static_cast<char>(std::toupper(static_cast<unsigned char>(*s)));
}
