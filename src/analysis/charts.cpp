// The chart types' limits and points. The Xbar-R and individuals limits follow the program's
// chart screen step for step (the same sums in the same order, the same constant tables), so
// that the two agree to the last digit; the other types follow their textbook definitions.
#include "analysis/charts.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <limits>

#include "analysis/chart_constants.h"

namespace analysis {
namespace {

// Every chart is built in two stages: samples are reduced to statistics and a base centre and
// sigma, then one ChartPoint is produced for each sample of options.groups. variables_chart runs
// group_stats over the whole series, takes limits from options.given or base_limits, and passes
// both to shewhart_chart or, for EWMA and CUSUM, to sequential_chart. attributes_chart pools
// counts itself and has attribute_point work out each sample's centre and sigma. No state survives
// a call. limits_from is clipped to the samples present, but options.groups is used as an index
// directly, so it must lie inside the series.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

struct TypeName {
    ChartType type;
    std::string_view name;
};
// Both lookups scan this one table, so a name and its type convert back and forth consistently; a
// ChartType without a row here gets an empty name. The views point at string literals and stay
// valid after return.
constexpr TypeName TYPE_NAMES[] = {
    {ChartType::xbar_r, "xbar-r"}, {ChartType::xbar_s, "xbar-s"}, {ChartType::i_mr, "i-mr"},
    {ChartType::ewma, "ewma"},     {ChartType::cusum, "cusum"},   {ChartType::p, "p"},
    {ChartType::np, "np"},         {ChartType::c, "c"},           {ChartType::u, "u"},
    {ChartType::pareto, "pareto"},
};

// The means of the values and of the spreads of the groups (ranges or deviations).
struct Means {
    double value, spread;
};
// The spread argument picks which field of GroupStat is averaged, so the range and deviation
// charts share one summing loop.
template <class Spread>
std::optional<Means> means_of(std::span<const GroupStat> groups, Spread spread) {
    // Without this exit the division by a zero count would turn the limits into NaN.
    if (groups.empty()) return std::nullopt;
    double values = 0.0, spreads = 0.0;
    for (const GroupStat& g : groups) {
        values += g.value;
        spreads += spread(g);
    }
    const double count = static_cast<double>(groups.size());
    return Means{values / count, spreads / count};
}

// The Shewhart pair: centre +/- factor x spread-bar, spread chart between its factors.
ChartLimits shewhart(Means m, double x_factor, double lower_factor, double upper_factor,
                     double sigma) {
    ChartLimits limits;
    // Limits is filled by position as centre, upper, lower. With a mean of 10, a mean spread of 2
    // and a factor of 0.5 this gives 10, 11 and 9.
    limits.first = {m.value, x_factor * m.spread + m.value, m.value - x_factor * m.spread};
    limits.second = {m.spread, upper_factor * m.spread, lower_factor * m.spread};
    limits.sigma = sigma;
    return limits;
}

// The groups of the limit range that enter the limits of a chart of `type`.
std::vector<GroupStat> limit_groups(std::span<const GroupStat> stats, SampleRange range,
                                    bool single) {
    std::vector<GroupStat> kept;
    // Clipping lets the range reach past the series: -3..4 over three samples reads 0..2. The
    // default range, 0..-1, keeps nothing, and the caller then gets no limits.
    for (int i = std::max(range.first, 0); i <= range.last && i < int(stats.size()); ++i) {
        const GroupStat& g = stats[std::size_t(i)];
        // A single reading without a full window is dropped entirely, so it counts neither in the
        // mean range nor in the centre line. With a window of 2 the first reading therefore never
        // enters the limits.
        if (!g.deleted && (!single || g.has_range)) kept.push_back(g);
    }
    return kept;
}

std::optional<ChartLimits> base_limits(const VariablesSeries& series, std::span<const GroupStat> stats,
                                       ChartType type, SampleRange range) {
    const bool single = series.n == 1;
    const std::vector<GroupStat> kept = limit_groups(stats, range, single);
    // The deviation chart is chosen by type and all the others by the number of readings, so EWMA
    // and CUSUM take their centre and sigma from the range method that suits the sample size.
    if (type == ChartType::xbar_s) return xbar_s_limits(kept, series.n);
    return single ? i_mr_limits(kept, series.moving) : xbar_r_limits(kept, series.n);
}

std::string_view second_name_of(ChartType type) {
    switch (type) {
        case ChartType::xbar_r: return "range";
        case ChartType::xbar_s: return "s";
        case ChartType::i_mr: return "moving range";
        default: return "";
    }
}

// The Shewhart types: every sample of the range plotted, deleted ones too (drawn hollow).
Chart shewhart_chart(std::span<const GroupStat> stats, const ChartOptions& options,
                     const ChartLimits& limits) {
    Chart chart;
    chart.points.reserve(options.groups.size());
    chart.type = options.type;
    chart.first = limits.first;
    chart.second = limits.second;
    chart.has_second = true;
    chart.second_name = second_name_of(options.type);
    chart.sigma = limits.sigma;
    // This index is not clipped; the assertion in variables_chart states the bounds it relies on.
    for (int i = options.groups.first; i <= options.groups.last; ++i) {
        const GroupStat& g = stats[std::size_t(i)];
        ChartPoint p;
        p.sample = i + 1;
        p.deleted = g.deleted;
        p.has_value = true;
        p.value = g.value;
        p.center = limits.first.center;
        p.lcl = limits.first.lcl;
        p.ucl = limits.first.ucl;
        // Only the individuals chart can lack a second value, namely for the samples before the
        // first full window.
        p.has_second = options.type != ChartType::i_mr || g.has_range;
        p.second = options.type == ChartType::xbar_s ? g.sd : g.range;
        chart.points.push_back(p);
    }
    return chart;
}

// EWMA and CUSUM: the points of the non-deleted samples, in order; deleted ones have none.
Chart sequential_chart(std::span<const GroupStat> stats, const ChartOptions& options,
                       double center, double sigma, int n) {
    // The plotted values are sample means, whose sigma is smaller than that of one reading: a
    // sigma of 2 with 4 readings gives 1.
    const double sigma_x = sigma / std::sqrt(double(n));
    // Deleted samples are squeezed out here, so that the running sums pass straight from one kept
    // sample to the next.
    std::vector<double> x;
    for (int i = options.groups.first; i <= options.groups.last; ++i)
        if (!stats[std::size_t(i)].deleted) x.push_back(stats[std::size_t(i)].value);

    Chart chart;
    chart.points.reserve(options.groups.size());
    chart.type = options.type;
    chart.sigma = sigma;
    const bool ewma = options.type == ChartType::ewma;
    // The width the EWMA limits settle at after many points. With lambda 0.2, width 3 and sigma_x
    // 1 it is 3 x sqrt(0.2 / 1.8) = 1.
    const double spread = options.width * sigma_x * std::sqrt(options.lambda / (2 - options.lambda));
    chart.first = ewma ? Limits{center, center + spread, center - spread}
                       : Limits{0.0, options.h, -options.h};
    chart.has_second = !ewma;
    const std::vector<EwmaPoint> e =
        ewma ? ewma_points(x, center, sigma_x, options.lambda, options.width) : std::vector<EwmaPoint>{};
    const std::vector<CusumPoint> c =
        ewma ? std::vector<CusumPoint>{} : cusum_points(x, center, sigma_x, options.k);
    // Position in the squeezed list, which differs from i once a deleted sample has been passed.
    // It must advance under the same deleted test that filled x, or values would land on the wrong
    // samples.
    std::size_t next = 0;
    for (int i = options.groups.first; i <= options.groups.last; ++i) {
        ChartPoint p;
        p.sample = i + 1;
        p.deleted = stats[std::size_t(i)].deleted;
        if (!p.deleted) {
            p.has_value = true;
            if (ewma) {
                p.value = e[next].z;
                p.center = center;
                p.lcl = e[next].lcl;
                p.ucl = e[next].ucl;
            } else {
                // The upward sum is the point's main value and the downward sum its second; both
                // are zero or positive as cusum_points returns them.
                p.value = c[next].upper;
                p.has_second = true;
                p.second = c[next].lower;
                p.lcl = -options.h;
                p.ucl = options.h;
            }
            ++next;
        }
        chart.points.push_back(p);
    }
    return chart;
}

// The value, centre and sigma of one attributes sample on a chart with averages `bar`
// (p-bar for p and np, c-bar, u-bar); no value for a p or u sample of size 0.
struct AttributePoint {
    bool has_value;
    double value, center, sigma;
};
AttributePoint attribute_point(ChartType type, const AttributesGroup& g, double bar) {
    switch (type) {
        case ChartType::p:
            // Guards the divisions by size below; the centre is still reported, with a sigma of 0.
            if (g.size <= 0) return {false, 0, bar, 0};
            // Binomial sigma of a fraction: p-bar 0.1 and size 100 give sqrt(0.0009) = 0.03. The
            // np case is the same on the scale of counts, with centre 10 and sigma 3.
            return {true, g.defectives / g.size, bar, std::sqrt(bar * (1 - bar) / g.size)};
        case ChartType::np:
            return {true, g.defectives, g.size * bar, std::sqrt(g.size * bar * (1 - bar))};
        // The Poisson sigma is the root of the mean count; the sample size plays no part.
        case ChartType::c: return {true, g.defects, bar, std::sqrt(bar)};
        default:
            assert(type == ChartType::u);
            if (g.size <= 0) return {false, 0, bar, 0};
            return {true, g.defects / g.size, bar, std::sqrt(bar / g.size)};
    }
}

}  // namespace

std::string_view chart_type_name(ChartType type) {
    for (const TypeName& t : TYPE_NAMES)
        if (t.type == type) return t.name;
    return "";
}

// The match is exact, including case; an unknown name yields an empty optional.
std::optional<ChartType> chart_type_named(std::string_view name) {
    for (const TypeName& t : TYPE_NAMES)
        if (t.name == name) return t.type;
    return std::nullopt;
}

bool is_attribute_chart(ChartType type) {
    return type == ChartType::p || type == ChartType::np || type == ChartType::c ||
           type == ChartType::u;
}

std::vector<GroupStat> group_stats(const VariablesSeries& series) {
    // The upper bound is the capacity of the stored array and of the window buffer below.
    assert(series.n >= 1 && series.n <= 10);
    std::vector<GroupStat> stats(series.groups.size());
    for (std::size_t i = 0; i < series.groups.size(); ++i) {
        const VariablesGroup& g = series.groups[i];
        GroupStat& s = stats[i];
        s.deleted = g.deleted;
        if (series.n > 1) {
            double mean = 0, range = 0;
            // Statistics are taken on stored values and converted afterwards. A mean needs scale
            // and base, while a range or deviation needs only the scale, since the base cancels in
            // a difference: with 2 decimals and base 5, a stored mean of 12 becomes 5.12 and a
            // stored range of 3 becomes 0.03.
            mean_and_range(g.stored.data(), series.n, &mean, &range);
            s.value = to_real(mean, series.coding);
            s.has_range = true;
            s.range = range_to_real(range, series.coding);
            s.sd = range_to_real(sample_sd(std::span(g.stored.data(), std::size_t(series.n))),
                                 series.coding);
            continue;
        }
        s.value = to_real(g.stored[0], series.coding);
        const int m = series.moving;
        // Besides marking samples without a full window, this keeps the unsigned index below from
        // wrapping under zero.
        if (int(i) + 1 < m) continue;
        double firsts[10];
        // Copies the window ending at i: for i = 4 and m = 3 it reads samples 2, 3 and 4, whether
        // deleted or not.
        for (int j = 0; j < m; ++j) firsts[j] = series.groups[i + 1 - std::size_t(m) + std::size_t(j)].stored[0];
        double mean = 0, range = 0;
        mean_and_range(firsts, m, &mean, &range);
        s.has_range = true;
        s.range = range_to_real(range, series.coding);
    }
    return stats;
}

std::optional<ChartLimits> xbar_r_limits(std::span<const GroupStat> groups, int n) {
    // The upper bound keeps n inside the constant tables, whose last index is 10.
    assert(n >= 2 && n < CHART_CONSTANTS);
    const auto m = means_of(groups, [](const GroupStat& g) { return g.range; });
    if (!m) return std::nullopt;
    return shewhart(*m, A2_TABLE[n], D3_TABLE[n], D4_TABLE[n], m->spread / D2_TABLE[n]);
}

std::optional<ChartLimits> xbar_s_limits(std::span<const GroupStat> groups, int n) {
    assert(n >= 2 && n < CHART_CONSTANTS);
    const auto m = means_of(groups, [](const GroupStat& g) { return g.sd; });
    if (!m) return std::nullopt;
    // The factors apply to the mean deviation directly, since a3 already includes the division by
    // c4 and by the root of n.
    return shewhart(*m, a3(n), b3(n), b4(n), m->spread / c4(n));
}

std::optional<ChartLimits> i_mr_limits(std::span<const GroupStat> groups, int moving) {
    assert(moving >= 2 && moving < CHART_CONSTANTS);
    const auto m = means_of(groups, [](const GroupStat& g) { return g.range; });
    if (!m) return std::nullopt;
    // The constants are looked up by window length, because each range here spans that many
    // readings.
    return shewhart(*m, E2_TABLE[moving], D3_TABLE[moving], D4_TABLE[moving],
                    m->spread / D2_TABLE[moving]);
}

std::vector<EwmaPoint> ewma_points(std::span<const double> x, double center, double sigma_x,
                                   double lambda, double width) {
    std::vector<EwmaPoint> points;
    points.reserve(x.size());
    // Starting at the centre makes the first point lean on the target rather than on the first
    // reading.
    double z = center, decay = 1.0;  // decay = (1 - lambda)^(2i)
    const double step = (1 - lambda) * (1 - lambda);
    for (double xi : x) {
        z = lambda * xi + (1 - lambda) * z;
        // Must precede the spread, or the first point would have limits of zero width. With lambda
        // 0.2, width 3 and sigma_x 1, decay is 0.64 and the spread 0.6 at the first point, then
        // 0.4096 and about 0.77, rising towards 1.
        decay *= step;
        const double spread = width * sigma_x * std::sqrt(lambda / (2 - lambda) * (1 - decay));
        points.push_back({z, center - spread, center + spread});
    }
    return points;
}

std::vector<CusumPoint> cusum_points(std::span<const double> x, double center, double sigma_x,
                                     double k) {
    std::vector<CusumPoint> points;
    points.reserve(x.size());
    double upper = 0, lower = 0;
    for (double xi : x) {
        const double z = (xi - center) / sigma_x;
        // Each sum grows only by what exceeds the allowance k and is held at 0 from below. With k
        // 0.5 and z of 2, 1, -1, upper runs 1.5, 2, 0.5 and lower 0, 0, 0.5. Neither sum restarts
        // after passing a limit.
        upper = std::max(0.0, upper + z - k);
        lower = std::max(0.0, lower - z - k);
        points.push_back({upper, lower});
    }
    return points;
}

std::optional<Chart> variables_chart(const VariablesSeries& series, const ChartOptions& options) {
    assert(!is_attribute_chart(options.type) && options.type != ChartType::pareto);
    assert(options.groups.first >= 0 && options.groups.last < int(series.groups.size()));
    // Computed for the whole series, because the limit range may lie outside the plotted samples
    // and moving windows reach back before them.
    const std::vector<GroupStat> stats = group_stats(series);
    std::optional<ChartLimits> limits = options.given;
    if (!limits) limits = base_limits(series, stats, options.type, options.limits_from);
    if (!limits) return std::nullopt;
    if (options.type == ChartType::ewma || options.type == ChartType::cusum)
        return sequential_chart(stats, options, limits->first.center, limits->sigma, series.n);
    return shewhart_chart(stats, options, *limits);
}

std::optional<Chart> attributes_chart(std::span<const AttributesGroup> groups,
                                      const ChartOptions& options) {
    assert(is_attribute_chart(options.type));
    const ChartType type = options.type;
    double sizes = 0, defectives = 0, defects = 0, counted = 0;
    for (int i = std::max(options.limits_from.first, 0);
         i <= options.limits_from.last && i < int(groups.size()); ++i) {
        const AttributesGroup& g = groups[std::size_t(i)];
        if (g.deleted) continue;
        sizes += g.size;
        defectives += g.defectives;
        defects += g.defects;
        ++counted;
    }
    double bar = 0;
    if (options.given) {
        bar = options.given->first.center;
    } else {
        const bool per_unit = type == ChartType::p || type == ChartType::np || type == ChartType::u;
        // A c chart needs only one counted sample, as it divides by their number; the others
        // divide by the total size.
        if (counted == 0 || (per_unit && sizes <= 0)) return std::nullopt;
        // Pooled totals weight samples by size: 2 of 10 and 2 of 90 give 4 / 100 = 0.04, whereas
        // averaging the two fractions would give about 0.11.
        if (type == ChartType::p || type == ChartType::np) bar = defectives / sizes;
        if (type == ChartType::c) bar = defects / counted;
        if (type == ChartType::u) bar = defects / sizes;
    }

    Chart chart;
    chart.points.reserve(options.groups.size());
    chart.type = type;
    chart.sigma = NaN;
    // The chart's own line at the average sample size of the limit range.
    AttributesGroup average;
    // With given limits the range may hold no counted sample; the size is then 0, and for p and u
    // the chart's own limits collapse onto the centre.
    average.size = counted > 0 ? sizes / counted : 0;
    const AttributePoint mid = attribute_point(type, average, bar);
    chart.first = {mid.center, mid.center + 3 * mid.sigma, std::max(0.0, mid.center - 3 * mid.sigma)};
    // Deleted samples get a value and limits here as well, marked only by their flag.
    for (int i = options.groups.first; i <= options.groups.last; ++i) {
        const AttributesGroup& g = groups[std::size_t(i)];
        const AttributePoint a = attribute_point(type, g, bar);
        ChartPoint p;
        p.sample = i + 1;
        p.deleted = g.deleted;
        p.has_value = a.has_value;
        p.value = a.value;
        p.center = a.center;
        p.ucl = a.center + 3 * a.sigma;
        // A count or fraction cannot be negative, so the lower limit stops at 0: p-bar 0.1 and
        // size 25 give a sigma of 0.06, an upper limit of 0.28 and a lower one of 0 instead of
        // -0.08.
        p.lcl = std::max(0.0, a.center - 3 * a.sigma);
        chart.points.push_back(p);
    }
    return chart;
}

}  // namespace analysis
