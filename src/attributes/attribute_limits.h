// The averages and control limits of the p, np, c and u charts: the averages pass over the
// groups of a chart, which stores its results in the attributes header in single precision,
// and the value and limits drawn at each sample. Only compute_attribute_averages and
// compute_attribute_chart touch the file and the screen; the rest is pure.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

// How many records the attributes passes read at a time (278 KB): each read is a call into the
// system, which costs as much as adding up a few hundred groups, so a file of 6553 groups takes
// two. After the first pass the C library keeps a block of this size in its heap (its threshold
// for giving a large block pages of its own rises to it), so later passes do not fault it in.
constexpr long ATTRIBUTE_GROUPS_PER_READ = 4096;

// The running totals of one averages pass, fed one group at a time in file order.
struct AttributeTotals {
    int64_t defectives = 0;  // D: defectives of the undeleted samples
    int64_t sizes = 0;       // N: sizes of the undeleted samples
    int64_t counts = 0;      // C: count of the selected defect slot in the undeleted samples
    int16_t k = 0;           // undeleted samples
    int32_t n_first = 0;     // size of the first group, deleted or not
    int groups = 0;          // groups fed, deleted or not
};

// Adds one group to the totals. Returns 0, or the number of the message that ends the chart:
// ERR_VARIABLE_SIZE when an np or c chart meets a size other than the first group's, or
// ERR_TOO_MANY_SAMPLES when the 32-bit total of the sizes (np and c: the first group's size)
// would have its sign bit set.
int add_attribute_group(AttributeTotals& totals, const AttributesSample& sample, int chart_type,
                        int selected_defect);

// Stores the averages and the constant limits of the totals in the header (single precision;
// each limit from the stored averages; lower limits below 0 raised to 0). With calc_averages
// off the header's averages stand as the standard values and every chart's limits come from
// them (np: p-bar = np-bar / the constant size). Returns 0, or ERR_NO_MORE_DATA with
// the header unchanged when no group counts or the chart's total size is 0.
int store_attribute_averages(const AttributeTotals& totals, AttributesHeader& header,
                             int chart_type, int calc_averages, int use_average_n,
                             int selected_defect);

// The averages pass over groups first..last given as their records: 0 or a message number as
// above; the header is changed only on success.
int attribute_averages(std::span<const AttributesSample> groups, AttributesHeader& header,
                       int chart_type, int calc_averages, int use_average_n, int selected_defect);

// What a chart draws at one sample. A p or u sample of size 0 has no point and no limits.
struct PlotLimits {
    bool has_point;
    float value;                     // the plotted value
    float upper, lower;              // the limits drawn at this sample
    float exact_upper, exact_lower;  // the sample's own limits (its size for p and u)
};

// What a chart draws at each of a run of samples, column by column: sample i's in row i of each,
// so that a pass over many samples writes whole rows of columns at a time.
struct PlottedPoints {
    explicit PlottedPoints(std::size_t count = 0)
        : has_point(count), value(count), upper(count), lower(count), exact_upper(count),
          exact_lower(count) {}
    std::size_t size() const { return value.size(); }
    PlotLimits at(std::size_t i) const {
        return {has_point[i] != 0, value[i], upper[i], lower[i], exact_upper[i], exact_lower[i]};
    }
    std::vector<uint8_t> has_point;  // 1 where the sample has a point, else 0
    std::vector<float> value, upper, lower, exact_upper, exact_lower;
};

// The averages pass over groups first..last (1-based) of an open attributes file. Returns 0, or
// -1 after its message was shown ("SPC file read error.", "Variable sample size not allowed",
// "Too many samples for calculation", "No more data to report."); the header is then unchanged.
int compute_attribute_averages(pc::DosFile* file, AttributesHeader& header, int chart_type,
                               int first, int last, int calc_averages, int use_average_n,
                               int selected_defect);
// The same pass, which also leaves in rows 0..last - first of plotted (of at least that many
// rows) what the chart draws at each of the groups (select_plot_limits of each), every group
// read once. Returns as compute_attribute_averages; after a failure plotted holds nothing to use.
int compute_attribute_chart(pc::DosFile* file, AttributesHeader& header, int chart_type,
                            int first, int last, int calc_averages, int use_average_n,
                            int selected_defect, PlottedPoints& plotted);

// The plotted value and limits of a sample, deleted or not. np and c charts draw their constant
// limits, p and u charts the exact limits of each sample, or with use_average_n the limits of
// the average size unless the value lies beyond one of them or beyond its own exact limit.
PlotLimits select_plot_limits(const AttributesHeader& header, int chart_type,
                              int selected_defect, int use_average_n,
                              const AttributesSample& sample);
// select_plot_limits of each sample into out[0..samples.size() - 1], for a pass over many: the
// same results, the exact limits of each sample size computed once.
void select_all_plot_limits(const AttributesHeader& header, int chart_type, int selected_defect,
                            int use_average_n, std::span<const AttributesSample> samples,
                            PlotLimits* out);
