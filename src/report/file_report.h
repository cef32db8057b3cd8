// What stats and check report about one data file: the chart of the chosen type over the
// samples in range, the rules each point breaks, the signals, and for variables files the
// capability and normality of the readings; for Pareto files the ranked defects. Built from a
// DataModel and the command's options by calling the analysis core; no output here.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "analysis/charts.h"
#include "analysis/pareto_rank.h"
#include "analysis/process_capability.h"
#include "analysis/run_tests.h"
#include "report/data_model.h"

namespace report {

// A range of samples as the user gives it: 1-based, inclusive.
struct GroupRange {
    int first = 1, last = 1;
};

struct ReportOptions {
    std::optional<analysis::ChartType> chart;
    std::optional<std::string> defect;
    std::optional<GroupRange> groups, limits_from;
    analysis::RuleSet rules = analysis::RuleSet::western_electric;
    double lambda = 0.2, k = 0.5, h = 5.0;
    std::optional<double> lsl, usl, nominal;
    bool stored = false;
};

struct Signal {
    int sample = 0;
    bool second = false;  // on the second chart
    std::vector<int> rules;
};

struct FileReport {
    analysis::ChartType type = analysis::ChartType::xbar_r;
    GroupRange groups;
    std::vector<int> deleted;  // sample numbers in range
    std::optional<analysis::Chart> chart;
    std::vector<std::vector<int>> first_rules, second_rules;  // per point
    std::vector<Signal> signals;
    double sigma_overall = 0;  // of the readings; NaN when undefined or not a variables file
    std::optional<analysis::SpecLimits> spec;
    std::optional<analysis::Capability> capability;
    std::optional<analysis::Normality> normality;
    std::vector<analysis::ParetoRow> pareto;
};

// The report, or empty after setting `error` (an option that does not fit the file, a range
// outside its samples, no sample to take the limits from).
std::optional<FileReport> build_report(const DataModel& model, const ReportOptions& options,
                                       std::string& error);

// The chart type a file gets without --chart.
analysis::ChartType default_chart(const DataModel& model);

}  // namespace report
