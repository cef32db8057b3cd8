// The data of a process study: the readings gathered from a data file over a range of groups
// (deleted samples left out), the ranges for the sigma of the control chart, the histogram
// cells with their boundaries and counts, and the histogram data table. No screen is used
// except for the message of a read failure; drawing is the process study screen's.
#pragma once

#include <cstdint>
#include <vector>

#include "datafile/spc_format.h"
#include "values/histogram_limits.h"
#include "variables/capability.h"

namespace pc { struct DosFile; }

constexpr int MIN_CELLS = 4, MAX_CELLS = 20;

// The readings of the groups studied, as real values in file order, with their extremes and,
// for the sigma of the control chart, the ranges of the groups that have one.
struct StudyReadings {
    std::vector<double> readings;
    double hi = 0.0, lo = 0.0;    // largest and smallest reading
    double sum = 0.0;             // of the readings, in file order
    // In a file of stored integers, the readings tallied by value: how often each of
    // tally_values came (empty when the values were spread too wide for a tally).
    std::vector<double> tally_values;
    std::vector<int32_t> tally_counts;
    double sum_of_ranges = 0.0;   // of the `ranged` groups
    int ranged = 0;               // groups that contributed a range (sigma source 2 only)
};

// Reads the groups start_group..end_group (1-based, inclusive) and gathers the readings of
// those not deleted; with SIGMA_FROM_CHART also their ranges (a group of single readings whose
// sample number is below the moving size has none). Returns 0, or -1 after a read failure was
// reported.
int gather_study_readings(pc::DosFile* file, const VariablesHeader& header, int sigma_source,
                          int start_group, int end_group, StudyReadings& data);

// The histogram: cells 0..cells-1 between bounds[c] and bounds[c + 1].
struct Histogram {
    int cells = 0;
    double bounds[MAX_CELLS + 1] = {};
    int32_t counts[MAX_CELLS] = {};
    int32_t largest = 0;  // the largest count
    long n = 0;           // readings gathered, counted in a cell or not
};

// The ends of the data scale the cells are built over (the picture's axis is the cells' own,
// b(0) .. b(cells)) and the distribution fitted to it; the pixel geometry is filled by the
// screen that draws it (vertical positions counted upward).
struct HistogramScale {
    double hi = 0.0, lo = 0.0;
    double sigma = 0.0, mean = 0.0;
    int16_t left = 0, right = 0, bottom = 0, top = 0, char_height = 0, page_top = 0;
};

// The cells over readings whose scale runs from lo to hi (already widened by the manual
// limits): `cells` equal widths, rounded up to whole units of the last decimal place with the
// first boundary half a unit below lo unless the limits are manual or the file holds plain
// reals; the last boundary at least hi. Each reading counted in the cell that holds it, the
// last cell holding its upper boundary too, so that every reading from lo to hi is counted
// once; without manual limits the empty cells at the top dropped, down to MIN_CELLS.
void build_cells(const std::vector<double>& readings, double lo, double hi, int cells,
                 const VariablesHeader& header, const HistogramLimits& limits, Histogram& histogram);

// Everything a process study shows, built from the file.
struct ProcessStudy {
    StudyReadings data;
    Moments moments{};
    HistogramScale scale;
    Histogram histogram;
};

// Gathers the readings, widens the scale by the manual limits when they are on, computes the
// moments and the study's sigma (the control chart's for SIGMA_FROM_CHART) and builds the
// cells. Returns 0, or -1 after a read failure was reported. With no reading gathered the
// statistics and cells are left empty (histogram.n is 0).
int build_histogram(pc::DosFile* file, const VariablesHeader& header, int sigma_source,
                    int cells, int start_group, int end_group, const HistogramLimits& limits,
                    ProcessStudy& study);

// The statistics of the statistics page for a study that has readings.
CapabilityResult study_capability(const ProcessStudy& study, const VariablesHeader& header);

// The histogram data table: a title line, two heading lines and a line per cell with its
// number, lower boundary, count, relative and cumulative frequency in percent (lines 0 ..
// cells + 2; the page is cleared first). Needs histogram.n > 0.
void fill_histogram_table(const Histogram& histogram, const VariablesHeader& header,
                          TextPage& page);
// Lines of the table as it is printed or shown as a text page: one blank line after the cells.
int histogram_table_lines(const Histogram& histogram);
