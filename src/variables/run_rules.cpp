// The run rules of the tests-for-control chart over the pixel rows of one page's points, in the
// order they are tried, and the table of their messages.
#include "variables/run_rules.h"

#include <cassert>

namespace {

enum Zone { ZONE_UCL, ZONE_PLUS_2, ZONE_PLUS_1, ZONE_MEAN, ZONE_MINUS_1, ZONE_MINUS_2, ZONE_LCL };

// A point without a position is neither above nor below any line, so it never completes a rule.
bool above(int16_t y, const ZoneLines& zones, Zone zone) {
    return y != NO_POSITION && y > zones.line[zone];
}
bool below(int16_t y, const ZoneLines& zones, Zone zone) {
    return y != NO_POSITION && y < zones.line[zone];
}

struct FlagMessage {
    char flag;
    const char* message;
};

constexpr FlagMessage MESSAGES[] = {
    {' ', "                                            "},
    {'1', "Observation outside of control limits.      "},
    {'2', "2 out of 3 observations > mean + 2 sigma.   "},
    {'3', "2 out of 3 observations < mean - 2 sigma.   "},
    {'4', "4 out of 5 observations > mean + 1 sigma.   "},
    {'5', "4 out of 5 observations < mean - 1 sigma.   "},
    {'6', "8 observations in a row on same side of mean"},
};

}  // namespace

ZoneLines make_zone_lines(int ucl_row, int lcl_row) {
    const int sigma = (ucl_row - lcl_row) / 6;
    ZoneLines zones{};
    for (int k = 0; k < 6; ++k) zones.line[k] = static_cast<int16_t>(ucl_row - k * sigma);
    // The LCL line is the LCL row itself, so that a point is out of limits below the chart by
    // the same rule as above it; ucl_row - 6 sigma may lie up to 5 rows inside the limits.
    zones.line[ZONE_LCL] = static_cast<int16_t>(lcl_row);
    return zones;
}

int count_four_of_five(const int16_t* positions, int i, const ZoneLines& zones) {
    assert(positions && i >= 4);
    const int16_t y = positions[i];
    int count = 0;
    for (int j = i - 4; j < i; ++j)
        if ((above(positions[j], zones, ZONE_PLUS_1) && above(y, zones, ZONE_PLUS_1)) ||
            (below(y, zones, ZONE_MINUS_1) && below(positions[j], zones, ZONE_MINUS_1)))
            ++count;
    return count >= 3 ? 1 : 0;
}

int run_of_eight(const int16_t* positions, int i, const ZoneLines& zones) {
    assert(positions && i >= 7);
    const int16_t y = positions[i];
    int count = 0;
    for (int j = i - 7; j < i; ++j)
        if ((above(y, zones, ZONE_MEAN) && above(positions[j], zones, ZONE_MEAN)) ||
            (below(y, zones, ZONE_MEAN) && below(positions[j], zones, ZONE_MEAN)))
            ++count;
    return count == 7 ? 1 : 0;
}

char test_point(const int16_t* positions, int i, const ZoneLines& zones) {
    assert(positions && i >= 0 && i < POINTS_PER_PAGE_MAX);
    const int16_t y = positions[i];
    if (y == NO_POSITION) return ' ';
    if (above(y, zones, ZONE_UCL) || below(y, zones, ZONE_LCL)) return '1';
    if (i == 0) return ' ';
    const int16_t back1 = positions[i - 1];
    if (above(back1, zones, ZONE_PLUS_2) && above(y, zones, ZONE_PLUS_2)) return '2';
    if (below(back1, zones, ZONE_MINUS_2) && below(y, zones, ZONE_MINUS_2)) return '3';
    // The two-back comparison starts at the fourth point of a page.
    if (i <= 2) return ' ';
    const int16_t back2 = positions[i - 2];
    if (above(back2, zones, ZONE_PLUS_2) && above(y, zones, ZONE_PLUS_2)) return '2';
    if (below(back2, zones, ZONE_MINUS_2) && below(y, zones, ZONE_MINUS_2)) return '3';
    if (i <= 4) return ' ';
    if (above(y, zones, ZONE_PLUS_1) && count_four_of_five(positions, i, zones)) return '4';
    // Below the mean line, not the one-sigma line: count_four_of_five checks the sigma line.
    if (below(y, zones, ZONE_MEAN) && count_four_of_five(positions, i, zones)) return '5';
    if (i <= 7) return ' ';
    if (run_of_eight(positions, i, zones)) return '6';
    return ' ';
}

TestFlags flag_page_points(const int16_t* positions, int count, const ZoneLines& zones) {
    assert(count >= 0 && count <= POINTS_PER_PAGE_MAX);
    TestFlags flags;
    flags.fill(' ');
    for (int i = 0; i < count; ++i) flags[static_cast<std::size_t>(i)] = test_point(positions, i, zones);
    return flags;
}

const char* run_rule_message(char flag) {
    for (const FlagMessage& m : MESSAGES)
        if (m.flag == flag) return m.message;
    return MESSAGES[0].message;
}
