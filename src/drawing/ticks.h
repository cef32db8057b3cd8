// Axis arithmetic shared by every picture: round tick values (1, 2 or 5 times a power of ten),
// a linear scale from values to page coordinates, and labels pushed apart so that none
// overlaps its neighbour. Pure.
#pragma once

#include <string>
#include <vector>

namespace drawing {

struct Ticks {
    std::vector<double> values;  // ascending, inside lo..hi
    double step = 1;
    int decimals = 0;  // what the step needs to be written exactly
};

// The round ticks inside lo..hi, at most max_count of them (at least one step is taken);
// with whole_numbers the step is at least 1 (sample numbers).
Ticks nice_ticks(double lo, double hi, int max_count, bool whole_numbers = false);

// lo..hi widened by `margin` of its length at each end; a range of no length gets one around
// its value.
struct Range {
    double lo = 0, hi = 1;
};
Range padded(double lo, double hi, double margin);

// A value to page coordinates: lo..hi onto from..to (to may be below from, for y).
struct Scale {
    double lo = 0, hi = 1, from = 0, to = 1;
    double operator()(double v) const { return from + (v - lo) / (hi - lo) * (to - from); }
};

// The value in fixed notation with `decimals` places, a true minus sign ("−") for negatives
// and never "-0".
std::string fixed_text(double value, int decimals);

// Positions near `wanted` (ascending order of the result matches ascending wanted) at least
// `gap` apart and inside lo..hi where that is possible; each moves as little as it can.
std::vector<double> spread_apart(const std::vector<double>& wanted, double gap, double lo, double hi);

}  // namespace drawing
