// The process-wide display and run-time state that start-up sets and every screen reads.
// Defined in shell/start_up.cpp.
#pragma once

#include <cstdint>

#include "values/histogram_limits.h"

namespace pc { struct DosFile; }

extern int g_bios_mode;       // 3 (80-column colour) or 7 (monochrome)
extern int g_ega;             // an EGA is present and may be used for graphics
extern int g_hercules;        // a Hercules graphics card is declared
extern int g_text_fg, g_text_bg;
extern int g_rows, g_cols;
extern uint8_t g_gfx_text;    // text is drawn on the Hercules graphics page
extern int g_vcursor_row, g_vcursor_col;
extern int g_today_year, g_today_month, g_today_day;
extern pc::DosFile* g_help_file;

// Run-wide toggles owned by later screens, cleared at start-up.
extern int g_constant_size;   // attributes entry grid: constant sample size ("CNST")
extern int g_individuals;     // the current file holds individual readings
extern int g_label_by_number; // printed charts label points by number instead of time
extern int g_auto_mode;       // data entry: automatic time stamps ("AUTO")
extern int g_plot_mode;       // data entry: the data plot after each new sample ("PLOT")
extern int g_calc_means;      // charts compute their means from the data ("F2 CALC"), from 1
extern int g_grid;            // charts draw a grid ("F6 GRID")
extern int g_avg_n;           // attribute charts at the average sample size ("F5 AVGn")

extern HistogramLimits g_histogram_limits;
