// The picture of a control chart (or a Pareto chart) as a drawing model: the title block,
// one or two panels on a shared sample axis, the centre and limit lines with their labels,
// the points joined in order, signals and deleted samples, and a legend. Built from the
// report of the file; nothing is computed here that the analysis core computes.
#pragma once

#include "analysis/run_tests.h"
#include "drawing/figure.h"
#include "report/file_report.h"

namespace report {

// Lays out the chart of `report` inside `area` of the figure.
void lay_out_chart(drawing::Figure& figure, const drawing::Box& area, const DataModel& model,
                   const FileReport& report, analysis::RuleSet rules);

// A figure of width x height holding only the chart.
drawing::Figure chart_figure(const DataModel& model, const FileReport& report, analysis::RuleSet rules,
                             double width, double height);

}  // namespace report
