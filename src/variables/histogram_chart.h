// The histogram picture of a process study, on a graphics screen or into the printer bitmap
// with the same calls: the geometry and palette of each output, the bars with the count and
// percent axes, the cell numbers and titles, and the fitted normal curve. The key loop and the
// windows are the process study screen's.
#pragma once

#include <cstdint>

#include "datafile/spc_format.h"
#include "variables/control_limits.h"
#include "variables/histogram.h"

struct PrinterBitmap;

// Roles of the histogram's four palette entries.
constexpr int HIST_CURVE = 0;   // the normal curve on the screen
constexpr int HIST_BARS = 1;    // the bars and the text of the windows
constexpr int HIST_FRAMES = 2;  // the frames of the windows
constexpr int HIST_LABELS = 3;  // every label and title, the key bar

// What one output (a graphics mode, or OUTPUT_PRINTER) gives the picture.
struct HistogramGeometry {
    int16_t left, bottom, top, right, char_height, page_top;
    int palette[CHART_PALETTE_SIZE];
    int cols;  // text columns of the output
};

// The geometry of graphics mode 4, 6, 7 (the Hercules page), 14, 15 or 16, or of
// OUTPUT_PRINTER: true, or false for another output.
bool histogram_geometry(int output, HistogramGeometry* geometry);

// The picture of the histogram over `scale`, whose pixel geometry is the output's: the bars
// (the scale's left and right are narrowed to whole bar widths, centred), the count axis on
// the left and the percent axis on the right, the cell numbers, the titles and, on the
// screen, the file name and the key bar; on the printer also the header block and the normal
// curve. A histogram whose counts are all 0 draws no bar.
void draw_histogram(int output, const Histogram& histogram, HistogramScale& scale,
                    const int palette[CHART_PALETTE_SIZE], const SpcFileHeader& file_header,
                    PrinterBitmap* bitmap);

// The normal curve of the scale's mean and sigma across the bars, on their axis (the
// histogram's b(0) at the scale's left, b(cells) at its right), its peak at the top of the bar
// area; drawn in `colour` on the screen (colour 0 toggles pixels on the two-colour screens).
// Nothing is drawn without a spread (sigma or the cells' width not positive).
void draw_normal_curve(const HistogramScale& scale, const Histogram& histogram, PrinterBitmap* bitmap,
                       int colour, int output);
