// Drawing a laid-out chart page, on the graphics screen or into the printer bitmap with the
// same calls: the output is the video mode or OUTPUT_PRINTER, and the bitmap is used only for
// the printer. The frame (lines, labels, axis numbers, grid) and the points of one page.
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
// The head of every printed chart: the six header labels of the settings with the six header
// values of the file, two a row on rows 1-3.
void draw_printed_header_block(const SpcFileHeader& file_header, PrinterBitmap* bitmap);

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
