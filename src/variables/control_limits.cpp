// The group statistic, the chart limits over a file's groups with their summary lines, and the
// conversion of stored readings. Every record is read through the sample transfer, one block
// at a time, as the chart screen, the process study and the listings read them.
#include "variables/control_limits.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <iterator>
#include <memory>
#include <vector>

#include "analysis/group_stats.h"
#include "analysis/host_cpu.h"
#include "datafile/sample_io.h"
#include "ui/messages.h"

namespace {

constexpr long DATA_START = VARIABLES_RECORDS_OFFSET;

using analysis::sorted_extremes;

// Mean and range of `count` values as analysis::mean_and_range gives them (the mean sums them
// in the order given), for the passes over a file: one pass takes the sum and the extremes
// together; a NaN among the values makes the sum NaN, and the extremes are then taken as the
// exchange sort leaves them.
template <int Count>
GroupStat mean_and_range_of(const double* values, int count) {
    if constexpr (Count > 0) count = Count;
    double sum = 0.0, lo = values[0], hi = values[0];
    for (int i = 0; i < count; ++i) {
        const double x = values[i];
        sum += x;
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    if (std::isnan(sum)) sorted_extremes(values, count, &lo, &hi);
    return {sum / count, hi - lo, true};
}
GroupStat group_mean_and_range(const double* values, int count) {
    return mean_and_range_of<0>(values, count);
}

// The statistics of the samples of a block that have n > 1 readings, with n fixed for the loop.
template <int N>
void subgroup_stats(const VariablesSample* samples, long count, GroupStat* stats) {
    for (long i = 0; i < count; ++i) stats[i] = mean_and_range_of<N>(samples[i].values, N);
}
using SubgroupStats = void (*)(const VariablesSample*, long, GroupStat*);
constexpr SubgroupStats SUBGROUP_STATS[MAX_SAMPLE_SIZE + 1] = {
    nullptr,           nullptr,           subgroup_stats<2>, subgroup_stats<3>,
    subgroup_stats<4>, subgroup_stats<5>, subgroup_stats<6>, subgroup_stats<7>,
    subgroup_stats<8>, subgroup_stats<9>, subgroup_stats<10>};

// Single readings have the statistic of the moving window that ends with them, from the
// moving_size-th sample of the file on.
bool has_moving_window(const VariablesHeader& header, const VariablesSample& sample) {
    const int m = header.moving_size;
    return header.sample_size == 1 && m >= 1 && m <= MAX_SAMPLE_SIZE && sample.head.sample_no >= m;
}

// Moving average and moving range of the first readings of m consecutive samples.
GroupStat moving_stat(const VariablesSample* window, int m) {
    double firsts[MAX_SAMPLE_SIZE];
    for (int i = 0; i < m; ++i) firsts[i] = window[i].values[0];
    return group_mean_and_range(firsts, m);
}

// The chart for individual readings of a file with subgroups plots every reading: its groups
// add nothing to the means and keep no range.
bool plots_every_reading(int chart_type, int sample_size) {
    return chart_type == CHART_INDIVIDUALS && sample_size > 1;
}

// The running state of the scan over the groups: the sums and the count of the groups that
// enter the means, and the extremes of all the groups scanned (the first group sets them).
struct GroupScan {
    double sum_values = 0.0, sum_ranges = 0.0;
    long counted = 0;
    bool started = false;
    double min_value = 0.0, max_value = 0.0, max_range = 0.0;

    void widen(double low, double high) {
        if (!started || low < min_value) min_value = low;
        if (!started || high > max_value) max_value = high;
        started = true;
    }
    void take(double value, double range) {
        if (!started) {
            min_value = max_value = value;
            max_range = range;
        } else {
            if (value <= min_value) min_value = value;
            if (value > max_value) max_value = value;
            if (range > max_range) max_range = range;
        }
        started = true;
    }
};

// Which groups enter the means, and how a group is charted.
struct ScanRule {
    long included_first, included_last;  // 0-based
    bool recompute_means, every_reading;

    // Whether 0-based group g, with its note, enters the means.
    bool includes(long g, int16_t note) const {
        return recompute_means && g >= included_first && g <= included_last && !is_deleted(note);
    }
};

// The scan over the groups of one block (samples[i] is 0-based group block_first + i, stats[i]
// its statistic). Kept out of line, so that the running sums and extremes stay in registers
// and do not go through memory at every group, as they would in the loop that reads the blocks.
[[gnu::noinline]] GroupScan scan_block(GroupScan scan, const VariablesSample* samples,
                                       const GroupStat* stats, long count, long block_first,
                                       const ScanRule& rule, const VariablesHeader& header) {
    const int n = header.sample_size;
    for (long i = 0; i < count; ++i) {
        const long g = block_first + i;
        const VariablesSample& sample = samples[i];
        const bool included = rule.includes(g, sample.head.note);
        if (rule.every_reading) {
            double lo = 0.0, hi = 0.0;
            sorted_extremes(sample.values, n, &lo, &hi);
            scan.widen(to_real(lo, header), to_real(hi, header));
            if (included) ++scan.counted;
            continue;
        }
        // A single reading is charted as itself; its range stays the moving range.
        const double value = to_real(n == 1 ? sample.values[0] : stats[i].mean, header);
        const double range_value = range_to_real(stats[i].range, header);
        if (included) {
            scan.sum_values += value;
            scan.sum_ranges += range_value;
            ++scan.counted;
        }
        scan.take(value, range_value);
    }
    return scan;
}

// The groups of several readings taken many at a time, each group's own sum in reading order
// (and so each statistic the same as mean_and_range_of gives it): `count` groups whose reading
// j is readings[j * count + i], in chunks that stay in the cache, then the scan of each chunk.
constexpr long CHUNK = 256;

// Four groups at a time, as two pairs in vector registers (two doubles each, which every
// x86-64 has): each lane sums its group's readings in reading order and keeps its extremes as
// mean_and_range_of does; the extremes of a group whose sum is NaN are redone afterwards.
using Pair = double __attribute__((vector_size(16)));
constexpr long TILE = 4;

Pair load_pair(const double* at) {
    Pair p;
    std::memcpy(&p, at, sizeof p);
    return p;
}
void store_pair(double* at, Pair p) { std::memcpy(at, &p, sizeof p); }

template <int N>
void tile_stats(const double* readings, long stride, double* means, double* ranges) {
    const Pair zero = {0.0, 0.0};
    Pair x0 = load_pair(readings), x1 = load_pair(readings + 2);
    Pair sum0 = zero + x0, sum1 = zero + x1, lo0 = x0, lo1 = x1, hi0 = x0, hi1 = x1;
    for (int j = 1; j < N; ++j) {
        x0 = load_pair(readings + j * stride);
        x1 = load_pair(readings + j * stride + 2);
        sum0 += x0;
        sum1 += x1;
        lo0 = x0 < lo0 ? x0 : lo0;
        lo1 = x1 < lo1 ? x1 : lo1;
        hi0 = x0 > hi0 ? x0 : hi0;
        hi1 = x1 > hi1 ? x1 : hi1;
    }
    const Pair count = {double(N), double(N)};
    store_pair(means, sum0 / count);
    store_pair(means + 2, sum1 / count);
    store_pair(ranges, hi0 - lo0);
    store_pair(ranges + 2, hi1 - lo1);
}

template <int N>
void chunk_stats(const double* readings, long stride, long count, double* means,
                 double* ranges) {
    long i = 0;
    for (; i + TILE <= count; i += TILE) tile_stats<N>(readings + i, stride, means + i, ranges + i);
    for (; i < count; ++i) {
        double values[N];
        for (int j = 0; j < N; ++j) values[j] = readings[j * stride + i];
        const GroupStat stat = mean_and_range_of<N>(values, N);
        means[i] = stat.mean;
        ranges[i] = stat.range;
    }
    for (i = 0; i < count; ++i)
        if (std::isnan(means[i])) {
            double values[N], lo = 0.0, hi = 0.0;
            for (int j = 0; j < N; ++j) values[j] = readings[j * stride + i];
            sorted_extremes(values, N, &lo, &hi);
            ranges[i] = hi - lo;
        }
}
using ChunkStats = void (*)(const double*, long, long, double*, double*);
constexpr ChunkStats CHUNK_STATS[MAX_SAMPLE_SIZE + 1] = {
    nullptr,         nullptr,         chunk_stats<2>, chunk_stats<3>, chunk_stats<4>,
    chunk_stats<5>,  chunk_stats<6>,  chunk_stats<7>, chunk_stats<8>, chunk_stats<9>,
    chunk_stats<10>};

// A group's real value and range added to the sums of the means, in file order (the sums and
// count kept in the caller's locals, so that they stay in registers). A group left out adds
// +0.0: the sums start at +0.0 and so never become -0.0, and adding +0.0 leaves any other sum
// as it is (a branch here keeps the sums in memory).
[[gnu::always_inline]] inline void add_group(bool included, double value, double range,
                                             double& sum_values, double& sum_ranges,
                                             long& counted) {
    sum_values += included ? value : 0.0;
    sum_ranges += included ? range : 0.0;
    counted += included;
}

// The means and ranges of a chunk as real values, then the scan over them in file order.
[[gnu::noinline]] GroupScan scan_chunk(GroupScan scan, double* means, double* ranges,
                                       const int16_t* notes, long count, long chunk_first,
                                       const ScanRule& rule, const VariablesHeader& header) {
    for (long i = 0; i < count; ++i) {
        means[i] = to_real(means[i], header);
        ranges[i] = range_to_real(ranges[i], header);
    }
    // The running sums and extremes as locals, so that they stay in registers.
    double sum_values = scan.sum_values, sum_ranges = scan.sum_ranges;
    long counted = scan.counted;
    // The first group of the file sets the extremes (taking it again below changes nothing).
    if (!scan.started && count > 0) scan.take(means[0], ranges[0]);
    double min_value = scan.min_value, max_value = scan.max_value, max_range = scan.max_range;
    for (long i = 0; i < count; ++i) {
        const bool included = rule.includes(chunk_first + i, notes[i]);
        const double value = means[i], range = ranges[i];
        add_group(included, value, range, sum_values, sum_ranges, counted);
        min_value = value <= min_value ? value : min_value;
        max_value = value > max_value ? value : max_value;
        max_range = range > max_range ? range : max_range;
    }
    scan.sum_values = sum_values;
    scan.sum_ranges = sum_ranges;
    scan.counted = counted;
    scan.min_value = min_value;
    scan.max_value = max_value;
    scan.max_range = max_range;
    return scan;
}

// The scan over groups first..last of a file of plain reals, several readings a group, a block
// at a time.
int scan_subgroup_reals(pc::DosFile* file, const VariablesHeader& header, long first, long last,
                   const ScanRule& rule, GroupScan* scan) {
    const int n = header.sample_size, record_length = variables_record_length(header);
    const long block_size = std::clamp(last - first + 1, 1L, long(GROUPS_PER_READ));
    const auto readings = std::make_unique_for_overwrite<double[]>(std::size_t(block_size * n));
    const auto notes = std::make_unique_for_overwrite<int16_t[]>(std::size_t(block_size));
    double means[CHUNK], ranges[CHUNK];
    for (long block_first = first; block_first <= last; block_first += block_size) {
        const long count = std::min(block_size, last - block_first + 1);
        if (read_sample_readings(file, header, DATA_START + block_first * record_length,
                                 record_length, count, readings.get(), notes.get()) != 0)
            return -1;
        for (long at = 0; at < count; at += CHUNK) {
            const long chunk = std::min(CHUNK, count - at);
            CHUNK_STATS[n](readings.get() + at, count, chunk, means, ranges);
            *scan = scan_chunk(*scan, means, ranges, notes.get() + at, chunk, block_first + at,
                               rule, header);
        }
    }
    return 0;
}

// Readings stored as integer codes (int16 or int32) are integer-valued doubles: a group's sum
// of up to ten of them is exact in any order, and so is its largest less its smallest, so both
// are taken on the codes, in integers, and are the doubles the pass over reals gives; never a
// NaN nor -0.0. A group's real mean, (sum / n) / 10^decimals + base, and real range then
// never decrease as its sum and its code range grow (the scale is positive), so the extremes
// of all the groups are those of the sums and code ranges, converted once. A scale of 0 (the
// 10^decimals of a hugely negative decimals) would make NaNs: such a file is scanned as reals
// (converts_codes_in_order).

// Eight groups at a time: their codes reading by reading, their sums and code ranges (in a
// type that holds ten codes' sum and any range), and their real means and ranges. The vectors
// stay inside the functions (passed by reference), as a target without wide vector registers
// passes them in memory.
constexpr long LANES = 8;
typedef int16_t Int16s __attribute__((vector_size(LANES * 2)));
typedef int32_t Int32s __attribute__((vector_size(LANES * 4)));
typedef int64_t Int64s __attribute__((vector_size(LANES * 8)));
typedef double Reals __attribute__((vector_size(LANES * 8)));
template <typename Code>
struct CodeLanes;
template <>
struct CodeLanes<int16_t> {
    using Codes = Int16s;
    using Sums = Int32s;
};
template <>
struct CodeLanes<int32_t> {
    using Codes = Int32s;
    using Sums = Int64s;
};

template <typename Lanes, typename T>
void load_lanes(Lanes& lanes, const T* at) {
    std::memcpy(&lanes, at, sizeof lanes);
}

// The extremes of the groups scanned so far as sums and code ranges (none scanned: started
// false).
template <typename Sums>
struct CodeExtremes {
    Sums low_sum{}, high_sum{}, high_range{};
    bool started = false;
};

// The sums and code ranges of the eight groups whose reading j is at[j * stride + k].
template <typename Code, int N>
[[gnu::always_inline]] inline void lane_sums(const Code* at, long stride,
                                             typename CodeLanes<Code>::Sums& sum,
                                             typename CodeLanes<Code>::Sums& range) {
    using Codes = typename CodeLanes<Code>::Codes;
    using Sums = typename CodeLanes<Code>::Sums;
    Codes x, lo, hi;
    load_lanes(x, at);
    lo = hi = x;
    sum = __builtin_convertvector(x, Sums);
    for (int j = 1; j < N; ++j) {
        load_lanes(x, at + j * stride);
        sum += __builtin_convertvector(x, Sums);
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    range = __builtin_convertvector(hi, Sums) - __builtin_convertvector(lo, Sums);
}

// The scan over the groups of a block whose reading j of group i is codes[j * count + i], a
// chunk of groups at a time: eight groups at a time, their sums and code ranges, and their
// real means and ranges with the same divisions and additions as the pass over reals (as many
// lanes an instruction as the vector registers hold); then the included groups of the chunk
// added to the sums in file order, as scan_chunk adds them (apart, so that the divisions run
// one after the other and the additions from values at hand). The last groups of a block that
// fill no eight lanes are taken with copies of the last one in the other lanes, which leave
// the extremes as they are and are not added.
template <typename Code, int N>
[[gnu::always_inline]] inline GroupScan scan_codes_of(
    GroupScan scan, CodeExtremes<typename CodeLanes<Code>::Sums>& extremes, const Code* codes,
    const int16_t* notes, long count, long block_first, const ScanRule& rule,
    analysis::Coding coding) {
    static_assert(CHUNK % LANES == 0);
    using Sums = typename CodeLanes<Code>::Sums;
    double sum_values = scan.sum_values, sum_ranges = scan.sum_ranges;
    long counted = scan.counted;
    Sums low = extremes.low_sum, high = extremes.high_sum, top = extremes.high_range;
    const Reals size = Reals{} + double(N);
    const analysis::RealsCoding<Reals> reals(coding);
    Code padded[N * LANES];
    alignas(sizeof(Reals)) double values[CHUNK], ranges[CHUNK];
    for (long chunk_first = 0; chunk_first < count; chunk_first += CHUNK) {
        const long chunk = std::min(CHUNK, count - chunk_first);
        for (long at = 0; at < chunk; at += LANES) {
            const long first = chunk_first + at, lanes = std::min(LANES, count - first);
            const Code* from = codes + first;
            long stride = count;
            if (lanes < LANES) {
                for (int j = 0; j < N; ++j)
                    for (long k = 0; k < LANES; ++k)
                        padded[j * LANES + k] = codes[j * count + first + std::min(k, lanes - 1)];
                from = padded;
                stride = LANES;
            }
            Sums sum, range;
            lane_sums<Code, N>(from, stride, sum, range);
            if (!extremes.started) {
                low = high = sum;
                top = range;
                extremes.started = true;
            }
            low = sum < low ? sum : low;
            high = sum > high ? sum : high;
            top = range > top ? range : top;
            Reals lane_values = __builtin_convertvector(sum, Reals) / size;
            Reals lane_ranges = __builtin_convertvector(range, Reals);
            reals.to_reals(lane_values);
            reals.ranges_to_reals(lane_ranges);
            std::memcpy(values + at, &lane_values, sizeof lane_values);
            std::memcpy(ranges + at, &lane_ranges, sizeof lane_ranges);
        }
        for (long i = 0; i < chunk; ++i) {
            const long g = chunk_first + i;
            add_group(rule.includes(block_first + g, notes[g]), values[i], ranges[i], sum_values,
                      sum_ranges, counted);
        }
    }
    scan.sum_values = sum_values;
    scan.sum_ranges = sum_ranges;
    scan.counted = counted;
    extremes.low_sum = low;
    extremes.high_sum = high;
    extremes.high_range = top;
    return scan;
}
// The scan as every target of the build runs it, and, on an x86-64 with 256-bit vector
// registers, four lanes per instruction (the same operations on each lane, and so the same
// results; the divisions are most of the time the scan takes).
template <typename Code, int N>
[[gnu::noinline]] GroupScan scan_codes(GroupScan scan,
                                       CodeExtremes<typename CodeLanes<Code>::Sums>& extremes,
                                       const Code* codes, const int16_t* notes, long count,
                                       long block_first, const ScanRule& rule,
                                       analysis::Coding coding) {
    return scan_codes_of<Code, N>(scan, extremes, codes, notes, count, block_first, rule, coding);
}
template <typename Code>
using CodesScan = GroupScan (*)(GroupScan, CodeExtremes<typename CodeLanes<Code>::Sums>&,
                                const Code*, const int16_t*, long, long, const ScanRule&,
                                analysis::Coding);
template <typename Code, template <typename, int> typename Scan>
constexpr std::array<CodesScan<Code>, MAX_SAMPLE_SIZE + 1> CODES_SCANS_OF = {
    nullptr,          nullptr,          Scan<Code, 2>::run, Scan<Code, 3>::run,
    Scan<Code, 4>::run, Scan<Code, 5>::run, Scan<Code, 6>::run, Scan<Code, 7>::run,
    Scan<Code, 8>::run, Scan<Code, 9>::run, Scan<Code, 10>::run};
template <typename Code, int N>
struct PlainScan {
    static constexpr CodesScan<Code> run = scan_codes<Code, N>;
};
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
template <typename Code, int N>
[[gnu::noinline, gnu::target("avx2")]] GroupScan scan_codes_wide(
    GroupScan scan, CodeExtremes<typename CodeLanes<Code>::Sums>& extremes, const Code* codes,
    const int16_t* notes, long count, long block_first, const ScanRule& rule,
    analysis::Coding coding) {
    return scan_codes_of<Code, N>(scan, extremes, codes, notes, count, block_first, rule, coding);
}
template <typename Code, int N>
struct WideScan {
    static constexpr CodesScan<Code> run = scan_codes_wide<Code, N>;
};
#else
template <typename Code, int N>
using WideScan = PlainScan<Code, N>;
#endif
// The scan of a block of n readings a group, on this machine.
template <typename Code>
CodesScan<Code> codes_scan(int n) {
    return analysis::host_has_avx2() ? CODES_SCANS_OF<Code, WideScan>[std::size_t(n)]
                              : CODES_SCANS_OF<Code, PlainScan>[std::size_t(n)];
}

// The extremes of the lanes' sums and code ranges as the real extremes of the scan.
template <typename Sums>
void take_code_extremes(const CodeExtremes<Sums>& extremes, const VariablesHeader& header,
                        GroupScan* scan) {
    auto low = extremes.low_sum[0], high = extremes.high_sum[0], top = extremes.high_range[0];
    for (long k = 1; k < LANES; ++k) {
        low = std::min(low, extremes.low_sum[k]);
        high = std::max(high, extremes.high_sum[k]);
        top = std::max(top, extremes.high_range[k]);
    }
    const double n = header.sample_size;
    scan->min_value = to_real(double(low) / n, header);
    scan->max_value = to_real(double(high) / n, header);
    scan->max_range = range_to_real(double(top), header);
    scan->started = true;
}

// The scan over groups first..last of a file of integer codes, a block at a time.
template <typename Code>
int scan_subgroup_codes(pc::DosFile* file, const VariablesHeader& header, long first, long last,
                        const ScanRule& rule, GroupScan* scan) {
    const int n = header.sample_size, record_length = variables_record_length(header);
    const long block_size = std::clamp(last - first + 1, 1L, long(GROUPS_PER_READ));
    const auto codes = std::make_unique_for_overwrite<Code[]>(std::size_t(block_size * n));
    const auto notes = std::make_unique_for_overwrite<int16_t[]>(std::size_t(block_size));
    const analysis::Coding coding{header.decimals, header.base};
    CodeExtremes<typename CodeLanes<Code>::Sums> extremes;
    for (long block_first = first; block_first <= last; block_first += block_size) {
        const long count = std::min(block_size, last - block_first + 1);
        if (read_sample_codes(file, header, DATA_START + block_first * record_length,
                              record_length, count, codes.get(), notes.get()) != 0)
            return -1;
        *scan = codes_scan<Code>(n)(*scan, extremes, codes.get(), notes.get(), count,
                                     block_first, rule, coding);
    }
    if (extremes.started) take_code_extremes(extremes, header, scan);
    return 0;
}

// The scan over groups first..last of a file of several readings a group.
int scan_subgroups(pc::DosFile* file, const VariablesHeader& header, long first, long last,
                   const ScanRule& rule, GroupScan* scan) {
    if (!converts_codes_in_order(header))
        return scan_subgroup_reals(file, header, first, last, rule, scan);
    if (reading_width(header) == 2)
        return scan_subgroup_codes<int16_t>(file, header, first, last, rule, scan);
    return scan_subgroup_codes<int32_t>(file, header, first, last, rule, scan);
}

// The scan over groups first..last read as samples, a block at a time: single readings with
// their moving windows, and the charts of every reading.
int scan_groups(pc::DosFile* file, const VariablesHeader& header, long first, long last,
                const ScanRule& rule, GroupScan* scan) {
    const int record_length = variables_record_length(header);
    const std::size_t block_size =
        std::size_t(std::clamp(last - first + 1, 1L, long(GROUPS_PER_READ)));
    std::vector<VariablesSample> block(block_size);
    std::vector<GroupStat> stats(block_size);
    for (long block_first = first; block_first <= last; block_first += long(block_size)) {
        const long count = std::min<long>(long(block_size), last - block_first + 1);
        if (transfer_samples(file, header, block.data(), DATA_START + block_first * record_length,
                             record_length, count, TRANSFER_READ) != 0)
            return -1;
        if (!rule.every_reading && compute_block_group_stats(file, block.data(), count, block_first,
                                                        header, record_length, stats.data()) != 0)
            return -1;
        *scan = scan_block(*scan, block.data(), stats.data(), count, block_first, rule, header);
    }
    return 0;
}

void write_summary_lines(ChartLimits& limits, const VariablesHeader& header, int chart_type) {
    char* line1 = limits.labels[LABEL_SUMMARY_LINE1];
    char* line2 = limits.labels[LABEL_SUMMARY_LINE2];
    const int w = limits.num_width, p = limits.num_precision;
    const bool single = header.sample_size == 1;
    if (plots_every_reading(chart_type, header.sample_size)) {
        std::snprintf(line1, CHART_LABEL_CHARS,
                      "Nominal = %*.*f  Upper Spec = %*.*f  Lower Spec = %*.*f", w - 1, p - 1,
                      header.nominal, w - 1, p - 1, header.upper_spec, w - 1, p - 1,
                      header.lower_spec);
        std::snprintf(line2, CHART_LABEL_CHARS, " ");
        return;
    }
    const char* format = chart_type == CHART_XBAR_R || !single
                             ? "Grand Mean = %*.*f  LCLxbar = %*.*f  UCLxbar = %*.*f"
                             : "Grand Mean = %*.*f  LCLx = %*.*f  UCLx = %*.*f";
    std::snprintf(line1, CHART_LABEL_CHARS, format, w, p, header.mean_xbar, w, p, header.lcl_x,
                  w, p, header.ucl_x);
    if (chart_type == CHART_TESTS)
        std::snprintf(line2, CHART_LABEL_CHARS, " ");
    else
        std::snprintf(line2, CHART_LABEL_CHARS, "Mean Range = %-*.*f  UCLrange= %-*.*f", w, p,
                      header.mean_range, w, p, header.ucl_r);
}

}  // namespace

bool converts_codes_in_order(const VariablesHeader& header) {
    return reading_width(header) != 8 && analysis::decimal_scale(header.decimals) > 0.0;
}

void chart_number_format(const VariablesHeader& header, int16_t* width, int16_t* precision) {
    if (header.base == 0 && header.decimals == 0) {
        *width = 9;
        *precision = 6;
        return;
    }
    const int p = header.decimals + 1;
    // The digits of the base beyond the first; a base of -1 (whose term would be the logarithm
    // of 0) counts as a base of 0.
    const double shifted = std::fabs(header.base + 1.0);
    const int extra_digits = shifted == 0.0 ? 0 : static_cast<int>(std::trunc(std::log10(shifted)));
    *precision = static_cast<int16_t>(p);
    *width = static_cast<int16_t>(p + extra_digits + 2);
}

int compute_group_stats(pc::DosFile* file, const VariablesSample& sample,
                        const VariablesHeader& header, int record_length, double* mean,
                        double* range) {
    const int n = header.sample_size;
    if (n > 1) {
        if (n > MAX_SAMPLE_SIZE) return 0;
        const GroupStat stat = group_mean_and_range(sample.values, n);
        *mean = stat.mean;
        *range = stat.range;
        return 0;
    }
    if (!has_moving_window(header, sample)) return 0;
    const int m = header.moving_size;
    VariablesSample window[MAX_SAMPLE_SIZE];
    const long position = DATA_START + long(sample.head.sample_no - m) * record_length;
    if (transfer_samples(file, header, window, position, record_length, m, TRANSFER_READ) != 0)
        return -1;
    const GroupStat stat = moving_stat(window, m);
    *mean = stat.mean;
    *range = stat.range;
    return 0;
}

int compute_block_group_stats(pc::DosFile* file, const VariablesSample* samples, long count,
                              long first_record, const VariablesHeader& header,
                              int record_length, GroupStat* stats) {
    const int n = header.sample_size, m = header.moving_size;
    if (n > 1 && n <= MAX_SAMPLE_SIZE) {
        SUBGROUP_STATS[n](samples, count, stats);
        return 0;
    }
    for (long i = 0; i < count; ++i) {
        const VariablesSample& sample = samples[i];
        stats[i] = GroupStat{0.0, 0.0, false};
        if (n > 1) {
            continue;
        } else if (!has_moving_window(header, sample)) {
            continue;
        } else if (sample.head.sample_no == first_record + i + 1 && i >= m - 1) {
            // The window is the m records that end with this one, all in the block.
            stats[i] = moving_stat(samples + i - (m - 1), m);
        } else {
            double mean = 0.0, range = 0.0;
            if (compute_group_stats(file, sample, header, record_length, &mean, &range) != 0)
                return -1;
            stats[i] = GroupStat{mean, range, true};
        }
    }
    return 0;
}

int compute_chart_limits(pc::DosFile* file, VariablesHeader& header, int chart_type, int output,
                         ChartLimits& limits, int start_group, int end_group,
                         int /*palette*/[CHART_PALETTE_SIZE], int recompute_means) {
    assert(chart_type == CHART_INDIVIDUALS || chart_type == CHART_XBAR_R ||
           chart_type == CHART_TESTS);
    const int n = header.sample_size, m = header.moving_size;
    // The constants are indexed by the subgroup size, or the moving size for single readings;
    // a header outside the tables is damaged (the data file job refuses such files at open).
    const int k = n > 1 ? n : m;
    if (n < 1 || n > MAX_SAMPLE_SIZE || k < 2 || k >= CHART_CONSTANTS) {
        show_error(ERR_SPC_READ);
        return -1;
    }
    chart_number_format(header, &limits.num_width, &limits.num_precision);

    const long groups = header.reading_count / n;
    const long included_first = std::max(start_group - 1, m - 1);
    const long included_last = end_group - 1;
    long first = std::max(0, m - 1), last = groups - 1;
    if (output == OUTPUT_PRINTER) {
        first = std::max(included_first, 0L);
        last = std::min(included_last, groups - 1);
    }

    const bool every_reading = plots_every_reading(chart_type, n);
    const ScanRule rule{included_first, included_last, recompute_means != 0, every_reading};
    // The extremes start as the caller left them, and stay so when no group is scanned.
    GroupScan scan;
    scan.min_value = limits.min_value;
    scan.max_value = limits.max_value;
    scan.max_range = limits.max_range;
    if (n > 1 && !every_reading) {
        if (scan_subgroups(file, header, first, last, rule, &scan) != 0) return -1;
    } else if (scan_groups(file, header, first, last, rule, &scan) != 0) {
        return -1;
    }
    limits.min_value = scan.min_value;
    limits.max_value = scan.max_value;
    limits.max_range = scan.max_range;
    const double sum_values = scan.sum_values, sum_ranges = scan.sum_ranges;
    const long counted = scan.counted;

    if (recompute_means) {
        if (counted == 0) {
            show_error(ERR_NO_MORE_DATA);
            return -1;
        }
        limits.grand_mean = sum_values / static_cast<double>(counted);
        limits.mean_range = sum_ranges / static_cast<double>(counted);
    } else {
        limits.grand_mean = header.mean_xbar;
        limits.mean_range = header.mean_range;
    }
    const double* x_table = n == 1 && chart_type != CHART_XBAR_R ? E2_TABLE : A2_TABLE;
    limits.ucl_x = x_table[k] * limits.mean_range + limits.grand_mean;
    limits.lcl_x = limits.grand_mean - x_table[k] * limits.mean_range;
    limits.ucl_r = D4_TABLE[k] * limits.mean_range;
    // A chart of every reading has no means of its own (nor limits from them): the header keeps
    // the centre lines and limits of the last chart that had them.
    if (!every_reading) {
        header.mean_xbar = limits.grand_mean;
        header.mean_range = limits.mean_range;
        header.ucl_x = limits.ucl_x;
        header.lcl_x = limits.lcl_x;
        header.ucl_r = limits.ucl_r;
    }

    write_summary_lines(limits, header, chart_type);
    return 0;
}
