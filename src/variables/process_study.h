// The process study screen: the histogram in graphics mode with its keys (the histogram data
// window, the statistics window, the normal curve, the file information), the text pages of
// the 320 x 200 screen, and the printed study (the picture on the graphics printer, then the
// histogram data table and the statistics page as text).
#pragma once

#include "datafile/spc_format.h"
#include "variables/capability.h"
#include "variables/control_limits.h"
#include "variables/histogram.h"

namespace pc { struct DosFile; }

// The process study of groups start_group..end_group with `cells` cells and the sigma source,
// shown (output DEST_SCREEN) or printed (DEST_PRINTER). The file is only read. Returns 0, or -1
// after a failure was reported: no graphics mode or graphics printer, no memory, a read
// failure, or no reading in the groups ("No more data to report.").
int show_process_study(pc::DosFile* file, const SpcFileHeader& file_header,
                       const VariablesHeader& header, int sigma_source, int cells,
                       int start_group, int end_group, int output);

// The F2 window over the histogram: the histogram data table without its title, until F10 or
// ESC.
void show_histogram_window(const Histogram& histogram, const VariablesHeader& header,
                           const int palette[CHART_PALETTE_SIZE]);
// The F3 window: the first 25 characters of each line of the statistics page, computed
// afresh, until F10 or ESC.
void show_study_window(const ProcessStudy& study, const VariablesHeader& header,
                       int sigma_source, const int palette[CHART_PALETTE_SIZE]);

// The first `lines` lines of a text page: on the printer (DEST_PRINTER) each after two tabs,
// with an empty line after the page; on the text screen (DEST_SCREEN) from the second row, ten
// columns in, then "Press any key to continue.". Returns 0, or -1 when the printer failed (not
// reported here; nothing more is sent).
int print_text_page(int output, int lines, const TextPage& page);
