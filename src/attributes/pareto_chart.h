// The Pareto chart and table: ranking the defect list by weighted count, the rows shown (nine
// defects and "All  Other"), the bar chart on the screen or in the printer bitmap, and the
// table of totals, percentages and cumulative percentages.
#pragma once

#include <cstdint>
#include <string>

#include "datafile/spc_format.h"

namespace pc { struct DosFile; }

constexpr int PARETO_MAX_SHOWN = 10;

// One ranked row.
struct ParetoBar {
    char name[11];
    int32_t weighted;   // weight x quantity
    float fraction;     // weighted / the grand total
    int16_t bar_height; // pixels
};

// The ranked list and what the chart and the table show of it.
struct ParetoResult {
    ParetoBar rows[PARETO_MAX_ENTRIES];
    int count = 0;      // rows ranked (the entries in use)
    int32_t total = 0;  // W, the grand total of the weighted counts
    int shown = 0;      // rows drawn and listed, 1..10
    uint16_t scale = 0; // the largest share in hundredths of a percent
    std::string label_line1, label_line2;  // the names under the bars
    std::string title;
};

// The number of the message that refuses the list for a chart, or -1 when it can be ranked:
// "Invalid entry.  Try again." for a weighted count below 0 or beyond 32 bits, "No defects
// found in files" for a grand total of 0. Without it a chart would divide by zero or draw
// bars below its axis.
int pareto_list_error(const ParetoBlock& block);

// Ranks a list that pareto_list_error accepts; bar heights for the largest bar drawn (the
// first, or "All  Other" when that is larger) `ymax` high.
ParetoResult rank_pareto(const ParetoBlock& block, int ymax);

// The width of the table's two count columns: 6, or the digits of the grand total when it
// has more.
constexpr int PARETO_COUNT_WIDTH = 6;
int pareto_count_width(const ParetoResult& result);

// The table into the F8 window (DEST_SCREEN) or to the printer (DEST_PRINTER, with the
// report heading's company lines and date).
void write_pareto_table(int output, const ParetoResult& result);
// The F8 window of the screen chart: the table until a key is pressed.
void show_pareto_table(const ParetoResult& result);

// Ranks the list and shows the chart (DEST_SCREEN) or prints the chart and the table
// (DEST_PRINTER); returns when the user leaves the chart or the printout is done.
void pareto_chart(pc::DosFile* file, const ParetoBlock& block, int output);
