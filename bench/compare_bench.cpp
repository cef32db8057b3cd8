// The benchmarks `make bench-compare` sets beside R doing the same arithmetic on the same data
// files: the Xbar and R limits of a file of 6553 samples of 10 readings, the process study
// statistics of its 65530 readings, and the u chart of a file of 6553 attributes samples. The
// files are made in VARDEK_COMPARE_DIR (once; R reads them afterwards); each benchmark reports
// the peak memory of its process, and its results in its label for R's to be set beside.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "attributes/attribute_limits.h"
#include "attributes/attribute_setup.h"
#include "datafile/block_io.h"
#include "datafile/sample_io.h"
#include "datafile/spc_format.h"
#include "pc/dos.h"
#include "pc/machine.h"
#include "shell/shell.h"
#include "variables/capability.h"
#include "variables/control_limits.h"
#include "variables/histogram.h"

namespace fs = std::filesystem;

namespace {

constexpr int SAMPLES = 6553, SIZE = 10, DEFECTS = 3, CELLS = 20;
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

// A repeatable stream of numbers: each a sum of four uniform steps of -8..7, roughly normal.
struct Numbers {
    uint32_t seed;
    int next() {
        int sum = 0;
        for (int u = 0; u < 4; ++u) {
            seed = seed * 1664525u + 1013904223u;
            sum += int(seed >> 28) - 8;
        }
        return sum;
    }
};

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
void put(std::ofstream& out, const Bytes& bytes) {
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
}

VariablesHeader variables_header() {
    VariablesHeader h = new_variables_header();
    h.base = 74;
    h.decimals = 3;  // thousandths about 74 in int16 slots
    h.nominal = 74.0;
    h.lower_spec = 73.95;
    h.upper_spec = 74.05;
    h.sample_size = SIZE;
    h.moving_size = 2;
    h.reading_count = SAMPLES * SIZE;
    return h;
}

// The variables file: 6553 samples of 10 readings of piston rings, a few deleted.
void make_variables_file(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    put(out, encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    put(out, encode_variables_header(variables_header()));
    Numbers numbers{12345};
    for (int k = 1; k <= SAMPLES; ++k) {
        const int16_t note = k % 97 == 0 ? NOTE_DELETED_EMPTY : 0;
        put(out, encode_sample_head(SampleHead{note, int16_t(k), {8, 0, 0}, {3, 14, 1989}}));
        for (int j = 0; j < SIZE; ++j) {
            const int raw = numbers.next();
            const uint8_t le[2] = {uint8_t(raw & 0xFF), uint8_t((raw >> 8) & 0xFF)};
            out.write(reinterpret_cast<const char*>(le), 2);
        }
    }
}

// The attributes file: 6553 samples of 36 to 156 units with three defects of 8 to 68 each, a
// few deleted.
void make_attributes_file(const fs::path& path) {
    std::ofstream out(path, std::ios::binary);
    put(out, encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
    AttributesHeader h = new_attributes_header();
    h.default_size = 100;
    h.group_count = SAMPLES;
    h.defect_count = DEFECTS;
    put(out, encode_attributes_header(h));
    Numbers numbers{54321};
    for (int k = 1; k <= SAMPLES; ++k) {
        AttributesSample s = new_attributes_sample(100);
        s.size = 100 + numbers.next() * 2;
        s.defects[0] = 0;
        for (int d = 1; d <= DEFECTS; ++d) {
            s.defects[d] = 40 + numbers.next();
            s.defects[0] += s.defects[d];
        }
        s.defectives = s.defects[0];
        s.head = SampleHead{int16_t(k % 89 == 0 ? NOTE_DELETED_EMPTY : 0), int16_t(k), {8, 0, 0},
                            {3, 14, 1989}};
        put(out, encode_attributes_sample(s));
    }
}

// A machine whose drive D: is the directory of the data files, made there when missing.
void start_machine() {
    const fs::path dir = compare_dir();
    fs::create_directories(dir);
    if (!fs::exists(dir / VARIABLES_FILE)) make_variables_file(dir / VARIABLES_FILE);
    if (!fs::exists(dir / ATTRIBUTES_FILE)) make_attributes_file(dir / ATTRIBUTES_FILE);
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

// The statistics of the process study of every reading of the file (the deleted samples left
// out, as the study gathers them), sigma from the control chart: moments, chart sigma, the
// histogram cells of the study (20, the empty ones at the top dropped), chi-square and its
// probability, percentages, Cp and Cpk. The readings and the group ranges are read from the
// file beforehand.
void BM_CompareProcessStudy(benchmark::State& state) {
    start_machine();
    DataFileHeaders headers;
    pc::DosFile* file = open_data_file(VARIABLES_FILE, KIND_VARIABLES, headers);
    const VariablesHeader& header = headers.variables;
    std::vector<double> readings, ranges;
    const int length = variables_record_length(header);
    for (int k = 1; k <= SAMPLES; ++k) {
        VariablesSample sample;
        if (transfer_samples(file, header, &sample, variables_record_position(header, k), length, 1,
                             TRANSFER_READ) != 0)
            std::abort();
        if (is_deleted(sample.head.note)) continue;
        double lo = sample.values[0], hi = sample.values[0];
        for (int j = 0; j < SIZE; ++j) {
            readings.push_back(to_real(sample.values[j], header));
            lo = std::min(lo, sample.values[j]);
            hi = std::max(hi, sample.values[j]);
        }
        ranges.push_back(range_to_real(hi - lo, header));
    }
    pc::dos_close(file);

    CapabilityResult result{};
    Histogram histogram;
    for (auto _ : state) {
        const Moments moments = compute_moments(readings);
        double sum_of_ranges = 0;
        for (double r : ranges) sum_of_ranges += r;
        const double sigma = study_sigma(
            moments, SIGMA_FROM_CHART, chart_sigma(sum_of_ranges, int(ranges.size()), SIZE));
        const auto [lo, hi] = std::minmax_element(readings.begin(), readings.end());
        build_cells(readings, *lo, *hi, CELLS, header, HistogramLimits{}, histogram);
        result = compute_capability(moments, sigma, histogram.n, histogram.cells, histogram.counts,
                                    histogram.bounds, header);
        benchmark::DoNotOptimize(result);
    }
    report(state, {{"mean", result.mean}, {"sigma", result.sigma}, {"skewness", result.skewness},
                   {"kurtosis", result.kurtosis}, {"chi_square", result.chi_square},
                   {"probability", result.probability}, {"pct_below_lsl", result.pct_below_lsl},
                   {"pct_above_usl", result.pct_above_usl}, {"cpk", result.cpk},
                   {"cp", result.cp}, {"cells", histogram.cells}});
}
BENCHMARK(BM_CompareProcessStudy)->Unit(benchmark::kMicrosecond);

// The u chart of the combined defects at the average sample size, as the chart screen draws
// it: the averages pass over the file's records, then the value and the drawn limits of every
// sample (the samples read beforehand, as a chart page holds them).
void BM_CompareUChart(benchmark::State& state) {
    start_machine();
    DataFileHeaders headers;
    pc::DosFile* file = open_data_file(ATTRIBUTES_FILE, KIND_ATTRIBUTES, headers);
    std::vector<AttributesSample> samples;
    for (int k = 1; k <= SAMPLES; ++k) {
        AttributesSampleBytes bytes;
        if (read_block(file, bytes.data(), bytes.size(), attributes_record_position(k), 1) != 0)
            std::abort();
        samples.push_back(decode_attributes_sample(bytes));
    }
    AttributesHeader header{};
    double upper_sum = 0, lower_sum = 0;
    for (auto _ : state) {
        header = headers.attributes;
        if (compute_attribute_averages(file, header, CHART_U, 1, SAMPLES, 1, 1, 0) != 0) std::abort();
        upper_sum = lower_sum = 0;
        for (const AttributesSample& sample : samples) {
            const PlotLimits p = select_plot_limits(header, CHART_U, 0, 1, sample);
            upper_sum += p.upper;
            lower_sum += p.lower;
        }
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
