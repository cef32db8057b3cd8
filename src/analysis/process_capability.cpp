// The capability indices and the normality test. The normal distribution is Boost.Math's, in
// double precision (its default promotes to long double, which costs the test of a full file
// most of its time for digits a p-value does not need). The log of each tail is taken from the
// small tail itself, so that a reading far out does not round 1 - F to 0 and make the
// statistic infinite. The test sorts the readings with Boost's radix sort for doubles and takes
// the tails once per distinct value: a full file holds tens of thousands of readings but, coded
// to a few decimals, only tens of distinct values.
#include "analysis/process_capability.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <boost/sort/spreadsort/float_sort.hpp>

#include "analysis/boost_math.h"
#include "analysis/group_stats.h"

namespace analysis {
namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

using DoublePolicy = boost::math::policies::policy<boost::math::policies::promote_double<false>>;
using Normal = boost::math::normal_distribution<double, DoublePolicy>;

// log F(z) and log (1 - F(z)) of the standard normal, from one erfc of the smaller tail.
struct LogTails {
    double lower, upper;
};
LogTails log_tails(double z) {
    const double small = 0.5 * boost::math::erfc(std::fabs(z) / std::sqrt(2.0), DoublePolicy());
    const double log_small = std::log(small), log_large = std::log1p(-small);
    return z < 0 ? LogTails{log_small, log_large} : LogTails{log_large, log_small};
}

double mean_of(std::span<const double> x) {
    double sum = 0;
    for (double v : x) sum += v;
    return x.empty() ? NaN : sum / double(x.size());
}

// A ratio that is undefined when its sigma is not positive.
double index(double numerator, double sigma) { return sigma > 0 ? numerator / sigma : NaN; }

// The upper-tail p-value of the adjusted statistic, in D'Agostino and Stephens' four pieces.
double ad_p_value(double a) {
    if (a >= 0.6) return std::exp(1.2937 - 5.709 * a + 0.0186 * a * a);
    if (a >= 0.34) return std::exp(0.9177 - 4.279 * a - 1.38 * a * a);
    if (a >= 0.2) return 1 - std::exp(-8.318 + 42.796 * a - 59.938 * a * a);
    return 1 - std::exp(-13.436 + 101.14 * a - 223.73 * a * a);
}

// The values in ascending order. For values that are not NaN this is the sequence std::sort
// gives: equal values are the same double, but for the signs of zeros, which compare equal.
std::vector<double> ascending(std::span<const double> x) {
    std::vector<double> sorted(x.begin(), x.end());
    boost::sort::spreadsort::float_sort(sorted.begin(), sorted.end());
    return sorted;
}

// The log tails of the z-score of each distinct value of the sorted values, in order (a zero
// of either sign is one value, and gives the same tails).
std::vector<LogTails> distinct_log_tails(std::span<const double> sorted, double mean, double sigma) {
    std::vector<LogTails> tails;
    for (std::size_t i = 0; i < sorted.size(); ++i)
        if (i == 0 || sorted[i] != sorted[i - 1]) tails.push_back(log_tails((sorted[i] - mean) / sigma));
    return tails;
}

// The sum over i of (2i + 1) x (log F(z_i) + log (1 - F(z_(N-1-i)))), i = 0..N-1, from the
// sorted values and the tails of their distinct values.
double anderson_darling_sum(std::span<const double> sorted, std::span<const LogTails> tails) {
    const std::size_t n = sorted.size();
    std::size_t low = 0, high = tails.size() - 1;  // the distinct values at i and at N-1-i
    double sum = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const std::size_t j = n - 1 - i;
        if (i > 0 && sorted[i] != sorted[i - 1]) ++low;
        if (i > 0 && sorted[j] != sorted[j + 1]) --high;
        sum += double(2 * i + 1) * (tails[low].lower + tails[high].upper);
    }
    return sum;
}

}  // namespace

Capability capability(std::span<const double> readings, double sigma_within, SpecLimits spec) {
    Capability c;
    c.mean = mean_of(readings);
    c.sigma_overall = sample_sd(readings);
    const double width = spec.usl - spec.lsl;
    const double nearest = std::min(spec.usl - c.mean, c.mean - spec.lsl);
    c.cp = index(width, 6 * sigma_within);
    c.cpk = index(nearest, 3 * sigma_within);
    c.pp = index(width, 6 * c.sigma_overall);
    c.ppk = index(nearest, 3 * c.sigma_overall);
    c.cpm = NaN;
    if (spec.nominal && !std::isnan(c.sigma_overall)) {
        const double off = c.mean - *spec.nominal;
        c.cpm = index(width, 6 * std::sqrt(c.sigma_overall * c.sigma_overall + off * off));
    }
    long below = 0, above = 0;
    for (double x : readings) {
        below += x < spec.lsl;
        above += x > spec.usl;
    }
    const double n = double(readings.size());
    c.observed_below = readings.empty() ? NaN : double(below) / n;
    c.observed_above = readings.empty() ? NaN : double(above) / n;
    c.expected_below = c.expected_above = NaN;
    if (c.sigma_overall > 0) {
        const Normal model(c.mean, c.sigma_overall);
        c.expected_below = boost::math::cdf(model, spec.lsl);
        c.expected_above = boost::math::cdf(boost::math::complement(model, spec.usl));
    }
    return c;
}

Normality anderson_darling(std::span<const double> readings) {
    const std::size_t n = readings.size();
    const double sigma = sample_sd(readings);
    if (n < 3 || !(sigma > 0)) return {NaN, NaN, NaN};
    const std::vector<double> sorted = ascending(readings);
    const double sum = anderson_darling_sum(sorted, distinct_log_tails(sorted, mean_of(readings), sigma));
    const double N = double(n);
    Normality r;
    r.a2 = -N - sum / N;
    r.a2_adjusted = r.a2 * (1 + 0.75 / N + 2.25 / (N * N));
    r.p = std::clamp(ad_p_value(r.a2_adjusted), 0.0, 1.0);
    return r;
}

}  // namespace analysis
