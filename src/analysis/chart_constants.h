// The control chart constants, indexed by the subgroup size, or the moving size for single
// readings (entries 0 and 1 are 0): the program's tables for A2, D4, E2 and d2, the range
// chart's lower factor D3, and c4 with the Xbar-S factors computed from it.
#pragma once

constexpr int CHART_CONSTANTS = 11;
constexpr int D2_SIZES = CHART_CONSTANTS;
extern const double A2_TABLE[CHART_CONSTANTS];
extern const double D4_TABLE[CHART_CONSTANTS];
extern const double E2_TABLE[CHART_CONSTANTS];
extern const double D2_TABLE[D2_SIZES];
// 0 up to a subgroup of 6: the range chart has no lower limit there.
extern const double D3_TABLE[CHART_CONSTANTS];

namespace analysis {

// c4(n) = sqrt(2/(n-1)) Gamma(n/2) / Gamma((n-1)/2), the mean of a sample standard deviation
// of n normal readings in sigmas; n >= 2.
double c4(int n);
// A3 = 3 / (c4 sqrt n); B3 = max(0, 1 - 3 sqrt(1 - c4^2) / c4); B4 = 1 + 3 sqrt(1 - c4^2) / c4.
double a3(int n);
double b3(int n);
double b4(int n);

}  // namespace analysis
