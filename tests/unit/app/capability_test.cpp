// The process study's statistics on the reference data sets against values computed outside the
// program (reference_studies.h), the numerical routines at their branch points, the one-sided
// and cut-off rules, and what the statistics page shows for undefined statistics.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "support/test_machine.h"
#include "ui/messages.h"
#include "unit/app/reference_data.h"
#include "unit/app/reference_studies.h"
#include "variables/capability.h"
#include "variables/control_limits.h"

namespace {

using namespace study_reference;

TEST(ProcessStudy, ReferenceDataMatchIndependentComputation) {
    for (const StudyCase& c : reference_studies()) {
        SCOPED_TRACE(c.name);
        const Moments m = compute_moments(c.readings);
        expect_relative(c.mean, m.mean, 1e-14, "mean");
        expect_relative(c.sigma_ind, m.sigma, 1e-10, "sigma of the individuals");
        expect_relative(c.skewness, m.skewness, 1e-8, "skewness");
        expect_relative(c.kurtosis, m.kurtosis, 1e-8, "kurtosis");
        const double chart = chart_sigma(c.sum_of_ranges, c.g, c.k);
        expect_relative(c.sigma_chart, chart, 1e-12, "sigma from the chart");

        const double sigma = study_sigma(m, c.source, chart);
        const CapabilityResult r =
            compute_capability(m, sigma, static_cast<long>(c.readings.size()),
                               static_cast<int>(c.counts.size()), c.counts.data(), c.bounds.data(), c.header);
        EXPECT_EQ(r.skewness, m.skewness) << "skewness keeps the individuals' sigma";
        EXPECT_EQ(r.kurtosis, m.kurtosis);
        expect_relative(c.chi_square, r.chi_square, 1e-9, "chi-square");
        // An odd df adds the normal tail 2 Phi(-sqrt(chi-square)), which is 0 beyond the cut-off:
        // 2.6e-11 on the pistonrings 40 from the chart.
        EXPECT_NEAR(r.probability, c.probability, 1e-10 + c.probability * 1e-8) << "probability";
        EXPECT_NEAR(r.pct_below_lsl, c.below, 1e-12 + c.below * 1e-8) << "below";
        EXPECT_NEAR(r.pct_above_usl, c.above, 1e-12 + c.above * 1e-8) << "above";
        expect_relative(c.cpk, r.cpk, 1e-10, "cpk");
        expect_relative(c.cp, r.cp, 1e-10, "cp");

        TextPage page;
        clear_text_page(page);
        fill_study_page(r, c.header, c.source, page);
        for (int line = 0; line < STUDY_PAGE_LINES; ++line)
            EXPECT_EQ(text_line(page, line), padded(c.page[static_cast<std::size_t>(line)])) << line;
        EXPECT_EQ(text_line(page, STUDY_PAGE_LINES), padded("")) << "lines past the page untouched";
    }
}

TEST(ProcessStudy, NormalDistributionAtTheBranchPoints) {
    // 0.5 erfc(-x / sqrt 2); the rational forms change at |x| = 0.46875 sqrt 2 = 0.66291 and
    // stop at |x| = 4 sqrt 2 = 5.65685, beyond which the tails are exactly 0.
    struct Case {
        double x, expected;
    };
    const Case cases[] = {
        {0.0, 0.5},
        {0.5, 0.69146246127401312},
        {-0.5, 0.30853753872598688},
        {0.6629, 0.74630269913176317},
        {-0.6629, 0.25369730086823677},
        {1.0, 0.84134474606854293},
        {-1.0, 0.15865525393145707},
        {1.96, 0.97500210485177952},
        {-1.96, 0.024997895148220435},
        {3.0, 0.9986501019683699},
        {-3.0, 0.0013498980316300957},
        {5.6568, 0.9999999922889351},
        {-5.6568, 7.7110648569755797e-09},
    };
    for (const Case& c : cases) EXPECT_NEAR(normal_cdf(c.x), c.expected, 1e-15 + c.expected * 1e-13) << c.x;
    EXPECT_EQ(normal_cdf(5.6569), 1.0);
    EXPECT_EQ(normal_cdf(-5.6569), 0.0);
    EXPECT_EQ(normal_cdf(-40.0), 0.0);
}

TEST(ProcessStudy, ChiSquareProbabilityForEachKindOfDegreesOfFreedom) {
    // Q(df / 2, x / 2), the regularized upper incomplete gamma function; the x of 0.05 are
    // the tabled critical values.
    struct Case {
        double x;
        int df;
        double expected, relative;
    };
    const Case cases[] = {
        {3.841458820694124, 1, 0.050000000000000086, 1e-12},
        {0.5, 1, 0.47950012218695359, 1e-12},
        {2.0, 2, 0.36787944117144222, 1e-12},
        {7.5, 3, 0.057558451972636378, 1e-12},
        {9.487729036781154, 4, 0.050000000000000072, 1e-12},
        {4.2, 5, 0.52099495343140512, 1e-12},
        {12.0, 6, 0.061968804416659015, 1e-12},
        {30.14352720564616, 19, 0.050000000000000024, 1e-12},
        // Beyond 174.99646 the terms are summed in logarithms; the first term of an even df
        // and the normal tail of an odd one (cut off at 4 sqrt 2) are left out, which moves
        // these values, far below the four printed decimals, by a fraction of 1/x.
        {180.0, 10, 2.3429885950924783e-33, 1e-6},
        {200.0, 19, 3.4047651393116526e-32, 1e-2},
        {176.0, 3, 6.4450883669757302e-38, 1e-2},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(chi_square_probability(c.x, c.df), c.expected, c.expected * c.relative) << c.x << " " << c.df;
    EXPECT_EQ(chi_square_probability(-0.1, 3), -1.0);
    EXPECT_EQ(chi_square_probability(2.0, 0), -1.0);
    EXPECT_EQ(chi_square_probability(0.0, 4), 1.0);
    EXPECT_EQ(chi_square_probability(2.0, 1), 2 * normal_cdf(-std::sqrt(2.0))) << "df = 1";
}

TEST(ProcessStudy, ExpectedCountsOfTheTailsAndOfAnEmptyCell) {
    // N(0, 1) over 100 readings. Cells (-1, 0], (0, 1]: the tails beyond -1 and 1 join them,
    // so each expects 50 and counts of 50 / 50 give 0.
    const double two_cells[] = {-1.0, 0.0, 1.0};
    const int32_t even[] = {50, 50};
    EXPECT_NEAR(chi_square_statistic(0.0, 1.0, 100, 2, even, two_cells), 0.0, 1e-12);
    const int32_t uneven[] = {60, 40};
    EXPECT_NEAR(chi_square_statistic(0.0, 1.0, 100, 2, uneven, two_cells), 100.0 / 50 + 100.0 / 50, 1e-12);

    // A cell beyond the cut-off of the normal distribution expects exactly 0, counted as 1e-10.
    const double far[] = {-1.0, 0.0, 1.0, 6.0, 7.0};
    const int32_t counts[] = {40, 40, 19, 1};
    const double p1 = 0.84134474606854293;  // Phi(1)
    const double e3 = (1.0 - p1) * 100;     // (1, 6]: Phi(6) is 1 exactly
    const double e2 = (p1 - 0.5) * 100;     // (0, 1]
    const double expected = std::pow(40 - 50.0, 2) / 50 + std::pow(40 - e2, 2) / e2 +
                            std::pow(19 - e3, 2) / e3 + std::pow(1 - 1e-10, 2) / 1e-10;
    EXPECT_NEAR(chi_square_statistic(0.0, 1.0, 100, 4, counts, far), expected, 1e-3);
}

TEST(ProcessStudy, CapabilityRulesAtTheEdges) {
    const double bounds[] = {0.0, 10.0, 20.0, 30.0, 40.0};
    const int32_t counts[] = {0, 0, 0, 0};
    struct Case {
        const char* name;
        double mean, sigma, nominal, lsl, usl;
        double below, above, cpk;
    };
    const Case cases[] = {
        // |z| of 10: beyond the cut-off the percentages are exactly 0 and 100.
        {"far inside", 10.0, 1.0, 10.0, 0.0, 20.0, 0.0, 0.0, 10.0 / 3},
        {"far above the upper spec", 30.0, 1.0, 10.0, 0.0, 20.0, 0.0, 100.0, -10.0 / 3},
        // Nominal at the lower spec: the upper side only, even with the mean below the lower
        // spec; at the upper spec: the lower side only.
        {"upper tolerance", 9.0, 1.0, 10.0, 10.0, 16.0, 100 * 0.84134474606854293, 0.0, 7.0 / 3},
        {"lower tolerance", 15.5, 1.0, 16.0, 5.0, 16.0, 0.0, 100 * (1 - 0.69146246127401312), 10.5 / 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Moments m{c.mean, c.sigma, 0.0, 0.0};
        const CapabilityResult r =
            compute_capability(m, c.sigma, 100, 4, counts, bounds, header_with(1, 1, c.nominal, c.lsl, c.usl));
        EXPECT_NEAR(r.pct_below_lsl, c.below, 1e-12);
        EXPECT_NEAR(r.pct_above_usl, c.above, 1e-12);
        EXPECT_NEAR(r.cpk, c.cpk, 1e-12);
    }
    const Moments m{10.0, 1.0, 0.0, 0.0};
    const CapabilityResult far = compute_capability(m, 1.0, 100, 4, counts, bounds, header_with(1, 1, 10, 0, 20));
    EXPECT_EQ(far.pct_below_lsl, 0.0);
    const CapabilityResult above = compute_capability(Moments{30.0, 1.0, 0, 0}, 1.0, 100, 4, counts, bounds,
                                                      header_with(1, 1, 10, 0, 20));
    EXPECT_EQ(above.pct_above_usl, 100.0);
}

// d2 is the mean range of k normal readings in sigmas: its table against the integral of
// 1 - Phi(x)^k - (1 - Phi(x))^k (tests/reference_statistics.py, d2_by_integration), to the
// table's three decimals, and the chart's sigma of each size through it.
TEST(ProcessStudy, ChartSigmaOfEverySizeUsesTheMeanRangeOfNormalSamples) {
    const struct {
        int k;
        double d2;
    } integrated[] = {{2, 1.128379}, {3, 1.692569}, {4, 2.058751}, {5, 2.325929}, {6, 2.534413},
                      {7, 2.704357}, {8, 2.847201}, {9, 2.970026}, {10, 3.077505}};
    EXPECT_EQ(D2_TABLE[0], 0.0);
    EXPECT_EQ(D2_TABLE[1], 0.0);
    for (const auto& c : integrated) {
        SCOPED_TRACE(c.k);
        const double d2 = std::round(c.d2 * 1000) / 1000;
        EXPECT_NEAR(D2_TABLE[c.k], d2, 1e-12);
        // Ten groups with a mean range of 0.5: sigma = 5 / (10 d2 (1 + 0.2778 / (10 (k - 1)))).
        const double expected = 5.0 / (10 * d2 * (1 + 0.2778 / (10.0 * (c.k - 1))));
        EXPECT_NEAR(chart_sigma(5.0, 10, c.k), expected, 1e-14);
    }
}

TEST(ProcessStudy, ChartSigmaNeedsAGroupWithARange) {
    EXPECT_NEAR(chart_sigma(2.326 * 4, 4, 5), 1.0 / (1 + 0.2778 / 16), 1e-15);
    EXPECT_TRUE(std::isnan(chart_sigma(0.0, 0, 5)));
    EXPECT_TRUE(std::isnan(chart_sigma(1.0, 3, 1)));
    EXPECT_TRUE(std::isnan(chart_sigma(1.0, 3, 11)));
}

// Undefined statistics are shown as their field filled with '-'.
TEST(ProcessStudy, UndefinedStatisticsAreShownAsDashes) {
    struct Case {
        const char* name;
        std::vector<double> readings;
        std::vector<std::string> page;
    };
    const std::string no_spread[] = {"Skewness      -------", "Kurtosis      -------", "Chi Square    -------",
                                     "Probability   ------",  "",
                                     "PerCent < LSL ---",     "PerCent > USL ---",     "Cpk           -----",
                                     "Cp            -----",   "1/Cp          -----"};
    auto page_of = [&](const char* mean, const char* sigma) {
        std::vector<std::string> p = {mean, sigma};
        p.insert(p.end(), std::begin(no_spread), std::end(no_spread));
        return p;
    };
    std::vector<double> equal(50, 13 / 1000.0 + 74);  // a large mean: the sums would cancel
    std::vector<double> three = {74.001, 74.002, 74.004};
    const std::vector<Case> cases = {
        {"one reading", {74.013}, page_of("Mean          74.013", "Sigma (Ind.)  ----------")},
        {"equal readings", equal, page_of("Mean          74.013", "Sigma (Ind.)  0.00")},
    };
    const VariablesHeader h = header_with(74, 3, 74.0, 73.95, 74.05);
    const double bounds[] = {73.9, 74.0, 74.1, 74.2, 74.3};
    const int32_t counts[] = {0, 50, 0, 0};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Moments m = compute_moments(c.readings);
        const CapabilityResult r = compute_capability(m, m.sigma, static_cast<long>(c.readings.size()), 4,
                                                      counts, bounds, h);
        TextPage page;
        clear_text_page(page);
        fill_study_page(r, h, SIGMA_FROM_INDIVIDUALS, page);
        for (int line = 0; line < STUDY_PAGE_LINES; ++line)
            EXPECT_EQ(text_line(page, line), padded(c.page[static_cast<std::size_t>(line)])) << line;
    }

    // Three readings have a skewness but no kurtosis.
    const Moments m3 = compute_moments(three);
    // Deviations -4/3, -1/3, 5/3 thousandths: G1 = 3 x (20/9) / (2 x 1) / (7/3)^1.5.
    EXPECT_NEAR(m3.skewness, 0.93521952958283, 1e-9);
    EXPECT_TRUE(std::isnan(m3.kurtosis));
    // No readings: nothing is defined.
    const Moments none = compute_moments({});
    EXPECT_TRUE(std::isnan(none.mean) && std::isnan(none.sigma));

    // A zero-width tolerance gives Cp 0, and no 1/Cp.
    const CapabilityResult narrow =
        compute_capability(Moments{74.0, 0.01, 0, 0}, 0.01, 50, 4, counts, bounds, header_with(74, 3, 74, 74, 74));
    TextPage page;
    fill_study_page(narrow, h, SIGMA_FROM_INDIVIDUALS, page);
    EXPECT_EQ(text_line(page, 10), padded("Cp            0.00 "));
    EXPECT_EQ(text_line(page, 11), padded("1/Cp          -----"));
}

TEST(ProcessStudy, LongNumbersStayInsideTheirLine) {
    CapabilityResult r{74.0, 0.01, 0, 0, 1e40, 0, 0, 0, 1, 1};
    TextPage page;
    fill_study_page(r, header_with(74, 3, 74, 73, 75), SIGMA_FROM_INDIVIDUALS, page);
    const std::string line = text_line(page, 4);
    EXPECT_EQ(line.size(), std::size_t(TEXT_LINE_CHARS));
    EXPECT_EQ(line.substr(0, 19), "Chi Square    10000");
    EXPECT_NE(line.back(), ' ') << "cut at the line's end";
}

TEST(ProcessStudy, NoReadingsEndTheStudyWithItsMessage) {
    test::QueueConsole& con = test::fresh_machine();
    std::string row23;
    con.on_wait = [&] { row23 = test::screen_row(23); };
    EXPECT_EQ(check_study_readings(125), 0);
    EXPECT_EQ(row23, "");
    test::type(" ");
    EXPECT_EQ(check_study_readings(0), -1);
    EXPECT_NE(row23.find(error_text(ERR_NO_MORE_DATA)), std::string::npos) << row23;
}

}  // namespace
