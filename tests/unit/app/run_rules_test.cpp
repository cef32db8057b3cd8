// The run rules of the tests-for-control chart on small crafted pages: which point each rule
// flags and that the point before is not flagged, the order of the rules, the look-back limits
// at the start of a page, the limits rows, points without a position, and the messages.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "variables/run_rules.h"

namespace {

// UCL at row 160, LCL at row 100: one sigma is 10 rows, so the lines are 160 (UCL), 150
// (+2 sigma), 140 (+1 sigma), 130 (mean), 120, 110, 100 (LCL).
const ZoneLines ZONES = make_zone_lines(160, 100);
constexpr int16_t NONE = NO_POSITION;

std::string flags_of(const std::vector<int16_t>& positions, const ZoneLines& zones = ZONES) {
    const TestFlags flags = flag_page_points(positions.data(), static_cast<int>(positions.size()), zones);
    for (std::size_t i = positions.size(); i < flags.size(); ++i) EXPECT_EQ(flags[i], ' ') << i;
    return std::string(flags.data(), positions.size());
}

TEST(RunRules, ZoneLinesCountDownFromTheUclInWholeSigmas) {
    const ZoneLines z = make_zone_lines(165, 100);  // 65 / 6: a sigma of 10 rows
    const int16_t expected[7] = {165, 155, 145, 135, 125, 115, 100};
    for (int k = 0; k < 7; ++k) EXPECT_EQ(z.line[k], expected[k]) << k;
}

TEST(RunRules, EachRuleFlagsThePointThatCompletesIt) {
    struct Case {
        const char* name;
        std::vector<int16_t> positions;
        const char* flags;
    };
    const Case cases[] = {
        {"on the UCL row, then above it", {160, 161}, " 1"},
        {"on the LCL row, then below it", {100, 99}, " 1"},
        {"two in a row above +2 sigma", {130, 155, 155}, "  2"},
        {"two in a row below -2 sigma", {130, 105, 105}, "  3"},
        // The two-back comparison starts at the fourth point of a page.
        {"first and third above +2 sigma", {155, 130, 155}, "   "},
        {"fourth and sixth above +2 sigma", {130, 130, 130, 155, 130, 155}, "     2"},
        {"fourth and sixth below -2 sigma", {130, 130, 130, 105, 130, 105}, "     3"},
        {"six above +1 sigma", {145, 145, 145, 145, 145, 145}, "     4"},
        {"three of the four before above +1 sigma", {145, 145, 130, 145, 145, 145}, "     4"},
        {"two of the four before above +1 sigma", {145, 130, 130, 145, 145, 145}, "      "},
        {"six below -1 sigma", {115, 115, 115, 115, 115, 115}, "     5"},
        {"between the mean and -1 sigma", {115, 115, 115, 115, 125, 125}, "      "},
        {"eight above the mean", {135, 135, 135, 135, 135, 135, 135, 135}, "        "},
        {"nine above the mean", {135, 135, 135, 135, 135, 135, 135, 135, 135}, "        6"},
        {"nine below the mean", {125, 125, 125, 125, 125, 125, 125, 125, 125}, "        6"},
        {"a point on the mean line breaks the run", {135, 135, 135, 135, 130, 135, 135, 135, 135}, "         "},
        {"the run of eight goes on", {135, 135, 135, 135, 135, 135, 135, 135, 135, 135}, "        66"},
        // The first rule in the order decides.
        {"beyond the UCL after a point above +2 sigma", {130, 155, 170}, "  1"},
        {"above +2 sigma ends a run of eight", {135, 135, 135, 135, 135, 135, 135, 135, 155}, "        6"},
        {"above +2 sigma twice within a run", {135, 135, 135, 135, 135, 135, 135, 155, 155}, "        2"},
    };
    for (const Case& c : cases) EXPECT_EQ(flags_of(c.positions), c.flags) << c.name;
}

TEST(RunRules, LowerLimitFlagsByTheSameRuleAsTheUpper) {
    // UCL row 165, LCL row 100: six whole sigmas reach only row 105, five rows inside the limits.
    const ZoneLines z = make_zone_lines(165, 100);
    EXPECT_EQ(flags_of({135, 102}, z), "  ") << "inside the limits";
    EXPECT_EQ(flags_of({135, 100}, z), "  ") << "on the LCL row";
    EXPECT_EQ(flags_of({135, 99}, z), " 1");
    EXPECT_EQ(flags_of({135, 165}, z), "  ");
    EXPECT_EQ(flags_of({135, 166}, z), " 1");
}

TEST(RunRules, PointsWithoutAPositionTakeNoPartInARule) {
    EXPECT_EQ(test_point(std::vector<int16_t>{NONE}.data(), 0, ZONES), ' ');
    // The first groups of a file of individual readings have no moving window yet.
    EXPECT_EQ(flags_of({NONE, 105, 130}), "   ") << "one point below -2 sigma";
    EXPECT_EQ(flags_of({NONE, NONE, 125, 125, 125, 125, 125, 125, 125}), "         ");
    EXPECT_EQ(flags_of({NONE, 125, 125, 125, 125, 125, 125, 125, 125}), "        6");
    EXPECT_EQ(flags_of({130, NONE, NONE, 115, 115, 115}), "      ") << "three of five below -1 sigma";
}

TEST(RunRules, LookBackHelpersCountOnlyTheirWindow) {
    const std::vector<int16_t> four = {145, 145, 130, 130, 145, 145};
    EXPECT_EQ(count_four_of_five(four.data(), 5, ZONES), 0) << "one before the window does not count";
    const std::vector<int16_t> window = {115, 145, 145, 145, 130, 145};
    EXPECT_EQ(count_four_of_five(window.data(), 5, ZONES), 1);
    const std::vector<int16_t> run = {125, 135, 135, 135, 135, 135, 135, 135, 135};
    EXPECT_EQ(run_of_eight(run.data(), 8, ZONES), 1);
    const std::vector<int16_t> broken = {135, 135, 135, 135, 135, 135, 135, 125, 135};
    EXPECT_EQ(run_of_eight(broken.data(), 8, ZONES), 0);
}

TEST(RunRules, MessagesOfTheFlags) {
    const struct {
        char flag;
        const char* message;
    } cases[] = {
        {' ', "                                            "},
        {'1', "Observation outside of control limits.      "},
        {'2', "2 out of 3 observations > mean + 2 sigma.   "},
        {'3', "2 out of 3 observations < mean - 2 sigma.   "},
        {'4', "4 out of 5 observations > mean + 1 sigma.   "},
        {'5', "4 out of 5 observations < mean - 1 sigma.   "},
        {'6', "8 observations in a row on same side of mean"},
        {'7', "                                            "},
    };
    for (const auto& c : cases) {
        EXPECT_STREQ(run_rule_message(c.flag), c.message) << c.flag;
        EXPECT_EQ(std::strlen(run_rule_message(c.flag)), std::size_t(RUN_RULE_MESSAGE_CHARS));
    }
}

}  // namespace
