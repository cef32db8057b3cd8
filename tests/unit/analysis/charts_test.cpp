// The chart limits and points of the analysis core against the textbook data sets, with the
// expected numbers computed outside the program (tests/reference_report.py): Xbar-R and Xbar-S
// in phase I and II, individuals, EWMA and CUSUM, the p, c and u charts with samples left out.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/charts.h"
#include "unit/analysis/reference_report.h"
#include "unit/app/reference_data.h"

namespace {

using namespace analysis;
namespace ref = reference_report;

// Relative agreement: the core sums in stored units, the script in exact fractions.
void expect_close(double actual, double expected, const char* what) {
    // The tolerance turns absolute below 1: an expected 74.0 allows 7.4e-11, while an expected
    // 0.02 allows 1e-12 and not 2e-14.
    EXPECT_NEAR(actual, expected, 1e-12 * std::max(1.0, std::fabs(expected))) << what;
}

// Cuts the flat list of readings into groups of five, in file order. The readings stay in stored
// units, and the coding carries the decimals and base that turn them into real values. The literal
// 5 has to agree with PISTON_SAMPLE_SIZE, and the list length has to be a multiple of it, since
// the inner loop reads i + 4 unchecked.
VariablesSeries piston_series() {
    VariablesSeries s;
    s.coding = {reference::PISTON_DECIMALS, reference::PISTON_BASE};
    s.n = reference::PISTON_SAMPLE_SIZE;
    for (std::size_t i = 0; i < reference::PISTONRINGS.size(); i += 5) {
        VariablesGroup g;
        for (std::size_t j = 0; j < 5; ++j) g.stored[j] = reference::PISTONRINGS[i + j];
        s.groups.push_back(g);
    }
    return s;
}

// Takes counts of samples and turns them into zero-based inclusive ranges: phase(type, 40, 25)
// plots groups 0 to 39 and takes the limits from groups 0 to 24. Options not set here keep their
// defaults.
ChartOptions phase(ChartType type, int points_last, int limits_last) {
    ChartOptions o;
    o.type = type;
    o.groups = {0, points_last - 1};
    o.limits_from = {0, limits_last - 1};
    return o;
}

TEST(ReferenceCharts, PistonRingsXbarRFromTheTrialSamplesOverAllForty) {
    const auto chart = variables_chart(piston_series(), phase(ChartType::xbar_r, 40, 25));
    ASSERT_TRUE(chart);
    expect_close(chart->first.center, ref::PISTON_XBAR, "grand mean");
    expect_close(chart->first.ucl, ref::PISTON_XR_UCL, "UCL");
    expect_close(chart->first.lcl, ref::PISTON_XR_LCL, "LCL");
    expect_close(chart->second.center, ref::PISTON_RBAR, "R-bar");
    expect_close(chart->second.ucl, ref::PISTON_R_UCL, "range UCL");
    // Compared exactly: for samples of five the three-sigma lower limit of the range falls below
    // zero, so the limit is zero itself and not a small rounded number.
    EXPECT_EQ(chart->second.lcl, 0.0);
    expect_close(chart->sigma, ref::PISTON_SIGMA_R, "sigma");
    // The size is asserted first because the loop below indexes forty points.
    ASSERT_EQ(chart->points.size(), 40u);
    for (std::size_t i = 0; i < 40; ++i) expect_close(chart->points[i].value, ref::PISTON_MEANS[i], "mean");
    // Phase I limits differ from those of all forty samples.
    const auto all = variables_chart(piston_series(), phase(ChartType::xbar_r, 40, 40));
    // Shows that limits_from has an effect. The later fifteen samples raise the mean by more than
    // 1e-4, far above the 7.4e-11 that expect_close allows at this size.
    EXPECT_GT(all->first.center, chart->first.center + 1e-4);
}

// The same samples and ranges as the Xbar-R test, but sigma comes from the mean standard deviation
// divided by the bias constant c4, so the limits and sigma have reference values of their own.
TEST(ReferenceCharts, PistonRingsXbarSUsesC4) {
    const auto chart = variables_chart(piston_series(), phase(ChartType::xbar_s, 40, 25));
    ASSERT_TRUE(chart);
    expect_close(chart->first.ucl, ref::PISTON_XS_UCL, "UCL");
    expect_close(chart->first.lcl, ref::PISTON_XS_LCL, "LCL");
    expect_close(chart->second.center, ref::PISTON_SBAR, "s-bar");
    expect_close(chart->second.ucl, ref::PISTON_S_UCL, "s UCL");
    expect_close(chart->second.lcl, ref::PISTON_S_LCL, "s LCL");
    expect_close(chart->sigma, ref::PISTON_SIGMA_S, "sigma");
}

// Both charts plot all forty samples around a centre and sigma estimated from the first 25, so an
// error in either estimate shows up at every point and not just in a limit.
TEST(ReferenceCharts, EwmaAndCusumRunFromTheXbarRCentreAndSigma) {
    const auto ewma = variables_chart(piston_series(), phase(ChartType::ewma, 40, 25));
    const auto cusum = variables_chart(piston_series(), phase(ChartType::cusum, 40, 25));
    ASSERT_TRUE(ewma && cusum);
    for (std::size_t i = 0; i < 40; ++i) {
        expect_close(ewma->points[i].value, ref::PISTON_EWMA[i], "z");
        expect_close(ewma->points[i].ucl, ref::PISTON_EWMA_UCL[i], "EWMA UCL");
        // A CUSUM point holds two sums, the upper in value and the lower in second. They get a
        // fixed tolerance of 1e-9 because a running sum carries along the rounding of the steps
        // before it.
        EXPECT_NEAR(cusum->points[i].value, ref::PISTON_CUSUM_UPPER[i], 1e-9) << i;
        EXPECT_NEAR(cusum->points[i].second, ref::PISTON_CUSUM_LOWER[i], 1e-9) << i;
        EXPECT_EQ(cusum->points[i].ucl, 5.0);
    }
}

// Individuals are groups of one reading, in stored[0]. With moving = 2 a range spans a reading and
// the one before it, so ranges begin at index 1. The limits come from the first 20 readings and
// the points from all 35.
TEST(ReferenceCharts, ViscosityIndividualsTakeTheCentreFromFullWindows) {
    VariablesSeries s;
    s.coding = {reference::VISCOSITY_DECIMALS, reference::VISCOSITY_BASE};
    s.n = 1;
    s.moving = 2;
    for (int16_t x : reference::VISCOSITY) {
        VariablesGroup g;
        g.stored[0] = x;
        s.groups.push_back(g);
    }
    const auto chart = variables_chart(s, phase(ChartType::i_mr, 35, 20));
    ASSERT_TRUE(chart);
    expect_close(chart->first.center, ref::VISCOSITY_CENTER, "centre");
    expect_close(chart->second.center, ref::VISCOSITY_MRBAR, "MR-bar");
    expect_close(chart->first.ucl, ref::VISCOSITY_UCL, "UCL");
    expect_close(chart->first.lcl, ref::VISCOSITY_LCL, "LCL");
    expect_close(chart->second.ucl, ref::VISCOSITY_MR_UCL, "MR UCL");
    EXPECT_FALSE(chart->points[0].has_second);  // the first reading has no moving range
    EXPECT_TRUE(chart->points[1].has_second);
}

// Gives every sample the same size and puts the count in one of two fields: defectives for a p
// chart, defects for c and u charts. The other field stays zero.
std::vector<AttributesGroup> constant_size(std::span<const int32_t> counts, int size, bool defects) {
    std::vector<AttributesGroup> groups;
    for (int32_t c : counts)
        groups.push_back({false, double(size), defects ? 0.0 : double(c), defects ? double(c) : 0.0});
    return groups;
}

// One chart to build and its expected limits. limits_last is a count of samples, handed to phase()
// as it is.
struct AttributeCase {
    const char* name;
    ChartType type;
    std::vector<AttributesGroup> groups;
    int limits_last;
    std::vector<int> deleted;  // 1-based
    double center, ucl, lcl;
};

TEST(ReferenceCharts, AttributeChartsWithSamplesLeftOut) {
    const AttributeCase cases[] = {
        {"orangejuice p", ChartType::p, constant_size(reference::ORANGEJUICE, 50, false), 30, {},
         ref::OJ_PBAR, ref::OJ_P_UCL, ref::OJ_P_LCL},
        {"orangejuice p revised", ChartType::p, constant_size(reference::ORANGEJUICE, 50, false), 30,
         {15, 23}, ref::OJ_REVISED_PBAR, ref::OJ_REVISED_P_UCL, ref::OJ_REVISED_P_LCL},
        {"circuit c", ChartType::c, constant_size(reference::CIRCUIT, 100, true), 26, {},
         ref::CIRCUIT_CBAR, ref::CIRCUIT_C_UCL, ref::CIRCUIT_C_LCL},
        {"circuit c revised", ChartType::c, constant_size(reference::CIRCUIT, 100, true), 26, {6, 20},
         ref::CIRCUIT_REVISED_CBAR, ref::CIRCUIT_REVISED_C_UCL, ref::CIRCUIT_REVISED_C_LCL},
        {"pcmanufact u", ChartType::u, constant_size(reference::PCMANUFACT, 5, true), 20, {},
         ref::PC_UBAR, ref::PC_U_UCL, ref::PC_U_LCL},
    };
    for (const AttributeCase& c : cases) {
        // The cases are const, so the deletion marks go on a copy. The numbers are 1-based: {15,
        // 23} marks indexes 14 and 22, which leaves 28 of the first 30 samples for the limits.
        std::vector<AttributesGroup> groups = c.groups;
        for (int d : c.deleted) groups[std::size_t(d - 1)].deleted = true;
        ChartOptions o = phase(c.type, int(groups.size()), c.limits_last);
        const auto chart = attributes_chart(groups, o);
        ASSERT_TRUE(chart) << c.name;
        expect_close(chart->first.center, c.center, c.name);
        expect_close(chart->first.ucl, c.ucl, c.name);
        expect_close(chart->first.lcl, c.lcl, c.name);
        // The last point can be held to the chart's own limit because the samples in these cases
        // are all of one size. With varying sizes a p or u limit would differ from point to point.
        expect_close(chart->points.back().ucl, c.ucl, c.name);  // phase II points, phase I limits
    }
}

// The limits lie three times sqrt(u-bar / size) from the centre, so a larger sample gets a
// narrower band. Each point is therefore checked against its own expected limit.
TEST(ReferenceCharts, UChartLimitsFollowEachSamplesOwnSize) {
    std::vector<AttributesGroup> groups;
    for (std::size_t i = 0; i < reference::DYEDCLOTH.size(); ++i)
        groups.push_back({false, double(reference::DYEDCLOTH_SIZES[i]), 0, double(reference::DYEDCLOTH[i])});
    const auto chart = attributes_chart(groups, phase(ChartType::u, 10, 10));
    ASSERT_TRUE(chart);
    expect_close(chart->first.center, ref::DYED_UBAR, "u-bar");
    for (std::size_t i = 0; i < 10; ++i) expect_close(chart->points[i].ucl, ref::DYED_U_UCL[i], "UCL");
}

TEST(ReferenceCharts, DeletedSamplesStayOutOfTheLimitsAndOffTheSequentialCharts) {
    VariablesSeries s = piston_series();
    const auto before = variables_chart(s, phase(ChartType::xbar_r, 40, 40));
    s.groups[36].deleted = true;  // sample 37, the one furthest out
    const auto after = variables_chart(s, phase(ChartType::xbar_r, 40, 40));
    // The sample lies above the others, so leaving it out has to lower the centre.
    EXPECT_LT(after->first.center, before->first.center);
    // A deleted sample keeps its place among the points, so index 36 is still sample 37 and later
    // indexes do not shift.
    EXPECT_TRUE(after->points[36].deleted);
    const auto ewma = variables_chart(s, phase(ChartType::ewma, 40, 25));
    EXPECT_FALSE(ewma->points[36].has_value);
    // The EWMA carries on from sample 36 to sample 38.
    const double lambda = 0.2;
    // Index 37 is sample 38 and index 35 is sample 36. The deleted sample adds no smoothing step:
    // the weight 0.8 falls directly on the value of sample 36. The limits come from the first 25
    // samples, so the deletion leaves the centre alone.
    EXPECT_DOUBLE_EQ(ewma->points[37].value,
                     lambda * ref::PISTON_MEANS[37] + (1 - lambda) * ewma->points[35].value);
}

// Two ways to have nothing to estimate from: the one sample in the limits range is deleted, or the
// samples are all of size zero, which would make the average a division by zero. Both have to give
// an empty result and not a chart.
TEST(ReferenceCharts, NoGroupToTakeTheLimitsFrom) {
    VariablesSeries s = piston_series();
    s.groups[0].deleted = true;
    EXPECT_FALSE(variables_chart(s, phase(ChartType::xbar_r, 40, 1)));
    std::vector<AttributesGroup> none(3, AttributesGroup{false, 0, 0, 0});
    EXPECT_FALSE(attributes_chart(none, phase(ChartType::p, 3, 3)));
}

}  // namespace
