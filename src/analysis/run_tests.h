// The Western Electric and Nelson rules over the points of a chart: which rules each point
// breaks, looking back over the run of non-deleted points that ends at it, and the text of each
// rule. Pure, over a span of points with their own centre and limits.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace analysis {

enum class RuleSet { western_electric, nelson, none };

std::optional<RuleSet> rule_set_named(std::string_view name);  // "we", "nelson", "none"

// One plotted point. sigma is a third of the distance from the centre to the upper limit; a
// point that is deleted or has no value is left out of every run.
struct RulePoint {
    bool counts = false;
    double value = 0, center = 0, lcl = 0, ucl = 0;
};

// The rules broken at each point (numbers in the set's own numbering, ascending), one list per
// point of `points`. With only_beyond_limits, rule 1 alone (a point beyond a limit), as the
// second charts, EWMA and CUSUM have it; RuleSet::none breaks nothing.
std::vector<std::vector<int>> broken_rules(std::span<const RulePoint> points, RuleSet set,
                                           bool only_beyond_limits);

// The words of rule `number` of the set: "two of three beyond 2 sigma".
std::string_view rule_text(RuleSet set, int number);

}  // namespace analysis
