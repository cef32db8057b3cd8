// The stored form of variables readings and the statistics of one group: the coding that turns
// a stored reading into a real one, and a group's mean, range and standard deviation computed
// on stored values as the program's charts compute them. Pure, over plain arrays.
#pragma once

#include <span>

namespace analysis {

// A reading is stored as (x - base) x 10^decimals; base 0 and decimals 0 store x itself.
struct Coding {
    int decimals = 0;
    int base = 0;
};

// 10^decimals.
double decimal_scale(int decimals);
// A stored reading as a real value: raw / 10^decimals + base.
double to_real(double raw, Coding coding);
// A stored difference of readings (a range, a deviation) as a real value: raw / 10^decimals.
double range_to_real(double raw, Coding coding);

// The smallest and the largest of `count` values as an exchange sort leaves them first and
// last (a NaN stops values from passing it).
void sorted_extremes(const double* values, int count, double* first, double* last);
// Mean and range of `count` values; the mean sums them in the order given.
void mean_and_range(const double* values, int count, double* mean, double* range);
// The sample standard deviation (n - 1) of the values, taken about their mean; NaN for fewer
// than two.
double sample_sd(std::span<const double> values);

}  // namespace analysis
