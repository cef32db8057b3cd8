// The capability page as a drawing model: the histogram of the readings in range with the
// fitted normal curve on the same axis, the specification limits and nominal as labelled
// vertical lines, and the capability and normality table beside it. The numbers come from
// the report (the analysis core); the cells are counted here.
#pragma once

#include <vector>

#include "drawing/figure.h"
#include "report/file_report.h"

namespace report {

struct HistogramCell {
    double low = 0, high = 0;
    int count = 0;
};
// `cells` equal cells from the smallest to the largest reading; a reading on an inner edge
// goes to the cell above it, the largest to the last cell. One cell when all are equal.
// Readings stored to a resolution (a coded file's last decimal) get cells a whole number of
// steps wide with edges half a step off the readings, so that no cell holds one value more
// than its neighbour by the accident of where an edge falls; `resolution` 0 for plain reals.
std::vector<HistogramCell> histogram_cells(const std::vector<double>& readings, int cells, double resolution = 0);
// Sturges' rule: ceil(log2 N) + 1 cells.
int sturges_cells(std::size_t readings);

// The non-deleted readings of the samples in range.
std::vector<double> readings_in_range(const DataModel& model, const FileReport& report);

// Lays out the study inside `area`; cells 0 takes Sturges' rule.
void lay_out_study(drawing::Figure& figure, const drawing::Box& area, const DataModel& model,
                   const FileReport& report, int cells);

}  // namespace report
