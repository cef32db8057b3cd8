// Date and time fields and the calendar arithmetic of the entry screens: leap years, month
// lengths, the next day, adding an interval to a time stamp, comparing and reading dates.
#include <gtest/gtest.h>

#include <string>

#include "support/test_machine.h"
#include "ui/keyboard_input.h"
#include "ui/screen.h"

namespace {

// Runs tables of inputs through the calendar arithmetic, the text parsers and the two entry
// fields, comparing dates and times as text so that a mismatch prints readable values. The
// calendar and parser tests call plain functions and set up no machine. The field tests rebuild
// screen and clock for each row, queue the keys, then call the field that reads them. The end key
// list carries no length, so its 0 marks the end.
constexpr int END_KEYS[] = {KEY_ENTER, KEY_ESC, KEY_F10, 0};

std::string text_of(DateValue d) {
    return std::to_string(d.month) + "/" + std::to_string(d.day) + "/" + std::to_string(d.year);
}
// Parts are not padded, so 13:05:09 becomes 13:5:9, and literals compared with this text must be
// written that way.
std::string text_of(TimeValue t) {
    return std::to_string(t.hour) + ":" + std::to_string(t.minute) + ":" + std::to_string(t.second);
}

// A machine whose clock reads April 17, 1993, 14:30:05, with the cursor on an empty field.
void start_field() {
    pc::MachineConfig config;
    config.clock_fixed = true;
    // The clock lists year, month, day, while DateValue lists month, day, year. The rows that
    // press ENTER on an empty field expect exactly this date and time.
    config.clock = {1993, 4, 17, 14, 30, 5};
    test::fresh_machine(config);
    set_video_mode(3);
    clear_screen();
    cursor_ctl(10, 20, CUR_SET);
}

TEST(Calendar, LeapYearsAndMonthLengths) {
    struct Case {
        int month, year, leap, days;
    };
    // 1900 and 2100 divide by 100 but not by 400, so they are common years, while 2000 is a leap
    // year. The flag depends on the year alone, as the December 1988 row shows.
    const Case cases[] = {
        {2, 1988, 1, 29}, {2, 1989, 0, 28}, {2, 1900, 0, 28}, {2, 2000, 1, 29},
        {2, 2100, 0, 28}, {4, 1989, 0, 30}, {12, 1988, 1, 31}, {1, 1989, 0, 31},
        {9, 1990, 0, 30}, {0, 1990, 0, 0},  // no date recorded
    };
    for (const Case& c : cases) {
        DateValue d{static_cast<int16_t>(c.month), 1, static_cast<int16_t>(c.year)};
        EXPECT_EQ(is_leap_year(d), c.leap) << text_of(d);
        EXPECT_EQ(days_in_month(d), c.days) << text_of(d);
    }
}

TEST(Calendar, NextDay) {
    struct Case {
        DateValue from, to;
    };
    const Case cases[] = {
        {{2, 28, 1988}, {2, 29, 1988}}, {{2, 29, 1988}, {3, 1, 1988}},
        {{2, 28, 1989}, {3, 1, 1989}},  {{12, 31, 1989}, {1, 1, 1990}},
        {{4, 30, 1990}, {5, 1, 1990}},  {{1, 15, 1990}, {1, 16, 1990}},
        {{1, 31, 1990}, {2, 1, 1990}},
    };
    for (const Case& c : cases) {
        // next_day changes its argument in place, so a copy is passed and the original stays for
        // the failure text.
        DateValue d = c.from;
        next_day(&d);
        EXPECT_EQ(text_of(d), text_of(c.to)) << text_of(c.from);
    }
}

TEST(Calendar, AddTimeCarriesIntoTheDate) {
    struct Case {
        TimeValue time;
        DateValue date;
        TimeValue delta;
        TimeValue new_time;
        DateValue new_date;
        int days;
    };
    // The result counts the midnights passed: 22:00 plus 50 hours is 72 hours, so three days and
    // 0:00. An interval's minutes and seconds may exceed 59: 90 minutes and 90 seconds make
    // 1:31:30.
    const Case cases[] = {
        {{23, 50, 0}, {6, 30, 1990}, {0, 15, 0}, {0, 5, 0}, {7, 1, 1990}, 1},
        {{10, 59, 59}, {6, 30, 1990}, {0, 0, 1}, {11, 0, 0}, {6, 30, 1990}, 0},
        {{22, 0, 0}, {12, 30, 1989}, {50, 0, 0}, {0, 0, 0}, {1, 2, 1990}, 3},
        {{23, 59, 30}, {12, 31, 1989}, {0, 0, 45}, {0, 0, 15}, {1, 1, 1990}, 1},
        {{0, 0, 0}, {2, 28, 1988}, {0, 90, 90}, {1, 31, 30}, {2, 28, 1988}, 0},
        {{12, 0, 0}, {2, 28, 1988}, {36, 0, 0}, {0, 0, 0}, {3, 1, 1988}, 2},
    };
    for (const Case& c : cases) {
        TimeValue t = c.time;
        DateValue d = c.date;
        // This call updates t and d, so it has to run before the two checks below it.
        EXPECT_EQ(add_time(&t, &d, c.delta), c.days) << text_of(c.time) << " + " << text_of(c.delta);
        EXPECT_EQ(text_of(t), text_of(c.new_time)) << text_of(c.time) << " + " << text_of(c.delta);
        EXPECT_EQ(text_of(d), text_of(c.new_date)) << text_of(c.time) << " + " << text_of(c.delta);
    }
}

TEST(Calendar, CompareYearThenMonthThenDay) {
    struct Case {
        DateValue a, b;
        int result;
    };
    // The first pair has the smaller month and day on the left but the later year, and the year
    // decides.
    const Case cases[] = {
        {{1, 1, 1990}, {12, 31, 1989}, 1}, {{12, 31, 1989}, {1, 1, 1990}, -1},
        {{2, 1, 1989}, {1, 31, 1989}, 1},  {{1, 31, 1989}, {2, 1, 1989}, -1},
        {{5, 6, 1989}, {5, 6, 1989}, 0},   {{5, 7, 1989}, {5, 6, 1989}, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(compare_dates(c.a, c.b), c.result) << text_of(c.a) << " vs " << text_of(c.b);
}

TEST(ParseText, FixedPositions) {
    struct Case {
        const char* text;
        DateValue date;
    };
    // Two-digit years turn over between 49 and 50: 49 gives 2049, 50 gives 1950. A four-digit year
    // is taken as written, and month 13 with day 45 is stored unchecked.
    const Case dates[] = {
        {"12/31/89", {12, 31, 1989}}, {"01/02/49", {1, 2, 2049}}, {"07/04/50", {7, 4, 1950}},
        {"03-09-00", {3, 9, 2000}},   {"01/02/1993", {1, 2, 1993}}, {"13/45/99", {13, 45, 1999}},
    };
    for (const Case& c : dates) {
        DateValue d{};
        parse_date_text(c.text, &d);
        EXPECT_EQ(text_of(d), text_of(c.date)) << c.text;
    }
    TimeValue t{};
    parse_time_text("13:05:09", &t);
    EXPECT_EQ(text_of(t), "13:5:9");
    parse_time_text("25.61.99", &t);
    EXPECT_EQ(text_of(t), "25:61:99") << "no validation";
}

TEST(InputDate, ValidationTodayAndTwoDigitYears) {
    struct Case {
        const char* keys;
        int result;
        DateValue date;  // afterwards; the field held 6/15/1990
        int end_key;
    };
    const DateValue held = {6, 15, 1990};
    // A result of -1 leaves the held date alone. When the eighth character ends the field, the end
    // key is reported as ENTER. 1/1 followed by ESC has no year, which counts as 00 and gives
    // 2000.
    const Case cases[] = {
        {"2/29/88{ENTER}", 0, {2, 29, 1988}, KEY_ENTER},
        {"2/29/89{ENTER}", -1, held, KEY_ENTER},
        {"13/01/89", -1, held, KEY_ENTER},  // eight characters end the field
        {"1/1/49{ENTER}", 0, {1, 1, 2049}, KEY_ENTER},
        {"1/1/50{ENTER}", 0, {1, 1, 1950}, KEY_ENTER},
        {"{ENTER}", 0, {4, 17, 1993}, KEY_ENTER},  // today
        {"{ESC}", 0, held, KEY_ESC},
        {"{F10}", 0, held, KEY_F10},
        {"03-07-89", 0, {3, 7, 1989}, KEY_ENTER},  // any non-digit separates
        {"3.7 89{F10}", 0, {3, 7, 1989}, KEY_F10},
        {"00/10/89", -1, held, KEY_ENTER},
        {"02/29/00", 0, {2, 29, 2000}, KEY_ENTER},
        {"02/30/00", -1, held, KEY_ENTER},
        {"4/31/90{ENTER}", -1, held, KEY_ENTER},
        {"12/31/99", 0, {12, 31, 1999}, KEY_ENTER},
        {"1/0/90{ENTER}", -1, held, KEY_ENTER},
        {"1/1{ESC}", 0, {1, 1, 2000}, KEY_ESC},  // typed text counts whatever the end key
    };
    for (const Case& c : cases) {
        start_field();
        test::type(c.keys);
        DateValue d = held;
        int end_key = 0;
        EXPECT_EQ(input_date(&d, &end_key, END_KEYS), c.result) << c.keys;
        EXPECT_EQ(text_of(d), text_of(c.date)) << c.keys;
        EXPECT_EQ(end_key, c.end_key) << c.keys;
    }
}

TEST(InputTime, ValidationAndTheClock) {
    struct Case {
        const char* keys;
        int result;
        TimeValue time;  // afterwards; the field held 8:00:00
    };
    const TimeValue held = {8, 0, 0};
    // The limits are 23, 59 and 59. Missing seconds count as 0, so 9:5 is 9:05:00. With nothing
    // typed, ENTER takes the machine's clock, while ESC keeps the held time.
    const Case cases[] = {
        {"23:59:59", 0, {23, 59, 59}}, {"00:00:00", 0, {0, 0, 0}},   {"24:00:00", -1, held},
        {"12:60:00", -1, held},        {"12:00:60", -1, held},       {"9:5{ENTER}", 0, {9, 5, 0}},
        {"08:09:07", 0, {8, 9, 7}},    {"{ENTER}", 0, {14, 30, 5}},  {"{ESC}", 0, held},
    };
    for (const Case& c : cases) {
        start_field();
        test::type(c.keys);
        TimeValue t = held;
        int end_key = 0;
        EXPECT_EQ(input_time(&t, &end_key, END_KEYS), c.result) << c.keys;
        EXPECT_EQ(text_of(t), text_of(c.time)) << c.keys;
    }
}

}  // namespace
