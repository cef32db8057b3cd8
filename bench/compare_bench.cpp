// The benchmarks `make bench-compare` sets beside R and numpy doing the same arithmetic on the
// same data files, each side reading the file inside the timed work: the Xbar and R limits of
// a file of 6553 samples of 10 readings, the process study of its 65530 readings, and the u
// chart of a file of 6553 attributes samples. The files are made in VARDEK_COMPARE_DIR (once;
// the peers read them afterwards); each benchmark reports the peak memory of its process, and
// its results in its label for the peers' to be set beside.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>
#ifdef __SSE2__
#include <immintrin.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "attributes/attribute_limits.h"
#include "attributes/attribute_setup.h"
#include "datafile/sample_io.h"
#include "datafile/spc_format.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "shell/shell.h"
#include "support/bench_files.h"
#include "variables/capability.h"
#include "variables/control_limits.h"
#include "variables/histogram.h"

namespace fs = std::filesystem;

namespace {

constexpr int SAMPLES = bench_files::SAMPLES, CELLS = 20;
constexpr const char* VARIABLES_FILE = "XBAR.SPC";
constexpr const char* ATTRIBUTES_FILE = "UCHART.SPC";

class NoConsole : public pc::KeySource, public pc::Display {
public:
    pc::KeyEvent wait_key() override { std::abort(); }  // a message would be a failure
    bool poll_key(pc::KeyEvent&) override { return false; }
    void show() override {}
    void bell() override {}
};
NoConsole g_no_console;

// VARDEK_COMPARE_DIR, where R reads the files afterwards; without it (`make bench`) a directory
// of this run, removed at its end.
fs::path compare_dir() {
    static const fs::path dir = [] {
        if (const char* given = std::getenv("VARDEK_COMPARE_DIR"); given && *given) return fs::path(given);
        static const fs::path own =
            fs::temp_directory_path() / ("vardek-compare-" + std::to_string(getpid()));
        std::atexit([] {
            std::error_code ignored;
            fs::remove_all(own, ignored);
        });
        return own;
    }();
    return dir;
}

template <typename Bytes>
void write_file(const fs::path& path, const Bytes& bytes) {
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

// A machine whose drive D: is the directory of the data files, made there when missing.
void start_machine() {
    const fs::path dir = compare_dir();
    fs::create_directories(dir);
    if (!fs::exists(dir / VARIABLES_FILE))
        write_file(dir / VARIABLES_FILE, bench_files::compare_variables_file().bytes);
    if (!fs::exists(dir / ATTRIBUTES_FILE))
        write_file(dir / ATTRIBUTES_FILE, bench_files::compare_attributes_file().bytes);
    pc::MachineConfig config;
    config.drives['D'] = dir.string();
    pc::machine_init(config);
    pc::attach_console(&g_no_console, &g_no_console);
    init_globals();
}

pc::DosFile* open_data_file(const char* name, int kind, DataFileHeaders& headers) {
    pc::DosFile* file = pc::dos_open(std::string("D:\\") + name, pc::OpenMode::read);
    if (!file || read_data_file_headers(file, kind, headers) != kind) std::abort();
    return file;
}

// The results as the label "name=value ..." (ten digits, as R prints its own) and the peak
// memory of the process as a counter.
void report(benchmark::State& state, std::initializer_list<std::pair<const char*, double>> results) {
    std::string label;
    for (const auto& [name, value] : results) {
        char field[64];
        std::snprintf(field, sizeof field, "%s%s=%.10g", label.empty() ? "" : " ", name, value);
        label += field;
    }
    state.SetLabel(label);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    state.counters["peak_rss_kB"] = double(usage.ru_maxrss);
}

// The Xbar and R chart of the whole file as the chart screen computes it before it draws:
// every group read from the file, means and ranges, grand mean, mean range and the limits.
void BM_CompareXbarRLimits(benchmark::State& state) {
    start_machine();
    DataFileHeaders headers;
    pc::DosFile* file = open_data_file(VARIABLES_FILE, KIND_VARIABLES, headers);
    ChartLimits limits{};
    VariablesHeader header{};
    for (auto _ : state) {
        header = headers.variables;
        limits = ChartLimits{};
        int palette[CHART_PALETTE_SIZE] = {};
        if (compute_chart_limits(file, header, CHART_XBAR_R, 16, limits, 1, SAMPLES, palette, 1) != 0)
            std::abort();
        benchmark::DoNotOptimize(limits);
    }
    pc::dos_close(file);
    report(state, {{"grand_mean", limits.grand_mean}, {"mean_range", limits.mean_range},
                   {"ucl_x", limits.ucl_x}, {"lcl_x", limits.lcl_x}, {"ucl_r", limits.ucl_r},
                   {"min_value", limits.min_value}, {"max_value", limits.max_value},
                   {"max_range", limits.max_range}});
}
BENCHMARK(BM_CompareXbarRLimits)->Unit(benchmark::kMicrosecond);

// The process study of every reading of the file (the deleted samples left out, as the study
// gathers them), sigma from the control chart: the records read, the readings gathered with the
// group ranges, moments, chart sigma, the histogram cells of the study (20, the empty ones at
// the top dropped), chi-square and its probability, percentages, Cp and Cpk.
void BM_CompareProcessStudy(benchmark::State& state) {
    start_machine();
    DataFileHeaders headers;
    pc::DosFile* file = open_data_file(VARIABLES_FILE, KIND_VARIABLES, headers);
    const VariablesHeader& header = headers.variables;
    CapabilityResult result{};
    int cells = 0;
    for (auto _ : state) {
        ProcessStudy study;
        if (build_histogram(file, header, SIGMA_FROM_CHART, CELLS, 1, SAMPLES, HistogramLimits{},
                            study) != 0)
            std::abort();
        result = study_capability(study, header);
        cells = study.histogram.cells;
        benchmark::DoNotOptimize(result);
    }
    pc::dos_close(file);
    report(state, {{"mean", result.mean}, {"sigma", result.sigma}, {"skewness", result.skewness},
                   {"kurtosis", result.kurtosis}, {"chi_square", result.chi_square},
                   {"probability", result.probability}, {"pct_below_lsl", result.pct_below_lsl},
                   {"pct_above_usl", result.pct_above_usl}, {"cpk", result.cpk},
                   {"cp", result.cp}, {"cells", cells}});
}
BENCHMARK(BM_CompareProcessStudy)->Unit(benchmark::kMicrosecond);

// The total of a column of drawn limits, a checksum set beside numpy's (which adds pairwise):
// sixteen running totals, so that the additions do not wait one on another, taken four at a
// time with AVX where the machine has it and two at a time otherwise.
#ifdef __SSE2__
__attribute__((target("avx"))) double column_sum_avx(const float* column, std::size_t count,
                                                    std::size_t& done) {
    constexpr std::size_t WAYS = 4;
    __m256d sums[WAYS];
    for (__m256d& s : sums) s = _mm256_setzero_pd();
    std::size_t i = 0;
    for (; i + 4 * WAYS <= count; i += 4 * WAYS)
        for (std::size_t j = 0; j < WAYS; ++j)
            sums[j] = _mm256_add_pd(sums[j], _mm256_cvtps_pd(_mm_loadu_ps(column + i + 4 * j)));
    for (std::size_t j = 1; j < WAYS; ++j) sums[0] = _mm256_add_pd(sums[0], sums[j]);
    double four[4];
    _mm256_storeu_pd(four, sums[0]);
    done = i;
    return (four[0] + four[1]) + (four[2] + four[3]);
}

double column_sum_sse2(const float* column, std::size_t count, std::size_t& done) {
    constexpr std::size_t PAIRS = 8;
    __m128d sums[PAIRS];
    for (__m128d& s : sums) s = _mm_setzero_pd();
    std::size_t i = 0;
    for (; i + 2 * PAIRS <= count; i += 2 * PAIRS)
        for (std::size_t j = 0; j < PAIRS; j += 2) {
            const __m128 four = _mm_loadu_ps(column + i + 2 * j);
            sums[j] = _mm_add_pd(sums[j], _mm_cvtps_pd(four));
            sums[j + 1] = _mm_add_pd(sums[j + 1], _mm_cvtps_pd(_mm_movehl_ps(four, four)));
        }
    for (std::size_t j = 1; j < PAIRS; ++j) sums[0] = _mm_add_pd(sums[0], sums[j]);
    double pair[2];
    _mm_storeu_pd(pair, sums[0]);
    done = i;
    return pair[0] + pair[1];
}
#endif

double column_sum(const std::vector<float>& column) {
    std::size_t i = 0;
    double total = 0;
#ifdef __SSE2__
    static const bool avx = __builtin_cpu_supports("avx");
    total = avx ? column_sum_avx(column.data(), column.size(), i)
                : column_sum_sse2(column.data(), column.size(), i);
#endif
    for (; i < column.size(); ++i) total += column[i];
    return total;
}

// The u chart of the combined defects at the average sample size over the whole file, in the
// one pass that reads every sample once: the averages and the limits at the average size, and
// every sample's value, exact limits and drawn limits; then the drawn limits totalled.
void BM_CompareUChart(benchmark::State& state) {
    start_machine();
    DataFileHeaders headers;
    pc::DosFile* file = open_data_file(ATTRIBUTES_FILE, KIND_ATTRIBUTES, headers);
    PlottedPoints drawn(SAMPLES);
    AttributesHeader header{};
    double upper_sum = 0, lower_sum = 0;
    for (auto _ : state) {
        header = headers.attributes;
        if (compute_attribute_chart(file, header, CHART_U, 1, SAMPLES, 1, 1, 0, drawn) != 0)
            std::abort();
        upper_sum = column_sum(drawn.upper);
        lower_sum = column_sum(drawn.lower);
        benchmark::DoNotOptimize(upper_sum);
    }
    pc::dos_close(file);
    report(state, {{"u_bar", header.defects[0].u_bar}, {"n_bar", header.n_bar},
                   {"ucl_avg_n", header.defects[0].u_ucl_avg_n},
                   {"lcl_avg_n", header.defects[0].u_lcl_avg_n},
                   {"drawn_upper_sum", upper_sum}, {"drawn_lower_sum", lower_sum}});
}
BENCHMARK(BM_CompareUChart)->Unit(benchmark::kMicrosecond);

}  // namespace
