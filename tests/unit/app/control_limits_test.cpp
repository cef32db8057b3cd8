// The group statistic and the chart limits over data files: the reference data sets (expected
// values computed apart, in exact fractions, from the textbook formulas with this program's
// constants), which groups enter the means and the extremes, the header fields written, the
// number format and the summary lines.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis/charts.h"
#include "analysis/group_stats.h"
#include "datafile/sample_io.h"
#include "pc/dos.h"
#include "variables/control_limits.h"
#include "variables_files.h"

namespace {

using test::make_header;
using test::PISTON_RINGS;
using test::singles;
using test::VISCOSITY;

// Fixture for the tests that need a data file: a test opens one with open_file, runs compute and
// checks limits, the header it passed in and the messages shown.
class ControlLimits : public test::VariablesFileTest {
protected:
    // Runs compute_chart_limits on the open file_ and hands back its status. The header goes in by
    // reference because the means and limits are written back to it. By default the means are
    // recomputed and the scale comes from the whole file; calc 0 keeps the stored means, and
    // OUTPUT_PRINTER narrows the scan to start..end.
    int compute(VariablesHeader& h, int chart_type, int start, int end, int calc = 1,
                int output = 16) {
        // Cleared on each call, so that a result left by an earlier compute in the same test
        // cannot pass for a new one.
        limits = ChartLimits{};
        int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
        return compute_chart_limits(file_, h, chart_type, output, limits, start, end, palette,
                                    calc);
    }
    // Returned as a std::string so that EXPECT_EQ against a literal compares the characters and
    // not two addresses.
    std::string line(int slot) const { return limits.labels[slot]; }

    ChartLimits limits{};
};

// The index is the subgroup size, or the moving size for single readings. Entries 0 and 1 are 0,
// since a single reading has no range. CHART_CONSTANTS may not exceed the eleven entries written
// here, or the loop reads past these arrays.
TEST(ChartConstants, AreTheTablesOfTheProgram) {
    const double a2[] = {0, 0, 1.88, 1.023, 0.729, 0.577, 0.483, 0.42, 0.37, 0.34, 0.31};
    const double d4[] = {0, 0, 3.27, 2.57, 2.28, 2.11, 2.0, 1.92, 1.86, 1.82, 1.78};
    const double e2[] = {0, 0, 2.66, 1.772, 1.457, 1.29, 1.184, 1.109, 1.054, 1.01, 0.975};
    for (int k = 0; k < CHART_CONSTANTS; ++k) {
        EXPECT_EQ(A2_TABLE[k], a2[k]) << k;
        EXPECT_EQ(D4_TABLE[k], d4[k]) << k;
        EXPECT_EQ(E2_TABLE[k], e2[k]) << k;
    }
}

// The width is the digits before the point, the point and the precision, which is one more than
// the header's decimals. Base 99 counts as if it were 100: 3 + 1 + 3 = 7. Base 8 with one decimal
// takes 1 + 1 + 2 = 4, while base 9 takes 5. A minus sign gets no column: -12 gives 2 + 1 + 1 = 4.
// Base 0 with decimals 0 stands apart with 9 and 6.
TEST(ChartNumberFormat, WidthCountsTheDigitsOfTheBase) {
    struct Case {
        int16_t base, decimals;
        int width, precision;
    };
    const Case cases[] = {
        {0, 0, 9, 6},   {99, 2, 7, 3},  {100, 2, 7, 3}, {74, 3, 7, 4}, {0, 3, 6, 4},
        {8, 1, 4, 2},   {9, 1, 5, 2},   {-12, 0, 4, 1}, {-2, 2, 5, 3},
        {-1, 2, 5, 3},  // base -1 takes the width of base 0, never the logarithm of 0
        {-1, 0, 3, 1},
    };
    for (const Case& c : cases) {
        VariablesHeader h = make_header(c.base, c.decimals, 5, 0, 0);
        int16_t width = 0, precision = 0;
        chart_number_format(h, &width, &precision);
        EXPECT_EQ(width, c.width) << c.base << " " << c.decimals;
        EXPECT_EQ(precision, c.precision) << c.base << " " << c.decimals;
    }
}

TEST(StoredValues, ConvertWithAndWithoutTheBase) {
    VariablesHeader h = make_header(74, 3, 5, 0, 0);
    // Three decimals and base 74: 30 / 1000 + 74 = 74.030. A range is the difference of two
    // readings, so the base cancels out and 38 is simply 0.038.
    EXPECT_DOUBLE_EQ(to_real(30, h), 74.030);
    EXPECT_DOUBLE_EQ(to_real(-33, h), 73.967);
    EXPECT_DOUBLE_EQ(range_to_real(38, h), 0.038);
    h = make_header(0, 0, 5, 0, 0);
    // With base 0 and decimals 0 the stored numbers are real values already and must come back
    // unchanged, hence the exact comparison.
    EXPECT_EQ(to_real(12.345678, h), 12.345678);
    EXPECT_EQ(range_to_real(-0.5, h), -0.5);
}

TEST_F(ControlLimits, GroupStatisticOfSubgroupsAndMovingWindows) {
    // Subgroups: mean of the readings, largest minus smallest.
    VariablesHeader h = make_header(0, 2, 4, 0, 1);
    open_file(h, {{7, -3, 12, 0}});
    VariablesSample s{};
    s.head.sample_no = 1;
    s.values[0] = 7, s.values[1] = -3, s.values[2] = 12, s.values[3] = 0;
    double mean = 0, range = 0;
    // (7 - 3 + 12 + 0) / 4 = 4 and 12 - (-3) = 15. The results stay in stored units although the
    // header has two decimals; converting them is a separate step.
    EXPECT_EQ(compute_group_stats(file_, s, h, variables_record_length(h), &mean, &range), 0);
    EXPECT_DOUBLE_EQ(mean, 4.0);
    EXPECT_DOUBLE_EQ(range, 15.0);
    // A NaN of a damaged file stays where the exchange sort meets it: last, it is the range's
    // largest; between, it is passed over.
    s.values[0] = 1, s.values[1] = 3, s.values[2] = NAN, s.values[3] = -2;
    EXPECT_EQ(compute_group_stats(file_, s, h, variables_record_length(h), &mean, &range), 0);
    EXPECT_DOUBLE_EQ(range, 5.0);
    s.values[2] = -2, s.values[3] = NAN;
    EXPECT_EQ(compute_group_stats(file_, s, h, variables_record_length(h), &mean, &range), 0);
    // A NaN compares unequal even to itself, so EXPECT_EQ could not check this.
    EXPECT_TRUE(std::isnan(range));
    pc::dos_close(file_);

    // Single readings: the window of m records ending at sample_no, deleted records included.
    struct Case {
        int16_t m, sample_no;
        double mean, range;  // left at -1 when nothing is computed
    };
    // The readings are 10, 20, -10, 30, 50. For m = 3 and record 4 the window is 20, -10, 30: mean
    // 40 / 3, range 30 - (-10) = 40. Record 1 with m = 2 has no full window, so nothing is
    // computed.
    const Case cases[] = {
        {2, 1, -1, -1}, {2, 2, 15.0, 10.0}, {2, 5, 40.0, 20.0},
        {3, 2, -1, -1}, {3, 3, 20.0 / 3, 30.0}, {3, 4, 40.0 / 3, 40.0},  // 3 and 4 deleted
        {3, 5, 70.0 / 3, 60.0},
    };
    for (const Case& c : cases) {
        VariablesHeader one = make_header(0, 1, 1, c.m, 5);
        open_file(one, singles({10, 20, -10, 30, 50}), {0, 0, NOTE_DELETED_EMPTY, -4, 0});
        VariablesSample sample{};
        sample.head.sample_no = c.sample_no;
        sample.values[0] = 999;  // the window's first record is read from the file, not this
        // Set again for each case, because an incomplete window leaves both untouched and would
        // otherwise show the figures of the case before.
        mean = range = -1;
        // An incomplete window also returns 0: it is no error, and the status alone does not tell
        // whether mean and range were set.
        EXPECT_EQ(compute_group_stats(file_, sample, one, variables_record_length(one), &mean,
                                      &range), 0);
        EXPECT_DOUBLE_EQ(mean, c.mean) << c.m << " " << c.sample_no;
        EXPECT_DOUBLE_EQ(range, c.range) << c.m << " " << c.sample_no;
        pc::dos_close(file_);
    }
    file_ = nullptr;
    EXPECT_TRUE(messages.empty());
}

TEST_F(ControlLimits, GroupStatisticReportsAnUnreadableWindowOnce) {
    // With a moving size of 3 the window of record 4 is records 2 to 4, and the file ends after
    // record 2.
    VariablesHeader h = make_header(0, 1, 1, 3, 2);
    open_file(h, singles({10, 20}));
    VariablesSample sample{};
    sample.head.sample_no = 4;  // its window runs past the end of the file
    double mean = 0, range = 0;
    // Queues the key that the error message waits for.
    test::type("x");
    EXPECT_EQ(compute_group_stats(file_, sample, h, variables_record_length(h), &mean, &range), -1);
    EXPECT_EQ(mean, 0.0);
    EXPECT_EQ(range, 0.0);
    // Comparing the whole vector checks the text and also that the message came a single time, not
    // once per unreadable record.
    EXPECT_EQ(messages, (std::vector<std::string>{"SPC file read error."}));
}

TEST_F(ControlLimits, PistonRingsXbarAndRange) {
    struct Case {
        int end;
        double grand_mean, mean_range, ucl_x, lcl_x, ucl_r;
        const char* line1;
        const char* line2;
    };
    // Size 5 takes A2 = 0.577 and D4 = 2.11. For groups 1 to 25: 74.001176 + 0.577 * 0.02276 =
    // 74.01430852, the same distance below for the lower limit, and 2.11 * 0.02276 = 0.0480236 for
    // the ranges.
    const Case cases[] = {
        {25, 74.001176, 0.02276, 74.01430852, 73.98804348, 0.0480236,
         "Grand Mean = 74.0012  LCLxbar = 73.9880  UCLxbar = 74.0143",
         "Mean Range = 0.0228   UCLrange= 0.0480 "},
        {40, 74.003605, 0.023425, 74.017121225, 73.990088775, 0.04942675,
         "Grand Mean = 74.0036  LCLxbar = 73.9901  UCLxbar = 74.0171",
         "Mean Range = 0.0234   UCLrange= 0.0494 "},
    };
    for (const Case& c : cases) {
        // A fresh header for each case, since compute writes its means and limits into it.
        VariablesHeader h = make_header(74, 3, 5, 0, 40);
        open_file(h, PISTON_RINGS);
        ASSERT_EQ(compute(h, CHART_XBAR_R, 1, c.end), 0);
        EXPECT_NEAR(limits.grand_mean, c.grand_mean, 1e-11) << c.end;
        EXPECT_NEAR(limits.mean_range, c.mean_range, 1e-11);
        EXPECT_NEAR(limits.ucl_x, c.ucl_x, 1e-11);
        EXPECT_NEAR(limits.lcl_x, c.lcl_x, 1e-11);
        EXPECT_NEAR(limits.ucl_r, c.ucl_r, 1e-11);
        // The screen scans the whole file for the scale, whatever the range of the means.
        EXPECT_NEAR(limits.min_value, 73.9902, 1e-11);
        EXPECT_NEAR(limits.max_value, 74.0234, 1e-11);
        EXPECT_NEAR(limits.max_range, 0.044, 1e-11);
        // The format of base 74 with three decimals: one decimal more than the readings, as seen
        // in the summary lines below.
        EXPECT_EQ(limits.num_width, 7);
        EXPECT_EQ(limits.num_precision, 4);
        // Exact equality: the header must receive the very doubles held in limits, not values
        // rounded for display.
        EXPECT_EQ(h.mean_xbar, limits.grand_mean);
        EXPECT_EQ(h.mean_range, limits.mean_range);
        EXPECT_EQ(h.ucl_x, limits.ucl_x);
        EXPECT_EQ(h.lcl_x, limits.lcl_x);
        EXPECT_EQ(h.ucl_r, limits.ucl_r);
        EXPECT_EQ(line(LABEL_SUMMARY_LINE1), c.line1);
        EXPECT_EQ(line(LABEL_SUMMARY_LINE2), c.line2);
        pc::dos_close(file_);
        file_ = nullptr;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ControlLimits, ViscosityIndividualsWithMovingRanges) {
    struct Case {
        int chart_type;
        int16_t m;
        double grand_mean, mean_range, ucl_x, lcl_x, ucl_r, max_range;
        const char* line1;
        const char* line2;
    };
    // A moving size m drops the first m - 1 readings from the means: 34 of the 35 count for m = 2
    // and 33 for m = 3, so the grand mean moves too. Individuals use E2: 34.2438 + 2.66 * 0.51353
    // = 35.6098. The Xbar chart with m = 3 uses A2 = 1.023 in place of E2 = 1.772 and gets
    // narrower limits from the same means.
    const Case cases[] = {
        {CHART_INDIVIDUALS, 2, 34.24382352941176, 0.5135294117647059, 35.60981176470588,
         32.877835294117645, 1.6792411764705881, 2.37,
         "Grand Mean = 34.244  LCLx = 32.878  UCLx = 35.610",
         "Mean Range = 0.514   UCLrange= 1.679 "},
        {CHART_INDIVIDUALS, 3, 34.23909090909091, 0.8184848484848485, 35.68944606060606,
         32.78873575757576, 2.1035060606060605, 2.45,
         "Grand Mean = 34.239  LCLx = 32.789  UCLx = 35.689",
         "Mean Range = 0.818   UCLrange= 2.104 "},
        // Xbar chart of single readings: moving-average limits (A2), centre of the readings.
        {CHART_XBAR_R, 3, 34.23909090909091, 0.8184848484848485, 35.07640090909091,
         33.40178090909091, 2.1035060606060605, 2.45,
         "Grand Mean = 34.239  LCLxbar = 33.402  UCLxbar = 35.076",
         "Mean Range = 0.818   UCLrange= 2.104 "},
        {CHART_TESTS, 2, 34.24382352941176, 0.5135294117647059, 35.60981176470588,
         32.877835294117645, 1.6792411764705881, 2.37,
         "Grand Mean = 34.244  LCLx = 32.878  UCLx = 35.610", " "},
    };
    for (const Case& c : cases) {
        VariablesHeader h = make_header(33, 2, 1, c.m, 35);
        open_file(h, singles(VISCOSITY));
        ASSERT_EQ(compute(h, c.chart_type, 1, 35), 0);
        EXPECT_NEAR(limits.grand_mean, c.grand_mean, 1e-11) << c.chart_type << " " << c.m;
        EXPECT_NEAR(limits.mean_range, c.mean_range, 1e-11);
        EXPECT_NEAR(limits.ucl_x, c.ucl_x, 1e-11);
        EXPECT_NEAR(limits.lcl_x, c.lcl_x, 1e-11);
        EXPECT_NEAR(limits.ucl_r, c.ucl_r, 1e-11);
        // The first m - 1 readings are never scanned: 33.27 and 35.96 both lie later.
        EXPECT_NEAR(limits.min_value, 33.27, 1e-11);
        EXPECT_NEAR(limits.max_value, 35.96, 1e-11);
        EXPECT_NEAR(limits.max_range, c.max_range, 1e-11);
        EXPECT_EQ(line(LABEL_SUMMARY_LINE1), c.line1);
        // CHART_TESTS leaves a single blank here, although its mean range and range limit are
        // computed.
        EXPECT_EQ(line(LABEL_SUMMARY_LINE2), c.line2);
        pc::dos_close(file_);
        file_ = nullptr;
    }
}

// The report command's core computes the same limits as the chart screen, to the last bit.
TEST_F(ControlLimits, TheAnalysisCoreAgreesWithTheChartScreen) {
    struct Case {
        int16_t base, decimals, n, m;
        std::vector<std::vector<double>> groups;
        int end;
    };
    const Case cases[] = {
        {74, 3, 5, 0, PISTON_RINGS, 25},
        {74, 3, 5, 0, PISTON_RINGS, 40},
        {33, 2, 1, 2, singles(VISCOSITY), 20},
        {33, 2, 1, 3, singles(VISCOSITY), 35},
    };
    for (const Case& c : cases) {
        VariablesHeader h = make_header(c.base, c.decimals, c.n, c.m, int(c.groups.size()));
        open_file(h, c.groups);
        ASSERT_EQ(compute(h, c.n == 1 ? CHART_INDIVIDUALS : CHART_XBAR_R, 1, c.end, 1, OUTPUT_PRINTER), 0);
        analysis::VariablesSeries series;
        series.coding = {c.decimals, c.base};
        series.n = c.n;
        series.moving = c.m;
        for (const auto& readings : c.groups) {
            analysis::VariablesGroup g;
            std::copy(readings.begin(), readings.end(), g.stored.begin());
            series.groups.push_back(g);
        }
        analysis::ChartOptions o;
        o.type = c.n == 1 ? analysis::ChartType::i_mr : analysis::ChartType::xbar_r;
        o.groups = o.limits_from = {0, c.end - 1};
        const auto chart = analysis::variables_chart(series, o);
        ASSERT_TRUE(chart);
        EXPECT_EQ(chart->first.center, limits.grand_mean) << c.n << " " << c.end;
        EXPECT_EQ(chart->first.ucl, limits.ucl_x);
        EXPECT_EQ(chart->first.lcl, limits.lcl_x);
        EXPECT_EQ(chart->second.center, limits.mean_range);
        EXPECT_EQ(chart->second.ucl, limits.ucl_r);
        pc::dos_close(file_);
        file_ = nullptr;
    }
}

TEST_F(ControlLimits, DeletedAndExcludedGroupsWidenTheScaleOnly) {
    // Five groups of two (base 0, decimals 1); group 2 deleted with a note, group 5 beyond
    // the ending group: both set extremes, neither enters the means.
    VariablesHeader h = make_header(0, 1, 2, 0, 5);
    // A negative note marks a deleted group; the positive 7 of group 4 does not, so that group
    // counts. In real units the means are 1.5, 20, 3, 3, -7 and the ranges 1, 20, 0, 2, 4.
    open_file(h, {{10, 20}, {100, 300}, {30, 30}, {20, 40}, {-90, -50}}, {0, -3, 0, 7, 0});
    ASSERT_EQ(compute(h, CHART_XBAR_R, 1, 4), 0);
    EXPECT_DOUBLE_EQ(limits.grand_mean, (1.5 + 3.0 + 3.0) / 3);
    EXPECT_DOUBLE_EQ(limits.mean_range, (1.0 + 0.0 + 2.0) / 3);
    EXPECT_DOUBLE_EQ(limits.max_value, 20.0);
    EXPECT_DOUBLE_EQ(limits.min_value, -7.0);
    EXPECT_DOUBLE_EQ(limits.max_range, 20.0);
    // 3.27 is D4 for groups of two.
    EXPECT_DOUBLE_EQ(limits.ucl_r, 3.27 * limits.mean_range);

    // The printer scans only the starting to the ending group.
    ASSERT_EQ(compute(h, CHART_XBAR_R, 3, 4, 1, OUTPUT_PRINTER), 0);
    EXPECT_DOUBLE_EQ(limits.grand_mean, 3.0);
    EXPECT_DOUBLE_EQ(limits.min_value, 3.0);
    EXPECT_DOUBLE_EQ(limits.max_value, 3.0);
    EXPECT_DOUBLE_EQ(limits.max_range, 2.0);
}

TEST_F(ControlLimits, GroupsAcrossTheReadBlocksCountOnce) {
    // 600 groups of three readings (k, k + 2, k - 1: mean k + 1/3, range 3), every 50th
    // deleted; the screen scans them all, the printer its range, both across blocks of reads.
    const int groups = 600;
    std::vector<std::vector<double>> data;
    std::vector<int16_t> notes;
    for (int k = 1; k <= groups; ++k) {
        data.push_back({double(k), double(k + 2), double(k - 1)});
        notes.push_back(k % 50 == 0 ? NOTE_DELETED_EMPTY : 0);
    }
    VariablesHeader h = make_header(0, 0, 3, 0, groups);
    open_file(h, data, notes);
    // The mean of k + 1/3 over the undeleted k of first..last.
    const auto grand_mean = [](int first, int last) {
        double sum = 0;
        int count = 0;
        for (int k = first; k <= last; ++k)
            if (k % 50 != 0) sum += k + 1.0 / 3, ++count;
        return sum / count;
    };
    ASSERT_EQ(compute(h, CHART_XBAR_R, 1, groups), 0);
    EXPECT_NEAR(limits.grand_mean, grand_mean(1, groups), 1e-9);
    EXPECT_DOUBLE_EQ(limits.mean_range, 3.0);
    EXPECT_DOUBLE_EQ(limits.min_value, 1 + 1.0 / 3);
    // Group 600 is itself deleted: it is left out of the grand mean but still sets the largest
    // value.
    EXPECT_DOUBLE_EQ(limits.max_value, groups + 1.0 / 3);
    ASSERT_EQ(compute(h, CHART_XBAR_R, 250, 520, 1, OUTPUT_PRINTER), 0);
    EXPECT_NEAR(limits.grand_mean, grand_mean(250, 520), 1e-9);
    // The same at the lower end of the printer's range: group 250 is deleted and still sets the
    // smallest value.
    EXPECT_DOUBLE_EQ(limits.min_value, 250 + 1.0 / 3);
    EXPECT_DOUBLE_EQ(limits.max_value, 520 + 1.0 / 3);
    EXPECT_TRUE(messages.empty());
}

TEST_F(ControlLimits, StoredMeansAreUsedWhenNotRecomputed) {
    VariablesHeader h = make_header(74, 3, 5, 0, 40);
    h.mean_xbar = 74.0;
    h.mean_range = 0.02;
    open_file(h, PISTON_RINGS);
    // calc 0 takes the mean and mean range from the header, though the file's own data would give
    // 74.0036 and 0.0234. The limits are still worked out and stored: 0.577 * 0.02 = 0.01154 on
    // either side of 74.
    ASSERT_EQ(compute(h, CHART_XBAR_R, 1, 40, 0), 0);
    EXPECT_EQ(limits.grand_mean, 74.0);
    EXPECT_EQ(h.mean_xbar, 74.0);
    EXPECT_EQ(h.mean_range, 0.02);
    EXPECT_DOUBLE_EQ(h.ucl_x, 0.577 * 0.02 + 74.0);
    EXPECT_DOUBLE_EQ(h.lcl_x, 74.0 - 0.577 * 0.02);
    EXPECT_DOUBLE_EQ(h.ucl_r, 2.11 * 0.02);
    EXPECT_EQ(line(LABEL_SUMMARY_LINE1), "Grand Mean = 74.0000  LCLxbar = 73.9885  UCLxbar = 74.0115");
}

TEST_F(ControlLimits, IndividualReadingsOfSubgroupsPlotEveryReading) {
    // The chart has no means of its own: with CALC on or off the header keeps the centre
    // lines and limits of the last chart that had them, byte for byte.
    for (const int calc : {1, 0}) {
        VariablesHeader h = make_header(74, 3, 5, 0, 40);
        h.nominal = 74.0;
        h.lower_spec = 73.95;
        h.upper_spec = 74.05;
        h.mean_xbar = 74.001;
        h.mean_range = 0.023;
        h.ucl_x = 74.0143;
        h.lcl_x = 73.9877;
        h.ucl_r = 0.0485;
        open_file(h, PISTON_RINGS);
        const VariablesHeader before = h;
        ASSERT_EQ(compute(h, CHART_INDIVIDUALS, 1, 40, calc), 0) << calc;
        EXPECT_DOUBLE_EQ(limits.min_value, 73.967);  // single readings, not group means
        EXPECT_DOUBLE_EQ(limits.max_value, 74.036);
        EXPECT_EQ(encode_variables_header(h), encode_variables_header(before)) << calc;
        EXPECT_EQ(line(LABEL_SUMMARY_LINE1),
                  "Nominal = 74.000  Upper Spec = 74.050  Lower Spec = 73.950");
        EXPECT_EQ(line(LABEL_SUMMARY_LINE2), " ");
        pc::dos_close(file_);
        file_ = nullptr;
    }
}

TEST_F(ControlLimits, NoGroupForTheMeansLeavesTheHeaderAlone) {
    struct Case {
        int16_t n, m;
        std::vector<std::vector<double>> groups;
        std::vector<int16_t> notes;
    };
    const Case cases[] = {
        {2, 0, {{1, 2}, {3, 4}, {5, 6}}, {-1, NOTE_DELETED_EMPTY, -2}},  // every group deleted
        {1, 4, {{1}, {3}, {5}}, {0, 0, 0}},  // every group before the moving size
    };
    for (const Case& c : cases) {
        VariablesHeader h = make_header(0, 1, c.n, c.m, 3);
        h.mean_xbar = 5.0;
        h.ucl_x = 6.0;
        open_file(h, c.groups, c.notes);
        messages.clear();
        test::type("x");
        // Copied before the call and compared as encoded bytes, which covers each stored field of
        // the header without naming it.
        const VariablesHeader before = h;
        EXPECT_EQ(compute(h, CHART_XBAR_R, 1, 3), -1);
        EXPECT_EQ(messages, (std::vector<std::string>{"No more data to report."}));
        EXPECT_EQ(encode_variables_header(h), encode_variables_header(before));
        pc::dos_close(file_);
        file_ = nullptr;
    }
}

TEST_F(ControlLimits, UnreadableRecordEndsTheComputation) {
    VariablesHeader h = make_header(0, 1, 2, 0, 5);  // the file holds only three of them
    open_file(h, {{1, 2}, {3, 4}, {5, 6}});
    const VariablesHeader before = h;
    test::type("x");
    // The screen scans as many groups as the header announces, so it meets the end of the file at
    // group 4. The groups read before that must not leave half-computed means in the header.
    EXPECT_EQ(compute(h, CHART_XBAR_R, 1, 5), -1);
    EXPECT_EQ(messages, (std::vector<std::string>{"SPC file read error."}));
    EXPECT_EQ(encode_variables_header(h), encode_variables_header(before));
}

TEST_F(ControlLimits, NoMemoryForABlockReadEndsTheComputation) {
    // Either buffer of the read of a block refused, in files of int16 codes, int32 codes and
    // plain reals: -1 after the message, the header as it was.
    struct Case {
        int16_t base, decimals;
    };
    for (const Case c : {Case{74, 3}, Case{5, 0}, Case{0, 0}}) {
        for (const long failing : {1L, 2L}) {
            pc::MachineConfig config;
            config.fail_alloc = failing;
            start(config);
            VariablesHeader h = make_header(c.base, c.decimals, 5, 0, 40);
            open_file(h, PISTON_RINGS);
            const VariablesHeader before = h;
            test::type("x");
            EXPECT_EQ(compute(h, CHART_XBAR_R, 1, 40), -1) << c.decimals << " " << failing;
            EXPECT_EQ(messages, (std::vector<std::string>{"Insufficient memory."}))
                << c.decimals << " " << failing;
            EXPECT_EQ(encode_variables_header(h), encode_variables_header(before));
            pc::dos_close(file_);
            file_ = nullptr;
        }
    }
}

TEST_F(ControlLimits, SubgroupStatisticsKeepTheirBitsWithNaNsInfinitiesAndZeros) {
    // Files of plain reals whose groups (several of four taken together, and the rest) hold
    // NaNs, infinities that cancel and zeros of both signs: the limits have the bits of the
    // group statistics of analysis::mean_and_range scanned group by group in file order (the
    // first group sets the extremes; a later value no greater than the least replaces it).
    const double nan = std::nan(""), inf = HUGE_VAL;
    const std::vector<std::vector<std::vector<double>>> files = {
        {{1, 2, 3}, {nan, 5, 4}, {inf, -inf, 1}, {-0.0, -0.0, -0.0}, {7, nan, -1},
         {-0.0, 0.0, -0.0}, {2, 8, 5}},
        {{-0.0, -0.0, -0.0}, {1, 2, 3}, {-0.0, 0.0, -0.0}, {2, 8, 5}, {4, 4, -3}, {0.0, -0.0, 0.0},
         {0.5, 0.25, 0.125}, {-0.0, -0.0, -0.0}, {9, -9, 1e300}},
        // A NaN that the sort leaves last: the range is NaN, not the plain extremes' 2.
        {{1, 2, 3}, {3, 1, nan}, {4, 5, 6}, {2, 2, 2}, {7, 8, 9}},
        {{1, 2, 3}, {4, 5, 6}, {2, 2, 2}, {7, 8, 9}, {3, 1, nan}},
    };
    const auto bits = [](double x) { return std::bit_cast<uint64_t>(x); };
    for (const auto& groups : files) {
        VariablesHeader h = make_header(0, 0, 3, 0, int(groups.size()));
        open_file(h, groups);
        ASSERT_EQ(compute(h, CHART_XBAR_R, 1, int(groups.size())), 0);
        double sum_values = 0, sum_ranges = 0, lo = 0, hi = 0, top_range = 0;
        for (std::size_t g = 0; g < groups.size(); ++g) {
            double mean = 0, range = 0;
            analysis::mean_and_range(groups[g].data(), 3, &mean, &range);
            const double value = to_real(mean, h), range_value = range_to_real(range, h);
            sum_values += value;
            sum_ranges += range_value;
            if (g == 0) lo = hi = value, top_range = range_value;
            if (value <= lo) lo = value;
            if (value > hi) hi = value;
            if (range_value > top_range) top_range = range_value;
        }
        const double n = double(groups.size());
        EXPECT_EQ(bits(limits.grand_mean), bits(sum_values / n)) << groups.size();
        EXPECT_EQ(bits(limits.mean_range), bits(sum_ranges / n)) << groups.size();
        EXPECT_EQ(bits(limits.min_value), bits(lo)) << groups.size();
        EXPECT_EQ(bits(limits.max_value), bits(hi)) << groups.size();
        EXPECT_EQ(bits(limits.max_range), bits(top_range)) << groups.size();
        pc::dos_close(file_);
        file_ = nullptr;
    }
}

TEST_F(ControlLimits, IntegerCodesKeepTheBitsOfTheScanOverReals) {
    // Files of int16 and int32 codes, group sums and ranges taken on the codes: the limits have
    // the bits of analysis::mean_and_range on the readings as doubles, scanned in file order.
    // Codes at the types' limits (sums past int32, ranges past both types), negative codes,
    // deleted groups, groups across the read blocks and in the last, part-filled lanes, sizes
    // of fewer readings than a load takes, and the printer's range of groups.
    struct Case {
        int16_t base, decimals, n;
        int groups, start, end, output;
        int32_t low, high;  // the codes run between them
    };
    const Case cases[] = {
        {74, 3, 10, 2100, 1, 2100, 16, -32768, 32767},
        {74, 3, 10, 2100, 7, 2061, OUTPUT_PRINTER, -32768, 32767},
        {-5, 1, 3, 13, 2, 12, 16, 100, 900},
        {0, -2, 7, 2059, 1, 2059, 16, -300, -40},
        {12, 6, 10, 301, 1, 300, 16, INT32_MIN, INT32_MAX},
        {-40, 0, 5, 2053, 9, 2050, OUTPUT_PRINTER, INT32_MIN, INT32_MAX},
    };
    const auto bits = [](double x) { return std::bit_cast<uint64_t>(x); };
    for (const Case& c : cases) {
        // Codes from a repeatable stream, every 13th group at one limit or the other.
        uint32_t seed = 977;
        const auto next = [&seed, &c] {
            seed = seed * 1664525u + 1013904223u;
            const uint64_t span = uint64_t(int64_t(c.high) - c.low) + 1;
            return double(int64_t(c.low) + int64_t(uint64_t(seed) * span >> 32));
        };
        std::vector<std::vector<double>> groups;
        std::vector<int16_t> notes;
        for (int g = 0; g < c.groups; ++g) {
            std::vector<double> group;
            for (int j = 0; j < c.n; ++j)
                group.push_back(g % 13 == 5 ? c.low : g % 13 == 6 ? c.high : next());
            if (g % 13 == 7) group[std::size_t(g) % std::size_t(c.n)] = c.low;
            groups.push_back(group);
            notes.push_back(g % 11 == 3 ? NOTE_DELETED_EMPTY : g % 17 == 4 ? -2 : 0);
        }
        VariablesHeader h = make_header(c.base, c.decimals, c.n, 0, c.groups);
        open_file(h, groups, notes);
        ASSERT_EQ(compute(h, CHART_XBAR_R, c.start, c.end, 1, c.output), 0) << c.n;
        const int first = c.output == OUTPUT_PRINTER ? c.start - 1 : 0;
        const int last = c.output == OUTPUT_PRINTER ? c.end - 1 : c.groups - 1;
        double sum_values = 0, sum_ranges = 0, lo = 0, hi = 0, top_range = 0;
        int counted = 0;
        for (int g = first; g <= last; ++g) {
            double mean = 0, range = 0;
            analysis::mean_and_range(groups[std::size_t(g)].data(), c.n, &mean, &range);
            const double value = to_real(mean, h), range_value = range_to_real(range, h);
            if (g >= c.start - 1 && g <= c.end - 1 && notes[std::size_t(g)] >= 0) {
                sum_values += value;
                sum_ranges += range_value;
                ++counted;
            }
            if (g == first) lo = hi = value, top_range = range_value;
            if (value <= lo) lo = value;
            if (value > hi) hi = value;
            if (range_value > top_range) top_range = range_value;
        }
        EXPECT_EQ(bits(limits.grand_mean), bits(sum_values / counted)) << c.n << " " << c.groups;
        EXPECT_EQ(bits(limits.mean_range), bits(sum_ranges / counted)) << c.n << " " << c.groups;
        EXPECT_EQ(bits(limits.min_value), bits(lo)) << c.n << " " << c.groups;
        EXPECT_EQ(bits(limits.max_value), bits(hi)) << c.n << " " << c.groups;
        EXPECT_EQ(bits(limits.max_range), bits(top_range)) << c.n << " " << c.groups;
        pc::dos_close(file_);
        file_ = nullptr;
    }
}

}  // namespace
