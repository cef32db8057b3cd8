// The formatting routines: dates and times, reals with their trailing zeros trimmed,
// right-justified longs, rounding and upper case.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ui/screen.h"

namespace {

// The same three numbers serve as month, day and year or as hours, minutes and seconds, chosen by
// `date`. A year shows its last two digits, so 2000 gives "00" and 2049 gives "49".
TEST(FormatDateTime, TwoDigitPartsWithZeros) {
    struct Case {
        int a, b, c;
        bool date;
        const char* text;
    };
    const Case cases[] = {
        {3, 7, 1989, true, "03/07/89"},   {12, 31, 2001, true, "12/31/01"},
        {1, 1, 2000, true, "01/01/00"},   {10, 5, 1999, true, "10/05/99"},
        {2, 29, 2049, true, "02/29/49"},  {9, 5, 0, false, "09:05:00"},
        {23, 59, 59, false, "23:59:59"},  {0, 0, 7, false, "00:00:07"},
        {123, 4, 5, false, "123:04:0"},   // a part too wide pushes the rest out of the field
    };
    for (const Case& c : cases) {
        // Eight characters and the terminator fill the buffer exactly; the '#' bytes make a
        // position left unwritten show up in the comparison.
        char buf[9];
        std::memset(buf, '#', sizeof buf);
        if (c.date) format_date(c.a, c.b, c.c, buf);
        else format_time(c.a, c.b, c.c, buf);
        EXPECT_STREQ(buf, c.text) << c.a << " " << c.b << " " << c.c;
    }
}

// Digits are laid out first, then cut, then trimmed, and trimming leaves two decimals: 2.0 with
// four decimals goes from "2.0000" to "2.00". A cut can end on the point, as 1234.567 in five
// characters gives "1234.".
TEST(FormatReal, DecimalsLengthAndTrailingZeros) {
    struct Case {
        int maxlen, decimals;
        double value;
        const char* text;
    };
    const Case cases[] = {
        {8, 4, 2.0, "2.00"},      {8, 3, 2.125, "2.125"},   {8, 3, 12.5, "12.50"},
        {8, 3, 3.0, "3.00"},      {8, 1, 12.5, "12.5"},     {8, 0, 12.0, "12"},
        {8, 4, 100.0, "100.00"},  // zeros before the point stay
        {8, 2, -0.5, "-0.50"},    {8, 6, 36.0, "36.00"},    {5, 2, 1234.567, "1234."},
        {4, 3, 12.345, "12.3"},   {3, 6, 0.25, "0.2"},       // cut to maxlen before trimming
        {30, 20, 1.0 / 3, "0.33333333333333"},              // at most 16 characters
        {0, 2, 5.0, ""},          {8, 2, 1e7, "10000000"},
    };
    for (const Case& c : cases) {
        char buf[17];
        format_real(c.maxlen, c.decimals, c.value, buf);
        EXPECT_STREQ(buf, c.text) << c.maxlen << " " << c.decimals << " " << c.value;
    }
}

// The field is at most nine characters, so width 12 still puts 7 behind eight spaces. A number too
// long keeps its leading characters: 12345 in width 3 becomes "123".
TEST(FormatLong, RightJustifiedAndCut) {
    struct Case {
        int width;
        long value;
        const char* text;
    };
    const Case cases[] = {
        {5, 42, "   42"},     {1, 7, "7"},         {3, 12345, "123"},
        {12, 7, "        7"}, {9, -123456789, "-12345678"}, {4, -5, "  -5"},
    };
    for (const Case& c : cases) {
        char buf[10];
        format_long(c.width, c.value, buf);
        EXPECT_STREQ(buf, c.text) << c.width << " " << c.value;
    }
}

TEST(NearestLong, HalvesGoAwayFromZero) {
    struct Case {
        double x;
        long n;
    };
    const Case cases[] = {{2.5, 3},   {-2.5, -3}, {-2.4, -2}, {-0.5, -1}, {0.49, 0},
                          {0.5, 1},   {2.4999, 2}, {-7.0, -7}, {1e9 + 0.5, 1000000001}};
    for (const Case& c : cases) EXPECT_EQ(nearest_long(c.x), c.n) << c.x;
}

TEST(UpcaseString, InPlace) {
    // A writable array, since the routine changes its argument; the byte above ASCII must come
    // through unchanged.
    char s[] = "abc.spc 1z_Q\xE9";
    upcase_string(s);
    EXPECT_STREQ(s, "ABC.SPC 1Z_Q\xE9");
}

}  // namespace
