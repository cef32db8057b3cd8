// The Pareto table of a list of defects: weighted counts, largest first, the nine largest and
// "All  Other" for the rest while they still matter, with percentages and cumulative
// percentages of the weighted total. Pure, in double precision.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <vector>

namespace analysis {

struct DefectCount {
    std::string name;
    long long count = 0;
    long long weight = 0;
};

struct ParetoRow {
    std::string name;
    long long count = 0;
    std::optional<long long> weight;  // none on the "All  Other" row
    long long weighted = 0;
    double percent = 0, cumulative = 0;
};

constexpr const char* ALL_OTHER = "All  Other";

// The rows the program's Pareto chart shows: ranked by weighted count (ties as the program's
// exchange sort leaves them), stopping once 99.9 % of the total is covered, at most nine
// defects and then "All  Other" holding the rest. Empty when the weighted total is 0.
std::vector<ParetoRow> pareto_rows(std::span<const DefectCount> defects);

}  // namespace analysis
