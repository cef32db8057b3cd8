// Gathering a process study's readings from the data file, the histogram cells over them and
// the histogram data table. Records are read through the sample transfer a block of groups at
// a time; the readings are kept, so that the cells are counted without a second read.
#include "variables/histogram.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>
#include <limits>

#include "datafile/sample_io.h"
#include "ui/messages.h"
#include "variables/control_limits.h"

namespace {

constexpr long DATA_START = VARIABLES_RECORDS_OFFSET;
// Raised onto the last boundary of a file of plain reals, so that the largest reading falls
// inside the last cell.
constexpr double LAST_BOUND_MARGIN = 1e-06;

bool plain_reals(const VariablesHeader& header) { return header.base == 0 && header.decimals == 0; }

// Adds the range of a group that has one: for single readings the moving range of the window
// that ends with it, which a group numbered below the moving size lacks.
int add_range(pc::DosFile* file, const VariablesSample& sample, const VariablesHeader& header,
              int record_length, StudyReadings& data) {
    double mean = 0.0, range = std::numeric_limits<double>::quiet_NaN();
    if (compute_group_stats(file, sample, header, record_length, &mean, &range) != 0) return -1;
    if (std::isnan(range)) return 0;
    data.sum_of_ranges += range_to_real(range, header);
    ++data.ranged;
    return 0;
}

void add_readings(const VariablesSample& sample, const VariablesHeader& header, StudyReadings& data) {
    for (int k = 0; k < header.sample_size; ++k) {
        const double x = to_real(sample.values[k], header);
        if (data.readings.empty()) {
            data.hi = data.lo = x;
        } else {
            if (x > data.hi) data.hi = x;
            if (x < data.lo) data.lo = x;
        }
        data.readings.push_back(x);
    }
}

// The cell c with b(c) <= x < b(c + 1), the last cell also holding its upper boundary, or -1.
// The boundaries never decrease, so there is at most one; the cell of equal widths that x
// would fall in is tried first, then its neighbours.
int cell_of(const double* bounds, int cells, double width, double x) {
    int c = 0;
    const double guess = (x - bounds[0]) / width;
    if (guess > 0 && guess < cells) c = static_cast<int>(guess);  // also false for NaN
    while (c > 0 && x < bounds[c]) --c;
    while (c < cells - 1 && x >= bounds[c + 1]) ++c;
    const bool below_top = x < bounds[c + 1] || (c == cells - 1 && x == bounds[cells]);
    return bounds[c] <= x && below_top ? c : -1;
}

}  // namespace

int gather_study_readings(pc::DosFile* file, const VariablesHeader& header, int sigma_source,
                          int start_group, int end_group, StudyReadings& data) {
    data = StudyReadings{};
    const int n = header.sample_size;
    // The data file job refuses such headers at open; a file changed since is damaged.
    if (n < 1 || n > MAX_SAMPLE_SIZE) {
        show_error(ERR_SPC_READ);
        return -1;
    }
    const int record_length = variables_record_length(header);
    const long first = std::max(start_group, 1);
    const long last = end_group;
    if (last >= first) data.readings.reserve(static_cast<std::size_t>((last - first + 1) * n));

    std::vector<VariablesSample> block(GROUPS_PER_READ);
    for (long group = first; group <= last; group += GROUPS_PER_READ) {
        const long count = std::min<long>(GROUPS_PER_READ, last - group + 1);
        if (transfer_samples(file, header, block.data(), DATA_START + (group - 1) * record_length,
                             record_length, count, TRANSFER_READ) != 0)
            return -1;
        for (long i = 0; i < count; ++i) {
            const VariablesSample& sample = block[static_cast<std::size_t>(i)];
            if (is_deleted(sample.head.note)) continue;
            if (sigma_source == SIGMA_FROM_CHART &&
                add_range(file, sample, header, record_length, data) != 0)
                return -1;
            add_readings(sample, header, data);
        }
    }
    return 0;
}

void build_cells(const std::vector<double>& readings, double lo, double hi, int cells,
                 const VariablesHeader& header, const HistogramLimits& limits, Histogram& h) {
    assert(cells >= 1 && cells <= MAX_CELLS);
    h = Histogram{};
    h.cells = cells;
    h.n = static_cast<long>(readings.size());

    double width = (hi - lo) / cells;
    double half = 0.0;
    if (!limits.hist_manual && !plain_reals(header)) {
        // Whole units of the last decimal place, the first boundary half a unit below the
        // smallest reading, and wide enough to reach the largest.
        const double unit = std::pow(10.0, static_cast<double>(header.decimals));
        half = 0.5 / unit;
        width = std::ceil(unit * width) / unit;
        while (lo - half + cells * width < hi) {
            const double wider = width + 1 / unit;
            if (wider == width) break;  // a scale too wide for the unit to widen it
            width = wider;
        }
    }
    h.bounds[0] = lo - half;
    for (int j = 1; j <= cells; ++j) h.bounds[j] = h.bounds[j - 1] + width;
    if (plain_reals(header)) h.bounds[cells] += LAST_BOUND_MARGIN;
    // The widths are summed in doubles and, with the manual limits, neither rounded nor offset,
    // so that the last boundary can end an ulp below the scale's end: the cells always reach
    // it, and every reading of the scale is counted in exactly one cell.
    h.bounds[cells] = std::max(h.bounds[cells], hi);

    for (double x : readings) {
        const int c = cell_of(h.bounds, cells, width, x);
        if (c >= 0) ++h.counts[c];
    }
    h.largest = *std::max_element(h.counts, h.counts + cells);
    if (!limits.hist_manual)
        while (h.cells > MIN_CELLS && h.counts[h.cells - 1] == 0) --h.cells;
}

int build_histogram(pc::DosFile* file, const VariablesHeader& header, int sigma_source,
                    int cells, int start_group, int end_group, const HistogramLimits& limits,
                    ProcessStudy& study) {
    study = ProcessStudy{};
    if (gather_study_readings(file, header, sigma_source, start_group, end_group, study.data) != 0)
        return -1;
    const StudyReadings& data = study.data;
    if (data.readings.empty()) return 0;

    HistogramScale& scale = study.scale;
    scale.hi = data.hi;
    scale.lo = data.lo;
    if (limits.hist_manual) {
        // The limits only widen the scale.
        scale.hi = std::max(scale.hi, limits.hist_upper);
        scale.lo = std::min(scale.lo, limits.hist_lower);
    }
    study.moments = compute_moments(data.readings);
    const int k = header.sample_size > 1 ? header.sample_size : header.moving_size;
    const double chart = sigma_source == SIGMA_FROM_CHART
                             ? chart_sigma(data.sum_of_ranges, data.ranged, k)
                             : std::numeric_limits<double>::quiet_NaN();
    scale.mean = study.moments.mean;
    scale.sigma = study_sigma(study.moments, sigma_source, chart);
    build_cells(data.readings, scale.lo, scale.hi, cells, header, limits, study.histogram);
    return 0;
}

CapabilityResult study_capability(const ProcessStudy& study, const VariablesHeader& header) {
    const Histogram& h = study.histogram;
    return compute_capability(study.moments, study.scale.sigma, h.n, h.cells, h.counts, h.bounds,
                              header);
}

void fill_histogram_table(const Histogram& h, const VariablesHeader& header, TextPage& page) {
    assert(h.n > 0);
    clear_text_page(page);
    const int p = plain_reals(header) ? 6 : header.decimals + 1;
    put_text_line(page, 0, "                   HISTOGRAM DATA");
    put_text_line(page, 1, " CELL      LOWER     CELL    RELATIVE  CUMULATIVE");
    put_text_line(page, 2, "-----     BOUNDARY FREQUENCY FREQUENCY FREQUENCY");
    double cumulative = 0.0;
    for (int c = 0; c < h.cells; ++c) {
        const double relative = h.counts[c] * 100.0 / static_cast<double>(h.n);
        cumulative += relative;
        char line[96];
        std::snprintf(line, sizeof line, "%4d   %10s     %-5ld   %6.2f    %6.2f", c + 1,
                      format_page_real(p, h.bounds[c]).c_str(), static_cast<long>(h.counts[c]),
                      relative, cumulative);
        put_text_line(page, c + 3, line);
    }
}

int histogram_table_lines(const Histogram& h) { return h.cells + 4; }
