// The control charts over a series of samples: the group statistic of each sample, the limits
// of every chart type from the samples of a limit range (deleted ones left out), and each
// sample's plotted values with its own limits. Pure: the samples arrive as values, the results
// leave as values; reading files and writing reports are the command's.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "analysis/group_stats.h"

namespace analysis {

enum class ChartType { xbar_r, xbar_s, i_mr, ewma, cusum, p, np, c, u, pareto };

// The command's name of each type ("xbar-r", ...), and the type of a name.
std::string_view chart_type_name(ChartType type);
std::optional<ChartType> chart_type_named(std::string_view name);
bool is_attribute_chart(ChartType type);

// Samples first..last, 0-based and inclusive.
struct SampleRange {
    int first = 0, last = -1;
    bool holds(int i) const { return i >= first && i <= last; }
    std::size_t size() const { return std::size_t(last - first + 1); }
};

// One variables sample: its readings in stored form (see Coding).
struct VariablesGroup {
    bool deleted = false;
    std::array<double, 10> stored{};
};
struct VariablesSeries {
    Coding coding;
    int n = 1;       // readings per sample, 1..10
    int moving = 2;  // the moving window of single readings, 2..10
    std::vector<VariablesGroup> groups;
};

// One attributes sample: its size, its defectives and the count of the defects charted.
struct AttributesGroup {
    bool deleted = false;
    double size = 0, defectives = 0, defects = 0;
};

// The statistic of one sample in real units. Samples of several readings: mean, range and
// standard deviation. Single readings: the reading, and the moving range of the `moving`
// records ending with it (deleted records inside the window used), which the first
// moving - 1 samples lack.
struct GroupStat {
    bool deleted = false;
    double value = 0;
    bool has_range = false;
    double range = 0;
    double sd = 0;
};
std::vector<GroupStat> group_stats(const VariablesSeries& series);

struct Limits {
    double center = 0, ucl = 0, lcl = 0;
};
// The limits of a two-chart type and the sigma of one reading behind them.
struct ChartLimits {
    Limits first, second;
    double sigma = 0;  // R-bar/d2, s-bar/c4 or MR-bar/d2
};

// The limits from the groups of the limit range that count (not deleted; for single readings
// with a full window), given in file order. Empty when no group counts.
std::optional<ChartLimits> xbar_r_limits(std::span<const GroupStat> groups, int n);
std::optional<ChartLimits> xbar_s_limits(std::span<const GroupStat> groups, int n);
std::optional<ChartLimits> i_mr_limits(std::span<const GroupStat> groups, int moving);

// The plotted values of one sample. A point without a value (a deleted sample on the EWMA and
// CUSUM charts, a p or u sample of size 0, a reading without a moving range on the second
// chart) has has_value or has_second false.
struct ChartPoint {
    int sample = 0;  // 1-based
    bool deleted = false;
    bool has_value = false;
    double value = 0, center = 0, lcl = 0, ucl = 0;
    bool has_second = false;
    double second = 0;
};

struct ChartOptions {
    ChartType type = ChartType::xbar_r;
    SampleRange groups, limits_from;
    double lambda = 0.2, width = 3.0;  // EWMA
    double k = 0.5, h = 5.0;           // CUSUM
    // Limits to use instead of the computed ones (the file's stored ones); sigma 0 with them.
    std::optional<ChartLimits> given;
};

struct Chart {
    ChartType type = ChartType::xbar_r;
    Limits first;
    bool has_second = false;
    std::string_view second_name;  // "range", "s" or "moving range"
    Limits second;
    double sigma = 0;  // within, of one reading; NaN for attribute charts
    std::vector<ChartPoint> points;  // one per sample of `groups`
};

// Empty when the limit range holds no group that counts.
std::optional<Chart> variables_chart(const VariablesSeries& series, const ChartOptions& options);
std::optional<Chart> attributes_chart(std::span<const AttributesGroup> groups,
                                      const ChartOptions& options);

// EWMA and CUSUM over the plotted values of the non-deleted samples, in order.
struct EwmaPoint {
    double z, lcl, ucl;
};
std::vector<EwmaPoint> ewma_points(std::span<const double> x, double center, double sigma_x,
                                   double lambda, double width);
struct CusumPoint {
    double upper, lower;
};
std::vector<CusumPoint> cusum_points(std::span<const double> x, double center, double sigma_x,
                                     double k);

}  // namespace analysis
