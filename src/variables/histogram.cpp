// Gathering a process study's readings from the data file, the histogram cells over them and
// the histogram data table. Records are read through the sample transfer a block of groups at
// a time; the readings are kept, so that the cells are counted without a second read.
#include "variables/histogram.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

#include "datafile/sample_io.h"
#include "ui/messages.h"
#include "variables/control_limits.h"

namespace {

constexpr long DATA_START = VARIABLES_RECORDS_OFFSET;
// Raised onto the last boundary of a file of plain reals, so that the largest reading falls
// inside the last cell.
constexpr double LAST_BOUND_MARGIN = 1e-06;

bool plain_reals(const VariablesHeader& header) { return header.base == 0 && header.decimals == 0; }

// Four tallies of the cells, each reading counted in the one of its place modulo 4, so that
// readings that fall in the same cell one after another do not wait on each other's count.
constexpr int TALLIES = 4;

// What the gathering adds up as the readings come, in their order: the first pass of the
// moments (its extremes start at the first reading), and for the chart's sigma the ranges of
// the groups.
struct GatherSums {
    ReadingSums first;
    bool started = false;
    double sum_of_ranges = 0.0;
    int ranged = 0;
};

// Stored readings as real values. The stored integers of a file come again and again: each
// value is divided once, into a table over the span of the values met so far (and some room
// beyond, so that a process that drifts does not grow it at every sample), and looked up after
// (the same division, so the same bits); the table tallies how often each comes (in four
// tallies, so that a value that comes again soon does not wait on its own count). Stored
// reals, integers spread too wide for a table, and integers whose scale would make NaNs of
// them (converts_codes_in_order) are divided one by one and not tallied.
// One loop converts, tallies and adds up each reading, so that the work on a reading is done
// while the sum waits on the reading before.
class ReadingConverter {
public:
    ReadingConverter(const VariablesHeader& header, bool ranges)
        : header_(header), tallied_(converts_codes_in_order(header)),
          takes_ranges_(ranges && header.sample_size > 1 && !plain_reals(header)) {}

    // Whether the groups' ranges are added up here, as their readings come. Stored integers
    // are never NaN, so a group's range is its largest reading less its smallest; the caller
    // takes the others (stored reals, and single readings with their moving windows).
    bool takes_ranges() const { return takes_ranges_; }

    // The readings of the samples not deleted as real values into out, tallied and added up;
    // where the readings end in out.
    double* convert_and_add(const VariablesSample* samples, long count, double* out,
                            GatherSums& sums) {
        long i = 0;
        while (tallied_ && i < count) {
            i = takes_ranges_ ? convert_tallied<true>(samples, i, count, out, sums)
                              : convert_tallied<false>(samples, i, count, out, sums);
            if (i < count) widen(samples[i]);  // a sample with a reading beyond the table
        }
        if (!tallied_) {
            if (takes_ranges_)
                convert_divided<true>(samples, i, count, out, sums);
            else
                convert_divided<false>(samples, i, count, out, sums);
        }
        return out;
    }
    // The tally into the readings' record, when every reading was tallied.
    void hand_over(StudyReadings& data) {
        if (!tallied_) return;
        data.tally_counts.assign(values_.size(), 0);
        for (std::size_t k = 0; k < values_.size(); ++k)
            for (int t = 0; t < TALLIES; ++t) data.tally_counts[k] += counts_[k * TALLIES + t];
        data.tally_values = std::move(values_);
    }

private:
    static constexpr long MAX_TABLE = 4096;
    static constexpr long LEAST_ROOM = 16;

    // Samples from..count-1 converted through the table and added up, up to the first sample
    // not deleted with a reading beyond the table; the sample it stopped at. A sample's
    // smallest and largest stored readings give its extremes: the table's values rise with
    // the stored integers, none is NaN and none is -0.0, so they are those of its readings.
    template <bool Ranged>
    [[gnu::noinline]] long convert_tallied(const VariablesSample* samples, long from, long count,
                                           double*& out_end, GatherSums& sums) {
        const int n = header_.sample_size;
        const double* values = values_.data();
        int32_t* counts = counts_.data();
        const long first = first_;
        const double lowest = double(first), highest = double(first + long(values_.size()) - 1);
        double* out = out_end;
        double sum = sums.first.sum, lo = sums.first.lo, hi = sums.first.hi;
        double sum_of_ranges = sums.sum_of_ranges;
        int ranged = sums.ranged;
        bool started = sums.started;
        long i = from;
        for (; i < count; ++i) {
            const double* raw = samples[i].values;
            if (is_deleted(samples[i].head.note)) continue;
            double low = raw[0], high = raw[0];
            for (int k = 1; k < n; ++k) {
                low = raw[k] < low ? raw[k] : low;
                high = raw[k] > high ? raw[k] : high;
            }
            if (!(low >= lowest && high <= highest)) break;
            for (int k = 0; k < n; ++k) {
                const std::size_t at = std::size_t(long(raw[k]) - first);
                const double x = values[at];
                ++counts[at * TALLIES + std::size_t(k % TALLIES)];
                *out++ = x;
                sum += x;
            }
            const double sample_lo = values[long(low) - first], sample_hi = values[long(high) - first];
            lo = !started || sample_lo < lo ? sample_lo : lo;
            hi = !started || sample_hi > hi ? sample_hi : hi;
            started = true;
            if constexpr (Ranged) {
                sum_of_ranges += range_to_real(high - low, header_);
                ++ranged;
            }
        }
        out_end = out;
        sums.first = {sum, lo, hi};
        sums.started = started;
        sums.sum_of_ranges = sum_of_ranges;
        sums.ranged = ranged;
        return i;
    }

    // Samples from..count-1 converted one reading at a time and added up.
    template <bool Ranged>
    [[gnu::noinline]] void convert_divided(const VariablesSample* samples, long from, long count,
                                           double*& out_end, GatherSums& sums) {
        const int n = header_.sample_size;
        double* out = out_end;
        double sum = sums.first.sum, lo = sums.first.lo, hi = sums.first.hi;
        double sum_of_ranges = sums.sum_of_ranges;
        int ranged = sums.ranged;
        bool started = sums.started;
        for (long i = from; i < count; ++i) {
            const double* raw = samples[i].values;
            if (is_deleted(samples[i].head.note)) continue;
            double low = raw[0], high = raw[0];
            for (int k = 0; k < n; ++k) {
                const double x = to_real(raw[k], header_);
                *out++ = x;
                if (!started) {
                    lo = hi = x;
                    started = true;
                }
                sum += x;
                hi = x > hi ? x : hi;
                lo = x < lo ? x : lo;
                if constexpr (Ranged) {
                    low = raw[k] < low ? raw[k] : low;
                    high = raw[k] > high ? raw[k] : high;
                }
            }
            if constexpr (Ranged) {
                sum_of_ranges += range_to_real(high - low, header_);
                ++ranged;
            }
        }
        out_end = out;
        sums.first = {sum, lo, hi};
        sums.started = started;
        sums.sum_of_ranges = sum_of_ranges;
        sums.ranged = ranged;
    }

    // The table made to cover the readings met so far and those of `sample`, with room on the
    // side it grows to; the tally given up when the readings are spread too wide for it.
    [[gnu::noinline]] void widen(const VariablesSample& sample) {
        const int n = header_.sample_size;
        for (int k = 0; k < n; ++k) {
            const long code = long(sample.values[k]);
            if (seen_) {
                seen_lo_ = std::min(seen_lo_, code);
                seen_hi_ = std::max(seen_hi_, code);
            } else {
                seen_lo_ = seen_hi_ = code;
                seen_ = true;
            }
        }
        const long span = seen_hi_ - seen_lo_ + 1;
        if (span > MAX_TABLE) {
            tallied_ = false;
            values_.clear();
            counts_.clear();
            return;
        }
        const long old_first = first_, old_size = long(values_.size());
        const long old_last = old_first + old_size - 1;
        // The span again beyond each end that moved (at least LEAST_ROOM), within the most
        // the table may hold.
        const long room = std::min(std::max(span, LEAST_ROOM), (MAX_TABLE - span) / 2);
        const long new_first = old_size == 0 || seen_lo_ < old_first ? seen_lo_ - room : old_first;
        const long new_last = old_size == 0 || seen_hi_ > old_last ? seen_hi_ + room : old_last;
        const long size = new_last - new_first + 1;
        std::vector<double> values(static_cast<std::size_t>(size));
        std::vector<int32_t> counts(static_cast<std::size_t>(size) * TALLIES, 0);
        for (long k = 0; k < size; ++k) {
            const long at = new_first + k - old_first;
            const bool known = old_size > 0 && at >= 0 && at < old_size;
            values[std::size_t(k)] =
                known ? values_[std::size_t(at)] : to_real(double(new_first + k), header_);
            if (known)
                std::copy_n(counts_.begin() + at * TALLIES, TALLIES, counts.begin() + k * TALLIES);
        }
        first_ = new_first;
        values_.swap(values);
        counts_.swap(counts);
    }

    const VariablesHeader& header_;
    bool tallied_;
    const bool takes_ranges_;
    long first_ = 0;
    std::vector<double> values_;
    std::vector<int32_t> counts_;
    bool seen_ = false;
    long seen_lo_ = 0, seen_hi_ = 0;  // the smallest and largest reading met, for the table
};

// The cell c with b(c) <= x < b(c + 1), the last cell also holding its upper boundary, or -1.
// The boundaries never decrease, so there is at most one; the cell of equal widths that x
// would fall in is computed first (from the inverse of the width, any cell would do), then the
// boundaries decide.
int cell_of(const double* bounds, int cells, double inverse_width, double x) {
    int c = 0;
    const double guess = (x - bounds[0]) * inverse_width;
    if (guess > 0 && guess < cells) c = static_cast<int>(guess);  // also false for NaN
    while (c > 0 && x < bounds[c]) --c;
    while (c < cells - 1 && x >= bounds[c + 1]) ++c;
    const bool below_top = x < bounds[c + 1] || (c == cells - 1 && x == bounds[cells]);
    return bounds[c] <= x && below_top ? c : -1;
}

// The cells' boundaries over a scale from lo to hi (see build_cells), the counts cleared; the
// width of a cell.
double cell_bounds(double lo, double hi, int cells, const VariablesHeader& header,
                   const HistogramLimits& limits, Histogram& h) {
    assert(cells >= 1 && cells <= MAX_CELLS);
    h = Histogram{};
    h.cells = cells;

    double width = (hi - lo) / cells;
    double half = 0.0;
    if (!limits.hist_manual && !plain_reals(header)) {
        // Whole units of the last decimal place, the first boundary half a unit below the
        // smallest reading, and wide enough to reach the largest.
        const double unit = std::pow(10.0, static_cast<double>(header.decimals));
        half = 0.5 / unit;
        width = std::ceil(unit * width) / unit;
        while (lo - half + cells * width < hi) {
            const double wider = width + 1 / unit;
            if (wider == width) break;  // a scale too wide for the unit to widen it
            width = wider;
        }
    }
    h.bounds[0] = lo - half;
    for (int j = 1; j <= cells; ++j) h.bounds[j] = h.bounds[j - 1] + width;
    if (plain_reals(header)) h.bounds[cells] += LAST_BOUND_MARGIN;
    // The widths are summed in doubles and, with the manual limits, neither rounded nor offset,
    // so that the last boundary can end an ulp below the scale's end: the cells always reach
    // it, and every reading of the scale is counted in exactly one cell.
    h.bounds[cells] = std::max(h.bounds[cells], hi);
    return width;
}

// The largest count, and without manual limits the empty cells at the top dropped.
void finish_cells(const HistogramLimits& limits, Histogram& h) {
    h.largest = *std::max_element(h.counts, h.counts + h.cells);
    if (!limits.hist_manual)
        while (h.cells > MIN_CELLS && h.counts[h.cells - 1] == 0) --h.cells;
}

// build_cells over the tally of the readings: each value's cell found once.
void build_cells_from_tally(const StudyReadings& data, double lo, double hi, int cells,
                            const VariablesHeader& header, const HistogramLimits& limits,
                            Histogram& h) {
    const double width = cell_bounds(lo, hi, cells, header, limits, h);
    h.n = static_cast<long>(data.readings.size());
    const double inverse_width = 1 / width;
    for (std::size_t k = 0; k < data.tally_values.size(); ++k) {
        if (data.tally_counts[k] == 0) continue;
        const int c = cell_of(h.bounds, cells, inverse_width, data.tally_values[k]);
        if (c >= 0) h.counts[c] += data.tally_counts[k];
    }
    finish_cells(limits, h);
}

}  // namespace

int gather_study_readings(pc::DosFile* file, const VariablesHeader& header, int sigma_source,
                          int start_group, int end_group, StudyReadings& data) {
    data = StudyReadings{};
    const int n = header.sample_size;
    // The data file job refuses such headers at open; a file changed since is damaged.
    if (n < 1 || n > MAX_SAMPLE_SIZE) {
        show_error(ERR_SPC_READ);
        return -1;
    }
    const int record_length = variables_record_length(header);
    const long first = std::max(start_group, 1);
    const long last = end_group;
    if (last >= first) data.readings.reserve(static_cast<std::size_t>((last - first + 1) * n));

    const bool ranges = sigma_source == SIGMA_FROM_CHART;
    ReadingConverter convert(header, ranges);
    std::vector<VariablesSample> block(GROUPS_PER_READ);
    std::vector<GroupStat> stats(ranges && !convert.takes_ranges() ? GROUPS_PER_READ : 0);
    GatherSums sums;
    for (long group = first; group <= last; group += GROUPS_PER_READ) {
        const long count = std::min<long>(GROUPS_PER_READ, last - group + 1);
        if (transfer_samples(file, header, block.data(), DATA_START + (group - 1) * record_length,
                             record_length, count, TRANSFER_READ) != 0)
            return -1;
        if (ranges && !convert.takes_ranges()) {
            if (compute_block_group_stats(file, block.data(), count, group - 1, header,
                                          record_length, stats.data()) != 0)
                return -1;
            for (long i = 0; i < count; ++i) {
                // A group of single readings numbered below the moving size has no range.
                const GroupStat& stat = stats[static_cast<std::size_t>(i)];
                if (is_deleted(block[static_cast<std::size_t>(i)].head.note) || !stat.computed ||
                    std::isnan(stat.range))
                    continue;
                sums.sum_of_ranges += range_to_real(stat.range, header);
                ++sums.ranged;
            }
        }
        // Room for every reading of the block, given back after for the deleted samples'.
        const std::size_t block_start = data.readings.size();
        data.readings.resize(block_start + std::size_t(count * n));
        double* const end =
            convert.convert_and_add(block.data(), count, data.readings.data() + block_start, sums);
        data.readings.resize(std::size_t(end - data.readings.data()));
    }
    data.sum = sums.first.sum;
    data.lo = sums.first.lo;
    data.hi = sums.first.hi;
    data.sum_of_ranges = sums.sum_of_ranges;
    data.ranged = sums.ranged;
    convert.hand_over(data);
    return 0;
}

void build_cells(const std::vector<double>& readings, double lo, double hi, int cells,
                 const VariablesHeader& header, const HistogramLimits& limits, Histogram& h) {
    const double width = cell_bounds(lo, hi, cells, header, limits, h);
    h.n = static_cast<long>(readings.size());
    int32_t tallies[TALLIES][MAX_CELLS] = {};
    const double inverse_width = 1 / width;
    for (std::size_t i = 0; i < readings.size(); ++i) {
        const int c = cell_of(h.bounds, cells, inverse_width, readings[i]);
        if (c >= 0) ++tallies[i % TALLIES][c];
    }
    for (int c = 0; c < cells; ++c)
        for (const auto& tally : tallies) h.counts[c] += tally[c];
    finish_cells(limits, h);
}

int build_histogram(pc::DosFile* file, const VariablesHeader& header, int sigma_source,
                    int cells, int start_group, int end_group, const HistogramLimits& limits,
                    ProcessStudy& study) {
    study = ProcessStudy{};
    if (gather_study_readings(file, header, sigma_source, start_group, end_group, study.data) != 0)
        return -1;
    const StudyReadings& data = study.data;
    if (data.readings.empty()) return 0;

    HistogramScale& scale = study.scale;
    scale.hi = data.hi;
    scale.lo = data.lo;
    if (limits.hist_manual) {
        // The limits only widen the scale.
        scale.hi = std::max(scale.hi, limits.hist_upper);
        scale.lo = std::min(scale.lo, limits.hist_lower);
    }
    study.moments = compute_moments(data.readings, ReadingSums{data.sum, data.lo, data.hi});
    const int k = header.sample_size > 1 ? header.sample_size : header.moving_size;
    const double chart = sigma_source == SIGMA_FROM_CHART
                             ? chart_sigma(data.sum_of_ranges, data.ranged, k)
                             : std::numeric_limits<double>::quiet_NaN();
    scale.mean = study.moments.mean;
    scale.sigma = study_sigma(study.moments, sigma_source, chart);
    if (data.tally_values.empty())
        build_cells(data.readings, scale.lo, scale.hi, cells, header, limits, study.histogram);
    else
        build_cells_from_tally(data, scale.lo, scale.hi, cells, header, limits, study.histogram);
    return 0;
}

CapabilityResult study_capability(const ProcessStudy& study, const VariablesHeader& header) {
    const Histogram& h = study.histogram;
    return compute_capability(study.moments, study.scale.sigma, h.n, h.cells, h.counts, h.bounds,
                              header);
}

void fill_histogram_table(const Histogram& h, const VariablesHeader& header, TextPage& page) {
    assert(h.n > 0);
    clear_text_page(page);
    const int p = plain_reals(header) ? 6 : header.decimals + 1;
    put_text_line(page, 0, "                   HISTOGRAM DATA");
    put_text_line(page, 1, " CELL      LOWER     CELL    RELATIVE  CUMULATIVE");
    put_text_line(page, 2, "-----     BOUNDARY FREQUENCY FREQUENCY FREQUENCY");
    double cumulative = 0.0;
    for (int c = 0; c < h.cells; ++c) {
        const double relative = h.counts[c] * 100.0 / static_cast<double>(h.n);
        cumulative += relative;
        char line[96];
        std::snprintf(line, sizeof line, "%4d   %10s     %-5ld   %6.2f    %6.2f", c + 1,
                      format_page_real(p, h.bounds[c]).c_str(), static_cast<long>(h.counts[c]),
                      relative, cumulative);
        put_text_line(page, c + 3, line);
    }
}

int histogram_table_lines(const Histogram& h) { return h.cells + 4; }
