// Capability and normality of a set of readings: Cp, Cpk from the within sigma of the chart,
// Pp, Ppk from the overall sigma, Cpm about the nominal, the observed and expected fractions
// beyond the specification limits, and the Anderson-Darling test with its p-value. Pure; a
// value that the readings do not define is NaN.
#pragma once

#include <optional>
#include <span>

namespace analysis {

struct SpecLimits {
    double lsl = 0, usl = 0;
    std::optional<double> nominal;
};

struct Capability {
    double mean = 0, sigma_overall = 0;
    double cp = 0, cpk = 0, pp = 0, ppk = 0, cpm = 0;  // cpm NaN without a nominal
    double observed_below = 0, observed_above = 0;     // fractions of the readings
    double expected_below = 0, expected_above = 0;     // from the normal model (mean, overall)
};
Capability capability(std::span<const double> readings, double sigma_within, SpecLimits spec);

struct Normality {
    double a2 = 0, a2_adjusted = 0, p = 0;
};
// Anderson-Darling with mean and sigma estimated from the readings: A^2, A^2 x (1 + 0.75/N +
// 2.25/N^2) and the p-value of D'Agostino and Stephens. NaN for N < 3 or a sigma of 0.
Normality anderson_darling(std::span<const double> readings);

}  // namespace analysis
