// The two small windows of the variables set-up screens: the manual chart scale of a chart
// job (kept in the file's header) and the program-wide histogram limits of a process study.
#pragma once

#include "datafile/spc_format.h"

// F4 on the chart set-up: turns the header's manual scale off, or on with its three bounds
// typed in a window; the "SCAL" cells of the key bar follow the flag.
void edit_manual_scale(VariablesHeader* header);
// F4 on the process study set-up: the same for g_histogram_limits.
void edit_histogram_limits();

// A value as it is kept in single precision: converted to a 32-bit float and back, beyond the
// float's range held at its largest magnitude.
double single_precision(double value);
