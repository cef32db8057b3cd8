// The analysis core over a full file of 6553 samples (the most a data file holds): Xbar-S
// limits and points, EWMA, the Nelson rules; the CSV reading and import of a long-form CSV of
// 32,765 rows; and the parts of `stats --json` (load, report, JSON) of a file given in
// VARDEK_REPORT_FILE. The floor is one pass summing the same readings.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <string>

#include "analysis/charts.h"
#include "analysis/run_tests.h"
#include "report/csv_import.h"
#include "report/csv_text.h"
#include "report/data_model.h"
#include "report/file_report.h"
#include "report/report_output.h"

namespace {

constexpr int SAMPLES = 6553, READINGS = 10;

analysis::VariablesSeries full_series() {
    std::mt19937 random(7);
    std::normal_distribution<double> reading(74.0, 0.01);
    analysis::VariablesSeries s;
    s.n = READINGS;
    for (int i = 0; i < SAMPLES; ++i) {
        analysis::VariablesGroup g;
        for (double& x : g.stored) x = reading(random);
        s.groups.push_back(g);
    }
    return s;
}

analysis::ChartOptions options(analysis::ChartType type) {
    analysis::ChartOptions o;
    o.type = type;
    o.groups = o.limits_from = {0, SAMPLES - 1};
    return o;
}

void BM_FloorSumOfReadings(benchmark::State& state) {
    const analysis::VariablesSeries s = full_series();
    for (auto _ : state) {
        double sum = 0;
        for (const auto& g : s.groups)
            for (double x : g.stored) sum += x;
        benchmark::DoNotOptimize(sum);
    }
}
BENCHMARK(BM_FloorSumOfReadings)->Unit(benchmark::kMicrosecond);

void BM_XbarSChart(benchmark::State& state) {
    const analysis::VariablesSeries s = full_series();
    for (auto _ : state) benchmark::DoNotOptimize(analysis::variables_chart(s, options(analysis::ChartType::xbar_s)));
}
BENCHMARK(BM_XbarSChart)->Unit(benchmark::kMicrosecond);

void BM_EwmaChart(benchmark::State& state) {
    const analysis::VariablesSeries s = full_series();
    for (auto _ : state) benchmark::DoNotOptimize(analysis::variables_chart(s, options(analysis::ChartType::ewma)));
}
BENCHMARK(BM_EwmaChart)->Unit(benchmark::kMicrosecond);

void BM_NelsonRules(benchmark::State& state) {
    const auto chart = analysis::variables_chart(full_series(), options(analysis::ChartType::xbar_r));
    std::vector<analysis::RulePoint> points;
    for (const auto& p : chart->points) points.push_back({true, p.value, p.center, p.lcl, p.ucl});
    for (auto _ : state) benchmark::DoNotOptimize(analysis::broken_rules(points, analysis::RuleSet::nelson, false));
}
BENCHMARK(BM_NelsonRules)->Unit(benchmark::kMicrosecond);

// 6553 samples of 5 rows, the long form of a gauge's export.
std::string long_csv() {
    std::mt19937 random(11);
    std::uniform_int_distribution<int> thousandths(-40, 40);
    std::string text = "sample,reading,diameter\n";
    for (int i = 1; i <= SAMPLES; ++i)
        for (int j = 1; j <= 5; ++j) {
            const int t = thousandths(random);
            text += std::to_string(i) + "," + std::to_string(j) + "," + (t < 0 ? "73." : "74.") +
                    std::to_string(1000 + (t < 0 ? 1000 + t : t)).substr(1) + "\n";
        }
    return text;
}

void BM_ImportLongCsv(benchmark::State& state) {
    const std::string text = long_csv();
    report::ImportOptions o;
    o.sample = "sample";
    o.values = {"diameter"};
    o.decimals = 3;
    o.base = 74;
    for (auto _ : state) {
        std::string error;
        const auto table = report::parse_csv(text, error);
        benchmark::DoNotOptimize(report::import_table(*table, o, error));
    }
}
BENCHMARK(BM_ImportLongCsv)->Unit(benchmark::kMillisecond);

// The parts of `stats --json` of a full file written by the import (VARDEK_REPORT_FILE).
void BM_StatsParts(benchmark::State& state) {
    const char* path = std::getenv("VARDEK_REPORT_FILE");
    if (!path) {
        state.SkipWithError("VARDEK_REPORT_FILE names no data file");
        return;
    }
    std::string error;
    const auto model = report::load_data_file(path, error);
    const auto r = report::build_report(*model, {}, error);
    for (auto _ : state) {
        switch (state.range(0)) {
            case 0: benchmark::DoNotOptimize(report::load_data_file(path, error)); break;
            case 1: benchmark::DoNotOptimize(report::build_report(*model, {}, error)); break;
            default: benchmark::DoNotOptimize(report::json_report(*model, *r)); break;
        }
    }
}
BENCHMARK(BM_StatsParts)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
