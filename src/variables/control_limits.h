// The statistics of a variables control chart: the group statistic of one sample, the grand
// mean, mean range and Shewhart limits over a file's groups, the chart constants, and the
// conversion of stored readings to real values. Pure over the data file: no screen is used
// except for the messages of a failure. The pixel layout of a chart is not made here.
#pragma once

#include <cstdint>

#include "analysis/chart_constants.h"
#include "analysis/group_stats.h"
#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

constexpr int CHART_INDIVIDUALS = 1, CHART_XBAR_R = 2, CHART_TESTS = 3;
constexpr int OUTPUT_PRINTER = -1;  // the output code of a printed chart; else a video mode


constexpr int CHART_LABELS = 9, CHART_LABEL_CHARS = 80;
constexpr int LABEL_SUMMARY_LINE1 = 7, LABEL_SUMMARY_LINE2 = 8;  // slots of the label table
constexpr int CHART_PALETTE_SIZE = 4;

// One variables chart: its statistics and number format (compute_chart_limits), and the pixel
// geometry, scale and labels that the chart layout adds after the limits are known.
struct ChartLimits {
    double max_value, min_value, max_range;  // extremes of the group values and ranges scanned
    double grand_mean, mean_range;           // centre lines of the X (Xbar) and range charts
    double ucl_x, lcl_x, ucl_r;
    int16_t num_width, num_precision;        // format of every number printed on the chart

    int16_t left, right, page_top, x_top, x_bottom, r_top, r_bottom;
    int16_t char_height, char_width, points_per_page;
    int16_t y_ucl, y_lcl, y_mean, y_ucl_r, y_mean_r;
    double x_span, x_pixels_per_unit, x_units_per_row, r_pixels_per_unit, r_units_per_row;

    // Titles and limit labels in slots 0-6, the two summary lines of a printed chart in 7, 8.
    char labels[CHART_LABELS][CHART_LABEL_CHARS];
};

// A stored reading as a real value: raw / 10^decimals + base.
inline double to_real(double raw, const VariablesHeader& header) {
    return analysis::to_real(raw, analysis::Coding{header.decimals, header.base});
}
// A stored difference of readings as a real value: raw / 10^decimals.
inline double range_to_real(double raw, const VariablesHeader& header) {
    return analysis::range_to_real(raw, analysis::Coding{header.decimals, header.base});
}
// Whether the readings are stored as integer codes (int16 or int32) whose real values never
// decrease as the codes grow and are never NaN nor -0.0, so that a pass may take sums, ranges
// and extremes on the codes and convert them after: every file of stored integers but one
// whose 10^decimals is 0 (a hugely negative decimals), whose codes would turn into NaNs.
bool converts_codes_in_order(const VariablesHeader& header);

// The number format of a chart: precision decimals + 1, width precision + the digits of the
// base beyond the first + 2; width 9 and precision 6 for a file of plain reals.
void chart_number_format(const VariablesHeader& header, int16_t* width, int16_t* precision);

// The statistic of one group on stored values, for sample `sample` of an open file whose
// records are record_length bytes. Samples of several readings: their mean and their range.
// Individual readings (sample_size 1): the moving average and moving range of the moving_size
// records that end with this one (deleted records included); nothing when its sample_no is
// below moving_size. The caller zeroes mean and range beforehand; they are left as they were
// when nothing is computed or the window cannot be read. Returns 0, or -1 after the read
// failure was reported.
int compute_group_stats(pc::DosFile* file, const VariablesSample& sample,
                        const VariablesHeader& header, int record_length, double* mean,
                        double* range);

// The group statistic of a sample, and whether there is one.
struct GroupStat {
    double mean, range;
    bool computed;
};
// The statistics of `count` samples read together, samples[i] being 0-based record
// first_record + i, as compute_group_stats gives them one by one. A moving window inside the
// block is taken from it; one that reaches before the block is read from the file. Returns 0,
// or -1 after a read failure was reported.
int compute_block_group_stats(pc::DosFile* file, const VariablesSample* samples, long count,
                              long first_record, const VariablesHeader& header,
                              int record_length, GroupStat* stats);

// Scans the groups of the file and fills the statistics, the number format and the summary
// lines of `limits`; writes mean_xbar, mean_range, ucl_x, lcl_x and ucl_r into `header`, except
// for the chart for individual readings with subgroups, which leaves them as they were.
// start_group and end_group are 1-based; output is a video mode (the scan covers the whole
// file) or OUTPUT_PRINTER (the scan covers start_group to end_group). The groups from
// start_group to end_group that are not deleted enter the means when recompute_means is set;
// else the header's stored means are used.
// Returns 0, or -1 after the failure was reported: a record that cannot be read, or with
// recompute_means set no group to take the means of ("No more data to report."); the header
// is then left as it was. The palette is the layout's and is not touched here.
int compute_chart_limits(pc::DosFile* file, VariablesHeader& header, int chart_type, int output,
                         ChartLimits& limits, int start_group, int end_group,
                         int palette[CHART_PALETTE_SIZE], int recompute_means);
