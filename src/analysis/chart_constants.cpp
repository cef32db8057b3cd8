// The chart constant tables as the program has always printed them, and the c4 family from the
// gamma function (Boost.Math's ratio, which keeps its accuracy where the gammas overflow).
#include "analysis/chart_constants.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "analysis/boost_math.h"

const double A2_TABLE[CHART_CONSTANTS] = {0.0,  0.0,  1.88, 1.023, 0.729, 0.577,
                                          0.483, 0.42, 0.37, 0.34,  0.31};
const double D4_TABLE[CHART_CONSTANTS] = {0.0, 0.0,  3.27, 2.57, 2.28, 2.11,
                                          2.0, 1.92, 1.86, 1.82, 1.78};
const double E2_TABLE[CHART_CONSTANTS] = {0.0,   0.0,   2.66, 1.772, 1.457, 1.29,
                                          1.184, 1.109, 1.054, 1.01, 0.975};
const double D2_TABLE[D2_SIZES] = {0.0,   0.0,   1.128, 1.693, 2.059, 2.326,
                                   2.534, 2.704, 2.847, 2.97,  3.078};
const double D3_TABLE[CHART_CONSTANTS] = {0.0, 0.0, 0.0,   0.0,   0.0,   0.0,
                                          0.0, 0.076, 0.136, 0.184, 0.223};

namespace analysis {

double c4(int n) {
    assert(n >= 2);
    return std::sqrt(2.0 / (n - 1)) * boost::math::tgamma_ratio(n / 2.0, (n - 1) / 2.0);
}

double a3(int n) { return 3.0 / (c4(n) * std::sqrt(double(n))); }

double b3(int n) {
    const double c = c4(n);
    return std::max(0.0, 1.0 - 3.0 * std::sqrt(1.0 - c * c) / c);
}

double b4(int n) {
    const double c = c4(n);
    return 1.0 + 3.0 * std::sqrt(1.0 - c * c) / c;
}

}  // namespace analysis
