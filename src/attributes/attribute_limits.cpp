// The p, np, c and u averages and three-sigma limits. Sums are kept in integers, arithmetic is
// in doubles, and every average and limit is rounded to single precision as it is stored; each
// limit is computed from the stored (rounded) averages.
#include "attributes/attribute_limits.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

#include "attributes/attribute_setup.h"
#include "datafile/block_io.h"
#include "datafile/sample_io.h"
#include "ui/messages.h"

namespace {

// The stored lower limit: centre - 3 sigma, or 0 when that is negative.
float lower_limit(double centre, double three_sigma) {
    const double lcl = centre - three_sigma;
    return lcl < 0 ? 0.0f : static_cast<float>(lcl);
}

bool uses_sizes(int chart_type) { return chart_type == CHART_P || chart_type == CHART_U; }

// The size total that the sign-bit check looks at, and the total the averages divide by.
int64_t size_total(const AttributeTotals& totals, int chart_type) {
    return uses_sizes(chart_type) ? totals.sizes : totals.n_first;
}

bool sign_bit_set_32(int64_t total) { return total < 0 || total > INT32_MAX; }

void store_p(const AttributeTotals& t, AttributesHeader& h, int calc, int avg_n) {
    if (calc) h.p_bar = static_cast<float>(static_cast<double>(t.defectives) / static_cast<double>(t.sizes));
    if (!avg_n) return;
    h.n_bar = static_cast<float>(static_cast<double>(t.sizes) / t.k);
    const double p = h.p_bar;
    const double three_sigma = 3 * std::sqrt(p * (1 - p) / h.n_bar);
    h.p_ucl_avg_n = static_cast<float>(p + three_sigma);
    h.p_lcl_avg_n = lower_limit(p, three_sigma);
}

// np chart: with CALC off the typed np-bar is the standard value, and its p-bar is np-bar over
// the constant size. A typed np-bar above the size has no spread (the limits are the centre).
void store_np(const AttributeTotals& t, AttributesHeader& h, int calc) {
    if (calc) {
        const double d = static_cast<double>(t.defectives);
        h.np_bar = static_cast<float>(d / t.k);
        h.p_bar = static_cast<float>(d / (static_cast<double>(t.k) * t.n_first));
    }
    const double np = h.np_bar;
    const double p = calc ? static_cast<double>(h.p_bar) : np / t.n_first;
    const double three_sigma = 3 * std::sqrt(std::max(0.0, np * (1 - p)));
    h.np_ucl = static_cast<float>(np + three_sigma);
    h.np_lcl = lower_limit(np, three_sigma);
}

// c chart: the limits about the slot's c-bar, calculated or typed.
void store_c(const AttributeTotals& t, DefectSlot& e, int calc) {
    if (calc) e.c_bar = static_cast<float>(static_cast<double>(t.counts) / t.k);
    const double c = e.c_bar;
    const double three_sigma = 3 * std::sqrt(std::max(0.0, c));
    e.c_ucl = static_cast<float>(c + three_sigma);
    e.c_lcl = lower_limit(c, three_sigma);
}

void store_u(const AttributeTotals& t, AttributesHeader& h, DefectSlot& e, int calc, int avg_n) {
    if (calc) e.u_bar = static_cast<float>(static_cast<double>(t.counts) / static_cast<double>(t.sizes));
    if (!avg_n) return;
    h.n_bar = static_cast<float>(static_cast<double>(t.sizes) / t.k);
    const double u = e.u_bar;
    const double three_sigma = 3 * std::sqrt(u / h.n_bar);
    e.u_ucl_avg_n = static_cast<float>(u + three_sigma);
    e.u_lcl_avg_n = lower_limit(u, three_sigma);
}

// The fields of one group that the averages pass adds up.
struct GroupCounts {
    int32_t size, defectives, count;  // count: of the selected defect slot
    int16_t note;
};

// The fields read straight from a record's bytes, the rest of the record left alone.
GroupCounts record_counts(const uint8_t* record, int selected_defect) {
    return {load_le_int32(record + ATTRIBUTES_SIZE_AT),
            load_le_int32(record + ATTRIBUTES_DEFECTIVES_AT),
            load_le_int32(record + ATTRIBUTES_DEFECTS_AT + 4 * selected_defect),
            load_le_int16(record + ATTRIBUTES_HEAD_AT + HEAD_NOTE_AT)};
}

int add_group_counts(AttributeTotals& totals, const GroupCounts& group, int chart_type) {
    if (totals.groups == 0) totals.n_first = group.size;
    ++totals.groups;
    const bool constant_size = chart_type == CHART_NP || chart_type == CHART_C;
    if (constant_size && group.size != totals.n_first) return ERR_VARIABLE_SIZE;
    if (!is_deleted(group.note)) {
        ++totals.k;
        totals.defectives += group.defectives;
        totals.counts += group.count;
        totals.sizes += group.size;
    }
    if (sign_bit_set_32(size_total(totals, chart_type))) return ERR_TOO_MANY_SAMPLES;
    return 0;
}

// The exact limits of a sample of size n about centre, with the sigma of one unit `unit_var`
// (p(1 - p) for p, u for u); T is rounded to single precision before use.
void exact_limits(double centre, double unit_variance, int32_t n, PlotLimits& out) {
    const double t = static_cast<float>(3 * std::sqrt(unit_variance / n));
    out.exact_upper = static_cast<float>(centre + t);
    out.exact_lower = lower_limit(centre, t);
}

}  // namespace

int add_attribute_group(AttributeTotals& totals, const AttributesSample& sample, int chart_type,
                        int selected_defect) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    return add_group_counts(totals,
                            {sample.size, sample.defectives, sample.defects[selected_defect],
                             sample.head.note},
                            chart_type);
}

int store_attribute_averages(const AttributeTotals& totals, AttributesHeader& header,
                             int chart_type, int calc_averages, int use_average_n,
                             int selected_defect) {
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    // No group that counts, or nothing inspected: every average would divide by zero.
    if (totals.k == 0 || (chart_type != CHART_C && size_total(totals, chart_type) == 0))
        return ERR_NO_MORE_DATA;
    DefectSlot& slot = header.defects[selected_defect];
    switch (chart_type) {
        case CHART_P: store_p(totals, header, calc_averages, use_average_n); break;
        case CHART_NP: store_np(totals, header, calc_averages); break;
        case CHART_C: store_c(totals, slot, calc_averages); break;
        case CHART_U: store_u(totals, header, slot, calc_averages, use_average_n); break;
        default: assert(false && "not an attribute chart");
    }
    return 0;
}

int attribute_averages(std::span<const AttributesSample> groups, AttributesHeader& header,
                       int chart_type, int calc_averages, int use_average_n, int selected_defect) {
    AttributeTotals totals;
    for (const AttributesSample& sample : groups)
        if (int err = add_attribute_group(totals, sample, chart_type, selected_defect)) return err;
    return store_attribute_averages(totals, header, chart_type, calc_averages, use_average_n,
                                    selected_defect);
}

int compute_attribute_averages(pc::DosFile* file, AttributesHeader& header, int chart_type,
                               int first, int last, int calc_averages, int use_average_n,
                               int selected_defect) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    AttributeTotals totals;
    // The records are read a block at a time, and only the fields added up are decoded. Once a
    // block cannot be read whole (a file cut short), the rest is read a record at a time, so
    // that the groups count up to the one that fails.
    std::vector<uint8_t> block(std::size_t(GROUPS_PER_READ) * ATTRIBUTES_SAMPLE_SIZE);
    for (long group = first; group <= last;) {
        const long count = std::min<long>(GROUPS_PER_READ, long(last) - group + 1);
        const bool whole = read_block(file, block.data(), ATTRIBUTES_SAMPLE_SIZE,
                                      attributes_record_position(group), count) == 0;
        const long records = whole ? count : 1;
        if (!whole && read_block(file, block.data(), ATTRIBUTES_SAMPLE_SIZE,
                                 attributes_record_position(group), 1) != 0) {
            show_error(ERR_SPC_READ);
            return -1;
        }
        for (long i = 0; i < records; ++i) {
            const GroupCounts counts =
                record_counts(block.data() + i * ATTRIBUTES_SAMPLE_SIZE, selected_defect);
            if (int err = add_group_counts(totals, counts, chart_type)) {
                show_error(err);
                return -1;
            }
        }
        group += records;
    }
    if (int err = store_attribute_averages(totals, header, chart_type, calc_averages,
                                           use_average_n, selected_defect)) {
        show_error(err);
        return -1;
    }
    return 0;
}

namespace {

// The exact limits of a p or u sample of each size, computed once for each size met: the
// sizes of a file's samples repeat, and each computation is a square root.
class ExactLimitsBySize {
public:
    ExactLimitsBySize(double centre, double unit_variance)
        : centre_(centre), unit_variance_(unit_variance) {}
    void operator()(int32_t n, PlotLimits& out) {
        Entry& e = entries_[std::size_t(uint32_t(n) % ENTRIES)];
        if (!e.used || e.n != n) {
            PlotLimits limits{};
            exact_limits(centre_, unit_variance_, n, limits);
            e = Entry{true, n, limits.exact_upper, limits.exact_lower};
        }
        out.exact_upper = e.upper;
        out.exact_lower = e.lower;
    }

private:
    struct Entry {
        bool used;
        int32_t n;
        float upper, lower;
    };
    static constexpr std::size_t ENTRIES = 256;
    double centre_, unit_variance_;
    Entry entries_[ENTRIES] = {};
};

// The centre and the variance of one unit of a p or u chart (p(1 - p) for p, u for u).
std::pair<double, double> centre_and_unit_variance(const AttributesHeader& header, int chart_type,
                                                   int selected_defect) {
    if (chart_type == CHART_P) {
        const double p = header.p_bar;
        return {p, p * (1 - p)};
    }
    const double u = header.defects[selected_defect].u_bar;
    return {u, u};
}

// select_plot_limits with the exact limits of a p or u sample from exact(n, out).
template <typename Exact>
PlotLimits plot_limits(const AttributesHeader& header, int chart_type, int selected_defect,
                       int use_average_n, const AttributesSample& sample, Exact&& exact) {
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    const DefectSlot& slot = header.defects[selected_defect];
    const int32_t n = sample.size;
    PlotLimits out{true, 0, 0, 0, 0, 0};
    float avg_upper = 0, avg_lower = 0;
    switch (chart_type) {
        case CHART_P: {
            if (n <= 0) return PlotLimits{false, 0, 0, 0, 0, 0};
            out.value = static_cast<float>(static_cast<double>(sample.defectives) / n);
            exact(n, out);
            avg_upper = header.p_ucl_avg_n;
            avg_lower = header.p_lcl_avg_n;
            break;
        }
        case CHART_U: {
            if (n <= 0) return PlotLimits{false, 0, 0, 0, 0, 0};
            out.value = static_cast<float>(static_cast<double>(sample.defects[selected_defect]) / n);
            exact(n, out);
            avg_upper = slot.u_ucl_avg_n;
            avg_lower = slot.u_lcl_avg_n;
            break;
        }
        case CHART_NP:
            out.value = static_cast<float>(sample.defectives);
            out.upper = out.exact_upper = header.np_ucl;
            out.lower = out.exact_lower = header.np_lcl;
            return out;
        case CHART_C:
            out.value = static_cast<float>(sample.defects[selected_defect]);
            out.upper = out.exact_upper = slot.c_ucl;
            out.lower = out.exact_lower = slot.c_lcl;
            return out;
        default: assert(false && "not an attribute chart"); return out;
    }
    out.upper = out.exact_upper;
    out.lower = out.exact_lower;
    if (use_average_n) {
        // A value beyond the average-size limit, or beyond its own limit, is drawn against its
        // own limit, so that it is shown inside or outside exactly as its size makes it.
        if (!(out.value > out.exact_upper || out.value > avg_upper)) out.upper = avg_upper;
        if (!(out.value < out.exact_lower || out.value < avg_lower)) out.lower = avg_lower;
    }
    return out;
}

// The plotted values and limits of every sample, the chart fixed for the loop.
template <int Chart>
void plot_all_limits(const AttributesHeader& header, int selected_defect, int use_average_n,
                     std::span<const AttributesSample> samples, ExactLimitsBySize& exact,
                     PlotLimits* out) {
    for (std::size_t i = 0; i < samples.size(); ++i)
        out[i] = plot_limits(header, Chart, selected_defect, use_average_n, samples[i], exact);
}

using PlotAllLimits = void (*)(const AttributesHeader&, int, int, std::span<const AttributesSample>,
                               ExactLimitsBySize&, PlotLimits*);
// By chart, from CHART_P on.
constexpr PlotAllLimits PLOT_ALL_LIMITS[] = {plot_all_limits<CHART_P>, plot_all_limits<CHART_NP>,
                                             plot_all_limits<CHART_C>, plot_all_limits<CHART_U>};

}  // namespace

PlotLimits select_plot_limits(const AttributesHeader& header, int chart_type,
                              int selected_defect, int use_average_n,
                              const AttributesSample& sample) {
    const std::pair<double, double> centre = centre_and_unit_variance(header, chart_type, selected_defect);
    return plot_limits(header, chart_type, selected_defect, use_average_n, sample,
                       [&centre](int32_t n, PlotLimits& out) {
                           exact_limits(centre.first, centre.second, n, out);
                       });
}

void select_all_plot_limits(const AttributesHeader& header, int chart_type, int selected_defect,
                            int use_average_n, std::span<const AttributesSample> samples,
                            PlotLimits* out) {
    const auto [centre, unit_variance] = centre_and_unit_variance(header, chart_type, selected_defect);
    ExactLimitsBySize exact(centre, unit_variance);
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    PLOT_ALL_LIMITS[chart_type - CHART_P](header, selected_defect, use_average_n, samples, exact,
                                          out);
}
