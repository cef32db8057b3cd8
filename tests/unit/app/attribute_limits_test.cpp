// The p, np, c and u averages and limits on the reference data sets against values computed
// outside the program (tests/reference_statistics.py, float32 rounding through struct), the
// header bytes each pass leaves, the messages that refuse a range, and the value and limits
// drawn at each sample with and without the average sample size.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "attributes/attribute_limits.h"
#include "attributes/attribute_setup.h"
#include "datafile/sample_io.h"
#include "pc/dos.h"
#include "ui/messages.h"
#include "unit/app/data_file_fixture.h"
#include "unit/app/reference_data.h"

namespace {

using Samples = std::vector<AttributesSample>;

// Builds one zeroed sample. The total goes into defects[0], the slot the c and u charts read for
// defect 0, and the named defect counts stay 0 unless a test sets them. The cases below use
// negative notes such as -3 for deleted samples.
AttributesSample sample(int32_t size, int32_t defectives, int32_t total, int16_t note = 0) {
    AttributesSample s{};
    s.size = size;
    s.defectives = defectives;
    s.defects[0] = total;
    s.head = test::head(note, 1);
    return s;
}

// Samples 1..count of a data set, those numbered in `deleted` marked deleted without a note.
template <std::size_t N>
Samples defectives_of(const std::array<int32_t, N>& d, std::size_t count, int32_t size,
                      std::set<int> deleted = {}) {
    Samples out;
    // The index runs from 0 but `deleted` holds sample numbers from 1, hence the i + 1: deleting
    // 15 marks the entry d[14].
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(sample(size, d[i], 0, deleted.count(int(i + 1)) ? NOTE_DELETED_EMPTY : 0));
    return out;
}
// The same for defect counts: the value goes into the total and the defectives stay 0, so a c or u
// pass that read the wrong field would come out with an average of 0.
template <std::size_t N>
Samples defects_of(const std::array<int32_t, N>& x, std::size_t count, int32_t size,
                   std::set<int> deleted = {}) {
    Samples out;
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(sample(size, 0, x[i], deleted.count(int(i + 1)) ? NOTE_DELETED_EMPTY : 0));
    return out;
}

// The rolls differ in size, so each count is paired with its own entry in DYEDCLOTH_SIZES. The
// loop runs to the length of the counts, so the sizes need at least as many entries.
Samples dyedcloth() {
    Samples out;
    for (std::size_t i = 0; i < reference::DYEDCLOTH.size(); ++i)
        out.push_back(sample(reference::DYEDCLOTH_SIZES[i], 0, reference::DYEDCLOTH[i]));
    return out;
}

// A header with something in every average and limit, so that a field a pass must not touch
// shows when it is touched.
AttributesHeader filled_header() {
    AttributesHeader h = new_attributes_header();
    h.group_count = 54;
    // This value is also an input: with CALC off the p chart takes its limits from the 0.5 stored
    // here, and the u chart from the 4.0 in the slots below. Changing either changes the expected
    // limits of those cases.
    h.p_bar = 0.5f;
    h.np_bar = 7.0f;
    h.p_ucl_avg_n = 0.9f;
    h.p_lcl_avg_n = 0.1f;
    h.np_ucl = 12.0f;
    h.np_lcl = 2.0f;
    h.n_bar = 3.0f;
    // The loop fills slot 0 and the named slots alike, so a result written to the wrong slot shows
    // up as a difference.
    for (DefectSlot& e : h.defects) {
        e.c_bar = 4.0f;
        e.u_bar = 4.0f;
        e.u_ucl_avg_n = 9.0f;
        e.u_lcl_avg_n = 1.0f;
        e.c_ucl = 10.0f;
        e.c_lcl = 0.5f;
    }
    return h;
}

// Compares the encoded bytes, so one check covers each field that is written to disk, including
// those a case does not mention, and floats must match exactly rather than within a tolerance.
void expect_same_header(const AttributesHeader& actual, const AttributesHeader& expected) {
    EXPECT_EQ(encode_attributes_header(actual), encode_attributes_header(expected));
}

// One run of attribute_averages. `changes` lists just the fields the pass should write, so a field
// left out of it is thereby expected to keep its filled_header() value.
struct AveragesCase {
    const char* name;
    int chart;
    Samples samples;
    int calc, avg_n, defect;
    std::function<void(AttributesHeader&)> changes;  // what the pass stores, on filled_header()
};

std::vector<AveragesCase> averages_cases() {
    using namespace reference;
    return {
        // Orange juice: trial p-bar 0.2313 with limits 0.4102 and 0.0524, revised without
        // samples 15 and 23 0.2150, 0.3893, 0.0407, as the textbook has them.
        {"orangejuice all, p", CHART_P, defectives_of(ORANGEJUICE, 54, 50), 1, 1, 0,
         [](AttributesHeader& h) {
             h.p_bar = 0.177777782f;
             h.n_bar = 50.0f;
             h.p_ucl_avg_n = 0.339984775f;
             h.p_lcl_avg_n = 0.0155707793f;
         }},
        {"orangejuice trial, p", CHART_P, defectives_of(ORANGEJUICE, 30, 50), 1, 1, 0,
         [](AttributesHeader& h) {
             h.p_bar = 0.23133333f;
             h.n_bar = 50.0f;
             h.p_ucl_avg_n = 0.4102391f;
             h.p_lcl_avg_n = 0.0524275452f;
         }},
        {"orangejuice trial without 15 and 23, p", CHART_P, defectives_of(ORANGEJUICE, 30, 50, {15, 23}), 1, 1, 0,
         [](AttributesHeader& h) {
             h.p_bar = 0.215000004f;
             h.n_bar = 50.0f;
             h.p_ucl_avg_n = 0.389297158f;
             h.p_lcl_avg_n = 0.0407028422f;
         }},
        {"orangejuice trial, p without AVGn", CHART_P, defectives_of(ORANGEJUICE, 30, 50), 1, 0, 0,
         [](AttributesHeader& h) { h.p_bar = 0.23133333f; }},
        {"orangejuice all, np", CHART_NP, defectives_of(ORANGEJUICE, 54, 50), 1, 0, 0,
         [](AttributesHeader& h) {
             h.np_bar = 8.88888931f;
             h.p_bar = 0.177777782f;
             h.np_ucl = 16.999239f;
             h.np_lcl = 0.778539121f;
         }},
        {"orangejuice trial, np, AVGn changes nothing", CHART_NP, defectives_of(ORANGEJUICE, 30, 50), 1, 1, 0,
         [](AttributesHeader& h) {
             h.np_bar = 11.5666666f;
             h.p_bar = 0.23133333f;
             h.np_ucl = 20.5119553f;
             h.np_lcl = 2.62137723f;
         }},
        // Circuit boards: trial c-bar 19.85 with limits 33.22 and 6.48, revised without samples
        // 6 and 20 19.67, 32.97, 6.36.
        {"circuit trial, c", CHART_C, defects_of(CIRCUIT, 26, 100), 1, 0, 0,
         [](AttributesHeader& h) {
             h.defects[0].c_bar = 19.8461533f;
             h.defects[0].c_ucl = 33.2108612f;
             h.defects[0].c_lcl = 6.48144674f;
         }},
        {"circuit trial without 6 and 20, c", CHART_C, defects_of(CIRCUIT, 26, 100, {6, 20}), 1, 0, 0,
         [](AttributesHeader& h) {
             h.defects[0].c_bar = 19.666666f;
             h.defects[0].c_ucl = 32.9708023f;
             h.defects[0].c_lcl = 6.36253166f;
         }},
        {"circuit all, c", CHART_C, defects_of(CIRCUIT, 46, 100), 1, 0, 0,
         [](AttributesHeader& h) {
             h.defects[0].c_bar = 19.173914f;
             h.defects[0].c_ucl = 32.3103218f;
             h.defects[0].c_lcl = 6.03750563f;
         }},
        // Personal computers: u-bar 1.93 with limits 3.79 and 0.07.
        {"pcmanufact, u", CHART_U, defects_of(PCMANUFACT, 20, 5), 1, 1, 0,
         [](AttributesHeader& h) {
             h.n_bar = 5.0f;
             h.defects[0].u_bar = 1.92999995f;
             h.defects[0].u_ucl_avg_n = 3.79386687f;
             h.defects[0].u_lcl_avg_n = 0.0661330223f;
         }},
        // Dyed cloth: u-bar 1.42 per 50 m2 in the textbook, half that per 25 m2.
        {"dyedcloth, u", CHART_U, dyedcloth(), 1, 1, 0,
         [](AttributesHeader& h) {
             h.n_bar = 21.5f;
             h.defects[0].u_bar = 0.711627901f;
             h.defects[0].u_ucl_avg_n = 1.25742161f;
             h.defects[0].u_lcl_avg_n = 0.165834218f;
         }},
        {"dyedcloth, u without AVGn", CHART_U, dyedcloth(), 1, 0, 0,
         [](AttributesHeader& h) { h.defects[0].u_bar = 0.711627901f; }},
        // The averages worked by hand: 18 / 400 = 0.045, n-bar 133.333, UCL about 0.0989.
        {"three samples of 100, 200, 100, p", CHART_P, {sample(100, 5, 0), sample(200, 10, 0), sample(100, 3, 0)},
         1, 1, 0,
         [](AttributesHeader& h) {
             h.p_bar = 0.0450000018f;
             h.n_bar = 133.333328f;
             h.p_ucl_avg_n = 0.0988591984f;
             h.p_lcl_avg_n = 0.0f;
         }},
        {"c average 4: 4 - 6 raised to 0", CHART_C, {sample(1, 0, 3), sample(1, 0, 5)}, 1, 0, 0,
         [](AttributesHeader& h) {
             h.defects[0].c_bar = 4.0f;
             h.defects[0].c_ucl = 10.0f;
             h.defects[0].c_lcl = 0.0f;
         }},
        {"c average 16", CHART_C, {sample(1, 0, 16), sample(1, 0, 16), sample(1, 0, 99, -3)}, 1, 0, 0,
         [](AttributesHeader& h) {
             h.defects[0].c_bar = 16.0f;
             h.defects[0].c_ucl = 28.0f;
             h.defects[0].c_lcl = 4.0f;
         }},
        // A named defect: its own count and its own slot.
        {"c chart of defect 2", CHART_C,
         [] {
             Samples s = {sample(1, 0, 10), sample(1, 0, 10)};
             s[0].defects[2] = 1;
             s[1].defects[2] = 3;
             return s;
         }(),
         1, 0, 2,
         [](AttributesHeader& h) {
             h.defects[2].c_bar = 2.0f;
             h.defects[2].c_ucl = static_cast<float>(2 + 3 * 1.4142135623730951);
             h.defects[2].c_lcl = 0.0f;
         }},
        // CALC off: the typed p-bar of 0.5 (filled_header) is the standard value; over samples
        // of 36 three sigma is 3 x sqrt(0.25 / 36) = 0.25.
        {"p with CALC off", CHART_P, {sample(36, 1, 0), sample(36, 30, 0)}, 0, 1, 0,
         [](AttributesHeader& h) {
             h.n_bar = 36.0f;
             h.p_ucl_avg_n = 0.75f;
             h.p_lcl_avg_n = 0.25f;
         }},
        // The typed u-bar of 4 over samples of 4: three sigma is 3.
        {"u with CALC off", CHART_U, {sample(4, 0, 1), sample(4, 0, 2)}, 0, 1, 0,
         [](AttributesHeader& h) {
             h.n_bar = 4.0f;
             h.defects[0].u_ucl_avg_n = 7.0f;
             h.defects[0].u_lcl_avg_n = 1.0f;
         }},
        // CALC off on np and c charts: the limits come from the typed averages (np-bar 7 and
        // c-bar 4 of filled_header; values from tests/reference_statistics.py), not from the
        // last calculation. np: p-bar = 7 / 50, 7 + 3 sqrt(7 x 0.86), the lower limit 0.
        {"np with CALC off", CHART_NP, defectives_of(ORANGEJUICE, 30, 50), 0, 1, 0,
         [](AttributesHeader& h) {
             h.np_ucl = 14.3607063f;
             h.np_lcl = 0.0f;
         }},
        {"c with CALC off", CHART_C, defects_of(CIRCUIT, 26, 100), 0, 1, 0,
         [](AttributesHeader& h) {
             h.defects[0].c_ucl = 10.0f;
             h.defects[0].c_lcl = 0.0f;
         }},
        // A c chart does not divide by the sizes.
        {"c over samples of size 0", CHART_C, {sample(0, 0, 2), sample(0, 0, 2)}, 1, 0, 0,
         [](AttributesHeader& h) {
             h.defects[0].c_bar = 2.0f;
             h.defects[0].c_ucl = static_cast<float>(2 + 3 * 1.4142135623730951);
             h.defects[0].c_lcl = 0.0f;
         }},
    };
}

TEST(AttributeAverages, StoredAveragesAndLimitsOfTheReferenceData) {
    for (const AveragesCase& c : averages_cases()) {
        SCOPED_TRACE(c.name);
        AttributesHeader header = filled_header();
        AttributesHeader expected = filled_header();
        c.changes(expected);
        // The return value is 0 for a pass that succeeds and otherwise the number of the error
        // message. The header is an input too, because CALC off reads the typed averages from it.
        EXPECT_EQ(attribute_averages(c.samples, header, c.chart, c.calc, c.avg_n, c.defect), 0);
        expect_same_header(header, expected);
    }
}

// A new file holds no limits: with CALC off the typed average alone gives the np and c limits
// (values from tests/reference_statistics.py), and only the chart's own fields change.
TEST(AttributeAverages, StandardValuesGiveTheNpAndCLimits) {
    const struct {
        const char* name;
        int chart, defect;
        float average;  // typed: np-bar, or c-bar of the defect's slot
        int32_t size;
        float ucl, lcl;
    } cases[] = {
        {"np-bar 7 of 50", CHART_NP, 0, 7.0f, 50, 14.3607063f, 0.0f},
        {"np-bar 20 of 50", CHART_NP, 0, 20.0f, 50, 30.3923054f, 9.60769558f},
        {"np-bar above the size: no spread", CHART_NP, 0, 60.0f, 50, 60.0f, 60.0f},
        {"c-bar 4", CHART_C, 0, 4.0f, 1, 10.0f, 0.0f},
        {"c-bar 16 of defect 2", CHART_C, 2, 16.0f, 1, 28.0f, 4.0f},
        {"c-bar 2.5", CHART_C, 0, 2.5f, 1, 7.24341631f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AttributesHeader header = new_attributes_header();
        if (c.chart == CHART_NP)
            header.np_bar = c.average;
        else
            header.defects[c.defect].c_bar = c.average;
        AttributesHeader expected = header;
        if (c.chart == CHART_NP) {
            expected.np_ucl = c.ucl;
            expected.np_lcl = c.lcl;
        } else {
            expected.defects[c.defect].c_ucl = c.ucl;
            expected.defects[c.defect].c_lcl = c.lcl;
        }
        const Samples samples = {sample(c.size, 1, 1), sample(c.size, 3, 2)};
        EXPECT_EQ(attribute_averages(samples, header, c.chart, 0, 0, c.defect), 0);
        expect_same_header(header, expected);
        // The points are drawn against them.
        const PlotLimits drawn = select_plot_limits(header, c.chart, c.defect, 0, samples[0]);
        EXPECT_EQ(drawn.upper, c.ucl);
        EXPECT_EQ(drawn.lower, c.lcl);
    }
}

// The refusals have to come before anything is stored, since the caller's header must be byte for
// byte what it was.
TEST(AttributeAverages, RefusedRangesLeaveTheHeaderUnchanged) {
    const Samples sizes_differ = {sample(50, 1, 1), sample(50, 2, 2), sample(49, 3, 3)};
    // The odd size belongs to a deleted sample. It still counts for np, because the equal-size
    // check covers deleted samples even though the averages skip them.
    const Samples deleted_differs = {sample(50, 1, 1), sample(45, 2, 2, -2), sample(50, 3, 3)};
    // The two live samples agree at 50, but the deleted first one sets the size to compare with at
    // 40, so the range is refused.
    const Samples first_deleted = {sample(40, 1, 1, NOTE_DELETED_EMPTY), sample(50, 2, 2), sample(50, 3, 3)};
    // Each size fits in an int32_t, whose maximum is 2147483647, but the sum of 4000000000 does
    // not. The np chart works with the one common size and no sum, so it accepts these samples.
    const Samples huge = {sample(2000000000, 1, 1), sample(2000000000, 1, 1)};
    const Samples all_deleted = {sample(50, 1, 1, -1), sample(50, 2, 2, NOTE_DELETED_EMPTY)};
    // p, np and u averages would divide by a total size of 0 here.
    const Samples nothing_inspected = {sample(0, 0, 0), sample(0, 0, 0)};
    const struct {
        const char* name;
        int chart;
        Samples samples;
        int error;
    } cases[] = {
        {"np, sizes differ", CHART_NP, sizes_differ, ERR_VARIABLE_SIZE},
        {"c, sizes differ", CHART_C, sizes_differ, ERR_VARIABLE_SIZE},
        {"np, a deleted sample's size differs", CHART_NP, deleted_differs, ERR_VARIABLE_SIZE},
        {"np, a deleted first sample fixes the size", CHART_NP, first_deleted, ERR_VARIABLE_SIZE},
        {"p, sizes differ", CHART_P, sizes_differ, 0},
        {"p, the size total past 2^31", CHART_P, huge, ERR_TOO_MANY_SAMPLES},
        {"u, the size total past 2^31", CHART_U, huge, ERR_TOO_MANY_SAMPLES},
        {"np, one size below 2^31", CHART_NP, huge, 0},
        {"p, all deleted", CHART_P, all_deleted, ERR_NO_MORE_DATA},
        {"np, all deleted", CHART_NP, all_deleted, ERR_NO_MORE_DATA},
        {"c, all deleted", CHART_C, all_deleted, ERR_NO_MORE_DATA},
        {"u, all deleted", CHART_U, all_deleted, ERR_NO_MORE_DATA},
        {"p, no samples", CHART_P, {}, ERR_NO_MORE_DATA},
        {"p, nothing inspected", CHART_P, nothing_inspected, ERR_NO_MORE_DATA},
        {"np, nothing inspected", CHART_NP, nothing_inspected, ERR_NO_MORE_DATA},
        {"u, nothing inspected", CHART_U, nothing_inspected, ERR_NO_MORE_DATA},
    };
    for (const auto& c : cases) {
        // The same result is expected for both CALC states, so the checks on the samples must run
        // even when the averages are typed by hand.
        for (int calc = 0; calc <= 1; ++calc) {
            SCOPED_TRACE(std::string(c.name) + (calc ? ", CALC on" : ", CALC off"));
            AttributesHeader header = filled_header();
            EXPECT_EQ(attribute_averages(c.samples, header, c.chart, calc, 1, 0), c.error);
            // A case that expects 0 does store results, so the comparison is made for refusals
            // alone.
            if (c.error) expect_same_header(header, filled_header());
        }
    }
}

// The header after the averages pass over the dyed cloth, with AVGn on.
AttributesHeader dyedcloth_header() {
    AttributesHeader h = filled_header();
    // EXPECT rather than ASSERT, because a gtest ASSERT returns without a value and cannot stand
    // in a function that returns a header.
    EXPECT_EQ(attribute_averages(dyedcloth(), h, CHART_U, 1, 1, 0), 0);
    return h;
}

// The first roll is 14 defects on size 20: the value is 0.7 and the limits are 0.71163 +- 3
// sqrt(0.71163 / 20), or 0.71163 +- 0.56589. The second has size 16, so its limits lie further
// apart.
TEST(AttributeLimits, DyedClothLimitsStepWithTheSampleSize) {
    // Value, exact UCL and LCL of each roll: u-bar +- 3 sqrt(u-bar / n), in single precision.
    const struct {
        float value, ucl, lcl;
    } rolls[] = {
        {0.699999988f, 1.27751887f, 0.145736933f}, {0.75f, 1.34431314f, 0.0789425969f},
        {0.769230783f, 1.20794702f, 0.215308726f}, {0.550000012f, 1.27751887f, 0.145736933f},
        {0.368421048f, 1.29221976f, 0.131036043f}, {0.5f, 1.27751887f, 0.145736933f},
        {0.875f, 1.22821331f, 0.195042491f},       {0.761904776f, 1.26388097f, 0.159374893f},
        {0.791666687f, 1.22821331f, 0.195042491f}, {0.920000017f, 1.21777606f, 0.205479681f},
    };
    const AttributesHeader h = dyedcloth_header();
    const Samples samples = dyedcloth();
    for (std::size_t i = 0; i < samples.size(); ++i) {
        SCOPED_TRACE(i + 1);
        const PlotLimits exact = select_plot_limits(h, CHART_U, 0, 0, samples[i]);
        EXPECT_TRUE(exact.has_point);
        EXPECT_EQ(exact.value, rolls[i].value);
        EXPECT_EQ(exact.exact_upper, rolls[i].ucl);
        EXPECT_EQ(exact.exact_lower, rolls[i].lcl);
        EXPECT_EQ(exact.upper, rolls[i].ucl);
        EXPECT_EQ(exact.lower, rolls[i].lcl);
        // Every roll lies inside both: with AVGn the average-size limits are drawn.
        const PlotLimits avg = select_plot_limits(h, CHART_U, 0, 1, samples[i]);
        EXPECT_EQ(avg.value, rolls[i].value);
        // With AVGn on, the exact limits are still worked out and returned next to the drawn ones.
        EXPECT_EQ(avg.exact_upper, rolls[i].ucl);
        EXPECT_EQ(avg.upper, 1.25742161f);
        EXPECT_EQ(avg.lower, 0.165834218f);
    }
}

TEST(AttributeLimits, ConstantLimitsOfNpAndCCharts) {
    AttributesHeader h = filled_header();
    // Limits for defect 3 that differ from the 10.0 and 0.5 in the other slots, so that using the
    // wrong slot is noticed.
    h.defects[3].c_ucl = 6.5f;
    h.defects[3].c_lcl = 1.5f;
    AttributesSample s = sample(50, 12, 20, NOTE_DELETED_EMPTY);  // deleted samples are drawn too
    s.defects[3] = 4;
    const PlotLimits np = select_plot_limits(h, CHART_NP, 0, 1, s);
    EXPECT_TRUE(np.has_point);
    EXPECT_EQ(np.value, 12.0f);
    EXPECT_EQ(np.upper, 12.0f);
    EXPECT_EQ(np.lower, 2.0f);
    const PlotLimits c = select_plot_limits(h, CHART_C, 3, 0, s);
    EXPECT_EQ(c.value, 4.0f);
    EXPECT_EQ(c.upper, 6.5f);
    EXPECT_EQ(c.lower, 1.5f);
    // Defect 0 takes the sample's total of 20. It lies far above the limit of 10, and the limit
    // drawn does not move.
    const PlotLimits c0 = select_plot_limits(h, CHART_C, 0, 0, s);
    EXPECT_EQ(c0.value, 20.0f);
    EXPECT_EQ(c0.upper, 10.0f);
}

// An average-size limit is replaced when it and the sample's exact limit disagree about the point.
// Each side is decided separately: 8 of 36 is 0.222, below its own LCL of 0.25 but above 0.165, so
// the lower limit becomes 0.25 while the upper one stays at 0.835.
TEST(AttributeLimits, AverageSizeLimitsGiveWayToTheSampleOwn) {
    // p-bar 0.5 with average-size limits 0.835 and 0.165. A sample of 36 has the exact limits
    // 0.5 +- 0.25; one of 10 has 0.5 +- 0.474342 (3 sqrt(0.025) in single precision).
    AttributesHeader h = filled_header();
    h.p_ucl_avg_n = 0.835f;
    h.p_lcl_avg_n = 0.165f;
    // A point exactly on its own limit counts as inside: 9 of 36 is 0.25 and 27 of 36 is 0.75, and
    // both keep the average limits. A sample of 10 shows the opposite disagreement: 0.1 is below
    // 0.165 but above its own 0.0257.
    const struct {
        const char* name;
        int32_t size, defectives;
        float upper, lower;
    } cases[] = {
        {"inside both", 36, 18, 0.835f, 0.165f},
        {"on its own LCL", 36, 9, 0.835f, 0.165f},
        {"below its own LCL, above the average one", 36, 8, 0.835f, 0.25f},
        {"between the average LCL and its own lower LCL", 10, 1, 0.835f, 0.0256583393f},
        {"on its own UCL", 36, 27, 0.835f, 0.165f},
        {"above its own UCL, below the average one", 36, 28, 0.75f, 0.165f},
        {"between the average UCL and its own higher UCL", 10, 9, 0.974341631f, 0.165f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PlotLimits r = select_plot_limits(h, CHART_P, 0, 1, sample(c.size, c.defectives, 0));
        EXPECT_EQ(r.upper, c.upper);
        EXPECT_EQ(r.lower, c.lower);
        const PlotLimits exact = select_plot_limits(h, CHART_P, 0, 0, sample(c.size, c.defectives, 0));
        EXPECT_EQ(exact.upper, exact.exact_upper);
        EXPECT_EQ(exact.lower, exact.exact_lower);
    }
}

// The value is a count divided by the size, so size 0 leaves nothing to plot, with AVGn or
// without. A c chart plots the bare count and keeps its point.
TEST(AttributeLimits, SampleOfSizeZeroHasNoPointOnPAndUCharts) {
    const AttributesHeader h = filled_header();
    EXPECT_FALSE(select_plot_limits(h, CHART_P, 0, 0, sample(0, 0, 0)).has_point);
    EXPECT_FALSE(select_plot_limits(h, CHART_P, 0, 1, sample(0, 0, 0)).has_point);
    EXPECT_FALSE(select_plot_limits(h, CHART_U, 0, 0, sample(0, 0, 3)).has_point);
    EXPECT_TRUE(select_plot_limits(h, CHART_C, 0, 0, sample(0, 0, 3)).has_point);
}

// Runs the same averages through a file on disk: write_orangejuice() lays down the records and
// run() reads a range of them back. A test must write the file before it calls run().
class AttributeAveragesFile : public test::DataFileTest {
protected:
    // An attributes file of the trial orange juice samples.
    void write_orangejuice(int differing_sample = 0) {
        // The order of the records is the file format: the file header, the attributes header,
        // then the samples.
        test::Bytes bytes;
        test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
        AttributesHeader h = filled_header();
        // Must agree with the 30 samples written below, as filled_header() says 54.
        h.group_count = 30;
        test::append(bytes, encode_attributes_header(h));
        for (int i = 0; i < 30; ++i) {
            // Sample numbers start at 1, so the default differing_sample of 0 matches none and
            // every size is 50.
            AttributesSample s = sample(i + 1 == differing_sample ? 49 : 50, reference::ORANGEJUICE[std::size_t(i)], 0);
            s.head.sample_no = int16_t(i + 1);
            test::append(bytes, encode_attributes_sample(s));
        }
        write_file("OJ.spc", bytes);
    }
    int run(AttributesHeader& h, int chart, int first, int last) {
        pc::DosFile* file = pc::dos_open("D:\\OJ.spc", pc::OpenMode::read);
        EXPECT_NE(file, nullptr);
        // CALC and AVGn are on and the defect is 0 in each run. The result is kept in a variable
        // so that the file can be closed before returning.
        const int result = compute_attribute_averages(file, h, chart, first, last, 1, 1, 0);
        pc::dos_close(file);
        return result;
    }
};

// The figures are those of the in-memory trial cases, so reading from the file must neither skip
// nor repeat a record.
TEST_F(AttributeAveragesFile, ReadsTheGroupsOfTheRange) {
    write_orangejuice();
    AttributesHeader h = filled_header();
    ASSERT_EQ(run(h, CHART_P, 1, 30), 0);
    EXPECT_EQ(h.p_bar, 0.23133333f);
    EXPECT_EQ(h.p_ucl_avg_n, 0.4102391f);
    EXPECT_EQ(h.p_lcl_avg_n, 0.0524275452f);
    ASSERT_EQ(run(h, CHART_NP, 1, 30), 0);
    EXPECT_EQ(h.np_ucl, 20.5119553f);
    EXPECT_TRUE(messages.empty());
}

TEST_F(AttributeAveragesFile, ShowsTheMessageThatRefusesTheRange) {
    // Sample 17 has size 49 where `differing` says so. In the third case the range also runs past
    // record 30, but the size error wins because sample 17 is reached first.
    const struct {
        const char* name;
        int differing, chart, first, last;
        int error;
    } cases[] = {
        {"np over a differing size", 17, CHART_NP, 1, 30, ERR_VARIABLE_SIZE},
        {"past the last record", 0, CHART_P, 25, 31, ERR_SPC_READ},
        {"a differing size before the end of the file", 17, CHART_NP, 1, 31, ERR_VARIABLE_SIZE},
        {"an empty range", 0, CHART_P, 5, 4, ERR_NO_MORE_DATA},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write_orangejuice(c.differing);
        // Messages pile up over the loop, and the check below wants exactly one per case.
        messages.clear();
        // A key is queued before the run, so that a message which waits for one does not hold up
        // the test.
        test::type(" ");
        AttributesHeader h = filled_header();
        // The file version returns -1 for each of these errors. The error itself is told apart by
        // the message text.
        EXPECT_EQ(run(h, c.chart, c.first, c.last), -1);
        expect_same_header(h, filled_header());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0], error_text(c.error));
    }
}

// The chart's pass that reads each group once, against the records read whole and the averages
// and points taken from them, over groups that such a pass can get wrong: sizes of 0 and below,
// deleted samples with and without a note, a selected defect apart from the total, and counts
// no float holds exactly; in a file of more records than one read takes, over ranges that start
// and end beside the reads' boundaries.
class AttributeChartPass : public test::DataFileTest {
public:
    static constexpr int GROUPS = 2 * ATTRIBUTE_GROUPS_PER_READ + 5;

    static AttributesSample group(int k, bool constant_size) {
        int32_t size = constant_size ? 40 : 20 + (k * 7) % 40;
        if (!constant_size && k % 97 == 0) size = 0;
        if (!constant_size && k % 211 == 0) size = -3;
        AttributesSample s = sample(size, (k * 13) % 41, (k * 11) % 53);
        s.defects[2] = k % 5;
        if (k % 503 == 0) s.defects[0] = (1 << 24) + 2 * k + 1;  // beyond a float's integers
        if (k % 509 == 0) s.defects[2] = -(1 << 25) - k;
        s.head.note = k % 89 == 0 ? NOTE_DELETED_EMPTY : k % 151 == 0 ? -3 : k % 7 == 0 ? 2 : 0;
        s.head.sample_no = int16_t(k);
        return s;
    }
    // The file of GROUPS groups, its last `cut` bytes left off.
    void write_groups(bool constant_size, std::size_t cut = 0) {
        test::Bytes bytes;
        test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
        AttributesHeader h = filled_header();
        h.group_count = GROUPS;
        test::append(bytes, encode_attributes_header(h));
        for (int k = 1; k <= GROUPS; ++k) test::append(bytes, encode_attributes_sample(group(k, constant_size)));
        bytes.erase(bytes.end() - std::ptrdiff_t(cut), bytes.end());
        write_file("PASS.spc", bytes);
    }
    // The header and points of the one pass, or its message.
    struct Chart {
        int result;
        AttributesHeader header;
        std::vector<PlotLimits> points;
        std::vector<std::string> shown;
    };
    Chart one_pass(int chart, int slot, int calc, int avg_n, int first, int last) {
        Chart c{0, filled_header(), {}, {}};
        PlottedPoints points(std::size_t(last - first + 1));
        c.result = with_file([&](pc::DosFile* file) {
            return compute_attribute_chart(file, c.header, chart, first, last, calc, avg_n, slot,
                                           points);
        }, c.shown);
        for (std::size_t i = 0; i < points.size(); ++i) c.points.push_back(points.at(i));
        return c;
    }
    // The records read whole, the averages pass over them and the points of each.
    Chart from_records(int chart, int slot, int calc, int avg_n, int first, int last) {
        Chart c{0, filled_header(), {}, {}};
        Samples samples(std::size_t(last - first + 1));
        c.result = with_file([&](pc::DosFile* file) {
            return transfer_attribute_samples(file, samples.data(), first, long(samples.size()),
                                              TRANSFER_READ);
        }, c.shown);
        if (c.result != 0) return c;
        if (int err = attribute_averages(samples, c.header, chart, calc, avg_n, slot)) {
            c.result = -1;
            c.shown = {error_text(err)};
            return c;
        }
        for (const AttributesSample& s : samples)
            c.points.push_back(select_plot_limits(c.header, chart, slot, avg_n, s));
        return c;
    }
    Chart averages_pass(int chart, int slot, int calc, int avg_n, int first, int last) {
        Chart c{0, filled_header(), {}, {}};
        c.result = with_file([&](pc::DosFile* file) {
            return compute_attribute_averages(file, c.header, chart, first, last, calc, avg_n, slot);
        }, c.shown);
        return c;
    }
    template <typename Work>
    int with_file(Work work, std::vector<std::string>& shown) {
        pc::DosFile* file = pc::dos_open("D:\\PASS.spc", pc::OpenMode::read);
        EXPECT_NE(file, nullptr);
        messages.clear();
        test::type(" ");
        const int result = work(file);
        test::console().keys.clear();
        pc::dos_close(file);
        shown = messages;
        return result;
    }
    static void expect_same(const Chart& actual, const Chart& expected, bool points) {
        EXPECT_EQ(actual.result, expected.result);
        EXPECT_EQ(actual.shown, expected.shown);
        expect_same_header(actual.header, expected.header);
        if (!points || expected.result != 0) return;
        for (std::size_t i = 0; i < expected.points.size(); ++i) {
            const PlotLimits& p = expected.points[i];
            const PlotLimits& q = actual.points[i];
            const float values[] = {p.value, p.upper, p.lower, p.exact_upper, p.exact_lower};
            const float pass_values[] = {q.value, q.upper, q.lower, q.exact_upper, q.exact_lower};
            EXPECT_TRUE(p.has_point == q.has_point && std::memcmp(values, pass_values, sizeof values) == 0)
                << "point " << i;
        }
    }
    // Every chart over each range, both slots, with and without CALC and the average size.
    template <typename Expected>
    void expect_charts(std::initializer_list<std::pair<int, int>> ranges, Expected expected,
                       bool points) {
        for (auto [first, last] : ranges)
            for (int chart = CHART_P; chart <= CHART_U; ++chart)
                for (int slot : {0, 2})
                    for (int calc : {1, 0})
                        for (int avg_n : {1, 0}) {
                            SCOPED_TRACE("groups " + std::to_string(first) + ".." +
                                         std::to_string(last) + " chart " + std::to_string(chart) +
                                         " slot " + std::to_string(slot) + " calc " +
                                         std::to_string(calc) + " avg_n " + std::to_string(avg_n));
                            expect_same(one_pass(chart, slot, calc, avg_n, first, last),
                                        (this->*expected)(chart, slot, calc, avg_n, first, last),
                                        points);
                        }
    }
};

TEST_F(AttributeChartPass, LeavesTheHeaderAndPointsOfTheRecordsReadWhole) {
    constexpr int B = ATTRIBUTE_GROUPS_PER_READ, G = GROUPS;
    for (bool constant_size : {false, true}) {
        SCOPED_TRACE(constant_size ? "constant size" : "variable size");
        write_groups(constant_size);
        expect_charts({{1, G}, {1, B}, {B, B + 1}, {B + 1, 2 * B}, {2 * B - 1, 2 * B + 1},
                       {2 * B, G}, {3, G - 2}, {G, G}},
                      &AttributeChartPass::from_records, true);
    }
}

// The checks that can end the pass, which it makes once on each block of groups read, end it
// at the group where they end it group by group: a total of the sizes past 2^31 and back under
// it (within a block or across two), past it at a block's last group, a size below 0 (deleted
// or not), a size that differs on an np or c chart only in the second block.
TEST_F(AttributeChartPass, EndsAtTheGroupThatFailsACheckAsGroupByGroup) {
    constexpr int B = ATTRIBUTE_GROUPS_PER_READ;
    constexpr int32_t BIG = 1500000000;
    struct Group {
        int k;
        int32_t size;
        int16_t note;
    };
    const struct {
        const char* name;
        std::vector<Group> changed;  // the other groups: 40 units
    } cases[] = {
        {"past 2^31 and back", {{5, BIG, 0}, {6, BIG, 0}, {7, -BIG, 0}}},
        {"past 2^31 and back across blocks", {{B, BIG, 0}, {B + 1, BIG, 0}, {B + 2, -BIG, 0}}},
        {"past 2^31 at a block's last group", {{B - 1, BIG, 0}, {B, BIG, 0}}},
        {"a deleted size below 0 left out", {{3, -BIG, NOTE_DELETED_EMPTY}, {4, BIG, 0}, {5, BIG, 0}}},
        {"the first size below 0", {{1, -40, 0}}},
        {"a size that differs in the second block", {{B + 3, 41, 0}}},
        {"a deleted size that differs", {{B + 3, 41, NOTE_DELETED_EMPTY}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Samples groups;
        for (int k = 1; k <= GROUPS; ++k) groups.push_back(sample(40, k % 7, k % 11));
        for (const Group& g : c.changed) {
            groups[std::size_t(g.k - 1)].size = g.size;
            groups[std::size_t(g.k - 1)].head.note = g.note;
        }
        test::Bytes bytes;
        test::append(bytes, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
        AttributesHeader h = filled_header();
        h.group_count = GROUPS;
        test::append(bytes, encode_attributes_header(h));
        for (const AttributesSample& s : groups) test::append(bytes, encode_attributes_sample(s));
        write_file("PASS.spc", bytes);
        expect_charts({{1, GROUPS}, {3, 2 * B}}, &AttributeChartPass::from_records, true);
        expect_same(averages_pass(CHART_U, 0, 1, 1, 1, GROUPS), from_records(CHART_U, 0, 1, 1, 1, GROUPS), false);
    }
}

// A file cut short within its last record: the groups count up to the one that cannot be read,
// as in the averages pass, whose message (a differing size on an np or c chart comes first) and
// header the one pass leaves.
TEST_F(AttributeChartPass, StopsWhereTheAveragesPassStopsOnAFileCutShort) {
    constexpr int G = GROUPS;
    for (bool constant_size : {false, true}) {
        SCOPED_TRACE(constant_size ? "constant size" : "variable size");
        write_groups(constant_size, ATTRIBUTES_SAMPLE_SIZE / 2);
        expect_charts({{1, G}, {G - 1, G}, {G, G}}, &AttributeChartPass::averages_pass, false);
        EXPECT_EQ(one_pass(CHART_U, 0, 1, 1, 1, G).shown, std::vector<std::string>{error_text(ERR_SPC_READ)});
        expect_same(one_pass(CHART_U, 0, 1, 1, 1, G - 1), from_records(CHART_U, 0, 1, 1, 1, G - 1), true);
    }
}

}  // namespace
