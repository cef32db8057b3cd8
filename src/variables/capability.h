// The statistics of a process study over the readings the study gathered: mean, sigma from the
// individuals or from the control chart, skewness, kurtosis, the chi-square test of the
// histogram against the fitted normal distribution with its probability, the percentages
// outside the specification and Cp, Cpk, 1/Cp, and the statistics page they are printed on.
// Pure: the gathering, the histogram cells and the screens are the histogram module's.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "analysis/chart_constants.h"
#include "datafile/spc_format.h"

// The "SIGMA SOURCE" choice of the process study's set-up.
constexpr int SIGMA_FROM_INDIVIDUALS = 1, SIGMA_FROM_CHART = 2;


// A statistic that the readings do not define (too few of them, a sigma of zero) is NaN here
// and is shown as a row of '-' on the statistics page.
struct Moments {
    double mean;      // at least 1 reading
    double sigma;     // the sample standard deviation; at least 2 readings
    double skewness;  // adjusted Fisher-Pearson G1; at least 3 readings and sigma > 0
    double kurtosis;  // sample excess kurtosis G2; at least 4 readings and sigma > 0
};

struct CapabilityResult {
    double mean, sigma, skewness, kurtosis;
    double chi_square, probability;
    double pct_below_lsl, pct_above_usl;
    double cpk, cp;
};

// Mean, sigma of the individuals, skewness and kurtosis of the readings. The third and fourth
// moments are summed from the deviations about the mean in a second pass, since power sums of
// readings with a large mean and a small spread cancel away the digits that matter.
Moments compute_moments(std::span<const double> readings);
// The first pass of the moments over the readings, which a pass that gathers them can make as
// it goes: their sum in order, and their extremes.
struct ReadingSums {
    double sum = 0.0, lo = 0.0, hi = 0.0;
};
ReadingSums first_pass(std::span<const double> readings);
// The moments from the readings and their first pass.
Moments compute_moments(std::span<const double> readings, const ReadingSums& first);

// Sigma from the control chart: the sum of the ranges of g groups of size (or moving size) k
// over g x d2*, with d2* = d2(k) x (1 + 0.2778 / ((k - 1) x g)). NaN for g < 1 or k outside
// 2..10.
double chart_sigma(double sum_of_ranges, int g, int k);

// The sigma the study uses: the individuals' or the control chart's.
double study_sigma(const Moments& moments, int sigma_source, double chart);

// The two rational approximations of the error function behind normal_cdf: erf(t) for
// t < 0.46875, erfc(t) for 0.46875 <= t <= 4.
double erf_small(double t);
double erfc_mid(double t);
// The standard normal distribution function, exactly 0 or 1 beyond |x| = 4 sqrt 2.
double normal_cdf(double x);

// Chi-square of the cell counts (counts[0..cells-1], cells between bounds[0..cells]) against
// the normal distribution with this mean and sigma over n readings; the tails beyond the first
// and the last boundary join the first and the last cell.
double chi_square_statistic(double mean, double sigma, long n, int cells, const int32_t* counts,
                            const double* bounds);
// The upper-tail probability of chi-square x with df degrees of freedom; -1 for x < 0 or
// df < 1.
double chi_square_probability(double x, int df);

// Everything the statistics page shows, from the moments, the study's sigma, the histogram and
// the header's nominal and specification limits. Cpk is one-sided when the nominal equals a
// specification limit.
CapabilityResult compute_capability(const Moments& moments, double sigma, long n, int cells,
                                    const int32_t* counts, const double* bounds,
                                    const VariablesHeader& header);

// 0 when the study has readings; else -1 after "No more data to report.".
int check_study_readings(long n);

// The text pages of the study: lines of 50 characters, space-filled. The statistics page uses
// lines 0..11; the histogram data table uses up to 24.
constexpr int TEXT_PAGE_LINES = 24, TEXT_LINE_CHARS = 50, STUDY_PAGE_LINES = 12;
using TextLine = std::array<char, TEXT_LINE_CHARS>;
using TextPage = std::array<TextLine, TEXT_PAGE_LINES>;

// Fills every line of the page with spaces.
void clear_text_page(TextPage& page);
// One line as a string of its 50 characters.
std::string text_line(const TextPage& page, int line);
// Line `line` set to text, cut at 50 characters and filled with spaces after it.
void put_text_line(TextPage& page, int line, const std::string& text);
// A real as format_real writes it in 10 characters, or 10 '-' when it is not a number.
std::string format_page_real(int decimals, double value);

// Writes the twelve lines of the statistics page, each cleared first (the rest of the page is
// left as it is).
void fill_study_page(const CapabilityResult& result, const VariablesHeader& header,
                     int sigma_source, TextPage& page);
