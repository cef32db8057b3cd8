// The process study over data files: the reference data sets gathered from a file give the
// cells, counts and statistics page computed outside the program (reference_studies.h) to the
// printed digit; which groups and ranges are gathered; the cells at their edges, worked by
// hand; the histogram data table; a range without readings and an unreadable file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <string>
#include <vector>

#include "pc/video.h"
#include "ui/screen.h"
#include "unit/app/reference_studies.h"
#include "variables/histogram.h"
#include "variables/process_study.h"
#include "variables_files.h"

namespace {

using namespace study_reference;
using test::make_header;
using test::singles;

class ProcessStudyFile : public test::VariablesFileTest {};

// The groups of a reference case as stored in a file.
std::vector<std::vector<double>> stored_groups(const StudyFile& f) {
    if (f.sample_size == 1) return singles(test::VISCOSITY);
    return {test::PISTON_RINGS.begin(), test::PISTON_RINGS.begin() + f.groups};
}

TEST_F(ProcessStudyFile, ReferenceDataFromTheFileMatchIndependentComputation) {
    for (const StudyCase& c : reference_studies()) {
        SCOPED_TRACE(c.name);
        VariablesHeader h = make_header(c.header.base, c.header.decimals,
                                        static_cast<int16_t>(c.file.sample_size),
                                        static_cast<int16_t>(c.file.moving_size), c.file.groups);
        h.nominal = c.header.nominal;
        h.lower_spec = c.header.lower_spec;
        h.upper_spec = c.header.upper_spec;
        open_file(h, stored_groups(c.file));
        ProcessStudy study;
        ASSERT_EQ(build_histogram(file_, h, c.source, c.file.cells, 1, c.file.groups,
                                  HistogramLimits{}, study),
                  0);
        pc::dos_close(file_);
        file_ = nullptr;

        const Histogram& hist = study.histogram;
        EXPECT_EQ(hist.n, static_cast<long>(c.readings.size()));
        EXPECT_EQ(study.data.readings, c.readings);
        ASSERT_EQ(hist.cells, static_cast<int>(c.counts.size()));
        for (int j = 0; j <= hist.cells; ++j)
            EXPECT_EQ(test::double_bits(hist.bounds[j]), test::double_bits(c.bounds[std::size_t(j)])) << j;
        EXPECT_EQ(std::vector<int32_t>(hist.counts, hist.counts + hist.cells), c.counts);
        if (c.source == SIGMA_FROM_CHART) {
            EXPECT_EQ(study.data.ranged, c.g);
            EXPECT_NEAR(study.data.sum_of_ranges, c.sum_of_ranges, 1e-12);
            expect_relative(c.sigma_chart, study.scale.sigma, 1e-12, "sigma from the chart");
        } else {
            EXPECT_EQ(study.data.ranged, 0) << "no ranges without the chart's sigma";
            expect_relative(c.sigma_ind, study.scale.sigma, 1e-10, "sigma of the individuals");
        }
        expect_relative(c.kurtosis, study.moments.kurtosis, 1e-8, "kurtosis");

        TextPage page;
        clear_text_page(page);
        fill_study_page(study_capability(study, h), h, c.source, page);
        for (int line = 0; line < STUDY_PAGE_LINES; ++line)
            EXPECT_EQ(text_line(page, line), padded(c.page[std::size_t(line)])) << line;
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(ProcessStudyFile, DeletedGroupsGiveNeitherReadingsNorRanges) {
    // Single readings with a moving size of 3, sample 4 deleted: the moving ranges end at
    // samples 3 (1.0 1.4 1.1), 5 (1.1 1.9 1.2: the deleted reading stays in the window) and 6
    // (1.9 1.2 1.5); samples 1 and 2 have none, even when the range starts at 1.
    const VariablesHeader singles_h = make_header(0, 1, 1, 3, 6);
    const std::vector<std::vector<double>> readings = singles({10, 14, 11, 19, 12, 15});
    const std::vector<int16_t> notes = {0, 0, 2, NOTE_DELETED_EMPTY, 0, 0};
    // Samples of 5, the second deleted with a note: ranges 0.038 and 0.036.
    const VariablesHeader rings_h = make_header(74, 3, 5, 0, 3);
    const std::vector<std::vector<double>> rings(test::PISTON_RINGS.begin(), test::PISTON_RINGS.begin() + 3);
    struct Case {
        const char* name;
        VariablesHeader header;
        std::vector<std::vector<double>> groups;
        std::vector<int16_t> notes;
        int source, start, end;
        std::vector<double> readings;
        int ranged;
        double sum_of_ranges;
    };
    const Case cases[] = {
        {"singles, chart", singles_h, readings, notes, SIGMA_FROM_CHART, 1, 6,
         {1.0, 1.4, 1.1, 1.2, 1.5}, 3, 0.4 + 0.8 + 0.7},
        {"singles from group 4", singles_h, readings, notes, SIGMA_FROM_CHART, 4, 6, {1.2, 1.5}, 2, 0.8 + 0.7},
        {"singles, individuals", singles_h, readings, notes, SIGMA_FROM_INDIVIDUALS, 1, 5,
         {1.0, 1.4, 1.1, 1.2}, 0, 0.0},
        {"samples of 5, chart", rings_h, rings, {0, -1, 0}, SIGMA_FROM_CHART, 1, 3,
         {74.030, 74.002, 74.019, 73.992, 74.008, 73.988, 74.024, 74.021, 74.005, 74.002}, 2, 0.074},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        open_file(c.header, c.groups, c.notes);
        StudyReadings data;
        ASSERT_EQ(gather_study_readings(file_, c.header, c.source, c.start, c.end, data), 0);
        pc::dos_close(file_);
        file_ = nullptr;
        ASSERT_EQ(data.readings.size(), c.readings.size());
        for (std::size_t i = 0; i < c.readings.size(); ++i) EXPECT_NEAR(data.readings[i], c.readings[i], 1e-12) << i;
        EXPECT_EQ(data.hi, *std::max_element(data.readings.begin(), data.readings.end()));
        EXPECT_EQ(data.lo, *std::min_element(data.readings.begin(), data.readings.end()));
        EXPECT_EQ(data.ranged, c.ranged);
        EXPECT_NEAR(data.sum_of_ranges, c.sum_of_ranges, 1e-12);
    }
    EXPECT_TRUE(messages.empty());
}

// Files long enough for several blocks of groups, whose stored integers drift (the table of
// values grows again and again), spread wider than a table holds (the readings are then
// divided one by one from that block on), or begin with deleted groups: every reading, the sum
// in file order, the extremes, the ranges summed in group order and the cells are those of the
// readings taken one at a time, to the bit (the first reading sets the extremes, which a
// reading beyond them moves, as a NaN never does).
TEST_F(ProcessStudyFile, GatheredReadingsAndSumsAreThoseTakenOneAtATime) {
    struct Case {
        const char* name;
        int16_t base, decimals, n;
        int groups;
        long start, step, spread;  // the codes of group g: start + step * g + (0 .. spread - 1)
        int deleted_first;         // groups deleted at the start, and every 7th after
        std::vector<double> first_codes = {};  // the first group's, when given
    };
    const Case cases[] = {
        {"drift inside a table", 10, 3, 5, 3000, -1500, 1, 40, 0},
        {"drift beyond a table", 10, 3, 5, 5000, -1500, 1, 40, 0},
        {"wide from the start", 0, 2, 4, 3000, 0, 0, 30000, 0},
        {"int32 codes, deleted first", -7, 6, 10, 4200, -2000000, 3, 100, 2050},
        {"one group", 74, 3, 3, 1, 12, 0, 5, 0},
        // 10^-400 is 0: the readings are infinite, or NaN for a code of 0, which as the first
        // reading keeps the extremes NaN.
        {"a scale of 0", 0, -400, 4, 300, -2, 0, 5, 0, {0, 1, -1, 2}},
    };
    uint32_t seed = 12345;
    const auto next = [&seed] { return seed = seed * 1103515245u + 12345u; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const VariablesHeader h = make_header(c.base, c.decimals, c.n, 0, c.groups);
        std::vector<std::vector<double>> groups;
        std::vector<int16_t> notes;
        for (int g = 0; g < c.groups; ++g) {
            std::vector<double> codes;
            for (int k = 0; k < c.n; ++k)
                codes.push_back(double(c.start + c.step * g + long(next() >> 8) % c.spread));
            groups.push_back(g == 0 && !c.first_codes.empty() ? c.first_codes : codes);
            notes.push_back(g < c.deleted_first || (g > c.deleted_first && g % 7 == 0) ? NOTE_DELETED_EMPTY : 0);
        }
        // The readings one at a time.
        std::vector<double> readings;
        double sum = 0.0, sum_of_ranges = 0.0, lo = 0.0, hi = 0.0;
        int ranged = 0;
        for (int g = 0; g < c.groups; ++g) {
            if (notes[std::size_t(g)] == NOTE_DELETED_EMPTY) continue;
            const std::vector<double>& codes = groups[std::size_t(g)];
            for (double code : codes) {
                const double x = to_real(code, h);
                if (readings.empty()) lo = hi = x;
                readings.push_back(x);
                sum += x;
                lo = x < lo ? x : lo;
                hi = x > hi ? x : hi;
            }
            sum_of_ranges += range_to_real(*std::max_element(codes.begin(), codes.end()) -
                                               *std::min_element(codes.begin(), codes.end()),
                                           h);
            ++ranged;
        }
        ASSERT_FALSE(readings.empty());
        open_file(h, groups, notes);
        ProcessStudy study;
        ASSERT_EQ(build_histogram(file_, h, SIGMA_FROM_CHART, 20, 1, c.groups, HistogramLimits{}, study), 0);
        pc::dos_close(file_);
        file_ = nullptr;

        const StudyReadings& data = study.data;
        ASSERT_EQ(data.readings.size(), readings.size());
        EXPECT_EQ(std::memcmp(data.readings.data(), readings.data(), readings.size() * sizeof(double)), 0);
        EXPECT_EQ(test::double_bits(data.sum), test::double_bits(sum));
        EXPECT_EQ(test::double_bits(data.lo), test::double_bits(lo));
        EXPECT_EQ(test::double_bits(data.hi), test::double_bits(hi));
        EXPECT_EQ(data.ranged, ranged);
        EXPECT_EQ(test::double_bits(data.sum_of_ranges), test::double_bits(sum_of_ranges));
        Histogram one_at_a_time;
        build_cells(readings, study.scale.lo, study.scale.hi, 20, h, HistogramLimits{}, one_at_a_time);
        EXPECT_EQ(std::vector<int32_t>(study.histogram.counts, study.histogram.counts + study.histogram.cells),
                  std::vector<int32_t>(one_at_a_time.counts, one_at_a_time.counts + one_at_a_time.cells));
        EXPECT_EQ(study.histogram.n, long(readings.size()));
    }
    EXPECT_TRUE(messages.empty());
}

// Cells worked by hand. Readings are given as stored (tenths, or plain reals).
TEST(HistogramCells, AtTheirEdges) {
    const std::vector<double> tenths_95_to_104 = {9.5, 9.6, 9.7, 9.8, 9.9, 10.0, 10.1, 10.2, 10.3, 10.4};
    struct Case {
        const char* name;
        std::vector<double> readings;
        int16_t base, decimals;
        int cells;
        HistogramLimits limits;
        std::vector<double> bounds;
        std::vector<int32_t> counts;
    };
    const Case cases[] = {
        // (10.4 - 9.5) / 5 = 0.18 rounds up to 0.2; 9.45 + 5 x 0.2 reaches 10.4.
        {"half a unit below, whole units wide", tenths_95_to_104, 0, 1, 5, {},
         {9.45, 9.65, 9.85, 10.05, 10.25, 10.45}, {2, 2, 2, 2, 2}},
        // Manual limits inside the data: no offset and no rounding; five widths of 0.18 from
        // 9.5 summed end a hair below 10.4, and the last cell still reaches and holds it.
        {"manual limits", tenths_95_to_104, 0, 1, 5, {1, 9.6, 10.0},
         {9.5, 9.68, 9.86, 10.04, 10.22, 10.4}, {2, 2, 2, 2, 2}},
        // Limits 9.0 / 10.0 below the largest reading: cells of 1.4 / 5 = 0.28 from 9.0, whose
        // sum ends below 10.4; the reading on the upper edge is in the last cell.
        {"manual limits, largest reading on the upper edge", tenths_95_to_104, 0, 1, 5, {1, 9.0, 10.0},
         {9.0, 9.28, 9.56, 9.84, 10.12, 10.4}, {0, 1, 3, 3, 3}},
        // A manual upper limit above the data is the last boundary, and a reading on it counts.
        {"reading on a manual upper limit", {1.0, 1.5, 2.0}, 0, 1, 4, {1, 1.0, 2.0},
         {1.0, 1.25, 1.5, 1.75, 2.0}, {1, 0, 1, 1}},
        // Three readings in 20 cells of 0.1: the 17 empty cells at the top go, down to four.
        {"empty top cells dropped down to four", {1.0, 1.1, 1.2}, 0, 1, 20, {},
         {0.95, 1.05, 1.15, 1.25, 1.35}, {1, 1, 1, 0}},
        // With manual limits the empty cells stay.
        {"manual limits keep empty cells", {1.0, 1.1, 1.3}, 0, 1, 10, {1, 1.0, 3.0},
         {1.0, 1.2, 1.4, 1.6, 1.8, 2.0, 2.2, 2.4, 2.6, 2.8, 3.0}, {2, 1, 0, 0, 0, 0, 0, 0, 0, 0}},
        // Plain reals: the exact width, and the last boundary raised so that 5 is counted.
        {"plain reals", {1, 2, 3, 4, 5}, 0, 0, 4, {}, {1, 2, 3, 4, 5.000001}, {1, 1, 1, 2}},
        // Equal plain reals: cells of no width, and only the raised last one holds them.
        {"equal plain reals", {3, 3, 3}, 0, 0, 4, {}, {3, 3, 3, 3, 3.000001}, {0, 0, 0, 3}},
        // Decimals 2: units of 0.01 and an offset of 0.005. In doubles 34.25 - 34.05 is a hair
        // above 0.2, so the quarter of it rounds up to 0.06, not 0.05.
        {"decimals 2, rounded up", {34.05, 34.10, 34.25}, 33, 2, 4, {},
         {34.045, 34.105, 34.165, 34.225, 34.285}, {2, 0, 0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VariablesHeader h = make_header(c.base, c.decimals, 1, 2, 0);
        double lo = *std::min_element(c.readings.begin(), c.readings.end());
        double hi = *std::max_element(c.readings.begin(), c.readings.end());
        if (c.limits.hist_manual) {
            lo = std::min(lo, c.limits.hist_lower);
            hi = std::max(hi, c.limits.hist_upper);
        }
        Histogram hist;
        build_cells(c.readings, lo, hi, c.cells, h, c.limits, hist);
        ASSERT_EQ(hist.cells, static_cast<int>(c.counts.size()));
        for (int j = 0; j <= hist.cells; ++j) EXPECT_NEAR(hist.bounds[j], c.bounds[std::size_t(j)], 1e-9) << j;
        EXPECT_EQ(std::vector<int32_t>(hist.counts, hist.counts + hist.cells), c.counts);
        EXPECT_EQ(hist.largest, *std::max_element(c.counts.begin(), c.counts.end()));
        EXPECT_EQ(hist.n, static_cast<long>(c.readings.size()));
        EXPECT_EQ(std::accumulate(hist.counts, hist.counts + hist.cells, 0L), hist.n)
            << "every reading in exactly one cell";
    }
}

TEST(HistogramTable, RelativeFrequenciesAreOfAllReadings) {
    // Manual limits 9.0 / 10.0 under readings up to 10.4: the reading on the upper edge is in
    // the last cell, so the cumulative frequency ends at 100.
    Histogram hist;
    const std::vector<double> readings = {9.5, 9.6, 9.7, 9.8, 9.9, 10.0, 10.1, 10.2, 10.3, 10.4};
    build_cells(readings, 9.0, 10.4, 5, make_header(0, 1, 1, 2, 0), HistogramLimits{1, 9.0, 10.0}, hist);
    TextPage page;
    fill_histogram_table(hist, make_header(0, 1, 1, 2, 0), page);
    const std::vector<std::string> expected = {
        "                   HISTOGRAM DATA",
        " CELL      LOWER     CELL    RELATIVE  CUMULATIVE",
        "-----     BOUNDARY FREQUENCY FREQUENCY FREQUENCY",
        "   1         9.00     0         0.00      0.00",
        "   2         9.28     1        10.00     10.00",
        "   3         9.56     3        30.00     40.00",
        "   4         9.84     3        30.00     70.00",
        "   5        10.12     3        30.00    100.00",
        "",
    };
    EXPECT_EQ(histogram_table_lines(hist), 9);
    for (std::size_t line = 0; line < expected.size(); ++line)
        EXPECT_EQ(text_line(page, int(line)), padded(expected[line])) << line;

    // The chi-square is taken over the same readings: the counts of the table against the
    // normal distribution over N = 10 (tests/reference_statistics.py, manual_limits_table).
    const Moments m = compute_moments(readings);
    EXPECT_NEAR(m.mean, 9.95, 1e-12);
    EXPECT_NEAR(chi_square_statistic(m.mean, m.sigma, hist.n, hist.cells, hist.counts, hist.bounds),
                0.3129477163642595, 1e-9);

    // Plain reals take six decimals, of which format_real drops the trailing zeros beyond two.
    build_cells({1, 2, 3, 4, 5.25}, 1, 5.25, 4, make_header(0, 0, 1, 2, 0), HistogramLimits{}, hist);
    fill_histogram_table(hist, make_header(0, 0, 1, 2, 0), page);
    EXPECT_EQ(text_line(page, 3), padded("   1         1.00     2        40.00     40.00"));
    EXPECT_EQ(text_line(page, 4), padded("   2       2.0625     1        20.00     60.00"));
}

TEST_F(ProcessStudyFile, ARangeOfDeletedGroupsEndsTheStudyBeforeAnyPicture) {
    VariablesHeader h = make_header(74, 3, 5, 0, 3);
    open_file(h, {test::PISTON_RINGS.begin(), test::PISTON_RINGS.begin() + 3},
              {-1, NOTE_DELETED_EMPTY, -3});
    test::type("x");
    EXPECT_EQ(show_process_study(file_, new_spc_file_header(KIND_VARIABLES), h, SIGMA_FROM_CHART,
                                 10, 1, 3, 1),
              -1);
    EXPECT_EQ(messages, (std::vector<std::string>{"No more data to report."}));
    EXPECT_EQ(set_video_mode(-1), 3) << "still the text screen";
}

TEST_F(ProcessStudyFile, AGroupPastTheEndOfTheFileIsAReadError) {
    VariablesHeader h = make_header(74, 3, 5, 0, 3);
    open_file(h, {test::PISTON_RINGS.begin(), test::PISTON_RINGS.begin() + 2});
    test::type("x");
    ProcessStudy study;
    EXPECT_EQ(build_histogram(file_, h, SIGMA_FROM_INDIVIDUALS, 10, 1, 3, HistogramLimits{}, study), -1);
    EXPECT_EQ(messages, (std::vector<std::string>{"SPC file read error."}));
}

}  // namespace
