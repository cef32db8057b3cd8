// Each Western Electric and Nelson rule on short series of points in sigma units: firing
// exactly where the run completes and nowhere else, a point on a line not beyond it, a point
// on the centre ending a run, a deleted sample inside a run skipped over, and the second
// charts' rule 1 alone.
#include <gtest/gtest.h>

#include <cmath>
#include <map>

#include "analysis/run_tests.h"

namespace {

using namespace analysis;

constexpr double DELETED = NAN;

// Points about a centre of 10 with sigma 2 (limits 4 and 16), given in sigmas.
std::vector<RulePoint> points(const std::vector<double>& z) {
    std::vector<RulePoint> p;
    for (double v : z) p.push_back({!std::isnan(v), 10 + 2 * (std::isnan(v) ? 0 : v), 10, 4, 16});
    return p;
}

std::vector<double> repeat(double z, int n) { return std::vector<double>(std::size_t(n), z); }
std::vector<double> join(std::vector<double> a, const std::vector<double>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}
std::vector<double> cycle(const std::vector<double>& pattern, int n) {
    std::vector<double> out;
    for (int i = 0; i < n; ++i) out.push_back(pattern[std::size_t(i) % pattern.size()]);
    return out;
}

struct RuleCase {
    const char* name;
    RuleSet set;
    std::vector<double> z;
    std::map<int, std::vector<int>> expected;  // point index -> rules; all others none
};

const RuleCase CASES[] = {
    {"beyond 3 sigma", RuleSet::nelson, {0.5, 3.5, -3.2}, {{1, {1}}, {2, {1}}}},
    {"exactly on the limit is not beyond", RuleSet::nelson, {3.0, -3.0}, {}},
    {"nine on one side", RuleSet::nelson, repeat(0.5, 9), {{8, {2}}}},
    {"eight on one side, Western Electric", RuleSet::western_electric, repeat(-0.5, 9),
     {{7, {4}}, {8, {4}}}},
    {"a point on the centre ends the run", RuleSet::nelson,
     join(join(repeat(0.5, 4), {0.0}), repeat(0.5, 8)), {}},
    {"a deleted sample inside a run is skipped", RuleSet::nelson,
     join(join(repeat(0.5, 5), {DELETED}), repeat(0.5, 4)), {{9, {2}}}},
    {"six rising", RuleSet::nelson, {-1.0, -0.6, -0.2, 0.2, 0.6, 1.0}, {{5, {3}}}},
    {"equal neighbours end a rise", RuleSet::nelson, {-1.0, -0.6, -0.6, -0.2, 0.2, 0.6, 1.0}, {}},
    {"six falling", RuleSet::nelson, {1.0, 0.6, 0.2, -0.2, -0.6, -1.0, -0.9}, {{5, {3}}}},
    {"fourteen alternating", RuleSet::nelson, cycle({0.5, -0.5}, 14), {{13, {4}}}},
    {"two of three beyond 2 sigma", RuleSet::nelson, {2.5, 0.0, 2.5, 2.1}, {{2, {5}}, {3, {5}}}},
    {"two of three on different sides", RuleSet::nelson, {0.0, 2.5, -2.5}, {}},
    {"the last point must be beyond", RuleSet::nelson, {0.0, 2.5, 2.5, 0.0}, {{2, {5}}}},
    {"exactly on 2 sigma is not beyond", RuleSet::western_electric, {0.0, 2.5, 2.0}, {}},
    {"two of three, Western Electric", RuleSet::western_electric, {-2.5, 0.0, -2.5}, {{2, {2}}}},
    {"four of five beyond 1 sigma", RuleSet::nelson, {1.5, 1.5, 0.0, 1.5, 1.5}, {{4, {6}}}},
    {"four of five, one on the line", RuleSet::western_electric, {1.5, 1.0, 0.0, 1.5, 1.5}, {}},
    {"four of five, Western Electric", RuleSet::western_electric, {1.5, 1.5, 0.0, 1.5, 1.5},
     {{4, {3}}}},
    {"fifteen within 1 sigma", RuleSet::nelson, cycle({0.5, 0.5, -1.0, -1.0}, 16),
     {{14, {7}}, {15, {7}}}},
    {"eight beyond 1 sigma on either side", RuleSet::nelson, cycle({1.5, 1.5, -1.5, -1.5}, 8),
     {{7, {8}}}},
    {"several rules at one point", RuleSet::nelson, join(repeat(2.5, 8), {3.5}),
     {{2, {5}}, {3, {5}}, {4, {5, 6}}, {5, {5, 6}}, {6, {5, 6}}, {7, {5, 6, 8}}, {8, {1, 2, 5, 6, 8}}}},
    {"no rules", RuleSet::none, {5.0, 5.0, 5.0}, {}},
};

TEST(RunRules, EachRuleFiresWhereItsRunCompletes) {
    for (const RuleCase& c : CASES) {
        const auto broken = broken_rules(points(c.z), c.set, false);
        ASSERT_EQ(broken.size(), c.z.size()) << c.name;
        for (std::size_t i = 0; i < broken.size(); ++i) {
            const auto at = c.expected.find(int(i));
            const std::vector<int> want = at == c.expected.end() ? std::vector<int>{} : at->second;
            EXPECT_EQ(broken[i], want) << c.name << ", point " << i;
        }
    }
}

TEST(RunRules, SecondChartsAndSequentialChartsHaveRuleOneAlone) {
    const auto broken = broken_rules(points(join(repeat(2.5, 8), {3.5})), RuleSet::nelson, true);
    for (std::size_t i = 0; i + 1 < broken.size(); ++i) EXPECT_TRUE(broken[i].empty()) << i;
    EXPECT_EQ(broken.back(), std::vector<int>{1});
}

TEST(RunRules, PerSampleLimitsUseEachPointsOwnSigma) {
    // The same value is beyond 2 sigma of a small sample (sigma 0.08) and within it for a
    // large one (sigma 0.2).
    const RulePoint narrow{true, 0.3, 0.1, 0, 0.35}, wide{true, 0.3, 0.1, 0, 0.7};
    const std::vector<RulePoint> all_narrow = {narrow, narrow, narrow}, last_wide = {narrow, narrow, wide};
    EXPECT_EQ(broken_rules(all_narrow, RuleSet::nelson, false)[2], std::vector<int>{5});
    EXPECT_TRUE(broken_rules(last_wide, RuleSet::nelson, false)[2].empty());
    EXPECT_EQ(rule_text(RuleSet::nelson, 5), "two of three beyond 2 sigma");
    EXPECT_EQ(rule_text(RuleSet::western_electric, 4), "eight points in a row on one side");
}

}  // namespace
