// The coding of readings and the group statistics every chart starts from; the program's chart
// screen and the report command both take them from here, so that their numbers agree.
#include "analysis/group_stats.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>

namespace analysis {
namespace {

constexpr int MAX_GROUP = 10;

// Ascending, by exchanging every later smaller value into place; the range is last - first.
void exchange_sort(double* values, int count) {
    for (int i = 0; i < count; ++i)
        for (int j = i + 1; j < count; ++j)
            if (values[i] > values[j]) std::swap(values[i], values[j]);
}

}  // namespace

// One pass when no value is NaN (where both are the plain minimum and maximum), else the sort
// itself.
void sorted_extremes(const double* values, int count, double* first, double* last) {
    double lo = values[0], hi = values[0];
    bool nan = false;
    for (int i = 0; i < count; ++i) {
        const double x = values[i];
        nan |= std::isnan(x);
        lo = x < lo ? x : lo;
        hi = x > hi ? x : hi;
    }
    if (nan) {
        double sorted[MAX_GROUP];
        const int kept = std::min(count, MAX_GROUP);
        std::copy(values, values + kept, sorted);
        exchange_sort(sorted, kept);
        lo = sorted[0];
        hi = sorted[kept - 1];
    }
    *first = lo;
    *last = hi;
}

void mean_and_range(const double* values, int count, double* mean, double* range) {
    double sum = 0.0;
    for (int i = 0; i < count; ++i) sum += values[i];
    double lo = 0.0, hi = 0.0;
    sorted_extremes(values, count, &lo, &hi);
    *mean = sum / count;
    *range = hi - lo;
}

// Deviations about the mean, so that a large mean with a small spread keeps its digits.
double sample_sd(std::span<const double> values) {
    const std::size_t n = values.size();
    if (n < 2) return std::numeric_limits<double>::quiet_NaN();
    double sum = 0.0;
    for (double x : values) sum += x;
    const double mean = sum / double(n);
    double squares = 0.0;
    for (double x : values) squares += (x - mean) * (x - mean);
    return std::sqrt(squares / double(n - 1));
}

}  // namespace analysis
