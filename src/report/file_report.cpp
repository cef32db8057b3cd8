// Building the report of a data file: which chart types fit which files, the ranges checked
// against the samples, the stored limits when asked for, then the core's chart, rules,
// capability and Pareto table.
#include "report/file_report.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

#include "analysis/chart_constants.h"

namespace report {
namespace {

using analysis::ChartType;
// Marks an overall sigma that was not computed; it stays so for attributes and Pareto files.
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();

// The files each chart type is for: the kind, and for variables the sample sizes.
struct TypeUse {
    // The sample sizes are both inclusive, and type_fits looks at them only for variables files,
    // so the other rows hold zeros.
    ChartType type;
    int kind;
    int min_n, max_n;
    bool stored;  // the program itself stores limits for it
};
constexpr TypeUse TYPE_USES[] = {
    {ChartType::xbar_r, KIND_VARIABLES, 2, 10, true},
    {ChartType::xbar_s, KIND_VARIABLES, 2, 10, false},
    {ChartType::i_mr, KIND_VARIABLES, 1, 1, true},
    {ChartType::ewma, KIND_VARIABLES, 1, 10, true},
    {ChartType::cusum, KIND_VARIABLES, 1, 10, true},
    {ChartType::p, KIND_ATTRIBUTES, 0, 0, true},
    {ChartType::np, KIND_ATTRIBUTES, 0, 0, true},
    {ChartType::c, KIND_ATTRIBUTES, 0, 0, true},
    {ChartType::u, KIND_ATTRIBUTES, 0, 0, true},
    {ChartType::pareto, KIND_PARETO, 0, 0, false},
};

// The first row is returned for a type the table lacks, so a new chart type needs its own row to
// be checked by its own terms.
const TypeUse& use_of(ChartType type) {
    for (const TypeUse& u : TYPE_USES)
        if (u.type == type) return u;
    return TYPE_USES[0];
}

std::string kind_name(int kind) {
    return kind == KIND_VARIABLES ? "a variables file" : kind == KIND_ATTRIBUTES ? "an attributes file" : "a Pareto file";
}

// The kind is compared first, so the sample size is judged only for a chart of the right kind. An
// i_mr chart on samples of 5 fails the second test, as its row allows 1 to 1.
bool type_fits(const DataModel& model, ChartType type, std::string& error) {
    const TypeUse& use = use_of(type);
    const std::string name(analysis::chart_type_name(type));
    if (use.kind != model.kind) {
        error = "--chart " + name + " is not for " + kind_name(model.kind);
        return false;
    }
    const int n = model.variables.n;
    if (model.kind == KIND_VARIABLES && (n < use.min_n || n > use.max_n)) {
        error = "--chart " + name + " is not for samples of " + std::to_string(n) +
                (n == 1 ? " reading" : " readings");
        return false;
    }
    return true;
}

// Ranges count from 1 and include both ends. With 54 samples 5-54 passes, while 0-10, 9-3 and
// 50-60 fail. With no samples every range fails, since no last number can be both at least 1 and
// at most 0.
bool range_fits(const GroupRange& range, int count, const char* option, std::string& error) {
    if (range.first >= 1 && range.first <= range.last && range.last <= count) return true;
    error = std::string(option) + " " + std::to_string(range.first) + "-" + std::to_string(range.last) +
            " is outside the samples 1-" + std::to_string(count);
    return false;
}

// Both ends move down by one and stay inclusive: samples 3-10 become indexes 2-9.
analysis::SampleRange zero_based(const GroupRange& r) { return {r.first - 1, r.last - 1}; }

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

// The defect slot charted: 0 (all defects together) or the named defect's.
std::optional<int> defect_slot(const DataModel& model, const ReportOptions& options, ChartType type,
                               std::string& error) {
    if (!options.defect) return 0;
    // The option is refused for the other attribute charts rather than ignored.
    if (type != ChartType::c && type != ChartType::u) {
        error = "--defect is for the c and u charts";
        return std::nullopt;
    }
    const AttributesHeader& h = model.headers.attributes;
    // Named defects start at slot 1 and run up to the count itself, as slot 0 is the total. Case
    // and trailing spaces in the stored name do not matter; the first match wins.
    for (int slot = 1; slot <= h.defect_count; ++slot)
        if (lower(field_text(h.defects[slot].name, sizeof h.defects[slot].name)) == lower(*options.defect))
            return slot;
    error = "--defect " + *options.defect + ": no such defect in the file";
    return std::nullopt;
}

// The limits the program stored in the header, in the core's form.
std::optional<analysis::ChartLimits> stored_limits(const DataModel& model, ChartType type, int slot) {
    analysis::ChartLimits limits;
    if (model.kind == KIND_VARIABLES) {
        const VariablesHeader& h = model.headers.variables;
        // The table index is the number of readings behind each range: the sample size, or the
        // moving size when samples hold one reading.
        const int k = model.variables.n > 1 ? model.variables.n : model.variables.moving;
        limits.first = {h.mean_xbar, h.ucl_x, h.lcl_x};
        // The lower range limit is worked out from the table and the mean range, while the mean
        // and the upper limit are taken from the header.
        limits.second = {h.mean_range, h.ucl_r, D3_TABLE[k] * h.mean_range};
        // The mean range over its table constant estimates sigma: 4.652 over 2.326 gives 2.
        limits.sigma = h.mean_range / D2_TABLE[k];
        return limits;
    }
    const AttributesHeader& h = model.headers.attributes;
    const double bar = type == ChartType::p || type == ChartType::np ? h.p_bar
                       : type == ChartType::c                       ? h.defects[slot].c_bar
                                                                    : h.defects[slot].u_bar;
    // The header value used here is a mean alone, so it fills the center and both limits; the
    // second limits and sigma keep their defaults.
    limits.first = {bar, bar, bar};
    return limits;
}

// Deleted samples are passed on with their mark rather than left out, so that the indexes of the
// charted ranges still point at the right samples.
std::vector<analysis::AttributesGroup> attribute_groups(const DataModel& model, int slot) {
    std::vector<analysis::AttributesGroup> groups;
    for (const AttributesSample& s : model.attributes)
        groups.push_back({is_deleted(s.head.note), double(s.size), double(s.defectives),
                          double(s.defects[slot])});
    return groups;
}

// Needs the chart to be set. Each chart point gives one entry in both lists, also when it is
// deleted or has no value, so index i means the same point in the points, the lists and the
// results.
void find_rules(FileReport& report, analysis::RuleSet rules) {
    const analysis::Chart& chart = *report.chart;
    const bool sequential = chart.type == ChartType::ewma || chart.type == ChartType::cusum;
    std::vector<analysis::RulePoint> first, second;
    first.reserve(chart.points.size());
    second.reserve(chart.points.size());
    for (const analysis::ChartPoint& p : chart.points) {
        // CUSUM signals where either sum passes h.
        const double value = chart.type == ChartType::cusum ? std::max(p.value, p.second) : p.value;
        // The first line takes its center and limits from the point itself, as they may differ
        // between points; the second line uses one set for the whole chart.
        first.push_back({!p.deleted && p.has_value, value, p.center, p.lcl, p.ucl});
        second.push_back({!p.deleted && p.has_second, p.second, chart.second.center, chart.second.lcl,
                          chart.second.ucl});
    }
    report.first_rules = analysis::broken_rules(first, rules, sequential);
    // EWMA and CUSUM get no test of a second line. The empty results still have one entry a point,
    // because the loop below indexes them.
    report.second_rules = chart.has_second && !sequential
                              ? analysis::broken_rules(second, rules, true)
                              : std::vector<std::vector<int>>(chart.points.size());
    // Signals come out in point order, the first line before the second; a point that breaks rules
    // on both gives two signals.
    for (std::size_t i = 0; i < chart.points.size(); ++i) {
        if (!report.first_rules[i].empty())
            report.signals.push_back({chart.points[i].sample, false, report.first_rules[i]});
        if (!report.second_rules[i].empty())
            report.signals.push_back({chart.points[i].sample, true, report.second_rules[i]});
    }
}

// Runs after the chart is built, as it takes the chart's sigma. The readings come from the charted
// groups without the deleted samples.
void find_capability(const DataModel& model, const ReportOptions& options, FileReport& report) {
    std::vector<double> readings;
    readings.reserve(std::size_t(model.variables.n) * zero_based(report.groups).size());
    // The groups count from 1 and the samples from 0: groups 3-10 visit indexes 2 to 9.
    for (int i = report.groups.first - 1; i < report.groups.last; ++i)
        if (!model.samples[std::size_t(i)].deleted) {
            const std::vector<double> r = readings_of(model, std::size_t(i));
            readings.insert(readings.end(), r.begin(), r.end());
        }
    const VariablesHeader& h = model.headers.variables;
    // Each limit is chosen by itself, so a command line with only an upper limit still uses the
    // header's lower limit and nominal.
    analysis::SpecLimits spec{options.lsl.value_or(h.lower_spec), options.usl.value_or(h.upper_spec),
                              options.nominal.value_or(h.nominal)};
    report.spec = spec;
    report.capability = analysis::capability(readings, report.chart->sigma, spec);
    report.sigma_overall = report.capability->sigma_overall;
    report.normality = analysis::anderson_darling(readings);
}

// Only the first entry_count entries are passed on; names are cut and converted by field_text, and
// the core makes the rows.
std::vector<analysis::ParetoRow> pareto_of(const DataModel& model) {
    const ParetoBlock& block = model.headers.pareto;
    std::vector<analysis::DefectCount> defects;
    for (int i = 0; i < block.entry_count; ++i)
        defects.push_back({field_text(block.entries[i].name, sizeof block.entries[i].name),
                           block.entries[i].quantity, block.entries[i].weight});
    return analysis::pareto_rows(defects);
}

}  // namespace

// Samples of one reading have no range of their own, so they get the individuals chart with moving
// ranges.
ChartType default_chart(const DataModel& model) {
    if (model.kind == KIND_PARETO) return ChartType::pareto;
    if (model.kind == KIND_ATTRIBUTES) return ChartType::p;
    return model.variables.n > 1 ? ChartType::xbar_r : ChartType::i_mr;
}

// Checks come first and in a fixed order, because each later step trusts them: the type fits the
// file, the ranges lie within the samples, the defect exists. The first one to fail sets the error
// and ends the build.
std::optional<FileReport> build_report(const DataModel& model, const ReportOptions& options,
                                       std::string& error) {
    FileReport report;
    report.type = options.chart.value_or(default_chart(model));
    report.sigma_overall = NaN;
    if (!type_fits(model, report.type, error)) return std::nullopt;
    // A Pareto file has no samples, so it must leave before the checks below, which would refuse
    // it as empty.
    if (report.type == ChartType::pareto) {
        report.pareto = pareto_of(model);
        return report;
    }
    const int count = int(model.samples.size());
    // When groups were asked for on an empty file, the range check below gives the error instead.
    if (count == 0 && !options.groups) {
        error = "holds no samples";
        return std::nullopt;
    }
    report.groups = options.groups.value_or(GroupRange{1, count});
    // Limits come from the charted groups unless another range is given, and that range may lie
    // outside the charted one.
    const GroupRange limit_range = options.limits_from.value_or(report.groups);
    if (!range_fits(report.groups, count, "--groups", error) ||
        !range_fits(limit_range, count, "--limits-from", error))
        return std::nullopt;
    // Collected with their numbers counted from 1, as the options count them; only the charted
    // groups are searched.
    for (int i = report.groups.first; i <= report.groups.last; ++i)
        if (model.samples[std::size_t(i - 1)].deleted) report.deleted.push_back(i);

    const std::optional<int> slot = defect_slot(model, options, report.type, error);
    if (!slot) return std::nullopt;
    // Refused here, before stored_limits could fill in limits meant for another chart type.
    if (options.stored && !use_of(report.type).stored) {
        error = "--stored: the program stores no limits for --chart " +
                std::string(analysis::chart_type_name(report.type));
        return std::nullopt;
    }
    analysis::ChartOptions chart_options;
    chart_options.type = report.type;
    chart_options.groups = zero_based(report.groups);
    chart_options.limits_from = zero_based(limit_range);
    chart_options.lambda = options.lambda;
    chart_options.k = options.k;
    chart_options.h = options.h;
    // Left unset without the option, so that the core works out the limits from the limit range.
    if (options.stored) chart_options.given = stored_limits(model, report.type, *slot);
    report.chart = model.kind == KIND_VARIABLES
                       ? analysis::variables_chart(model.variables, chart_options)
                       : analysis::attributes_chart(attribute_groups(model, *slot), chart_options);
    if (!report.chart) {
        error = "no sample to take the limits from in " + std::to_string(limit_range.first) + "-" +
                std::to_string(limit_range.last);
        return std::nullopt;
    }
    find_rules(report, options.rules);
    // Both steps read report.chart and so follow the test above. Capability needs single readings,
    // which attributes files do not hold.
    if (model.kind == KIND_VARIABLES) find_capability(model, options, report);
    return report;
}

}  // namespace report
