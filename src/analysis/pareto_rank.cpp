// Ranking the defects as the program's chart ranks them (the same exchange sort, so that equal
// weighted counts come out in the same order), with the fractions in double precision.
#include "analysis/pareto_rank.h"

#include <utility>

namespace analysis {
namespace {

constexpr int SHOWN_DEFECTS = 9;
constexpr double COVERED = 0.999;

// Largest first: exchanges row i and a later row j whenever row i is smaller.
void exchange_sort(std::vector<ParetoRow>& rows) {
    for (std::size_t i = 0; i + 1 < rows.size(); ++i)
        for (std::size_t j = i + 1; j < rows.size(); ++j)
            if (rows[i].weighted < rows[j].weighted) std::swap(rows[i], rows[j]);
}

}  // namespace

std::vector<ParetoRow> pareto_rows(std::span<const DefectCount> defects) {
    std::vector<ParetoRow> ranked;
    long long total = 0;
    for (const DefectCount& d : defects) {
        ranked.push_back({d.name, d.count, d.weight, d.count * d.weight, 0, 0});
        total += d.count * d.weight;
    }
    if (total == 0) return {};
    exchange_sort(ranked);

    std::vector<ParetoRow> shown;
    double cumulative = 0;
    long long covered = 0;
    for (std::size_t k = 0; k < ranked.size(); ++k) {
        ParetoRow row = ranked[k];
        row.percent = 100.0 * double(row.weighted) / double(total);
        cumulative += double(row.weighted) / double(total);
        row.cumulative = 100.0 * cumulative;
        covered += row.weighted;
        shown.push_back(row);
        if (cumulative >= COVERED) break;
        if (int(k) == SHOWN_DEFECTS - 1 && k + 1 < ranked.size()) {
            ParetoRow other{ALL_OTHER, 0, std::nullopt, total - covered, 0, 100.0};
            for (std::size_t j = k + 1; j < ranked.size(); ++j) other.count += ranked[j].count;
            other.percent = 100.0 * double(other.weighted) / double(total);
            shown.push_back(other);
            break;
        }
    }
    return shown;
}

}  // namespace analysis
