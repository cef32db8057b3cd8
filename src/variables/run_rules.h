// The six run rules of the tests-for-control chart: the zone lines of a page, the flag of each
// point and the message of each flag. Pure: the rules work on the pixel rows of a page's points
// and draw nothing; the plotting loop and the chart screen use what they return.
#pragma once

#include <array>
#include <cstdint>

constexpr int POINTS_PER_PAGE_MAX = 77;
constexpr int16_t NO_POSITION = -1;  // a group with no point (its moving window is not full)
constexpr int RUN_RULE_MESSAGE_CHARS = 44;

// Seven pixel rows, top to bottom: 0 the UCL, 1 mean + 2 sigma, 2 mean + 1 sigma, 3 mean,
// 4 mean - 1 sigma, 5 mean - 2 sigma, 6 the LCL. Rows count upward from the bottom.
struct ZoneLines {
    int16_t line[7];
};

// One flag character per point of a page: a space, or the digit of the rule the point breaks.
using TestFlags = std::array<char, POINTS_PER_PAGE_MAX>;

// The zones of a page from the pixel rows of the UCL and the LCL: one sigma is a sixth of
// their distance, truncated, counted down from the UCL; the LCL line is the LCL row itself.
ZoneLines make_zone_lines(int ucl_row, int lcl_row);

// The flag of point i (a space or '1'..'6'), looking back only at points 0..i-1 of the same
// page; the first rule that holds decides. A point without a position is not tested, and one
// in the look-back counts for no rule.
char test_point(const int16_t* positions, int i, const ZoneLines& zones);
// 1 when point i and at least three of the four points before it lie beyond the same
// one-sigma line, else 0.
int count_four_of_five(const int16_t* positions, int i, const ZoneLines& zones);
// 1 when point i and the seven points before it lie strictly on the same side of the mean.
int run_of_eight(const int16_t* positions, int i, const ZoneLines& zones);

// The flags of a whole page of `count` points (at most POINTS_PER_PAGE_MAX), spaces where no
// rule is broken and beyond the last point.
TestFlags flag_page_points(const int16_t* positions, int count, const ZoneLines& zones);

// The 44-character message of a flag; the blank message for a space or an unknown flag.
const char* run_rule_message(char flag);
