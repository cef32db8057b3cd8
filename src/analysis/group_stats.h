// The stored form of variables readings and the statistics of one group: the coding that turns
// a stored reading into a real one, and a group's mean, range and standard deviation computed
// on stored values as the program's charts compute them. Pure, over plain arrays.
#pragma once

#include <cmath>
#include <iterator>
#include <span>

namespace analysis {

// A reading is stored as (x - base) x 10^decimals; base 0 and decimals 0 store x itself.
struct Coding {
    int decimals = 0;
    int base = 0;
};

// 10^decimals; the usual decimals from a table (the same exact values pow gives). Inline, with
// the two conversions, since every reading a pass over a file converts goes through them.
inline constexpr double POWERS_OF_TEN[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
inline double decimal_scale(int decimals) {
    if (decimals >= 0 && decimals < static_cast<int>(std::size(POWERS_OF_TEN)))
        return POWERS_OF_TEN[decimals];
    return std::pow(10.0, static_cast<double>(decimals));
}
// The conversion of stored values with one coding, its scale and base taken once: `Reals` a
// double, or a vector of doubles whose every lane is converted with the same operations.
template <typename Reals>
struct RealsCoding {
    Reals scale, base;

    explicit RealsCoding(Coding coding)
        : scale(Reals{} + decimal_scale(coding.decimals)), base(Reals{} + double(coding.base)) {}
    // Stored readings as real values, in place: raw / 10^decimals + base.
    void to_reals(Reals& raw) const { raw = raw / scale + base; }
    // Stored differences of readings (ranges, deviations) as real values, in place:
    // raw / 10^decimals.
    void ranges_to_reals(Reals& raw) const { raw = raw / scale; }
};
// A stored reading as a real value.
inline double to_real(double raw, Coding coding) {
    RealsCoding<double>(coding).to_reals(raw);
    return raw;
}
// A stored difference of readings as a real value.
inline double range_to_real(double raw, Coding coding) {
    RealsCoding<double>(coding).ranges_to_reals(raw);
    return raw;
}
// The smallest and the largest of `count` values as an exchange sort leaves them first and
// last (a NaN stops values from passing it).
void sorted_extremes(const double* values, int count, double* first, double* last);
// Mean and range of `count` values; the mean sums them in the order given.
void mean_and_range(const double* values, int count, double* mean, double* range);
// The sample standard deviation (n - 1) of the values, taken about their mean; NaN for fewer
// than two.
double sample_sd(std::span<const double> values);

}  // namespace analysis
