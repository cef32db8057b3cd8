// Fuzz harness of the data files, read by the parts of the program that open one: the data
// file job with its header fields, set-up screens, entry grids, chart screens, process studies,
// their printouts and the data listings; the chart limits and attribute averages over the
// records, the file information windows, the Pareto job, the ASCII export and the pack.
//
// Input: the first byte chooses the reader among those that take the file's kind (any of them
// for a file of no kind, which each refuses); the rest is D:\FUZZ.SPC.
#include <cstdint>
#include <cstring>
#include <iterator>

#include "attributes/attribute_limits.h"
#include "attributes/pareto_setup.h"
#include "datafile/file_info.h"
#include "shell/file_job.h"
#include "datafile/sample_io.h"
#include "fuzz_machine.h"
#include "maintenance/ascii_exchange.h"
#include "maintenance/pack_delete.h"
#include "pc/dos.h"
#include "variables/control_limits.h"

namespace {

const uint8_t* g_data;
std::size_t g_size;

int16_t type_mark() {
    return g_size < 2 ? 0 : static_cast<int16_t>(uint16_t(g_data[0] | g_data[1] << 8));
}

// Opens the file and reads its headers as the job does: the kind, or -1 (reported).
int open_headers(int kind, pc::DosFile*& file, DataFileHeaders& headers) {
    file = pc::dos_open("D:\\FUZZ.SPC", pc::OpenMode::read_write);
    if (!file) return -1;
    return read_data_file_headers(file, kind, headers);
}

// The chart statistics of every chart type over every group, as the chart screens compute
// them before they draw, and as a printed chart over the set-up's range.
void chart_limits() {
    pc::DosFile* file = nullptr;
    DataFileHeaders headers{};
    if (open_headers(KIND_VARIABLES, file, headers) == KIND_VARIABLES) {
        const int groups = headers.variables.reading_count / headers.variables.sample_size;
        for (int chart = CHART_INDIVIDUALS; chart <= CHART_TESTS; ++chart) {
            for (int output : {3, OUTPUT_PRINTER}) {
                VariablesHeader header = headers.variables;
                ChartLimits limits{};
                int palette[CHART_PALETTE_SIZE] = {};
                compute_chart_limits(file, header, chart, output, limits, 1, groups, palette, 1);
                header = headers.variables;
                compute_chart_limits(file, header, chart, output, limits, 2, groups, palette, 0);
            }
        }
    }
    if (file) pc::dos_close(file);
}

// The averages of the p, np, c and u charts, for the combined defects and the last slot.
void attribute_averages() {
    pc::DosFile* file = nullptr;
    DataFileHeaders headers{};
    if (open_headers(KIND_ATTRIBUTES, file, headers) == KIND_ATTRIBUTES) {
        const int groups = headers.attributes.group_count;
        for (int chart = 4; chart <= 7; ++chart) {
            for (int defect : {0, int(headers.attributes.defect_count)}) {
                AttributesHeader header = headers.attributes;
                compute_attribute_averages(file, header, chart, 1, groups, 1, 1, defect);
                header = headers.attributes;
                compute_attribute_averages(file, header, chart, 1, groups, 0, 0, defect);
            }
        }
    }
    if (file) pc::dos_close(file);
}

void information_windows() {
    pc::DosFile* file = nullptr;
    DataFileHeaders headers{};
    const int kind = open_headers(KIND_WITH_SAMPLES, file, headers);
    if (kind == KIND_VARIABLES) show_variables_info(headers.file, headers.variables);
    if (kind == KIND_ATTRIBUTES)
        for (int chart = 4; chart <= 7; ++chart)
            show_attributes_info(headers.file, headers.attributes, chart);
    if (file) pc::dos_close(file);
}

#define GRID_KEYS "{PGUP}{LEFT}{F8}{ESC}{F3}{ESC}{LEFT}{F4}{PGUP}{PGUP}{RIGHT}{PGDN}{PGDN}{F10}"
#define STUDY_KEYS "{F2}{ESC}{F3}{ESC}{F7}{F8}{ESC}{F10}"
#define CHART_KEYS "{RIGHT}{RIGHT}{F2}{ESC}{F3}{ESC}{F8}{ESC}{F5}{LEFT}{PGDN}{PGUP}{F10}"

// The jobs from their menu items: ENTER keeps the file name FUZZ at the prompt; then the keys
// of the job's screens.
struct Job {
    int kind;
    const char* keys;
    void (*run)();
};
const Job JOBS[] = {
    {KIND_VARIABLES, "{ENTER}{PGDN}Y{ENTER}",
     [] { run_file_job(KIND_VARIABLES, JOB_PRINT_DATA, DEST_PRINTER); }},
    {KIND_ATTRIBUTES, "{ENTER}{PGDN}Y{ENTER}",
     [] { run_file_job(KIND_ATTRIBUTES, JOB_PRINT_DATA, DEST_PRINTER); }},
    // The entry grids: back over the samples on the disk, their information and notes, the
    // print screen, the pages, and out.
    {KIND_VARIABLES, "{ENTER}{PGDN}Y" GRID_KEYS,
     [] { run_file_job(KIND_VARIABLES, JOB_ENTER_DATA, DEST_SCREEN); }},
    {KIND_ATTRIBUTES, "{ENTER}{PGDN}Y" GRID_KEYS,
     [] { run_file_job(KIND_ATTRIBUTES, JOB_ENTER_DATA, DEST_SCREEN); }},
    // The chart screen of each chart type (the set-up's choices are rows down from the mean
    // Xbar field: Xbar and R is the one offered), its cursor, data, note, information, the
    // deletion toggle and the pages; and the chart printed.
    {KIND_VARIABLES, "{ENTER}{DOWN}{ENTER}{PGDN}Y" CHART_KEYS,
     [] { run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN); }},
    {KIND_VARIABLES, "{ENTER}{PGDN}Y" CHART_KEYS,
     [] { run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN); }},
    {KIND_VARIABLES, "{ENTER}{DOWN}{DOWN}{DOWN}{ENTER}{PGDN}Y" CHART_KEYS,
     [] { run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_SCREEN); }},
    {KIND_VARIABLES, "{ENTER}{PGDN}Y{ENTER}",
     [] { run_file_job(KIND_VARIABLES, JOB_CHART_DATA, DEST_PRINTER); }},
    // The process study with sigma from the individuals and from the control chart, its
    // windows, curve and information; and the study printed.
    {KIND_VARIABLES, "{ENTER}{PGDN}Y" STUDY_KEYS,
     [] { run_file_job(KIND_VARIABLES, JOB_PROCESS_STUDY, DEST_SCREEN); }},
    {KIND_VARIABLES, "{ENTER}{DOWN}{DOWN}{ENTER}{PGDN}Y" STUDY_KEYS,
     [] { run_file_job(KIND_VARIABLES, JOB_PROCESS_STUDY, DEST_SCREEN); }},
    {KIND_VARIABLES, "{ENTER}{PGDN}Y{ENTER}",
     [] { run_file_job(KIND_VARIABLES, JOB_PROCESS_STUDY, DEST_PRINTER); }},
    // The attribute charts: p, np, c of one of the defects, u at the average sample size (the
    // set-up's chart types are rows down from the p chart), with the chart screen's keys; and
    // the p chart printed.
    {KIND_ATTRIBUTES, "{ENTER}{PGDN}Y" CHART_KEYS,
     [] { run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_SCREEN); }},
    {KIND_ATTRIBUTES, "{ENTER}{DOWN}{ENTER}{PGDN}Y" CHART_KEYS,
     [] { run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_SCREEN); }},
    {KIND_ATTRIBUTES, "{ENTER}{DOWN}{DOWN}{ENTER}{RIGHT}{DOWN}{DOWN}{ENTER}{PGDN}Y" CHART_KEYS,
     [] { run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_SCREEN); }},
    {KIND_ATTRIBUTES, "{ENTER}{DOWN}{DOWN}{DOWN}{ENTER}{F5}{PGDN}Y" CHART_KEYS,
     [] { run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_SCREEN); }},
    {KIND_ATTRIBUTES, "{ENTER}{PGDN}Y{ENTER}",
     [] { run_file_job(KIND_ATTRIBUTES, JOB_CHART_DATA, DEST_PRINTER); }},
    {KIND_PARETO, "{ENTER}{F10}", [] { run_pareto(DEST_SCREEN); }},
    // A new Pareto file PARETO gathering its defects from the attributes files of the data
    // path (this one) over 1980 to 1999: the dates, the source turned to the files, the table
    // entered and the file's defects taken, a weight, then the chart and its table.
    {KIND_ATTRIBUTES,
     "PARETO{ENTER}01/01/8012/31/99{DOWN}{ENTER}{DOWN}yy3{ENTER}{PGDN}y{F8}{ESC}{F10}",
     [] { run_pareto(DEST_SCREEN); }},
    {KIND_WITH_SAMPLES, "{ENTER}{F10}", [] { export_ascii(); }},
    {KIND_WITH_SAMPLES, "{ENTER}Y", [] { pack_file(); }},
    {KIND_VARIABLES, "", chart_limits},
    {KIND_ATTRIBUTES, "", attribute_averages},
    {KIND_WITH_SAMPLES, "{ESC}{ESC}{ESC}{ESC}", information_windows},
};

bool job_takes(int kind, int16_t mark) {
    const int found = mark < 0 ? -mark : mark;
    if (kind == KIND_WITH_SAMPLES) return found == KIND_VARIABLES || found == KIND_ATTRIBUTES;
    return kind == KIND_PARETO ? mark == KIND_PARETO : found == kind;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    fuzz::init(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    g_data = data + 1;
    g_size = size - 1;
    const int16_t mark = type_mark();
    const Job* takers[std::size(JOBS)];
    std::size_t count = 0;
    for (const Job& job : JOBS)
        if (job_takes(job.kind, mark)) takers[count++] = &job;
    const Job& job = count > 0 ? *takers[data[0] % count] : JOBS[data[0] % std::size(JOBS)];
    fuzz::start(job.keys);
    fuzz::put_file("FUZZ.SPC", g_data, g_size);
    job.run();
    return 0;
}
