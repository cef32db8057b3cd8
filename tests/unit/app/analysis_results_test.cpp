// The control limits, the process study and the attribute averages over the reference data sets
// and the large files of the benchmarks, in many settings, each result written as a line (reals
// in hexadecimal, so that a line differs when a single bit does) and compared with the lines
// recorded in tests/data/analysis_results.txt. With VARDEK_RECORD_ANALYSIS=1 the test writes
// that file instead: the results of the code as it stands, to hold it to them when it changes.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <span>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "attributes/attribute_limits.h"
#include "attributes/attribute_setup.h"
#include "attributes_files.h"
#include "datafile/sample_io.h"
#include "support/bench_files.h"
#include "ui/globals.h"
#include "variables/control_limits.h"
#include "variables/histogram.h"
#include "variables_files.h"

namespace {

using test::Bytes;

// VARDEK_SOURCE_DIR has to be a string literal, since it is joined to the path by the
// preprocessor's adjacent strings. A recording run writes into the source tree.
const char* const RESULTS_FILE = VARDEK_SOURCE_DIR "/tests/data/analysis_results.txt";

// The lines of the results: a line "== run" before each run's lines "what: value".
class Results {
public:
    // The %a form gives back the exact bits of a double, where a decimal form could round two
    // different values to the same text. Floats passed in here widen to double without loss.
    void real(const std::string& what, double value) {
        char text[64];
        std::snprintf(text, sizeof text, "%a", value);
        line(what, text);
    }
    void number(const std::string& what, long value) { line(what, std::to_string(value)); }
    // The quotes make an empty text and leading or trailing spaces visible in the record. A text
    // must hold no line break, because the record is read back line by line.
    void text(const std::string& what, const std::string& value) { line(what, "\"" + value + "\""); }
    void line(const std::string& what, const std::string& value) {
        lines_.push_back(what + ": " + value);
    }
    // The comparison at the end looks for the "== " prefix to name the run in which a line
    // differs.
    void start_run(const std::string& run) { lines_.push_back("== " + run); }
    const std::vector<std::string>& lines() const { return lines_; }

private:
    std::vector<std::string> lines_;
};

// A 64-bit FNV-1a digest of the bits of many values, for results too many to list.
struct Digest {
    uint64_t h = 1469598103934665603ull;
    // The state carries over between calls, so adding two pieces equals adding them joined, and
    // the order of the values matters. The multiplication wraps modulo 2^64, as unsigned
    // arithmetic does.
    void add(const void* data, std::size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (std::size_t i = 0; i < size; ++i) h = (h ^ p[i]) * 1099511628211ull;
    }
    // Padded to 16 digits so that leading zeros stay; with the terminator that is 17 characters of
    // the 20.
    std::string hex() const {
        char text[20];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(h));
        return text;
    }
};

// A file to study: its whole image in bytes, and beside it the header already decoded, because the
// functions under test take both an open file and a header.
struct VariablesCase {
    std::string name;
    VariablesHeader header;
    Bytes bytes;
};
struct AttributesCase {
    std::string name;
    AttributesHeader header;
    Bytes bytes;
};

// Builds one note per group, zero for a group that is kept. The numbers are 1-based and the marks
// alternate between NOTE_DELETED_EMPTY and a negative note number, so both kinds are exercised.
// For {1, 3, 17, 40} group 1 gets the empty mark, group 3 gets -3, group 17 the empty mark and
// group 40 gets -5, as note has already been raised when it is negated.
std::vector<int16_t> deleted_at(std::size_t groups, std::initializer_list<std::size_t> numbers) {
    std::vector<int16_t> notes(groups, 0);
    int16_t note = 1;
    for (std::size_t k : numbers) notes[k - 1] = note++ % 2 ? NOTE_DELETED_EMPTY : -note;
    return notes;
}

// The data sets in the forms a file can take: scaled integers and plain reals, groups and single
// readings, with and without deletions. The order and names of the cases are part of the record,
// so a case added or moved here needs a new recording.
std::vector<VariablesCase> variables_cases() {
    using test::make_header;
    using test::variables_file;
    std::vector<VariablesCase> out;
    auto add = [&out](std::string name, VariablesHeader h, const std::vector<std::vector<double>>& groups,
                      const std::vector<int16_t>& notes = {}) {
        // The count is derived from the groups handed in, so header and data agree: 40 groups of 5
        // give 200 readings. record_limits divides it by the sample size to get the groups back.
        // The header is a copy, so callers can share one.
        h.reading_count = uint16_t(groups.size() * std::size_t(h.sample_size));
        out.push_back({std::move(name), h, variables_file(h, groups, notes)});
    };
    auto specified = [](VariablesHeader h, double nominal, double lsl, double usl) {
        h.nominal = nominal;
        h.lower_spec = lsl;
        h.upper_spec = usl;
        return h;
    };
    const auto& rings = test::PISTON_RINGS;
    const VariablesHeader piston = specified(make_header(74, 3, 5, 2, 40), 74.0, 73.95, 74.05);
    add("pistonrings", piston, rings);
    add("pistonrings deleted", piston, rings, deleted_at(rings.size(), {1, 3, 17, 40}));
    // The same readings as plain reals (doubles in the file) and as hundred-thousandths (int32).
    std::vector<std::vector<double>> reals, fine;
    // The raw numbers are thousandths above 74. A raw 30 becomes the real 74.03 in one list and
    // 3000 hundred-thousandths in the other, so the cases describe the same rings and differ in
    // storage and rounding.
    for (const auto& group : rings) {
        reals.emplace_back();
        fine.emplace_back();
        for (double raw : group) {
            reals.back().push_back(raw / 1000.0 + 74);
            fine.back().push_back(raw * 100);
        }
    }
    add("pistonrings reals", specified(make_header(0, 0, 5, 2, 40), 74.0, 73.95, 74.05), reals);
    add("pistonrings int32", specified(make_header(74, 5, 5, 2, 40), 74.0, 73.95, 74.05), fine);
    // The nominal on the lower specification: an upper tolerance only.
    add("pistonrings one-sided", specified(make_header(74, 3, 5, 2, 40), 73.95, 73.95, 74.05), rings);
    const auto viscosity = test::singles(test::VISCOSITY);
    // The moving span runs from the smallest, 2, to 10, which leaves few full windows at the ends
    // of 35 readings.
    for (int16_t m : {2, 3, 10})
        add("viscosity m=" + std::to_string(m), specified(make_header(33, 2, 1, m, 35), 34.0, 30.0, 38.0),
            viscosity);
    // Readings 2 and 3 are neighbours, so with a span of 3 the deletions fall together inside one
    // window near the start, while reading 20 is a single gap.
    add("viscosity m=3 deleted", specified(make_header(33, 2, 1, 3, 35), 34.0, 30.0, 38.0), viscosity,
        deleted_at(viscosity.size(), {2, 3, 20}));
    std::vector<std::vector<double>> viscosity_reals;
    for (double raw : test::VISCOSITY) viscosity_reals.push_back({raw / 100.0 + 33});
    add("viscosity reals", specified(make_header(0, 0, 1, 2, 35), 34.0, 30.0, 38.0), viscosity_reals);

    // These files come ready made with their own headers, so they go round add(), which would
    // recompute the reading count and rebuild the bytes.
    for (auto [name, file] : {std::pair{"bench study", bench_files::study_file()},
                              std::pair{"bench chart", bench_files::chart_file()},
                              std::pair{"bench compare", bench_files::compare_variables_file()}})
        out.push_back({name, file.header, file.bytes});
    return out;
}

std::vector<AttributesCase> attributes_cases() {
    using namespace reference;
    std::vector<AttributesCase> out;
    // The samples are taken by value: marking deletions changes this case's copy, and the caller's
    // list can be used again, as cloth is for two cases.
    auto add = [&out](std::string name, std::vector<AttributesSample> samples,
                      std::initializer_list<std::size_t> deleted = {}, int defect_count = 0) {
        // The sample numbers are 1-based, and the mark has to be set before attributes_file()
        // turns the samples into bytes.
        for (std::size_t k : deleted) samples[k - 1].head.note = NOTE_DELETED_EMPTY;
        AttributesHeader h = new_attributes_header();
        h.defect_count = int16_t(defect_count);
        h.group_count = uint16_t(samples.size());
        out.push_back({std::move(name), h, test::attributes_file(h, samples)});
    };
    add("orangejuice", test::orange_juice());
    add("orangejuice deleted", test::orange_juice(), {15, 23});
    add("circuit", test::circuit_boards());
    add("circuit deleted", test::circuit_boards(), {6, 20});
    std::vector<AttributesSample> pc, cloth, slots;
    for (std::size_t i = 0; i < PCMANUFACT.size(); ++i)
        pc.push_back(test::attribute_sample(int16_t(i + 1), PCMANUFACT_SIZE, 0, PCMANUFACT[i]));
    for (std::size_t i = 0; i < DYEDCLOTH.size(); ++i)
        cloth.push_back(test::attribute_sample(int16_t(i + 1), DYEDCLOTH_SIZES[i], 0, DYEDCLOTH[i]));
    // The circuit boards' defects spread over three slots, with defectives.
    for (std::size_t i = 0; i < CIRCUIT.size(); ++i) {
        // The three slots add up to x whatever the rounding, since the last one takes the
        // remainder. For x = 10 there are 5 defectives and slots of 3, 5 and 2. The sizes run from
        // 100 to 160 in steps of 10, so limits that depend on the size vary too.
        const int32_t x = CIRCUIT[i];
        slots.push_back(test::attribute_sample(int16_t(i + 1), 100 + int32_t(i % 7) * 10, x / 2, 0,
                                               {x / 3, x / 2, x - x / 3 - x / 2}));
    }
    add("pcmanufact", pc);
    add("dyedcloth", cloth);
    add("dyedcloth deleted", cloth, {1, 7});
    // Three defect slots make record_attributes repeat its runs for slot 2 as well as slot 0.
    add("circuit slots", slots, {4}, 3);
    for (auto [name, file] : {std::pair{"bench uchart", bench_files::uchart_file()},
                              std::pair{"bench compare", bench_files::compare_attributes_file()}})
        out.push_back({name, file.header, file.bytes});
    return out;
}

// Collects the lines of one long test. The helpers below append to results in call order, and
// name_ has to be set before they start a run, because it heads each run's title.
class AnalysisResults : public test::DataFileTest {
protected:
    // Runs `work` with a key queued for a message, and notes the messages it showed.
    template <typename Work>
    int run(Work work) {
        // The messages are emptied first so that the run lists its own. The typed key answers a
        // message that waits for one, which would otherwise hold up the test, and the keys are
        // cleared afterwards so that an unused key does not reach the next run.
        messages.clear();
        test::type(" ");
        const int result = work();
        test::console().keys.clear();
        // Result and messages are recorded for failing work too, so a change in how a setting is
        // refused also shows. Callers stop at a nonzero result and record no values for it.
        results.number("result", result);
        std::string shown;
        for (const std::string& m : messages) shown += (shown.empty() ? "" : "; ") + m;
        results.text("messages", shown);
        return result;
    }
    // Writes the bytes as a file and opens it for reading; the caller closes it. Cases reuse the
    // same name, so one file has to be closed before the next is written. A function that returns
    // a value cannot use ASSERT, so the caller repeats the null check.
    pc::DosFile* open(const std::string& name, const Bytes& bytes) {
        write_file(name, bytes);
        pc::DosFile* file = pc::dos_open("D:\\" + name, pc::OpenMode::read);
        EXPECT_NE(file, nullptr);
        return file;
    }

    // Runs the limits for each chart type over three ranges, calculated and typed. The loop over
    // the charts relies on the chart constants being consecutive.
    void record_limits(pc::DosFile* file, const VariablesHeader& stored) {
        const int groups = stored.reading_count / stored.sample_size;
        // Group numbers are 1-based and inclusive. The part ranges drop two groups at either end:
        // of 40 groups they keep 3 to 38.
        const struct {
            const char* name;
            int output, start, end;
        } ranges[] = {{"screen all", 16, 1, groups},
                      {"screen part", 16, 3, groups - 2},
                      {"printer part", OUTPUT_PRINTER, 3, groups - 2}};
        for (int chart = CHART_INDIVIDUALS; chart <= CHART_TESTS; ++chart)
            for (const auto& r : ranges)
                for (int recompute : {1, 0}) {
                    results.start_run(name_ + " | limits chart " + std::to_string(chart) + " " +
                                       r.name + (recompute ? " calc" : " typed"));
                    // A fresh copy for each run, since the call may write to the header and a
                    // value left by one run would leak into the next. The two averages stand for
                    // what a user typed, for the runs that do not recompute: base 74 gives a mean
                    // of 74.0015.
                    VariablesHeader h = stored;
                    h.mean_xbar = h.base + 0.0015;
                    h.mean_range = 0.02;
                    // Zeroed so that a field the call leaves alone is recorded as zero and not as
                    // whatever was in memory, which would make the record differ from run to run.
                    ChartLimits limits{};
                    int palette[CHART_PALETTE_SIZE] = {};
                    if (run([&] {
                            return compute_chart_limits(file, h, chart, r.output, limits, r.start,
                                                        r.end, palette, recompute);
                        }) != 0)
                        continue;
                    // The header fields are listed beside the limits because the header is passed
                    // by reference, and what the call stores there is a result as well.
                    const std::pair<const char*, double> reals[] = {
                        {"max_value", limits.max_value},   {"min_value", limits.min_value},
                        {"max_range", limits.max_range},   {"grand_mean", limits.grand_mean},
                        {"mean_range", limits.mean_range}, {"ucl_x", limits.ucl_x},
                        {"lcl_x", limits.lcl_x},           {"ucl_r", limits.ucl_r},
                        {"header mean_xbar", h.mean_xbar}, {"header mean_range", h.mean_range},
                        {"header ucl_x", h.ucl_x},         {"header lcl_x", h.lcl_x},
                        {"header ucl_r", h.ucl_r}};
                    for (const auto& [what, value] : reals) results.real(what, value);
                    results.number("num_width", limits.num_width);
                    results.number("num_precision", limits.num_precision);
                    results.text("summary 1", limits.labels[LABEL_SUMMARY_LINE1]);
                    results.text("summary 2", limits.labels[LABEL_SUMMARY_LINE2]);
                }
    }

    // Records a study from the readings down to the printed page, in the order the values are
    // derived, so the first line that differs points to the earliest stage that changed.
    void record_study(const std::string& what, pc::DosFile* file, const VariablesHeader& header,
                      int source, int cells, int start, int end, const HistogramLimits& limits) {
        results.start_run(name_ + " | study " + what);
        ProcessStudy study;
        if (run([&] {
                return build_histogram(file, header, source, cells, start, end, limits, study);
            }) != 0)
            return;
        const StudyReadings& d = study.data;
        results.number("readings", long(d.readings.size()));
        results.real("readings hi", d.hi);
        results.real("readings lo", d.lo);
        results.real("sum_of_ranges", d.sum_of_ranges);
        results.number("ranged", d.ranged);
        // A range whose groups are all deleted can succeed without readings. The moments, cells
        // and page are then left out of the record.
        if (d.readings.empty()) return;
        results.real("moments mean", study.moments.mean);
        results.real("moments sigma", study.moments.sigma);
        results.real("moments skewness", study.moments.skewness);
        results.real("moments kurtosis", study.moments.kurtosis);
        results.real("scale hi", study.scale.hi);
        results.real("scale lo", study.scale.lo);
        results.real("scale mean", study.scale.mean);
        results.real("scale sigma", study.scale.sigma);
        const Histogram& h = study.histogram;
        results.number("cells", h.cells);
        std::string bounds, counts;
        // There is one more bound than there are cells: 10 cells have 11 bounds and 10 counts, so
        // the count is skipped on the last pass.
        for (int c = 0; c <= h.cells; ++c) {
            char bound[32];
            std::snprintf(bound, sizeof bound, " %a", h.bounds[c]);
            bounds += bound;
            if (c < h.cells) counts += " " + std::to_string(h.counts[c]);
        }
        results.line("bounds", bounds);
        results.line("counts", counts);
        results.number("largest", h.largest);
        results.number("n", h.n);
        // Computed from the study just built, and used again below to fill the page, so numbers
        // and text describe the same result.
        const CapabilityResult r = study_capability(study, header);
        const std::pair<const char*, double> reals[] = {
            {"mean", r.mean},           {"sigma", r.sigma},
            {"skewness", r.skewness},   {"kurtosis", r.kurtosis},
            {"chi_square", r.chi_square}, {"probability", r.probability},
            {"pct_below_lsl", r.pct_below_lsl}, {"pct_above_usl", r.pct_above_usl},
            {"cpk", r.cpk},             {"cp", r.cp}};
        for (const auto& [name, value] : reals) results.real(name, value);
        // One page serves both texts. The study page has to be recorded before the histogram table
        // is filled into the same page.
        TextPage page;
        clear_text_page(page);
        fill_study_page(r, header, source, page);
        for (int line = 0; line < STUDY_PAGE_LINES; ++line)
            results.text("page " + std::to_string(line), text_line(page, line));
        fill_histogram_table(h, header, page);
        for (int line = 0; line < histogram_table_lines(h) - 1; ++line)
            results.text("table " + std::to_string(line), text_line(page, line));
    }

    // Runs the studies for each source of sigma, number of cells and range, eight in all, and then
    // two more with histogram limits placed relative to the readings.
    void record_studies(pc::DosFile* file, const VariablesHeader& header) {
        const int groups = header.reading_count / header.sample_size;
        // The scale of the whole file, for histogram limits inside it and beyond it.
        ProcessStudy whole;
        // This first study is a probe for the scale. It queues and clears its key by hand instead
        // of going through run(), which would add lines to the record.
        test::type(" ");
        // The readings are looked at after a successful build. Without both conditions lo and hi
        // describe no data, and the limits made from them would mean nothing.
        const bool scaled = build_histogram(file, header, SIGMA_FROM_INDIVIDUALS, 10, 1, groups,
                                            HistogramLimits{}, whole) == 0 &&
                            !whole.data.readings.empty();
        test::console().keys.clear();
        // Worked out even if the probe failed, but used only past the check of scaled below.
        const double lo = whole.data.lo, hi = whole.data.hi, span = hi - lo;
        for (int source : {SIGMA_FROM_INDIVIDUALS, SIGMA_FROM_CHART})
            for (int cells : {10, 20})
                for (auto [range, start, end] : {std::tuple{"all", 1, groups},
                                                 std::tuple{"part", 3, groups - 2}})
                    record_study("source " + std::to_string(source) + " cells " +
                                     std::to_string(cells) + " " + range,
                                 file, header, source, cells, start, end, HistogramLimits{});
        // For readings from 0 to 60, the limits inside are 15 and 45, which leave readings outside
        // the histogram. The limits beyond are -20 and 72, uneven on purpose of coverage, so a
        // mix-up of the two sides would show.
        if (!scaled) return;
        // The histogram limits, inside the readings' scale and beyond it.
        record_study("limits inside", file, header, SIGMA_FROM_CHART, 10, 1, groups,
                     HistogramLimits{1, lo + span / 4, hi - span / 4});
        record_study("limits beyond", file, header, SIGMA_FROM_CHART, 10, 1, groups,
                     HistogramLimits{1, lo - span / 3, hi + span / 5});
    }

    // Loads all samples once and passes them to each run, which compares limits made from these
    // records with those the file passes produce. The transfer numbers groups from 1.
    void record_attributes(pc::DosFile* file, const AttributesCase& c) {
        const int groups = c.header.group_count;
        std::vector<AttributesSample> samples(static_cast<std::size_t>(groups));
        ASSERT_EQ(transfer_attribute_samples(file, samples.data(), 1, groups, TRANSFER_READ), 0);
        // Slot 0 is run for every file. Slot 2 is added for files with at least two defect slots
        // in use.
        std::vector<int> slots = {0};
        if (c.header.defect_count >= 2) slots.push_back(2);
        // Every combination of chart, slot, calculated or typed averages, average or own sample
        // size, and range. As with the variables charts, the constants from CHART_P to CHART_U
        // have to be consecutive.
        for (int chart = CHART_P; chart <= CHART_U; ++chart)
            for (int slot : slots)
                for (int calc : {1, 0})
                    for (int avg_n : {1, 0})
                        for (auto [range, first, last] : {std::tuple{"all", 1, groups},
                                                          std::tuple{"part", 3, groups - 2}}) {
                            results.start_run(name_ + " | chart " + std::to_string(chart) +
                                               " slot " + std::to_string(slot) + " calc " +
                                               std::to_string(calc) + " avgn " +
                                               std::to_string(avg_n) + " " + range);
                            record_attribute_chart(file, c.header, samples, chart, slot, calc,
                                                   avg_n, first, last);
                        }
    }

    // The header comes by value, so the typed averages set here and the results written over them
    // stay within one run.
    void record_attribute_chart(pc::DosFile* file, AttributesHeader h,
                                const std::vector<AttributesSample>& samples, int chart, int slot,
                                int calc, int avg_n, int first, int last) {
        // The averages as typed on the form, for the runs without CALC.
        h.p_bar = 0.2f;
        h.np_bar = 8.0f;
        h.np_ucl = 15.5f;
        h.np_lcl = 1.25f;
        h.n_bar = 40.0f;
        // A reference into h, not a copy: the averages set through it reach the call, and after
        // the call it reads the new values.
        DefectSlot& e = h.defects[slot];
        e.c_bar = 20.0f;
        e.c_ucl = 31.5f;
        e.c_lcl = 8.5f;
        e.u_bar = 0.5f;
        // Taken after the typed averages are set and before the call overwrites them. The one-pass
        // check at the end has to start from the same input as this run.
        const AttributesHeader typed = h;
        if (run([&] {
                return compute_attribute_averages(file, h, chart, first, last, calc, avg_n, slot);
            }) != 0)
            return;
        const std::pair<const char*, float> reals[] = {
            {"p_bar", h.p_bar},         {"np_bar", h.np_bar},       {"p_ucl_avg_n", h.p_ucl_avg_n},
            {"p_lcl_avg_n", h.p_lcl_avg_n}, {"np_ucl", h.np_ucl},   {"np_lcl", h.np_lcl},
            {"n_bar", h.n_bar},         {"c_bar", e.c_bar},         {"u_bar", e.u_bar},
            {"u_ucl_avg_n", e.u_ucl_avg_n}, {"u_lcl_avg_n", e.u_lcl_avg_n}, {"c_ucl", e.c_ucl},
            {"c_lcl", e.c_lcl}};
        for (const auto& [name, value] : reals) results.real(name, value);
        Digest digest;
        double upper = 0, lower = 0;
        // The range is 1-based and inclusive: 3 to 38 starts at the third record and holds 36
        // samples.
        const std::span<const AttributesSample> range(samples.data() + first - 1,
                                                      std::size_t(last - first + 1));
        std::vector<PlotLimits> all(range.size());
        select_all_plot_limits(h, chart, slot, avg_n, range, all.data());
        // Two index bases meet here: samples covers the whole file and all covers the range. With
        // first = 3, sample 3 is samples[2] and all[0].
        for (int k = first; k <= last; ++k) {
            const PlotLimits p = select_plot_limits(h, chart, slot, avg_n, samples[std::size_t(k - 1)]);
            const PlotLimits& q = all[std::size_t(k - first)];
            // The fields are copied into arrays so that the comparison and the digest see the
            // floats and no padding bytes. Comparing bits also tells 0 from -0 and lets a NaN
            // equal itself, which == would not.
            const float values[] = {p.value, p.upper, p.lower, p.exact_upper, p.exact_lower};
            const float all_values[] = {q.value, q.upper, q.lower, q.exact_upper, q.exact_lower};
            EXPECT_TRUE(p.has_point == q.has_point && std::memcmp(values, all_values, sizeof values) == 0)
                << "the limits of all samples at sample " << k;
            digest.add(&p.has_point, 1);
            digest.add(values, sizeof values);
            // A digest tells that something changed but not by how much. The sums of the drawn
            // limits give a number to compare beside it.
            upper += p.upper;
            lower += p.lower;
        }
        results.real("drawn upper sum", upper);
        results.real("drawn lower sum", lower);
        results.line("drawn digest", digest.hex());
        // Adds no lines to the record: this check compares two ways of computing the same chart
        // within the present code.
        expect_same_chart_in_one_pass(file, typed, h, all, chart, slot, calc, avg_n, first, last);
    }

    // The chart's pass that reads each group once leaves the header and the points that the
    // averages pass and the points of the records left.
    static void expect_same_chart_in_one_pass(pc::DosFile* file, AttributesHeader h,
                                              const AttributesHeader& expected,
                                              const std::vector<PlotLimits>& points, int chart,
                                              int slot, int calc, int avg_n, int first, int last) {
        // Sized for the range before the call, which fills it; its index 0 is sample number first.
        PlottedPoints pass(points.size());
        ASSERT_EQ(compute_attribute_chart(file, h, chart, first, last, calc, avg_n, slot, pass), 0);
        // Comparing the encoded bytes covers all that is stored in a header without a list of its
        // fields, so a newly encoded field is checked too.
        EXPECT_EQ(encode_attributes_header(h), encode_attributes_header(expected));
        for (std::size_t i = 0; i < points.size(); ++i) {
            const PlotLimits& p = points[i];
            const PlotLimits q = pass.at(i);
            const float values[] = {p.value, p.upper, p.lower, p.exact_upper, p.exact_lower};
            const float pass_values[] = {q.value, q.upper, q.lower, q.exact_upper, q.exact_lower};
            EXPECT_TRUE(p.has_point == q.has_point &&
                        std::memcmp(values, pass_values, sizeof values) == 0)
                << "the one pass at sample " << long(first) + long(i);
        }
    }

    Results results;
    std::string name_;
};

// Variables cases come first, then attributes cases, and the lines are compared by position.
// Changing the order of cases or of runs therefore breaks the match even when the numbers are the
// same.
TEST_F(AnalysisResults, SameAsRecorded) {
    for (const VariablesCase& c : variables_cases()) {
        name_ = "variables " + c.name;
        pc::DosFile* file = open("VARS.SPC", c.bytes);
        // Stops the whole test, since the recorders would use the null file and the lines after it
        // would no longer line up.
        ASSERT_NE(file, nullptr);
        record_limits(file, c.header);
        record_studies(file, c.header);
        pc::dos_close(file);
    }
    for (const AttributesCase& c : attributes_cases()) {
        name_ = "attributes " + c.name;
        pc::DosFile* file = open("ATTRS.SPC", c.bytes);
        ASSERT_NE(file, nullptr);
        record_attributes(file, c);
        pc::dos_close(file);
    }
    const std::vector<std::string>& got = results.lines();

    // A value that begins with 1 switches to recording; unset or anything else compares.
    if (const char* record = std::getenv("VARDEK_RECORD_ANALYSIS"); record && *record == '1') {
        // Binary mode keeps the line ends as written on every platform, and the reading below uses
        // it too.
        std::ofstream out(RESULTS_FILE, std::ios::binary);
        for (const std::string& line : got) out << line << '\n';
        // Ends the test here, so the fresh lines are not compared with themselves, and a recording
        // run is reported as skipped and not as passed.
        GTEST_SKIP() << "recorded " << got.size() << " lines in " << RESULTS_FILE;
    }
    std::ifstream in(RESULTS_FILE, std::ios::binary);
    ASSERT_TRUE(in) << RESULTS_FILE;
    std::vector<std::string> expected;
    for (std::string line; std::getline(in, line);) expected.push_back(line);
    int shown = 0;
    std::string run;
    // Runs to the longer of the two lists, so lines missing on either side appear as "(none)". One
    // inserted line shifts all that follow, hence the stop after 20 differences.
    for (std::size_t i = 0; i < std::max(got.size(), expected.size()) && shown < 20; ++i) {
        const std::string e = i < expected.size() ? expected[i] : "(none)";
        const std::string g = i < got.size() ? got[i] : "(none)";
        // The run is named from the recorded side, so after a shift the heading tells where the
        // recorded line belongs.
        if (e.rfind("== ", 0) == 0) run = e;
        if (e != g) {
            ADD_FAILURE() << "line " << i + 1 << " of " << run << "\n  recorded: " << e
                          << "\n  now:      " << g;
            ++shown;
        }
    }
    // Stands outside the loop so that a difference in length is reported even when the 20 shown
    // lines end the loop early.
    EXPECT_EQ(got.size(), expected.size());
}

}  // namespace
