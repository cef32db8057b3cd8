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

#include "analysis/host_cpu.h"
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

// The count a chart plots of a group: its defectives (p, np) or its selected defect's (c, u).
int32_t plotted_count(int chart_type, const GroupCounts& group) {
    return chart_type == CHART_P || chart_type == CHART_NP ? group.defectives : group.count;
}

// Where in a record the count a chart plots lies.
long plotted_count_at(int chart_type, int selected_defect) {
    return chart_type == CHART_P || chart_type == CHART_NP
               ? ATTRIBUTES_DEFECTIVES_AT
               : ATTRIBUTES_DEFECTS_AT + 4 * long(selected_defect);
}

using Ints = int32_t __attribute__((vector_size(16)));

// What the groups of a block add up to, four lanes of groups each, and what the checks on the
// block look at. A 32-bit total is kept as the totals of its low and high halves, which cannot
// overflow within a block of fewer than 2^15 groups.
struct BlockSums {
    Ints kept{}, sizes_low{}, sizes_high{}, counts_low{}, counts_high{};
    Ints kept_sizes_bits{}, other_sizes_bits{};

    // Adds four groups, their sizes n, plotted counts c and note words (the note in the low
    // 16 bits); n_first: the first group's size.
    [[gnu::always_inline]] void add(Ints n, Ints c, Ints note_words, Ints n_first) {
        const Ints undeleted = ~((note_words << 16) >> 31);  // all ones, or 0 if deleted
        const Ints kept_n = n & undeleted, kept_c = c & undeleted;
        kept -= undeleted;
        sizes_low += kept_n & 0xffff;
        sizes_high += kept_n >> 16;
        counts_low += kept_c & 0xffff;
        counts_high += kept_c >> 16;
        kept_sizes_bits |= kept_n;
        other_sizes_bits |= n ^ n_first;
    }
};

int64_t lanes_total(Ints v) { return int64_t(v[0]) + v[1] + v[2] + v[3]; }
int64_t halves_total(Ints low, Ints high) { return lanes_total(high) * 65536 + lanes_total(low); }
int32_t lanes_or(Ints v) { return v[0] | v[1] | v[2] | v[3]; }

// The groups of a block added to the totals in one go, with no branch for each group, each
// group's size and plotted count left in sizes and counts: the totals only count, and of the
// checks only the first group that fails matters, so the checks are made once on the block. A
// block that could fail one (a size other than the first group's for np and c, a negative size
// of an undeleted group or a total beyond 31 bits for p and u) is left to add group by group:
// false, the totals then unchanged. Only the count that the chart plots is added (p and np: the
// defectives, c and u: the counts).
[[gnu::always_inline]] inline bool add_block_of(AttributeTotals& totals, const uint8_t* records,
                                               long count, int chart_type, long count_at,
                                               int32_t* sizes, int32_t* counts) {
    static_assert(ATTRIBUTE_GROUPS_PER_READ < (1 << 15));
    constexpr long NOTE_AT = ATTRIBUTES_HEAD_AT + HEAD_NOTE_AT, R = ATTRIBUTES_SAMPLE_SIZE;
    if (totals.groups == 0) totals.n_first = load_le_int32(records + ATTRIBUTES_SIZE_AT);
    const int32_t n_first = totals.n_first;
    BlockSums sums;
    auto field = [records](long i, long at) { return load_le_int32(records + i * R + at); };
    long i = 0;
    for (; i + 4 <= count; i += 4) {
        const Ints n{field(i, 0), field(i + 1, 0), field(i + 2, 0), field(i + 3, 0)};
        const Ints c{field(i, count_at), field(i + 1, count_at), field(i + 2, count_at),
                     field(i + 3, count_at)};
        std::memcpy(sizes + i, &n, sizeof n);
        std::memcpy(counts + i, &c, sizeof c);
        sums.add(n, c, Ints{field(i, NOTE_AT), field(i + 1, NOTE_AT), field(i + 2, NOTE_AT),
                            field(i + 3, NOTE_AT)}, Ints{} + n_first);
    }
    for (; i < count; ++i) {
        sizes[i] = field(i, 0);
        counts[i] = field(i, count_at);
        // One group in the first lane, the others adding nothing.
        sums.add(Ints{sizes[i]}, Ints{counts[i]}, Ints{field(i, NOTE_AT), -1, -1, -1},
                 Ints{n_first});
    }
    const int64_t size_total = halves_total(sums.sizes_low, sums.sizes_high);
    // Without a negative size the totals of the sizes only grow, so the last is the largest.
    const bool may_fail = chart_type == CHART_NP || chart_type == CHART_C
                              ? lanes_or(sums.other_sizes_bits) != 0 || sign_bit_set_32(n_first)
                              : lanes_or(sums.kept_sizes_bits) < 0 ||
                                    sign_bit_set_32(totals.sizes + size_total);
    if (may_fail) return false;
    totals.groups += int(count);
    totals.k = int16_t(totals.k + lanes_total(sums.kept));
    totals.sizes += size_total;
    (chart_type == CHART_P || chart_type == CHART_NP ? totals.defectives : totals.counts) +=
        halves_total(sums.counts_low, sums.counts_high);
    return true;
}

// add_block_of compiled for any machine of the architecture, and for one with AVX2.
bool add_block_anywhere(AttributeTotals& totals, const uint8_t* records, long count,
                        int chart_type, long count_at, int32_t* sizes, int32_t* counts) {
    return add_block_of(totals, records, count, chart_type, count_at, sizes, counts);
}
#if defined(__x86_64__)
__attribute__((target("avx2"))) bool add_block_avx2(AttributeTotals& totals,
                                                    const uint8_t* records, long count,
                                                    int chart_type, long count_at,
                                                    int32_t* sizes, int32_t* counts) {
    return add_block_of(totals, records, count, chart_type, count_at, sizes, counts);
}
#endif

bool add_block_at_once(AttributeTotals& totals, const uint8_t* records, long count,
                       int chart_type, long count_at, int32_t* sizes, int32_t* counts) {
#if defined(__x86_64__)
    if (analysis::host_has_avx2())
        return add_block_avx2(totals, records, count, chart_type, count_at, sizes, counts);
#endif
    return add_block_anywhere(totals, records, count, chart_type, count_at, sizes, counts);
}

// Groups first..last (1-based) of an open attributes file added to the totals, the records read
// a block at a time and only the fields the charts use taken; each group's size and plotted
// count are left in sizes and counts (from 0 for group first), or only in a block's columns
// of its own without them. Once a block cannot be read whole (a file cut short), the rest is
// read a record at a time, so that the groups count up to the one that fails. Returns 0 or the
// number of the message that ends the pass.
int count_groups(pc::DosFile* file, int chart_type, int first, int last, int selected_defect,
                 AttributeTotals& totals_out, int32_t* sizes, int32_t* counts) {
    AttributeTotals totals;
    const long count_at = plotted_count_at(chart_type, selected_defect);
    const long block_size = std::clamp(long(last) - first + 1, 1L, ATTRIBUTE_GROUPS_PER_READ);
    const auto block =
        std::make_unique_for_overwrite<uint8_t[]>(std::size_t(block_size) * ATTRIBUTES_SAMPLE_SIZE);
    std::unique_ptr<int32_t[]> own_columns;
    if (!sizes) {
        own_columns = std::make_unique_for_overwrite<int32_t[]>(2 * std::size_t(block_size));
        sizes = own_columns.get();
        counts = own_columns.get() + block_size;
    }
    for (long group = first; group <= last;) {
        const long count = std::min<long>(block_size, long(last) - group + 1);
        const bool whole = read_block(file, block.get(), ATTRIBUTES_SAMPLE_SIZE,
                                      attributes_record_position(group), count) == 0;
        const long records = whole ? count : 1;
        if (!whole && read_block(file, block.get(), ATTRIBUTES_SAMPLE_SIZE,
                                 attributes_record_position(group), 1) != 0)
            return ERR_SPC_READ;
        const long at = own_columns ? 0 : group - first;
        if (!add_block_at_once(totals, block.get(), records, chart_type, count_at, sizes + at,
                               counts + at)) {
            for (long i = 0; i < records; ++i) {
                const GroupCounts counts_of =
                    record_counts(block.get() + i * ATTRIBUTES_SAMPLE_SIZE, selected_defect);
                if (int err = add_group_counts(totals, counts_of, chart_type)) return err;
            }
        }
        group += records;
    }
    totals_out = totals;
    return 0;
}

// The averages pass of an attributes file, each group's size and plotted count left in sizes
// and counts where given: 0, or -1 after the message that ended it was shown (the header then
// unchanged).
int averages_pass(pc::DosFile* file, AttributesHeader& header, int chart_type, int first,
                  int last, int calc_averages, int use_average_n, int selected_defect,
                  int32_t* sizes = nullptr, int32_t* counts = nullptr) {
    assert(chart_type >= CHART_P && chart_type <= CHART_U);
    assert(selected_defect >= 0 && selected_defect <= MAX_DEFECTS);
    AttributeTotals totals;
    int err = count_groups(file, chart_type, first, last, selected_defect, totals, sizes, counts);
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
                         selected_defect);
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

// The exact limits of the samples of one size of a p or u chart.
struct SizeLimits {
    float exact_upper, exact_lower;
};

SizeLimits size_limits(const LimitSource& source, int32_t n) {
    PlotLimits exact{};
    exact_limits(source.centre, source.unit_variance, n, exact);
    return {exact.exact_upper, exact.exact_lower};
}

// The points of a pass are also taken eight at a time in code compiled for AVX2, by helpers that
// are always inlined there, so no call passes eight lanes between code with and without AVX
// (which the compilers warn of wherever a function takes or gives them, inlined or not; off to
// the end of the file, where GCC instantiates the templates).
#pragma GCC diagnostic ignored "-Wpsabi"

// The limits drawn at a p or u value, given its own (exact) limits and those it is drawn against
// otherwise (of the average size, or its own without use_average_n): a value beyond either is
// drawn against its own, so that it is shown inside or outside exactly as its size makes it. A
// limit that is NaN is never passed. For one value (float) or four at once (Floats).
template <typename F>
[[gnu::always_inline]] inline F drawn_upper(F value, F exact_upper, F upper) {
    return ((value > exact_upper) | (value > upper)) ? exact_upper : upper;
}
template <typename F>
[[gnu::always_inline]] inline F drawn_lower(F value, F exact_lower, F lower) {
    return ((value < exact_lower) | (value < lower)) ? exact_lower : lower;
}

// The point drawn at a p or u sample of these limits, stored field by field into out: a point
// built whole and assigned was put together on the stack and copied from there, which stalled
// every sample of a pass on reading back what had just been written.
void put_limits_at(const LimitSource& source, const SizeLimits limits, float value,
                   PlotLimits& out) {
    const float upper = source.use_average_n ? source.upper : limits.exact_upper;
    const float lower = source.use_average_n ? source.lower : limits.exact_lower;
    out.has_point = true;
    out.value = value;
    out.upper = drawn_upper(value, limits.exact_upper, upper);
    out.lower = drawn_lower(value, limits.exact_lower, lower);
    out.exact_upper = limits.exact_upper;
    out.exact_lower = limits.exact_lower;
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
    struct alignas(16) Entry {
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

// What a sample shows before any limit is drawn: its value, and its size (a p or u sample of
// size 0 or less has no point).
struct PlottedValue {
    int32_t size;
    float value;
};

PlottedValue plotted_value(int chart_type, int32_t n, int32_t count) {
    if (chart_type == CHART_P || chart_type == CHART_U) return {n, per_unit(count, n)};
    return {n, static_cast<float>(count)};
}

PlottedValue plotted_value(int chart_type, const GroupCounts& group) {
    return plotted_value(chart_type, group.size, plotted_count(chart_type, group));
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
        put_limits_at(source, limits_of(plotted.size), plotted.value, out);
}

// Four or eight samples at a time (W lanes): their sizes, counts, values and limits as vectors.
using Floats = float __attribute__((vector_size(16)));
using FloatPair = float __attribute__((vector_size(8)));
template <int W> struct Lanes;
template <> struct Lanes<4> {
    using I = Ints;
    using F = Floats;
};
template <> struct Lanes<8> {
    using I = int32_t __attribute__((vector_size(32)));
    using F = float __attribute__((vector_size(32)));
};

// Whether every lane of a mask is set.
template <typename I>
[[gnu::always_inline]] inline bool all_lanes(I mask) {
    uint64_t halves[sizeof mask / 8];
    std::memcpy(halves, &mask, sizeof halves);
    uint64_t all = ~uint64_t(0);
    for (uint64_t h : halves) all &= h;
    return all == ~uint64_t(0);
}

// per_unit of each of samples 0..lanes - 1 of the counts and sizes into out.
[[gnu::noinline]] void per_unit_one_by_one(const int32_t* count, const int32_t* n, int lanes,
                                           float* out) {
    for (int j = 0; j < lanes; ++j) out[j] = per_unit(count[j], n[j]);
}

// per_unit of the W samples of the counts and sizes at count_at and n_at, given as vectors too.
// While the counts and sizes are floats exactly (within 2^24 of 0) the quotients are taken in
// single precision: a quotient of two floats rounded once to single precision is their quotient
// rounded to double and then to single, since rounding twice is harmless for a division when
// the wider format has at least twice the bits of the narrower and two more (53 against 24).
template <int W, typename I = typename Lanes<W>::I, typename F = typename Lanes<W>::F>
[[gnu::always_inline]] inline F per_unit(const int32_t* count_at, const int32_t* n_at, I count,
                                         I n) {
    const I has_units = n > 0;
    const F count_float = __builtin_convertvector(count, F);
    const F n_float = __builtin_convertvector(has_units ? n : 1, F);
    // A size of 0 or less divides nothing, so only those above 0 need be floats exactly.
    constexpr int32_t FLOAT_EXACT = 1 << 24;
    if (!all_lanes((count >= -FLOAT_EXACT) & (count <= FLOAT_EXACT) & (n <= FLOAT_EXACT))) {
        float each[W];
        per_unit_one_by_one(count_at, n_at, W, each);
        F value;
        std::memcpy(&value, each, sizeof value);
        return value;
    }
    return has_units ? count_float / n_float : F{};
}

void put_row(PlottedPoints& out, std::size_t i, const PlotLimits& p) {
    out.has_point[i] = p.has_point;
    out.value[i] = p.value;
    out.upper[i] = p.upper;
    out.lower[i] = p.lower;
    out.exact_upper[i] = p.exact_upper;
    out.exact_lower[i] = p.exact_lower;
}

template <typename F>
[[gnu::always_inline]] inline void store(float* at, F v) { std::memcpy(at, &v, sizeof v); }

// Where the rows of a PlottedPoints are written, held apart from it so that each store does not
// have to read its column's place again.
struct Rows {
    uint8_t* has_point;
    float *value, *upper, *lower, *exact_upper, *exact_lower;
};

// The limits a p or u chart draws its points against but where their own are drawn, W at a
// time: those of the average size, or (use_average_n off) their own.
template <int W, typename F = typename Lanes<W>::F>
struct DrawnLimits {
    bool use_average_n;
    F upper, lower;
};

template <int W, typename F = typename Lanes<W>::F>
[[gnu::always_inline]] inline DrawnLimits<W> drawn_limits(const LimitSource& source) {
    return {source.use_average_n != 0, F{} + source.upper, F{} + source.lower};
}

// The exact limits of the four samples of the sizes at n, looked up one by one (0 for a size
// of 0 or less).
struct FourExact {
    Floats upper, lower;
};

[[gnu::always_inline]] inline FourExact four_exact(LimitsBySize& limits, const int32_t* n) {
    FloatPair exact[4];
    for (std::size_t j = 0; j < 4; ++j) {
        const SizeLimits own = n[j] > 0 ? limits(n[j]) : SizeLimits{0, 0};
        exact[j] = FloatPair{own.exact_upper, own.exact_lower};
    }
    const Floats first_two = __builtin_shufflevector(exact[0], exact[1], 0, 1, 2, 3);
    const Floats last_two = __builtin_shufflevector(exact[2], exact[3], 0, 1, 2, 3);
    return {__builtin_shufflevector(first_two, last_two, 0, 2, 4, 6),
            __builtin_shufflevector(first_two, last_two, 1, 3, 5, 7)};
}

// The points of W p or u samples, rows i..i + W - 1 of their sizes and counts, into those rows
// but for has_point: put_drawn_limits of each, the exact limits of each size looked up one by
// one and the rest W at a time.
template <int W, bool USE_AVERAGE_N, typename I = typename Lanes<W>::I,
          typename F = typename Lanes<W>::F>
[[gnu::always_inline]] inline void put_lanes_per_unit(const DrawnLimits<W>& drawn,
                                                      LimitsBySize& limits, const int32_t* sizes,
                                                      const int32_t* counts, std::size_t i,
                                                      const Rows& out) {
    F exact_upper, exact_lower;
    const FourExact first = four_exact(limits, sizes + i);
    if constexpr (W == 4) {
        exact_upper = first.upper;
        exact_lower = first.lower;
    } else {
        const FourExact last = four_exact(limits, sizes + i + 4);
        exact_upper = __builtin_shufflevector(first.upper, last.upper, 0, 1, 2, 3, 4, 5, 6, 7);
        exact_lower = __builtin_shufflevector(first.lower, last.lower, 0, 1, 2, 3, 4, 5, 6, 7);
    }
    I n, count;
    std::memcpy(&n, sizes + i, sizeof n);
    std::memcpy(&count, counts + i, sizeof count);
    const F value = per_unit<W>(counts + i, sizes + i, count, n);
    const F upper = USE_AVERAGE_N ? drawn.upper : exact_upper;
    const F lower = USE_AVERAGE_N ? drawn.lower : exact_lower;
    // A sample without units has no point and every field 0.
    const I has_point = n > 0;
    store(out.value + i, value);
    store(out.upper + i, (F)((I)drawn_upper(value, exact_upper, upper) & has_point));
    store(out.lower + i, (F)((I)drawn_lower(value, exact_lower, lower) & has_point));
    store(out.exact_upper + i, exact_upper);
    store(out.exact_lower + i, exact_lower);
}

// The points of samples 0..count - 1 of their sizes and plotted counts into rows 0..count - 1
// of out: put_drawn_limits of each, p and u samples W at a time.
template <int W>
[[gnu::always_inline]] inline void put_points_of(const LimitSource& source, const int32_t* sizes,
                                                 const int32_t* counts, std::size_t count,
                                                 PlottedPoints& out) {
    LimitsBySize limits(source);
    const Rows rows{out.has_point.data(), out.value.data(),       out.upper.data(),
                    out.lower.data(),     out.exact_upper.data(), out.exact_lower.data()};
    std::size_t i = 0;
    if (source.chart_type == CHART_P || source.chart_type == CHART_U) {
        const DrawnLimits<W> drawn = drawn_limits<W>(source);
        if (drawn.use_average_n)
            for (; i + W <= count; i += W)
                put_lanes_per_unit<W, true>(drawn, limits, sizes, counts, i, rows);
        else
            for (; i + W <= count; i += W)
                put_lanes_per_unit<W, false>(drawn, limits, sizes, counts, i, rows);
        for (std::size_t k = 0; k < i; ++k) rows.has_point[k] = sizes[k] > 0;
    }
    for (; i < count; ++i) {
        PlotLimits p;
        put_drawn_limits(source, plotted_value(source.chart_type, sizes[i], counts[i]), limits, p);
        put_row(out, i, p);
    }
}

// put_points_of compiled for any machine of the architecture, four samples at a time, and for
// one with AVX2, eight at a time.
void put_points_anywhere(const LimitSource& source, const int32_t* sizes, const int32_t* counts,
                         std::size_t count, PlottedPoints& out) {
    put_points_of<4>(source, sizes, counts, count, out);
}
#if defined(__x86_64__)
__attribute__((target("avx2"))) void put_points_avx2(const LimitSource& source,
                                                     const int32_t* sizes, const int32_t* counts,
                                                     std::size_t count, PlottedPoints& out) {
    put_points_of<8>(source, sizes, counts, count, out);
}
#endif

void put_points(const LimitSource& source, const int32_t* sizes, const int32_t* counts,
                std::size_t count, PlottedPoints& out) {
#if defined(__x86_64__)
    if (analysis::host_has_avx2()) return put_points_avx2(source, sizes, counts, count, out);
#endif
    put_points_anywhere(source, sizes, counts, count, out);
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
                            int selected_defect, PlottedPoints& plotted) {
    // The sizes and plotted counts are kept as the groups are read; their points wait for the
    // averages.
    const std::size_t groups = std::size_t(std::max(0L, long(last) - first + 1));
    assert(plotted.size() >= groups);
    const auto sizes = std::make_unique_for_overwrite<int32_t[]>(groups);
    const auto counts = std::make_unique_for_overwrite<int32_t[]>(groups);
    if (averages_pass(file, header, chart_type, first, last, calc_averages, use_average_n,
                      selected_defect, sizes.get(), counts.get()) != 0)
        return -1;
    put_points(limit_source(header, chart_type, selected_defect, use_average_n), sizes.get(),
               counts.get(), groups, plotted);
    return 0;
}
