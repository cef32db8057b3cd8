// The layout of a chart page on the reference data sets: margin, groups per page, scale, the
// pixel rows of the limit and centre lines, the axis numbers and where the labels go, on every
// output (expected values computed apart from the raw readings with the program's formulas);
// the label table, the manual bounds, the chart of every reading, a flat chart, and limits that
// are not numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "graphics/graphics_kernel.h"
#include "ui/globals.h"
#include "variables/chart_layout.h"
#include "variables/control_limits.h"
#include "variables_files.h"

namespace {

using test::make_header;
using test::PISTON_RINGS;
using test::singles;
using test::VISCOSITY;

// One expected axis number: the text row it stands on and its characters. The text is compared as
// a string, so dropped zeros count: 73.9880 must come out as "73.988", while zero on the range
// axis stays "0.00".
struct Row {
    int row;
    std::string text;
};

// The cases fill this struct by position, so a field moved or inserted here shifts the values
// after it in the table below.
struct ReferenceCase {
    const char* name;
    int chart_type;
    bool piston;  // else viscosity
    // `ega` goes into the global g_ega before the layout runs, because the geometry of some
    // outputs depends on it.
    int output, end_group, ega;
    int left, points_per_page;
    double max_value, min_value, max_range;
    int y_ucl, y_mean, y_lcl, y_ucl_r, y_mean_r;
    // A row counts from 1 at the top of the page. On the 350-line screen y 223 gives (349 - 223) /
    // 14 = 9 whole text rows above it, so row 10. The last two entries are compared only for
    // charts with a range chart.
    int label_rows[5];  // UCL, mean, LCL, range UCL, range mean
    std::vector<Row> x_axis, r_axis;
};

const std::vector<ReferenceCase> REFERENCE_CASES = {
    {"piston Xbar-R over 25 groups, EGA 640 x 350", CHART_XBAR_R, true, GFX_EGA_350, 25, 1,
     58, 64, 74.023399999999995, 73.988043480000002, 0.048023600000000007,
     285, 223, 160, 132, 88, {5, 10, 14, 16, 19},
     {{2, "74.0234"}, {4, "74.0175"}, {6, "74.0116"}, {8, "74.0057"}, {10, "73.9998"},
      {12, "73.9939"}, {14, "73.988"}},
     {{16, "0.048"}, {18, "0.032"}, {20, "0.016"}, {22, "0.00"}}},
    {"piston Xbar-R over 40 groups, EGA 640 x 350", CHART_XBAR_R, true, GFX_EGA_350, 40, 1,
     58, 64, 74.023399999999995, 73.990088775000004, 0.049426750000000019,
     297, 229, 160, 132, 88, {4, 9, 14, 16, 19},
     {{2, "74.0234"}, {4, "74.0178"}, {6, "74.0123"}, {8, "74.0067"}, {10, "74.0012"},
      {12, "73.9956"}, {14, "73.9901"}},
     {{16, "0.0494"}, {18, "0.033"}, {20, "0.0165"}, {22, "0.00"}}},
    {"piston Xbar-R over 25 groups, CGA 320 x 200", CHART_XBAR_R, true, GFX_CGA_320, 25, 0,
     58, 25, 74.023399999999995, 73.988043480000002, 0.048023600000000007,
     163, 127, 91, 75, 50, {5, 10, 14, 16, 19},
     {{2, "74.0234"}, {4, "74.0175"}, {6, "74.0116"}, {8, "74.0057"}, {10, "73.9998"},
      {12, "73.9939"}, {14, "73.988"}},
     {{16, "0.048"}, {18, "0.032"}, {20, "0.016"}, {22, "0.00"}}},
    // The printer scans only the groups printed: the extremes are those of groups 1-25.
    {"piston Xbar-R over 25 groups, printer", CHART_XBAR_R, true, OUTPUT_PRINTER, 25, 1,
     58, 65, 74.01430852, 73.988043480000002, 0.048023600000000007,
     328, 258, 188, 160, 102, {7, 12, 17, 19, 23},
     {{7, "74.0143"}, {9, "74.0091"}, {11, "74.0038"}, {13, "73.9985"}, {15, "73.9933"},
      {17, "73.988"}},
     {{19, "0.048"}, {21, "0.036"}, {23, "0.024"}, {25, "0.012"}, {27, "0.00"}}},
    {"piston Xbar-R over 40 groups, Hercules", CHART_XBAR_R, true, GFX_HERCULES, 40, 0,
     58, 70, 74.023399999999995, 73.990088775000004, 0.049426750000000019,
     297, 229, 160, 132, 88, {4, 9, 14, 16, 19},
     {{2, "74.0234"}, {4, "74.0178"}, {6, "74.0123"}, {8, "74.0067"}, {10, "74.0012"},
      {12, "73.9956"}, {14, "73.9901"}},
     {{16, "0.0494"}, {18, "0.033"}, {20, "0.0165"}, {22, "0.00"}}},
    {"viscosity individuals over 20 batches, EGA 640 x 350", CHART_INDIVIDUALS, false,
     GFX_EGA_350, 20, 1, 50, 65, 35.960000000000001, 32.566799999999986, 2.3700000000000001,
     311, 236, 160, 115, 69, {3, 9, 14, 17, 21},
     {{2, "35.96"}, {4, "35.394"}, {6, "34.829"}, {8, "34.263"}, {10, "33.698"},
      {12, "33.132"}, {14, "32.567"}},
     {{16, "2.37"}, {18, "1.58"}, {20, "0.79"}, {22, "0.00"}}},
    {"viscosity individuals over 35 batches, CGA 640 x 200", CHART_INDIVIDUALS, false,
     GFX_CGA_640, 35, 0, 50, 65, 35.960000000000001, 32.877835294117631, 2.3700000000000001,
     177, 134, 91, 62, 38, {3, 9, 14, 18, 21},
     {{2, "35.96"}, {4, "35.446"}, {6, "34.933"}, {8, "34.419"}, {10, "33.905"},
      {12, "33.392"}, {14, "32.878"}},
     {{16, "2.37"}, {18, "1.58"}, {20, "0.79"}, {22, "0.00"}}},
    // One chart down to two text rows above the bottom line; the range axis is not drawn.
    {"viscosity tests for control over 35 batches, EGA 640 x 350", CHART_TESTS, false,
     GFX_EGA_350, 35, 1, 50, 65, 35.960000000000001, 32.877835294117631, 2.3700000000000001,
     300, 188, 76, 0, 0, {4, 12, 20, 0, 0},
     {{2, "35.96"}, {4, "35.618"}, {6, "35.275"}, {8, "34.933"}, {10, "34.59"},
      {12, "34.248"}, {14, "33.905"}, {16, "33.563"}, {18, "33.22"}, {20, "32.878"}},
     {}},
};

// Runs the two stages a chart page needs, limits first and layout second, on the file the test has
// opened, and keeps the results in `limits` and `palette` for the checks.
class ChartLayout : public test::VariablesFileTest {
protected:
    // The limits of the file's chart for the output, then the layout.
    int lay_out(VariablesHeader& h, int chart_type, int output, int start, int end, int calc = 1) {
        // Limits and palette start afresh on each call, so a value left by an earlier case cannot
        // satisfy a check.
        limits = ChartLimits{};
        std::fill(std::begin(palette), std::end(palette), 1);
        // A failure here gives -2, which keeps it apart from the -1 with which the layout refuses
        // limits. With calc 0 the means stored in the header are used in place of computed ones.
        if (compute_chart_limits(file_, h, chart_type, output, limits, start, end, palette,
                                 calc) != 0)
            return -2;
        return lay_out_chart(output, chart_type, h, limits, palette);
    }
    // Reads the numbers from the current `limits`, so it is meaningful only after lay_out has
    // succeeded. Only the first `count` entries of the array are read.
    std::vector<Row> axis(bool range_chart) const {
        AxisNumber numbers[AXIS_NUMBERS_MAX];
        int count = axis_numbers(limits, range_chart, numbers);
        std::vector<Row> rows;
        for (int i = 0; i < count; ++i) rows.push_back({numbers[i].row, numbers[i].text});
        return rows;
    }

    ChartLimits limits{};
    int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
};

void expect_rows(const std::vector<Row>& actual, const std::vector<Row>& expected,
                 const char* what) {
    // The sizes must agree before the loop indexes both vectors. A failed ASSERT leaves this
    // helper only; the calling test goes on.
    ASSERT_EQ(actual.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].row, expected[i].row) << what << " " << i;
        EXPECT_EQ(actual[i].text, expected[i].text) << what << " " << i;
    }
}

TEST_F(ChartLayout, ReferenceChartsOnEveryOutput) {
    for (const ReferenceCase& c : REFERENCE_CASES) {
        SCOPED_TRACE(c.name);
        // Both globals are set before lay_out, which works out the geometry. Setting them
        // afterwards would lay the page out for the previous case's adapter.
        g_ega = c.ega;
        g_gfx_text = c.output == GFX_HERCULES;
        // The piston rings are 40 groups of 5 with base 74 and three decimals. The viscosities are
        // 35 single readings, which need a moving window of 2 to have a range at all.
        VariablesHeader h = c.piston ? make_header(74, 3, 5, 0, 40) : make_header(33, 2, 1, 2, 35);
        open_file(h, c.piston ? PISTON_RINGS : singles(VISCOSITY));
        ASSERT_EQ(lay_out(h, c.chart_type, c.output, 1, c.end_group), 0);

        EXPECT_EQ(limits.left, c.left);
        EXPECT_EQ(limits.points_per_page, c.points_per_page);
        EXPECT_DOUBLE_EQ(limits.max_value, c.max_value);
        EXPECT_DOUBLE_EQ(limits.min_value, c.min_value);
        EXPECT_DOUBLE_EQ(limits.max_range, c.max_range);
        EXPECT_DOUBLE_EQ(limits.x_span, c.max_value - c.min_value);
        EXPECT_EQ(limits.y_ucl, c.y_ucl);
        EXPECT_EQ(limits.y_mean, c.y_mean);
        EXPECT_EQ(limits.y_lcl, c.y_lcl);
        EXPECT_EQ(limits.y_ucl_r, c.y_ucl_r);
        EXPECT_EQ(limits.y_mean_r, c.y_mean_r);
        EXPECT_EQ(text_row_of(limits, limits.y_ucl), c.label_rows[0]);
        EXPECT_EQ(text_row_of(limits, limits.y_mean), c.label_rows[1]);
        EXPECT_EQ(text_row_of(limits, limits.y_lcl), c.label_rows[2]);
        // The tests chart has no range chart, so its zero label rows and its empty range axis in
        // the table are not compared.
        if (has_range_chart(c.chart_type, h)) {
            EXPECT_EQ(text_row_of(limits, limits.y_ucl_r), c.label_rows[3]);
            EXPECT_EQ(text_row_of(limits, limits.y_mean_r), c.label_rows[4]);
            expect_rows(axis(true), c.r_axis, "range axis");
        }
        expect_rows(axis(false), c.x_axis, "X axis");
        // The limit lines lie on the rows of their values.
        EXPECT_EQ(value_row(limits, limits.ucl_x), limits.y_ucl);
        // The file is closed and the handle cleared before the next case opens its own file under
        // the same member.
        pc::dos_close(file_);
        file_ = nullptr;
    }
    // The globals outlive this test, so the values the other tests expect are put back.
    g_ega = 1;
    g_gfx_text = 0;
}

TEST_F(ChartLayout, GeometryAndPaletteOfEachOutput) {
    struct Case {
        int output, ega;
        int right, page_top, x_top, x_bottom, r_top, r_bottom, char_height, char_width, groups;
        int palette[4];
    };
    // Hercules appears twice because g_ega changes its right edge (634 or 590) and its character
    // width (8 or 9). The palette entries are, in order, the grid and centre line, the points, the
    // text and the signal colour. The X chart is 12 text rows high on each screen (96 / 8 or 168 /
    // 14) but 10 on the printer.
    const Case cases[] = {
        {OUTPUT_PRINTER, 1, 590, 419, 328, 188, 160, 48, 14, 8, 72, {1, 1, 1, 1}},
        {GFX_CGA_320, 0, 270, 199, 187, 91, 75, 27, 8, 8, 32, {1, 1, 2, 3}},
        {GFX_CGA_640, 0, 590, 199, 187, 91, 75, 27, 8, 8, 71, {1, 1, 1, 1}},
        {GFX_EGA_200, 1, 590, 199, 187, 91, 75, 27, 8, 8, 71, {9, 2, 14, 4}},
        {GFX_HERCULES, 0, 634, 349, 328, 160, 132, 48, 14, 8, 77, {1, 1, 1, 1}},
        {GFX_HERCULES, 1, 590, 349, 328, 160, 132, 48, 14, 9, 77, {1, 1, 1, 1}},
        {GFX_EGA_350, 1, 590, 349, 328, 160, 132, 48, 14, 8, 71, {9, 2, 14, 4}},
        {GFX_EGA_MONO, 1, 590, 349, 328, 160, 132, 48, 14, 8, 71, {1, 1, 1, 1}},
    };
    for (const Case& c : cases) {
        g_ega = c.ega;
        ChartGeometry g{};
        ASSERT_TRUE(chart_geometry(c.output, &g)) << c.output;
        EXPECT_EQ(g.right, c.right) << c.output;
        EXPECT_EQ(g.page_top, c.page_top) << c.output;
        EXPECT_EQ(g.x_top, c.x_top) << c.output;
        EXPECT_EQ(g.x_bottom, c.x_bottom) << c.output;
        EXPECT_EQ(g.r_top, c.r_top) << c.output;
        EXPECT_EQ(g.r_bottom, c.r_bottom) << c.output;
        EXPECT_EQ(g.char_height, c.char_height) << c.output;
        EXPECT_EQ(g.char_width, c.char_width) << c.output;
        EXPECT_EQ(g.groups_per_page, c.groups) << c.output;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(g.palette[k], c.palette[k]) << c.output << " " << k;
    }
    g_ega = 1;
    ChartGeometry g{};
    // A number that is no chart output is answered with false, so a caller has to test the result
    // before using the geometry.
    EXPECT_FALSE(chart_geometry(3, &g));
    EXPECT_FALSE(chart_geometry(13, &g));
}

TEST_F(ChartLayout, LabelTableByChartType) {
    struct Case {
        int chart_type, n;
        const char* slots[7];
    };
    // Slots run title, range title, upper, centre and lower line, then the two range lines.
    // Individuals in groups of 4 are drawn against the specification, hence USL, NOM and LSL and
    // blank range slots. The leading spaces belong to the titles.
    const Case cases[] = {
        {CHART_INDIVIDUALS, 1,
         {"CHART FOR INDIVIDUALS", "        R  CHART", "UCLx", "MEANx", "LCLx", "UCLr", "MEANr"}},
        {CHART_INDIVIDUALS, 4, {"CHART FOR INDIVIDUALS", "", "USL", "NOM", "LSL", "", ""}},
        {CHART_XBAR_R, 5,
         {"     X BAR CHART", "        R  CHART", "UCLx", "MEANx", "LCLx", "UCLr", "MEANr"}},
        {CHART_TESTS, 1, {"  TESTS FOR CONTROL", "", "UCLx", "MEANx", "LCLx", "", ""}},
    };
    for (const Case& c : cases) {
        // Single readings get a moving window of 2 so that ranges exist; larger groups have a
        // range of their own and need none.
        VariablesHeader h = make_header(0, 1, int16_t(c.n), c.n == 1 ? 2 : 0, 3);
        h.lower_spec = 0.0;
        h.nominal = 5.0;
        h.upper_spec = 10.0;
        // Stored readings of 10g + k differ from group to group, so these charts have a real
        // spread and do not take the flat-chart path.
        std::vector<std::vector<double>> groups(3, std::vector<double>(c.n, 0.0));
        for (int g = 0; g < 3; ++g)
            for (int k = 0; k < c.n; ++k) groups[g][k] = 10 * g + k;
        open_file(h, groups);
        ASSERT_EQ(lay_out(h, c.chart_type, GFX_EGA_350, 1, 3), 0);
        // Converting to std::string makes the check compare characters; two char pointers would be
        // compared by address.
        for (int slot = 0; slot < 7; ++slot)
            EXPECT_EQ(std::string(limits.labels[slot]), c.slots[slot])
                << c.chart_type << " n " << c.n << " slot " << slot;
        pc::dos_close(file_);
        file_ = nullptr;
    }
}

// Manual bounds only ever widen the scale; the range bound belongs to charts with a range chart.
TEST_F(ChartLayout, ManualBoundsWidenTheScaleOnly) {
    VariablesHeader h = make_header(74, 3, 5, 0, 40);
    open_file(h, PISTON_RINGS);
    // First the bounds lie inside the data: 74.02 is below the largest value 74.0234 and 0.01
    // below the range limit. The scale must equal the one computed without manual bounds.
    h.manual_scale = 1;
    h.x_upper_bound = 74.02;  // inside the data
    h.x_lower_bound = 74.0;
    h.r_upper_bound = 0.01;
    ASSERT_EQ(lay_out(h, CHART_XBAR_R, GFX_EGA_350, 1, 40), 0);
    EXPECT_DOUBLE_EQ(limits.max_value, 74.0234);
    EXPECT_DOUBLE_EQ(limits.min_value, 73.990088775000004);
    EXPECT_DOUBLE_EQ(limits.max_range, 0.049426750000000019);

    // Now each bound lies outside the data and replaces the computed extreme.
    h.x_upper_bound = 74.05;
    h.x_lower_bound = 73.95;
    h.r_upper_bound = 0.1;
    ASSERT_EQ(lay_out(h, CHART_XBAR_R, GFX_EGA_350, 1, 40), 0);
    EXPECT_DOUBLE_EQ(limits.max_value, 74.05);
    EXPECT_DOUBLE_EQ(limits.min_value, 73.95);
    EXPECT_DOUBLE_EQ(limits.max_range, 0.1);
    // The distance is measured down from the top of the range chart, 84 pixels above its bottom at
    // 48, and truncated. A mean range of about 0.023 gives 0.077 x 840 = 64.7, so 64 pixels and
    // row 68.
    EXPECT_EQ(limits.y_mean_r, 132 - int(std::trunc((0.1 - limits.mean_range) * 84 / 0.1)));

    // The X bounds apply to the tests chart as well, but the range bound of 0.1 still in the
    // header must be ignored, as there is no range chart.
    ASSERT_EQ(lay_out(h, CHART_TESTS, GFX_EGA_350, 1, 40), 0);
    EXPECT_DOUBLE_EQ(limits.max_value, 74.05);
    EXPECT_DOUBLE_EQ(limits.max_range, 0.044);  // the largest range of the file, unwidened

    // A bound that is not a number is no bound.
    h.x_upper_bound = std::numeric_limits<double>::quiet_NaN();
    // Minus infinity is below every reading, so a plain comparison would accept it and leave the
    // scale without a finite span.
    h.x_lower_bound = -std::numeric_limits<double>::infinity();
    ASSERT_EQ(lay_out(h, CHART_XBAR_R, GFX_EGA_350, 1, 40), 0);
    EXPECT_DOUBLE_EQ(limits.max_value, 74.0234);
    EXPECT_DOUBLE_EQ(limits.min_value, 73.990088775000004);
}

// Every reading of a group is a point: n columns a group, one chart between the spec limits.
TEST_F(ChartLayout, ChartOfEveryReadingSpansTheSpecificationLimits) {
    // With one decimal, the stored readings are tenths: 30 is 3.0 and -5 is -0.5.
    VariablesHeader h = make_header(0, 1, 4, 0, 3);
    h.lower_spec = -1.0;
    h.nominal = 1.0;
    h.upper_spec = 2.0;
    open_file(h, {{0, 5, 10, 15}, {-5, 0, 5, 30}, {2, 4, 6, 8}});
    ASSERT_EQ(lay_out(h, CHART_INDIVIDUALS, GFX_CGA_640, 1, 3), 0);
    // Width 2 + 0 + 2 = 4: (71 - 4) / 4 groups.
    EXPECT_EQ(limits.num_width, 4);
    EXPECT_EQ(limits.points_per_page, 16);
    EXPECT_EQ(limits.left, 48);
    // Without a range chart the single chart takes the full height, down to the bottom line.
    EXPECT_EQ(limits.x_bottom, limits.r_bottom);
    EXPECT_DOUBLE_EQ(limits.max_value, 3.0);   // reading 30
    EXPECT_DOUBLE_EQ(limits.min_value, -1.0);  // the lower spec
    // 160 rows down to the bottom line over 4 units: 40 pixels a unit.
    EXPECT_EQ(limits.y_ucl, 187 - 40);
    // These rows come from the specification, not from control limits: 2.0 lies one unit under the
    // top value 3.0, and the nominal 1.0 two units. The lower spec is the minimum, so it falls on
    // the bottom line, 187 - 160 = 27.
    EXPECT_EQ(limits.y_mean, 187 - 80);
    EXPECT_EQ(limits.y_lcl, 27);
    // The margin of 48 pixels is 6 character cells, two groups of 4 columns come before the group
    // with index 2, and columns count from 1: 15.
    EXPECT_EQ(point_column(limits, 2, 4), 6 + 8 + 1);
}

// Every value equal: one unit of the last decimal place each side, the points on the centre
// line; a range axis of one unit.
TEST_F(ChartLayout, FlatChartOpensByOneUnitEachSide) {
    struct Case {
        int16_t base, decimals;
        double stored, value, unit;
    };
    // A reading is base + stored / 10^decimals: 10 + 25 / 100 = 10.25, where one unit is 0.01.
    // Without decimals the unit is 1, even for a stored 3.5.
    const Case cases[] = {{10, 2, 25, 10.25, 0.01}, {0, 0, 3.5, 3.5, 1.0}};
    for (const Case& c : cases) {
        VariablesHeader h = make_header(c.base, c.decimals, 3, 0, 4);
        open_file(h, std::vector<std::vector<double>>(4, {c.stored, c.stored, c.stored}));
        // Both chart types are tried because their heights differ, which moves the middle row: 244
        // for X bar, 202 for the tests chart.
        for (int chart_type : {CHART_XBAR_R, CHART_TESTS}) {
            ASSERT_EQ(lay_out(h, chart_type, GFX_EGA_350, 1, 4), 0);
            EXPECT_DOUBLE_EQ(limits.max_value, c.value + c.unit);
            EXPECT_DOUBLE_EQ(limits.min_value, c.value - c.unit);
            // Without the added units the span would be 0 and the scale, pixels divided by span,
            // undefined.
            EXPECT_GT(limits.x_pixels_per_unit, 0.0);
            // Half way down, within the pixel the decimal unit's rounding may cost.
            const int middle = limits.x_top - (limits.x_top - limits.x_bottom) / 2;
            EXPECT_NEAR(limits.y_mean, middle, 1);
            // All ranges are 0, so both control limits coincide with the mean.
            EXPECT_EQ(limits.y_ucl, limits.y_mean);
            EXPECT_EQ(limits.y_lcl, limits.y_mean);
            EXPECT_EQ(value_row(limits, c.value), limits.y_mean);
        }
        // The loop ended on the tests chart, so the X bar page is laid out again before its range
        // axis is checked.
        ASSERT_EQ(lay_out(h, CHART_XBAR_R, GFX_EGA_350, 1, 4), 0);
        // The largest range and the range limit are both 0 here; one unit keeps the axis from
        // having no height, and the limit line then lies on the bottom line.
        EXPECT_DOUBLE_EQ(limits.max_range, c.unit);
        EXPECT_EQ(range_row(limits, 0.0), limits.r_bottom);
        EXPECT_EQ(limits.y_ucl_r, limits.r_bottom);
        pc::dos_close(file_);
        file_ = nullptr;
    }
}

// Limits that are not numbers (stored means of a damaged file taken as they are) are refused
// before anything is drawn from them.
TEST_F(ChartLayout, LimitsThatAreNotNumbersAreRefused) {
    VariablesHeader h = make_header(74, 3, 5, 0, 40);
    open_file(h, PISTON_RINGS);
    // The NaN reaches the layout only because the calls below pass calc 0; computing the means
    // from the readings would replace it.
    h.mean_xbar = std::numeric_limits<double>::quiet_NaN();
    h.mean_range = 0.02;
    // The key is queued before the call, ready for the message that the refusal puts up.
    test::type("x");
    EXPECT_EQ(lay_out(h, CHART_XBAR_R, GFX_EGA_350, 1, 40, 0), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"No more data to report."});

    // The list collects messages across calls, so it is emptied to show that the second refusal
    // reports once by itself.
    messages.clear();
    // The mean is finite again, which leaves the infinite range as the only reason for the second
    // refusal.
    h.mean_xbar = 74.0;
    h.mean_range = std::numeric_limits<double>::infinity();
    test::type("x");
    EXPECT_EQ(lay_out(h, CHART_XBAR_R, GFX_EGA_350, 1, 40, 0), -1);
    EXPECT_EQ(messages, std::vector<std::string>{"No more data to report."});
}

// A damaged header whose decimals make the axis numbers wider than the page still leaves a
// group on each page and the margin on the page.
TEST_F(ChartLayout, NumberWiderThanThePageLeavesOneGroupAPage) {
    // 200 decimals make a number 203 characters wide, far more than the columns of the page. The
    // layout still succeeds, with the group count held at 1 instead of falling to zero or below
    // and the margin stopped at the right edge.
    VariablesHeader h = make_header(0, 200, 2, 0, 3);
    open_file(h, {{1, 2}, {3, 5}, {2, 2}});
    ASSERT_EQ(lay_out(h, CHART_XBAR_R, GFX_EGA_350, 1, 3), 0);
    EXPECT_EQ(limits.num_width, 203);
    EXPECT_EQ(limits.points_per_page, 1);
    EXPECT_EQ(limits.left, limits.right);
    // The separate function for groups per page must keep the same minimum, since it is called
    // without a layout.
    EXPECT_EQ(chart_points_per_page(OUTPUT_PRINTER, CHART_XBAR_R, h), 1);
}

// Pages of 65 points: every page full but the last, which is never empty, and one page even
// for no group at all.
TEST(ChartPages, AtLeastOneAndNoneEmpty) {
    const struct {
        long groups;
        int pages;
    } cases[] = {{0, 1}, {1, 1}, {64, 1}, {65, 1}, {66, 2}, {130, 2}, {131, 3}};
    for (const auto& c : cases) EXPECT_EQ(chart_page_count(c.groups, 65), c.pages) << c.groups << " groups";
    EXPECT_EQ(chart_page_count(0, 1), 1);
    EXPECT_EQ(chart_page_count(3, 1), 3);
}

// A label such as "MEANx" has five characters, so it starts at column 76 of 80 or 36 of 40 to end
// on the last one. The Hercules text layout is wider and starts it at 82.
TEST(ChartTextPlaces, ByOutput) {
    g_gfx_text = 1;
    EXPECT_EQ(label_column(GFX_HERCULES), 82);
    g_gfx_text = 0;
    EXPECT_EQ(label_column(GFX_EGA_350), 76);
    EXPECT_EQ(label_column(OUTPUT_PRINTER), 76);
    EXPECT_EQ(label_column(GFX_CGA_320), 36);
    EXPECT_EQ(title_column(GFX_CGA_320), 10);
    EXPECT_EQ(title_column(GFX_CGA_640), 30);
    // On the printed page the header block and summary lines fill the rows above, so the title
    // moves from row 1 to row 6.
    EXPECT_EQ(title_row(OUTPUT_PRINTER), 6);
    EXPECT_EQ(title_row(GFX_EGA_200), 1);
}

}  // namespace
