// The variables control chart on the graphics screen, paged with a point cursor and the keys
// that show a group's data, note and file information or toggle its deletion; and the same
// chart printed page by page on the graphics printer.
#pragma once

#include "datafile/spc_format.h"
#include "variables/control_limits.h"

namespace pc { struct DosFile; }

// Shows (output 1) or prints (output 2) the chart of chart_type over the groups start_group to
// end_group (1-based). recompute_means and grid are the "F2 CALC" and "F6 GRID" toggles. The
// limits computed are left in `header` for the caller to save; the only change written to the
// file here is a deletion toggled with F5. Returns 0, or -1 after an error was reported.
int show_variables_chart(pc::DosFile* file, const SpcFileHeader& file_header,
                         VariablesHeader& header, int chart_type, int start_group, int end_group,
                         int output, int recompute_means, int grid);

// What a key does on a chart screen with a point cursor. ESC counts as F10; on the 320 x 200
// screen (`limited`) only the page keys and F10 work; a page key is refused beyond the first or
// last page, RIGHT on the file's last sample or the page's last position, LEFT on sample 1 or
// the first position; any other key is refused.
enum class CursorKey { leave, help, data, note, toggle_delete, info, page_up, page_down, right,
                       left, refused };
struct CursorPlace {
    int page, pages;
    int position, per_page;  // 1-based position on the page
    long sample_no;          // of the record under the cursor
    long samples;            // in the file
    bool limited;
};
CursorKey chart_cursor_key(int key, const CursorPlace& place);

// The sample under the cursor: its number ("%-5d") at row sample_row, column 1, in the text
// colour, and at row 23 "DEL." when deleted, "NOTE" when it has a note number, else blanks, in
// the signal colour.
void show_point_state(int sample_row, int sample_no, int16_t note,
                      const int palette[CHART_PALETTE_SIZE]);

// The arrow under point `position` (1-based) of the page, `step` pixels per point; drawn in
// colour, erased in colour 0.
void draw_point_cursor(const ChartLimits& limits, int step, int position, int colour);
// The key bar of row 25 on the chart screen (the 320 x 200 screen has only the page keys).
void draw_chart_key_bar(int output, int colour);
// The pop-up with the data of one sample: number, time, date, readings, mean and range. Stays
// until ESC.
void show_point_data(pc::DosFile* file, const VariablesHeader& header,
                     const VariablesSample& sample, int record_length);
