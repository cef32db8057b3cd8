// The p, np, c and u averages and three-sigma limits. Sums are kept in integers, arithmetic is
// in doubles (a count per unit in single precision where that rounds the same), and every
// average and limit is rounded to single precision as it is stored; each limit is computed
// from the stored (rounded) averages.
#include "attributes/attribute_limits.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <memory>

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
inline GroupCounts record_counts(const uint8_t* record, int selected_defect) {
    return {load_le_int32(record + ATTRIBUTES_SIZE_AT),
            load_le_int32(record + ATTRIBUTES_DEFECTIVES_AT),
            load_le_int32(record + ATTRIBUTES_DEFECTS_AT + 4 * selected_defect),
            load_le_int16(record + ATTRIBUTES_HEAD_AT + HEAD_NOTE_AT)};
}

// The same fields of a sample in memory.
GroupCounts sample_counts(const AttributesSample& sample, int selected_defect) {
    return {sample.size, sample.defectives, sample.defects[selected_defect], sample.head.note};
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

// How many records the attributes passes read at a time: half the variables passes' block, so
// that the block and what a chart's pass keeps of each group (8 bytes) stay within the free heap
// the C library keeps between passes rather than being given back and faulted in again.
constexpr long ATTRIBUTE_GROUPS_PER_READ = GROUPS_PER_READ / 2;

// Groups first..last (1-based) of an open attributes file added to the totals, the records read
// a block at a time and only the fields the charts use decoded; each block once added is handed
// to keep(the index from 0 of its first group, its records, how many). Once a block cannot be
// read whole (a file cut short), the rest is read a record at a time, so that the groups count
// up to the one that fails. Returns 0 or the number of the message that ends the pass. The
// totals run in a local of their own, which what keep stores cannot alias.
template <typename Keep>
int count_groups(pc::DosFile* file, int chart_type, int first, int last, int selected_defect,
                 AttributeTotals& totals_out, Keep&& keep) {
    AttributeTotals totals;
    const long block_size = std::clamp(long(last) - first + 1, 1L, ATTRIBUTE_GROUPS_PER_READ);
    const auto block =
        std::make_unique_for_overwrite<uint8_t[]>(std::size_t(block_size) * ATTRIBUTES_SAMPLE_SIZE);
    for (long group = first; group <= last;) {
        const long count = std::min<long>(block_size, long(last) - group + 1);
        const bool whole = read_block(file, block.get(), ATTRIBUTES_SAMPLE_SIZE,
                                      attributes_record_position(group), count) == 0;
        const long records = whole ? count : 1;
        if (!whole && read_block(file, block.get(), ATTRIBUTES_SAMPLE_SIZE,
                                 attributes_record_position(group), 1) != 0)
            return ERR_SPC_READ;
        for (long i = 0; i < records; ++i) {
            const GroupCounts counts =
                record_counts(block.get() + i * ATTRIBUTES_SAMPLE_SIZE, selected_defect);
            if (int err = add_group_counts(totals, counts, chart_type)) return err;
        }
        keep(group - first, block.get(), records);
        group += records;
    }
    totals_out = totals;
    return 0;
}

// The averages pass of an attributes file, each group's counts handed on to keep as they are
// added: 0, or -1 after the message that ended it was shown (the header then unchanged).
template <typename Keep>
int averages_pass(pc::DosFile* file, AttributesHeader& header, int chart_type, int first,
                  int last, int calc_averages, int use_average_n, int selected_defect,
                  Keep&& keep) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    AttributeTotals totals;
    int err = count_groups(file, chart_type, first, last, selected_defect, totals, keep);
    if (err == 0)
        err = store_attribute_averages(totals, header, chart_type, calc_averages, use_average_n,
                                       selected_defect);
    if (err == 0) return 0;
    show_error(err);
    return -1;
}

}  // namespace

int add_attribute_group(AttributeTotals& totals, const AttributesSample& sample, int chart_type,
                        int selected_defect) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    return add_group_counts(totals, sample_counts(sample, selected_defect), chart_type);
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
    return averages_pass(file, header, chart_type, first, last, calc_averages, use_average_n,
                         selected_defect, [](long, const uint8_t*, long) {});
}

namespace {

// What the drawn limits of a chart come from, taken from the header once for a pass: np and c
// charts draw these limits at every sample, p and u charts these of the average size (with
// use_average_n) or each sample's exact limits about the centre.
struct LimitSource {
    int chart_type;
    int use_average_n;
    float upper, lower;
    double centre, unit_variance;  // p: p-bar and p(1 - p); u: u-bar and u
};

LimitSource limit_source(const AttributesHeader& header, int chart_type, int selected_defect,
                         int use_average_n) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    const DefectSlot& slot = header.defects[selected_defect];
    const double p = header.p_bar, u = slot.u_bar;
    switch (chart_type) {
        case CHART_P:
            return {chart_type, use_average_n, header.p_ucl_avg_n, header.p_lcl_avg_n, p, p * (1 - p)};
        case CHART_NP: return {chart_type, use_average_n, header.np_ucl, header.np_lcl, 0, 0};
        case CHART_C: return {chart_type, use_average_n, slot.c_ucl, slot.c_lcl, 0, 0};
        default: return {chart_type, use_average_n, slot.u_ucl_avg_n, slot.u_lcl_avg_n, u, u};
    }
}

// What a p or u chart draws at the samples of one size: the limits at a value within both the
// sample's own limits and those of the average size, and the values beyond which the sample is
// drawn against its own limits instead.
struct SizeLimits {
    float own_above, own_below;
    float upper, lower;
    float exact_upper, exact_lower;
};

SizeLimits size_limits(const LimitSource& source, int32_t n) {
    PlotLimits exact{};
    exact_limits(source.centre, source.unit_variance, n, exact);
    const float upper = source.use_average_n ? source.upper : exact.exact_upper;
    const float lower = source.use_average_n ? source.lower : exact.exact_lower;
    // A value beyond the average-size limit, or beyond its own limit, is drawn against its own
    // limit, so that it is shown inside or outside exactly as its size makes it: beyond the
    // nearer of the two (fmin and fmax pass over a limit that is NaN, which no value is beyond).
    return {std::fmin(exact.exact_upper, upper), std::fmax(exact.exact_lower, lower), upper, lower,
            exact.exact_upper, exact.exact_lower};
}

// The point drawn at a p or u sample of these limits, stored field by field into out: a point
// built whole and assigned was put together on the stack and copied from there, which stalled
// every sample of a pass on reading back what had just been written.
void put_limits_at(const SizeLimits limits, float value, PlotLimits& out) {
    out.has_point = true;
    out.value = value;
    out.upper = limits.upper;
    out.lower = limits.lower;
    out.exact_upper = limits.exact_upper;
    out.exact_lower = limits.exact_lower;
    if (value > limits.own_above) out.upper = limits.exact_upper;
    if (value < limits.own_below) out.lower = limits.exact_lower;
}

// The limits of each p or u sample size, computed once for each size met: the sizes of a
// file's samples repeat, and each computation is a square root.
class LimitsBySize {
public:
    explicit LimitsBySize(const LimitSource& source) : source_(source) {}
    const SizeLimits& operator()(int32_t n) {
        Entry& e = entries_[std::size_t(uint32_t(n) % ENTRIES)];
        if (e.n != n) e = Entry{size_limits(source_, n), n};
        return e.limits;
    }

private:
    struct alignas(32) Entry {
        SizeLimits limits;
        int32_t n;  // 0 while empty: only sizes above 0 are looked up
    };
    static constexpr std::size_t ENTRIES = 256;
    LimitSource source_;
    Entry entries_[ENTRIES] = {};
};

// The plotted value of a p or u sample, its count (defectives or defects) per unit: 0 when it
// has no units.
float per_unit(int32_t count, int32_t n) {
    return n <= 0 ? 0.0f : static_cast<float>(static_cast<double>(count) / n);
}

// The count a chart plots of a group: its defectives (p, np) or its selected defect's (c, u).
int32_t plotted_count(int chart_type, const GroupCounts& group) {
    return chart_type == CHART_P || chart_type == CHART_NP ? group.defectives : group.count;
}

// What a sample shows before any limit is drawn: its value, and its size (a p or u sample of
// size 0 or less has no point).
struct PlottedValue {
    int32_t size;
    float value;
};

PlottedValue plotted_value(int chart_type, const GroupCounts& group) {
    const int32_t count = plotted_count(chart_type, group);
    if (chart_type == CHART_P || chart_type == CHART_U) return {group.size, per_unit(count, group.size)};
    return {group.size, static_cast<float>(count)};
}

// The value and limits drawn at a sample into out, the limits of its size from limits_of(n).
template <typename LimitsOf>
void put_drawn_limits(const LimitSource& source, PlottedValue plotted, LimitsOf&& limits_of,
                      PlotLimits& out) {
    if (source.chart_type == CHART_NP || source.chart_type == CHART_C)
        out = {true, plotted.value, source.upper, source.lower, source.upper, source.lower};
    else if (plotted.size <= 0)
        out = PlotLimits{false, 0, 0, 0, 0, 0};
    else
        put_limits_at(limits_of(plotted.size), plotted.value, out);
}

// The sizes and plotted values of count records. A p or u value, a count per unit, is taken
// four at a time in single precision while the four counts and sizes are floats exactly (within
// 2^24 of 0): a quotient of two floats rounded once to single precision is their quotient
// rounded to double and then to single, since rounding twice is harmless for a division when
// the wider format has at least twice the bits of the narrower and two more (53 against 24).
using Ints = int32_t __attribute__((vector_size(16)));
using Unsigned = uint32_t __attribute__((vector_size(16)));
using Floats = float __attribute__((vector_size(16)));
constexpr uint32_t FLOAT_EXACT = 1u << 24;

bool floats_exactly(Ints a, Ints b) {
    const Ints exact = ((Unsigned)a + FLOAT_EXACT <= 2 * FLOAT_EXACT) & ((Unsigned)b + FLOAT_EXACT <= 2 * FLOAT_EXACT);
    return (exact[0] & exact[1] & exact[2] & exact[3]) != 0;
}

void keep_points(int chart_type, int selected_defect, const uint8_t* records, long count,
                 int32_t* sizes, float* values) {
    long i = 0;
    if (chart_type == CHART_P || chart_type == CHART_U) {
        for (; i + 4 <= count; i += 4) {
            const uint8_t* at = records + i * ATTRIBUTES_SAMPLE_SIZE;
            const GroupCounts g0 = record_counts(at, selected_defect);
            const GroupCounts g1 = record_counts(at + ATTRIBUTES_SAMPLE_SIZE, selected_defect);
            const GroupCounts g2 = record_counts(at + 2 * ATTRIBUTES_SAMPLE_SIZE, selected_defect);
            const GroupCounts g3 = record_counts(at + 3 * ATTRIBUTES_SAMPLE_SIZE, selected_defect);
            const Ints n{g0.size, g1.size, g2.size, g3.size};
            const Ints c{plotted_count(chart_type, g0), plotted_count(chart_type, g1),
                         plotted_count(chart_type, g2), plotted_count(chart_type, g3)};
            std::memcpy(sizes + i, &n, sizeof n);
            if (!floats_exactly(n, c)) {
                for (int j = 0; j < 4; ++j) values[i + j] = per_unit(c[j], n[j]);
                continue;
            }
            const Ints has_units = n > 0;
            const Floats quotient = __builtin_convertvector(c, Floats) /
                                    __builtin_convertvector(has_units ? n : 1, Floats);
            const Floats value = has_units ? quotient : Floats{};
            std::memcpy(values + i, &value, sizeof value);
        }
    }
    for (; i < count; ++i) {
        const PlottedValue plotted = plotted_value(
            chart_type, record_counts(records + i * ATTRIBUTES_SAMPLE_SIZE, selected_defect));
        sizes[i] = plotted.size;
        values[i] = plotted.value;
    }
}

}  // namespace

PlotLimits select_plot_limits(const AttributesHeader& header, int chart_type,
                              int selected_defect, int use_average_n,
                              const AttributesSample& sample) {
    const LimitSource source = limit_source(header, chart_type, selected_defect, use_average_n);
    PlotLimits out;
    put_drawn_limits(source, plotted_value(chart_type, sample_counts(sample, selected_defect)),
                     [&source](int32_t n) { return size_limits(source, n); }, out);
    return out;
}

void select_all_plot_limits(const AttributesHeader& header, int chart_type, int selected_defect,
                            int use_average_n, std::span<const AttributesSample> samples,
                            PlotLimits* out) {
    const LimitSource source = limit_source(header, chart_type, selected_defect, use_average_n);
    LimitsBySize limits(source);
    for (std::size_t i = 0; i < samples.size(); ++i)
        put_drawn_limits(source, plotted_value(chart_type, sample_counts(samples[i], selected_defect)),
                         limits, out[i]);
}

int compute_attribute_chart(pc::DosFile* file, AttributesHeader& header, int chart_type,
                            int first, int last, int calc_averages, int use_average_n,
                            int selected_defect, PlotLimits* plotted) {
    // The sizes and values are kept as the groups are read; their limits wait for the averages.
    const std::size_t groups = std::size_t(std::max(0L, long(last) - first + 1));
    const auto sizes = std::make_unique_for_overwrite<int32_t[]>(groups);
    const auto values = std::make_unique_for_overwrite<float[]>(groups);
    if (averages_pass(file, header, chart_type, first, last, calc_averages, use_average_n,
                      selected_defect, [&](long at, const uint8_t* records, long count) {
                          keep_points(chart_type, selected_defect, records, count,
                                      sizes.get() + at, values.get() + at);
                      }) != 0)
        return -1;
    const LimitSource source = limit_source(header, chart_type, selected_defect, use_average_n);
    LimitsBySize limits(source);
    for (std::size_t i = 0; i < groups; ++i)
        put_drawn_limits(source, {sizes[i], values[i]}, limits, plotted[i]);
    return 0;
}
