// Tick steps from the 1-2-5 series, and the one-dimensional label spreading.
#include "drawing/ticks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>

namespace drawing {
namespace {

// Picks axis ticks and their number of decimals, widens ranges, formats values and moves labels
// apart. A tick step is a power of ten times one of these factors, tried in ascending order so
// that the smallest sufficient one wins. The decimals derived from the step are meant for
// fixed_text(), so that labels on one axis agree in precision.
constexpr double STEP_FACTORS[] = {1, 2, 5, 10};

// Decimals that write every multiple of the step exactly (0.25 is not a step here: two for 0.05).
int decimals_of(double step) {
    // For 0.05 the logarithm gives 1.30, rounded up to 2. The small subtraction keeps an exact
    // power such as 0.01 from gaining a decimal through rounding error. Steps of 1 and above come
    // out at zero or below and are raised to 0.
    const int d = int(std::ceil(-std::log10(step) - 1e-9));
    return std::max(0, d);
}

}  // namespace

Ticks nice_ticks(double lo, double hi, int max_count, bool whole_numbers) {
    Ticks ticks;
    // Written as a negation so that NaN lands here too; an empty or unbounded range gets the
    // single tick lo.
    if (!(hi > lo) || !std::isfinite(lo) || !std::isfinite(hi)) {
        ticks.values.push_back(lo);
        return ticks;
    }
    max_count = std::max(max_count, 2);
    // The smallest step that needs no more than max_count intervals. For 0 to 7 with 5 it is 1.4,
    // so the step becomes 2 and the ticks 0, 2, 4, 6.
    const double raw = (hi - lo) / max_count;
    const double power = std::pow(10.0, std::floor(std::log10(raw)));
    double step = power * 10;
    for (const double f : STEP_FACTORS)
        if (power * f >= raw) {
            step = power * f;
            break;
        }
    if (whole_numbers) step = std::max(1.0, std::round(step));
    ticks.step = step;
    ticks.decimals = decimals_of(step);
    // Each tick is multiplied out from k, so rounding errors do not add up. The tolerances keep
    // ticks at the ends: 3 * 0.1 is slightly above 0.3 and would otherwise be lost.
    for (double k = std::ceil(lo / step - 1e-9); k * step <= hi + step * 1e-9; k += 1)
        ticks.values.push_back(std::abs(k) < 1e-12 ? 0.0 : k * step);
    return ticks;
}

Range padded(double lo, double hi, double margin) {
    if (!(hi > lo)) {
        // A flat range still needs some height: 40 to 40 becomes 38 to 42, and 0 to 0 becomes -1
        // to 1.
        const double half = lo == 0 ? 1 : std::abs(lo) * 0.05;
        return {lo - half, hi + half};
    }
    const double pad = (hi - lo) * margin;
    return {lo - pad, hi + pad};
}

std::string fixed_text(double value, int decimals) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
    std::string text = buffer;
    if (text[0] != '-') return text;
    // A negative that rounds to zero loses its sign: -0.001 at two decimals reads 0.00.
    if (text.find_first_not_of("-0.") == std::string::npos) return text.substr(1);
    return "\u2212" + text.substr(1);
}

// Works on the labels in sorted order and returns positions in the caller's order. Wanting 10 and
// 12 with a gap of 6 and ample room, the two merge, centre on 11 and land at 8 and 14.
std::vector<double> spread_apart(const std::vector<double>& wanted, double gap, double lo, double hi) {
    const std::size_t n = wanted.size();
    std::vector<std::size_t> order(n);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return wanted[a] < wanted[b]; });
    std::vector<double> at(n);
    for (std::size_t i = 0; i < n; ++i) at[i] = std::clamp(wanted[order[i]], lo, hi);
    // Clusters of labels that touch are moved as one block to the mean of what they want, the
    // way a label sits centred on the lines it names.
    std::vector<std::size_t> starts;
    std::vector<double> want_sum;
    for (std::size_t i = 0; i < n; ++i) {
        starts.push_back(i);
        want_sum.push_back(at[i]);
        for (;;) {
            const std::size_t b = starts.size() - 1;
            const std::size_t first = starts[b], count = i + 1 - first;
            double top = want_sum[b] / double(count) - gap * double(count - 1) / 2;
            // A block too long for the range starts at lo and runs past hi, keeping its gaps; the
            // inner max keeps the clamp's bounds in order.
            top = std::clamp(top, lo, std::max(lo, hi - gap * double(count - 1)));
            for (std::size_t j = first; j <= i; ++j) at[j] = top + gap * double(j - first);
            if (b == 0 || at[first] >= at[first - 1] + gap) break;
            // The merged block is placed anew on the next pass, since it may now touch the one
            // before it.
            want_sum[b - 1] += want_sum[b];
            starts.pop_back();
            want_sum.pop_back();
        }
    }
    std::vector<double> result(n);
    for (std::size_t i = 0; i < n; ++i) result[order[i]] = at[i];
    return result;
}

}  // namespace drawing
