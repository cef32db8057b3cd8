// The data plot of the variables entry grid ("F9 PLOT"): a "DATA - PLOT" set-up screen the
// first time, then the chart of the data keyed in so far, and the grid's screen put back.
#pragma once

#include <cstdint>

#include "datafile/spc_format.h"
#include "ui/window.h"

namespace pc { struct DosFile; }

// What the plot charts, kept for the whole program run.
struct PlotSettings {
    int16_t plot_chart_type = 2;  // Xbar and range charts
    int16_t plot_start_group = 1;
    int16_t plot_recompute = 0;   // "F2 CALC"
    int16_t plot_grid = 0;        // "F6 GRID"
};
extern PlotSettings g_plot_settings;

// Called by the entry grid after the edited samples were written: with ask_first set, the
// set-up screen (ESC: back without a chart; F10 and Y: settings kept, no chart; PgDn and Y:
// the chart), else the chart at once, over groups plot_start_group to `groups`. The text
// screen is restored in every case; the headers keep what the chart computed. entry_window is
// the grid's frame, drawn again around the set-up screen.
void show_data_plot(pc::DosFile* file, const SpcFileHeader& file_header,
                    VariablesHeader& header, int groups, Window entry_window, int ask_first);

// The head of a "DATA - PLOT" set-up screen, before its chart form: the screen cleared, the
// entry window's frame, the title and the file name reversed on row 1, the key bar with F1
// and F10 and the chart toggles as they stand ("F3 SCRN" always reversed; "F5 AVGn" only when
// average_n is given), and the six header fields.
void draw_data_plot_head(Window entry_window, const SpcFileHeader& file_header, int calc,
                         int manual_scale, const int* average_n, int grid);
