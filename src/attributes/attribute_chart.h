// The p, np, c and u chart screens: a page of points with the limits drawn at each, laid out
// on the graphics screen or into the printer bitmap; the screen paged with a point cursor and
// the keys that show a sample's data, note and file information or toggle its deletion; the
// printed chart page by page.
#pragma once

#include <cstdint>

#include "attributes/attribute_limits.h"
#include "datafile/spc_format.h"
#include "variables/control_limits.h"

namespace pc { struct DosFile; }
struct PrinterBitmap;

constexpr int ATTRIBUTE_POINTS_MAX = 70;

// Points a page holds on an output: 70 on the Hercules page, 25 on the 320 x 200 screen, 67 on
// the other screens and on the printer.
int attribute_points_per_page(int output);

// The smallest d of 1, 2, 3 for which trunc(x x 10^d) is not 0, else 4.
int first_significant_decimal(double x);

// One point of a page: the value and the limits drawn at it, the sample's stamp, the pixel
// rows of the value and of its limits.
struct AttributePoint {
    PlotLimits plot;
    TimeValue time;
    DateValue date;
    int16_t y, y_upper, y_lower;
};

// The points of one page, from the sample numbered `first_sample` on.
struct AttributePage {
    int count = 0;
    int first_sample = 0;
    AttributePoint points[ATTRIBUTE_POINTS_MAX];
};

// The flags a chart is drawn with: the F2 CALC, F5 AVGn and F6 GRID toggles and the defect slot
// c and u charts show.
struct AttributeChartFlags {
    int calc_averages;
    int use_average_n;
    int selected_defect;
    int show_grid;
};

// The layout of a page on an output (a graphics mode or OUTPUT_PRINTER): geometry and palette,
// the scale over every value and drawn limit of the page (widened by the manual bounds; a flat
// scale opened by one unit each side), the centre line, title, label and number format of the
// chart type, the left margin, and the pixel rows of every point.
void lay_out_attribute_page(int output, int chart_type, const AttributesHeader& header,
                            int selected_defect, AttributePage& page, ChartLimits& limits,
                            int palette[CHART_PALETTE_SIZE]);

// Draws one whole page from the record at byte `offset` (records of `record_length` bytes):
// frame, labels and points; the screen pages end at the file's last sample, the printed ones
// at group `last`. 0, or -1 when a record cannot be read (reported).
int draw_attribute_page(pc::DosFile* file, long offset, int record_length, int chart_type,
                        const SpcFileHeader& file_header, const AttributesHeader& header,
                        ChartLimits& limits, int output, int first, int last,
                        int palette[CHART_PALETTE_SIZE], PrinterBitmap* bitmap,
                        const AttributeChartFlags& flags);

// The F2 window of the screen: the sample's number, time, date, size and, by chart type, its
// defectives with the limits of the sample or every defect slot with its count and limits.
// Stays until ESC.
void show_attribute_point_info(const AttributesHeader& header, const AttributesSample& sample,
                               int chart_type);

// The chart of chart_type over groups first..last (1-based), shown (output 1) or printed
// (output 2). The averages and limits computed are left in `header` for the caller to save; the
// only change written to the file is a deletion toggled with F5. 0, or -1 after an error was
// reported.
int run_attribute_chart(pc::DosFile* file, const SpcFileHeader& file_header,
                        AttributesHeader& header, int chart_type, int first, int last, int output,
                        int calc_averages, int use_average_n, int selected_defect, int show_grid);
