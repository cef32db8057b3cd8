// The group statistic, the chart limits over a file's groups with their summary lines, and the
// conversion of stored readings. Every record is read through the sample transfer, one block
// at a time, as the chart screen, the process study and the listings read them.
#include "variables/control_limits.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <vector>

#include "analysis/group_stats.h"
#include "datafile/sample_io.h"
#include "ui/messages.h"

namespace {

constexpr long DATA_START = VARIABLES_RECORDS_OFFSET;

using analysis::mean_and_range;
using analysis::sorted_extremes;

// The chart for individual readings of a file with subgroups plots every reading: its groups
// add nothing to the means and keep no range.
bool plots_every_reading(int chart_type, int sample_size) {
    return chart_type == CHART_INDIVIDUALS && sample_size > 1;
}

// Running extremes of the groups scanned; the first group sets them.
struct Extremes {
    bool started = false;

    void widen(ChartLimits& limits, double low, double high) {
        if (!started || low < limits.min_value) limits.min_value = low;
        if (!started || high > limits.max_value) limits.max_value = high;
        started = true;
    }
    void take(ChartLimits& limits, double value, double range) {
        if (!started) {
            limits.min_value = limits.max_value = value;
            limits.max_range = range;
        } else {
            if (value <= limits.min_value) limits.min_value = value;
            if (value > limits.max_value) limits.max_value = value;
            if (range > limits.max_range) limits.max_range = range;
        }
        started = true;
    }
};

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

double to_real(double raw, const VariablesHeader& header) {
    return analysis::to_real(raw, analysis::Coding{header.decimals, header.base});
}

double range_to_real(double raw, const VariablesHeader& header) {
    return analysis::range_to_real(raw, analysis::Coding{header.decimals, header.base});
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
        mean_and_range(sample.values, n, mean, range);
        return 0;
    }
    const int m = header.moving_size;
    if (n != 1 || m < 1 || m > MAX_SAMPLE_SIZE || sample.head.sample_no < m) return 0;
    VariablesSample window[MAX_SAMPLE_SIZE];
    const long position = DATA_START + long(sample.head.sample_no - m) * record_length;
    if (transfer_samples(file, header, window, position, record_length, m, TRANSFER_READ) != 0)
        return -1;
    double firsts[MAX_SAMPLE_SIZE];
    for (int i = 0; i < m; ++i) firsts[i] = window[i].values[0];
    mean_and_range(firsts, m, mean, range);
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

    const int record_length = variables_record_length(header);
    const long groups = header.reading_count / n;
    const long included_first = std::max(start_group - 1, m - 1);
    const long included_last = end_group - 1;
    long first = std::max(0, m - 1), last = groups - 1;
    if (output == OUTPUT_PRINTER) {
        first = std::max(included_first, 0L);
        last = std::min(included_last, groups - 1);
    }

    const bool every_reading = plots_every_reading(chart_type, n);
    double sum_values = 0.0, sum_ranges = 0.0;
    long counted = 0;
    Extremes extremes;
    // The records are read a block of groups at a time.
    std::vector<VariablesSample> block(
        std::size_t(std::clamp(last - first + 1, 1L, long(GROUPS_PER_READ))));
    long block_first = first, block_count = 0;
    for (long g = first; g <= last; ++g) {
        if (g >= block_first + block_count) {
            block_first = g;
            block_count = std::min<long>(GROUPS_PER_READ, last - g + 1);
            if (transfer_samples(file, header, block.data(), DATA_START + g * record_length,
                                 record_length, block_count, TRANSFER_READ) != 0)
                return -1;
        }
        const VariablesSample& sample = block[std::size_t(g - block_first)];
        const bool included = recompute_means && g >= included_first && g <= included_last &&
                              !is_deleted(sample.head.note);
        if (every_reading) {
            double lo = 0.0, hi = 0.0;
            sorted_extremes(sample.values, n, &lo, &hi);
            extremes.widen(limits, to_real(lo, header), to_real(hi, header));
            if (included) ++counted;
            continue;
        }
        double mean = 0.0, range = 0.0;
        if (compute_group_stats(file, sample, header, record_length, &mean, &range) != 0)
            return -1;
        // A single reading is charted as itself; its range stays the moving range.
        const double value = to_real(n == 1 ? sample.values[0] : mean, header);
        const double range_value = range_to_real(range, header);
        if (included) {
            sum_values += value;
            sum_ranges += range_value;
            ++counted;
        }
        extremes.take(limits, value, range_value);
    }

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
