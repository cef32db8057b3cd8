// Drawing a laid-out chart page, on the graphics screen or into the printer bitmap with the
// same calls: the output is the video mode or OUTPUT_PRINTER, and the bitmap is used only for
// the printer. The frame (lines, labels, axis numbers, grid) and the points of one page; the
// axis numbers, grid columns and sample labels serve the attribute charts too.
#pragma once

#include "datafile/spc_format.h"
#include "variables/control_limits.h"
#include "variables/run_rules.h"

namespace pc { struct DosFile; }
struct PrinterBitmap;

// --- drawing on either target ---------------------------------------------------------------
// On the printer colours are ignored: every pixel drawn is set.
void chart_pixel(int output, PrinterBitmap* bitmap, int x, int y, int colour);
void chart_line(int output, PrinterBitmap* bitmap, int x1, int y1, int x2, int y2, int colour);
// Text at a 1-based text cell, in colour on the screen.
void chart_text(int output, PrinterBitmap* bitmap, int row, int col, const char* text, int colour);
// A point: the 5 x 3 block of pixels around (x, y).
void draw_point_marker(int x, int y, int colour, PrinterBitmap* bitmap, int output);
// The current data file's name (the settings' file_name) at column 1 of the screen, on row 1
// unless told otherwise.
void draw_chart_file_name(int colour, int row = 1);
// The head of every printed chart: the six header labels of the settings with the six header
// values of the file, two a row on rows 1-3.
void draw_printed_header_block(const SpcFileHeader& file_header, PrinterBitmap* bitmap);

// The axis numbers of the X chart (or of the range chart) at column 1, each with a dotted grid
// row through the middle of its text row when `grid` is set.
void draw_axis_numbers(int output, PrinterBitmap* bitmap, const ChartLimits& limits,
                       bool range_chart, const int palette[CHART_PALETTE_SIZE], int grid);
// Dotted grid columns every `step` pixels from the left margin to the right end, between two
// pixel rows.
void draw_grid_columns(int output, PrinterBitmap* bitmap, const ChartLimits& limits, int step,
                       int bottom, int top, int colour);

// The labels under the points of a page: every `every`-th point the sample number, at
// number_row on the screen and at row 28 of a printed chart; a printed chart labelled by time
// (g_label_by_number clear) shows every third point's hour and minute at rows 28 and 29 and,
// at row 30, its date when the day changed and the last date printed is more than 8 columns
// back (the page's first date always).
struct SampleLabels {
    int output;
    int number_row;
    bool by_time;
    int every;
    bool date_printed = false;
    int last_day = 0, last_date_column = 0;

    // The label of point i (0-based) of the page at text column col.
    void draw(int i, int col, int sample_no, const SampleHead& head, int colour,
              PrinterBitmap* bitmap);
};
// The labels of one page whose points take `columns` text columns each.
SampleLabels sample_labels(int output, int number_row, int columns);

// --- the page -------------------------------------------------------------------------------

// Everything but the points: centre, limit and bottom lines, titles and limit labels, the axis
// numbers, the grid when asked, and the file name (screen) or the header block and summary
// lines (printer).
void draw_chart_frame(int output, int chart_type, const SpcFileHeader& file_header,
                      const ChartLimits& limits, const VariablesHeader& header,
                      const int palette[CHART_PALETTE_SIZE], PrinterBitmap* bitmap, int grid);

// The points of one page from the record at byte `offset`: at most points_per_page groups,
// ending at the last group of the file (screen) or at end_group (printer); their connecting
// lines, colours, sample-number (or time and date) labels, and on the tests chart the run-rule
// flags, which are left in `flags`. On the tests chart of the 320 x 200 screen palette entries
// 2 and 3 become 1 and 2. Returns 0, or -1 after a record could not be read.
int plot_chart_page(pc::DosFile* file, long offset, int record_length, int chart_type,
                    const VariablesHeader& header, const ChartLimits& limits, int output,
                    int start_group, int end_group, int palette[CHART_PALETTE_SIZE],
                    PrinterBitmap* bitmap, TestFlags* flags);
