// The process study's statistics and the numerical routines behind them (the normal
// distribution function from two rational approximations of the error function, the chi-square
// tail probability of Hill and Pike), and the lines of the statistics page.
#include "variables/capability.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "ui/messages.h"
#include "ui/screen.h"

namespace {

// The readings are reduced to mean, sigma, skewness and kurtosis, compared with a normal curve
// through the histogram counts and with the specification limits, and the results are laid out as
// lines of text. compute_moments comes first; study_sigma then chooses between its sigma and the
// one from chart_sigma, compute_capability takes that choice, and fill_study_page prints the
// result. A statistic that cannot be worked out stays NaN on the way through, and the formatting
// routines turn it into dashes.
constexpr double UNDEFINED = std::numeric_limits<double>::quiet_NaN();

// Coefficients in these tables run from the constant term upwards, the order power_series expects.
// Near t = 0 the small-range ratio is 242.668 / 215.059 = 1.1284, which is 2 / sqrt(pi), the slope
// of the error function there.
constexpr double ERF_SMALL_P[4] = {242.66795523053173, 21.97926161829415, 6.996383488619135,
                                   -0.03560984370181538};
constexpr double ERF_SMALL_Q[4] = {215.0588758698612, 91.1649054045149, 15.082797630407786, 1.0};
constexpr double ERFC_MID_P[8] = {300.4592610201616,  451.9189537118729,  339.3208167343437,
                                  152.98928504694038, 43.16222722205673,  7.2117582508830935,
                                  0.5641955174789739, -1.3686485738271668e-07};
constexpr double ERFC_MID_Q[8] = {300.45926095698326, 790.950925327898,   931.3540948506096,
                                  638.9802644656311,  277.58544474398764, 77.00015293522947,
                                  12.782727319629423, 1.0};

// The limits are in t, not x: 0.46875 corresponds to |x| of about 0.663, and the cut-off of 4 to
// about 5.657.
constexpr double ERF_SMALL_LIMIT = 0.46875;  // erf_small below, erfc_mid from here
constexpr double CDF_CUT_OFF = 4.0;          // beyond it (in t = |x| / sqrt 2) the tail is 0
constexpr double CHI_SQUARE_BIG = 174.99646;  // beyond it the tail sum is taken in logarithms
constexpr double PI = 3.1415926535897927;
constexpr double ZERO_EXPECTED = 1e-10;      // stands for an expected count of exactly 0

// Mean and sigma are printed by format_real in at most this many characters.
constexpr int MEAN_CHARS = 10;

// A statistic printed with a printf format after its label; undefined, the field of the
// format's width is filled with '-'.
struct StatLine {
    int line;
    const char* label;
    const char* format;
    // Must equal the minimum width in the format, so that dashes fill the field.
    int width;
    // Null for 1/Cp, which has no field in the result; fill_study_page works it out from cp.
    double CapabilityResult::*value;
};

constexpr StatLine STAT_LINES[] = {
    {2, "Skewness      ", "%-7.4f", 7, &CapabilityResult::skewness},
    {3, "Kurtosis      ", "%-7.4f", 7, &CapabilityResult::kurtosis},
    {4, "Chi Square    ", "%-7.3f", 7, &CapabilityResult::chi_square},
    {5, "Probability   ", "%-6.4f", 6, &CapabilityResult::probability},
    {7, "PerCent < LSL ", "%-3.2f", 3, &CapabilityResult::pct_below_lsl},
    {8, "PerCent > USL ", "%-3.2f", 3, &CapabilityResult::pct_above_usl},
    {9, "Cpk           ", "%-5.2f", 5, &CapabilityResult::cpk},
    {10, "Cp            ", "%-5.2f", 5, &CapabilityResult::cp},
};
constexpr int INVERSE_CP_LINE = 11;
constexpr StatLine INVERSE_CP = {INVERSE_CP_LINE, "1/Cp          ", "%-5.3f", 5, nullptr};

// The sum of coefficient x t^(step x i), each power taken with pow.
template <std::size_t N>
double power_series(const double (&coefficients)[N], double t, double step) {
    // pow(t, 0) is 1 even for t = 0, so the constant term is kept there. A step of 2 gives a
    // series in even powers only.
    double sum = 0.0;
    for (std::size_t i = 0; i < N; ++i)
        sum += coefficients[i] * std::pow(t, step * static_cast<double>(i));
    return sum;
}

std::string printf_field(const char* format, int width, double value) {
    if (!std::isfinite(value)) return std::string(static_cast<std::size_t>(width), '-');
    // The first call only measures; the buffer then has one extra character for the terminating
    // NUL, which the final resize removes. The width is a minimum, so a large value gives a longer
    // text.
    int length = std::snprintf(nullptr, 0, format, value);
    std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
    std::snprintf(text.data(), text.size(), format, value);
    text.resize(static_cast<std::size_t>(std::max(length, 0)));
    return text;
}

}  // namespace

ReadingSums first_pass(std::span<const double> readings) {
    ReadingSums sums;
    if (readings.empty()) return sums;
    // The extremes start from a real reading; starting from 0 would give readings of 5 and 7 a low
    // of 0.
    sums.lo = sums.hi = readings[0];
    for (double x : readings) {
        sums.sum += x;
        sums.lo = std::min(sums.lo, x);
        sums.hi = std::max(sums.hi, x);
    }
    return sums;
}

Moments compute_moments(std::span<const double> readings) {
    return compute_moments(readings, first_pass(readings));
}

// The sums must come from first_pass over the same readings. Statistics appear as the count
// allows: the mean from 1 reading, sigma from 2, skewness from 3, kurtosis from 4. The rest stay
// NaN, and skewness and kurtosis also do when sigma is 0, since both divide by it.
Moments compute_moments(std::span<const double> readings, const ReadingSums& first) {
    Moments m{UNDEFINED, UNDEFINED, UNDEFINED, UNDEFINED};
    if (readings.empty()) return m;
    const double n = static_cast<double>(readings.size());
    m.mean = first.sum / n;
    if (n < 2) return m;
    // Equal readings have no spread, even when their rounded mean is an ulp off their value.
    if (first.lo == first.hi) {
        m.sigma = 0.0;
        return m;
    }

    // The power sums of the deviations about the mean; the formulas below are the ones for
    // power sums of the readings, which do not change when every reading is shifted.
    double d1 = 0.0, d2 = 0.0, d3 = 0.0, d4 = 0.0;
    // Deviations keep the powers small, so close readings far from zero do not lose their digits
    // in the subtractions. d1 would be 0 in exact arithmetic; its terms correct for the rounding
    // of the mean.
    for (double x : readings) {
        const double d = x - m.mean;
        const double dd = d * d;
        d1 += d;
        d2 += dd;
        d3 += dd * d;
        d4 += dd * dd;
    }
    // This is the sample form with n - 1. Readings 2, 4, 6 give d2 = 8, so (3 x 8 - 0) / (3 x 2) =
    // 4 and sigma is 2. The floor at 0 keeps a rounding error from reaching sqrt as a negative
    // number.
    m.sigma = std::sqrt(std::max(0.0, (n * d2 - d1 * d1) / (n * (n - 1))));
    if (!(m.sigma > 0.0) || n < 3) return m;
    // Readings 1, 1, 4 have deviations -1, -1, 2, so d3 = 6 and 9 x 6 / 6 = 9; divided by sigma
    // cubed, 5.196, the skewness is 1.732.
    m.skewness = (n * n * d3 - 3 * n * d2 * d1 + 2 * d1 * d1 * d1) / (n * (n - 1) * (n - 2)) /
                 (m.sigma * m.sigma * m.sigma);
    if (n < 4) return m;
    // This is the excess form, 0 for a normal distribution. Readings 1, 2, 3, 4 give (820 - 900) /
    // 24 = -3.333, divided by sigma to the fourth, 2.778, which is -1.2.
    m.kurtosis = (n * n * (n + 1) * d4 - 4 * n * (n + 1) * d3 * d1 - 3 * n * (n - 1) * d2 * d2 +
                  12 * n * d2 * d1 * d1 - 6 * d1 * d1 * d1 * d1) /
                 (n * (n - 1) * (n - 2) * (n - 3)) / std::pow(m.sigma, 4.0);
    return m;
}

double chart_sigma(double sum_of_ranges, int g, int k) {
    if (g < 1 || k < 2 || k >= D2_SIZES) return UNDEFINED;
    // The correction matters for few subgroups and fades as g grows: with k = 5 and g = 10 the
    // factor is 1 + 0.2778 / 40 = 1.0069. The checks above keep the divisor from being 0 and k
    // inside the table.
    const double d2_star = D2_TABLE[k] * (1 + 0.2778 / ((k - 1) * static_cast<double>(g)));
    return sum_of_ranges / (g * d2_star);
}

double study_sigma(const Moments& moments, int sigma_source, double chart) {
    return sigma_source == SIGMA_FROM_CHART ? chart : moments.sigma;
}

double erf_small(double t) {
    return t * power_series(ERF_SMALL_P, t, 2.0) / power_series(ERF_SMALL_Q, t, 2.0);
}

// Gives the complement, 1 minus the error function, so a small tail keeps its precision instead of
// being lost in a subtraction from 1.
double erfc_mid(double t) {
    return std::exp(-t * t) * power_series(ERFC_MID_P, t, 1.0) / power_series(ERFC_MID_Q, t, 1.0);
}

// The sign is set aside and the half area for |x| is mirrored. For x = 1, t is 0.7071 and erfc_mid
// gives 0.3173, so the result is 0.8413; for x = -1 it is 0.1587.
double normal_cdf(double x) {
    const double t = std::fabs(x) / std::sqrt(2.0);
    const bool negative = x < 0;
    if (t > CDF_CUT_OFF) return negative ? 0.0 : 1.0;
    if (t < ERF_SMALL_LIMIT) return negative ? (1 - erf_small(t)) / 2 : (1 + erf_small(t)) / 2;
    return negative ? erfc_mid(t) / 2 : (2 - erfc_mid(t)) / 2;
}

// bounds holds cells + 1 ascending limits and counts holds cells entries, with cells at most 63.
// Sigma must be positive, which compute_capability checks before calling.
double chi_square_statistic(double mean, double sigma, long n, int cells, const int32_t* counts,
                            const double* bounds) {
    assert(cells >= 1 && counts && bounds);
    std::array<double, 64> expected{};
    assert(static_cast<std::size_t>(cells) < expected.size());
    double previous = 0.0;
    for (int j = 0; j <= cells; ++j) {
        const double p = normal_cdf((bounds[j] - mean) / sigma);
        expected[static_cast<std::size_t>(j)] = (p - previous) * static_cast<double>(n);
        previous = p;
    }
    // The tails beyond the outer bounds are added to the last and first cells, so the expected
    // counts add up to n. expected[0] holds the part below bounds[0] and is not a cell itself,
    // which is why counts is read at j - 1.
    expected[static_cast<std::size_t>(cells)] += (1 - previous) * static_cast<double>(n);
    expected[1] += expected[0];
    double chi = 0.0;
    for (int j = 1; j <= cells; ++j) {
        double e = expected[static_cast<std::size_t>(j)];
        // Avoids a division by 0: an empty cell then adds almost nothing, while 3 readings where
        // none are expected add about 9e10.
        if (e == 0.0) e = ZERO_EXPECTED;
        chi += std::pow(counts[j - 1] - e, 2.0) / e;
    }
    return chi;
}

// Gives the chance of a value above x, or -1.0 for invalid arguments. Even df starts from exp(-x /
// 2), odd df from the two-sided normal tail, and each further 2 degrees add one term. For x = 4
// and df = 4, y is 0.1353 and the one term is 2, giving 2 x 0.1353 + 0.1353 = 0.406.
double chi_square_probability(double x, int df) {
    if (x < 0 || df < 1) return -1.0;
    const double a = x / 2;
    const bool even = df % 2 == 0;
    const bool big = x > CHI_SQUARE_BIG;
    const double y = (df == 1 || big) ? 0.0 : std::exp(-a);
    double s = even ? y : 2 * normal_cdf(-std::sqrt(x));
    if (df == 1) return s;
    const double xx = (df - 1) / 2.0;
    double z = even ? 1.0 : 0.5;
    if (!big) {
        double e = even ? 1.0 : 1 / std::sqrt(PI * a);
        double c = 0.0;
        // z moves through whole or half numbers, which a double holds exactly, so the comparison
        // with xx does not miss the last term.
        for (; z <= xx; z += 1) {
            e = e * a / z;
            c = c + e;
        }
        return c * y + s;
    }
    double e = even ? 0.0 : std::log(std::sqrt(PI));
    const double c = std::log(a);
    for (; z <= xx; z += 1) {
        // e gathers the logarithm of the term's divisor, so a huge power and a tiny exponential
        // are combined before exp is taken.
        e = std::log(z) + e;
        s = s + std::exp(c * z - a - e);
    }
    return s;
}

CapabilityResult compute_capability(const Moments& moments, double sigma, long n, int cells,
                                    const int32_t* counts, const double* bounds,
                                    const VariablesHeader& header) {
    // The values are matched to the fields by position, so a change in the field order of
    // CapabilityResult must be repeated here.
    CapabilityResult r{moments.mean, sigma,     moments.skewness, moments.kurtosis, UNDEFINED,
                       UNDEFINED,    UNDEFINED, UNDEFINED,        UNDEFINED,        UNDEFINED};
    // Without a positive sigma (and a mean) nothing can be compared with a distribution.
    if (!(sigma > 0.0) || !std::isfinite(sigma) || !std::isfinite(moments.mean)) return r;
    // Without histogram counts only chi-square and its probability stay undefined; the figures
    // below need just the mean, sigma and limits.
    if (n > 0 && cells >= 1) {
        r.chi_square = chi_square_statistic(r.mean, sigma, n, cells, counts, bounds);
        if (std::isfinite(r.chi_square)) r.probability = chi_square_probability(r.chi_square, cells - 1);
    }
    // Distances to the limits in sigmas, positive while the mean is inside. Limits 9 and 12 with
    // mean 10 and sigma 0.5 give z_upper 4 and z_lower 2, hence 2.275 percent below, Cpk 0.667 and
    // Cp 1.
    const double z_upper = (header.upper_spec - r.mean) / sigma;
    const double z_lower = (r.mean - header.lower_spec) / sigma;
    r.pct_below_lsl = (1.0 - normal_cdf(z_lower)) * 100;
    r.pct_above_usl = (1.0 - normal_cdf(z_upper)) * 100;
    // A nominal equal to one limit marks a one-sided specification, so only the opposite limit
    // counts; otherwise the nearer one decides.
    if (header.nominal == header.lower_spec) r.cpk = z_upper / 3;
    else if (header.nominal == header.upper_spec) r.cpk = z_lower / 3;
    else r.cpk = std::min(z_upper, z_lower) / 3;
    r.cp = (header.upper_spec - header.lower_spec) / (sigma * 6.0);
    return r;
}

int check_study_readings(long n) {
    if (n > 0) return 0;
    show_error(ERR_NO_MORE_DATA);
    return -1;
}

void clear_text_page(TextPage& page) {
    for (TextLine& line : page) line.fill(' ');
}

// Lines carry no terminating NUL, so the string is built from the full line length, padding
// included. The line number is not checked here and must lie on the page.
std::string text_line(const TextPage& page, int line) {
    const TextLine& l = page[static_cast<std::size_t>(line)];
    return std::string(l.data(), l.size());
}

void put_text_line(TextPage& page, int line, const std::string& text) {
    assert(line >= 0 && line < TEXT_PAGE_LINES);
    TextLine& out = page[static_cast<std::size_t>(line)];
    out.fill(' ');
    // Text longer than the line is cut; shorter text leaves the spaces just filled in, so nothing
    // of an earlier line shows through.
    std::memcpy(out.data(), text.data(), std::min(text.size(), out.size()));
}

std::string format_page_real(int decimals, double value) {
    if (!std::isfinite(value)) return std::string(MEAN_CHARS, '-');
    char text[17];
    format_real(MEAN_CHARS, decimals, value, text);
    return text;
}

void fill_study_page(const CapabilityResult& result, const VariablesHeader& header,
                     int sigma_source, TextPage& page) {
    // The mean gets one decimal more than the readings and sigma two: with 3 decimals they print
    // with 4 and 5. When base and decimals are both 0 they print with 5 and 6.
    const int p = (header.base == 0 && header.decimals == 0) ? 6 : header.decimals + 2;
    for (int line = 0; line < STUDY_PAGE_LINES; ++line) put_text_line(page, line, "");
    put_text_line(page, 0, "Mean          " + format_page_real(p - 1, result.mean));
    put_text_line(page, 1, std::string(sigma_source == SIGMA_FROM_CHART ? "Sigma (Chart) " : "Sigma (Ind.)  ") +
                          format_page_real(p, result.sigma));
    for (const StatLine& s : STAT_LINES)
        put_text_line(page, s.line, s.label + printf_field(s.format, s.width, result.*s.value));
    // A Cp of 0 would divide by zero, so it counts as undefined; an undefined Cp passes through as
    // NaN and also prints as dashes.
    const double inverse_cp = result.cp != 0.0 ? 1.0 / result.cp : UNDEFINED;
    put_text_line(page, INVERSE_CP.line,
             INVERSE_CP.label + printf_field(INVERSE_CP.format, INVERSE_CP.width, inverse_cp));
}
