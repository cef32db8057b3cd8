// The manual limits of the process study's histogram scale: set on the set-up screen, kept for
// the whole run, read by the histogram. A plain value; the run-wide copy is in ui/globals.h.
#pragma once

struct HistogramLimits {
    int hist_manual = 0;
    double hist_lower = 0.0;
    double hist_upper = 0.0;
};
