// Benchmarks of the screens a user waits for: drawing a menu, opening and closing the help
// window, taking a snapshot, the whole start of the program up to the main menu, the statistics
// of a large process study, a chart frame shown in a terminal as braille and as sixel (time
// and bytes sent a frame), gathering a Pareto list from many attributes files, the ASCII
// import and export of a full variables file, the virtual printer's PDF of printed charts,
// opening and printing the Xbar and R chart of a file of 6553 samples, the control limits alone
// over that file, opening the u chart of an attributes file of 6553 samples and its averages
// pass alone, keys typed into the entry grid, an F6 insert near the front of a full file and
// the cost of committing a sample to the disk. The analyses of a whole file each follow the
// floor of that file (its records read and summed), and report their time in floors.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <type_traits>
#include <vector>

#include "attributes/attribute_chart.h"
#include "attributes/attribute_setup.h"
#include "attributes/pareto_gather.h"
#include "console/braille.h"
#include "console/frame.h"
#include "console/terminal_console.h"
#include "datafile/sample_io.h"
#include "datafile/spc_format.h"
#include "entry/entry_grid.h"
#include "entry/variables_entry.h"
#include "graphics/graphics_kernel.h"
#include "graphics/printer_bitmap.h"
#include "graphics/printer_drivers.h"
#include "maintenance/ascii_exchange.h"
#include "pc/dos.h"
#include "pc/keyboard.h"
#include "pc/machine.h"
#include "pc/video.h"
#include "printout/printout_pdf.h"
#include "shell/settings.h"
#include "shell/shell.h"
#include "support/bench_files.h"
#include "support/test_chart.h"
#include "ui/globals.h"
#include "ui/keyboard_input.h"
#include "ui/messages.h"
#include "ui/screen.h"
#include "variables/capability.h"
#include "variables/chart_draw.h"
#include "variables/chart_layout.h"
#include "variables/control_limits.h"
#include "variables/histogram.h"

namespace fs = std::filesystem;

namespace {

// Keys are handed out from a queue that each iteration refills.
class BenchConsole : public pc::KeySource, public pc::Display {
public:
    std::deque<pc::KeyEvent> keys;
    pc::KeyEvent wait_key() override {
        if (keys.empty()) std::abort();
        pc::KeyEvent k = keys.front();
        keys.pop_front();
        return k;
    }
    bool poll_key(pc::KeyEvent&) override { return false; }
    void show() override {}
    void bell() override {}
};

BenchConsole g_console;

pc::KeyEvent key(const char* name) {
    pc::KeyEvent k;
    pc::key_by_name(name, k);
    return k;
}

void fresh_program(const pc::MachineConfig& config = {}) {
    pc::machine_init(config);
    pc::attach_console(&g_console, &g_console);
    init_globals();
    g_settings = default_settings();
}

// A fresh program whose drive D: is `dir` and the data path, with the data file NAME.
void fresh_program_on_drive_d(const fs::path& dir, const char* name, const char* printer = nullptr) {
    pc::MachineConfig config;
    config.drives['D'] = dir.string();
    if (printer) config.printer = printer;
    fresh_program(config);
    std::strcpy(g_settings.data_path, "D:\\");
    std::strcpy(g_settings.file_name, name);
}

// A temporary directory of this run holding one data file, removed with it.
struct DataDirectory {
    fs::path path;
    DataDirectory(const char* name, const char* file, const bench_files::Bytes& bytes)
        : path(fs::temp_directory_path() / (name + std::string("-") + std::to_string(getpid()))) {
        fs::create_directories(path);
        std::ofstream(path / file, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    ~DataDirectory() { fs::remove_all(path); }
};

// The wall time of the timed work, iteration by iteration.
struct Stopwatch {
    std::chrono::steady_clock::time_point started;
    double seconds = 0;
    long runs = 0;
    void start() { started = std::chrono::steady_clock::now(); }
    void stop() {
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
        ++runs;
    }
    double micros_per_run() const { return runs ? seconds * 1e6 / double(runs) : 0; }
};

// The floors measured in this run, by the name of the file they read.
std::map<std::string, double>& floor_micros() {
    static std::map<std::string, double> floors;
    return floors;
}

// The time of an analysis as a multiple of its floor ("x_floor"), when the floor ran before it.
void report_floor_ratio(benchmark::State& state, const Stopwatch& watch, const std::string& floor) {
    const auto found = floor_micros().find(floor);
    if (found == floor_micros().end() || watch.runs == 0) return;
    state.counters["floor_us"] = found->second;
    state.counters["x_floor"] = watch.micros_per_run() / found->second;
}

// The least an analysis of a data file could cost: the file's records read with one system
// call and their readings (the sizes and totals of attributes samples) summed in plain C.
template <typename File, typename Sum>
void time_floor(benchmark::State& state, const char* name, const File& data, Sum sum) {
    const DataDirectory dir("vardek-floor", "FLOOR.SPC", data.bytes);
    const int fd = open((dir.path / "FLOOR.SPC").c_str(), O_RDONLY);
    const std::size_t records_offset = std::is_same_v<File, bench_files::VariablesFile>
                                           ? std::size_t(VARIABLES_RECORDS_OFFSET)
                                           : std::size_t(attributes_record_position(1));
    std::vector<uint8_t> buffer(data.bytes.size() - records_offset);
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        if (pread(fd, buffer.data(), buffer.size(), off_t(records_offset)) != ssize_t(buffer.size())) {
            state.SkipWithError("short read");
            break;
        }
        benchmark::DoNotOptimize(sum(buffer.data(), buffer.size()));
        watch.stop();
    }
    close(fd);
    floor_micros()[name] = watch.micros_per_run();
}

int32_t load_le(const uint8_t* p, int width) {
    return width == 2 ? int16_t(uint16_t(p[0] | p[1] << 8))
                      : int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

void BM_VariablesFloor(benchmark::State& state, const char* name,
                       bench_files::VariablesFile (*make)()) {
    const bench_files::VariablesFile data = make();
    const int n = data.header.sample_size, length = variables_record_length(data.header);
    time_floor(state, name, data, [n, length](const uint8_t* records, std::size_t bytes) {
        int64_t sum = 0;
        for (std::size_t at = 0; at + std::size_t(length) <= bytes; at += std::size_t(length))
            for (int j = 0; j < n; ++j) sum += load_le(records + at + SAMPLE_HEAD_SIZE + 2 * j, 2);
        return sum;
    });
}

void BM_AttributesFloor(benchmark::State& state, const char* name,
                        bench_files::AttributesFile (*make)()) {
    time_floor(state, name, make(), [](const uint8_t* records, std::size_t bytes) {
        int64_t sum = 0;
        for (std::size_t at = 0; at + ATTRIBUTES_SAMPLE_SIZE <= bytes; at += ATTRIBUTES_SAMPLE_SIZE)
            sum += load_le(records + at, 4) + load_le(records + at + 8, 4);
        return sum;
    });
}

void BM_DrawMenu(benchmark::State& state) {
    fresh_program();
    for (auto _ : state) {
        g_console.keys.push_back(key("ESC"));
        run_menu(MENU_MAIN);
    }
}
BENCHMARK(BM_DrawMenu)->Unit(benchmark::kMicrosecond);

void BM_HelpWindow(benchmark::State& state) {
    fresh_program();
    g_help_file = pc::dos_open_host(VARDEK_HELP_FILE, pc::OpenMode::read, true);
    if (!g_help_file) {
        state.SkipWithError("no help file");
        return;
    }
    g_console.keys.push_back(key("ESC"));
    run_menu(MENU_MAIN);
    for (auto _ : state) {
        g_console.keys.push_back(key("ESC"));
        show_help(0);
    }
}
BENCHMARK(BM_HelpWindow)->Unit(benchmark::kMicrosecond);

void BM_Snapshot(benchmark::State& state) {
    fresh_program();
    g_console.keys.push_back(key("ESC"));
    run_menu(MENU_MAIN);
    for (auto _ : state) benchmark::DoNotOptimize(pc::format_snapshot(1, 0, true));
}
BENCHMARK(BM_Snapshot)->Unit(benchmark::kMicrosecond);

// The whole process: start, title screen, one key, the main menu drawn, script ends.
void BM_StartToMainMenu(benchmark::State& state) {
    fs::path dir = fs::temp_directory_path() / ("vardek-bench-" + std::to_string(getpid()));
    fs::create_directories(dir);
    fs::copy_file(VARDEK_HELP_FILE, dir / "vardek.hlp", fs::copy_options::overwrite_existing);
    { std::ofstream(dir / "keys") << "SPACE\n"; }
    for (auto _ : state) {
        pid_t pid = fork();
        if (pid == 0) {
            if (chdir(dir.c_str()) != 0) _exit(100);
            setenv("VARDEK_CONSOLE", "script", 1);
            setenv("VARDEK_KEYS", "keys", 1);
            execl(VARDEK_BINARY, VARDEK_BINARY, static_cast<char*>(nullptr));
            _exit(101);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 3) state.SkipWithError("unexpected exit");
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_StartToMainMenu)->Unit(benchmark::kMillisecond);

// Samples of stored readings (thousandths about a base of 74), each a sum of four uniform
// steps: roughly normal about 0, within +-40.
std::vector<std::vector<int>> study_samples(int samples, int size) {
    std::vector<std::vector<int>> out(static_cast<std::size_t>(samples));
    uint32_t seed = 12345;
    for (std::vector<int>& sample : out) {
        for (int j = 0; j < size; ++j) {
            int raw = 0;
            for (int u = 0; u < 4; ++u) {
                seed = seed * 1664525u + 1013904223u;
                raw += int(seed >> 28) - 8;
            }
            sample.push_back(raw);
        }
    }
    return out;
}

// The statistics of a process study over 6553 samples of 10 readings (65530 readings, base 74,
// three decimals): moments, sigma from the chart, the chi-square of a 10-cell histogram, the
// percentages, the indices and the statistics page. The readings, the ranges and the cell
// counts are made once outside the loop; the study's own gathering and histogram are not
// measured here.
void BM_ProcessStudyStatistics(benchmark::State& state) {
    constexpr int SAMPLES = 6553, SIZE = 10, CELLS = 10;
    std::vector<double> readings;
    double sum_of_ranges = 0;
    for (const std::vector<int>& sample : study_samples(SAMPLES, SIZE)) {
        for (int raw : sample) readings.push_back(raw / 1000.0 + 74);
        sum_of_ranges += (*std::max_element(sample.begin(), sample.end()) -
                          *std::min_element(sample.begin(), sample.end())) / 1000.0;
    }
    double bounds[CELLS + 1];
    for (int c = 0; c <= CELLS; ++c) bounds[c] = 73.9595 + c * 0.008;
    int32_t counts[CELLS] = {};
    for (double x : readings)
        for (int c = 0; c < CELLS; ++c)
            if (bounds[c] <= x && x < bounds[c + 1]) ++counts[c];
    VariablesHeader header{};
    header.base = 74;
    header.decimals = 3;
    header.nominal = 74.0;
    header.lower_spec = 73.95;
    header.upper_spec = 74.05;
    TextPage page;
    for (auto _ : state) {
        const Moments m = compute_moments(readings);
        const double sigma = study_sigma(m, SIGMA_FROM_CHART, chart_sigma(sum_of_ranges, SAMPLES, SIZE));
        const CapabilityResult r =
            compute_capability(m, sigma, long(readings.size()), CELLS, counts, bounds, header);
        fill_study_page(r, header, SIGMA_FROM_CHART, page);
        benchmark::DoNotOptimize(page);
    }
}
BENCHMARK(BM_ProcessStudyStatistics)->Unit(benchmark::kMicrosecond);

// The whole process study of the same 6553 samples of 10 readings, from a data file: the
// readings read and gathered through the sample transfer with the ranges for the chart's sigma,
// the 20 histogram cells, the statistics, the statistics page and the histogram data table.
// Beside it, its floor: the same file read and its readings summed.
void BM_ProcessStudy(benchmark::State& state) {
    constexpr int CELLS = 20;
    const bench_files::VariablesFile data = bench_files::study_file();
    const DataDirectory dir("vardek-study", "STUDY.SPC", data.bytes);
    pc::MachineConfig config;
    config.drives['D'] = dir.path.string();
    pc::machine_init(config);
    pc::attach_console(&g_console, &g_console);
    init_globals();
    pc::DosFile* file = pc::dos_open("D:\\STUDY.SPC", pc::OpenMode::read);
    if (!file) {
        state.SkipWithError("no data file");
        return;
    }
    TextPage page;
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        ProcessStudy study;
        if (build_histogram(file, data.header, SIGMA_FROM_CHART, CELLS, 1, bench_files::SAMPLES,
                            HistogramLimits{}, study) != 0) {
            state.SkipWithError("read failure");
            break;
        }
        fill_study_page(study_capability(study, data.header), data.header, SIGMA_FROM_CHART, page);
        fill_histogram_table(study.histogram, data.header, page);
        benchmark::DoNotOptimize(page);
        watch.stop();
    }
    report_floor_ratio(state, watch, "study");
    pc::dos_close(file);
}
BENCHMARK_CAPTURE(BM_VariablesFloor, study, "study", bench_files::study_file)->Unit(benchmark::kMicrosecond);

// What the study's results themselves cost, whatever else is made faster: the 65530 readings
// (converted beforehand) summed in file order, then the power sums of their deviations about
// the mean in the same order. Each sum is a chain of additions that wait on one another; the
// printed statistics come from them, so their order (and the time of the chains) is fixed.
void BM_StudyOrderedSums(benchmark::State& state) {
    const bench_files::VariablesFile data = bench_files::study_file();
    std::vector<double> readings;
    const int length = variables_record_length(data.header);
    for (std::size_t at = VARIABLES_RECORDS_OFFSET; at + std::size_t(length) <= data.bytes.size();
         at += std::size_t(length))
        for (int j = 0; j < data.header.sample_size; ++j)
            readings.push_back(to_real(load_le(data.bytes.data() + at + SAMPLE_HEAD_SIZE + 2 * j, 2),
                                       data.header));
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        benchmark::DoNotOptimize(compute_moments(readings));
        watch.stop();
    }
    report_floor_ratio(state, watch, "study");
}
BENCHMARK(BM_StudyOrderedSums)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ProcessStudy)->Unit(benchmark::kMicrosecond);

// The test chart on the 640 x 350 EGA screen: axes, 1-pixel data lines, dashed limit lines and
// text labels, drawn through the machine layer.
void chart_screen() {
    fresh_program();
    pc::video_set_mode(16);
    test_chart::draw_ega_chart();
}

// One chart frame read from the display and encoded as braille cells.
void BM_ChartToBrailleCells(benchmark::State& state) {
    chart_screen();
    for (auto _ : state) {
        const pc::ScreenView view = pc::read_screen_view();
        benchmark::DoNotOptimize(console::braille_cells(console::screen_picture(view), view));
    }
}
BENCHMARK(BM_ChartToBrailleCells)->Unit(benchmark::kMicrosecond);

long file_size(std::FILE* file) {
    struct stat st {};
    return fstat(fileno(file), &st) == 0 ? static_cast<long>(st.st_size) : 0;
}

// The whole frame as the terminal console sends it after a clear screen (xterm-256color,
// 80 x 25): braille cells through curses, or a sixel picture (640 x 480 where the terminal does
// not tell its size in pixels). Reports the bytes sent a frame.
void BM_ChartFrameToTerminal(benchmark::State& state) {
    chart_screen();
    setenv("LINES", "25", 1);
    setenv("COLUMNS", "80", 1);
    std::FILE* out = std::tmpfile();
    std::FILE* in = std::fopen("/dev/null", "r");
    {
        console::TerminalOptions options;
        options.out = out;
        options.in = in;
        options.term = "xterm-256color";
        options.graphics = state.range(0) ? console::TerminalGraphics::sixel : console::TerminalGraphics::braille;
        console::TerminalConsole terminal(options);
        terminal.show();
        const long before = file_size(out);
        for (auto _ : state) terminal.repaint();
        const long sent = file_size(out) - before;
        state.counters["bytes_per_frame"] = static_cast<double>(sent) / static_cast<double>(state.iterations());
    }
    std::fclose(out);
    std::fclose(in);
}
BENCHMARK(BM_ChartFrameToTerminal)->ArgName("sixel")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

// Gathering a Pareto list from 20 attributes files of 6553 samples (one a day from 1 January
// 1989) with ten defect names each, names shared between files, every sample inside the date
// range, each file's question answered Y. The files are written once outside the loop.
void BM_ParetoGathering(benchmark::State& state) {
    constexpr int FILES = 20, SAMPLES = 6553;
    const fs::path dir = fs::temp_directory_path() / ("vardek-pareto-" + std::to_string(getpid()));
    fs::create_directories(dir);
    for (int f = 0; f < FILES; ++f) {
        AttributesHeader h = new_attributes_header();
        h.defect_count = MAX_DEFECTS;
        h.group_count = SAMPLES;
        for (int i = 1; i <= MAX_DEFECTS; ++i)
            std::snprintf(h.defects[i].name, sizeof h.defects[i].name, "Defect %d", (3 * f + i) % 36);
        std::ofstream out(dir / ("LINE" + std::to_string(f) + ".SPC"), std::ios::binary);
        auto put = [&out](const auto& bytes) {
            out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        };
        put(encode_spc_file_header(new_spc_file_header(KIND_ATTRIBUTES)));
        put(encode_attributes_header(h));
        DateValue date{1, 1, 1989};
        for (int k = 0; k < SAMPLES; ++k) {
            AttributesSample sample{};
            sample.size = 50;
            for (int i = 1; i <= MAX_DEFECTS; ++i) sample.defects[0] += sample.defects[i] = (k + i) % 4;
            sample.head = SampleHead{0, int16_t(k + 1), {8, 0, 0}, date};
            put(encode_attributes_sample(sample));
            next_day(&date);
        }
    }
    fresh_program_on_drive_d(dir, "PAR");
    ParetoBlock block = new_pareto_block();
    block.end_date = DateValue{12, 31, 2010};
    int entries = 0;
    for (auto _ : state) {
        for (int f = 0; f < FILES; ++f) g_console.keys.push_back(pc::key_for_char('Y'));
        entries = collect_pareto_defects(block);
        benchmark::DoNotOptimize(block);
    }
    if (entries != PARETO_MAX_ENTRIES) state.SkipWithError("the list did not fill");
    fs::remove_all(dir);
}
BENCHMARK(BM_ParetoGathering)->Unit(benchmark::kMillisecond);

// The ASCII exchange of a full file: 6552 samples of 5 readings (base 74, three decimals),
// the piston ring exchange file repeated. Each import appends to an empty data file; each
// export writes the file back, layout file included.
constexpr int EXCHANGE_SAMPLES = 6552;

struct ExchangeDirectory {
    fs::path dir = fs::temp_directory_path() / ("vardek-bench-ascii-" + std::to_string(getpid()));
    ExchangeDirectory() {
        fs::create_directories(dir);
        std::ifstream in(std::string(VARDEK_SOURCE_DIR) + "/tests/data/PISTON.dat", std::ios::binary);
        const std::string piston{std::istreambuf_iterator<char>(in), {}};
        const std::string lines = piston.substr(0, piston.find('\x1a'));
        std::string text;
        for (int n = 0; n < EXCHANGE_SAMPLES;) {
            for (std::size_t at = 0; at < lines.size() && n < EXCHANGE_SAMPLES; ++n) {
                const std::size_t end = lines.find('\n', at) + 1;
                text.append(lines, at, end - at);
                at = end;
            }
        }
        text += '\x1a';
        std::ofstream(dir / "PISTON.dat", std::ios::binary) << text;
    }
    ~ExchangeDirectory() { fs::remove_all(dir); }
    void write_empty_data_file() const {
        VariablesHeader v = new_variables_header();
        v.base = 74;
        v.decimals = 3;
        v.sample_size = 5;
        const SpcFileHeaderBytes common = encode_spc_file_header(new_spc_file_header(KIND_VARIABLES));
        const VariablesHeaderBytes kind = encode_variables_header(v);
        std::ofstream out(dir / "BENCH.spc", std::ios::binary);
        out.write(reinterpret_cast<const char*>(common.data()), long(common.size()));
        out.write(reinterpret_cast<const char*>(kind.data()), long(kind.size()));
    }
    void start() const {
        fresh_program_on_drive_d(dir, "BENCH");
    }
};

void push_keys(const std::string& text) {
    for (char c : text) g_console.keys.push_back(pc::key_for_char(uint8_t(c)));
}

// Appends every sample of the text to an open empty data file; returns the samples stored.
long import_piston_text(const ExchangeDirectory& exchange) {
    exchange.write_empty_data_file();
    pc::DosFile* file = pc::dos_open("D:\\BENCH.spc", pc::OpenMode::read_write);
    DataFileHeaders headers;
    read_data_file_headers(file, KIND_VARIABLES, headers);
    push_keys("PISTON");
    g_console.keys.push_back(key("ENTER"));
    g_console.keys.push_back(key("F10"));
    g_console.keys.push_back(key("ESC"));  // after "Maximum file size reached."
    g_console.keys.push_back(key("ESC"));  // after the count of the samples added
    std::strcpy(g_settings.file_name, "BENCH");
    import_variables_ascii(file, headers.variables);
    const VariablesHeaderBytes bytes = encode_variables_header(headers.variables);
    pc::dos_seek(file, KIND_HEADER_OFFSET);
    pc::dos_write(file, bytes.data(), long(bytes.size()));
    pc::dos_close(file);
    return headers.variables.reading_count / 5;
}

void BM_ImportAscii(benchmark::State& state) {
    ExchangeDirectory exchange;
    exchange.start();
    for (auto _ : state) {
        if (import_piston_text(exchange) != EXCHANGE_SAMPLES) state.SkipWithError("samples missing");
    }
}
BENCHMARK(BM_ImportAscii)->Unit(benchmark::kMillisecond);

void BM_ExportAscii(benchmark::State& state) {
    ExchangeDirectory exchange;
    exchange.start();
    if (import_piston_text(exchange) != EXCHANGE_SAMPLES) state.SkipWithError("samples missing");
    for (auto _ : state) {
        g_console.keys.push_back(key("ENTER"));
        g_console.keys.push_back(key("F10"));
        export_ascii();
    }
    if (fs::file_size(exchange.dir / "BENCH.dat") < 6552 * 50) state.SkipWithError("text missing");
}
BENCHMARK(BM_ExportAscii)->Unit(benchmark::kMillisecond);

// The virtual printer's work when a session that printed ten chart pages ends: the capture
// read as the printer reads it and drawn into a PDF, for each printer type. The pages (lines,
// a grid-filled bar and text labels) are printed once, outside the loop.
fs::path chart_capture(int type) {
    const fs::path capture = fs::temp_directory_path() / ("vardek_bench_charts_" + std::to_string(type) + ".prn");
    fs::remove(capture);
    pc::MachineConfig config;
    config.printer = capture.string();
    pc::machine_init(config);
    pc::attach_console(&g_console, &g_console);
    static PrinterBitmap bmp;
    std::memset(bmp.bytes, 0, sizeof bmp.bytes);
    for (int i = 0; i < 40; ++i) bitmap_line(60, 60 + i * 8, 620, 400 - i * 7, &bmp);
    fill_bar_bitmap(100, 40, 200, 300, 3, &bmp);
    for (int row = 1; row <= 30; row += 3) bitmap_text("UCL 74.0167  LCL 73.9897", row, 4, &bmp);
    for (int page = 0; page < 10; ++page) {
        print_graphics(type, &bmp);
        printer_put_char(12);
    }
    pc::printer_flush();
    return capture;
}

void BM_VirtualPrinterPdf(benchmark::State& state) {
    const int type = static_cast<int>(state.range(0));
    const fs::path capture = chart_capture(type);
    const std::string pdf = capture.string() + ".pdf";
    for (auto _ : state) {
        std::string error;
        if (!printout::render_capture(type, capture.string(), 0, pdf, error)) {
            state.SkipWithError(error.c_str());
            break;
        }
    }
    state.counters["pdf_bytes"] = static_cast<double>(fs::exists(pdf) ? fs::file_size(pdf) : 0);
    fs::remove(capture);
    fs::remove(pdf);
}
BENCHMARK(BM_VirtualPrinterPdf)->ArgName("printer")->DenseRange(1, 4)->Unit(benchmark::kMillisecond);

// A variables file of 6553 samples of 10 readings (base 74, three decimals) in a temporary
// directory that is drive D:, opened for the chart benchmarks.
struct LargeChartFile {
    bench_files::VariablesFile data = bench_files::chart_file();
    DataDirectory dir{"vardek-chart", "BIG.SPC", data.bytes};
    pc::DosFile* file = nullptr;
    SpcFileHeader header = new_spc_file_header(KIND_VARIABLES);
    VariablesHeader variables = data.header;

    explicit LargeChartFile(const char* printer) {
        fresh_program_on_drive_d(dir.path, "BIG", printer);
        g_ega = 1;
        file = pc::dos_open("D:\\BIG.SPC", pc::OpenMode::read);
    }
    ~LargeChartFile() {
        if (file) pc::dos_close(file);
    }
};

// Opening the Xbar and R chart of the large file on the 640 x 350 EGA screen: the limits over
// every group, the layout, and the page the chart opens on (the last) drawn into the EGA
// planes: frame and 64 points.
void BM_OpenXbarChart(benchmark::State& state) {
    LargeChartFile big("/dev/null");
    if (!big.file) {
        state.SkipWithError("no file");
        return;
    }
    pc::video_set_mode(16);
    const int length = variables_record_length(big.variables);
    const long groups = big.variables.reading_count / big.variables.sample_size;
    for (auto _ : state) {
        ChartLimits limits{};
        int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
        TestFlags flags{};
        if (compute_chart_limits(big.file, big.variables, CHART_XBAR_R, 16, limits, 1, int(groups),
                                 palette, 1) != 0 ||
            lay_out_chart(16, CHART_XBAR_R, big.variables, limits, palette) != 0) {
            state.SkipWithError("no limits");
            break;
        }
        const long first = (groups - 1) / limits.points_per_page * limits.points_per_page;
        draw_chart_frame(16, CHART_XBAR_R, big.header, limits, big.variables, palette, nullptr, 0);
        plot_chart_page(big.file, VARIABLES_RECORDS_OFFSET + first * length, length, CHART_XBAR_R,
                        big.variables, limits, 16, 1, int(groups), palette, nullptr, &flags);
    }
}
BENCHMARK(BM_OpenXbarChart)->Unit(benchmark::kMillisecond);

// One printed page of that chart (limits computed once): the bitmap cleared, the frame and 65
// points with their time labels drawn into it, and the page sent through the Epson FX driver.
void BM_PrintChartPage(benchmark::State& state) {
    LargeChartFile big("/dev/null");
    if (!big.file) {
        state.SkipWithError("no file");
        return;
    }
    const int length = variables_record_length(big.variables);
    const int groups = big.variables.reading_count / big.variables.sample_size;
    ChartLimits limits{};
    int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
    if (compute_chart_limits(big.file, big.variables, CHART_XBAR_R, OUTPUT_PRINTER, limits, 1,
                             groups, palette, 1) != 0 ||
        lay_out_chart(OUTPUT_PRINTER, CHART_XBAR_R, big.variables, limits, palette) != 0) {
        state.SkipWithError("no limits");
        return;
    }
    auto* bitmap = new PrinterBitmap;
    TestFlags flags{};
    for (auto _ : state) {
        std::memset(bitmap->bytes, 0, sizeof bitmap->bytes);
        draw_chart_frame(OUTPUT_PRINTER, CHART_XBAR_R, big.header, limits, big.variables, palette,
                         bitmap, 0);
        plot_chart_page(big.file, VARIABLES_RECORDS_OFFSET, length, CHART_XBAR_R, big.variables,
                        limits, OUTPUT_PRINTER, 1, groups, palette, bitmap, &flags);
        print_graphics(GFX_PRINTER_EPSON_FX, bitmap);
    }
    pc::printer_flush();
    delete bitmap;
}
BENCHMARK(BM_PrintChartPage)->Unit(benchmark::kMillisecond);

// Opening the u chart with per-sample limits of an attributes file of 6553 samples of 20 to 39
// units on the 640 x 350 EGA screen: the averages pass over every sample, then the page the
// chart opens on (the last) laid out and drawn with its frame and points.
void BM_OpenUChart(benchmark::State& state) {
    constexpr int SAMPLES = bench_files::SAMPLES;
    const bench_files::AttributesFile data = bench_files::uchart_file();
    const DataDirectory dir("vardek-uchart", "BIG.SPC", data.bytes);
    const SpcFileHeader header = new_spc_file_header(KIND_ATTRIBUTES);
    AttributesHeader attributes = data.header;
    fresh_program_on_drive_d(dir.path, "BIG");
    g_ega = 1;
    pc::DosFile* file = pc::dos_open("D:\\BIG.SPC", pc::OpenMode::read);
    if (!file) {
        state.SkipWithError("no file");
        return;
    }
    pc::video_set_mode(16);
    const int per_page = attribute_points_per_page(GFX_EGA_350);
    const long last_page_first = long((SAMPLES - 1) / per_page) * per_page + 1;
    const AttributeChartFlags flags{1, 0, 0, 0};
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        ChartLimits limits{};
        int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
        if (compute_attribute_averages(file, attributes, CHART_U, 1, SAMPLES, 1, 0, 0) != 0 ||
            draw_attribute_page(file, attributes_record_position(last_page_first),
                                ATTRIBUTES_SAMPLE_SIZE, CHART_U, header, attributes, limits,
                                GFX_EGA_350, 1, SAMPLES, palette, nullptr, flags) != 0) {
            state.SkipWithError("no chart");
            break;
        }
        watch.stop();
    }
    report_floor_ratio(state, watch, "uchart");
    pc::dos_close(file);
}
BENCHMARK_CAPTURE(BM_AttributesFloor, uchart, "uchart", bench_files::uchart_file)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_OpenUChart)->Unit(benchmark::kMicrosecond);

// The averages pass of that u chart alone: every sample read, the averages and the limits at
// the average sample size stored.
void BM_UChartAverages(benchmark::State& state) {
    const bench_files::AttributesFile data = bench_files::uchart_file();
    const DataDirectory dir("vardek-uaverages", "BIG.SPC", data.bytes);
    fresh_program_on_drive_d(dir.path, "BIG");
    pc::DosFile* file = pc::dos_open("D:\\BIG.SPC", pc::OpenMode::read);
    if (!file) {
        state.SkipWithError("no file");
        return;
    }
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        AttributesHeader attributes = data.header;
        if (compute_attribute_averages(file, attributes, CHART_U, 1, bench_files::SAMPLES, 1, 1, 0) != 0) {
            state.SkipWithError("no averages");
            break;
        }
        benchmark::DoNotOptimize(attributes);
        watch.stop();
    }
    report_floor_ratio(state, watch, "uchart");
    pc::dos_close(file);
}
BENCHMARK(BM_UChartAverages)->Unit(benchmark::kMicrosecond);

// The control limits alone over the largest file a variables file can be: every one of the
// 6553 groups of 10 readings read through the sample transfer, its mean and range taken.
// Beside it, its floor: the same file read and its readings summed.
void BM_ChartLimitsLargestFile(benchmark::State& state) {
    LargeChartFile big("/dev/null");
    if (!big.file) {
        state.SkipWithError("no file");
        return;
    }
    const int groups = big.variables.reading_count / big.variables.sample_size;
    Stopwatch watch;
    for (auto _ : state) {
        watch.start();
        ChartLimits limits{};
        int palette[CHART_PALETTE_SIZE] = {1, 1, 1, 1};
        if (compute_chart_limits(big.file, big.variables, CHART_XBAR_R, 16, limits, 1, groups,
                                 palette, 1) != 0) {
            state.SkipWithError("no limits");
            break;
        }
        benchmark::DoNotOptimize(limits);
        watch.stop();
    }
    report_floor_ratio(state, watch, "chart");
}
BENCHMARK_CAPTURE(BM_VariablesFloor, chart, "chart", bench_files::chart_file)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ChartLimitsLargestFile)->Unit(benchmark::kMicrosecond);

// A variables file of `samples` samples of `size` readings (decimals 2) for the grid sessions:
// its headers and its bytes.
struct GridFile {
    SpcFileHeader header;
    VariablesHeader start;
    std::string bytes;
};
GridFile grid_file(int samples, int size) {
    const SpcFileHeader header = new_spc_file_header(KIND_VARIABLES);
    VariablesHeader start = new_variables_header();
    start.decimals = 2;
    start.sample_size = int16_t(size);
    start.reading_count = uint16_t(samples * size);
    std::string bytes;
    auto put = [&bytes](const auto& part) { bytes.append(part.begin(), part.end()); };
    put(encode_spc_file_header(header));
    put(encode_variables_header(start));
    for (int k = 0; k < samples; ++k) {
        put(encode_sample_head(SampleHead{0, int16_t(k + 1), {8, 0, 0}, {3, 14, 1989}}));
        for (int j = 0; j < size; ++j) bytes.append({char(10 + j), 0});
    }
    return {header, start, bytes};
}

// The keys of a grid session: "n" to the set-up question, then `typed` new samples (ENTER on
// the time and the date, two digits a reading), then F10.
std::vector<pc::KeyEvent> grid_session_keys(int typed, int size) {
    std::vector<pc::KeyEvent> keys = {pc::key_for_char('n')};
    for (int k = 0; k < typed; ++k) {
        keys.push_back(key("ENTER"));
        keys.push_back(key("ENTER"));
        for (int j = 0; j < size; ++j) {
            keys.push_back(pc::key_for_char(uint8_t('1' + j % 9)));
            keys.push_back(pc::key_for_char('5'));
        }
    }
    keys.push_back(key("F10"));
    return keys;
}

// Keys typed into the variables entry grid: one session over a file of 100 samples of 10
// readings (decimals 2) that types 20 new samples (ENTER on the time and the date, ten
// two-digit readings: 22 keys each, every sample committed to the file) and leaves with F10.
// "per_key" is the time of one key, the start and the end of the grid included.
void BM_GridKey(benchmark::State& state) {
    constexpr int SAMPLES = 100, SIZE = 10, TYPED = 20;
    const fs::path dir = fs::temp_directory_path() / ("vardek-grid-" + std::to_string(getpid()));
    fs::create_directories(dir);
    const GridFile grid = grid_file(SAMPLES, SIZE);
    fresh_program_on_drive_d(dir, "GRID");
    const std::vector<pc::KeyEvent> keys = grid_session_keys(TYPED, SIZE);
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(dir / "GRID.SPC", std::ios::binary) << grid.bytes;
        pc::DosFile* file = pc::dos_open("D:\\GRID.SPC", pc::OpenMode::read_write);
        g_console.keys.assign(keys.begin(), keys.end());
        VariablesHeader variables = grid.start;
        state.ResumeTiming();
        const int result = enter_variables_data(file, grid.header, variables);
        state.PauseTiming();
        pc::dos_close(file);
        if (result != 0 || variables.reading_count != (SAMPLES + TYPED) * SIZE)
            state.SkipWithError("samples missing");
        state.ResumeTiming();
    }
    state.counters["per_key"] = benchmark::Counter(
        double(keys.size()), benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    fs::remove_all(dir);
}
BENCHMARK(BM_GridKey)->Unit(benchmark::kMillisecond);

// A directory for data files on the disk the program would use (beside the current one, not in
// a memory file system), or in /dev/shm, where a flush costs nothing: the floor of the same work.
fs::path data_directory(bool on_disk, const char* what) {
    const fs::path base = on_disk ? fs::current_path() : fs::path("/dev/shm");
    const fs::path dir = base / ("vardek-bench-" + std::string(what) + "-" + std::to_string(getpid()));
    fs::create_directories(dir);
    return dir;
}

// A variables file of `samples` samples of ten plain readings (96-byte records, the longest).
std::string full_variables_file(int samples) {
    VariablesHeader v = new_variables_header();
    v.sample_size = 10;
    v.reading_count = uint16_t(samples * 10);
    std::string bytes;
    auto put = [&bytes](const auto& part) { bytes.append(part.begin(), part.end()); };
    put(encode_spc_file_header(new_spc_file_header(KIND_VARIABLES)));
    put(encode_variables_header(v));
    for (int k = 0; k < samples; ++k) {
        put(encode_sample_head(SampleHead{0, int16_t(k + 1), {8, 0, 0}, {3, 14, 1989}}));
        bytes.append(80, char(k % 7));
    }
    return bytes;
}

// F6 on sample 2 of a file of 6552 samples of 96 bytes, which it makes full (6553): the new
// file written beside the old one, flushed and renamed in. Arg 0: on the disk; arg 1: the same
// in /dev/shm, the floor without the disk's flushes.
void BM_InsertNearFront(benchmark::State& state) {
    constexpr int SAMPLES = MAX_SAMPLES - 1, LENGTH = 96;
    const fs::path dir = data_directory(state.range(0) == 0, "insert");
    const std::string bytes = full_variables_file(SAMPLES);
    VariablesHeader v = new_variables_header();
    v.sample_size = 10;
    v.reading_count = uint16_t((SAMPLES + 1) * 10);
    const VariablesHeaderBytes kind = encode_variables_header(v);
    std::vector<uint8_t> fresh(LENGTH, 0);
    const SampleHeadBytes head = encode_sample_head(SampleHead{0, 2, {8, 0, 0}, {3, 14, 1989}});
    std::copy(head.begin(), head.end(), fresh.begin());
    fresh_program_on_drive_d(dir, "FULL");
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(dir / "FULL.SPC", std::ios::binary) << bytes;
        pc::DosFile* file = pc::dos_open("D:\\FULL.SPC", pc::OpenMode::read_write);
        state.ResumeTiming();
        const int result = grid_insert_record(file, kind.data(), int(kind.size()), fresh.data(),
                                              LENGTH, 0, 2, SAMPLES);
        state.PauseTiming();
        if (result != 0 || pc::dos_file_length(file) != long(bytes.size()) + LENGTH)
            state.SkipWithError("insert failed");
        pc::dos_close(file);
        state.ResumeTiming();
    }
    fs::remove_all(dir);
}
BENCHMARK(BM_InsertNearFront)->ArgName("shm")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// What committing a sample costs: a grid session over a file of 100 samples of five readings
// that types 20 new ones, each committed (its record flushed, then its count); "per_sample" is
// the session's time over the samples. Arg 0: on the disk; arg 1: in /dev/shm, where the same
// session has no flush to wait for, so the difference is the disk's part.
void BM_CommitSample(benchmark::State& state) {
    constexpr int SAMPLES = 100, SIZE = 5, TYPED = 20;
    const fs::path dir = data_directory(state.range(0) == 0, "commit");
    const GridFile grid = grid_file(SAMPLES, SIZE);
    fresh_program_on_drive_d(dir, "GRID");
    const std::vector<pc::KeyEvent> keys = grid_session_keys(TYPED, SIZE);
    double wall_ms = 0;  // the sessions' wall-clock time: the flushes are waits, not work
    for (auto _ : state) {
        state.PauseTiming();
        std::ofstream(dir / "GRID.SPC", std::ios::binary) << grid.bytes;
        pc::DosFile* file = pc::dos_open("D:\\GRID.SPC", pc::OpenMode::read_write);
        g_console.keys.assign(keys.begin(), keys.end());
        VariablesHeader variables = grid.start;
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        const int result = enter_variables_data(file, grid.header, variables);
        wall_ms += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
        state.PauseTiming();
        pc::dos_close(file);
        if (result != 0 || variables.reading_count != (SAMPLES + TYPED) * SIZE)
            state.SkipWithError("samples missing");
        state.ResumeTiming();
    }
    state.counters["ms_per_sample"] = benchmark::Counter(wall_ms / TYPED, benchmark::Counter::kAvgIterations);
    fs::remove_all(dir);
}
BENCHMARK(BM_CommitSample)->ArgName("shm")->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
