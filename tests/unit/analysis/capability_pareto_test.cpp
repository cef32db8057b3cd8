// Capability, the Anderson-Darling test and the Pareto ranking of the analysis core: the
// pistonrings readings against the independent computation of tests/reference_report.py,
// undefined values as NaN, and the Pareto rows as the program's chart ranks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "analysis/chart_constants.h"
#include "analysis/pareto_rank.h"
#include "analysis/process_capability.h"
#include "unit/analysis/reference_report.h"
#include "unit/app/reference_data.h"

namespace {

using namespace analysis;
namespace ref = reference_report;

// Turns the first 125 stored readings, in thousandths about 74, into measurements: a stored 30
// becomes 74.030.
std::vector<double> trial_readings() {
    std::vector<double> x;
    for (std::size_t i = 0; i < 125; ++i) x.push_back(reference::PISTONRINGS[i] / 1000.0 + 74);
    return x;
}

TEST(Capability, PistonRingsTrialSamples) {
    const Capability c = capability(trial_readings(), ref::PISTON_SIGMA_R, {73.95, 74.05, 74.0});
    EXPECT_NEAR(c.cp, ref::PISTON_CP, 1e-9);
    EXPECT_NEAR(c.cpk, ref::PISTON_CPK, 1e-9);
    EXPECT_NEAR(c.pp, ref::PISTON_PP, 1e-9);
    EXPECT_NEAR(c.ppk, ref::PISTON_PPK, 1e-9);
    EXPECT_NEAR(c.cpm, ref::PISTON_CPM, 1e-9);
    // The expected tails are compared as ratios, which makes the tolerance relative; an absolute
    // 1e-9 could hide a large error in a very small tail.
    EXPECT_NEAR(c.expected_below / ref::PISTON_EXPECTED_BELOW, 1.0, 1e-6);
    EXPECT_NEAR(c.expected_above / ref::PISTON_EXPECTED_ABOVE, 1.0, 1e-6);
    EXPECT_EQ(c.observed_below, 0.0);
    // Raising the lower limit to 74.0 puts readings below it, so the observed share can no longer
    // be 0.
    const Capability tight = capability(trial_readings(), ref::PISTON_SIGMA_R, {74.0, 74.01, std::nullopt});
    EXPECT_GT(tight.observed_below, 0.3);
    EXPECT_TRUE(std::isnan(tight.cpm));  // no nominal
}

TEST(Capability, AndersonDarlingOfThePistonRings) {
    const Normality n = anderson_darling(trial_readings());
    EXPECT_NEAR(n.a2, ref::PISTON_A2, 1e-9);
    EXPECT_NEAR(n.a2_adjusted, ref::PISTON_A2_ADJUSTED, 1e-9);
    EXPECT_NEAR(n.p, ref::PISTON_AD_P, 1e-9);
}

// A-squared as the textbook writes it: sorted readings, F from the standard library's erfc.
double textbook_a2(std::vector<double> x) {
    const double n = double(x.size());
    const double mean = std::accumulate(x.begin(), x.end(), 0.0) / n;
    double squares = 0;
    for (double v : x) squares += (v - mean) * (v - mean);
    const double sigma = std::sqrt(squares / (n - 1));
    // x is a copy, so sorting leaves the caller's order alone. The sum below needs ascending
    // order, because it pairs the i-th smallest reading with the i-th largest.
    std::sort(x.begin(), x.end());
    const auto f = [&](double v) { return 0.5 * std::erfc(-(v - mean) / sigma / std::sqrt(2.0)); };
    double sum = 0;
    // With i from 0 the weights 2i + 1 run 1, 3, 5 and so on, the textbook's 2i - 1 counted from
    // 1.
    for (std::size_t i = 0; i < x.size(); ++i)
        sum += double(2 * i + 1) * (std::log(f(x[i])) + std::log(1 - f(x[x.size() - 1 - i])));
    return -n - sum / n;
}

TEST(Capability, AndersonDarlingOfTiedSignedReadingsInAnyOrder) {
    // Readings of one decimal around 0, most of them tied, zeros of both signs among them.
    std::vector<double> x;
    unsigned state = 12345;
    for (int i = 0; i < 600; ++i) {
        state = state * 1103515245u + 12345u;
        // The first term spans -20..20 and the second -3..3, so readings lie within -2.3..2.3.
        // That is at most 47 distinct values for 600 readings, which forces ties.
        const int tenths = int((state >> 16) % 41) - 20 + int((state >> 8) % 7) - 3;
        // Zeros at odd i become -0.0, which compares equal to 0.0 but differs in its bits.
        x.push_back(tenths == 0 && i % 2 ? -0.0 : tenths / 10.0);
    }
    // Reversed, then rotated by 250, so the copy starts at x[349]; the result must not depend on
    // input order.
    std::vector<double> shuffled(x.rbegin(), x.rend());
    std::rotate(shuffled.begin(), shuffled.begin() + 250, shuffled.end());
    const double a2 = textbook_a2(x);
    EXPECT_GT(a2, 0.5);  // not normal enough to pass unnoticed
    for (const auto& readings : {x, shuffled}) {
        const Normality n = anderson_darling(readings);
        EXPECT_NEAR(n.a2, a2, 1e-9);
        // For 600 readings the small-sample factor is 1.00125625.
        EXPECT_NEAR(n.a2_adjusted, a2 * (1 + 0.75 / 600 + 2.25 / (600.0 * 600.0)), 1e-9);
    }
}

TEST(Capability, UndefinedValuesAreNaN) {
    // Equal readings have no spread, so the indices would divide by zero.
    const std::vector<double> same = {5, 5, 5, 5};
    const Capability c = capability(same, 0.0, {4, 6, 5.0});
    EXPECT_TRUE(std::isnan(c.cp) && std::isnan(c.pp) && std::isnan(c.expected_below));
    EXPECT_TRUE(std::isnan(anderson_darling(same).p));
    EXPECT_TRUE(std::isnan(anderson_darling(std::vector<double>{1, 2}).a2));
}

TEST(ChartConstants, C4FamilyMatchesItsTabledValues) {
    // The textbook tables to their four printed decimals.
    EXPECT_NEAR(c4(2), 0.7979, 1e-4);
    EXPECT_NEAR(c4(5), 0.9400, 1e-4);
    EXPECT_NEAR(a3(5), 1.427, 1e-3);
    EXPECT_NEAR(b4(5), 2.089, 1e-3);
    // For size 5 the formula 1 - 3 * sqrt(1 - c4^2) / c4 gives about -0.089, which is held at
    // exactly 0; size 6 is the first to come out positive.
    EXPECT_EQ(b3(5), 0.0);
    EXPECT_NEAR(b3(6), 0.030, 1e-3);
}

TEST(Pareto, RankedWeightedWithAllOtherAndCumulativePercent) {
    std::vector<DefectCount> d;
    // Even numbers weigh 2 and odd ones 1, for a total of 120. Nine rows keep their names, down to
    // D5 with 5; D2, D3 and D1 merge into the last row with 4 + 3 + 1 = 8.
    for (int i = 1; i <= 12; ++i) d.push_back({"D" + std::to_string(i), i, i % 2 ? 1 : 2});
    const auto rows = pareto_rows(d);
    ASSERT_EQ(rows.size(), 10u);
    EXPECT_EQ(rows[0].name, "D12");  // 12 x 2
    EXPECT_EQ(rows[0].weighted, 24);
    EXPECT_EQ(rows[9].name, ALL_OTHER);
    // The merged defects have different weights, so the row carries none.
    EXPECT_FALSE(rows[9].weight);
    long long total = 0;
    for (const DefectCount& x : d) total += x.count * x.weight;
    long long shown = 0;
    for (const auto& r : rows) shown += r.weighted;
    EXPECT_EQ(shown, total);
    EXPECT_NEAR(rows[9].cumulative, 100.0, 1e-12);
    EXPECT_NEAR(rows[0].percent, 100.0 * 24 / double(total), 1e-12);
    EXPECT_NEAR(rows[1].cumulative, rows[0].percent + rows[1].percent, 1e-12);
}

TEST(Pareto, TiesComeOutAsTheProgramsExchangeSortLeavesThem) {
    // Weighted 2, 3, 2, 4 in the order A, B, C, D: D, B, C, A.
    const std::vector<DefectCount> d = {{"A", 2, 1}, {"B", 3, 1}, {"C", 1, 2}, {"D", 4, 1}};
    const auto rows = pareto_rows(d);
    ASSERT_EQ(rows.size(), 4u);
    // A and C tie at 2, yet C comes first because the exchanges carry A to the end; a stable sort
    // would give DBAC.
    EXPECT_EQ(rows[0].name + rows[1].name + rows[2].name + rows[3].name, "DBCA");
    // A zero total leaves nothing to take percentages of, so no rows come back.
    EXPECT_TRUE(pareto_rows(std::vector<DefectCount>{{"A", 0, 1}}).empty());
}

}  // namespace
