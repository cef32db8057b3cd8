// The run rules as a table: each rule is a test over the last `length` counted points, and the
// two rule sets number the same tests differently (Western Electric's eight-point run is
// Nelson's nine-point run). A point exactly on a line is not beyond it; a point exactly on the
// centre is on neither side and ends a run; equal neighbours end a rising, falling or
// alternating run.
#include "analysis/run_tests.h"

#include <cmath>

namespace analysis {
namespace {

// The counted points, in order; a test looks at points[i - length + 1 .. i].
using Run = std::span<const RulePoint>;

double sigma_of(const RulePoint& p) { return (p.ucl - p.center) / 3.0; }
// +1 above the centre, -1 below, 0 on it.
int side_of(const RulePoint& p) { return p.value > p.center ? 1 : p.value < p.center ? -1 : 0; }
// +1 beyond the line `k` sigmas above the centre, -1 beyond the one below, else 0.
int beyond(const RulePoint& p, double k) {
    const double d = p.value - p.center, line = k * sigma_of(p);
    return d > line ? 1 : d < -line ? -1 : 0;
}

bool beyond_limits(Run run) {
    const RulePoint& p = run.back();
    return p.value > p.ucl || p.value < p.lcl;
}

bool same_side(Run run) {
    const int side = side_of(run.front());
    if (side == 0) return false;
    for (const RulePoint& p : run)
        if (side_of(p) != side) return false;
    return true;
}

bool trend(Run run) {
    bool rising = true, falling = true;
    for (std::size_t j = 1; j < run.size(); ++j) {
        rising &= run[j].value > run[j - 1].value;
        falling &= run[j].value < run[j - 1].value;
    }
    return rising || falling;
}

bool alternating(Run run) {
    int previous = 0;
    for (std::size_t j = 1; j < run.size(); ++j) {
        const double d = run[j].value - run[j - 1].value;
        const int step = d > 0 ? 1 : d < 0 ? -1 : 0;
        if (step == 0 || step == previous) return false;
        previous = step;
    }
    return true;
}

// `needed` of the run beyond k sigmas on one side, the last point among them.
bool several_beyond(Run run, double k, int needed) {
    const int side = beyond(run.back(), k);
    if (side == 0) return false;
    int count = 0;
    for (const RulePoint& p : run) count += beyond(p, k) == side;
    return count >= needed;
}
bool two_of_three(Run run) { return several_beyond(run, 2, 2); }
bool four_of_five(Run run) { return several_beyond(run, 1, 4); }

bool within_one(Run run) {
    for (const RulePoint& p : run)
        if (beyond(p, 1) != 0) return false;
    return true;
}

bool beyond_one(Run run) {
    for (const RulePoint& p : run)
        if (beyond(p, 1) == 0) return false;
    return true;
}

struct Rule {
    int number;
    std::size_t length;  // points in the run
    bool (*holds)(Run);
    std::string_view text;
};

constexpr Rule WESTERN_ELECTRIC[] = {
    {1, 1, beyond_limits, "one point beyond 3 sigma"},
    {2, 3, two_of_three, "two of three beyond 2 sigma"},
    {3, 5, four_of_five, "four of five beyond 1 sigma"},
    {4, 8, same_side, "eight points in a row on one side"},
};
constexpr Rule NELSON[] = {
    {1, 1, beyond_limits, "one point beyond 3 sigma"},
    {2, 9, same_side, "nine points in a row on one side"},
    {3, 6, trend, "six points in a row rising or falling"},
    {4, 14, alternating, "fourteen points in a row alternating"},
    {5, 3, two_of_three, "two of three beyond 2 sigma"},
    {6, 5, four_of_five, "four of five beyond 1 sigma"},
    {7, 15, within_one, "fifteen points in a row within 1 sigma"},
    {8, 8, beyond_one, "eight points in a row beyond 1 sigma"},
};

std::span<const Rule> rules_of(RuleSet set) {
    switch (set) {
        case RuleSet::western_electric: return WESTERN_ELECTRIC;
        case RuleSet::nelson: return NELSON;
        case RuleSet::none: break;
    }
    return {};
}

}  // namespace

std::optional<RuleSet> rule_set_named(std::string_view name) {
    if (name == "we") return RuleSet::western_electric;
    if (name == "nelson") return RuleSet::nelson;
    if (name == "none") return RuleSet::none;
    return std::nullopt;
}

std::vector<std::vector<int>> broken_rules(std::span<const RulePoint> points, RuleSet set,
                                           bool only_beyond_limits) {
    std::vector<std::vector<int>> broken(points.size());
    std::vector<RulePoint> counted;
    std::vector<std::size_t> where;
    counted.reserve(points.size());
    where.reserve(points.size());
    for (std::size_t i = 0; i < points.size(); ++i)
        if (points[i].counts) {
            counted.push_back(points[i]);
            where.push_back(i);
        }
    const std::span<const Rule> rules = rules_of(set);
    for (std::size_t i = 0; i < counted.size(); ++i)
        for (const Rule& rule : rules) {
            if (only_beyond_limits && rule.holds != beyond_limits) continue;
            if (rule.length > i + 1) continue;
            const Run run(counted.data() + i + 1 - rule.length, rule.length);
            if (rule.holds(run)) broken[where[i]].push_back(rule.number);
        }
    return broken;
}

std::string_view rule_text(RuleSet set, int number) {
    for (const Rule& rule : rules_of(set))
        if (rule.number == number) return rule.text;
    return "";
}

}  // namespace analysis
