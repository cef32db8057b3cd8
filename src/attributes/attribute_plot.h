// The data plot of the attributes entry grid ("F9 PLOT"): a "DATA - PLOT" set-up form the
// first time in an entry visit, then the attribute chart of the samples keyed in so far, and
// the grid's screen put back as it was.
#pragma once

#include "datafile/spc_format.h"
#include "ui/window.h"

namespace pc { struct DosFile; }

// What the plot charts, kept for the whole program run: its own chart type, groups, defect and
// toggles (F2 CALC, F5 AVGn, F6 GRID), all off at the start, on a p chart from group 1.
struct AttributePlotSettings {
    int chart_type;
    int first, last;
    int selected_defect;
    int calc_averages, use_average_n, show_grid;
};
extern AttributePlotSettings g_attribute_plot;

// Called by the entry grid after the edited samples were written: with show_form set, the
// set-up form (ESC or PgUp: back without a chart; F10 and Y: settings kept, no chart; PgDn and
// Y: the chart over FIRST..LAST), else the chart at once from the FIRST of the last plot to the
// file's last sample. The text screen is restored in every case; the header keeps what the
// chart computed. entry_window is the grid's data-entry window, framing the form.
void attribute_data_plot(pc::DosFile* file, const SpcFileHeader& file_header,
                         AttributesHeader& header, Window entry_window, int show_form);
